// The prayers screen over the headless tester: the rows in the four views with their
// semantics, the toggle, the day arrows and the calendar's pick, the countdown on the virtual
// clock, resume and the notification rebuilds, pull to refresh, do-not-disturb, the mosque
// source pages.

#include <gtest/gtest.h>

#include "tessarin/screens/prayers_screen/tests/prayer_screen_test_base.h"

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "runtime/loop.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/prayers_screen/prayer_screen.h"
#include "tessarin/screens/prayers_screen/prayer_screen_state.h"
#include "tessarin/previews/prayers/prayer_screen_views.h"
#include "tessarin/screens/prayers_screen/prayer_countdown.h"
#include "tessarin/screens/prayers_screen/prayer_countdown_text.h"
#include "tessarin/screens/prayers_screen/prayer_screen_header.h"
#include "tessarin/screens/prayers_screen/prayer_time_slot.h"
#include "tessarin/components/date_header/date_header.h"
#include "tessarin/components/day_curve/day_curve.h"
#include "tessarin/components/masjid/masjid_map_view.h"
#include "tessarin/components/swipe_glow/swipe_glow.h"
#include "tessarin/components/date_header/date_header.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/navigator.h"
#include "platform/permissions.h"
#include "ui/widgets/scroll_view.h"
#include "tessarin/utils/bottom_nav_bar_notifiers.h"
#include "tessarin/utils/dimensions.h"
#include "ui/testing/widget_tester.h"
#include "ui/rendering/paragraph.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;

const PrayerTimeSemantics& row(ui::WidgetTester& t, int i);

class PrayerScreenTest : public PrayerScreenTestBase {
 protected:
  std::vector<core::Json> keepAwake;
  std::shared_ptr<AppLocalizations> en = lookupAppLocalizations("en");

  // The sky and the swipe glows animate for ever, so nothing settles: every transition of the
  // screen is over within two seconds.
  void settle() {
    for (int i = 0; i < 40; ++i) tester->pump(Duration::milliseconds(50));
  }

  // The tester and the managers, the clock at `at`; nothing shown yet.
  void prepare(DateTime at, PrayersViewOptions o = {}) {
    makeTester(at);
    PrayerScreenFixture::grantNotifications();
    auto& host = platform::ChannelRegistry::instance();
    host.setMethodHandler("com.zandrel.zandrel/wakelock", platform::syncHandler([this](const platform::MethodCall& c) {
                            keepAwake.push_back(c.arguments());
                            return core::Json();
                          }));
    for (const char* channel : {"com.zandrel.zandrel/local_notifications", "com.zandrel.zandrel/prayerAlarm"}) {
      std::string name = channel;
      host.setMethodHandler(channel, platform::syncHandler([this, name](const platform::MethodCall& c) -> core::Json {
                              calls.push_back(name + " " + c.method());
                              if (c.method() == "pendingNotificationRequests" || c.method() == "getPendingNotificationRequests")
                                return core::Json::array();
                              return core::Json();
                            }));
    }
    fixture = std::make_unique<PrayerScreenFixture>(o);
  }
  void show() {
    tester->pumpWidget(fixture->app());
    tester->pump(Duration::milliseconds(10));
  }
  void mount(DateTime at, PrayersViewOptions o = {}) {
    prepare(at, o);
    show();
  }
  int callsOn(const std::string& channel) const {
    return int(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(channel, 0) == 0; }));
  }
  std::vector<std::string> calls;
  bool shows(const std::string& text) { return tester->any(ui::find::text(text)); }
  // The screen shown at `at` with the default method at a place far north, in its zone (the
  // fixture's is Makkah's).
  void showFarNorth(DateTime at, mirvex::Coordinates place, const char* zone) {
    prepare(DateTime::utc(2027, 6, 1, 12, 0));
    fixture->prayers->setParamInt(5);
    fixture->prayers->setCoordinates(place);
    fixture->prayers->setHighLatitudeRule(2);  // the twilight angle, as onboarding sets it there
    core::TimeZone::setDevice(core::TimeZone::get(zone));
    tester->loop().setWallClock(at);
    show();
    tester->pump(Duration::seconds(1));
  }
  // The title names `title`, the countdown runs to `next` (named `nextName`), the rows show `day`'s
  // times with the `current` one highlighted (none: not asked), under `date`.
  void expectScreenNames(const std::string& title, DateTime next, const std::string& nextName,
                         const mirvex::PrayerTimes& day, std::optional<int> current, DateTime date) {
    EXPECT_TRUE(tester->any(ui::find::descendant(ui::find::byType<CurrentPrayerTextWidget>(), ui::find::text(title))));
    const auto& sem = tester->widget<PrayerCountdownSemantics>(ui::find::byKey(ui::Key("prayer-page-countdown-semantics")));
    EXPECT_EQ(sem.value, prayerCountdownText(*en, next - tester->loop().now(), nextName));
    const mirvex::Prayer p[] = {mirvex::Prayer::fajr, mirvex::Prayer::sunrise, mirvex::Prayer::dhuhr,
                                mirvex::Prayer::asr,  mirvex::Prayer::maghrib, mirvex::Prayer::isha};
    for (int i = 0; i < 6; ++i) {
      const auto& r = row(*tester, i);
      if (current) EXPECT_EQ(r.args.isCurrentPrayer, i == *current) << i;
      EXPECT_EQ(r.args.timeText, formatPrayerTimeForDisplay(true, *day.timeForPrayer(p[i]))) << i;
    }
    EXPECT_TRUE(shows(CurrentDateWidget::text(date, "en")));
  }
};

TEST_F(PrayerScreenTest, MountsWithTheDaysRows) {
  mount(DateTime::local(2026, 3, 3, 10, 0));
  EXPECT_TRUE(state().isReady());
  for (auto name : {en->fajr(), en->sunrise(), en->dhuhr(), en->asr(), en->maghrib(), en->isha()})
    EXPECT_TRUE(shows(name)) << name;
  EXPECT_TRUE(shows(en->extraPrayersShowMorePill()));
  EXPECT_EQ(state().dayPageIndex(), AdditionalPrayersService::calendarStartIndex());
}


// The row semantics of list index i.
const PrayerTimeSemantics& row(ui::WidgetTester& t, int i) {
  return t.widget<PrayerTimeSemantics>(ui::find::byKey(ui::Key("prayer_row_" + std::to_string(i))));
}
int rowCount(ui::WidgetTester& t) {
  int n = 0;
  while (t.any(ui::find::byKey(ui::Key("prayer_row_" + std::to_string(n))))) ++n;
  return n;
}

TEST_F(PrayerScreenTest, TheFourViewsAndTheirRows) {
  struct View {
    bool expanded, bothAsr;
    int prayerRows;
  } views[] = {{false, false, 6}, {false, true, 7}, {true, false, 9}, {true, true, 10}};
  for (const auto& v : views) {
    SCOPED_TRACE(testing::Message() << "expanded " << v.expanded << " both " << v.bothAsr);
    mount(DateTime::local(2026, 3, 3, 10, 0), {.expanded = v.expanded, .bothAsr = v.bothAsr});
    tester->pump(Duration::seconds(1));
    EXPECT_EQ(rowCount(*tester), v.prayerRows);
    EXPECT_EQ(state().extraPrayersExpanded(), v.expanded);
    if (v.expanded) {
      // Duha: row number 6, no icon, nothing to tap.
      const auto& duha = row(*tester, 2);
      EXPECT_EQ(duha.args.label, en->duha());
      EXPECT_FALSE(duha.args.onTap);
      EXPECT_FALSE(duha.args.hint.has_value());
      EXPECT_FALSE(duha.args.notificationStatus.has_value());
      const auto& slot = tester->widget<PrayerTimeSlot>(
          ui::find::descendant(ui::find::byKey(ui::Key("prayer_row_2")), ui::find::byType<PrayerTimeSlot>()));
      EXPECT_EQ(slot.args.rowNumber, 6);
      EXPECT_EQ(slot.args.icon, PrayerRowIcon::none);
      int isha = v.bothAsr ? 7 : 6;
      EXPECT_EQ(row(*tester, isha).args.label, en->isha());
      EXPECT_TRUE(row(*tester, isha).args.onTap);
      EXPECT_EQ(row(*tester, isha + 1).args.label, en->middleOfTheNight());
      EXPECT_EQ(row(*tester, isha + 2).args.label, en->lastThirdOfNight());
      EXPECT_FALSE(row(*tester, isha + 1).args.onTap);
    }
    if (v.bothAsr) {
      // The user's madhab is the earlier Asr: the two-shadow-length row is inert.
      int first = v.expanded ? 4 : 3;
      EXPECT_EQ(row(*tester, first).args.label, en->asr() + ", " + en->onboardingOneMithl());
      EXPECT_TRUE(row(*tester, first).args.onTap);
      EXPECT_EQ(row(*tester, first + 1).args.label, en->asr() + ", " + en->onboardingTwoMithl());
      EXPECT_FALSE(row(*tester, first + 1).args.onTap);
      EXPECT_FALSE(row(*tester, first + 1).args.notificationStatus.has_value());
      EXPECT_EQ(row(*tester, first + 2).args.label, en->maghrib());
      // Maghrib keeps its own time.
      EXPECT_EQ(row(*tester, first + 2).args.timeText,
                formatPrayerTimeForDisplay(true, fixture->prayers->getPrayerTime(PrayerTime::maghrib)));
    }
    TearDown();
    SetUp();
  }
}

// With the later Asr, where the Sun barely clears the Asr altitudes at noon: Uelen on 1 December
// 2027 (the one-shadow Sun's descent before the method's Dhuhr) and Luleå on 14 December (the Sun
// at transit a hair under the one-shadow altitude), whose one-shadow row once read "–". Both
// rows have their times, after Dhuhr, the one-shadow first; at 12:30 the earlier one is finished
// and the later one current.
TEST_F(PrayerScreenTest, BothAsrRowsHaveTheirTimesWhereTheSunBarelyClearsThem) {
  struct Case {
    const char* zone;
    double latitude, longitude;
    int day;
  };
  const Case cases[] = {{"Asia/Anadyr", 66.16, -169.8, 1}, {"Europe/Stockholm", 65.5848, 22.1547, 14}};
  const core::TimeZone& saved = core::TimeZone::device();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    core::TimeZone::setDevice(core::TimeZone::get(c.zone));
    prepare(DateTime::local(2027, 12, c.day, 12, 30), {.bothAsr = true});
    fixture->prayers->setCoordinates({c.latitude, c.longitude});
    fixture->prayers->setParamInt(5);
    fixture->prayers->setMadhab(mirvex::Madhab::hanafi);
    const auto one = fixture->prayers->getAsrTimeByMadhab(mirvex::Madhab::shafi);
    const auto two = fixture->prayers->getAsrTimeByMadhab(mirvex::Madhab::hanafi);
    ASSERT_TRUE(one && two);
    EXPECT_TRUE(fixture->prayers->getPrayerTime(PrayerTime::dhuhr).isBefore(*one) && !two->isBefore(*one));
    show();
    tester->pump(Duration::seconds(1));
    PrayerListLayout l{.showBothAsr = true, .earlierAsr = false};
    const auto& first = row(*tester, l.firstAsrListIndex());
    EXPECT_EQ(first.args.timeText, formatPrayerTimeForDisplay(true, *one));
    EXPECT_FALSE(first.args.isCurrentPrayer);
    const ui::Key key("prayer_row_" + std::to_string(l.firstAsrListIndex()));
    const auto& slot =
        tester->widget<PrayerTimeSlot>(ui::find::descendant(ui::find::byKey(key), ui::find::byType<PrayerTimeSlot>()));
    EXPECT_TRUE(slot.args.isFinished);
    const auto& second = row(*tester, l.secondAsrListIndex());
    EXPECT_EQ(second.args.timeText, formatPrayerTimeForDisplay(true, *two));
    EXPECT_TRUE(second.args.isCurrentPrayer);
    TearDown();
    SetUp();
  }
  core::TimeZone::setDevice(saved);
}

TEST_F(PrayerScreenTest, RowSemanticsOfTheCurrentPrayer) {
  prepare(DateTime::local(2026, 3, 3, 10, 0));
  auto dhuhr = fixture->prayers->getPrayerTime(PrayerTime::dhuhr);
  tester->loop().setWallClock(dhuhr + Duration::minutes(5));
  show();
  tester->pump(Duration::seconds(1));
  const auto& r = row(*tester, 2);
  EXPECT_EQ(r.args.label, en->dhuhr());
  EXPECT_TRUE(r.args.isCurrentPrayer);
  EXPECT_EQ(r.value(), formatPrayerTimeForDisplay(true, dhuhr) + ", " + en->prayerTimeNotificationOn() + ", " +
                           en->currentPrayer());
  EXPECT_EQ(r.args.hint, en->changeNotificationSettings());
  EXPECT_FALSE(row(*tester, 1).args.isCurrentPrayer);
  std::string tree = tester->dumpSemantics();
  EXPECT_NE(tree.find("value: \"" + r.value() + "\""), std::string::npos) << tree;
  EXPECT_NE(tree.find("selected"), std::string::npos);
  // A tap opens the prayer's notification settings (prayer index 2).
  int opened = -1;
  fixture->services->openNotificationModal = [&](ui::BuildContext&, int i) {
    opened = i;
    return runtime::Future<void>::done();
  };
  tester->tap(ui::find::byKey(ui::Key("prayer_row_2")));
  EXPECT_EQ(opened, 2);
}

// Each frame reads the days anew: the frame after Dhuhr begins marks Dhuhr's row.
TEST_F(PrayerScreenTest, TheCurrentRowMovesOnceTheNextPrayerBegins) {
  prepare(DateTime::local(2026, 3, 3, 0, 0));
  auto dhuhr = fixture->prayers->getPrayerTime(PrayerTime::dhuhr);
  tester->loop().setWallClock(dhuhr - Duration::seconds(2));
  show();
  EXPECT_TRUE(row(*tester, 1).args.isCurrentPrayer);
  EXPECT_FALSE(row(*tester, 2).args.isCurrentPrayer);
  tester->pump(Duration::seconds(3));
  EXPECT_FALSE(row(*tester, 1).args.isCurrentPrayer);
  EXPECT_TRUE(row(*tester, 2).args.isCurrentPrayer);
}

TEST_F(PrayerScreenTest, SystemNotificationsOffMuteEveryRow) {
  prepare(DateTime::local(2026, 3, 3, 10, 0));
  platform::ChannelRegistry::instance().setMethodHandler(
      platform::Permissions::kChannel, platform::syncHandler([](const platform::MethodCall&) { return core::Json("denied"); }));
  show();
  tester->pump(Duration::seconds(1));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(row(*tester, i).args.notificationStatus, en->prayerTimeNotificationOff()) << i;
}

TEST_F(PrayerScreenTest, TheToggleExpandsThenScrollsAndCollapsesToTheTop) {
  mount(DateTime::local(2026, 3, 3, 10, 0));
  tester->drag(ui::find::byKey(ui::Key("prayers_scroll")), {0, -400});
  settle();
  tester->tap(ui::find::byKey(ui::Key("extra_prayers_toggle")));
  tester->pump();
  EXPECT_TRUE(state().extraPrayersExpanded());
  EXPECT_EQ(rowCount(*tester), 9);
  tester->pump(Duration::milliseconds(300));  // the scroll waits 300 ms, then runs 500 ms
  settle();
  ui::ScrollController* scroll =
      tester->widget<ui::SingleChildScrollView>(ui::find::byType<ui::SingleChildScrollView>()).args.controller;
  double bottom = scroll->position().maxScrollExtent();
  EXPECT_GT(bottom, 0);
  EXPECT_DOUBLE_EQ(scroll->offset(), bottom);  // scrolled to the end
  tester->tap(ui::find::byKey(ui::Key("extra_prayers_toggle")));
  tester->pump();
  EXPECT_FALSE(state().extraPrayersExpanded());
  EXPECT_EQ(rowCount(*tester), 6);
  EXPECT_DOUBLE_EQ(scroll->offset(), 0);
}

// --- the clock ---

TEST_F(PrayerScreenTest, CountdownFormsBeforeDhuhr) {
  struct Case {
    Duration before;
    std::string expected;
  } cases[] = {{Duration::seconds(59), "59 secs until Dhuhr"},
               {Duration::seconds(60), "1 min until Dhuhr"},
               {Duration::seconds(2 * 3600 + 30), "2 hrs until Dhuhr"},
               {Duration::seconds(2 * 3600 + 5 * 60), "2 hrs 5 mins until Dhuhr"}};
  for (const auto& c : cases) {
    prepare(DateTime::local(2026, 3, 3, 0, 0));
    auto dhuhr = fixture->prayers->getPrayerTime(PrayerTime::dhuhr);
    tester->loop().setWallClock(dhuhr - c.before);
    show();
    const auto& sem = tester->widget<PrayerCountdownSemantics>(ui::find::byKey(ui::Key("prayer-page-countdown-semantics")));
    EXPECT_EQ(sem.value, c.expected);
    EXPECT_EQ(sem.label, en->nextPrayerCountdown());
    TearDown();
    SetUp();
  }
}

// The count keeps its day schedule between redraws and takes the next one as Dhuhr begins.
TEST_F(PrayerScreenTest, TheCountCrossesIntoTheNextPrayer) {
  prepare(DateTime::local(2026, 3, 3, 0, 0));
  auto dhuhr = fixture->prayers->getPrayerTime(PrayerTime::dhuhr);
  tester->loop().setWallClock(dhuhr - Duration::seconds(2));
  show();
  auto value = [&] {
    return tester->widget<PrayerCountdownSemantics>(ui::find::byKey(ui::Key("prayer-page-countdown-semantics"))).value;
  };
  EXPECT_EQ(value(), "2 secs until Dhuhr");
  tester->pump(Duration::seconds(1));
  EXPECT_NE(value().find("until Dhuhr"), std::string::npos) << value();
  tester->pump(Duration::seconds(2));
  EXPECT_NE(value().find("until Asr"), std::string::npos) << value();
}

TEST_F(PrayerScreenTest, TheLabelReadsDuhaFifteenMinutesAfterSunrise) {
  prepare(DateTime::local(2026, 3, 3, 0, 0));
  auto sunrise = fixture->prayers->getPrayerTime(PrayerTime::sunrise);
  tester->loop().setWallClock(sunrise + Duration::seconds(14 * 60 + 59));
  show();
  EXPECT_TRUE(shows(en->sunrise()));
  EXPECT_TRUE(tester->any(ui::find::descendant(ui::find::byType<CurrentPrayerTextWidget>(), ui::find::text(en->sunrise()))));
  tester->pump(Duration::seconds(1));
  // The label changes when the screen rebuilds; the tick rebuilds only on a prayer change, so
  // it is read again at a rebuild.
  tester->pumpWidget(fixture->app());
  EXPECT_TRUE(tester->any(ui::find::descendant(ui::find::byType<CurrentPrayerTextWidget>(), ui::find::text(en->duha()))));
}

// Vorkuta in June (the default method): the next day's Fajr begins before midnight. From it the
// title, the countdown and the highlighted row name that Fajr and its time: today's page shows
// that day's prayers, under its date. A minute before it, the evening's Isha.
TEST_F(PrayerScreenTest, FromTheNextDaysFajrBeforeMidnightTheScreenNamesThatFajr) {
  const core::TimeZone& saved = core::TimeZone::device();
  struct Case {
    const char* what;
    Duration fromFajr;
    bool fajrCurrent;
  } cases[] = {{"after it", Duration::minutes(5), true}, {"before it", Duration::minutes(-1), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The days as the screen's manager gives them.
    showFarNorth(DateTime::utc(2027, 6, 4, 12, 0), {67.4974, 64.0611}, "Europe/Moscow");
    const auto fourth = fixture->prayers->prayerTimesOn({2027, 6, 4});
    const auto fifth = fixture->prayers->prayerTimesOn({2027, 6, 5});
    ASSERT_EQ(fifth.fajr().toLocal().day(), 4);
    TearDown();
    SetUp();
    showFarNorth(fifth.fajr() + c.fromFajr, {67.4974, 64.0611}, "Europe/Moscow");
    // The current row: the Fajr row of the fifth, or the Isha row of the fourth.
    if (c.fajrCurrent) {
      expectScreenNames(en->fajr(), fifth.sunrise(), en->sunrise(), fifth, 0, DateTime::local(2027, 6, 5));
    } else {
      expectScreenNames(en->isha(), fifth.fajr(), en->fajr(), fourth, 5, DateTime::local(2027, 6, 4));
    }
    TearDown();
    SetUp();
  }
  core::TimeZone::setDevice(saved);
}

// Salekhard in July (the default method): on some nights a day's Isha begins after midnight
// (the 10th's at 00:05 on the 11th as onboarding sets the app). Until it the title, the
// countdown and the highlighted row name that day's Maghrib and that Isha next: today's page
// shows that day's prayers under its date, and its Hijri line is the evening's, as a minute after
// that Maghrib (the page's Hijri date, the coming one beside the moon); the curve's dots are that
// day's. From that Isha, the next day's page names it.
TEST_F(PrayerScreenTest, UntilYesterdaysIshaAfterMidnightTheScreenNamesItsMaghrib) {
  const core::TimeZone& saved = core::TimeZone::device();
  const mirvex::Coordinates salekhard{66.5299, 66.6019};
  auto hijriLine = [&] {
    for (const auto& t : tester->texts()) {
      if (t.find(" 1449") != std::string::npos) return t;
    }
    return std::string();
  };
  struct Case {
    const char* what;
    Duration fromIsha;
    bool maghribCurrent;
  } cases[] = {{"before it", Duration::minutes(-1), true}, {"after it", Duration::minutes(1), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    showFarNorth(DateTime::utc(2027, 7, 1, 12, 0), salekhard, "Asia/Yekaterinburg");
    // The first night of July whose Isha begins after midnight, and its Hijri line a minute
    // after its Maghrib.
    int day = 1;
    while (day < 31 && fixture->prayers->prayerTimesOn({2027, 7, day}).isha().toLocal().day() == day) ++day;
    ASSERT_LT(day, 31);
    const auto evening = fixture->prayers->prayerTimesOn({2027, 7, day});
    const auto after = fixture->prayers->prayerTimesOn({2027, 7, day + 1});
    TearDown();
    SetUp();
    showFarNorth(evening.maghrib() + Duration::minutes(1), salekhard, "Asia/Yekaterinburg");
    const std::string eveningsHijri = hijriLine();
    ASSERT_FALSE(eveningsHijri.empty());
    TearDown();
    SetUp();
    showFarNorth(evening.isha() + c.fromIsha, salekhard, "Asia/Yekaterinburg");
    if (c.maghribCurrent) {
      expectScreenNames(en->maghrib(), evening.isha(), en->isha(), evening, 4, DateTime::local(2027, 7, day));
    } else {
      expectScreenNames(en->isha(), after.fajr(), en->fajr(), after, std::nullopt, DateTime::local(2027, 7, day + 1));
    }
    EXPECT_EQ(hijriLine(), eveningsHijri);
    // The curve's dots are the shown day's.
    const auto& paint = tester->widget<ui::CustomPaint>(
        ui::find::descendant(ui::find::byType<DotsWidget>(), ui::find::byType<ui::CustomPaint>()));
    auto dots = std::dynamic_pointer_cast<const TimeOfDaySineCurvePainter>(paint.painter);
    ASSERT_TRUE(dots);
    const mirvex::PrayerTimes& shown = c.maghribCurrent ? evening : after;
    EXPECT_EQ(dots->args.maghrib, shown.maghrib());
    EXPECT_EQ(dots->args.isha, shown.isha());
    TearDown();
    SetUp();
  }
  core::TimeZone::setDevice(saved);
}

// Uelen in June (the default method): 5 June's Fajr begins at 23:57 on the 4th. From it the
// moment is in the 5th's own Hijri day (30 Dhul-Hijjah, begun at the 4th's Maghrib) until the
// 5th's Maghrib: the page of the 5th reads it, its indicator the 6th's (1 Muharram), at 23:58 as
// at midnight; the moon banner is asked about that evening's Hijri day, the curve's dots are the
// 5th's, and the calendar opens on the 5th as today, a pick of the 6th landing one page on. By
// day on the 4th, the 4th's.
TEST_F(PrayerScreenTest, FromTheNextDaysFajrBeforeMidnightTheScreenIsInThatDaysHijriDay) {
  const core::TimeZone& saved = core::TimeZone::device();
  core::TimeZone::setDevice(core::TimeZone::get("Asia/Anadyr"));
  struct Case {
    const char* what;
    DateTime at;
    int shownDay;
    const char *hijri, *indicator;
    bool evening;  // the banner's: against the calendar day
  } cases[] = {
      {"at 23:58 on the 4th", DateTime::local(2027, 6, 4, 23, 58, 10), 5, "30 Dhul-Hijjah", "1 Muharram", true},
      {"at midnight", DateTime::local(2027, 6, 5, 0, 0, 30), 5, "30 Dhul-Hijjah", "1 Muharram", false},
      {"by day on the 4th", DateTime::local(2027, 6, 4, 12, 0), 4, "29 Dhul-Hijjah 1448", "30", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(c.at);
    // The phone's zone is the place's (the fixture's is Makkah's).
    core::TimeZone::setDevice(core::TimeZone::get("Asia/Anadyr"));
    fixture->prayers->setParamInt(5);
    fixture->prayers->setCoordinates({66.16, -169.8});
    const auto shown = fixture->prayers->prayerTimesOn({2027, 6, c.shownDay});
    ASSERT_EQ(fixture->prayers->prayerTimesOn({2027, 6, 5}).fajr().toLocal().day(), 4);
    tester->loop().setWallClock(c.at);
    std::optional<bool> evening;
    fixture->services->moonBannerDue = [&](int64_t, bool e) {
      evening = e;
      return false;
    };
    std::optional<CalendarSheetRequest> opened;
    fixture->services->openCalendarSheet = [&](ui::BuildContext&, CalendarSheetRequest r) {
      opened = std::move(r);
      return runtime::Future<void>::done();
    };
    fixture->services->readCalendarTimeZoneId = [] { return runtime::Future<std::optional<std::string>>::value(std::nullopt); };
    show();
    tester->pump(Duration::seconds(1));
    EXPECT_TRUE(shows(CurrentDateWidget::text(DateTime::local(2027, 6, c.shownDay), "en")));
    auto inHijriLine = [&](const char* text) {
      return tester->any(ui::find::descendant(ui::find::byType<HijriDateWidget>(), ui::find::text(text)));
    };
    EXPECT_TRUE(inHijriLine(c.hijri));
    EXPECT_TRUE(inHijriLine(c.indicator));
    EXPECT_EQ(evening, c.evening);
    const auto& paint = tester->widget<ui::CustomPaint>(
        ui::find::descendant(ui::find::byType<DotsWidget>(), ui::find::byType<ui::CustomPaint>()));
    auto dots = std::dynamic_pointer_cast<const TimeOfDaySineCurvePainter>(paint.painter);
    ASSERT_TRUE(dots);
    EXPECT_EQ(dots->args.fajr, shown.fajr());
    EXPECT_EQ(dots->args.maghrib, shown.maghrib());
    // On the Gregorian line: the middle of the date row is the Hijri indicator's button.
    tester->tap(ui::find::text(CurrentDateWidget::text(DateTime::local(2027, 6, c.shownDay), "en")));
    tester->pump();
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->opening.toLocal().day(), c.shownDay);
    EXPECT_EQ(opened->initial, DateTime::local(2027, 6, c.shownDay));
    ASSERT_TRUE(opened->clock);
    EXPECT_EQ(opened->clock()->toLocal().day(), c.shownDay);
    opened->onDaySelected(DateTime::local(2027, 6, c.shownDay + 1));
    tester->pump();
    EXPECT_EQ(state().dayPageIndex(), AdditionalPrayersService::calendarStartIndex() + 1);
    TearDown();
    SetUp();
  }
  core::TimeZone::setDevice(saved);
}

TEST_F(PrayerScreenTest, BeforeFajrTheLabelReadsIsha) {
  prepare(DateTime::local(2026, 3, 3, 0, 0));
  auto fajr = fixture->prayers->getPrayerTime(PrayerTime::fajr);
  tester->loop().setWallClock(fajr - Duration::minutes(30));
  show();
  EXPECT_TRUE(tester->any(ui::find::descendant(ui::find::byType<CurrentPrayerTextWidget>(), ui::find::text(en->isha()))));
  const auto& sem = tester->widget<PrayerCountdownSemantics>(ui::find::byKey(ui::Key("prayer-page-countdown-semantics")));
  EXPECT_EQ(sem.value, "30 mins until Fajr");
}

// --- resume ---

TEST_F(PrayerScreenTest, ResumeRebuildsByTheMasterSwitchAsItStands) {
  struct Case {
    std::optional<bool> stored;
    bool fullRebuild;
  } cases[] = {{std::nullopt, true}, {true, true}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? (*c.stored ? "true" : "false") : "absent");
    prepare(DateTime::local(2026, 3, 3, 10, 0));
    // The permission check never answers, so the switch keeps the value it started with.
    runtime::Completer<core::Json> never;
    platform::ChannelRegistry::instance().setMethodHandler(
        platform::Permissions::kChannel, [&never](const platform::MethodCall&) { return never.future(); });
    NotificationManagerSettings n;
    n.fajrAllowed = n.dhuhrAllowed = true;
    n.notifsAllowed = c.stored;
    fixture->notifications = std::make_shared<NotificationManager>(n);
    show();
    tester->pump(Duration::seconds(1));
    calls.clear();
    tester->setAppLifecycleState(ui::AppLifecycleState::inactive);
    tester->setAppLifecycleState(ui::AppLifecycleState::resumed);
    tester->pump(Duration::seconds(1));
    EXPECT_EQ(callsOn("com.zandrel.zandrel/local_notifications") > 0, c.fullRebuild);
    EXPECT_GT(callsOn("com.zandrel.zandrel/prayerAlarm") + callsOn("com.zandrel.zandrel/local_notifications"), 0);
    EXPECT_EQ(fixture->notifications->notifsAllowed(), c.stored);
    TearDown();
    SetUp();
  }
}

TEST_F(PrayerScreenTest, FiveManagerNoticesInASecondReachTheWeatherOnce) {
  prepare(DateTime::local(2026, 3, 3, 10, 0));
  int refreshes = 0;
  fixture->services->weatherFeatureEnabled = [] { return true; };
  fixture->services->requestWeatherRefresh = [&] { ++refreshes; };
  show();
  tester->pump(Duration::seconds(3));
  refreshes = 0;
  for (int i = 0; i < 5; ++i) {
    fixture->prayers->notifyListeners();
    tester->pump(Duration::milliseconds(150));
  }
  EXPECT_EQ(refreshes, 0);
  tester->pump(Duration::milliseconds(1000));
  EXPECT_EQ(refreshes, 1);
  tester->pump(Duration::seconds(2));
  EXPECT_EQ(refreshes, 1);
}

// --- pull to refresh ---

TEST_F(PrayerScreenTest, PullWithManualLocationOpensTheSheetAndEndsAtOnce) {
  mount(DateTime::local(2026, 3, 3, 10, 0), {.manualLocation = true});
  int sheets = 0;
  fixture->services->openNoPermissionSheet = [&](ui::BuildContext&) {
    ++sheets;
    return runtime::Future<void>::done();
  };
  state().refreshController().requestRefresh();
  tester->pump();
  EXPECT_EQ(sheets, 1);
  EXPECT_EQ(state().refreshController().status(), ui::RefreshStatus::completed);
  tester->pump(Duration::milliseconds(700));
  EXPECT_EQ(state().refreshController().status(), ui::RefreshStatus::idle);
}

// The moon-sighting banner is the main column's last card while it is due for the offset and
// the evening flag of the draw; its redraw hides it once it is no longer due.
TEST_F(PrayerScreenTest, TheMoonBannerShowsWhileDueAndItsRedrawHidesIt) {
  const ui::Key key("moon_banner");
  struct Case {
    int hour;
    bool evening;
  };
  for (Case c : {Case{10, false}, Case{22, true}}) {
    SCOPED_TRACE(c.hour);
    prepare(DateTime::local(2026, 2, 18, c.hour, 0));
    bool due = true;
    std::optional<bool> asked;
    std::function<void()> redraw;
    fixture->services->moonBannerDue = [&](int64_t, bool evening) {
      asked = evening;
      return due;
    };
    fixture->services->moonBanner = [&](ui::BuildContext&, int64_t, bool evening, std::function<void()> r) -> ui::WidgetPtr {
      EXPECT_EQ(evening, c.evening);
      redraw = r;
      return ui::SizedBox({.height = 10, .key = key});
    };
    show();
    EXPECT_EQ(asked, c.evening);
    EXPECT_TRUE(tester->any(ui::find::byKey(key)));
    ASSERT_TRUE(redraw);
    due = false;
    redraw();
    tester->pump();
    EXPECT_FALSE(tester->any(ui::find::byKey(key)));
    tester->pumpWidget(ui::SizedBox({}));
    redraw();  // the screen has gone: nothing to redraw
    tester->pump();
    TearDown();
    SetUp();
  }
}

TEST_F(PrayerScreenTest, DisposedMidPullLeavesTheRestUndone) {
  mount(DateTime::local(2026, 3, 3, 10, 0));
  int shortcuts = 0;
  fixture->services->forceRefreshShortcuts = [&] {
    ++shortcuts;
    return runtime::Future<void>::done();
  };
  state().refreshController().requestRefresh();
  tester->pump(Duration::milliseconds(500));
  tester->pumpWidget(ui::SizedBox({}));
  tester->pump(Duration::seconds(3));
  EXPECT_EQ(shortcuts, 0);
}

TEST_F(PrayerScreenTest, PullRefreshesTheLocationThenCloses) {
  mount(DateTime::local(2026, 3, 3, 10, 0));
  int shortcuts = 0;
  fixture->services->forceRefreshShortcuts = [&] {
    ++shortcuts;
    return runtime::Future<void>::done();
  };
  state().refreshController().requestRefresh();
  tester->pump(Duration::milliseconds(900));
  EXPECT_EQ(shortcuts, 0);  // a second passes first
  tester->pump(Duration::milliseconds(200));
  tester->pump();
  EXPECT_EQ(shortcuts, 1);
  EXPECT_TRUE(fixture->prayers->gpsLocationEnabled());
  EXPECT_EQ(state().refreshController().status(), ui::RefreshStatus::completed);
}

// --- the date row ---

TEST_F(PrayerScreenTest, ArrowsMoveADayAndPageZeroHasNoDayBefore) {
  mount(DateTime::local(2026, 3, 3, 10, 0));
  int start = AdditionalPrayersService::calendarStartIndex();
  tester->tap(ui::find::byKey(ui::Key("next_day")));
  settle();
  EXPECT_EQ(state().dayPageIndex(), start + 1);
  tester->tap(ui::find::byKey(ui::Key("previous_day")));
  settle();
  EXPECT_EQ(state().dayPageIndex(), start);
  TearDown();
  SetUp();
  mount(DateTime::local(2026, 3, 3, 10, 0), {.dayOffset = -start});
  EXPECT_EQ(state().dayPageIndex(), 0);
  tester->tap(ui::find::byKey(ui::Key("previous_day")));
  settle();
  EXPECT_EQ(state().dayPageIndex(), 0);
}

TEST_F(PrayerScreenTest, RightToLeftSwapsTheArrows) {
  mount(DateTime::local(2026, 3, 3, 10, 0), {.lang = "ar", .rtl = true});
  auto assetOf = [&](const char* key) {
    return tester->widget<DateToggleIcon>(ui::find::descendant(ui::find::byKey(ui::Key(key)), ui::find::byType<DateToggleIcon>()))
        .args.asset;
  };
  EXPECT_EQ(assetOf("previous_day"), "right_arrow.svg");
  EXPECT_EQ(assetOf("next_day"), "left_arrow.svg");
  EXPECT_GT(tester->getCenter(ui::find::byKey(ui::Key("previous_day"))).dx,
            tester->getCenter(ui::find::byKey(ui::Key("next_day"))).dx);
}

TEST_F(PrayerScreenTest, ACalendarPickThreeDaysBack) {
  prepare(DateTime::local(2026, 3, 3, 10, 0));
  std::optional<CalendarSheetRequest> opened;
  fixture->services->readCalendarTimeZoneId = [] { return runtime::Future<std::optional<std::string>>::value("Asia/Riyadh"); };
  fixture->services->openCalendarSheet = [&](ui::BuildContext&, CalendarSheetRequest r) {
    opened = std::move(r);
    return runtime::Future<void>::done();
  };
  show();
  tester->tap(ui::find::byKey(ui::Key("choose_date")));
  tester->pump();
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(opened->timeZoneId, "Asia/Riyadh");
  EXPECT_EQ(opened->initial, DateTime::local(2026, 3, 3));
  EXPECT_EQ(opened->last, DateTime::local(2036, 12, 31));
  opened->onDaySelected(DateTime::local(2026, 2, 28));
  tester->pump();
  EXPECT_EQ(state().dayPageIndex(), AdditionalPrayersService::calendarStartIndex() - 3);
  EXPECT_TRUE(platform::SharedPrefs::instance().getBool("discoveryCalendarSheetSeen").value_or(false));
}

TEST_F(PrayerScreenTest, TwentyYearsAheadOpensTheCalendarOnItsLastDay) {
  prepare(DateTime::local(2026, 3, 3, 10, 0), {.dayOffset = 20 * 366});
  std::optional<CalendarSheetRequest> opened;
  fixture->services->openCalendarSheet = [&](ui::BuildContext&, CalendarSheetRequest r) {
    opened = std::move(r);
    return runtime::Future<void>::done();
  };
  fixture->services->readCalendarTimeZoneId = [] { return runtime::Future<std::optional<std::string>>::value(std::nullopt); };
  show();
  tester->tap(ui::find::byKey(ui::Key("choose_date")));
  tester->pump();
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(opened->initial, DateTime::local(2036, 12, 31));
}

// --- do not disturb ---

TEST_F(PrayerScreenTest, DoNotDisturbKeepsTheScreenAwakeUntilTapped) {
  mount(DateTime::local(2026, 3, 3, 10, 0));
  tester->tap(ui::find::byKey(ui::Key("do_not_disturb_corner")));
  tester->pump();
  tester->pump();
  EXPECT_TRUE(state().doNotDisturb());
  EXPECT_TRUE(fixture->theme->doNotDisturb());
  EXPECT_TRUE(shows(en->doNotDisturbGreeting()));
  ASSERT_EQ(keepAwake.size(), 1u);
  EXPECT_EQ(keepAwake[0], (core::Json{{"enable", true}}));
  tester->tap(ui::find::byKey(ui::Key("do_not_disturb")));
  tester->pump();
  tester->pump();
  EXPECT_FALSE(state().doNotDisturb());
  EXPECT_FALSE(fixture->theme->doNotDisturb());
  ASSERT_EQ(keepAwake.size(), 2u);
  EXPECT_EQ(keepAwake[1], (core::Json{{"enable", false}}));
}

TEST_F(PrayerScreenTest, DoNotDisturbWaitsWhileTheAdditionalTimesShow) {
  mount(DateTime::local(2026, 3, 3, 10, 0), {.expanded = true});
  tester->pump(Duration::seconds(1));
  state().showDoNotDisturb();
  tester->pump();
  EXPECT_FALSE(state().doNotDisturb());
}

TEST(DoNotDisturbPieces, UnderlinesOddPieces) {
  using P = std::vector<std::pair<std::string, bool>>;
  EXPECT_EQ(DoNotDisturb::pieces("I'm just **praying** 😃"), (P{{"I'm just ", false}, {"praying", true}, {" 😃", false}}));
  EXPECT_EQ(DoNotDisturb::pieces("plain"), (P{{"plain", false}}));
}

TEST_F(PrayerScreenTest, TheNoLocationNoticeNamesTheDefaultPlace) {
  mount(DateTime::local(2026, 3, 3, 10, 0), {.manualLocation = true});
  EXPECT_TRUE(shows(" " + en->settingsDefaultLocationNotice()));
  EXPECT_TRUE(NoLocationPermissionHeaderWidget::isDefaultLocation(std::string("London - default")));
  EXPECT_FALSE(NoLocationPermissionHeaderWidget::isDefaultLocation(std::string("London - Default")));
  EXPECT_FALSE(NoLocationPermissionHeaderWidget::isDefaultLocation(std::nullopt));
}

// The notice stands over the page's top; the current prayer's title starts below it, one line
// of notice (English) or two (German, at 393 points).
class NoLocationNoticeTest : public PrayerScreenTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(NoLocationNoticeTest, TheTitleStartsBelowTheNotice) {
  mount(DateTime::local(2026, 3, 3, 10, 0), {.lang = GetParam(), .manualLocation = true});
  auto l10n = lookupAppLocalizations(GetParam());
  const ui::Rect notice = tester->getRect(ui::find::textContaining(l10n->settingsDefaultLocationNotice()));
  const ui::Rect title = tester->getRect(ui::find::byType<CurrentPrayerTextWidget>());
  EXPECT_GE(title.top, notice.bottom + Dimensions::dynamicSizeOf(8) + Dimensions::dynamicSizeOf(14) - 0.5)
      << "below the card and the block's inset";
}

INSTANTIATE_TEST_SUITE_P(Languages, NoLocationNoticeTest, ::testing::Values("en", "de"));

// --- mosque sources ---

class MosqueDouble : public PrayerScreenMosques {
 public:
  bool active = true, nearby = false;
  int64_t epoch = 7;
  int saved = 0, selected = 0;
  int64_t selections = 0;
  std::vector<std::pair<int, int64_t>> asked;
  bool isActive() const override { return active; }
  std::optional<int64_t> activeAccessEpoch() const override {
    return active ? std::optional<int64_t>(epoch) : std::nullopt;
  }
  int savedCount() const override { return saved; }
  std::string savedName(int k) const override { return "Masjid " + std::to_string(k); }
  int activeSourceIndex() const override { return selected; }
  bool selectSourceIndex(int k, int64_t e) override {
    asked.emplace_back(k, e);
    if (!isCurrentAccessEpoch(e)) return false;
    ++selections;
    selected = k;
    return true;
  }
  int64_t sourceSelectionCount() const override { return selections; }
  bool nearbyOffered() const override { return nearby; }
  // Mosques of their own where the test gives them.
  std::vector<MasjidSummary> mosques;
  std::optional<MasjidSummary> savedMosque(int k) const override {
    if (k >= 1 && k <= int(mosques.size())) return mosques[size_t(k - 1)];
    return std::nullopt;
  }
  std::optional<MasjidSummary> activeMasjid() const override { return active ? savedMosque(selected) : std::nullopt; }
};

MasjidSummary mosqueAt(std::string id, std::string zone, double lat, double lng) {
  MasjidSummary m;
  m.id = std::move(id);
  m.name = "Masjid " + m.id;
  m.lat = lat;
  m.lng = lng;
  m.timezone = std::move(zone);
  return m;
}

TEST_F(PrayerScreenTest, SourcePagesWithMosqueAccess) {
  struct Case {
    bool nearby;
    int saved, pages;
  } cases[] = {{true, 0, 3}, {false, 0, 2}, {true, 3, 5}};
  for (const auto& c : cases) {
    prepare(DateTime::local(2026, 3, 3, 10, 0));
    auto mosques = std::make_shared<MosqueDouble>();
    mosques->nearby = c.nearby;
    mosques->saved = c.saved;
    fixture->services->mosques = mosques;
    show();
    const auto& pager = tester->widget<ui::PageView>(ui::find::byKey(ui::Key("prayers_source_pager")));
    EXPECT_EQ(int(pager.args.children.size()), c.pages) << c.nearby << " " << c.saved;
    TearDown();
    SetUp();
  }
}

// The separators of the expanded view at night: the rows without one are the current row and the
// row above it (Maghrib and Isha while Isha is current, Isha and the middle of the night once
// that has begun).
TEST_F(PrayerScreenTest, ExpandedIshaSeparatorsOnTheRows) {
  auto separated = [&] {
    std::vector<int> out;
    for (int i = 0; i < rowCount(*tester); ++i) {
      const auto& slot = tester->widget<PrayerTimeSlot>(ui::find::descendant(
          ui::find::byKey(ui::Key("prayer_row_" + std::to_string(i))), ui::find::byType<PrayerTimeSlot>()));
      bool current = slot.args.prayerTime.isAtSameMomentAs(slot.args.currentPrayerTime);
      if (slot.args.beforeCurrent || current) out.push_back(i);
    }
    return out;
  };
  mount(DateTime::local(2026, 3, 3, 20, 0), {.expanded = true});
  tester->pump(Duration::seconds(1));
  EXPECT_EQ(separated(), (std::vector<int>{5, 6}));
  core::DateTime middle =
      AdditionalPrayersService().middleOfTheNight(*fixture->prayers, AdditionalPrayersService::calendarStartIndex()).toLocal();
  ASSERT_EQ(middle.day(), 3);  // before midnight in Makkah in March
  TearDown();
  SetUp();
  mount(middle + Duration::minutes(3), {.expanded = true});
  tester->pump(Duration::seconds(1));
  EXPECT_EQ(separated(), (std::vector<int>{6, 7}));
}

// --- the swipe glows ---

TEST_F(PrayerScreenTest, SwipeGlowsFollowThePageAFrameLate) {
  prepare(DateTime::local(2026, 3, 3, 10, 0));
  auto mosques = std::make_shared<MosqueDouble>();
  mosques->nearby = true;
  fixture->services->mosques = mosques;
  show();
  // Inserted after the frame that found them due; day colours at double strength.
  tester->pump(Duration::milliseconds(16));
  ASSERT_TRUE(tester->any(ui::find::byKey(ui::Key("nearbySwipeGlow"))));
  ASSERT_TRUE(tester->any(ui::find::byKey(ui::Key("stackSwipeGlow"))));
  const auto& glow = tester->widget<SwipeGlow>(ui::find::byKey(ui::Key("nearbySwipeGlow")));
  EXPECT_EQ(glow.args.color, ui::Color(0xFF00193E));
  EXPECT_EQ(glow.args.intensity, 2);
  EXPECT_EQ(glow.args.edge, SwipeGlowEdge::start);
  EXPECT_EQ(glow.args.semanticsLabel, en->masjidNearbyDiscoverHint());
  EXPECT_EQ(tester->widget<SwipeGlow>(ui::find::byKey(ui::Key("stackSwipeGlow"))).args.edge, SwipeGlowEdge::end);
  EXPECT_TRUE(tester->any(ui::find::bySemanticsLabel(en->masjidStackDiscoverHint())));

  // A sheet over the screen takes them away; they come back when it closes.
  ui::BuildContext& c = tester->element(ui::find::byType<PrayerScreen>());
  auto sheet = ui::showModalBottomSheet(c, {.builder = [](ui::BuildContext&) -> ui::WidgetPtr {
                                              return ui::SizedBox({.height = 100.0});
                                            }});
  settle();
  EXPECT_FALSE(state().nearbyGlow().shown());
  EXPECT_FALSE(tester->any(ui::find::byKey(ui::Key("stackSwipeGlow"))));
  ui::Navigator::of(c).pop();
  settle();
  EXPECT_TRUE(state().nearbyGlow().shown());
  EXPECT_TRUE(state().stackGlow().shown());

  // A tap on the nearby glow slides to the nearby page, which marks it seen: it goes for good.
  ui::Rect r = tester->getRect(ui::find::byKey(ui::Key("nearbySwipeGlow")));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.width(), 72);
  tester->tapAt({r.left + 10, r.center().dy});  // the 28-point strip along the edge
  settle();
  EXPECT_TRUE(mosques->nearbyPageActive);
  EXPECT_FALSE(state().nearbyGlow().shown());
  EXPECT_FALSE(state().stackGlow().shown());  // not due on the nearby page
  EXPECT_FALSE(MosqueDiscoveryHints().showNearbyGlow());
}

TEST_F(PrayerScreenTest, NoGlowsWhileDoNotDisturbOrAtNightInPeach) {
  prepare(DateTime::local(2026, 3, 3, 22, 0));
  auto mosques = std::make_shared<MosqueDouble>();
  mosques->nearby = true;
  mosques->saved = 1;  // no welcome page: only the nearby glow
  fixture->services->mosques = mosques;
  show();
  tester->pump(Duration::milliseconds(16));
  ASSERT_TRUE(state().nearbyGlow().shown());
  EXPECT_FALSE(state().stackGlow().shown());
  EXPECT_EQ(state().nearbyGlow().color, ui::Color(0xFFFBBC91));
  EXPECT_EQ(state().nearbyGlow().intensity, 1);
  state().showDoNotDisturb();
  tester->pump(Duration::milliseconds(16));
  tester->pump(Duration::milliseconds(16));
  EXPECT_FALSE(state().nearbyGlow().shown());
}

TEST_F(PrayerScreenTest, AStaleEpochIsRefused) {
  prepare(DateTime::local(2026, 3, 3, 10, 0));
  auto mosques = std::make_shared<MosqueDouble>();
  mosques->saved = 2;
  fixture->services->mosques = mosques;
  show();
  mosques->epoch = 8;  // access was turned off and on since the pages were built
  tester->drag(ui::find::byKey(ui::Key("prayers_source_pager")), {-300, 0});
  settle();
  ASSERT_FALSE(mosques->asked.empty());
  EXPECT_EQ(mosques->asked.back(), (std::pair<int, int64_t>{1, 7}));
  EXPECT_EQ(mosques->selected, 0);
  EXPECT_EQ(mosques->selections, 0);
}

TEST_F(PrayerScreenTest, SavedMosquePagesAndTheWelcomePageOpenTheSourcesSheet) {
  prepare(DateTime::local(2026, 3, 3, 10, 0));
  auto mosques = std::make_shared<MosqueDouble>();
  mosques->saved = 1;
  mosques->selected = 1;
  mosques->mosques = {mosqueAt("ldn-1", "Europe/London", 51.5, -0.1)};
  fixture->services->mosques = mosques;
  std::vector<bool> opened;
  fixture->services->openPrayerTimetables = [&](ui::BuildContext&, bool search) {
    opened.push_back(search);
    return runtime::Future<void>::done();
  };
  show();
  settle();
  // The chosen mosque's page: its timetable and pills, in its frame with the map header.
  EXPECT_TRUE(tester->any(ui::find::byKey(ui::Key("masjid_source_page_ldn-1"))));
  EXPECT_TRUE(tester->any(ui::find::byKey(ui::Key("masjid_timetable_ldn-1"))));
  EXPECT_TRUE(tester->any(ui::find::byType<MasjidMapHeader>()));
  EXPECT_TRUE(tester->any(ui::find::textContaining("Masjid ldn-1")));
  // The today chip on today opens the sources.
  tester->tap(ui::find::byType<TodayWidget>());
  tester->pump();
  EXPECT_EQ(opened, std::vector<bool>{false});
  TearDown();
  SetUp();

  // Nothing saved: the welcome page's add opens them straight in their search.
  prepare(DateTime::local(2026, 3, 3, 10, 0));
  mosques = std::make_shared<MosqueDouble>();
  fixture->services->mosques = mosques;
  opened.clear();
  fixture->services->openPrayerTimetables = [&](ui::BuildContext&, bool search) {
    opened.push_back(search);
    return runtime::Future<void>::done();
  };
  show();
  tester->drag(ui::find::byKey(ui::Key("prayers_source_pager")), {-300, 0});
  settle();
  ASSERT_TRUE(tester->any(ui::find::byKey(ui::Key("mosqueStackWelcomeAddMosque"))));
  tester->tap(ui::find::byKey(ui::Key("mosqueStackWelcomeAddMosque")));
  tester->pump();
  EXPECT_EQ(opened, std::vector<bool>{true});
}

// A mosque in a zone ahead as the source: the calendar opens on the mosque's today with its
// clock, and a pick after the source changed is dropped.
TEST_F(PrayerScreenTest, TheCalendarKeepsTheMosquesClock) {
  prepare(DateTime::local(2026, 3, 3, 23, 0));  // 09:00 on the 4th in Auckland
  auto mosques = std::make_shared<MosqueDouble>();
  mosques->saved = 2;
  mosques->selected = 1;
  mosques->mosques = {mosqueAt("akl-1", "Pacific/Auckland", -36.85, 174.76), mosqueAt("akl-2", "Pacific/Auckland", -36.9, 174.8)};
  fixture->services->mosques = mosques;
  std::optional<CalendarSheetRequest> opened;
  fixture->services->readCalendarTimeZoneId = [] { return runtime::Future<std::optional<std::string>>::value(std::nullopt); };
  fixture->services->openCalendarSheet = [&](ui::BuildContext&, CalendarSheetRequest r) {
    opened = std::move(r);
    return runtime::Future<void>::done();
  };
  show();
  // The date row reads the mosque's day.
  EXPECT_TRUE(tester->any(ui::find::textContaining("Wednesday 4 March")));
  tester->tap(ui::find::byKey(ui::Key("choose_date")));
  tester->pump();
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(opened->opening.day(), 4);
  ASSERT_TRUE(opened->clock);
  EXPECT_EQ(opened->clock()->day(), 4);
  // Its today is the 4th: a pick of the 5th is one day ahead.
  opened->onDaySelected(DateTime::local(2026, 3, 5));
  tester->pump();
  EXPECT_EQ(state().dayPageIndex(), AdditionalPrayersService::calendarStartIndex() + 1);
  // Another mosque chosen meanwhile: the pick is dropped.
  ASSERT_TRUE(mosques->selectSourceIndex(2, 7));
  opened->onDaySelected(DateTime::local(2026, 3, 10));
  tester->pump();
  EXPECT_EQ(state().dayPageIndex(), AdditionalPrayersService::calendarStartIndex() + 1);
}

// The page frame's typography: with the system's letter spacing at 2, every Arabic text is laid
// out without it and every German one with it.
class PrayerScreenSpacingTest : public PrayerScreenTest {
 protected:
  // The spacing each text of the screen in `lang` is laid out with (its own, else its parent's).
  std::vector<std::optional<double>> spacings(const char* lang) {
    prepare(DateTime::local(2026, 3, 3, 10, 0), {.lang = lang});
    tester->updateView([](ui::ViewConfiguration& v) { v.letterSpacing = 2.0; });
    show();
    std::vector<std::optional<double>> out;
    std::function<void(const ui::InlineSpan&, std::optional<double>)> walk = [&](const ui::InlineSpan& span,
                                                                              std::optional<double> above) {
      auto* text = dynamic_cast<const ui::TextSpan*>(&span);
      if (!text) return;
      std::optional<double> own = text->style && text->style->letterSpacing ? text->style->letterSpacing : above;
      if (!text->text.empty()) out.push_back(own);
      for (const auto& child : text->children) walk(*child, own);
    };
    for (ui::Element* e : tester->elements(ui::find::byType<ui::RichText>())) {
      walk(*static_cast<ui::RenderParagraph&>(*e->findRenderObject()).config().text, std::nullopt);
    }
    return out;
  }
};

TEST_F(PrayerScreenSpacingTest, ArabicTakesNoSystemLetterSpacing) {
  auto all = spacings("ar");
  EXPECT_GT(all.size(), 10u);
  for (const auto& s : all) EXPECT_EQ(s, 0.0);
}

TEST_F(PrayerScreenSpacingTest, GermanTakesTheSystemLetterSpacing) {
  auto all = spacings("de");
  EXPECT_GT(all.size(), 10u);
  for (const auto& s : all) EXPECT_EQ(s, 2.0);
}


// Leaving the app clears the Qibla tab's location mark, and the stored compass accuracy only on a
// device with a compass.
TEST_F(PrayerScreenTest, LeavingClearsTheLocationMarkAndTheDeviationOnlyWithACompass) {
  for (bool compass : {false, true}) {
    SCOPED_TRACE(compass ? "compass" : "no compass");
    prepare(DateTime::local(2026, 3, 3, 10, 0));
    int cleared = 0;
    fixture->services->clearQiblaLocationJustUpdated = [&cleared] { ++cleared; };
    fixture->services->deviceHasCompass = [compass] { return compass; };
    show();
    runtime::unawaited(platform::SharedPrefs::instance().setDouble("deviation", 4.0));
    tester->pump(Duration::milliseconds(10));
    tester->setAppLifecycleState(ui::AppLifecycleState::inactive);
    tester->pump(Duration::milliseconds(100));
    EXPECT_GE(cleared, 1);
    EXPECT_EQ(platform::SharedPrefs::instance().getDouble("deviation").has_value(), !compass);
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace tessarin
