// A day of app blocking played through the host, every step its own process: the app's set-up,
// the system's window starts and ends, the shield drawn in two languages, a bypass and its
// return, a logged prayer lifting the shield, and a window's end that leaves the next
// window's shield alone.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/date_time.h"
#include "core/json.h"
#include "host/tests/host_program.h"
#include "platform/settings.h"
#include "platform/user_defaults.h"
#include "platform/testing/test_home.h"

namespace {

using host::testing::Run;
using host::testing::zandrel;

class ScreenTimeHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("ZANDREL_TEST_TMP");
    auto root = base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "screentime-host-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    setenv("ZANDREL_HOME", dir.c_str(), 1);
    setenv("TZ", "Europe/Istanbul", 1);
    platform::Settings::reload();
    // The widget-data record the app wrote: Istanbul, Diyanet's method.
    core::Json record{{"latitude", 41.0082},      {"longitude", 28.9784},    {"earlierAsr", true},
                      {"paramNum", 10},           {"militaryTime", true},    {"highLatitudeRule", 0},
                      {"autoAngleSet", true},     {"fajrAngle", 18.0},       {"ishaAngle", 17.0},
                      {"autoAdjustmentSet", true}, {"fajrAdjustment", 0},    {"sunriseAdjustment", 0},
                      {"dhuhrAdjustment", 0},     {"asrAdjustment", 0},      {"maghribAdjustment", 0},
                      {"ishaAdjustment", 0},      {"appLanguageCode", "en"}, {"trackerData", "{}"}};
    platform::UserDefaults::suite("group.com.zandrel")->set("widgetData", platform::DefaultsValue(record.dump()));
  }
  void TearDown() override {
    platform::testing::restoreStartingDataDir();
    platform::Settings::reload();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  core::Json status(const std::string& at) {
    auto r = zandrel("screentime status --json --at " + at);
    EXPECT_EQ(r.code, 0) << r.out;
    return core::Json::parse(r.out, nullptr, false);
  }
  // The start of the registered window of a prayer ("dhuhr").
  std::string startOf(const core::Json& s, const std::string& prayer) {
    for (const auto& sc : s["schedules"]) {
      if (sc["name"].get<std::string>().find("com.zandrel.prayer." + prayer + "_day20250307") == 0) {
        return sc["start"].get<std::string>();
      }
    }
    ADD_FAILURE() << "no window for " << prayer;
    return "";
  }
  static std::string plus(const std::string& at, int64_t seconds) {
    return (core::DateTime::parse(at) + core::Duration::seconds(seconds)).toIso8601String();
  }
  std::filesystem::path dir;
};

TEST_F(ScreenTimeHostTest, ADayOfBlocking) {
  const std::string morning = "2025-03-07T08:00:00+03:00";
  auto enable = zandrel("screentime enable --apps mail,chat --at " + morning);
  ASSERT_EQ(enable.code, 0) << enable.out;
  auto s = status(morning);
  EXPECT_TRUE(s["featureEnabled"].get<bool>());
  EXPECT_TRUE(s["authorized"].get<bool>());
  EXPECT_EQ(s["selectedCount"], 2);
  const auto dhuhr = startOf(s, "dhuhr"), asr = startOf(s, "asr");

  // Into Dhuhr: the monitor shields the two apps.
  auto tick = zandrel("screentime tick --at " + plus(dhuhr, 60));
  ASSERT_EQ(tick.code, 0) << tick.out;
  EXPECT_NE(tick.out.find("intervalDidStart com.zandrel.prayer.dhuhr_day20250307"), std::string::npos) << tick.out;
  s = status(plus(dhuhr, 60));
  EXPECT_EQ(s["shield"]["applications"], core::Json({"chat", "mail"}));
  EXPECT_EQ(s["currentPrayer"], "Dhuhr");
  EXPECT_TRUE(s["blocking"].get<bool>());

  // The shield, in English and in Arabic.
  for (const char* lang : {"en", "ar"}) {
    auto out = (dir / (std::string("shield-") + lang + ".png")).string();
    auto r = zandrel("render shield --lang " + std::string(lang) + " --at " + plus(dhuhr, 60) + " -o " + out);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_GT(std::filesystem::file_size(out), 1000u);
  }
  auto conf = zandrel("screentime shield --at " + plus(dhuhr, 60));
  EXPECT_EQ(core::Json::parse(conf.out)["title"]["text"], "Time to Pray Dhuhr");

  // Bypass: mail comes out, and back when its schedule ends 905 s later.
  auto tap = zandrel("screentime tap secondary mail --at " + plus(dhuhr, 120));
  EXPECT_EQ(tap.out, "defer\n");
  s = status(plus(dhuhr, 120));
  EXPECT_EQ(s["shield"]["applications"], core::Json({"chat"}));
  ASSERT_EQ(s["bypasses"].size(), 1u);
  zandrel("screentime tick --at " + plus(dhuhr, 120 + 904));
  EXPECT_EQ(status(plus(dhuhr, 120 + 904))["shield"]["applications"], core::Json({"chat"}));
  zandrel("screentime tick --at " + plus(dhuhr, 120 + 905));
  s = status(plus(dhuhr, 120 + 905));
  EXPECT_EQ(s["shield"]["applications"], core::Json({"chat", "mail"}));
  EXPECT_TRUE(s["bypasses"].empty());

  // Logging Dhuhr lifts the shield.
  auto log = zandrel("screentime log Dhuhr --at " + plus(dhuhr, 1500));
  ASSERT_EQ(log.code, 0) << log.out;
  s = status(plus(dhuhr, 1500));
  EXPECT_FALSE(s["blocking"].get<bool>());
  EXPECT_TRUE(s["shield"]["applications"].is_null());

  // At Asr, Dhuhr's end comes after Asr's start and leaves Asr's shield.
  tick = zandrel("screentime tick --at " + plus(asr, 60));
  EXPECT_LT(tick.out.find("intervalDidStart com.zandrel.prayer.asr"), tick.out.find("intervalDidEnd com.zandrel.prayer.dhuhr"))
      << tick.out;
  s = status(plus(asr, 60));
  EXPECT_EQ(s["currentPrayer"], "Asr");
  EXPECT_EQ(s["shield"]["applications"], core::Json({"chat", "mail"}));
  EXPECT_TRUE(s["blocking"].get<bool>());
}

// At Uelen (UTC+12 at 169.8° W) 5 June's Fajr begins at 23:57 on the 4th. Its window is the
// 5th's: the shield stands although the 4th's Fajr is logged, and Fajr logged then without a day
// is the tracker's, the 5th's, which lifts it.
TEST_F(ScreenTimeHostTest, TheNextDaysFajrBegunBeforeMidnightIsThatDaysWindow) {
  setenv("TZ", "Asia/Anadyr", 1);
  core::Json record{{"latitude", 66.16},         {"longitude", -169.8},     {"earlierAsr", true},
                    {"paramNum", 5},             {"militaryTime", true},    {"highLatitudeRule", 2},
                    {"autoAngleSet", true},      {"fajrAngle", 18.0},       {"ishaAngle", 18.0},
                    {"autoAdjustmentSet", true}, {"fajrAdjustment", 0},    {"sunriseAdjustment", 0},
                    {"dhuhrAdjustment", 0},      {"asrAdjustment", 0},      {"maghribAdjustment", 0},
                    {"ishaAdjustment", 0},       {"appLanguageCode", "en"}, {"trackerData", "{}"}};
  platform::UserDefaults::suite("group.com.zandrel")->set("widgetData", platform::DefaultsValue(record.dump()));
  // The app's stored place.
  auto standard = platform::UserDefaults::standard();
  standard->set("pref.latitude", platform::DefaultsValue(66.16));
  standard->set("pref.longitude", platform::DefaultsValue(-169.8));
  ASSERT_EQ(zandrel("screentime enable --apps mail --at 2027-06-04T08:00:00Z").code, 0);
  ASSERT_EQ(zandrel("screentime log Fajr --date 2027-06-04 --at 2027-06-04T08:00:00Z").code, 0);
  const std::string fajr = "2027-06-04T11:57:00Z";
  auto tick = zandrel("screentime tick --at " + plus(fajr, 30));
  EXPECT_NE(tick.out.find("intervalDidStart com.zandrel.prayer.fajr_day20270605"), std::string::npos) << tick.out;
  auto s = status(plus(fajr, 30));
  EXPECT_TRUE(s["blocking"].get<bool>());
  EXPECT_EQ(s["currentPrayer"], "Fajr");
  EXPECT_EQ(s["shield"]["applications"], core::Json({"mail"}));

  auto log = zandrel("screentime log Fajr --at " + plus(fajr, 60));
  ASSERT_EQ(log.code, 0) << log.out;
  s = status(plus(fajr, 60));
  EXPECT_FALSE(s["blocking"].get<bool>());
  EXPECT_TRUE(s["shield"]["applications"].is_null());
  standard->synchronize();  // the program's writes, from the file
  EXPECT_EQ(standard->getInt("pref.habit,2027,6,5,Fajr"), 1);
  EXPECT_EQ(standard->getInt("pref.habit,2027,6,4,Fajr"), 1);
}

TEST_F(ScreenTimeHostTest, BadInputIsRefusedBeforeAnythingIsOpened) {
  EXPECT_EQ(zandrel("screentime enable").code, 2);
  EXPECT_EQ(zandrel("screentime tick").code, 2);
  EXPECT_EQ(zandrel("screentime tap sideways mail").code, 2);
  EXPECT_EQ(zandrel("screentime log Lunch").code, 2);
  EXPECT_EQ(zandrel("screentime log Asr --date 2025-02-30").code, 2);
  EXPECT_EQ(zandrel("screentime tick --at yesterday").code, 2);
  EXPECT_FALSE(std::filesystem::exists(dir / "AppGroups" / "group.com.zandrel" / "Library" / "ScreenTime"));
}

}  // namespace

namespace {

// The whole app's start on a fresh home each.
class AppHostTest : public host::testing::FreshHomeTest {
 protected:
  AppHostTest() : FreshHomeTest("app-host") {}
  host::testing::Run app(const std::string& args) { return zandrel("app --home '" + dir.string() + "' " + args); }
  static void expectNoErrorLine(const std::string& out) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      // The quick actions have no host answer yet.
      if (line.find("quick_actions_launch") != std::string::npos) continue;
      EXPECT_EQ(line.find("[ERROR]"), std::string::npos) << line;
      EXPECT_EQ(line.find(" failure "), std::string::npos) << line;
    }
  }
};

// Once onboarded: the tabs' first writes (the widget record with the tracker's values) wait on
// managers that must outlive the wait. The channels and vendors the host plays answer as the
// phone's do: no error line and no failed start-up task.
TEST_F(AppHostTest, OnboardedStartDrawsTheTabsAndExitsCleanly) {
  const std::string png = (dir / "tabs.png").string();
  auto r = app("--onboarded --lat 51.5072 --lon -0.1276 --step screenshot -o '" + png + "'");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(std::filesystem::exists(png)) << r.out;
  expectNoErrorLine(r.out);
  // The analytics stand-in took the set-up as a configured service and recorded it.
  std::ifstream calls(dir / "vendor-calls" / "analytics.jsonl");
  std::stringstream recorded;
  recorded << calls.rdbuf();
  EXPECT_NE(recorded.str().find("\"apiKey\":\"set\""), std::string::npos) << recorded.str().substr(0, 500);
}

// A new user's start (the onboarding it opens) logs no error either: analytics and crash
// reporting meet the host's stand-ins.
TEST_F(AppHostTest, ANewUsersStartLogsNoVendorError) {
  auto r = app("--lat 51.5072 --lon -0.1276");
  EXPECT_EQ(r.code, 0) << r.out;
  expectNoErrorLine(r.out);
}

// Without the host's vendors the app meets an unconfigured build: the analytics start fails
// with its own error, and the start goes on.
TEST_F(AppHostTest, WithoutTheVendorsTheAnalyticsStartReportsMissingCredentials) {
  auto r = app("--onboarded --lat 51.5072 --lon -0.1276 --no-vendors");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("PostHog credentials not set"), std::string::npos) << r.out.substr(0, 3000);
}

}  // namespace
