// The final page: located only with both coordinates, one press per wait, the Live Activity only
// when supported and none runs, and a new press after a completion that failed.

#include <gtest/gtest.h>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/components/confetti/confetti.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_final_page_v9.h"
#include "ui/testing/widget_tester.h"

namespace tessarin {
namespace {

// Runs the final page over an in-memory store and a scripted Live Activity. Coordinates go in
// through place() before show() builds the page, and a press on "Bismillah" then starts a wait
// that ends in onContinue. Counters record the continues, back claims and starts, and supported
// and running are read only when the page asks. The tester is a member, so a test that shows the
// page several times has to unmount it in between.
class FinalPageV9 : public testing::V9Test {
 protected:
  void SetUp() override {
    V9Test::SetUp();
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
  }
  void TearDown() override {
    platform::SharedPrefs::reset();
    V9Test::TearDown();
  }
  // A missing coordinate is not written at all, so its key stays absent rather than holding zero.
  void place(std::optional<double> lat, std::optional<double> lon) {
    if (lat) runtime::unawaited(prefs->setDouble("latitude", *lat));
    if (lon) runtime::unawaited(prefs->setDouble("longitude", *lon));
  }
  void show() {
    // The callbacks read the fixture's fields when called, so a test can change the answers
    // between runs. The start callback ignores its manager and only counts.
    OnboardingFinalLiveActivity activity{
        .initialize = []() -> runtime::Future<void> { co_return; },
        .isSupported = [this]() -> runtime::Future<bool> { co_return supported; },
        .isRunning = [this]() -> runtime::Future<bool> { co_return running; },
        .start = [this](PrayerTimeManager*) -> runtime::Future<void> {
          ++starts;
          co_return;
        }};
    t.pumpWidget(testing::inV9App(OnboardingFinalPageV9({.onContinue = [this] { ++nexts; },
                                                         .claimBack = [this](onboarding_route::BackHandler h) {
                                                           // Keeps the handler the page hands over, so a test
                                                           // can call it as the back action would.
                                                           ++claims;
                                                           claimed = h;
                                                           return h;
                                                         },
                                                         .liveActivity = activity})));
  }
  std::shared_ptr<platform::SharedPreferences> prefs;
  ui::WidgetTester t;
  int nexts = 0, claims = 0, starts = 0;
  bool supported = true, running = false;
  onboarding_route::BackHandler claimed;
};

TEST_F(FinalPageV9, OneCoordinateIsNoLocationAndOffersNoWayOn) {
  for (auto [lat, lon] : {std::pair<std::optional<double>, std::optional<double>>{51.5, std::nullopt},
                          {std::nullopt, -0.12},
                          {std::nullopt, std::nullopt}}) {
    // A new store for each case: with a shared one, the first case's latitude would join the
    // second's longitude and make a full location.
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
    place(lat, lon);
    // Removes the old page, so show() builds a fresh state that reads the new store.
    t.pumpWidget(ui::SizedBox({}));
    show();
    EXPECT_TRUE(t.any(ui::find::text("One more thing...")));
    EXPECT_FALSE(t.any(ui::find::text("Bismillah")));
    EXPECT_FALSE(t.any(ui::find::text("Welcome to Zandrel ❤️")));
  }
}

TEST_F(FinalPageV9, APressThrowsConfettiClaimsBackAndGoesOnAfterTheWaitOnce) {
  place(51.5, -0.12);
  show();
  EXPECT_TRUE(t.any(ui::find::text("Welcome to Zandrel ❤️")));
  t.tap(ui::find::text("Bismillah"));
  auto& state = t.state<OnboardingFinalPageV9State>(ui::find::byType<OnboardingFinalPageV9>());
  EXPECT_EQ(claims, 1);
  ASSERT_TRUE(claimed);
  claimed();  // the claimed back does nothing
  EXPECT_TRUE(state.confetti().playing());
  // The second tap comes 700 ms into the wait. It must neither claim back again nor restart the
  // wait: 700 + 799 = 1,499 ms brings nothing, and one more millisecond completes the 1,500.
  t.pump(core::Duration::milliseconds(700));
  t.tap(ui::find::text("Bismillah"));
  EXPECT_EQ(claims, 1);
  t.pump(core::Duration::milliseconds(799));
  EXPECT_EQ(nexts, 0);
  t.pump(core::Duration::milliseconds(1));
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(starts, 1);
  // The completion failed and the flow rests here again: a new press tries again.
  t.tap(ui::find::text("Bismillah"));
  t.pump(core::Duration::milliseconds(1500));
  EXPECT_EQ(nexts, 2);
}

TEST_F(FinalPageV9, TheLiveActivityStartsOnlyWhenSupportedAndNoneRuns) {
  place(51.5, -0.12);
  // Each row holds supported, running and the number of starts expected: no support, one already
  // running, and free to start.
  for (auto [isSupported, isRunning, expected] : {std::tuple{false, false, 0}, std::tuple{true, true, 0}, std::tuple{true, false, 1}}) {
    supported = isSupported;
    running = isRunning;
    // The counters belong to the fixture and would otherwise add up over the rows.
    starts = nexts = 0;
    t.pumpWidget(ui::SizedBox({}));
    show();
    t.tap(ui::find::text("Bismillah"));
    t.pump(core::Duration::milliseconds(1500));
    EXPECT_EQ(starts, expected);
    EXPECT_EQ(nexts, 1) << "the flow completes either way";
  }
}

TEST_F(FinalPageV9, TheFoldablePhotoNeverFallsBelowHalfItsWidth) {
  // At a width of 393 the full height is 393 * 77 / 80 = 378.26 and the floor is half that,
  // 189.13. The first call lands on the floor. The second, given a width of 500, stops at the
  // height for 393. The third gives 300, between the two limits, so neither applies.
  EXPECT_DOUBLE_EQ(OnboardingFinalPageV9State::teamPhotoHeightOnFoldable(393, 300, 400), 393 * 77.0 / 80 / 2);
  EXPECT_DOUBLE_EQ(OnboardingFinalPageV9State::teamPhotoHeightOnFoldable(500, 2000, 100), 393 * 77.0 / 80);
  EXPECT_DOUBLE_EQ(OnboardingFinalPageV9State::teamPhotoHeightOnFoldable(393, 500, 150), 300);
}

}  // namespace
}  // namespace tessarin
