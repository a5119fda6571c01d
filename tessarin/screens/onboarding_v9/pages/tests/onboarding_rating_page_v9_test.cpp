// The rating page: the reviews' order by country, the count's highlight, and the outcome of
// the rating request (sheet shown and dismissed, a second tap, unavailable, leaving early).

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/in_app_review.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_rating_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/tests/onboarding_profile_pages_v9_test_support.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

// Drives the rating page against a fake review service that counts requests, and checks when the
// page moves on and which outcome it logs. The fixture installs the fake before a case pumps the
// page; taps, lifecycle changes and pumped time then decide the path taken. Results are read from
// two places: nexts, raised by the page's callback, and the outcome properties of events queued in
// the analytics service, which the base fixture resets around each case.
class FakeReview final : public platform::InAppReview {
 public:
  bool available = true;
  int requests = 0;
  runtime::Future<bool> isAvailable() override { co_return available; }
  runtime::Future<void> requestReview() override {
    ++requests;
    co_return;
  }
};

using Countries = std::vector<std::string>;

class RatingPageV9 : public testing::ProfilePageTest {
 protected:
  void SetUp() override {
    ProfilePageTest::SetUp();
    platform::InAppReview::setInstance(review);
  }
  void TearDown() override {
    // The instance outlives the case, so without this later tests would go on using the fake.
    platform::InAppReview::setInstance(nullptr);
    ProfilePageTest::TearDown();
  }
  void show() {
    t.setSurfaceSize({393, 852});
    t.pumpWidget(testing::inV9App(OnboardingRatingPageV9([this] { ++nexts; })));
    t.pump(core::Duration::milliseconds(1600));
  }
  void tapButton() {
    t.tap(ui::find::byType<OnboardingButtonV9>());
    // The fake's methods are coroutines, so the loop is drained before the pump rebuilds the page;
    // otherwise an expectation could run ahead of the request's result.
    t.loop().runUntilIdle();
    t.pump();
  }
  // Lists outcomes in the order queued, so comparing with a one-element list also proves that
  // nothing was reported twice.
  std::vector<std::string> outcomes() {
    std::vector<std::string> out;
    for (const auto& p : sent("onboarding_v9_rating_requested")) out.push_back(p["outcome"]);
    return out;
  }
  std::shared_ptr<FakeReview> review = std::make_shared<FakeReview>();
  ui::WidgetTester t;
  int nexts = 0;
};

TEST_F(RatingPageV9, ReviewsFollowTheStoredCodeElseTheDeviceRegion) {
  runtime::unawaited(prefs->setString("countryCode", "US"), "test");
  EXPECT_EQ(OnboardingRatingPageV9::shownCountries(*prefs), (Countries{"us", "gb", "gb", "gb", "ca"}));
  // No review carries this code, so the default order stands; "US" above matched despite its case
  // and moved to the front, the rest keeping their order.
  runtime::unawaited(prefs->setString("countryCode", "fr"), "test");
  EXPECT_EQ(OnboardingRatingPageV9::shownCountries(*prefs), (Countries{"gb", "gb", "gb", "ca", "us"}));
  runtime::unawaited(prefs->remove("countryCode"), "test");
  t.updateView([](ui::ViewConfiguration& v) { v.locales = {ui::Locale("en", "CA")}; });
  EXPECT_EQ(OnboardingRatingPageV9::shownCountries(*prefs), (Countries{"ca", "gb", "gb", "gb", "us"}));
  t.updateView([](ui::ViewConfiguration& v) { v.locales = {ui::Locale("en")}; });
  EXPECT_EQ(OnboardingRatingPageV9::shownCountries(*prefs), (Countries{"gb", "gb", "gb", "ca", "us"}));
}

// Pairs are start and length: {5, 3} covers "1.8" after the five characters of "Over " and leaves
// the M out, while {0, 3} takes in all of "2M+".
TEST(RatingPageV9Count, TheFirstNumberIsHighlighted) {
  using P = std::optional<std::pair<size_t, size_t>>;
  EXPECT_EQ(onboardingV9CountHighlight("2M+ Zandrel Users"), P({0, 3}));
  EXPECT_EQ(onboardingV9CountHighlight("Over 1.8M users"), P({5, 3}));
  EXPECT_EQ(onboardingV9CountHighlight("2 Mio.+ Nutzer"), P({0, 1}));
  EXPECT_EQ(onboardingV9CountHighlight("no number"), std::nullopt);
}

TEST_F(RatingPageV9, ASheetShownAndDismissedAdvances900MsAfterTheResume) {
  show();
  tapButton();
  EXPECT_EQ(review->requests, 1);
  EXPECT_TRUE(t.any(ui::find::text("Next")));
  // The fake shows nothing, so this lifecycle change is what tells the page that a sheet is up.
  t.setAppLifecycleState(ui::AppLifecycleState::inactive);
  t.pump(core::Duration::seconds(5));  // the fallback was cancelled with the sheet up
  EXPECT_EQ(nexts, 0);
  tapButton();  // a tap with the sheet up does nothing
  EXPECT_EQ(nexts, 0);
  t.setAppLifecycleState(ui::AppLifecycleState::resumed);
  // 890 ms falls just short of the 900 and the next 20 ms pass it, which shows the wait is counted
  // from the resume and not from the tap.
  t.pump(core::Duration::milliseconds(890));
  EXPECT_EQ(nexts, 0);
  t.pump(core::Duration::milliseconds(20));
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(outcomes(), std::vector<std::string>{"sheet_shown"});
}

TEST_F(RatingPageV9, ASecondTapWithoutASheetAdvancesAtOnce) {
  show();
  tapButton();
  t.pump(core::Duration::seconds(1));
  tapButton();
  EXPECT_EQ(nexts, 1);
  // Gives a fallback left running time to fire, which would raise nexts to 2.
  t.pump(core::Duration::seconds(5));
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(outcomes(), std::vector<std::string>{"not_shown"});
}

TEST_F(RatingPageV9, UnavailableAdvancesAtOnceAndLeavingEarlyIsReportedOnce) {
  review->available = false;
  show();
  tapButton();
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(review->requests, 0);
  EXPECT_EQ(outcomes(), std::vector<std::string>{"unavailable"});
}

TEST_F(RatingPageV9, LeavingAfterTheTapBeforeAnOutcome) {
  show();
  tapButton();
  // Replacing the tree disposes the page while its outcome is still open, and that disposal sends
  // the report.
  t.pumpWidget(ui::SizedBox({}));
  EXPECT_EQ(outcomes(), std::vector<std::string>{"left_before_outcome"});
  // Leaving without a tap sends nothing.
  AnalyticsService::resetForTesting();
  show();
  t.pumpWidget(ui::SizedBox({}));
  EXPECT_TRUE(outcomes().empty());
}

}  // namespace
}  // namespace tessarin
