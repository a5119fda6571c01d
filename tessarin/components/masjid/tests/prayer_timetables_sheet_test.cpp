// The prayer sources sheet on the headless tester: what opens it, choosing and removing a
// source, the search view's back control, and closing itself when its epoch ends.

#include "tessarin/components/masjid/prayer_timetables_bottom_sheet.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "platform/testing/recording_vendors.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/backend/managers/masjid/tests/masjid_fixture.h"
#include "tessarin/components/masjid/tests/masjid_ui_test_support.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/utils/distance_units.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/rendering/semantics.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::Json;

// Each test works on the manager and access objects that the base fixture supplies, and drives the
// sheet through a small page holding one "Open" button.
class PrayerTimetablesSheetTest : public testing::MosqueManagerTest {
 protected:
  void SetUp() override {
    // The analytics service is one shared instance, so it is cleared on both sides of a test.
    // Events left by another test would otherwise break the exact event lists checked below.
    AnalyticsService::resetForTesting();
    MosqueManagerTest::SetUp();
  }
  void TearDown() override {
    MosqueManagerTest::TearDown();
    AnalyticsService::resetForTesting();
  }
  // Dereferences the epoch without a check, so call it only while access is active.
  int64_t epoch() { return *access->activeAccessEpoch(); }
  // Entries in `extra` overwrite the defaults of the same key, as with city and country below. A
  // failed ASSERT here ends only this helper; the calling test carries on.
  void save(const std::string& id, Json extra = Json::object()) {
    Json j = testing::masjidJson(id, 51.51, -0.12);
    for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = it.value();
    auto mosque = MasjidSummary::fromJson(j);
    ASSERT_TRUE(mosque);
    ASSERT_TRUE(manager->addMasjid(*mosque, epoch()));
  }
  // Pumps the page, then taps its button so that the sheet gets a context below the provider and
  // the app. Each call replaces `shown`, so check the earlier future before opening again.
  void open(bool startInSearch = false) {
    t.pumpWidget(ui::ChangeNotifierProvider<MasjidManager>::value(
        manager, ui::App({.home = ui::Builder([this, startInSearch](ui::BuildContext& context) -> ui::WidgetPtr {
                            return ui::Center({.child = ui::TextButton(
                                                   {.onPressed = [this, startInSearch, &context] {
                                                      shown = PrayerTimetablesBottomSheet::show(context, startInSearch);
                                                    },
                                                    .child = ui::Text("Open")})});
                          }),
                          .supportedLocales = {ui::Locale("en")},
                          .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                          .debugShowCheckedModeBanner = false})));
    settle();
    t.tap(ui::find::text("Open"));
    settle();
  }
  // Six frames of 100 ms advance the clock by 600 ms, which gives route animations time to finish.
  // A fixed count also ends when something keeps animating.
  void settle() {
    for (int i = 0; i < 6; ++i) t.pump(core::Duration::milliseconds(100));
  }
  bool sheetOpen() { return t.any(ui::find::byKey(ui::Key("prayer_timetables_sheet"))); }
  std::vector<std::string> events() {
    std::vector<std::string> names;
    for (const auto& e : AnalyticsService::instance().pendingEvents()) names.push_back(e["event"].get<std::string>());
    return names;
  }
  // Needs at least one pending event, since back() on an empty list is undefined.
  Json lastEvent() { return AnalyticsService::instance().pendingEvents().back()["properties"]; }

  // Empty until the button is tapped; afterwards it holds the future of the latest show() call.
  std::optional<runtime::Future<void>> shown;
};

TEST_F(PrayerTimetablesSheetTest, InactiveAccessOpensAndTracksNothing) {
  auto off = access->setEnabledByUser(false);
  // Lets the switch-off take effect before the button is tapped.
  t.loop().runUntilIdle();
  open();
  EXPECT_FALSE(sheetOpen());
  EXPECT_TRUE(events().empty());
  // The future completes even though no sheet appeared, so a caller awaiting show() is not left
  // hanging.
  ASSERT_TRUE(shown->isDone());
}

TEST_F(PrayerTimetablesSheetTest, ChoosingASourceTracksItAndCloses) {
  save("m-1");
  open();
  ASSERT_TRUE(sheetOpen());
  // Comparing the whole list also proves that the view is tracked once, not once per rebuild.
  ASSERT_EQ(events(), std::vector<std::string>{"masjid_selector_viewed"});
  EXPECT_EQ(lastEvent()["saved_count"], 1);
  // Without city or country, the mosque's subtitle is the plain one.
  EXPECT_TRUE(t.any(ui::find::text("Athan and iqama times published by the mosque.")));
  EXPECT_TRUE(t.any(ui::find::text("Your Location")));

  t.tap(ui::find::byKey(ui::Key("prayer_source_m-1")));
  settle();
  // Index 0 is the user's location and saved mosques follow it, so the only saved one is 1.
  EXPECT_EQ(manager->activeSourceIndex(), 1);
  EXPECT_EQ(events().back(), "masjid_source_selected");
  EXPECT_EQ(lastEvent()["source"], "masjid");
  EXPECT_EQ(lastEvent()["entry_point"], "timetables_sheet");
  EXPECT_FALSE(sheetOpen());
  ASSERT_TRUE(shown->isDone());

  // The selected card again still selects, tracks and closes.
  open();
  t.tap(ui::find::byKey(ui::Key("prayer_source_m-1")));
  settle();
  EXPECT_EQ(events().back(), "masjid_source_selected");
  EXPECT_FALSE(sheetOpen());

  open();
  t.tap(ui::find::byKey(ui::Key("prayer_source_location")));
  settle();
  EXPECT_EQ(manager->activeSourceIndex(), 0);
  EXPECT_EQ(lastEvent()["source"], "location");
  EXPECT_FALSE(sheetOpen());
}

TEST_F(PrayerTimetablesSheetTest, RemovingTheSelectedMosqueSelectsTheLocation) {
  save("m-1", {{"city", "London"}, {"country", "GB"}});
  save("m-2");
  ASSERT_TRUE(manager->selectSourceIndex(1, epoch()));
  // Index 1 is the first saved mosque, so its id is read from the list and not assumed from the
  // order of saving.
  std::string first = manager->savedMasjids().front().id;
  open();
  // The lower-case "athan" comes from a subtitle with other text before it; the plain one begins
  // with a capital.
  EXPECT_TRUE(t.any(ui::find::textContaining("athan and iqama times published by the mosque.")));
  // The card's own action, as a screen reader offers it.
  ui::SemanticsNode tree = t.semantics();
  // rfind with position 0 is a prefix test. Requiring a custom action skips nodes that carry the
  // label but offer no removal.
  const ui::SemanticsNode* card = tree.find([&](const ui::SemanticsNode& n) {
    return n.label.rfind("Mosque " + first, 0) == 0 && !n.customActions.empty();
  });
  ASSERT_NE(card, nullptr) << t.dumpSemantics();
  EXPECT_TRUE(card->performCustomAction("Remove mosque"));
  settle();
  EXPECT_EQ(manager->savedMasjids().size(), 1u);
  EXPECT_EQ(manager->activeSourceIndex(), 0);
  EXPECT_EQ(events().back(), "masjid_removed");
  EXPECT_EQ(lastEvent()["saved_count"], 1);
  // Removing leaves the sheet open, whereas choosing a source closes it.
  EXPECT_TRUE(sheetOpen());
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("prayer_source_" + first))));

  // A swipe from the trailing edge toward the leading one removes the other.
  std::string second = manager->savedMasjids().front().id;
  // The negative x moves the finger left, which is trailing to leading in this English,
  // left-to-right app.
  t.fling(ui::find::byKey(ui::Key("prayer_source_" + second)), {-300, 0}, 1000);
  settle();
  EXPECT_TRUE(manager->savedMasjids().empty());
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("prayer_source_" + second))));
}

TEST_F(PrayerTimetablesSheetTest, TheSearchViewsBackControl) {
  // Straight into search with nothing saved: back is "Back" and closes the sheet.
  open(true);
  ASSERT_TRUE(t.any(ui::find::byKey(ui::Key("mosque_search_frame"))));
  ASSERT_TRUE(t.any(ui::find::bySemanticsLabel("Back")));
  t.tap(ui::find::bySemanticsLabel("Back"));
  settle();
  EXPECT_FALSE(sheetOpen());

  // With a mosque saved it goes back to the sources; so does it from the add button.
  save("m-1");
  // The same start in search now has a sources view behind it, so the back control carries a
  // different label.
  open(true);
  t.tap(ui::find::bySemanticsLabel("Back to prayer times sources"));
  settle();
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("prayer_sources_frame"))));
  EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("mosque_search_frame"))));
  t.tap(ui::find::byKey(ui::Key("prayer_sources_add")));
  settle();
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("mosque_search_frame"))));
  t.tap(ui::find::bySemanticsLabel("Back to prayer times sources"));
  settle();
  EXPECT_TRUE(sheetOpen());
}

TEST_F(PrayerTimetablesSheetTest, TheSheetClosesOnceWhenItsEpochEnds) {
  save("m-1");
  open();
  ASSERT_TRUE(sheetOpen());
  // Ends the epoch under which the sheet was opened. Only the loop runs here, no frame is pumped,
  // so the sheet is still in the tree for the tap that follows.
  auto off = access->setEnabledByUser(false);
  t.loop().runUntilIdle();
  // Refused at once, before the frame that removes the route.
  t.tap(ui::find::byKey(ui::Key("prayer_source_m-1")));
  settle();
  EXPECT_FALSE(sheetOpen());
  ASSERT_TRUE(shown->isDone());
  // The last event is still the view, so the late tap was not tracked as a selection.
  EXPECT_EQ(events().back(), "masjid_selector_viewed");
  // The page under the sheet is still there: only the sheet's own route went.
  EXPECT_TRUE(t.any(ui::find::text("Open")));
}

}  // namespace
}  // namespace tessarin
