// The feedback prompt's answers on the tester's virtual clock: thumbs up with and without the
// store's review, thumbs down to the support form (once, however often tapped).

#include "tessarin/screens/habits_screen/habits_feedback_screen.h"

#include <gtest/gtest.h>

#include "platform/in_app_review.h"
#include "platform/testing/test_home.h"
#include "platform/url_launcher.h"
#include "tessarin/components/stripe_iframe.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/media_query.h"
#include "tessarin/screens/habits_screen/tests/streak_view_test_support.h"

namespace tessarin {
namespace {

// The availability check stays pending until the test completes `answer`, which makes it possible
// to tap before, or after, the platform has replied. Review requests are only counted.
class ScriptedReview : public platform::InAppReview {
 public:
  runtime::Future<bool> isAvailable() override { return answer->future(); }
  runtime::Future<void> requestReview() override {
    ++requests;
    return runtime::Future<void>::done();
  }
  std::shared_ptr<runtime::Completer<bool>> answer = std::make_shared<runtime::Completer<bool>>();
  int requests = 0;
};

// Reports success for any address and records it, so an empty `opened` shows that nothing was sent
// to the system's browser.
class RecordingLauncher : public platform::UrlLauncher {
 public:
  runtime::Future<bool> canLaunch(std::string) override { return runtime::Future<bool>::value(true); }
  runtime::Future<bool> launch(std::string url, platform::LaunchMode mode) override {
    opened.push_back({url, mode});
    return runtime::Future<bool>::value(true);
  }
  std::vector<std::pair<std::string, platform::LaunchMode>> opened;
};

class FeedbackTest : public testing::StreakViewTest {
 protected:
  void SetUp() override {
    StreakViewTest::SetUp();
    // The form's address comes from the environment through Settings, so the reload has to follow
    // setenv and precede the opening of any prompt.
    setenv("ZANDREL_SUPPORT_FORM_URL", "https://help.test", 1);
    platform::Settings::reload();
    platform::InAppReview::setInstance(review);
    platform::UrlLauncher::setInstance(launcher);
  }
  // Undoes SetUp after the base fixture is down. The second reload is needed as well, otherwise
  // Settings could keep the test address for the tests that follow.
  void TearDown() override {
    StreakViewTest::TearDown();
    platform::InAppReview::setInstance(nullptr);
    platform::UrlLauncher::setInstance(nullptr);
    unsetenv("ZANDREL_SUPPORT_FORM_URL");
    platform::Settings::reload();
  }
  void open() {
    showOver([this] { return habitsFeedbackRoute({.onComplete = [this] { ++completed; }}); });
    t.pump(core::Duration::milliseconds(500));
  }

  // The address the one support page shows.
  std::string supportPage() {
    // With no address loaded this returns an empty string, so the prefix checks in the tests fail
    // normally instead of reading an absent value.
    auto& page = t.state<StripeWebViewPageState>(ui::find::byType<StripeWebViewPage>());
    return page.controller().currentUrl().value_or("");
  }

  platform::testing::ScopedDataDir home;
  // Shared with the platform singletons through setInstance, while the test keeps its own handle
  // to script answers and read the counts.
  std::shared_ptr<ScriptedReview> review = std::make_shared<ScriptedReview>();
  std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
  int completed = 0;
};

// Only a positive answer that has arrived by the time of the tap leads to the store's review. A
// check still pending is treated like an unavailable one: the share sheet opens and no review is
// requested. In each case the prompt closes and onComplete runs once.
TEST_F(FeedbackTest, ThumbsUpAsksForTheReviewOrOffersTheShareSheet) {
  struct Case {
    const char* name;
    std::optional<bool> available;  // none: the check has not answered yet
    std::string outcome;
    int requests;
    bool shareSheet;
  } cases[] = {
      {"before the check answers", std::nullopt, "share_modal_shown", 0, true},
      {"review unavailable", false, "share_modal_shown", 0, true},
      {"review available", true, "app_store_review", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A completer gives its answer once, so each case needs a new review object, installed before
    // the prompt opens and asks it.
    review = std::make_shared<ScriptedReview>();
    platform::InAppReview::setInstance(review);
    analytics->clearCalls();
    completed = 0;
    open();
    if (c.available) review->answer->complete(*c.available);
    // Lets the answer reach the prompt before the tap; without it the "review available" case
    // could behave like the pending one.
    t.pump();
    t.tap(ui::find::bySemanticsLabel("Thumbs up - I love Zandrel"));
    t.pumpAndSettle(core::Duration::milliseconds(50));
    EXPECT_FALSE(shows("How are you finding Zandrel?"));
    EXPECT_EQ(shows("Enjoying the Zandrel app?"), c.shareSheet);
    EXPECT_EQ(review->requests, c.requests);
    EXPECT_EQ(completed, 1);
    auto submitted = events("tracker_feedback_submitted");
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0], (core::Json{{"result", "thumbs_up"}, {"outcome", c.outcome}}));
    // Removes the whole tree, so the next case starts without routes or state left from this one.
    t.pumpWidget(ui::SizedBox({}));
  }
}

// The second tap comes before any frame, while the prompt is still on screen, so the prompt itself
// has to ignore it: one page, one completion and one event are expected.
TEST_F(FeedbackTest, ThumbsDownTappedTwiceOpensOneSupportPage) {
  open();
  // The review is available here, yet thumbs down still leads to the support page.
  review->answer->complete(true);
  t.pump();
  t.tap(ui::find::bySemanticsLabel("Thumbs down - Send feedback"));
  t.tap(ui::find::bySemanticsLabel("Thumbs down - Send feedback"));
  // Opening the page needs both pending asynchronous work and animation frames, so the two
  // alternate: 40 rounds of 100 ms, 4 s of virtual time.
  for (int i = 0; i < 40; ++i) {
    t.loop().runUntilIdle();
    t.pump(core::Duration::milliseconds(100));
  }
  EXPECT_FALSE(shows("How are you finding Zandrel?"));
  ASSERT_EQ(t.count(ui::find::byType<StripeWebViewPage>()), 1u);
  // rfind with position 0 is a starts-with test: the host must be the configured one, while the
  // rest of the address is left open.
  EXPECT_EQ(supportPage().rfind("https://help.test/", 0), 0u);
  EXPECT_TRUE(launcher->opened.empty());  // the app's own page, not the system's view
  EXPECT_EQ(completed, 1);
  auto submitted = events("tracker_feedback_submitted");
  ASSERT_EQ(submitted.size(), 1u);
  EXPECT_EQ(submitted[0], (core::Json{{"result", "thumbs_down"}, {"outcome", "support_page_shown"}}));
  // A tap outside the page closes it.
  t.tapAt({200, 20});
  t.pumpAndSettle(core::Duration::milliseconds(50));
  EXPECT_FALSE(t.any(ui::find::byType<StripeWebViewPage>()));
}

// The previous design's sheet: thumbs down closes it and opens the form in a sheet of its own
// over the whole screen; the form's close button takes it away.
TEST_F(FeedbackTest, TheSheetsThumbsDownOpensTheSupportFormInASheet) {
  // The sheet is pushed as a route of its own and without an onComplete callback, so this test
  // checks only what is on screen and what was launched.
  showOver([] {
    return std::make_unique<ui::ModalBottomSheetRoute>(ui::ModalBottomSheetArgs{
        .builder = [](ui::BuildContext&) -> ui::WidgetPtr { return HabitsFeedbackBottomSheet(); }, .isScrollControlled = true});
  });
  t.pump(core::Duration::milliseconds(500));
  review->answer->complete(false);
  t.pump();
  t.tap(ui::find::bySemanticsLabel("Thumbs down - Send feedback"));
  for (int i = 0; i < 40; ++i) {
    t.loop().runUntilIdle();
    t.pump(core::Duration::milliseconds(100));
  }
  // The form must outlive the sheet that opened it: the sheet is gone while exactly one support
  // page remains.
  EXPECT_FALSE(t.any(ui::find::byType<HabitsFeedbackBottomSheet>()));
  ASSERT_EQ(t.count(ui::find::byType<StripeWebViewPage>()), 1u);
  EXPECT_EQ(supportPage().rfind("https://help.test/", 0), 0u);
  EXPECT_TRUE(launcher->opened.empty());
  // Over the whole screen: the panel starts 60 units from the top, its close button 8 below.
  EXPECT_NEAR(t.getRect(ui::find::bySemanticsLabel("Close support form")).top, 68, 0.5);
  t.tap(ui::find::bySemanticsLabel("Close support form"));
  t.pumpAndSettle(core::Duration::milliseconds(50));
  EXPECT_FALSE(t.any(ui::find::byType<StripeWebViewPage>()));
  // Closing the form returns to the page underneath, not to the feedback sheet.
  EXPECT_TRUE(shows("Open"));
}

// The page's close button stands at the panel's top right in both text directions.
TEST_F(FeedbackTest, TheSupportPagesCloseButtonStaysAtTheTopRight) {
  for (auto direction : {ui::TextDirection::ltr, ui::TextDirection::rtl}) {
    SCOPED_TRACE(direction == ui::TextDirection::rtl ? "rtl" : "ltr");
    // The page is pumped directly, without a route, so it gets its own MediaQuery, localizations
    // and text direction. Only the direction changes between the two rounds.
    t.pumpWidget(ui::MediaQuery::fromView(ui::Localizations(
        {.locale = ui::Locale("en"),
         .delegates = {ArabicDigitLocalizations::delegate()},
         .child = ui::Directionality({.textDirection = direction, .child = StripeWebViewPage("https://help.test/form")})})));
    // The right edge is expected at 393 - 8 = 385, 8 units in from the 393-wide view. A position
    // based on the text direction would pass in ltr and move to the left in rtl.
    EXPECT_NEAR(t.getRect(ui::find::bySemanticsLabel("Close support form")).right, 393 - 8, 0.5);
  }
}

}  // namespace
}  // namespace tessarin
