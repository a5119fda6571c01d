// What the screen context says is on screen: a labelled page under sheets and dialogs, leaving
// routes, nested scopes, native presentations, and the screenshot report of a host interface
// the app did not register.

#include "tessarin/widgets/screenshot_context.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "tessarin/testing/telemetry_test_support.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/app.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"

namespace tessarin {
namespace {

using core::Duration;

ui::WidgetPtr scoped(ScreenshotLabels labels, ui::WidgetPtr child = ui::SizedBox({.width = 10.0, .height = 10.0}),
                     bool active = true) {
  return ScreenshotScope({.labels = std::move(labels), .active = active, .child = std::move(child)});
}

// ScreenshotContext is a process-wide singleton that follows routes as a navigator observer, while
// scopes inside the routes supply the labels. Each test builds a stack of routes and compares the
// snapshot with the labels it should give.
class ScreenshotContextTest : public ::testing::Test {
 protected:
  void SetUp() override { ScreenshotContext::instance().resetForTesting(); }
  void TearDown() override {
    // Unmounting and settling come before the reset, so that scopes and routes take their leave of
    // the context while it still knows them.
    tester.pumpWidget(ui::SizedBox({}));
    tester.pumpAndSettle();
    ScreenshotContext::instance().resetForTesting();
  }
  // The context must be among the observers from the first frame, or it would miss the home route.
  // The key lets a test push routes without a build context.
  void app(ui::WidgetPtr home) {
    tester.pumpWidget(ui::App({.home = std::move(home),
                               .navigatorObservers = {&ScreenshotContext::instance()},
                               .navigatorKey = navigator,
                               .debugShowCheckedModeBanner = false}));
    tester.pumpAndSettle();
  }
  ui::NavigatorState& nav() { return *navigator.currentState(); }
  // A sheet can get its labels in two ways: from a scope inside its content, or from the route
  // settings. Empty labels leave plain settings, so that an unlabelled route can be tested.
  void sheet(ui::WidgetPtr content, ScreenshotLabels settings = {}) {
    (void)nav().push(std::make_unique<ui::ModalBottomSheetRoute>(ui::ModalBottomSheetArgs{
        .builder = [content](ui::BuildContext&) { return content; },
        .routeSettings = settings.empty() ? ui::RouteSettings{} : screenshotRouteSettings("sheet", settings)}));
    // Lets the entrance finish, so that a snapshot sees a settled route.
    tester.pumpAndSettle();
  }
  void dialog(ScreenshotLabels settings = {}) {
    (void)nav().push(std::make_unique<ui::DialogRoute>(ui::DialogArgs{
        .builder = [](ui::BuildContext&) { return ui::SizedBox({.width = 10.0, .height = 10.0}); },
        .routeSettings = settings.empty() ? ui::RouteSettings{} : screenshotRouteSettings("dialog", settings)}));
    tester.pumpAndSettle();
  }
  // The argument stands for the host's word on whether a native interface covered the app at that
  // moment.
  static ScreenshotLabels now(bool nativeOverlay = false) { return ScreenshotContext::instance().snapshot(nativeOverlay); }

  ui::WidgetTester tester;
  ui::GlobalKey<ui::NavigatorState> navigator;
};

// Each layer adds its own key: the page gives the screen, the sheet and the dialog theirs. A
// dialog without labels is reported as unknown_dialog, and of two stacked dialogs the upper one
// gives the view.
TEST_F(ScreenshotContextTest, ADialogOverASheetOverALabelledPage) {
  app(scoped({{"screen", "prayers"}}));
  EXPECT_EQ(now(), (ScreenshotLabels{{"screen", "prayers"}}));
  sheet(scoped({{"sheet", "settings_sheet"}}));
  EXPECT_EQ(now(), (ScreenshotLabels{{"screen", "prayers"}, {"sheet", "settings_sheet"}}));
  dialog();
  EXPECT_EQ(now(), (ScreenshotLabels{{"screen", "prayers"}, {"sheet", "settings_sheet"}, {"view", "unknown_dialog"}}));
  dialog({{"view", "password_dialog"}});
  EXPECT_EQ(now(), (ScreenshotLabels{{"screen", "prayers"}, {"sheet", "settings_sheet"}, {"view", "password_dialog"}}));
}

TEST_F(ScreenshotContextTest, ASheetOnTopIsUnknownUnlessItLabelsItself) {
  app(scoped({{"screen", "prayers"}}));
  sheet(scoped({{"sheet", "under"}}));
  sheet(ui::SizedBox({.width = 10.0, .height = 10.0}));
  EXPECT_EQ(now(), (ScreenshotLabels{{"screen", "prayers"}, {"sheet", "unknown"}})) << "the sheet below is not used";
  // The content has no scope here, so the label can only come from the route settings.
  sheet(ui::SizedBox({.width = 10.0, .height = 10.0}), {{"sheet", "from_settings"}});
  EXPECT_EQ(now()["sheet"], "from_settings");
}

// The labelled page is still in the stack, but another page covers it, so its label must not be
// reported.
TEST_F(ScreenshotContextTest, APageWithoutScopesIsUnknown) {
  app(scoped({{"screen", "prayers"}}));
  (void)nav().push(std::make_unique<ui::MaterialPageRoute>(
      [](ui::BuildContext&) { return ui::SizedBox({.width = 10.0, .height = 10.0}); }));
  tester.pumpAndSettle();
  EXPECT_EQ(now(), (ScreenshotLabels{{"screen", "unknown"}}));
}

TEST_F(ScreenshotContextTest, ALeavingSheetUnderANewDialogIsSkipped) {
  app(scoped({{"screen", "prayers"}}));
  // The sheet carries a screen label too. If the leaving route were still read, the snapshot would
  // show sheet_screen instead of prayers.
  sheet(scoped({{"screen", "sheet_screen"}, {"sheet", "leaving"}}));
  nav().pop();
  (void)nav().push(std::make_unique<ui::DialogRoute>(
      ui::DialogArgs{.builder = [](ui::BuildContext&) { return ui::SizedBox({.width = 10.0, .height = 10.0}); }}));
  tester.pump(Duration::milliseconds(50));  // the sheet's 200 ms exit is still running
  // Page, leaving sheet and dialog: a popped route stays counted until its exit has run, then two
  // remain.
  EXPECT_EQ(ScreenshotContext::instance().routeCount(), 3u);
  EXPECT_EQ(now(), (ScreenshotLabels{{"screen", "prayers"}, {"view", "unknown_dialog"}}));
  tester.pumpAndSettle();
  EXPECT_EQ(ScreenshotContext::instance().routeCount(), 2u);
}

// Both scopes set the same key, so they compete for it. The inner one wins while active; once
// inactive it is passed over and the outer value shows through.
TEST_F(ScreenshotContextTest, TheInnermostActiveScopeWins) {
  struct Case {
    const char* name;
    bool innerActive;
    const char* screen;
  };
  for (const Case& c : {Case{"inner active", true, "inner"}, Case{"inner inactive", false, "outer"}}) {
    SCOPED_TRACE(c.name);
    app(scoped({{"screen", "outer"}}, scoped({{"screen", "inner"}}, ui::SizedBox({.width = 10.0, .height = 10.0}), c.innerActive)));
    EXPECT_EQ(now()["screen"], c.screen);
    // Both passes use the same navigator key. Unmounting in between gives the second pass a new
    // navigator, and the reset clears what the context had recorded.
    tester.pumpWidget(ui::SizedBox({}));
    ScreenshotContext::instance().resetForTesting();
  }
}

TEST_F(ScreenshotContextTest, ANativePresentationGivesItsLabelsWhileItIsOver) {
  app(scoped({{"screen", "prayers"}}));
  auto& context = ScreenshotContext::instance();
  // Returns a token that endPresentation needs to name the presentation that is over.
  uint64_t picker = context.beginPresentation({{"screen", "orvessa"}, {"view", "app_selection"}});
  // With a native interface on top its labels replace those of the page; nothing is merged from
  // the route below.
  EXPECT_EQ(now(true), (ScreenshotLabels{{"screen", "orvessa"}, {"view", "app_selection"}}));
  EXPECT_EQ(now(false), (ScreenshotLabels{{"screen", "prayers"}})) << "not over the app at the screenshot";
  context.endPresentation(picker);
  EXPECT_FALSE(context.hasPresentation());
}

// The host reports a screenshot; the event carries the labels.
class ScreenshotTrackingTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    ScreenshotContext::instance().resetForTesting();
    ScreenshotTrackingService::resetForTesting();
    // Answers whatever the service asks of the host with null, and has to be in place before the
    // service is initialized.
    platform::ChannelRegistry::instance().setMethodHandler(
        ScreenshotTrackingService::kChannel, platform::syncHandler([](const platform::MethodCall&) { return core::Json(); }));
    // Analytics comes up before the tracking service, because a reported screenshot ends in an
    // analytics event.
    await(AnalyticsService::instance().initialize(true));
    await(ScreenshotTrackingService::instance().initialize());
  }
  void TearDown() override {
    ScreenshotTrackingService::resetForTesting();
    ScreenshotContext::instance().resetForTesting();
    TelemetryTest::TearDown();
  }
  // Plays the host's part by calling into the app. The loop has to run before the check that the
  // call was answered.
  void screenshot(core::Json arguments) {
    auto answer = platform::ChannelRegistry::instance().invokeOnApp(ScreenshotTrackingService::kChannel,
                                                                     "screenshotTaken", std::move(arguments));
    loop.runUntilIdle();
    EXPECT_TRUE(answer.isDone());
  }
};

TEST_F(ScreenshotTrackingTest, AHostInterfaceTheAppDidNotRegisterIsANativeOverlay) {
  // An overlay is reported while the app has announced no presentation, so the labels can only say
  // native_overlay and unknown.
  screenshot({{"native_overlay_presented", true}});
  uint64_t picker = ScreenshotContext::instance().beginPresentation({{"screen", "orvessa"}, {"view", "app_selection"}});
  screenshot({{"native_overlay_presented", true}});
  ScreenshotContext::instance().endPresentation(picker);
  // A report without arguments counts as no overlay. This fixture mounts no navigator, so the
  // screen is unknown.
  screenshot(core::Json());
  auto events = capturedProperties("screenshot_taken");
  // The entries are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(events.size(), 3u);
  for (auto& e : events) {  // the labels only
    // These two time properties come along with the event. Without them the remaining object can
    // be compared as a whole, which also catches any extra label.
    e.erase("device_utc_offset_minutes");
    e.erase("event_occurred_at");
  }
  EXPECT_EQ(events[0], (core::Json{{"screen", "native_overlay"}, {"view", "unknown"}}));
  EXPECT_EQ(events[1], (core::Json{{"screen", "orvessa"}, {"view", "app_selection"}}));
  EXPECT_EQ(events[2], (core::Json{{"screen", "unknown"}})) << "no route mirrored";
}

}  // namespace
}  // namespace tessarin
