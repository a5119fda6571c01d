// The calculation settings over the headless tester and a fixture app core (the real prayer-time,
// notification and app-blocking managers, in-memory preferences, a virtual clock, the host's
// location and permission stand-ins): the hub's rows and locks, the method list and its
// official entries, madhab, adjustments, angles, the high-latitude rule, auto-pilot, the source
// message, the zone chooser and its reminder, the location permission sheet, and the
// rescheduling when a sheet closes.

#include <gtest/gtest.h>

#include "tessarin/components/prayer_settings/tests/sheet_test_support.h"

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/location_host.h"
#include "platform/location_manager.h"
#include "platform/permission_host.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/madhab_source.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/prayer_settings/auto_detect_message.h"
#include "tessarin/components/prayer_settings/auto_pilot.h"
#include "tessarin/components/prayer_settings/calculation_method_bottom_sheet.h"
#include "tessarin/components/prayer_settings/custom_adjustments_bottom_sheet.h"
#include "tessarin/components/prayer_settings/custom_angle_bottom_sheet.h"
#include "tessarin/components/prayer_settings/high_lat_rule_bottom_sheet.h"
#include "tessarin/components/prayer_settings/madhab_settings.h"
#include "tessarin/components/prayer_settings/malaysia_zone_sheet.h"
#include "tessarin/components/prayer_settings/official_locality_sheet.h"
#include "tessarin/previews/prayer_settings/prayer_settings_views.h"
#include "tessarin/components/prayer_settings/prayer_times_bottom_sheet.h"
#include "tessarin/components/prayer_settings/settings_sheet_kit.h"
#include "tessarin/components/settings/no_permission_bottom_sheet.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/permission_gate.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/wheel_picker.h"
#include "ui/rendering/paragraph.h"
#include "ui/rendering/semantics.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "tessarin/widgets/shared_components.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;

// Parses the same kind of flags a command line would take, so a case names its place, method and
// switches in one line.
SettingsViewOptions O(std::vector<std::string> flags) { return SettingsViewOptions::parse(flags); }
using platform::LocationAuthorization;

// Fixture for the tests below. mount() starts the tester with a fixture page and records what the
// notification code sends to the host; open() and closeTop() move sheets over that page, and tap()
// scrolls before it taps. Rescheduling is observed from outside, through reschedules(), and not by
// asking a manager.
class PrayerSettingsTest : public sheet_testing::SheetTest {
 protected:
  // Expected texts come from this catalogue where a test does not spell them out.
  std::shared_ptr<AppLocalizations> en = lookupAppLocalizations("en");
  // Each entry is the channel, a space and the method. Nothing here empties the list, even between
  // the cases of a loop, so tests compare a count taken before an action with one taken after it.
  std::vector<std::string> notificationCalls;

  void SetUp() override {
    SheetTest::SetUp();
    // The location managers are reset on both sides of a test, because loops call TearDown and
    // SetUp themselves between cases and each case must start without the location state of the
    // one before.
    ZandrelLocationManager::resetForTesting();
    platform::LocationManager::resetForTesting();
  }
  void TearDown() override {
    SheetTest::TearDown();
    ZandrelLocationManager::resetForTesting();
    platform::LocationManager::resetForTesting();
  }

  // The tester, the stand-ins and the managers at `at`; the page shows `sheet` when given.
  void mount(SettingsViewOptions o, std::function<ui::WidgetPtr()> sheet = nullptr,
             DateTime at = DateTime::local(2026, 3, 3, 10, 0)) {
    // The handlers are registered before the fixture is shown, so calls made while the page first
    // builds are recorded as well.
    startTester(at);
    auto& host = platform::ChannelRegistry::instance();
    for (const char* channel : {"com.zandrel.zandrel/local_notifications", "com.zandrel.zandrel/prayerAlarm"}) {
      // Captured by value, so that each handler keeps its own channel name after the loop has
      // moved on.
      std::string name = channel;
      host.setMethodHandler(channel, platform::syncHandler([this, name](const platform::MethodCall& c) -> core::Json {
                              // The call is recorded before it is answered. Methods with "ending"
                              // in their name get an empty array, and the others an empty Json
                              // value.
                              notificationCalls.push_back(name + " " + c.method());
                              if (c.method().find("ending") != std::string::npos) return core::Json::array();
                              return core::Json();
                            }));
    }
    showFixture(o, std::move(sheet));
  }
  // Opens a sheet over the page as the app does.
  void open(std::function<ui::WidgetPtr()> sheet, std::string name = "sheet") {
    // The future completes only when the sheet closes, so waiting for it here would never return;
    // settle() just lets the opening finish.
    runtime::unawaited(openSettingsSheet(*fixture->home, [sheet](ui::BuildContext&) { return sheet(); }, name));
    settle();
  }
  void closeTop() {
    // Pops whatever route is on top, whichever call opened it.
    ui::Navigator::of(*fixture->home).pop();
    settle();
  }
  int reschedules() const {
    // One reschedule is counted by its cancelAll on the local notifications channel. The whole
    // entry is compared, so the same method on the alarm channel would not count.
    return int(std::count(notificationCalls.begin(), notificationCalls.end(),
                          std::string("com.zandrel.zandrel/local_notifications cancelAll")));
  }
  PrayerTimeManager& prayers() { return *fixture->prayers; }
  platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }
  // Also below the sheet's fold.
  bool laidOut(const std::string& text) { return tester->any(ui::find::text(text, false)); }
  // The lines a text is drawn in; none when it is cut at its last line.
  std::vector<std::string> linesOf(const std::string& text) {
    // The cast to a reference throws if the match is not a paragraph, so a wrong finder fails the
    // test at once.
    auto& p = dynamic_cast<ui::RenderParagraph&>(tester->renderObject(ui::find::text(text, false)));
    std::vector<std::string> lines;
    // An empty list differs from every expected one, so a value cut by an ellipsis fails a
    // comparison of lines.
    if (p.textPainter().didExceedMaxLines()) return lines;
    for (const auto& line : p.textPainter().paragraph()->lines) lines.push_back(line.text);
    return lines;
  }
  // Scrolls the target's list until the target is well inside the list's window, then taps it.
  void tap(const ui::Finder& f) {
    // A target without a scrolling ancestor is tapped where it is.
    auto list = ui::find::ancestor(f, ui::find::byType<ui::Scrollable>());
    if (tester->any(list)) {
      // The number of drags is limited, so a target that never comes into the window ends in a
      // plain tap attempt and not in an endless loop.
      for (int i = 0; i < 40; ++i) {
        ui::Rect window = tester->getRect(list);
        double y = tester->getRect(f).center().dy;
        // The margin of 30 keeps the tap away from the edges of the window, where a row may be
        // only partly visible.
        if (y > window.top + 30 && y < window.bottom - 30) break;
        // In a window from 100 to 800, a target at 950 lies below 770, so the finger moves up by
        // 200 and the content follows. A target above the window gets the opposite drag.
        double step = y > window.bottom - 30 ? -200.0 : 200.0;
        tester->dragFrom({window.center().dx, window.center().dy}, {0, step});
        // Until the fling ends: a moving list lets no tap through to its rows.
        for (int k = 0; k < 300 && tester->hasScheduledFrame(); ++k) tester->pump(Duration::milliseconds(100));
        settle();
      }
    }
    tester->tap(f);
  }
  const ui::SemanticsNode* node(const ui::SemanticsNode& root, const std::string& label) { return root.findByLabel(label); }
  std::vector<std::string> sheetNames() {
    std::vector<std::string> out;
    // The order is from the lowest sheet to the topmost: tests read the newest with back() and the
    // hub underneath with index 0.
    for (const auto& r : tester->openSheets()) out.push_back(r.name);
    return out;
  }
  // The ids of the method sheet's entries, in order.
  std::vector<std::string> methodIds() {
    std::vector<CalculationMethodChoice> none;
    std::vector<std::string> ids;
    for (auto* e : tester->elements(ui::find::byType<SheetOption>())) {
      const auto& w = static_cast<const SheetOption&>(e->widget());
      // Finding the prefix at position 0 means "starts with". Other option cards in the same
      // sheet, such as the zone row, are left out.
      if (w.args.identity.rfind("method-", 0) == 0) ids.push_back(w.args.identity);
    }
    return ids;
  }
  const SheetOption& option(const std::string& identity) {
    // The widget belongs to the tree as it is now. After a change the tests call this again,
    // because a rebuild may put another widget in its place.
    return tester->widget<SheetOption>(ui::find::byKey(ui::Key(identity)));
  }
};

// --- the hub ---

TEST_F(PrayerSettingsTest, HubRowValues) {
  // change runs once the hub is already mounted, so the cases that use it also show that the rows
  // follow the manager without being opened again.
  struct Case {
    SettingsViewOptions options;
    std::function<void(PrayerTimeManager&)> change;
    std::string angles, adjustments, highLatitude;
  };
  auto none = [](PrayerTimeManager&) {};
  const Case cases[] = {
      // Umm al-Qura times Isha by an interval: one angle.
      {O({"--place", "makkah"}), none, "(18.5)", "(0, 0, 0, 0, 0, 0)", "Twilight Angle"},
      {O({"--place", "london", "--method", "2"}),
       [](PrayerTimeManager& m) {
         // AUTO SET goes off before the single values are set. The +1 expected for Dhuhr is not
         // set here: it is the method's preset, which also shows in the last case, where the
         // adjustments are left alone.
         m.setAutoAdjustmentSet(false);
         m.setFajrAdjustment(-2);
         m.setIshaAdjustment(1);
       },
       "(18.0, 18.0)", "(-2, 0, +1, 0, 0, +1)", "Twilight Angle"},
      {O({"--place", "diyanet-north", "--method", "23"}), none, "(18.0, 16.0)", "(0, -7, +5, +4, +7, 0)", "Set by Diyanet"},
      {O({"--place", "london", "--method", "2"}),
       [](PrayerTimeManager& m) {
         // The stored rule counts only once the automatic choice is off, so both calls are needed
         // to get "Seventh of the Night".
         m.setHighLatitudeRule(1);
         m.setAutoLatitudeSet(false);
       },
       "(18.0, 18.0)", "(0, 0, +1, 0, 0, 0)", "Seventh of\nthe Night"},
  };
  for (const auto& c : cases) {
    mount(c.options, [] { return ui::WidgetPtr(PrayerTimesBottomSheet()); });
    c.change(prayers());
    settle();
    // The angle text is checked twice, as the helper returns it and as the row lays it out, which
    // tells a wrong value from a row that does not show it.
    EXPECT_EQ(anglesValueText(prayers()), c.angles) << c.options.place;
    EXPECT_TRUE(laidOut(c.angles)) << c.angles;
    EXPECT_TRUE(laidOut(c.adjustments)) << c.adjustments;
    EXPECT_TRUE(laidOut(c.highLatitude)) << c.highLatitude;
    // Ends the case and prepares the next inside one test body, so each case has its own tester
    // and fixture.
    TearDown();
    SetUp();
  }
}

// The rule's value takes two lines where its name has them; a word too long for the row
// shrinks rather than breaking inside.
TEST_F(PrayerSettingsTest, TheHighLatitudeValueKeepsItsLinesAndWords) {
  struct Case {
    SettingsViewOptions options;
    double width;
    int rule;  // -1: the automatic twilight angle
    std::string value;
    std::vector<std::string> lines;
  };
  // The first two names carry their own line break and must fill exactly two lines. The German
  // name is one word without a space on a narrower screen, so only a smaller font size can keep it
  // on one line.
  const Case cases[] = {
      {O({"--place", "london", "--method", "2"}), 393, 1, "Seventh of\nthe Night", {"Seventh of", "the Night"}},
      {O({"--place", "london", "--method", "2"}), 393, 0, "Middle of\nthe Night", {"Middle of", "the Night"}},
      {O({"--place", "london", "--method", "2", "--lang", "de"}), 360, -1, "Dämmerungswinkel", {"Dämmerungswinkel"}},
  };
  for (const auto& c : cases) {
    mount(c.options, [] { return ui::WidgetPtr(PrayerTimesBottomSheet()); });
    // The surface is resized after mounting; the settle() below lays the hub out again at the new
    // width.
    tester->setSurfaceSize({c.width, 852});
    // With -1 the manager is left alone, so the automatic rule supplies the value.
    if (c.rule >= 0) {
      prayers().setHighLatitudeRule(c.rule);
      prayers().setAutoLatitudeSet(false);
    }
    settle();
    // linesOf returns nothing for a value that is cut, so this also fails if the text ends in an
    // ellipsis.
    EXPECT_EQ(linesOf(c.value), c.lines) << c.value;
    TearDown();
    SetUp();
  }
}

TEST_F(PrayerSettingsTest, DiyanetOwnsTheRuleFrom45To60Degrees) {
  for (double latitude : {44.9, 45.0, 60.0, 60.1}) {
    mount(O({"--place", "diyanet-north", "--method", "23"}));
    // No hub is mounted here; the coordinates are changed on the manager and the index is asked
    // for directly.
    prayers().setCoordinates({latitude, 9.19});
    // Index 3 means that the method owns the rule. Comparing two conditions checks both
    // directions: 3 inside the band and something else outside it.
    EXPECT_EQ(highLatitudeValueIndex(prayers()) == 3, latitude >= 45.0 && latitude <= 60.0) << latitude;
    TearDown();
    SetUp();
  }
}

TEST_F(PrayerSettingsTest, AutoDetectLocksTheSummaryRows) {
  mount(O({"--place", "london", "--auto"}), [] { return ui::WidgetPtr(PrayerTimesBottomSheet()); });
  for (const char* row : {"row:calculation-method", "row:high-latitude", "row:custom-angles", "row:custom-adjustments"}) {
    // The row is found by its key and the Opacity looked up below it, so the dimming is checked
    // for each row on its own.
    auto& opacity = tester->widget<ui::Opacity>(ui::find::descendant(ui::find::byKey(ui::Key(row)), ui::find::byType<ui::Opacity>()));
    EXPECT_EQ(opacity.opacity, 0.5) << row;
    tap(ui::find::byKey(ui::Key(row)));
    settle();
    // The hub is the page here and not a sheet, so a tap that is ignored leaves the list of sheets
    // empty.
    EXPECT_TRUE(tester->openSheets().empty()) << row;
  }
  // The Asr switch and the madhab row still answer.
  tap(ui::find::descendant(ui::find::byKey(ui::Key("row:asr-mithl")), ui::find::byType<ui::Switch>()));
  settle();
  // The manager's value and the stored preference are checked separately, since the switch has to
  // change both.
  EXPECT_TRUE(prayers().showBothAsrMithl());
  EXPECT_EQ(prefs().getBool("showBothAsrMithl"), true);
  tap(ui::find::byKey(ui::Key("row:madhab-row")));
  settle();
  EXPECT_EQ(sheetNames(), std::vector<std::string>{"madhab"});
}

TEST_F(PrayerSettingsTest, ClosingARowsSheetReschedulesOnceAndOnlyWhileTheHubIsShown) {
  mount(O({"--place", "london", "--method", "2"}));
  // The hub is opened as a sheet over the page, because the last part of the test has to remove it
  // while a row's sheet is still up.
  open([] { return ui::WidgetPtr(PrayerTimesBottomSheet()); }, "prayer_times");
  struct Row {
    const char* key;
    const char* sheet;
  };
  // All rows run in one fixture with the hub staying open, so the count must rise by exactly one
  // for each row.
  for (Row row : {Row{"row:custom-angles", "custom_angle"}, Row{"row:high-latitude", "high_lat_rule"},
                  Row{"row:custom-adjustments", "custom_adjustments"}, Row{"row:calculation-method", "calculation_method"}}) {
    int before = reschedules();
    tap(ui::find::byKey(ui::Key(row.key)));
    settle();
    // This must hold before going on: with no sheet opened, closeTop() would close the hub
    // instead.
    ASSERT_EQ(sheetNames().back(), row.sheet);
    EXPECT_EQ(reschedules(), before) << "nothing while the sheet is up";
    closeTop();
    // Nothing was changed in the sheet. Closing it is enough to schedule again.
    EXPECT_EQ(reschedules(), before + 1) << row.sheet;
  }
  // The hub closed first: the row's sheet closes without a new schedule.
  tap(ui::find::byKey(ui::Key("row:custom-angles")));
  settle();
  int before = reschedules();
  // Index 0 is the hub, underneath the angles sheet. Removing its route leaves the angles sheet
  // open, so closeTop() below closes a sheet whose opener is already gone.
  ui::Navigator::of(*fixture->home).removeRoute(*tester->openSheets()[0].route);
  settle();
  closeTop();
  EXPECT_EQ(reschedules(), before);
}

// --- the method sheet ---

TEST_F(PrayerSettingsTest, MethodListOrderAndOman) {
  mount(O({"--place", "london"}), [] { return ui::WidgetPtr(CalculationMethodBottomSheet()); });
  auto ids = methodIds();
  // A fatal check on the size, because front() and back() on an empty list are undefined.
  ASSERT_EQ(ids.size(), 24u);
  EXPECT_EQ(ids.front(), "method-5");
  EXPECT_EQ(ids.back(), "method-22");
  // No method was given in the options, so this is the entry preselected for London.
  EXPECT_TRUE(option("method-5").args.selected);
  EXPECT_EQ(option("method-22").args.title, "Malaysia (JAKIM)");
  TearDown();
  SetUp();
  // In use, Oman is listed last even with its flag off.
  mount(O({"--place", "london", "--method", "24"}), [] { return ui::WidgetPtr(CalculationMethodBottomSheet()); });
  ids = methodIds();
  // One entry more than before: Oman was missing from the first list and appears here because it
  // is the method in use.
  ASSERT_EQ(ids.size(), 25u);
  EXPECT_EQ(ids.back(), "method-24");
}

TEST_F(PrayerSettingsTest, JakimEntryFollowsMalaysiaWithItsZoneAndFallback) {
  mount(O({"--place", "kuala-lumpur", "--jakim"}), [] { return ui::WidgetPtr(CalculationMethodBottomSheet()); });
  // The official entry depends on this gate, so a refusal is reported here and not as a missing
  // row further down.
  ASSERT_TRUE(std::holds_alternative<OfficialGranted>(*prayers().gate()));
  auto ids = methodIds();
  auto at = std::find(ids.begin(), ids.end(), "method-22");
  ASSERT_NE(at, ids.end());
  // Both checks are fatal, since the next line reads the element after the one found and must not
  // run past the end.
  ASSERT_NE(at + 1, ids.end());
  EXPECT_EQ(*(at + 1), "method-22-official");
  // Both entries carry the number 22, yet only the official one may be marked, or the list would
  // show two choices at once.
  EXPECT_TRUE(option("method-22-official").args.selected);
  EXPECT_FALSE(option("method-22").args.selected);
  EXPECT_TRUE(shows(en->malaysiaOfficialSourceLine()));
  // With the automatic choice the row names the zone it led to, not only the word "Automatic".
  EXPECT_EQ(option("malaysia-zone-row").args.subtitle, "Automatic (Kuala Lumpur, Putrajaya (WLY01))");
  // The embedded timetable has no row for this date.
  EXPECT_TRUE(shows(en->malaysiaOfficialFallbackNoRow()));
  tap(ui::find::byKey(ui::Key("malaysia-zone-row")));
  settle();
  // The method sheet is the page here, so the zone chooser is the sheet on top of it.
  EXPECT_EQ(sheetNames().back(), "malaysia_zone");
}

TEST_F(PrayerSettingsTest, ChoosingAMethodTurnsAutoDetectOffAndReschedules) {
  mount(O({"--place", "london", "--auto"}), [] { return ui::WidgetPtr(CalculationMethodBottomSheet()); });
  // Counted after mounting, so calls made while the fixture starts do not matter.
  int before = reschedules();
  tap(ui::find::byKey(ui::Key("method-2")));
  settle();
  EXPECT_EQ(prayers().paramInt(), 2);
  EXPECT_FALSE(prayers().autoMethodChange());
  EXPECT_EQ(prefs().getBool("autoMethodChange"), false);
  EXPECT_TRUE(option("method-2").args.selected);
  // The choice itself reschedules, while the sheet is still shown.
  EXPECT_EQ(reschedules(), before + 1);
  // The switch back on: the country's method, rescheduled again.
  tap(ui::find::byType<ui::Switch>());
  settle();
  EXPECT_TRUE(prayers().autoMethodChange());
  // Method 5 again, the one the list preselects for London, so the hand-made choice of 2 is gone.
  EXPECT_EQ(prayers().paramInt(), 5);
  EXPECT_EQ(reschedules(), before + 2);
}

// --- madhab ---

TEST_F(PrayerSettingsTest, MadhabChoiceAppliesAtOnce) {
  mount(O({"--place", "london"}), [] { return ui::WidgetPtr(MadhabBottomSheet()); });
  // The earlier Asr is the starting choice, so tapping the later one is a real change.
  EXPECT_TRUE(option("madhab-earlier").args.selected);
  int before = reschedules();
  tap(ui::find::byKey(ui::Key("madhab-later")));
  settle();
  // The choice is stored as a flag for the earlier Asr time, so the later one reads false, and the
  // manager then reports Hanafi.
  EXPECT_EQ(prefs().getBool("earlierAsrTime"), false);
  EXPECT_TRUE(option("madhab-later").args.selected);
  EXPECT_FALSE(option("madhab-earlier").args.selected);
  // One tap gives one reschedule, without the sheet being closed.
  EXPECT_EQ(reschedules(), before + 1);
  EXPECT_EQ(prayers().madhab(), mirvex::Madhab::hanafi);
  // What shows the madhab can tell the sheet chose it.
  EXPECT_EQ(madhabSource(true, prefs()), MadhabSource::settings);
}

// --- adjustments ---

TEST_F(PrayerSettingsTest, MinuteTexts) {
  // The cases sit around the places where the wording turns: the sign between 0 and 1, and the
  // singular at 1 and -1.
  const std::pair<int64_t, const char*> cases[] = {{5, "+5 minutes"}, {1, "+1 minute"}, {0, "0 minutes"},
                                                   {-1, "-1 minute"}, {-15, "-15 minutes"}};
  for (auto [m, text] : cases) EXPECT_EQ(minuteValueText(*en, m), text);
  EXPECT_EQ(angleText(18), "18.0");
  EXPECT_EQ(angleText(17.5), "17.5");
}

TEST_F(PrayerSettingsTest, OfficialAdjustmentsAreShownAgainstThePreset) {
  // JAKIM's preset moves Dhuhr by +3: the stored 3 reads 0, the wheel stops at 57.
  mount(O({"--place", "kuala-lumpur", "--jakim"}), [] { return ui::WidgetPtr(CustomAdjustmentsBottomSheet()); });
  ASSERT_TRUE(std::holds_alternative<OfficialGranted>(*prayers().gate()));
  // The getter gives the distance from the preset: stored 3 less the preset's 3 is 0. The
  // parameters below still hold the full 3.
  EXPECT_EQ(prayers().dhuhrAdjustment(), 0);
  EXPECT_EQ(prayers().params().methodAdjustments.dhuhr, 3);
  tap(ui::find::byKey(ui::Key("adjustment:dhuhr")));
  settle();
  auto& wheel = tester->widget<ui::WheelPicker>(ui::find::byType<ui::WheelPicker>());
  // The wheel covers -60 to +57 in steps of one, which makes 60 + 1 + 57 = 118 entries. It stops
  // at 57 because 57 plus the preset's 3 is 60.
  ASSERT_EQ(wheel.args.items.size(), 118u);
  EXPECT_EQ(wheel.args.items.front(), "-60 minutes");
  EXPECT_EQ(wheel.args.items.back(), "+57 minutes");
  EXPECT_EQ(wheel.args.items[size_t(wheel.args.initialIndex)], "0 minutes");
  // Opening the wheel alone leaves AUTO SET on; only a chosen value turns it off.
  EXPECT_TRUE(prayers().autoAdjustmentSet());
  // The handler is called directly in place of scrolling the wheel. Entry 70 is -60 + 70 = +10,
  // and with the preset's 3 added the stored value is 13.
  wheel.args.onSelectedItemChanged(70);  // +10
  settle();
  EXPECT_EQ(prayers().dhuhrAdjustment(), 10);
  EXPECT_EQ(prefs().getInt("dhuhrAdjustment"), 13);
  // Leaving AUTO SET stored the preset's six first.
  EXPECT_FALSE(prayers().autoAdjustmentSet());
  // Only Dhuhr was touched, but the preset's other values are now stored as well, so those prayers
  // keep their times after AUTO SET is off.
  EXPECT_EQ(prefs().getInt("fajrAdjustment"), 1);
  EXPECT_EQ(prefs().getInt("sunriseAdjustment"), -1);
  EXPECT_EQ(prefs().getInt("ishaAdjustment"), 1);
}

TEST_F(PrayerSettingsTest, AdjustmentRowsAdjustForScreenReaders) {
  mount(O({"--place", "london", "--method", "2"}), [] { return ui::WidgetPtr(CustomAdjustmentsBottomSheet()); });
  prayers().setAutoAdjustmentSet(false);
  // One step below the upper limit, so a single increase reaches it; Isha is put on the lower
  // limit.
  prayers().setFajrAdjustment(59);
  prayers().setIshaAdjustment(-60);
  settle();
  auto root = tester->semantics();
  const auto* fajr = node(root, en->fajrAdjustment());
  ASSERT_TRUE(fajr);
  EXPECT_EQ(fajr->value, "+59 minutes");
  // The value announced for the next step has to be the one the action below really sets.
  EXPECT_EQ(fajr->increasedValue, "+60 minutes");
  EXPECT_TRUE(fajr->hasAction(ui::SemanticsAction::increase));
  // The action goes through the semantics node, as a screen reader would send it, and not through
  // a tap.
  fajr->performAction(ui::SemanticsAction::increase);
  settle();
  EXPECT_EQ(prayers().fajrAdjustment(), 60);
  // The semantics are taken again after the change. The node found earlier belongs to the old tree
  // and is not used from here on.
  root = tester->semantics();
  // At +60 the increase is withdrawn while the decrease stays; Isha at -60 shows the reverse
  // limit.
  EXPECT_FALSE(node(root, en->fajrAdjustment())->hasAction(ui::SemanticsAction::increase));
  EXPECT_TRUE(node(root, en->fajrAdjustment())->hasAction(ui::SemanticsAction::decrease));
  EXPECT_FALSE(node(root, en->ishaAdjustment())->hasAction(ui::SemanticsAction::decrease));
  // Under calculated times the wheel runs −60…60.
  tap(ui::find::byKey(ui::Key("adjustment:asr")));
  settle();
  auto& wheel = tester->widget<ui::WheelPicker>(ui::find::byType<ui::WheelPicker>());
  // From -60 to +60 with zero is 60 + 1 + 60 = 121 entries; no preset shortens the wheel here.
  EXPECT_EQ(wheel.args.items.size(), 121u);
}

TEST_F(PrayerSettingsTest, AutoSetRestoresThePresetAndTheAngles) {
  mount(O({"--place", "london", "--method", "2"}), [] { return ui::WidgetPtr(CustomAdjustmentsBottomSheet()); });
  // Remembered before anything is changed, so the end of the test compares with the preset itself
  // and not with a number written out here.
  int64_t presetDhuhr = prayers().dhuhrAdjustment();
  // Both groups are moved away from automatic, although the sheet under test is the one for
  // adjustments.
  prayers().setAutoAngleSet(false);
  prayers().setFajrAngle(15);
  prayers().setAutoAdjustmentSet(false);
  prayers().setDhuhrAdjustment(7);
  settle();
  tap(ui::find::byType<ui::Switch>());
  settle();
  EXPECT_TRUE(prayers().autoAdjustmentSet());
  // The one switch brings back the angles too: Fajr returns from 15 to the method's 18.
  EXPECT_TRUE(prayers().autoAngleSet());
  EXPECT_EQ(prayers().fajrAngle(), 18);
  EXPECT_EQ(prayers().dhuhrAdjustment(), presetDhuhr);
}

// --- angles ---

TEST_F(PrayerSettingsTest, AngleWheel) {
  // An angle that is not among the wheel's own is added in its sorted place: 19.5 becomes the last
  // of 21, and 9.25 comes second, while 18 adds nothing and leaves 20.
  auto w = wheelAngles(19.5);
  EXPECT_EQ(w.size(), 21u);
  EXPECT_EQ(w.back(), 19.5);
  EXPECT_EQ(wheelAngles(18).size(), 20u);
  EXPECT_EQ(wheelAngles(9.25)[1], 9.25);

  mount(O({"--place", "makkah"}), [] { return ui::WidgetPtr(CustomAngleBottomSheet()); });
  // Umm al-Qura: no Isha row.
  EXPECT_FALSE(tester->any(ui::find::byKey(ui::Key("angle:isha-angle"))));
  tap(ui::find::byKey(ui::Key("angle:fajr-angle")));
  settle();
  auto& wheel = tester->widget<ui::WheelPicker>(ui::find::byType<ui::WheelPicker>());
  // The wheel opens on the angle in use.
  EXPECT_EQ(wheel.args.items[size_t(wheel.args.initialIndex)], "18.5°");
  // Entry 0 is the lowest angle, 9.0. Choosing it also has to turn the automatic angles off.
  wheel.args.onSelectedItemChanged(0);
  settle();
  EXPECT_FALSE(prayers().autoAngleSet());
  EXPECT_EQ(prayers().fajrAngle(), 9.0);
  EXPECT_EQ(prefs().getDouble("fajrAngle"), 9.0);
}

// --- the high-latitude rule ---

TEST_F(PrayerSettingsTest, HighLatitudeChoiceTurnsAutoSetOff) {
  mount(O({"--place", "london", "--method", "2"}), [] { return ui::WidgetPtr(HighLatRuleBottomSheet()); });
  // Nothing has been chosen yet, so the card marked is the one the automatic setting gives.
  EXPECT_TRUE(option("high-latitude-twilight").args.selected);
  tap(ui::find::byKey(ui::Key("high-latitude-seventh")));
  settle();
  EXPECT_EQ(prefs().getInt("highLatitudeRule"), 1);
  EXPECT_EQ(prefs().getBool("autoLatitudeSet"), false);
  EXPECT_TRUE(option("high-latitude-seventh").args.selected);
  tap(ui::find::byType<ui::Switch>());
  settle();
  EXPECT_TRUE(option("high-latitude-twilight").args.selected);
  // Turning AUTO SET on again moves the mark to the twilight angle but leaves the stored rule
  // alone, so what is applied and what is stored differ here.
  EXPECT_EQ(prefs().getInt("highLatitudeRule"), 1);
}

TEST_F(PrayerSettingsTest, DiyanetSheetChoosesNothing) {
  mount(O({"--place", "diyanet-north", "--method", "23"}), [] { return ui::WidgetPtr(HighLatRuleBottomSheet()); });
  EXPECT_TRUE(shows(en->highLatitudeMethodOwnedNote()));
  for (const char* id : {"high-latitude-twilight", "high-latitude-middle", "high-latitude-seventh"}) {
    // No card is marked, as none of the three rules is the one applied, and no card has a tap
    // action.
    EXPECT_FALSE(option(id).args.selected) << id;
    EXPECT_FALSE(option(id).args.onTap) << id;
  }
  // A switch without a handler is a disabled one.
  EXPECT_FALSE(tester->widget<ui::Switch>(ui::find::byType<ui::Switch>()).args.onChanged);
  // Called past the disabled cards, to show that the choice is also refused where it would be
  // applied. Nothing is written: the preference has no value at all.
  HighLatRuleBottomSheetState::selectRule(prayers(), 0);
  EXPECT_FALSE(prefs().getInt("highLatitudeRule").has_value());
}

// --- auto-pilot ---

class AutoPilotPanelTest : public PrayerSettingsTest {
 protected:
  // authorization is what the app holds at the start, and answer is what the permission dialog
  // will return. The fixture is mounted without a sheet first, so preferences, location and the
  // manager's flag are all in place before the panel is built and reads them.
  void mountPanel(LocationAuthorization authorization, LocationAuthorization answer, bool manualMode = false) {
    mount(O({"--place", "london", "--method", "2"}));
    (void)prefs().setBool("manualMode", manualMode);
    platform::SimulatedPosition p;
    p.latitude = 51.5072;
    p.longitude = -0.1276;
    p.authorization = authorization;
    p.dialogAnswer = answer;
    location->apply(p);
    // Turned off, so a test can see that flipping the switch turns it on.
    prayers().setInAppAutomaticLocationPermission(false);
    // Replaces the page with the panel alone, in a scroll view because tap() looks for one to
    // bring its target into sight.
    tester->pumpWidget(fixture->app([] {
      return ui::WidgetPtr(ui::SingleChildScrollView({.child = AutoPilotWidget()}));
    }));
    settle();
  }
  void flip() {
    // The panel has several switches, so the one meant is found below its control's key.
    tap(ui::find::descendant(ui::find::byKey(ui::Key("control:autopilot")), ui::find::byType<ui::Switch>()));
    settle();
  }
};

TEST_F(AutoPilotPanelTest, StateTableForScriptedPermissionAnswers) {
  struct Case {
    const char* name;
    LocationAuthorization authorization, answer;
    bool tapModalButton;
    bool on;
    std::vector<std::string> sheets;  // open after the switch
  };
  const Case cases[] = {
      {"always already", LocationAuthorization::authorizedAlways, LocationAuthorization::authorizedAlways, false, true, {}},
      // Always granted from the explainer: the flag is set and the sheet stays until the user
      // closes it; the panel then reads the permission again.
      {"modal, granted", LocationAuthorization::authorizedWhenInUse, LocationAuthorization::authorizedAlways, true, true, {}},
      {"modal, refused", LocationAuthorization::authorizedWhenInUse, LocationAuthorization::authorizedWhenInUse, true, false, {}},
  };
  for (const auto& c : cases) {
    mountPanel(c.authorization, c.answer);
    flip();
    // Both flags are set by the flip itself, before the permission is settled, so they hold in the
    // refused case too.
    EXPECT_TRUE(prayers().inAppAutomaticLocationPermission()) << c.name;
    EXPECT_TRUE(prayers().autoMethodChange()) << c.name;
    if (c.tapModalButton) {
      ASSERT_EQ(sheetNames(), std::vector<std::string>{"always_on_location_info"}) << c.name;
      EXPECT_FALSE(prayers().autoPilot()) << "waiting for the permission";
      tap(ui::find::text(en->settingsChangeToAlways()));
      settle();
      if (c.on) {
        EXPECT_TRUE(prayers().locationPermissionAlwaysOn()) << c.name;
        ASSERT_EQ(sheetNames(), std::vector<std::string>{"always_on_location_info"}) << c.name;
        // The sheet stays after a grant, so the test closes it the way a user would; only then can
        // the panel turn auto-pilot on.
        ui::Navigator::of(*fixture->home).pop();
        settle();
      }
    }
    // In the refused case nothing here closes the explainer, so an empty list means that it went
    // away by itself.
    EXPECT_EQ(sheetNames(), c.sheets) << c.name;
    EXPECT_EQ(prayers().autoPilot(), c.on) << c.name;
    // No value is different from false: when the permission is refused, the preference is never
    // written.
    EXPECT_EQ(prefs().getBool("autoPilot"), c.on ? std::optional<bool>(true) : std::nullopt) << c.name;
    if (c.on) {
      // On: the switch turns it off and changes nothing else.
      flip();
      EXPECT_FALSE(prayers().autoPilot());
      EXPECT_EQ(prefs().getBool("autoPilot"), false);
      EXPECT_TRUE(prayers().autoMethodChange());
    }
    TearDown();
    SetUp();
  }
}

TEST_F(AutoPilotPanelTest, ManualModeOpensTheLocationPermissionSheet) {
  // The permission is fully granted, so it is manual mode alone that sends the user to the
  // permission sheet.
  mountPanel(LocationAuthorization::authorizedAlways, LocationAuthorization::authorizedAlways, true);
  flip();
  EXPECT_EQ(sheetNames(), std::vector<std::string>{"no_permission"});
  EXPECT_FALSE(prayers().autoPilot());
  // Unlike the other path, the flip leaves this flag off, so nothing has changed behind the sheet.
  EXPECT_FALSE(prayers().inAppAutomaticLocationPermission());
}

TEST_F(AutoPilotPanelTest, LowerSwitchesAreInertWhileOn) {
  mountPanel(LocationAuthorization::authorizedAlways, LocationAuthorization::authorizedAlways);
  flip();
  ASSERT_TRUE(prayers().autoPilot());
  // Compared with its own earlier value, so the test does not depend on which state turning
  // auto-pilot on leaves behind.
  bool before = prayers().autoMethodChange();
  // The switch ignores touches: a tap where it is reaches nothing.
  tester->tapAt(tester->getCenter(ui::find::descendant(ui::find::byKey(ui::Key("control:auto-detect")), ui::find::byType<ui::Switch>())));
  settle();
  EXPECT_EQ(prayers().autoMethodChange(), before);
}

TEST_F(PrayerSettingsTest, AutoPilotSheetTurnsOnOnlyWithTheAlwaysPermission) {
  for (auto answer : {LocationAuthorization::authorizedWhenInUse, LocationAuthorization::authorizedAlways}) {
    mount(O({"--place", "london", "--method", "2"}));
    (void)prefs().setBool("manualMode", true);  // the sheet does not consult it
    platform::SimulatedPosition p;
    p.latitude = 51.5072;
    p.longitude = -0.1276;
    // Only the dialog's answer differs between the two rounds; the permission held at the start is
    // the simulator's default.
    p.dialogAnswer = answer;
    location->apply(p);
    open([] { return ui::WidgetPtr(AutoPilotBottomSheet()); }, "auto_pilot");
    // The control is found by its spoken label, so this also fails if screen readers lose the
    // name.
    tap(ui::find::bySemanticsLabel(en->settingsAutopilot()));
    settle();
    bool granted = answer == LocationAuthorization::authorizedAlways;
    EXPECT_EQ(prayers().autoPilot(), granted);
    EXPECT_EQ(prefs().getBool("autoPilot"), granted ? std::optional<bool>(true) : std::nullopt);
    // Detection of the method is on after either answer, even when auto-pilot itself stays off.
    EXPECT_TRUE(prayers().autoMethodChange());
    TearDown();
    SetUp();
  }
}

// --- the source message ---

TEST_F(PrayerSettingsTest, SourceMessageFollowsTheMode) {
  struct Case {
    SettingsViewOptions options;
    bool automaticLocation;
    AutoDetectMode mode;
    std::string text;
  };
  // Detection on or off is decided first: both manual cases have automatic location on and still
  // read as manual. With detection on, the location flag separates the current from the last
  // location.
  const Case cases[] = {
      {O({"--place", "london", "--method", "2"}), true, AutoDetectMode::manual, en->settingsAutoDetectManualMessage()},
      {O({"--place", "london", "--auto"}), false, AutoDetectMode::lastLocation,
       en->settingsAutoDetectLastLocationMessage("Moonsighting Committee", "United Kingdom")},
      {O({"--place", "kuala-lumpur", "--auto", "--jakim"}), true, AutoDetectMode::currentLocation,
       en->malaysiaOfficialAutoDetectMessage()},
      // Chosen by hand: the manual text even under an official timetable.
      {O({"--place", "kuala-lumpur", "--jakim"}), true, AutoDetectMode::manual, en->settingsAutoDetectManualMessage()},
  };
  for (const auto& c : cases) {
    mount(c.options);
    prayers().setInAppAutomaticLocationPermission(c.automaticLocation);
    EXPECT_EQ(autoDetectModeOf(prayers()), c.mode);
    // The same method name is passed for each case, but only the last-location text contains it.
    EXPECT_EQ(autoDetectMessageText(*en, prayers(), c.mode, "en", "Moonsighting Committee"), c.text);
    TearDown();
    SetUp();
  }
  auto controls = autoDetectMessageSettingsControls();
  EXPECT_EQ(controls.controlById("auto-detect-off").subtitle->resolve(*en),
            "Your prayer times are based on the following manually selected calculation method settings.");
  // An unknown id throws rather than giving an empty control.
  EXPECT_THROW(controls.controlById("nope"), core::ArgumentError);
}

TEST_F(PrayerSettingsTest, MarkedTextBoldsOddPieces) {
  // Reduces the widget to pairs of text and boldness. The casts rely on markedText building a Text
  // whose span holds one child span for each piece.
  auto spans = [](const std::string& text) {
    auto w = markedText(text, 12);
    const auto& t = static_cast<const ui::Text&>(*w);
    std::vector<std::pair<std::string, bool>> out;
    for (const auto& s : static_cast<const ui::TextSpan&>(*t.span).children) {
      const auto& span = static_cast<const ui::TextSpan&>(*s);
      out.emplace_back(span.text, span.style->fontWeight == ui::FontWeight::w700);
    }
    return out;
  };
  using P = std::vector<std::pair<std::string, bool>>;
  // Split at the markers this gives "", "Bold" and " then plain". Counting from 0, piece 1 is
  // bold, and the empty piece 0 leaves no span.
  EXPECT_EQ(spans("**Bold** then plain"), (P{{"Bold", true}, {" then plain", false}}));
  // Spaces inside the markers stay with the bold piece.
  EXPECT_EQ(spans("Based on the **manually selected **method."),
            (P{{"Based on the ", false}, {"manually selected ", true}, {"method.", false}}));
}

// --- the locality chooser ---

// Localities in force today under their group's heading: the heading is the name of the
// locality the group is named after (in force or not), else the group's text; headings and
// names in code-unit order (capitals before small letters), the group's own locality first.
TEST(LocalityRows, GroupsSortedByHeadingTheirOwnLocalityFirst) {
  using mirvex::DateComponents;
  // Varies only the id, the group, the English name and the last day; the rest is the same for all
  // localities.
  auto loc = [](std::string id, std::string group, std::string name, std::optional<DateComponents> to = std::nullopt) {
    return mirvex::Locality(id, group, {{"en", name}}, mirvex::Coordinates{0, 0}, std::nullopt, to, {});
  };
  // OLD ended the day before the date asked for and must drop out. G has ended too, but its name
  // still heads the group of G1. No locality has the id RAW, B or a-group, so those groups are
  // headed by their raw text.
  const std::vector<mirvex::Locality> localities = {
      loc("Z2", "ZZ", "Beta"),        loc("ZZ", "ZZ", "Zulu city"),
      loc("A1", "RAW", "Ankara"),     loc("Z1", "ZZ", "Alpha"),
      loc("OLD", "ZZ", "Aardvark", DateComponents{2026, 3, 2}),
      loc("G", "G", "Gone", DateComponents{2025, 1, 1}),
      loc("G1", "G", "gamma"),        loc("x1", "a-group", "Xanadu"),
      loc("b1", "B", "b lower"),
  };
  std::vector<std::string> shown;
  for (const auto& row : localityRowsByGroup(localities, DateComponents{2026, 3, 3}, "en")) {
    // Headings get a "# " in front, so headings and ids can be compared in one list.
    if (const auto* h = std::get_if<LocalityHeading>(&row)) shown.push_back("# " + h->text);
    if (const auto* r = std::get_if<LocalityRow>(&row)) shown.push_back(r->locality.id());
  }
  // "Zulu city" stands before "a-group" because capitals sort first. Within ZZ its own locality
  // leads, and then the names decide: Alpha (Z1) before Beta (Z2).
  EXPECT_EQ(shown, (std::vector<std::string>{"# B", "b1", "# Gone", "G1", "# RAW", "A1", "# Zulu city", "ZZ", "Z1", "Z2",
                                             "# a-group", "x1"}));
  EXPECT_TRUE(localityRowsByGroup({}, DateComponents{2026, 3, 3}, "en").empty());
  // Withdrawn two-letter language codes map to their present ones, and a current code such as "ar"
  // comes back unchanged.
  for (auto [given, used] : std::vector<std::pair<std::string, std::string>>{
           {"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"}, {"ar", "ar"}}) {
    EXPECT_EQ(currentLanguageCode(given), used);
  }
}

// --- the zone chooser and its reminder ---

TEST_F(PrayerSettingsTest, ZoneSheetAppliesAChoiceAndCloses) {
  mount(O({"--place", "kuala-lumpur", "--jakim"}));
  open([] { return ui::WidgetPtr(MalaysiaZoneSheet()); }, "malaysia_zone");
  EXPECT_TRUE(option("malaysia-zone-automatic").args.selected);
  EXPECT_EQ(option("malaysia-zone-automatic").args.subtitle, "Kuala Lumpur, Putrajaya (WLY01)");
  // Taken with the chooser already open, so the one extra reschedule comes from the choice.
  int before = reschedules();
  tap(ui::find::byKey(ui::Key("malaysia-zone-SGR01")));
  settle();
  EXPECT_TRUE(tester->openSheets().empty());
  EXPECT_EQ(reschedules(), before + 1);
  auto* chosen = std::get_if<OfficialTimetable>(&prayers().chosenSource());
  // Fatal, because the pointer is null when the source is not an official timetable and it is read
  // next.
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->selection, LocalitySelection(ManualLocality{"SGR01"}));
  // The stored form of a zone chosen by hand is its bare code.
  EXPECT_EQ(prefs().getString("malaysiaZoneSelection"), "SGR01");
}

TEST_F(PrayerSettingsTest, ZoneReminderAtMostOnceAWeek) {
  // Sets the clock, asks and settles before reading the answer, since the future has to be
  // complete by then. It completes while the dialog is still up, so true means that the dialog is
  // now on screen.
  auto askAt = [&](DateTime at) {
    tester->loop().setWallClock(at);
    auto due = MalaysiaZoneSuccessorDialog::showIfDue(*fixture->home);
    settle();
    return due.get();
  };
  // The clock starts before the period in which the reminder is due, and the zone is set by hand.
  mount(O({"--place", "kuala-lumpur", "--jakim", "--zone", "SGR01"}), nullptr, DateTime::local(2026, 11, 20, 9, 0));
  EXPECT_FALSE(askAt(DateTime::local(2026, 11, 30, 9, 0))) << "31 days before";
  // One day after the refused attempt at 31 days, so the reminder starts 30 days ahead.
  EXPECT_TRUE(askAt(DateTime::local(2026, 12, 1, 9, 0)));
  EXPECT_EQ(tester->routes().back().name, "malaysia_zone_successor");
  // The time is stored when the dialog appears, before any of its buttons is pressed.
  EXPECT_TRUE(prefs().getString("malaysiaZoneSuccessorPromptShownAt").has_value());
  tap(ui::find::text(en->malaysiaZoneRetiresLater()));
  settle();
  // Six days after the first showing is too early; the next line asks after exactly seven, which
  // is enough.
  EXPECT_FALSE(askAt(DateTime::local(2026, 12, 7, 9, 0)));
  EXPECT_TRUE(askAt(DateTime::local(2026, 12, 8, 9, 0)));
  // Choosing now opens the chooser with the prompt.
  tap(ui::find::text(en->malaysiaZoneRetiresAction()));
  settle();
  EXPECT_EQ(sheetNames().back(), "malaysia_zone");
  // An unreadable stored time counts as never shown.
  closeTop();
  (void)prefs().setString("malaysiaZoneSuccessorPromptShownAt", "not a time");
  // Only a day after the last showing, so it is the unreadable time alone that lets the dialog
  // appear. The zone is still the old one, as the chooser was closed without a choice.
  EXPECT_TRUE(askAt(DateTime::local(2026, 12, 9, 9, 0)));
}

// --- the location permission sheet ---

TEST_F(PrayerSettingsTest, NoPermissionSheetClosesOnResumeWithThePermission) {
  mount(O({"--place", "london"}));
  std::any result;
  // The lambda captures nothing and takes what it needs as parameters: it is a temporary, gone
  // once this statement ends, while its coroutine goes on until the sheet closes. result is
  // declared first so that the reference stays valid.
  runtime::unawaited([](ui::BuildContext& c, std::any& out) -> runtime::Future<void> {
    out = co_await ui::showModalBottomSheet(c, {.builder = [](ui::BuildContext&) { return ui::WidgetPtr(NoPermissionBottomSheet()); },
                                                .isDismissible = false,
                                                .routeSettings = {.name = "no_permission"}});
  }(*fixture->home, result));
  settle();
  platform::SimulatedPosition denied;
  denied.latitude = 51.5;
  denied.longitude = -0.12;
  denied.authorization = LocationAuthorization::denied;
  location->apply(denied);
  tap(ui::find::text(en->settingsEnableLocationPermissions()));
  settle();
  // The button leads to the system settings, once, and does not close the sheet.
  EXPECT_EQ(permissions->settingsOpened(), 1);
  // Coming back without the permission must leave the sheet where it is.
  tester->setAppLifecycleState(ui::AppLifecycleState::resumed);
  settle();
  EXPECT_EQ(sheetNames(), std::vector<std::string>{"no_permission"}) << "still refused";
  platform::SimulatedPosition granted = denied;
  granted.authorization = LocationAuthorization::authorizedWhenInUse;
  location->apply(granted);
  // The app already counts as resumed, so it has to leave that state for the next line to be a new
  // return to it.
  tester->setAppLifecycleState(ui::AppLifecycleState::inactive);
  tester->setAppLifecycleState(ui::AppLifecycleState::resumed);
  settle();
  EXPECT_TRUE(tester->openSheets().empty());
  // The pointer form gives null if no string has arrived. The fatal check stops the test before
  // the value form below, which would throw.
  ASSERT_TRUE(std::any_cast<std::string>(&result));
  EXPECT_EQ(std::any_cast<std::string>(result), "dialog");
}

}  // namespace
}  // namespace tessarin
