// The calendar sheet: how long a session lives (midnight, the minute checks of the zone, a stalled
// zone answer, a resume on another day), what a tap, a drag, the pickers, the today button and an
// event tap select and report, and the zooms.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/device_time_zone.h"
#include "platform/shared_preferences.h"
#include "platform/testing/device_zone.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/components/calendar/calendar_month_grid.h"
#include "tessarin/components/calendar/calendar_period_picker.h"
#include "tessarin/components/calendar_events/event_card.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/services/islamic_events/islamic_events_service.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/calendar_sheet/calendar_sheet.h"
#include "tessarin/widgets/calendar_sheet/calendar_sheet_state.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;
using DeviceZone = platform::testing::ScopedDeviceZone;

// The accessibility button labelled `label` (a card's text may read the same).
ui::Finder button(std::string label) {
  return ui::find::byWidgetPredicate(
      [label](const ui::Widget& w) {
        const auto* s = dynamic_cast<const ui::Semantics*>(&w);
        return s && s->properties.button == true && s->properties.label == label;
      },
      "button " + label);
}

// A page with a button that opens the sheet, keeping every reported day.
struct SheetHost {
  std::vector<DateTime> reported;
  std::shared_ptr<DateTimeManager> dates;
  std::optional<std::string> zoneId;
  bool closed = false;

  ui::WidgetPtr app(DateTime initial) {
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    dates = std::make_shared<DateTimeManager>();
    return ui::ChangeNotifierProvider<DateTimeManager>::value(
        dates, ui::App({.home = ui::Builder([this, initial](ui::BuildContext& context) -> ui::WidgetPtr {
                          ui::BuildContext* page = &context;
                          return ui::Center({.child = ui::TextButton(
                                                 {.onPressed = [this, page, initial] { runtime::unawaited(open(*page, initial)); },
                                                  .child = ui::Text("open")})});
                        }),
                        .locale = ui::Locale("en"),
                        .supportedLocales = {ui::Locale("en")},
                        .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                        .debugShowCheckedModeBanner = false}));
  }
  runtime::Future<void> open(ui::BuildContext& context, DateTime initial) {
    const DateTime now = DateTime::now().toLocal();
    const DateTime today = localMidnightOf(now);
    co_await showCalendarSheet(context, {.initialDate = initial,
                                         .firstDate = addCalendarDays(today, -400),
                                         .lastDate = addCalendarDays(today, 400),
                                         .openedAt = now,
                                         .timeZoneId = zoneId,
                                         .onDateSelected = [this](const DateTime& d) { reported.push_back(d); },
                                         .events = std::make_shared<IslamicEventsService>(IslamicEventObservance::fixedNight)});
    closed = true;
  }
};

class SheetTest : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::ChannelRegistry::instance().setMethodHandler(platform::DeviceTimeZone::kChannel, nullptr);
    Dimensions::resetForTesting();
  }

  void open(DateTime wall, DateTime initial) {
    t.loop().setWallClock(wall);
    t.pumpWidget(host.app(initial));
    t.tap(ui::find::text("open"));
    t.pumpAndSettle();
    ASSERT_EQ(t.openSheets().size(), 1u);
  }
  // The one of `f`'s matches that lies wholly inside `within` (pages above and below a list's
  // view are built too).
  ui::Finder inside(const ui::Finder& f, const ui::Finder& within) {
    const ui::Rect box = t.getRect(within);
    for (size_t i = 0; i < t.count(f); ++i) {
      const ui::Rect r = t.getRect(f.at(int(i)));
      if (r.top >= box.top && r.bottom <= box.bottom) return f.at(int(i));
    }
    return f.first();
  }
  CalendarSheetState& sheet() { return t.state<CalendarSheetState>(ui::find::byType<CalendarSheet>()); }
  // The host's zone answer, after `delay`.
  static void answerZone(std::string zone, Duration delay = Duration::zero()) {
    platform::ChannelRegistry::instance().setMethodHandler(
        platform::DeviceTimeZone::kChannel, [zone, delay](const platform::MethodCall&) -> runtime::Future<core::Json> {
          if (delay.inMicroseconds() > 0) co_await runtime::delay(delay);
          co_return core::Json(zone);
        });
  }

  DeviceZone zone{"UTC"};
  SheetHost host;
  ui::WidgetTester t;
};

TEST_F(SheetTest, ASessionEndsAtMidnight) {
  open(DateTime::utc(2026, 2, 17, 23, 59, 30), DateTime::local(2026, 2, 17));
  t.pump(Duration::seconds(20));
  EXPECT_FALSE(host.closed);
  t.pump(Duration::seconds(15));
  t.pumpAndSettle();
  EXPECT_TRUE(host.closed);
  EXPECT_TRUE(host.reported.empty());
}

TEST_F(SheetTest, TheMinuteCheckClosesOnAnotherZoneButNotOnASlowAnswer) {
  answerZone("Asia/Riyadh");
  host.zoneId = "Asia/Riyadh";
  open(DateTime::utc(2026, 2, 17, 9), DateTime::local(2026, 2, 17));
  const int64_t opened = sheet().currentInstant().millisecondsSinceEpoch();
  // Checked a minute later: still open, its clock brought up to the check.
  t.pump(Duration::seconds(59));
  EXPECT_EQ(sheet().currentInstant().millisecondsSinceEpoch(), opened);
  t.pump(Duration::seconds(2));
  t.pumpAndSettle();
  EXPECT_FALSE(host.closed);
  // (The first check runs a minute after the sheet's first frame.)
  EXPECT_GE(sheet().currentInstant().millisecondsSinceEpoch(), opened + 60'000);
  EXPECT_LT(sheet().currentInstant().millisecondsSinceEpoch(), opened + 61'000);
  // An answer later than half a second counts as none: the session goes on.
  answerZone("Asia/Dubai", Duration::milliseconds(600));
  t.pump(Duration::seconds(61));
  t.pumpAndSettle();
  EXPECT_FALSE(host.closed);
  // A prompt answer naming another zone ends it.
  answerZone("Asia/Dubai");
  t.pump(Duration::seconds(61));
  t.pumpAndSettle();
  EXPECT_TRUE(host.closed);
}

TEST_F(SheetTest, AResumeOnAnotherDayCloses) {
  open(DateTime::utc(2026, 2, 17, 22), DateTime::local(2026, 2, 17));
  t.setAppLifecycleState(ui::AppLifecycleState::paused);
  t.setAppLifecycleState(ui::AppLifecycleState::resumed);
  t.pumpAndSettle();
  EXPECT_FALSE(host.closed);
  t.setAppLifecycleState(ui::AppLifecycleState::paused);
  t.loop().setWallClock(DateTime::utc(2026, 2, 18, 7));
  t.setAppLifecycleState(ui::AppLifecycleState::resumed);
  t.pumpAndSettle();
  EXPECT_TRUE(host.closed);
}

TEST_F(SheetTest, OnAFoldableTheDaySectionFillsWhatTheCardLeavesOfTheList) {
  Dimensions::setFixedReferenceMode(true);
  open(DateTime::utc(2026, 2, 10, 9), DateTime::local(2026, 2, 10));
  const ui::Finder section = ui::find::byKey(ui::Key("calendar-selected-day-section"));
  const ui::Rect list = t.getRect(ui::find::ancestor(section, ui::find::byType<ui::ListView>()).first());
  EXPECT_GE(t.getRect(section).bottom, list.bottom - 0.5);
}

TEST_F(SheetTest, ATappedDayIsReportedAndTodayIsQuietOnToday) {
  open(DateTime::utc(2026, 2, 17, 9), DateTime::local(2026, 2, 17));
  EXPECT_EQ(sheet().tab(), CalendarSheetTab::gregorian);
  // Today pressed on today, in the days zoom on today's month, does nothing: no haptic, no report.
  t.clearHaptics();
  t.tap(button("Today"));
  t.pumpAndSettle();
  EXPECT_TRUE(host.reported.empty());
  EXPECT_TRUE(t.haptics().empty());
  t.tap(ui::find::bySemanticsLabelContaining("Friday, February 20, 2026").first());
  t.pumpAndSettle();
  ASSERT_EQ(host.reported, std::vector<DateTime>{DateTime::local(2026, 2, 20)});
  EXPECT_TRUE(t.any(ui::find::text("20")));
  t.tap(button("Today"));
  t.pumpAndSettle();
  EXPECT_EQ(host.reported.back(), DateTime::local(2026, 2, 17));
  EXPECT_EQ(sheet().selected(), DateTime::local(2026, 2, 17));
  EXPECT_FALSE(host.closed);
}

TEST_F(SheetTest, ADragToTheNextMonthPreviewsItsFirstDayAndReportsOnce) {
  open(DateTime::utc(2026, 3, 10, 9), DateTime::local(2026, 3, 10));
  auto scroller = ui::find::byType<CalendarMonthScroller>();
  const std::string heading = t.widget<ui::Text>(ui::find::byKey(ui::Key("calendar-month-heading"))).data;
  EXPECT_EQ(heading, "March");
  // Into April and back before letting go: the preview returns to 10 March, nothing is reported.
  {
    auto gesture = t.startGesture(t.getCenter(scroller));
    gesture.moveBy({0, -ui::kTouchSlop - 1});
    gesture.moveBy({0, -calendarMonthBlockHeight() * 0.7}, Duration::milliseconds(100));
    t.pump();
    EXPECT_EQ(sheet().selected(), DateTime::local(2026, 4, 1));
    gesture.moveBy({0, calendarMonthBlockHeight() * 0.7}, Duration::milliseconds(400));
    t.pump();
    EXPECT_EQ(sheet().selected(), DateTime::local(2026, 3, 10));
    gesture.up();
    t.pumpAndSettle();
    EXPECT_TRUE(host.reported.empty());
    EXPECT_EQ(sheet().visibleMonth(), (CalendarMonthRef{2026, 3}));
  }
  // Into April: the header and the day section show 1 April at once, reported when it settles.
  auto gesture = t.startGesture(t.getCenter(scroller));
  gesture.moveBy({0, -ui::kTouchSlop - 1});
  gesture.moveBy({0, -calendarMonthBlockHeight() * 0.7}, Duration::milliseconds(100));
  t.pump();
  EXPECT_EQ(sheet().visibleMonth(), (CalendarMonthRef{2026, 4}));
  EXPECT_EQ(sheet().selected(), DateTime::local(2026, 4, 1));
  EXPECT_EQ(sheet().appliedSelected(), DateTime::local(2026, 3, 10));
  EXPECT_EQ(t.widget<ui::Text>(ui::find::byKey(ui::Key("calendar-month-heading"))).data, "April");
  EXPECT_EQ(t.widget<ui::Text>(ui::find::byKey(ui::Key("calendar-heading-day"))).data, "1");
  EXPECT_TRUE(host.reported.empty());
  gesture.up();
  t.pumpAndSettle();
  EXPECT_EQ(host.reported, std::vector<DateTime>{DateTime::local(2026, 4, 1)});
  EXPECT_EQ(sheet().appliedSelected(), DateTime::local(2026, 4, 1));
}

TEST_F(SheetTest, AHijriMonthPickedSelectsItsFirstDayUnderTheOffset) {
  open(DateTime::utc(2026, 2, 10, 9), DateTime::local(2026, 2, 10));
  runtime::unawaited(host.dates->setHijriOffset(1));
  t.pumpAndSettle();
  t.tap(button("Hijri"));
  t.pumpAndSettle();
  EXPECT_EQ(sheet().tab(), CalendarSheetTab::hijri);
  EXPECT_EQ(sheet().visibleMonth(), (CalendarMonthRef{1447, 8}));
  // The heading zooms out to the months, the year heading to the years; a year leads back to
  // its months, a month to its days.
  t.tap(ui::find::byKey(ui::Key("calendar-year-heading")));
  t.pumpAndSettle();
  EXPECT_EQ(sheet().zoom(), CalendarZoom::years);
  t.tap(button("1447").last());
  t.pumpAndSettle();
  EXPECT_EQ(sheet().zoom(), CalendarZoom::months);
  EXPECT_TRUE(host.reported.empty());
  t.tap(inside(button("Ramadan"), ui::find::byType<CalendarMonthPicker>()));
  t.pumpAndSettle();
  EXPECT_EQ(sheet().zoom(), CalendarZoom::days);
  // With a day added, 1 Ramadan 1447 falls on 17 February.
  EXPECT_EQ(hijriFor(DateTime::local(2026, 2, 17), 1).day, 1);
  EXPECT_EQ(host.reported, std::vector<DateTime>{DateTime::local(2026, 2, 17)});
  EXPECT_EQ(sheet().visibleMonth(), (CalendarMonthRef{1447, 9}));
}

TEST_F(SheetTest, AnEventTapOpensItsDayOnTheHijriTab) {
  open(DateTime::utc(2026, 2, 17, 9), DateTime::local(2026, 2, 17));
  t.tap(button("Events"));
  t.pumpAndSettle();
  EXPECT_EQ(sheet().tab(), CalendarSheetTab::events);
  // A card of the today block (the past ones above lie under the pinned header).
  auto cards = ui::find::byWidgetPredicate(
      [](const ui::Widget& w) {
        const auto* card = dynamic_cast<const EventCard*>(&w);
        return card && card->args.event->date == DateTime::local(2026, 2, 17);
      },
      "a card of 17 February");
  ASSERT_TRUE(t.any(cards));
  const IslamicEventPtr event = t.widget<EventCard>(cards.first()).args.event;
  t.tap(cards.first());
  t.pumpAndSettle();
  EXPECT_EQ(sheet().tab(), CalendarSheetTab::hijri);
  EXPECT_EQ(host.reported, std::vector<DateTime>{localMidnightOf(event->date.toLocal())});
  EXPECT_EQ(sheet().selected(), localMidnightOf(event->date.toLocal()));
}

TEST_F(SheetTest, GoToDateClosesWithTheLastReportStanding) {
  open(DateTime::utc(2026, 2, 17, 9), DateTime::local(2026, 2, 17));
  t.tap(ui::find::bySemanticsLabelContaining("Monday, February 23, 2026").first());
  t.pumpAndSettle();
  t.tap(button("Go to Date"));
  t.pumpAndSettle();
  EXPECT_TRUE(host.closed);
  EXPECT_EQ(host.reported, std::vector<DateTime>{DateTime::local(2026, 2, 23)});
}

}  // namespace
}  // namespace tessarin
