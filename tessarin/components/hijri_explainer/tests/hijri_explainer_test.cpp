// The Hijri calendar explainer: when it shows itself, the two dates it compares, and the sheet.

#include <gtest/gtest.h>

#include "mirvex/src/prayer_times.h"
#include "platform/shared_preferences.h"
#include "platform/testing/device_zone.h"
#include "runtime/future_utils.h"
#include "tessarin/components/hijri_explainer/hijri_calendar_explainer.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/widgets/provider.h"
#include "ui/testing/widget_tester.h"

namespace tessarin {
namespace {

using core::DateTime;
using Manager = HijriCalendarExplainerManager;
using DeviceZone = platform::testing::ScopedDeviceZone;

class ExplainerTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory()); }
  void TearDown() override { platform::SharedPrefs::reset(); }
  DeviceZone zone{"UTC"};
  ui::WidgetTester t;

  template <class T>
  T await(runtime::Future<T> f) {
    t.loop().runUntilIdle();
    return f.get();
  }
  void await(runtime::Future<void> f) {
    t.loop().runUntilIdle();
    f.get();
  }
};

TEST_F(ExplainerTest, OnceInAnEveningSeventyTwoHoursOn) {
  const DateTime first = DateTime::local(2026, 3, 1, 10);
  t.loop().setWallClock(first);
  await(Manager::initialize());
  await(Manager::initialize());  // the first stamp stays
  EXPECT_EQ(platform::SharedPrefs::instance().getInt(Manager::kFirstOpenKey), first.millisecondsSinceEpoch());
  struct Case {
    int hoursLater;
    mirvex::Prayer prayer;
    bool hijriDayAhead;
    bool due;
  } cases[] = {
      {71, mirvex::Prayer::isha, true, false},
      {72, mirvex::Prayer::asr, false, false},
      {72, mirvex::Prayer::maghrib, true, true},
      {80, mirvex::Prayer::none, false, true},
      // Tomorrow's Fajr begun before midnight: its Hijri day is already on the screen.
      {80, mirvex::Prayer::fajr, true, true},
      {80, mirvex::Prayer::fajr, false, false},
  };
  for (const auto& c : cases) {
    t.loop().setWallClock(first + core::Duration::hours(c.hoursLater));
    EXPECT_EQ(await(Manager::shouldShowModal(int(c.prayer), c.hijriDayAhead)), c.due)
        << c.hoursLater << " " << int(c.prayer) << " " << c.hijriDayAhead;
  }
  await(Manager::markAsShown());
  EXPECT_TRUE(Manager::hasBeenShown());
  EXPECT_FALSE(await(Manager::shouldShowModal(int(mirvex::Prayer::maghrib))));
}

TEST_F(ExplainerTest, WithoutAStampTheFirstEveningStartsTheCount) {
  t.loop().setWallClock(DateTime::local(2026, 3, 1, 20));
  EXPECT_FALSE(await(Manager::shouldShowModal(int(mirvex::Prayer::isha))));
  EXPECT_TRUE(platform::SharedPrefs::instance().getInt(Manager::kFirstOpenKey).has_value());
  // A clock set back before the stamp: not yet.
  t.loop().setWallClock(DateTime::local(2026, 2, 1, 20));
  EXPECT_FALSE(await(Manager::shouldShowModal(int(mirvex::Prayer::isha))));
  platform::SharedPrefs::reset();
  EXPECT_THROW(Manager::hasBeenShown(), core::StateError);
}

TEST(HijriExplainerDates, FromMaghribTheNextDayByCalendarDays) {
  DeviceZone zone("Europe/London");
  auto day = [](int m, int d) { return hijriFor(DateTime::local(2026, m, d)); };
  // 1 a.m. (before Fajr): today's and tomorrow's.
  auto night = hijriExplainerDates(DateTime::local(2026, 3, 10, 1), false, 0);
  EXPECT_EQ(night.current, day(3, 10));
  EXPECT_EQ(night.next, day(3, 11));
  // After Maghrib: tomorrow's and the day after; the offset moves both.
  auto evening = hijriExplainerDates(DateTime::local(2026, 3, 10, 19), true, 1);
  EXPECT_EQ(evening.current, day(3, 12));
  EXPECT_EQ(evening.next, day(3, 13));
  // 23:30 before the clocks go forward: 24-hour days would land on 30 March and skip the 29th.
  auto change = hijriExplainerDates(DateTime::local(2026, 3, 28, 23, 30), true, 0);
  EXPECT_EQ(change.current, day(3, 29));
  EXPECT_EQ(change.next, day(3, 30));
}

TEST_F(ExplainerTest, TheSheetItsLineAndItsButtons) {
  t.loop().setWallClock(DateTime::local(2026, 2, 17, 12));
  auto open = [&] {
    t.pumpWidget(ui::App({.home = ui::Builder([](ui::BuildContext& context) -> ui::WidgetPtr {
                            ui::BuildContext* c = &context;
                            return ui::Center({.child = ui::TextButton(
                                                   {.onPressed = [c] { runtime::unawaited(showHijriCalendarExplainerModal(*c)); },
                                                    .child = ui::Text("open")})});
                          }),
                          .locale = ui::Locale("en"),
                          .supportedLocales = {ui::Locale("en")},
                          .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                          .debugShowCheckedModeBanner = false}));
    t.tap(ui::find::text("open"));
    t.pumpAndSettle();
  };
  open();
  EXPECT_TRUE(t.any(ui::find::text("Accurate\nHijri Calendar")));
  // Noon on 29 Sha'ban, no prayer manager: today's date, then the 1st that begins tonight.
  EXPECT_TRUE(t.any(ui::find::text("29 Sha'ban 1447 | ")));
  EXPECT_TRUE(t.any(ui::find::text(" 1")));
  t.tap(ui::find::bySemanticsLabel("Done"));
  t.pumpAndSettle();
  EXPECT_TRUE(t.openSheets().empty());
  open();
  NavigationState::app().openSettingsOtherBottomSheet.setValue(false);
  t.tap(ui::find::bySemanticsLabel("Adjust Hijri Calendar"));
  t.pumpAndSettle();
  EXPECT_TRUE(t.openSheets().empty());
  EXPECT_TRUE(NavigationState::app().openSettingsOtherBottomSheet.value());
  NavigationState::app().openSettingsOtherBottomSheet.setValue(false);
}

// At Uelen 5 June's Fajr begins at 23:57 on the 4th: from it the moment is in the 5th's Hijri
// day, 30 Dhul-Hijjah, and the one that begins that evening is 1 Muharram, as the prayers
// screen's line reads them (a minute after the 4th's Isha, before that Fajr, the same day).
TEST_F(ExplainerTest, FromTheNextDaysFajrBeforeMidnightTheLineIsThatDaysHijriDay) {
  DeviceZone anadyr{"Asia/Anadyr"};
  PrayerTimeManagerSettings s;
  s.latitude = 66.16;
  s.longitude = -169.8;
  auto prayers = std::make_shared<PrayerTimeManager>(s, tessarin::testing::quietPrayerTimeDependencies());
  for (DateTime at : {DateTime::local(2027, 6, 4, 23, 58), DateTime::local(2027, 6, 4, 22, 45)}) {
    SCOPED_TRACE(at.toIso8601String());
    t.loop().setWallClock(at);
    ui::BuildContext* home = nullptr;
    t.pumpWidget(ui::ChangeNotifierProvider<PrayerTimeManager>::value(
        prayers, ui::App({.home = ui::Builder([&home](ui::BuildContext& c) -> ui::WidgetPtr {
                            home = &c;
                            return ui::SizedBox::expand();
                          }),
                          .locale = ui::Locale("en"),
                          .supportedLocales = {ui::Locale("en")},
                          .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                          .debugShowCheckedModeBanner = false})));
    runtime::unawaited(showHijriCalendarExplainerModal(*home));
    t.pumpAndSettle();
    EXPECT_TRUE(t.any(ui::find::text("30 Dhu al-Hijjah 1448 | ")));
    EXPECT_TRUE(t.any(ui::find::text(" 1")));
    t.tap(ui::find::bySemanticsLabel("Done"));
    t.pumpAndSettle();
  }
}

}  // namespace
}  // namespace tessarin
