// The Fajr smart alarm: the night's window and its arithmetic, the texts, the days of the
// badges across a clock change, and the sheet over the settings fixture with the host's alarm
// centre (scheduling, cancelling, a failed run, the permission states, the slider).

#include <gtest/gtest.h>

#include "tessarin/components/prayer_settings/tests/sheet_test_support.h"

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/alarm_centre.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/permission_host.h"
#include "platform/location_host.h"
#include "platform/shared_preferences.h"
#include "platform/testing/device_zone.h"
#include "platform/testing/test_home.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/components/fajr_smart_alarm/fajr_alarm_config.h"
#include "tessarin/components/fajr_smart_alarm/fajr_smart_alarm_body.h"
#include "tessarin/previews/fajr_smart_alarm/fajr_smart_alarm_views.h"
#include "tessarin/previews/prayer_settings/prayer_settings_views.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/permission_gate.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/rendering/paragraph.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;

std::shared_ptr<AppLocalizations> en() { return lookupAppLocalizations("en"); }

// Maghrib 18:00, Fajr 05:00 the next day, sunrise 90 minutes after Fajr.
AlarmSliderBounds exampleNight() {
  // The night lasts 660 minutes, so its last third is 220 minutes long and begins around 01:20.
  // Sunrise falls at 06:30. The window's other numbers in these tests follow from these three
  // times.
  DateTime maghrib = DateTime::local(2026, 1, 10, 18, 0), fajr = DateTime::local(2026, 1, 11, 5, 0);
  return {AdditionalPrayersService::lastThirdOfTheNightFromTimes(maghrib, fajr), fajr, fajr.add(Duration::minutes(90))};
}

TEST(FajrAlarmWindow, TheNightAndItsOffsets) {
  AlarmSliderBounds b = exampleNight();
  // The start is expected at 01:21, one minute inside the exact third, which puts the left end at
  // 219 minutes before Fajr and not 220.
  EXPECT_EQ(b.lastThirdStart, DateTime::local(2026, 1, 11, 1, 21));
  EXPECT_EQ(b.minOffsetMinutes(), -219);
  // Sunrise is 90 minutes after Fajr, and the last minute that can be picked is the one before it.
  EXPECT_EQ(b.maxOffsetMinutes(), 89);
  // The total runs from 01:21 to sunrise itself, 219 + 90, so it is one more than the distance
  // between the two end offsets.
  EXPECT_EQ(b.totalMinutes(), 309);
  // Step 5 counts from Fajr: raw −217 snaps to −215; the left end (raw −219, −220 snapped) is
  // held at the window's start, which is no multiple of 5.
  EXPECT_EQ(b.snappedOffset(b.fractionFor(-217), 5), -215);
  EXPECT_EQ(b.snappedOffset(0.0, 5), -219);
  // A drag can leave the track, so a fraction below 0 has to give the same result as the left end.
  EXPECT_EQ(b.snappedOffset(-3.0, 5), -219);
  EXPECT_EQ(b.snappedOffset(1.0, 1), 89) << "never past a minute before sunrise";
  // The mark's own fraction must come back as exactly 0, or a thumb placed on the mark would read
  // as a minute before or after Fajr.
  EXPECT_EQ(b.snappedOffset(b.fajrFraction(), 1), 0);

  struct Case {
    int64_t offset;
    std::string text;
  };
  auto l = en();
  // Past Fajr, the text counts from the nearer of Fajr and sunrise. At 45 both are 45 minutes away
  // and Fajr wins the tie; at 46 sunrise is 44 away and takes over. The literal strings also pin
  // the plural "mins" and the singular "min".
  const Case cases[] = {{-40, l->smartAlarmBeforeFajr(40)}, {0, l->smartAlarmAtFajr()},
                        {45, "45 mins after Fajr"},         {46, "44 mins before Sunrise"},
                        {89, "1 min before Sunrise"},       {30, l->smartAlarmAfterFajr(30)}};
  for (const auto& c : cases) EXPECT_EQ(configForOffset(c.offset, b).offsetText(*l), c.text) << c.offset;
  EXPECT_EQ(configForOffset(0, b).offsetText(*l), "at Fajr");
  // Without a window every offset is relative to Fajr.
  EXPECT_EQ(configForOffset(80, std::nullopt), (AlarmConfig{80, PreFajrDirection::after, PreFajrReference::fajr}));
  // A distance of zero ignores the direction: "before" by 0 minutes reads as at sunrise.
  EXPECT_EQ((AlarmConfig{0, PreFajrDirection::before, PreFajrReference::sunrise}).offsetText(*l), l->smartAlarmAtSunrise());
}

TEST(FajrAlarmWindow, DaysCountCalendarDaysAcrossAClockChange) {
  const core::TimeZone& before = core::TimeZone::device();
  core::TimeZone::setDevice(core::TimeZone::get("Europe/London"));
  // 29 March 2026 has 23 hours in London.
  DateTime evening = DateTime::local(2026, 3, 29, 22, 0);
  DateTime nextMorning = DateTime::local(2026, 3, 30, 5, 10);
  // Only 7 hours 10 minutes pass here, yet the answer is one day. Even from midnight to midnight
  // this date spans 23 hours, so dividing elapsed time by 24 hours would give 0.
  EXPECT_EQ(daysFromToday(nextMorning, evening), 1);
  EXPECT_EQ(daysFromToday(DateTime::local(2026, 3, 29, 23, 30), evening), 0);
  // Two days and 7 hours have passed, but three midnights lie between, and the badge counts those.
  EXPECT_EQ(daysFromToday(DateTime::local(2026, 4, 1, 5, 0), evening), 3);
  EXPECT_EQ(daysFromToday(DateTime::local(2026, 3, 28, 5, 0), evening), -1);
  core::TimeZone::setDevice(before);
  EXPECT_EQ(formatAlarmTime(std::nullopt, true), "--:--");
  EXPECT_EQ(formatAlarmTime(DateTime::local(2026, 3, 30, 17, 5), true), "17:05");
  // The twelve-hour form has no leading zero and no morning or evening marker, so 17:05 and 05:05
  // give the same text.
  EXPECT_EQ(formatAlarmTime(DateTime::local(2026, 3, 30, 17, 5), false), "5:05");
}

TEST(FajrAlarmWindow, HintsOfAnInvalidPreview) {
  auto l = en();
  EXPECT_EQ(invalidHintText("tooCloseToSunrise", *l), l->smartAlarmTooCloseToSunrise());
  EXPECT_EQ(invalidHintText("prayerDataUnavailable", *l), l->smartAlarmLocationRequired());
  // A reason with no text of its own falls back to the general message instead of an empty hint.
  EXPECT_EQ(invalidHintText("other", *l), l->smartAlarmTimeUnavailable());
}

TEST(FajrAlarmSliderGeometry, LabelsAndBubbleStayInside) {
  // The label's box is 80 wide, so on a width of 300 its left edge may go no further than 220.
  EXPECT_EQ(fajrLabelLeft(0.98, 300), 220) << "the Fajr box keeps within [0, width - 80]";
  EXPECT_EQ(fajrLabelLeft(0.01, 300), 0);
  EXPECT_EQ(FajrAlarmSlider::bubbleLeft(0.0, 300), 0);
  // The furthest left edge is 300 less the bubble's width of 76.
  EXPECT_EQ(FajrAlarmSlider::bubbleLeft(1.0, 300), 224);
  // Here the upper limit would be 50 - 76 = -26, below the lower one, so the left edge has to
  // settle at 0.
  EXPECT_EQ(FajrAlarmSlider::bubbleLeft(0.5, 50), 0) << "narrower than the bubble";
  // The sunrise label gets the room right of the Fajr word.
  EXPECT_DOUBLE_EQ(sunriseLabelRoom(0.8, 300, 30), 300 - 240 - 15 - 6);
  EXPECT_EQ(sunriseLabelRoom(0.99, 300, 30), 0);
  // Sunrise-referenced: from the thumb to the right end; Fajr-referenced: between mark and thumb.
  EXPECT_EQ(FajrAlarmTrackPainter(0.7, 0.9, true, true).spanOn(100), (std::pair<double, double>{90, 100}));
  // The mark is at 70. The span starts 2 beyond it on the side away from the thumb, at 68 with the
  // thumb to the right and at 72 with it to the left. When the anchor is sunrise the mark plays no
  // part.
  EXPECT_EQ(FajrAlarmTrackPainter(0.7, 0.9, false, true).spanOn(100), (std::pair<double, double>{68, 90}));
  EXPECT_EQ(FajrAlarmTrackPainter(0.7, 0.2, false, true).spanOn(100), (std::pair<double, double>{20, 72}));
}

// --- the sheet ---

class FajrSmartAlarmSheetTest : public sheet_testing::SheetTest {
 protected:
  std::unique_ptr<platform::AlarmCentre> alarms;
  std::shared_ptr<AppLocalizations> l = en();
  bool failNotifications = false;

  // The widgets go first, then the alarm centre they talk to, then the base fixture. Some tests
  // call this in mid-test and SetUp after it, so it must leave the members ready for another
  // mount.
  void TearDown() override {
    takeDown();
    alarms.reset();
    SheetTest::TearDown();
  }

  // The sheet over the fixture's page in Makkah at `at` (local).
  void mount(DateTime at, std::string authorization = "authorized", bool available = true,
             SettingsViewOptions options = {}) {
    // The test clock has to run before the alarm centre reads it, and the centre needs its
    // availability and authorization before the sheet opens, because the body asks for them by
    // itself.
    startTester(at);
    alarms = std::make_unique<platform::AlarmCentre>();
    alarms->install();
    alarms->setAvailable(available);
    alarms->setAuthorization(authorization);
    alarms->setClock([] { return DateTime::now().millisecondsSinceEpoch() / 1000; });
    platform::ChannelRegistry::instance().setMethodHandler(
        "com.zandrel.zandrel/local_notifications", platform::syncHandler([this](const platform::MethodCall& c) -> core::Json {
          // The flag is read at each call, so a test can mount normally and make the plug-in fail
          // afterwards. Methods with "ending" in their name must answer with a list, empty here;
          // the rest answer null.
          if (failNotifications && c.method() == "cancelAll") throw platform::PlatformException("error", "the plug-in failed");
          if (c.method().find("ending") != std::string::npos) return core::Json::array();
          return core::Json();
        }));
    showFixture(options);
    // The sheet's future is not waited for, since the test has to go on while the sheet is open.
    runtime::unawaited(showFajrSmartAlarmBottomSheet(*fixture->home));
    settle();
  }
  // Looks the state up anew at each call, so a test sees the current one after a rebuild. It has
  // nothing to find once the sheet has closed.
  FajrSmartAlarmBodyState& body() { return tester->state<FajrSmartAlarmBodyState>(ui::find::byType<FajrSmartAlarmBody>()); }
  bool hasKey(const std::string& key) { return platform::SharedPrefs::instance().containsKey(key); }
  int smartAlarms() {
    int n = 0;
    // The batch can hold alarms of other kinds, so only those of the smart alarm's kind are
    // counted.
    for (const auto& a : alarms->alarms()) n += a.kind == "fajr_smart_alarm";
    return n;
  }
  void tapSchedule() {
    tester->tap(ui::find::byKey(ui::Key("fajr-alarm-schedule")));
    settle();
  }
};

TEST_F(FajrSmartAlarmSheetTest, TheWindowIsTheNightBeforeTheNextFajr) {
  // At 01:00 today's Fajr is still ahead, so the window is the night already under way.
  mount(DateTime::local(2026, 1, 10, 1, 0));
  PrayerTimeManager& m = *fixture->prayers;
  DateTime todayFajr = m.getPrayerTime(PrayerTime::fajr);
  auto before = computeAlarmBounds(m);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->fajrTime, todayFajr);
  EXPECT_EQ(nextFajrOffset(m), Duration::zero());
  tester->loop().setWallClock(todayFajr);
  EXPECT_EQ(nextFajrOffset(m), Duration::zero()) << "the Fajr instant is still today's night";
  // The switch to the next day comes strictly after the Fajr instant. One minute later the window
  // belongs to tomorrow's Fajr, and its last third starts after this evening's Maghrib.
  tester->loop().setWallClock(todayFajr.add(Duration::minutes(1)));
  EXPECT_EQ(nextFajrOffset(m), Duration::days(1));
  auto after = computeAlarmBounds(m);
  ASSERT_TRUE(after);
  EXPECT_EQ(calendarDaysUntil(todayFajr, after->fajrTime), 1);
  EXPECT_TRUE(after->lastThirdStart.isAfter(m.getPrayerTime(PrayerTime::maghrib)));
}

TEST_F(FajrSmartAlarmSheetTest, TheLastThirdIsTheOneThePrayersScreenShowsForThatNight) {
  // London in March: Fajr comes two minutes earlier each day; the night ends at the next
  // day's Fajr, the one the alarm rings before.
  platform::testing::ScopedDeviceZone zone("Europe/London");
  SettingsViewOptions london;
  // The place drives the prayer times and the device zone the local dates; they are separate
  // settings, and both have to be London.
  london.place = "london";
  struct Case {
    DateTime at;
    Duration evening;  // the page of the evening the night began
  };
  // Both moments lie in the night from 20 to 21 March. At 22:00 the evening is on today's page,
  // but at 02:00 the date has changed and the same evening is on yesterday's.
  const Case cases[] = {{DateTime::local(2026, 3, 20, 22, 0), Duration::zero()},
                        {DateTime::local(2026, 3, 21, 2, 0), Duration::days(-1)}};
  mount(cases[0].at, "authorized", true, london);
  PrayerTimeManager& m = *fixture->prayers;
  for (const auto& c : cases) {
    tester->loop().setWallClock(c.at);
    auto b = computeAlarmBounds(m);
    ASSERT_TRUE(b);
    const DateTime shown = m.additionalPrayerDateTime(PrayerTime::lastThirdOfTheNight, c.evening);
    // Instants are compared, not wall-clock fields, so the zone a value is held in makes no
    // difference. Ending the night at the evening's own Fajr, two minutes later than the next,
    // would move this start by two thirds of that, about 80 seconds.
    EXPECT_EQ(b->lastThirdStart.microsecondsSinceEpoch(), shown.microsecondsSinceEpoch()) << c.at.toIso8601String();
    // Works the third out again from that evening's Maghrib and the window's own Fajr, which ties
    // the window's two ends to one night.
    const DateTime toNextFajr = AdditionalPrayersService::lastThirdOfTheNightFromTimes(
        m.getPrayerTime(PrayerTime::maghrib, c.evening).toLocal(), b->fajrTime);
    EXPECT_EQ(toNextFajr.microsecondsSinceEpoch(), shown.microsecondsSinceEpoch()) << c.at.toIso8601String();
  }
}

TEST_F(FajrSmartAlarmSheetTest, SchedulingWritesTheSixKeysHandsTheBatchOnAndCloses) {
  // At noon today's Fajr has passed, so the untouched default of 30 minutes after Fajr falls
  // tomorrow, and the texts below say so.
  mount(DateTime::local(2026, 1, 10, 12, 0));
  auto& b = body();
  EXPECT_EQ(b.offsetMinutes, 30);
  ASSERT_TRUE(b.previewTime);
  EXPECT_TRUE(shows(l->smartAlarmAfterFajr(30)));
  EXPECT_TRUE(shows(l->smartAlarmPreviewTomorrow(formatAlarmTime(b.previewTime, b.uses24Hour()))));
  // Copied before the tap, so the stored timestamp is checked against the time the user was shown
  // and not against one worked out later.
  DateTime preview = *b.previewTime;
  tapSchedule();
  auto& prefs = platform::SharedPrefs::instance();
  EXPECT_EQ(prefs.getBool("fajrSmartAlarmEnabled"), true);
  EXPECT_EQ(prefs.getInt("fajrSmartAlarmDuration"), 30);
  EXPECT_EQ(prefs.getString("fajrSmartAlarmDirection"), "after");
  EXPECT_EQ(prefs.getString("fajrSmartAlarmReference"), "Fajr");
  EXPECT_EQ(prefs.getString("fajrSmartAlarmSound"), "adhan");
  EXPECT_EQ(prefs.getInt("fajrSmartAlarmTimestamp"), preview.millisecondsSinceEpoch());
  EXPECT_GE(smartAlarms(), 1) << "the alarm centre got the smart alarm in its batch";
  EXPECT_TRUE(shows(l->smartAlarmScheduledTomorrow(formatAlarmTime(preview, true))));
  EXPECT_TRUE(shows(l->smartAlarmCancel()));
  // Closed 1.5 s after a successful schedule.
  tester->pump(Duration::milliseconds(1200));
  tester->pump(Duration::milliseconds(400));
  EXPECT_FALSE(tester->any(ui::find::byType<FajrSmartAlarmBottomSheet>()));
}

TEST_F(FajrSmartAlarmSheetTest, CancellingRemovesEveryKeyAndReturnsToThirtyAfterFajr) {
  // The keys are stored before mounting because the body reads them as it starts.
  storeScheduledFajrAlarmForView(DateTime::local(2026, 1, 11, 5, 40));
  mount(DateTime::local(2026, 1, 10, 12, 0));
  auto& b = body();
  ASSERT_TRUE(b.enabled);
  ASSERT_TRUE(b.bounds());
  // The stored choice is 20 minutes before sunrise, while the slider counts from Fajr. With
  // sunrise 90 minutes after Fajr the offset would be 70.
  EXPECT_EQ(b.offsetMinutes, b.bounds()->sunriseOffsetMinutes() - 20) << "a stored sunrise offset placed once a window exists";
  EXPECT_TRUE(shows(l->smartAlarmBeforeSunrise(20)));
  tester->tap(ui::find::byKey(ui::Key("fajr-alarm-cancel")));
  settle();
  for (const char* key : kFajrSmartAlarmKeys) EXPECT_FALSE(hasKey(key)) << key;
  EXPECT_FALSE(body().enabled);
  EXPECT_EQ(body().offsetMinutes, 30);
  EXPECT_TRUE(shows(l->smartAlarmAfterFajr(30)));
  // Removing the keys is not enough: the batch must be rebuilt as well, or the alarm would still
  // ring.
  EXPECT_EQ(smartAlarms(), 0);
}

TEST_F(FajrSmartAlarmSheetTest, AFailedScheduleLeavesNoKeysAndSaysSo) {
  mount(DateTime::local(2026, 1, 10, 12, 0));
  // Set after mounting, so the failure hits the rebuild that the schedule button starts. The body
  // must then end as if nothing had been scheduled, with the busy flag lowered so that the button
  // is not stuck.
  failNotifications = true;
  tapSchedule();
  EXPECT_TRUE(shows(l->smartAlarmScheduleFailureTitle()));
  EXPECT_FALSE(body().enabled);
  EXPECT_FALSE(body().scheduling);
  for (const char* key : kFajrSmartAlarmKeys) EXPECT_FALSE(hasKey(key)) << key;
  tester->tap(ui::find::text(l->smartAlarmOk()));
  settle();
  EXPECT_FALSE(shows(l->smartAlarmScheduleFailureTitle()));
}

TEST_F(FajrSmartAlarmSheetTest, PermissionStates) {
  // Denied: the banner shows over a dimmed, untouchable body; a scheduled alarm is dropped.
  storeScheduledFajrAlarmForView(DateTime::local(2026, 1, 11, 5, 40));
  mount(DateTime::local(2026, 1, 10, 12, 0), "denied");
  EXPECT_TRUE(body().permissionChecked);
  EXPECT_FALSE(body().permissionGranted);
  EXPECT_FALSE(body().enabled);
  EXPECT_FALSE(hasKey("fajrSmartAlarmEnabled"));
  // The banner points into this tree, so the tree is kept in a variable for as long as the pointer
  // is used.
  auto tree = tester->semantics();
  const auto* banner = tree.findByLabel(l->smartAlarmPermissionLabel());
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->hint, l->smartAlarmPermissionHint());
  tester->tap(ui::find::text(l->smartAlarmPermissionTitle()));
  settle();
  EXPECT_TRUE(permissions->settingsOpened());
  // Granted in the settings: the resume check lifts the banner.
  alarms->setAuthorization("authorized");
  // Changing the authorization alone tells the body nothing; going to the background and back is
  // what makes it ask again.
  tester->setAppLifecycleState(ui::AppLifecycleState::paused);
  tester->setAppLifecycleState(ui::AppLifecycleState::resumed);
  settle();
  EXPECT_TRUE(body().permissionGranted);
  EXPECT_FALSE(shows(l->smartAlarmPermissionTitle()));
  // The second half needs a fresh app without the state left above. The framework tears down once
  // more at the end, so SetUp has to follow.
  TearDown();
  SetUp();

  // No alarm service: the notice and a disabled schedule button.
  mount(DateTime::local(2026, 1, 10, 12, 0), "authorized", false);
  // Authorization is granted here, so the missing service alone is what disables the button.
  EXPECT_TRUE(shows(l->smartAlarmUnsupported()));
  EXPECT_FALSE(body().scheduleEnabled());
}

TEST_F(FajrSmartAlarmSheetTest, TheSliderFollowsTouchesAndScreenReaders) {
  mount(DateTime::local(2026, 1, 10, 12, 0));
  auto& b = body();
  ASSERT_TRUE(b.bounds());
  ui::Rect r = tester->getRect(ui::find::byKey(ui::Key("fajr-alarm-slider")));
  // The touch lands 2 from the left edge and 20 above the bottom, half the track's height. Two
  // points are worth a couple of minutes, hence the tolerance of 3 from the window's start.
  tester->tapAt({r.left + 2, r.bottom - 20});
  settle();
  EXPECT_LE(body().offsetMinutes, body().bounds()->minOffsetMinutes() + 3);
  EXPECT_TRUE(shows(l->smartAlarmBeforeFajr(-body().offsetMinutes)));
  auto tree = tester->semantics();
  const auto* slider = tree.findByLabel(l->smartAlarmWakeTime());
  ASSERT_NE(slider, nullptr);
  EXPECT_TRUE(slider->flags.isSlider);
  // The value is copied because the loop below replaces the tree, which ends the life of the
  // slider pointer.
  std::string value = slider->value;
  EXPECT_EQ(slider->increasedValue, l->smartAlarmLaterThan(value));
  // Increase at the far right end holds a minute before sunrise.
  for (int i = 0; i < 25; ++i) {
    tree = tester->semantics();
    tree.findByLabel(l->smartAlarmWakeTime())->performAction(ui::SemanticsAction::increase);
    settle();
  }
  EXPECT_EQ(body().offsetMinutes, body().bounds()->maxOffsetMinutes());
  EXPECT_TRUE(shows("1 min before Sunrise"));
  // The sound choice stays with the body until an alarm is scheduled.
  tester->tap(ui::find::text(l->smartAlarmSystemSound()));
  settle();
  EXPECT_FALSE(body().adhanSound);
  EXPECT_FALSE(hasKey("fajrSmartAlarmSound"));
}

// A sunrise word longer than the room right of Fajr (German) shrinks into it, whole, with its
// time level with Fajr's; a word that would get too small keeps its size and is cut.
TEST_F(FajrSmartAlarmSheetTest, ALongSunriseWordShrinksIntoItsRoom) {
  struct Case {
    double width;
    bool shrinks;
  };
  for (Case c : {Case{393, true}, Case{300, false}}) {
    SettingsViewOptions german;
    german.lang = "de";
    mount(DateTime::local(2026, 1, 10, 12, 0), "authorized", true, german);
    // The width changes after mounting, so the labels have to be fitted again in a running sheet.
    tester->setSurfaceSize({c.width, 852});
    settle();
    auto word = ui::find::text("Sonnenaufgang", false);
    auto& p = dynamic_cast<ui::RenderParagraph&>(tester->renderObject(word));
    ui::Rect drawn = tester->getRect(word), fajr = tester->getRect(ui::find::text("Fajr", false));
    ui::Rect slider = tester->getRect(ui::find::byKey(ui::Key("fajr-alarm-slider")));
    EXPECT_LE(drawn.right, slider.right + 0.5) << c.width;
    EXPECT_GT(drawn.left, fajr.right) << c.width;
    // Exactly one of the two holds: either the word is scaled and whole, or it keeps its size and
    // is cut.
    EXPECT_NE(p.textPainter().didExceedMaxLines(), c.shrinks) << c.width;
    if (c.shrinks) {
      // The rectangle on screen includes the scaling, while the painter's width is the one before
      // it; the first being smaller proves that the word was scaled.
      EXPECT_LT(drawn.width(), p.textPainter().width()) << "drawn smaller than it is laid out";
      auto time = [&](const DateTime& t) { return tester->getRect(ui::find::text(formatAlarmTime(t, body().uses24Hour()), false)); };
      EXPECT_NEAR(time(body().bounds()->sunriseTime).top, time(body().bounds()->fajrTime).top, 0.5);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(FajrSmartAlarmSheetTest, ControlsInOrder) {
  // The collections are built without mounting anything, so code that only needs ids and texts,
  // such as a search, can read them without a sheet.
  auto body = fajrSmartAlarmBodySettingsControls(false);
  std::vector<std::string> ids;
  for (const auto& c : body.controls) ids.push_back(c.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"permission", "alarm", "sound", "action-space", "action"}));
  EXPECT_EQ(body.controlById("alarm").extraSearchTexts.size(), 3u);
  auto sheet = fajrSmartAlarmSettingsControls();
  ASSERT_EQ(sheet.controls.size(), 2u);
  // The report link is reached through its parent and comes second, after the alarm body.
  EXPECT_EQ(sheet.controlById("scroll-body").children[1].id, "report");
  EXPECT_THROW(sheet.controlById("report"), core::ArgumentError) << "children are not searched";
}

}  // namespace
}  // namespace tessarin
