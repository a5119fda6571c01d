// The app run's steps and answers as the host plays them: the remote configuration served from
// the start and updated live, a tap on a label that a header shows too, and a language chosen
// in Settings reaching the extensions.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "core/json.h"
#include "host/tests/host_program.h"

namespace {

using host::testing::zandrel;

class AppStepsTest : public host::testing::FreshHomeTest {
 protected:
  AppStepsTest() : FreshHomeTest("app-steps") {}
  std::string app(const std::string& args) {
    return "app --home '" + dir.string() + "' --onboarded --lat 21.4225 --lon 39.8262 --at 2026-03-10T09:00:00Z --json " +
           args;
  }
  // The report: the JSON object the run ends with.
  static core::Json report(const std::string& out) {
    size_t at = out.find("\n{");
    return core::Json::parse(at == std::string::npos ? out : out.substr(at + 1));
  }
};

TEST_F(AppStepsTest, TheTabBarsSettingsTakesTheTapThoughThePagesTitleReadsTheSame) {
  // Twice: the tab bar's node, then the same on the settings page, whose header reads "Settings"
  // first. The welcome sheet of a finished onboarding is closed before: the tabs behind it are
  // out of the screen reader's reach while it is up.
  auto r = zandrel(app("--step tap Dismiss --step wait 1000 --step tap Settings --step tap Settings"));
  ASSERT_EQ(r.code, 0) << r.out;
  auto j = report(r.out);
  ASSERT_EQ(j["steps"].size(), 4u) << r.out;
  for (const auto& step : j["steps"]) {
    if (step["step"] == "tap") EXPECT_EQ(step["done"], true) << step.dump();
  }
}

TEST_F(AppStepsTest, RemoteValuesAnswerFromTheStartAndChangeLive) {
  const std::string later = R"([{"type":"fajr_alarm"}])";
  auto r = zandrel(app("--remote 'shortcuts_list=[]' --remote remoteBanner=none --step remote 'shortcuts_list=" + later +
                       "'"));
  ASSERT_EQ(r.code, 0) << r.out;
  auto j = report(r.out);
  EXPECT_EQ(j["steps"][0]["sent"], true) << r.out;
  EXPECT_EQ(j["remote"]["remoteBanner"]["value"], "none") << r.out;
  // The live update was activated by the app's listener.
  EXPECT_EQ(j["remote"]["shortcuts_list"]["value"], later) << r.out;
  EXPECT_EQ(j["remote"]["shortcuts_list"]["source"], "remote") << r.out;
}

// A store file's values (the app's keys carry "pref.", the app group's none).
core::Json storedValues(const std::filesystem::path& file) {
  std::ifstream in(file);
  return core::Json::parse(in)["values"];
}

TEST_F(AppStepsTest, OnboardedLeavesWhatTheCompletionStores) {
  auto r = zandrel(app(""));
  ASSERT_EQ(r.code, 0) << r.out;
  auto prefs = storedValues(dir / "Library/Preferences/standard.json");
  EXPECT_EQ(prefs["pref.onboardingComplete"], true);
  EXPECT_TRUE(prefs.contains("pref.onboardingCompletedAt")) << prefs.dump();
  EXPECT_TRUE(prefs.contains("pref.post_onboarding_whats_new_defer_until_launch")) << prefs.dump();
  EXPECT_FALSE(prefs.contains("pref.onboardingV9LastStepId"));
  // The madhab page's untouched default, applied and stored.
  EXPECT_EQ(prefs["pref.earlierAsrTime"], true);
  EXPECT_EQ(prefs["pref.onboarding_v4_madhab"], "Earlier Asr Time - Shafi\u2019i, Maliki & Hanbali");
  auto group = storedValues(dir / "AppGroups/group.com.zandrel/Library/Preferences/group.com.zandrel.json");
  EXPECT_EQ(group["onboardingComplete"], "true") << group.dump();
  // The app then opens on the tabs, not on onboarding.
  EXPECT_EQ(report(r.out).value("onboarding", core::Json()).is_null(), true) << r.out;
}

// The notification permission the user gave outlives the app's process, as on the phone: the
// next start finds it granted, and Settings › Notifications no longer says it is disabled. A
// fresh phone, never asked, does.
TEST_F(AppStepsTest, AGrantedNotificationPermissionHoldsAfterARestart) {
  // The welcome sheet of a finished onboarding first: closed, as the tabs behind it are out of reach.
  const std::string sheet = "--step tap Dismiss --step wait 1000 --step tap Settings --step tap Notifications";
  auto fresh = zandrel(app(sheet + " --step tap 'no such control'"));
  ASSERT_EQ(fresh.code, 0) << fresh.out;
  EXPECT_NE(fresh.out.find("Permissions Disabled"), std::string::npos) << fresh.out;

  auto granted = zandrel(app("--notification-answer allow " + sheet + " --step tap 'Prayer Times'"));
  ASSERT_EQ(granted.code, 0) << granted.out;
  std::ifstream kept(dir / "Library/Host/permissions.json");
  ASSERT_TRUE(kept.good());
  EXPECT_EQ(core::Json::parse(kept)["notification"]["status"], "granted");

  auto next = zandrel(app(sheet + " --step tap 'no such control'"));
  ASSERT_EQ(next.code, 0) << next.out;
  EXPECT_EQ(next.out.find("Permissions Disabled"), std::string::npos) << next.out;
  EXPECT_NE(next.out.find("Prayer Times"), std::string::npos) << next.out;
}

// The analytics identity's watch property is the pairing the host plays, the one the onboarding
// and the feature tour read; a change between runs is sent again. A new install, whose consent
// is on until its onboarding asks.
TEST_F(AppStepsTest, TheIdentityReportsWhetherAWatchIsPaired) {
  const std::string analytics = "ZANDREL_POSTHOG_API_KEY=phc_host ZANDREL_POSTHOG_HOST=https://analytics.host ";
  for (bool paired : {true, false}) {
    auto r = zandrel("app --home '" + dir.string() + "' --lat 21.4225 --lon 39.8262 --at 2026-03-10T09:00:00Z --watch " +
                         (paired ? "paired" : "unpaired"),
                     analytics);
    ASSERT_EQ(r.code, 0) << r.out;
    std::ifstream in(dir / "vendor-calls" / "analytics.jsonl");
    core::Json identified;
    for (std::string line; std::getline(in, line);) {
      core::Json call = core::Json::parse(line);
      if (call["call"] == "identify" && call["args"]["userProperties"].contains("has_apple_watch"))
        identified = call["args"]["userProperties"];
    }
    EXPECT_EQ(identified.value("has_apple_watch", !paired), paired) << identified.dump();
  }
}

// The language chosen in Settings › Languages reaches the extensions at once, without another
// start: the record carries it, the widgets and the watch (which the app sent the record to)
// draw in it, right to left; following the device again takes it out, and they draw left to right again.
TEST_F(AppStepsTest, TheLanguageChosenInSettingsReachesTheWidgetsAndTheWatch) {
  const auto record = [&] {
    auto suite = storedValues(dir / "AppGroups/group.com.zandrel/Library/Preferences/group.com.zandrel.json");
    return core::Json::parse(suite["widgetData"].get<std::string>());
  };
  const auto environment = [](const std::string& request) {
    auto r = zandrel(request + " --at 2026-03-10T09:05:00Z --json");
    EXPECT_EQ(r.code, 0) << r.out;
    return core::Json::parse(r.out)["environment"];
  };
  const auto picture = [&](const std::string& name) {
    const auto png = dir / name;
    auto r = zandrel("widget render Zandrel_Widget systemMedium --at 2026-03-10T09:05:00Z -o '" + png.string() + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    std::ifstream in(png, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string widget = "widget timeline Zandrel_Widget systemMedium";
  const std::string watch = "watch timeline TodaysPrayersWidget accessoryRectangular";

  auto chose =
      zandrel(app("--step tap Dismiss --step wait 1000 --step tap Settings --step tap Languages --step tap العربية"));
  ASSERT_EQ(chose.code, 0) << chose.out;
  const auto choseSteps = report(chose.out)["steps"];
  for (const auto& step : choseSteps) ASSERT_NE(step.value("done", true), false) << step.dump();
  EXPECT_EQ(record().value("appLanguageCode", core::Json()), "ar");
  for (const auto& request : {widget, watch}) {
    const auto e = environment(request);
    EXPECT_EQ(e["layoutDirection"], "rightToLeft") << request;
    EXPECT_TRUE(e["locale"].get<std::string>().starts_with("ar")) << e.dump();
  }
  const std::string arabic = picture("arabic.png");

  // Settings, Languages and Device Language, in Arabic now.
  auto device = zandrel(app("--step tap الإعدادات --step tap اللغات --step tap 'لغة الجهاز'"));
  ASSERT_EQ(device.code, 0) << device.out;
  const auto deviceSteps = report(device.out)["steps"];
  for (const auto& step : deviceSteps) ASSERT_NE(step.value("done", true), false) << step.dump();
  EXPECT_FALSE(record().contains("appLanguageCode"));
  EXPECT_EQ(environment(widget)["layoutDirection"], "leftToRight");
  EXPECT_EQ(environment(watch)["layoutDirection"], "leftToRight");
  EXPECT_NE(picture("device.png"), arabic);
}

TEST_F(AppStepsTest, ARemoteValueWithoutAKeyIsRefused) {
  for (const char* bad : {"--remote =1", "--remote shortcuts_list", "--step remote nokey"}) {
    SCOPED_TRACE(bad);
    auto r = zandrel(app(bad));
    EXPECT_NE(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("KEY=VALUE"), std::string::npos) << r.out;
  }
}

// A new user of the v9 flow as the host taps through it: why-Zandrel's three slides, then on to
// the customisation page (leaving why-Zandrel once crashed the app).
TEST_F(AppStepsTest, ANewV9UserLeavesWhyZandrelForTheNextPage) {
  auto r = zandrel("app --home '" + dir.string() +
                   "' --lat 51.5074 --lon -0.1278 --install-source testflight --json"
                   " --step tap 'Zandrel app preview animation' --step wait 3000 --step tap Bismillah --step wait 3000"
                   " --step tap Next --step wait 2500 --step tap Next --step wait 2500 --step tap Next --step wait 2500");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto steps = report(r.out)["steps"];
  ASSERT_EQ(steps.size(), 10u) << r.out;
  EXPECT_EQ(steps[3]["stage"]["step"], "why_zandrel") << steps.dump();
  EXPECT_EQ(steps.back()["stage"]["step"], "customization_start") << steps.dump();
  EXPECT_EQ(steps.back()["stage"]["state"], "resting") << steps.dump();
}

}  // namespace

namespace {

// A driven user scrolls: the found nearest mosque's report and share buttons lie below the fold
// until a drag brings them up, and the map's directions are a labelled button of their own.
TEST_F(AppStepsTest, AScrollBringsTheFoundMosquesButtonsOnScreen) {
  const std::string london =
      "app --home '" + dir.string() + "' --lat 51.5074 --lon -0.1278 --at 2026-03-10T09:00:00Z --json ";
  ASSERT_EQ(zandrel(london + "--onboarded").code, 0);
  ASSERT_EQ(zandrel("mosques switch on").code, 0);
  ASSERT_EQ(zandrel("mosques home-page nearestMosque").code, 0);
  auto r = zandrel(london +
                   "--step wait 3000 --step tap 'Find Nearby Mosques' --step wait 8000 --step tap 'no such'"
                   " --step scroll 500 --step tap Report");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto steps = report(r.out)["steps"];
  ASSERT_EQ(steps.size(), 6u) << r.out;
  EXPECT_EQ(steps[1]["done"], true) << steps.dump();
  const auto& shown = steps[3]["labels"];
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Directions"), shown.end()) << shown.dump();
  const auto& came = steps[4]["cameIntoView"];
  for (const char* label : {"Report", "Share"}) {
    EXPECT_NE(std::find(came.begin(), came.end(), label), came.end()) << label << " " << steps[4].dump();
  }
  EXPECT_EQ(steps[5]["done"], true) << steps.dump();
  EXPECT_EQ(steps[5]["route"], "masjid_report") << steps.dump();
}

// The walk keeps the notification answer as the app does: an app run after a walk stopped on the
// notifications finds them on, and a walk after that run goes on to the tabs.
TEST_F(AppStepsTest, AWalkAndTheAppKeepOneNotificationAnswer) {
  const std::string home = " --home '" + dir.string() + "'";
  auto walked = zandrel("onboarding walk v9" + home + " --stop-at notifications");
  ASSERT_EQ(walked.code, 0) << walked.out;
  auto r =
      zandrel("app" + home +
              " --install-source testflight --json --step tap Back --step wait 1000 --step tap 'no such'");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto labels = report(r.out)["steps"][2]["labels"];
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Notifications switched on"), labels.end())
      << labels.dump();
  EXPECT_EQ(std::find(labels.begin(), labels.end(), "Notifications switched off"), labels.end())
      << labels.dump();
  auto again = zandrel("onboarding walk v9" + home);
  EXPECT_EQ(again.code, 0) << again.out;
  EXPECT_NE(again.out.find("reached the tabs"), std::string::npos) << again.out;
}

}  // namespace
