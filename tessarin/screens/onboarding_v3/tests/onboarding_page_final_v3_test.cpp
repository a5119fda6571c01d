// The shared final page: what it shows with and without a location, the completion's stored
// switches, events and hand-over to "/", one run per press, the foldable photo height.

#include "tessarin/screens/onboarding_v3/pages/onboarding_page_final_v3.h"

#include <gtest/gtest.h>

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/app_group_items.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/screens/onboarding_kit/post_onboarding_splash_screen.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_services_test_support.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/app.h"
#include "ui/rendering/semantics.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Each test gets a new in-memory store, installed as the process-wide one, and the page is shown
// either through named routes or directly as home. Time moves only when a test pumps, which lets
// it look at the state between the writes of the completion and the hand-over that follows them.
class FinalPageV3 : public ::testing::Test {
 protected:
  void SetUp() override {
    Dimensions::resetForTesting();
    prefs = platform::SharedPreferences::inMemory({{ZandrelLogger::kProductionLoggingKey, true}});
    platform::SharedPrefs::setInstance(prefs);
    ZandrelLogger::resetForTesting();
    // Swallows the log lines; a test that wants to read them sets its own console after this.
    ZandrelLogger::setConsole([](std::string_view) {});
    AnalyticsService::resetForTesting();
  }
  void TearDown() override {
    // Unmounts the page first, while the store and the singletons it uses are still in place.
    t.pumpWidget(ui::SizedBox({}));
    platform::SharedPrefs::reset();
    ZandrelLogger::resetForTesting();
    Dimensions::resetForTesting();
  }
  // Both coordinates are needed, as one alone does not count as a location. Call it before show(),
  // so that the page finds them when it is built.
  void located() {
    runtime::unawaited(prefs->setDouble("latitude", 51.5));
    runtime::unawaited(prefs->setDouble("longitude", -0.12));
  }
  // The page on "/onboarding_v3" over "/", which tells the arguments it was opened with.
  void show(AnalyticsEvent event = AnalyticsEvent::onboardingV3Completed) {
    std::vector<ui::AppRoute> routes;
    routes.push_back({.name = "/", .builder = [this](ui::BuildContext& c) -> ui::WidgetPtr {
                        // Overwritten at each build of "/", so after the hand-over it holds the
                        // arguments of the route opened last.
                        if (auto* r = ui::ModalRoute::of(c)) homeArguments = r->settings().arguments;
                        return ui::Text("home");
                      }});
    routes.push_back({.name = "/onboarding_v3", .builder = [event](ui::BuildContext&) -> ui::WidgetPtr {
                        return OnboardingPageFinalV3(event);
                      }});
    t.pumpWidget(ui::App({.routes = std::move(routes),
                          .initialRoute = "/onboarding_v3",
                          .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                          .debugShowCheckedModeBanner = false}));
    t.pump();
  }
  // The names in queue order, counted from the last reset of the service.
  static std::vector<std::string> events() {
    std::vector<std::string> names;
    for (const auto& e : AnalyticsService::instance().pendingEvents())
      names.push_back(e["event"].get<std::string>());
    return names;
  }
  std::shared_ptr<platform::SharedPreferences> prefs;
  ui::WidgetTester t;
  std::any homeArguments;
};

TEST_F(FinalPageV3, WithoutALocationThereIsNoPhotoAndNoWayOn) {
  runtime::unawaited(prefs->setDouble("latitude", 51.5));  // one coordinate is none
  show();
  EXPECT_TRUE(t.any(ui::find::text("One more thing...")));
  EXPECT_FALSE(t.any(ui::find::text("Bismillah")));
  EXPECT_EQ(t.count(ui::find::byType<ImageAssetWidget>()), 0u);
  // The view is reported even though the flow cannot be completed from here.
  EXPECT_EQ(events(), (std::vector<std::string>{"onboarding_viewed_final"}));
}

TEST_F(FinalPageV3, BismillahCompletesOnceAndHandsOverToTheAppAfterTwoSeconds) {
  located();
  show();
  EXPECT_TRUE(t.any(ui::find::text("Welcome to Zandrel ❤️")));
  EXPECT_EQ(t.count(ui::find::byType<ImageAssetWidget>()), 1u);
  t.tap(ui::find::text("Bismillah"));
  t.tap(ui::find::text("Bismillah"));  // ignored while the first run goes on
  // Long enough for the writes and events, far too short for the hand-over, so the checks below
  // see the completed but still open page.
  t.pump(core::Duration::milliseconds(100));
  for (const char* key :
       {"fajrNotifications", "sunriseNotifications", "dhuhrNotifications", "asrNotifications",
        "maghribNotifications", "ishaNotifications", "allNotifications"}) {
    // Nothing was stored for these switches, and the completion writes an explicit false for each
    // one.
    EXPECT_EQ(prefs->getBool(key), false) << key;
  }
  EXPECT_EQ(prefs->getBool("onboardingComplete"), true);
  EXPECT_TRUE(prefs->containsKey("onboardingCompletedAt"));
  // The flow's own event comes before the general one, and it is the general one, last in the
  // queue, that carries the version.
  EXPECT_EQ(events(), (std::vector<std::string>{"onboarding_viewed_final", "onboarding_v3_completed",
                                                "onboarding_completed"}));
  EXPECT_EQ(AnalyticsService::instance().pendingEvents().back()["properties"]["version"], "v3");
  // The item arrives through a future, so the loop runs before get(). Its value is the string
  // "true", not a JSON boolean.
  auto item = platform::AppGroupItemWriter::instance().getItem("onboardingComplete");
  t.loop().runUntilIdle();
  EXPECT_EQ(item.get(), core::Json("true"));
  EXPECT_FALSE(t.any(ui::find::text("home", false)));
  // The first pump lets the hand-over delay elapse, the second gives the change of route time to
  // finish.
  t.pump(OnboardingPageFinalV3::kHandOver);
  t.pump(core::Duration::seconds(1));
  EXPECT_TRUE(t.any(ui::find::text("home")));
  EXPECT_FALSE(t.any(ui::find::byType<OnboardingPageFinalV3>(false)));
  // The pointer form of any_cast returns null on a different type instead of throwing, so the
  // arguments must be exactly this map type for the next line to pass.
  const auto* args = std::any_cast<std::map<std::string, std::any>>(&homeArguments);
  ASSERT_NE(args, nullptr);
  EXPECT_TRUE(std::any_cast<bool>(args->at(PostOnboardingSplashScreen::kRevealArgument)));
}

// The completion runs once: a press that comes as it ends (the screen reader read the page in
// the frame before, the splash is on its way) is ignored, and nothing of it is abandoned.
TEST_F(FinalPageV3, APressAsTheCompletionEndsStartsNoSecondOne) {
  std::vector<std::string> errors;
  ZandrelLogger::setConsole([&errors](std::string_view line) {
    // Keeps only the report of a failed completion; other log lines do not matter here.
    if (line.find("Onboarding completion failed") != std::string_view::npos) errors.emplace_back(line);
  });
  located();
  show();
  // The result points into the tree it is given, so callers keep that tree in a variable while
  // they use it.
  auto bismillah = [](const ui::SemanticsNode& tree) {
    return tree.find([](const ui::SemanticsNode& n) { return n.label == "Bismillah" && n.hasAction(ui::SemanticsAction::tap); });
  };
  ui::SemanticsNode read = t.semantics();
  // Pressed through the semantics node and not by a tap on the screen, because a node read earlier
  // can still be pressed after the page has moved on.
  ASSERT_TRUE(bismillah(read) && bismillah(read)->performAction(ui::SemanticsAction::tap));
  t.pump(core::Duration::milliseconds(100));
  // Kept for comparison: a second completion would store a new time.
  const auto completedAt = prefs->getString("onboardingCompletedAt");
  ASSERT_TRUE(completedAt);
  auto& page = t.state<OnboardingPageFinalV3State>(ui::find::byType<OnboardingPageFinalV3>());
  // Reading the tree before each pump means that, when the loop ends, read holds the last frame in
  // which the completion was still running. The bound is 200 frames of 16 ms, or 3.2 seconds,
  // which is more than the two-second hand-over.
  for (int frame = 0; frame < 200 && page.running(); ++frame) {
    read = t.semantics();
    t.pump(core::Duration::milliseconds(16));
  }
  // Separates a completion that ended from a loop that merely reached its bound.
  ASSERT_FALSE(page.running());
  // The late press, made on the button of the frame before.
  ASSERT_TRUE(bismillah(read) && bismillah(read)->performAction(ui::SemanticsAction::tap));
  // A wrongly started second run would write its time and events in the first pump; the second
  // pump lets the hand-over finish.
  t.pump(core::Duration::milliseconds(100));
  t.pump(core::Duration::seconds(3));
  EXPECT_TRUE(t.any(ui::find::text("home")));
  EXPECT_EQ(prefs->getString("onboardingCompletedAt"), completedAt);
  EXPECT_EQ(events(), (std::vector<std::string>{"onboarding_viewed_final", "onboarding_v3_completed",
                                                "onboarding_completed"}));
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Handed a store of its own, the page completes in that one: the process's has neither the
// switches nor the completion.
TEST_F(FinalPageV3, TheCompletionIsWrittenToTheStoreItIsHanded) {
  // Both stores hold a location, so the button appears whichever one the page reads, and only the
  // writes tell the two apart.
  auto handed = platform::SharedPreferences::inMemory({{"latitude", 51.5}, {"longitude", -0.12}});
  located();
  t.pumpWidget(ui::App({.home = OnboardingServices::provide(testing::onboardingServicesOver(handed),
                                                            OnboardingPageFinalV3(AnalyticsEvent::onboardingV3Completed)),
                        .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                        .debugShowCheckedModeBanner = false}));
  t.pump();
  t.tap(ui::find::text("Bismillah"));
  t.pump(core::Duration::milliseconds(100));
  for (const char* key : {"fajrNotifications", "ishaNotifications", "allNotifications", "onboardingComplete"}) {
    EXPECT_TRUE(handed->containsKey(key)) << key;
    EXPECT_FALSE(prefs->containsKey(key)) << key;
  }
  EXPECT_EQ(handed->getBool("onboardingComplete"), true);
  // Lets the pending hand-over run out before the fixture takes the page down.
  t.pump(core::Duration::seconds(3));
}

TEST_F(FinalPageV3, SwitchesTurnedOnStayAndEachFlowReportsItsVersion) {
  struct Case {
    AnalyticsEvent event;
    const char* wire;
    const char* version;
  };
  for (const auto& c : {Case{AnalyticsEvent::onboardingV5Completed, "onboarding_v5_completed", "v5"},
                        Case{AnalyticsEvent::onboardingV4Completed, "onboarding_v4_completed", "v4"}}) {
    SCOPED_TRACE(c.version);
    // Each round starts from an empty queue; otherwise the count of three events below would
    // include those of the round before.
    AnalyticsService::resetForTesting();
    located();
    runtime::unawaited(prefs->setBool("allNotifications", true));
    runtime::unawaited(prefs->setBool("fajrNotifications", true));
    runtime::unawaited(prefs->setString("onboardingV4LastStepId", "final"));
    runtime::unawaited(prefs->setString("onboardingV5LastStepId", "final"));
    // Removes the page of the previous round, so that show() starts with new state and not with a
    // completion that has already run.
    t.pumpWidget(ui::SizedBox({}));
    show(c.event);
    t.tap(ui::find::text("Bismillah"));
    t.pump(core::Duration::milliseconds(100));
    EXPECT_EQ(prefs->getBool("fajrNotifications"), true);
    // With switches already turned on the completion fills in no defaults: the missing key stays
    // missing, where the test without any switches got false.
    EXPECT_FALSE(prefs->containsKey("ishaNotifications"));
    // Both markers go, whichever of the two flows was completed.
    EXPECT_FALSE(prefs->containsKey("onboardingV4LastStepId"));
    EXPECT_FALSE(prefs->containsKey("onboardingV5LastStepId"));
    const auto e = events();
    // Has to stop the test on a mismatch, since e[1] is read next.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[1], c.wire);
    EXPECT_EQ(AnalyticsService::instance().pendingEvents().back()["properties"]["version"], c.version);
    t.pump(core::Duration::seconds(3));
  }
}

TEST_F(FinalPageV3, TheFoldablePhotoFitsAboveTheParagraphButKeepsHalfItsHeight) {
  // A process-wide mode that the figures below depend on; TearDown resets it.
  Dimensions::setFixedReferenceMode(true);
  // The full height for a width of 600 is 378.26. With 300 in place of 700 the 150 that remain are
  // less than half of it, so the result stops at 378.26 / 2 = 189.13. At a width of 393 the full
  // height is 300, and 500 - 150 leaves room for it.
  EXPECT_NEAR(OnboardingPageFinalV3State::teamPhotoHeightOnFoldable(600, 700, 150), 378.26, 0.005);
  EXPECT_NEAR(OnboardingPageFinalV3State::teamPhotoHeightOnFoldable(600, 300, 150), 189.13, 0.005);
  EXPECT_DOUBLE_EQ(OnboardingPageFinalV3State::teamPhotoHeightOnFoldable(393, 500, 150), 300);
}

}  // namespace
}  // namespace tessarin
