// The set-up carousel: which cards show, the loop advancing by itself once per card and no more,
// a touch stopping it for good, card events carrying the index among the cards shown at that
// build, and a watch banner dismissed earlier keeping the watch card away.

#include "tessarin/components/settings/settings_setup_carousel.h"

#include "platform/watch_connectivity.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/components/settings/tests/feature_sheet_test_support.h"
#include "ui/widgets/scroll_position.h"

namespace tessarin {
namespace {

using Strings = std::vector<std::string>;

TEST(SetupCards, EachShowsOnlyWhileAllItsConditionsHold) {
  SetupCardConditions all{.watchFlag = true, .watchLoaded = true, .watchPaired = true, .fajrCanShow = true,
                          .orvessaFlag = true};
  EXPECT_EQ(visibleSetupCards(all), (Strings{"apple_watch", "fajr_smart_alarm", "orvessa", "premium_widget"}));
  // The widget card needs no condition to be true; only its dismissal takes it away, so it shows
  // by default.
  EXPECT_EQ(visibleSetupCards({}), (Strings{"premium_widget"}));
  // One change per card, with the rest still favourable, so each of the four is hidden by a single
  // condition.
  auto c = all;
  c.watchLoaded = false;
  c.fajrEnabled = true;
  c.orvessaConfigured = true;
  c.widgetDismissed = true;
  EXPECT_EQ(visibleSetupCards(c), Strings{});
  // Starts again from all true and tries a second way to hide the watch and Fajr cards; the other
  // two must stay.
  c = all;
  c.watchSetUp = true;
  c.fajrDismissed = true;
  EXPECT_EQ(visibleSetupCards(c), (Strings{"orvessa", "premium_widget"}));
}

// A watch that is paired but out of reach. Both futures are already complete, and the watch card
// still appears in the last test, so pairing is enough for it.
class PairedWatch : public platform::WatchConnectivity {
 public:
  runtime::Future<std::optional<bool>> isPaired() override {
    return runtime::Future<std::optional<bool>>::value(true);
  }
  runtime::Future<std::optional<bool>> isReachable() override {
    return runtime::Future<std::optional<bool>>::value(false);
  }
};

class CarouselTest : public feature_sheet_testing::FeatureSheetTest {
 protected:
  void SetUp() override {
    FeatureSheetTest::SetUp();
    platform::WatchConnectivity::setInstance(std::make_shared<PairedWatch>());
  }
  void TearDown() override {
    // Takes the carousel down before the watch instance is removed. The base class unmounts again,
    // so a second call has to be harmless.
    sheet_testing::unmount(tester.get());
    platform::WatchConnectivity::setInstance(nullptr);
    FeatureSheetTest::TearDown();
  }
  void mountCarousel() {
    mount([] { return ui::WidgetPtr(SettingsSetupCarousel(nullptr)); });
  }
  SettingsSetupCarouselState& carousel() {
    return tester->state<SettingsSetupCarouselState>(ui::find::byType<SettingsSetupCarousel>());
  }
  // Time in steps of frames, as the screen draws while a scroll animates.
  void wait(core::Duration d) {
    // Rounds up to whole 50 ms frames: 1500 ms takes 30 pumps, and 120 ms would take three, or 150
    // ms.
    for (core::Duration done; done < d; done = done + core::Duration::milliseconds(50))
      tester->pump(core::Duration::milliseconds(50));
    tester->loop().runUntilIdle();
  }
};

TEST_F(CarouselTest, TwoCardsAdvanceAtTwoAndSevenSecondsThenStopOnTheFirst) {
  FeatureFlagManager::setOverride(FeatureFlag::orvessa, true);  // orvessa and the widgets
  mountCarousel();
  auto& c = carousel();
  ASSERT_EQ(c.cards(), (Strings{"orvessa", "premium_widget"}));
  EXPECT_EQ(c.currentPage(), 0);
  // 410 + 1500 = 1910 ms since the mount, just short of the first advance at 2 s.
  wait(core::Duration::milliseconds(1500));  // the mount's settling took 410 ms
  EXPECT_EQ(c.currentPage(), 0);
  // Now at 2710 ms, past the 2 s mark with time for the scroll to end; the next wait reaches 7710
  // ms, past the 7 s mark.
  wait(core::Duration::milliseconds(800));
  EXPECT_EQ(c.currentPage(), 1);
  wait(core::Duration::seconds(5));
  EXPECT_EQ(c.currentPage(), 2);  // card 2 mod 2: the first again
  // The page number keeps counting and is not wrapped, so staying at 2 shows that no third advance
  // came.
  wait(core::Duration::seconds(15));
  EXPECT_EQ(c.currentPage(), 2);
  EXPECT_EQ(c.advances(), 2);
  EXPECT_TRUE(c.autoAdvanceStopped());
  auto viewed = captured("settings_setup_card_viewed");
  // Three pages were shown but two events sent: coming back to the first card does not report it
  // again.
  ASSERT_EQ(viewed.size(), 2u);
  EXPECT_EQ(viewed[0]["card"], "orvessa");
  EXPECT_EQ(viewed[1]["card"], "premium_widget");
  EXPECT_EQ(viewed[1]["carousel"], "settings_setup_carousel");
}

TEST_F(CarouselTest, ATouchStopsTheAdvanceForGood) {
  FeatureFlagManager::setOverride(FeatureFlag::orvessa, true);
  mountCarousel();
  auto& c = carousel();
  auto rect = tester->getRect(ui::find::byType<SettingsSetupCarousel>());
  tester->tapAt({rect.left + 5, rect.bottom - 5});
  // Well beyond both advance times, so a timer still running would have moved the page.
  wait(core::Duration::seconds(20));
  EXPECT_TRUE(c.autoAdvanceStopped());
  EXPECT_EQ(c.currentPage(), 0);
}

TEST_F(CarouselTest, IndicesFollowTheCardsShownAndADismissedBannerKeepsTheWatchAway) {
  for (auto f : {FeatureFlag::appleWatchSetupBanner, FeatureFlag::fajrSmartAlarm, FeatureFlag::orvessa})
    FeatureFlagManager::setOverride(f, true);
  // Dismissed before the mount, so the widget card is missing from the first build on.
  run(banners->dismissPremiumWidgetCard());
  mountCarousel();
  auto& c = carousel();
  EXPECT_EQ(c.cards(), (Strings{"apple_watch", "fajr_smart_alarm", "orvessa"}));
  // Dismissed while mounted: the same state object must drop the card through the provided banner
  // state, with no new mount.
  run(banners->dismissFajrAlarmCard());
  ASSERT_EQ(c.cards(), (Strings{"apple_watch", "orvessa"}));
  // A point near the right edge, where the second card lies, as the event below confirms.
  tester->tapAt({tester->getRect(ui::find::byType<SettingsSetupCarousel>()).right - 4,
                 tester->getRect(ui::find::byType<SettingsSetupCarousel>()).bottom - 8});
  settle();
  auto tapped = captured("settings_setup_card_tapped");
  ASSERT_EQ(tapped.size(), 1u);
  EXPECT_EQ(tapped[0]["card"], "orvessa");
  // Counted from zero among the cards now shown: orvessa was at 2 of three and moved to 1 of two
  // when the Fajr card went.
  EXPECT_EQ(tapped[0]["card_index"], 1);
  EXPECT_EQ(tapped[0]["visible_card_count"], 2);
  sheet_testing::unmount(tester.get());

  // The watch banner, dismissed while the banners showed, is the watch card's flag too.
  run(banners->dismissWatchBanner());
  mountCarousel();
  // Looked up anew, because c refers to the state that was unmounted above. The earlier dismissals
  // still hold, which leaves one card.
  EXPECT_EQ(carousel().cards(), Strings{"orvessa"});
}

}  // namespace
}  // namespace tessarin
