// The sources sheets' pieces on the headless tester: the card's spoken form and removal, the
// start-page choice, a result row without a known distance, the welcome page's action.

#include "tessarin/components/masjid/masjid_source_card.h"

#include <gtest/gtest.h>

#include "platform/shared_preferences.h"
#include "platform/testing/recording_vendors.h"
#include "platform/vendors.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

class MasjidSourcePartsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SharedPrefs::setInstance(prefs); }
  // The tree is replaced and the loop drained first, while the flags, vendors and preferences are
  // still in place. Resetting those earlier could leave a mounted widget or a pending task working
  // against state that has gone.
  void TearDown() override {
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    FeatureFlagManager::resetForTesting();
    platform::Vendors::reset();
    platform::SharedPrefs::reset();
  }
  void show(ui::WidgetPtr child) {
    t.pumpWidget(ui::App({.home = ui::Center({.child = ui::SizedBox({.width = 360, .child = std::move(child)})}),
                          .supportedLocales = {ui::Locale("en")},
                          .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                          .debugShowCheckedModeBanner = false}));
    t.pump();
  }
  // The tree is kept in a member so that the returned pointer outlives the call. The next call
  // overwrites it, so finish with one node before asking for another.
  const ui::SemanticsNode* node(const std::string& label) {
    semantics = t.semantics();
    return semantics.findByLabel(label);
  }

  ui::WidgetTester t;
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory({});
  ui::SemanticsNode semantics;
};

TEST_F(MasjidSourcePartsTest, ACardSpeaksItsTitleAndDetailAndOffersRemoval) {
  // The two cards add different amounts, 1 and 10, so the final 11 proves that each was tapped
  // exactly once and that its tap reached the right card. It also shows that the removal action
  // didn't count as a tap.
  int taps = 0, removed = 0;
  show(ui::Column({.children = {MasjidSourceCard({.title = "Al-Furqan Masjid",
                                                  .detail = "1.2 mi",
                                                  .subtitle = "London — athan and iqama times published by the mosque.",
                                                  .selected = true,
                                                  .onTap = [&] { ++taps; },
                                                  .onRemove = [&] { ++removed; },
                                                  .flat = true}),
                                MasjidSourceCard({.icon = MasjidSourceCard::Icon::location,
                                                  .title = "Your Location",
                                                  .subtitle = "Prayer times calculated from your exact coordinates.",
                                                  .isNight = true,
                                                  .onTap = [&] { taps += 10; }})}}));
  const auto* mosque = node("Al-Furqan Masjid, 1.2 mi");
  ASSERT_NE(mosque, nullptr) << t.dumpSemantics();
  EXPECT_EQ(mosque->hint, "Sets this as your prayer-times source");
  EXPECT_EQ(mosque->value, "London — athan and iqama times published by the mosque.");
  EXPECT_EQ(mosque->flags.isSelected, std::optional(true));
  EXPECT_TRUE(mosque->performCustomAction("Remove mosque"));
  EXPECT_EQ(removed, 1);
  const auto* here = node("Your Location");  // no detail: the title alone
  ASSERT_NE(here, nullptr);
  // This card was given no onRemove, so it must not offer a removal to a screen reader.
  EXPECT_TRUE(here->customActions.empty());
  t.tap(ui::find::bySemanticsLabel("Your Location"));
  t.tap(ui::find::bySemanticsLabel("Al-Furqan Masjid, 1.2 mi"));
  EXPECT_EQ(taps, 11);
}

TEST_F(MasjidSourcePartsTest, TheStartPageChoiceShowsAStoredNearestAsLastVisitedWhereItIsNotOffered) {
  // Waiting on the write makes sure the stored value is there before the setting is built and
  // reads it.
  ASSERT_TRUE(prefs->setString(MasjidHomePage::kKey, "nearestMosque").get());
  int changed = 0;
  show(MasjidHomePageSetting(false, [&] { ++changed; }));
  EXPECT_FALSE(t.any(ui::find::text("Nearest Mosque")));
  const auto* last = node("Last Visited");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->flags.isSelected, std::optional(true));
  // The pill already looks selected, but the stored value is still "nearestMosque", so this tap
  // does write and report a change. What counts as a change is judged against the stored value,
  // not against the pill on show.
  t.tap(ui::find::bySemanticsLabel("Last Visited"));
  // The choice is saved asynchronously, so the loop has to run before the stored value and the
  // count are checked.
  t.loop().runUntilIdle();
  EXPECT_EQ(MasjidHomePage::stored(), MasjidHomePage::lastVisited);
  EXPECT_EQ(changed, 1);
  t.tap(ui::find::bySemanticsLabel("Last Visited"));  // the stored value: nothing
  EXPECT_EQ(changed, 1);
  t.tap(ui::find::bySemanticsLabel("My Location"));
  t.loop().runUntilIdle();
  EXPECT_EQ(MasjidHomePage::stored(), MasjidHomePage::gpsLocation);
  EXPECT_EQ(changed, 2);
}

// A new choice fills its pill over 180 ms while the old one empties: at the start, midway, at
// the end (the sheet rebuilds the setting when it changes).
TEST_F(MasjidSourcePartsTest, AChosenPillFillsOver180Milliseconds) {
  // The builder plays the sheet's part: the setting's change callback calls setState, which
  // rebuilds the setting with the new choice and so starts the fill.
  show(ui::StatefulBuilder([](ui::BuildContext&, const ui::StateSetter& setState) -> ui::WidgetPtr {
    return MasjidHomePageSetting(false, [setState] { setState([] {}); });
  }));
  // Reads a pill's fill as the alpha of its container's colour, found under the key made from the
  // stored value's name. A decoration without a colour counts as fully transparent.
  auto fill = [this](const char* value) {
    auto box = ui::find::descendant(ui::find::byKey(ui::Key(std::string("masjidHomePage_") + value)),
                                    ui::find::byType<ui::Container>());
    return t.widget<ui::Container>(box).args.decoration->color.value_or(ui::Colors::transparent).alpha();
  };
  // The faint level is worked out through the same colour call, so it carries the same rounding:
  // 8% of 255 is about 20.
  const int faint = ui::Colors::white.withOpacity(0.08).alpha(), full = 255;
  EXPECT_EQ(fill("lastVisited"), full);
  EXPECT_EQ(fill("gpsLocation"), faint);
  t.tap(ui::find::bySemanticsLabel("My Location"));
  // A frame with no time passed starts the animation, so both pills still show their old fill.
  // Without it the next 90 ms would not be measured from the start.
  t.pump();
  EXPECT_EQ(fill("gpsLocation"), faint);
  EXPECT_EQ(fill("lastVisited"), full);
  t.pump(core::Duration::milliseconds(90));
  // Half of 180 ms should be half of the way, about (20 + 255) / 2 = 137.5, for the filling and
  // the emptying pill alike. The tolerance of 2 absorbs rounding to whole alpha steps.
  EXPECT_NEAR(fill("gpsLocation"), (faint + full) / 2.0, 2);
  EXPECT_NEAR(fill("lastVisited"), (faint + full) / 2.0, 2);
  t.pump(core::Duration::milliseconds(90));
  EXPECT_EQ(fill("gpsLocation"), full);
  EXPECT_EQ(fill("lastVisited"), faint);
}

// Counting UTF-8 bytes would give the Arabic label nearly twice its 9 units, and counting code
// points would give the emoji 1 instead of 2. An empty label still gets 1, so the flex factor
// never drops to zero.
TEST_F(MasjidSourcePartsTest, PillsShareTheRowByTheirLabelsUtf16Lengths) {
  EXPECT_EQ(MasjidHomePageSetting::flexOf("Last Visited"), 12);
  EXPECT_EQ(MasjidHomePageSetting::flexOf("Son Ziyaret"), 11);
  EXPECT_EQ(MasjidHomePageSetting::flexOf("آخر زيارة"), 9);
  EXPECT_EQ(MasjidHomePageSetting::flexOf("\U0001F54C"), 2);  // one surrogate pair
  EXPECT_EQ(MasjidHomePageSetting::flexOf(""), 1);
}

TEST_F(MasjidSourcePartsTest, AResultWithoutAKnownPositionShowsNoDistance) {
  // No position is set, so there is nothing to measure a distance from. The row's spoken label
  // must then be the display name alone, without the ", 1.2 mi" kind of ending a card has.
  MasjidSummary m{.id = "lon-al-furqan", .name = "AL-FURQAN MASJID", .city = "London"};
  int taps = 0;
  show(MasjidResultRow({.masjid = m, .onTap = [&] { ++taps; }}));
  const auto* row = node(m.displayName());
  ASSERT_NE(row, nullptr) << t.dumpSemantics();
  EXPECT_EQ(row->hint, "Opens a preview before adding this mosque");
  // The key is built from the mosque's id, so it doesn't depend on how the name is displayed.
  t.tap(ui::find::byKey(ui::Key("masjidResult_lon-al-furqan")));
  EXPECT_EQ(taps, 1);
}

TEST_F(MasjidSourcePartsTest, TheWelcomePageInvitesAddingAMosque) {
  int added = 0;
  // show() fixes only the width, so the page is given a height of its own to lay out in.
  show(ui::SizedBox({.height = 600, .child = MosqueStackWelcomePage({.onAdd = [&] { ++added; }})}));
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("mosqueStackWelcome"))));
  EXPECT_TRUE(t.any(ui::find::text("Add Your Favourite Mosques")));
  t.tap(ui::find::byKey(ui::Key("mosqueStackWelcomeAddMosque")));
  EXPECT_EQ(added, 1);
}

}  // namespace
}  // namespace tessarin
