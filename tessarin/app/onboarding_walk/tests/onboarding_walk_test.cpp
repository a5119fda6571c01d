// Every onboarding flow walked as a new user walks it, from an empty data directory to the main
// tabs, on the real app: the loading screen's choice, the real stages and pagers over their real
// step tables and registries, the real pages, the played phone's permission alerts. A table of
// flows × paths × languages, each walk a process of its own; and the walks that stop mid-flow
// and go on in a new process on the same data directory.

#include "tessarin/app/onboarding_walk/onboarding_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/app_lifecycle.h"
#include "platform/push_messaging.h"
#include "platform/settings.h"
#include "platform/testing/test_home.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/app/app_wiring.h"
#include "tessarin/app/onboarding_walk/walk_phone.h"
#include "tessarin/backend/managers/notifications/notification_tap_handler.h"
#include "tessarin/screens/prayers_screen/prayer_screen_mosques.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/renderer.h"

namespace tessarin::onboarding_walk {
namespace {

struct Case {
  Flow flow;
  std::string path;
  std::string lang;
  // What the path must leave stored (an answer in English whatever the language), and a page it
  // must show.
  core::Json stored = core::Json::object();
  std::string shows{};
};

std::string nameOf(const Case& c) {
  std::string path = c.path;
  std::replace(path.begin(), path.end(), '-', '_');
  return std::string(flowName(c.flow)) + "_" + path + "_" + c.lang;
}

// The flows with their branches, each in English and Arabic.
std::vector<Case> cases() {
  const core::Json heard = {{"onboarding_question_where_hear_about_us", "Friends & Family"}};
  const core::Json alarm = {{"fajrSmartAlarmEnabled", true}};
  const std::vector<Case> rows = {
      {Flow::v9, "default", "", heard},
      {Flow::v9, "back-and-forth", "", heard},
      {Flow::v9, "fajr-alarm", "", alarm, "fajr_easier_question"},
      {Flow::v9, "orvessa", "", {{"onboarding_v4_orvessa_setup", "Yes"}}, "orvessa_setup_question"},
      {Flow::v8, "default", "", heard},
      {Flow::v8, "back-and-forth", "", heard},
      {Flow::v8, "menstruation", "", {{"onboarding_question_menstruation_tracking", "Yes"}}, "tracker_menstruation_mode"},
      {Flow::v8, "orvessa", "", {{"onboarding_v4_orvessa_setup", "Yes"}}, "orvessa_setup_question"},
      {Flow::v8, "fajr-alarm", "", alarm, "fajr_easier_question"},
      {Flow::v4, "default", "", heard},
      {Flow::v4, "back-and-forth", "", heard},
      {Flow::v4, "menstruation", "", {{"onboarding_question_menstruation_tracking", "Yes"}}, "tracker_menstruation_mode"},
      {Flow::v4, "orvessa", "", {{"onboarding_v4_orvessa_setup", "Yes"}}, "orvessa_setup_question"},
      {Flow::v4, "fajr-alarm", "", alarm, "fajr_easier_question"},
      {Flow::v5, "default", "", heard},
      {Flow::v5, "back-and-forth", "", heard},
      {Flow::v5, "menstruation", "", {{"onboarding_question_menstruation_tracking", "Yes"}}, "tracker_menstruation_mode"},
      {Flow::v5, "orvessa", "", {{"onboarding_v5_orvessa_setup", "Yes"}}, "orvessa_setup_question"},
      {Flow::v5, "fajr-alarm", "", alarm, "fajr_easier_question"},
      {Flow::v3, "default", "", heard},
      {Flow::v3, "back-and-forth", "", heard},
      {Flow::v3, "fajr-alarm", "", {{"onboarding_question_fajr_easier", "Yes"}}, "fajr_easier_question"},
      {Flow::v2, "default", "", {{"latitude", 51.5074}}},
      {Flow::v2, "back-and-forth", "", {{"latitude", 51.5074}}},
      {Flow::v1, "default", "", {{"latitude", 51.5074}}},
      {Flow::v1, "back-and-forth", "", {{"latitude", 51.5074}}},
  };
  std::vector<Case> out;
  for (const char* lang : {"en", "ar"}) {
    for (auto c : rows) {
      c.lang = lang;
      out.push_back(c);
    }
  }
  return out;
}

// One app object walked in a process of its own, as the phone starts an app: this binary again,
// running only WalkChild.OneApp, on the data directory given, reporting in a file.
struct ChildWalk {
  bool ran = false;
  std::string output;  // what the child printed (a sanitizer's report)
  core::Json report;   // {"tabs", "stopped", "failure", "pages": [{"step", "back"}], "stored"}
};

ChildWalk walkInAProcess(Flow flow, const std::string& path, const std::string& lang,
                         const std::filesystem::path& home,
                         const std::optional<std::string>& stopAt = std::nullopt,
                         const std::optional<std::filesystem::path>& pictures = std::nullopt) {
  ChildWalk out;
  const auto reportFile = home / "walk-report.json";
  std::filesystem::remove(reportFile);
  core::Json request = {{"flow", flowName(flow)}, {"path", path}, {"lang", lang}, {"report", reportFile.string()}};
  if (stopAt) request["stopAt"] = *stopAt;
  if (pictures) request["pictures"] = pictures->string();
  const std::string cmd = "ZANDREL_HOME='" + home.string() + "' ZANDREL_WALK='" + request.dump() +
                          "' '" + std::filesystem::read_symlink("/proc/self/exe").string() +
                          "' --gtest_filter=WalkChild.OneApp 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[8192];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.output.append(buf, n);
  const int status = pclose(p);
  std::ifstream in(reportFile);
  if (status != 0 || !in) return out;
  out.report = core::Json::parse(in);
  out.ran = true;
  return out;
}

std::vector<std::string> stepsOf(const core::Json& report) {
  std::vector<std::string> steps;
  for (const auto& p : report["pages"]) steps.push_back(p["step"].get<std::string>());
  return steps;
}

// The child: one app, one walk, its report.
TEST(WalkChild, OneApp) {
  const char* given = std::getenv("ZANDREL_WALK");
  if (!given) GTEST_SKIP() << "run by the walks, in a process of its own";
  const auto request = core::Json::parse(given);
  ZandrelLogger::setConsole([](std::string_view) {});
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  ui::raster::installRasterBackend();
  platform::Settings::reload();
  const auto flow = *parseFlow(request["flow"].get<std::string>());
  const auto path = *pathOf(flow, request["path"].get<std::string>());
  runtime::TestLoop loop;
  WalkPhone phone(loop, {.language = request["lang"].get<std::string>()});
  ASSERT_TRUE(phone.start(flow, path)) << phone.failure();
  WalkOptions options{.flow = flow, .path = path};
  if (request.contains("stopAt")) options.stopAt = request["stopAt"].get<std::string>();
  if (request.contains("pictures")) options.pictures = request["pictures"].get<std::string>();
  const auto r = walk(loop, phone.binding(), options);
  core::Json pages = core::Json::array();
  for (const auto& page : r.pages) pages.push_back({{"step", page.step}, {"back", page.backward}});
  core::Json report = {{"tabs", r.reachedTabs},
                       {"stopped", r.stopped},
                       {"failure", r.failure},
                       {"pages", pages},
                       {"stored", preferenceSnapshot()}};
  if (r.stoppedPicture) {
    // The page stopped on, again once its entrance has certainly run.
    report["stoppedPicture"] = r.stoppedPicture->string();
    runFrames(loop, core::Duration::seconds(6));
    const auto later = std::filesystem::path(*options.pictures) / "later.png";
    ui::raster::paintRenderView(*phone.binding().renderView(), 3, ui::Color(0xFF000000))
        .writePng(later.string());
    report["laterPicture"] = later.string();
  }
  phone.stop();
  std::ofstream(request["report"].get<std::string>()) << report.dump();
}

class WalkTest : public ::testing::Test {
 protected:
  platform::testing::ScopedDataDir home{"onboarding-walk"};
};

class Walks : public WalkTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Walks, ReachTheTabs) {
  const auto& c = GetParam();
  const auto path = pathOf(c.flow, c.path);
  ASSERT_TRUE(path) << c.path;
  const auto child = walkInAProcess(c.flow, c.path, c.lang, home.path());
  ASSERT_TRUE(child.ran) << child.output;
  const auto& r = child.report;
  ASSERT_TRUE(r["tabs"].get<bool>()) << r["failure"].get<std::string>();
  const auto steps = stepsOf(r);
  ASSERT_FALSE(steps.empty());
  // From the first page, or, on a path that goes on from a resume point, from that step.
  const std::string resumedAt = path->prefs.value("onboardingV4LastStepId", path->prefs.value("onboardingV5LastStepId", ""));
  if (resumedAt.empty()) {
    EXPECT_TRUE(steps.front() == "salaam" || steps.front() == "welcome") << steps.front();
  } else {
    EXPECT_EQ(steps.front(), resumedAt);
  }
  // The v4 pages' flows end at the discovery question unless they went on from a later step.
  const bool endsAtDiscovery = resumedAt.empty() && (c.flow == Flow::v8 || c.flow == Flow::v4 || c.flow == Flow::v5);
  EXPECT_EQ(steps.back(), endsAtDiscovery ? "where_hear_about_us" : "final");
  const auto& stored = r["stored"];
  EXPECT_EQ(stored.value("onboardingComplete", false), true) << stored.dump();
  for (auto it = c.stored.begin(); it != c.stored.end(); ++it) EXPECT_EQ(stored.value(it.key(), core::Json()), it.value()) << it.key();
  if (!c.shows.empty()) EXPECT_NE(std::find(steps.begin(), steps.end(), c.shows), steps.end()) << c.shows;
  if (path->backAndForth) {
    // Each backward move lands on a page the walk showed before, and the walk goes on from it.
    int backs = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
      if (!r["pages"][i]["back"].get<bool>()) continue;
      ++backs;
      EXPECT_NE(std::find(steps.begin(), steps.begin() + long(i), steps[i]), steps.begin() + long(i)) << steps[i];
    }
    EXPECT_GT(backs, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Flows, Walks, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return nameOf(info.param); });

// A page's picture is taken once it has settled: the Hijri age's two-second entrance over, the
// same picture as six seconds later (at its first frame the page is still blank).
TEST_F(WalkTest, APagesPictureIsOfThePageOnceItsEntranceHasRun) {
  const auto pictures = home.path() / "pictures";
  const auto child = walkInAProcess(Flow::v9, "default", "en", home.path(), "hijri_age_reveal", pictures);
  ASSERT_TRUE(child.ran) << child.output;
  ASSERT_TRUE(child.report["stopped"].get<bool>()) << child.report["failure"].get<std::string>();
  ASSERT_TRUE(child.report.contains("stoppedPicture"));
  auto bytes = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string walked = bytes(child.report["stoppedPicture"].get<std::string>());
  ASSERT_FALSE(walked.empty());
  EXPECT_TRUE(walked == bytes(child.report["laterPicture"].get<std::string>()))
      << "the walk's picture of the page differs from the page after its entrance";
}

// A walk that stops on a step, then a new process on the same data directory: the flows with a
// resume point go on there, the others start again; both reach the tabs.
TEST_F(WalkTest, AFlowStoppedMidwayGoesOnInANewAppOnTheSameData) {
  struct Resume {
    Flow flow;
    std::string stopAt, goesOnAt;
  };
  const Resume rows[] = {
      {Flow::v9, "madhab", "madhab"},   {Flow::v8, "madhab", "madhab"}, {Flow::v4, "madhab", "madhab"},
      {Flow::v5, "madhab", "madhab"},   {Flow::v3, "madhab", "salaam"}, {Flow::v2, "madhab", "welcome"},
      {Flow::v1, "madhab", "madhab"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(flowName(row.flow)));
    platform::testing::ScopedDataDir fresh{"onboarding-resume"};
    const auto first = walkInAProcess(row.flow, "default", "en", fresh.path(), row.stopAt);
    ASSERT_TRUE(first.ran) << first.output;
    ASSERT_TRUE(first.report["stopped"].get<bool>()) << first.report["failure"].get<std::string>();
    const auto second = walkInAProcess(row.flow, "default", "en", fresh.path());
    ASSERT_TRUE(second.ran) << second.output;
    ASSERT_TRUE(second.report["tabs"].get<bool>()) << second.report["failure"].get<std::string>();
    const auto steps = stepsOf(second.report);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), row.goesOnAt);
    EXPECT_EQ(second.report["stored"].value("onboardingComplete", false), true);
  }
}

// The phone starts the app again in the same process (one loop, as a process has) after the
// app object before was disposed: nothing an earlier start put in process-wide places still
// points into it. An app let go on its loading screen while in the background leaves no wait
// for the next; a push, a lifecycle change and the hooks' late calls after an app's end do
// nothing; the last app comes up on the same data, goes on where the one before stopped and
// reaches the tabs.
TEST_F(WalkTest, ASecondAppInTheSameProcessComesUpAndLateCallsToTheFirstDoNothing) {
  ZandrelLogger::setConsole([](std::string_view) {});
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  ui::raster::installRasterBackend();
  auto push = std::make_shared<platform::LocalPushMessaging>();
  platform::Vendors::setPush(push);
  auto& lifecycle = platform::AppLifecycle::instance();
  const auto path = *pathOf(Flow::v9, "default");
  runtime::TestLoop loop;
  {
    // Opened in the background: its loading screen waits for the foreground, and the app is
    // let go there.
    WalkPhone phone(loop, {});
    lifecycle.setState(platform::AppLifecycleState::paused);
    EXPECT_FALSE(phone.start(Flow::v9, path));
    EXPECT_EQ(topRoute(), "/onboarding_loading");
    phone.stop();
  }
  {
    WalkPhone phone(loop, {});
    ASSERT_TRUE(phone.start(Flow::v9, path)) << phone.failure();
    const auto r = walk(loop, phone.binding(), {.flow = Flow::v9, .path = path, .stopAt = "madhab"});
    ASSERT_TRUE(r.stopped) << r.failure;
    // Stopped at once: the always-location page's autopilot set-up, 1.2 s after the page was
    // left, may come after the app's end, and then does nothing.
    auto mosques = PrayerScreenServices::shared()->mosques;  // the providers' own, not asked yet
    lifecycle.setState(platform::AppLifecycleState::inactive);
    lifecycle.setState(platform::AppLifecycleState::paused);
    phone.stop();

    EXPECT_EQ(appNavigator(), nullptr);
    EXPECT_EQ(topRoute(), "");
    EXPECT_FALSE(mosques->isActive());
    EXPECT_EQ(mosques->savedCount(), 0);
    EXPECT_FALSE(NotificationTapTargets::current().openIftarOverMainTabs(0));
    platform::PushMessage message;
    message.messageId = "after-the-app";
    message.data = {{"url", "zandrel://prayers"}};
    message.notification = platform::PushNotification{"Fajr", "Time to pray"};
    runtime::unawaited(push->deliver(message, platform::PushDelivery::foreground), "late push");
    runtime::unawaited(push->deliver(message, platform::PushDelivery::opened), "late push");
    lifecycle.setState(platform::AppLifecycleState::inactive);
    lifecycle.setState(platform::AppLifecycleState::resumed);
    phone.run(core::Duration::seconds(3));
  }
  WalkPhone phone(loop, {});
  ASSERT_TRUE(phone.start(Flow::v9, path)) << phone.failure();
  const auto r = walk(loop, phone.binding(), {.flow = Flow::v9, .path = path});
  ASSERT_TRUE(r.reachedTabs) << r.failure;
  ASSERT_FALSE(r.pages.empty());
  EXPECT_EQ(r.pages.front().step, "madhab");
  EXPECT_EQ(preferenceSnapshot().value("onboardingComplete", false), true);
  phone.stop();
}

TEST(OnboardingWalkAnswers, AFileOfAnswersIsReadOrRefusedWithWhy) {
  auto answers = parseAnswers(core::Json::parse(R"({"salaam": "@onboardingBismillah", "rating": ["wait", "Next"]})"));
  EXPECT_EQ(answers.at("salaam"), (Answer{"@onboardingBismillah"}));
  EXPECT_EQ(answers.at("rating"), (Answer{"wait", "Next"}));
  for (const char* bad : {R"([])", R"({"salaam": 3})", R"({"salaam": []})", R"({"salaam": ["", "Next"]})", R"({"salaam": [1]})"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseAnswers(core::Json::parse(bad)), core::FormatError);
  }
  EXPECT_TRUE(isStepOf(Flow::v9, "prayer_times_reveal"));
  EXPECT_FALSE(isStepOf(Flow::v9, "quiz_factors"));
  EXPECT_TRUE(isStepOf(Flow::v4, "quiz_factors"));
  EXPECT_TRUE(isStepOf(Flow::v2, "welcome"));
  EXPECT_FALSE(isStepOf(Flow::v1, "salaam"));
}

}  // namespace
}  // namespace tessarin::onboarding_walk
