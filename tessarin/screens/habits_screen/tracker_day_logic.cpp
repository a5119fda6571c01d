/*
 * Turns dates, link offsets and prayer names into tracker pages and prayer windows, and carries a
 * status change over to app blocking. Dates are first cut to local calendar days, so the time of
 * day never shifts a page or an offset. The window check builds on the name and time lookups, and
 * either one coming back empty makes it false. syncOrvessaStatus uses that check beside the
 * effective window to decide whether the host is told and whether the shield moves.
 */
#include "tessarin/screens/habits_screen/tracker_day_logic.h"

#include <array>

#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/backend/prayer/effective_prayer_window.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/prayer_status_key_parser.h"

namespace tessarin {

namespace {

core::DateTime localDay(const core::DateTime& t) {
  core::DateTime l = t.toLocal();
  return core::DateTime::local(l.year(), l.month(), l.day());
}

// The minute an instant falls in (seconds and below dropped, also before the epoch).
int64_t minuteOf(const core::DateTime& t) {
  constexpr int64_t kMinute = 60'000'000;
  int64_t us = t.microsecondsSinceEpoch();
  // Division rounds towards zero, so 30 seconds before the epoch would give 0; the negative
  // remainder takes it down to -1. Exactly 60 seconds before has no remainder and is -1 already.
  return us / kMinute - (us % kMinute < 0 ? 1 : 0);
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts are needed because std::tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

int64_t trackerLinkPage(std::optional<int64_t> offset) {
  int64_t today = AdditionalPrayersService::calendarStartIndex();
  if (!offset) return today;
  // An offset this large cannot name a page; compared before adding, so nothing overflows.
  if (*offset < -today || *offset > 0) return today;
  // With today at page 1000, -3 opens 997 and -1000 opens page 0, while -1001 and 1 both open
  // 1000.
  return today + *offset;
}

int64_t trackerPageForDate(const core::DateTime& date, const core::DateTime& now) {
  return AdditionalPrayersService::calendarStartIndex() + calendarDaysUntil(localDay(now), localDay(date));
}

std::optional<int> trackerPrayerIndexFromName(std::string_view name) {
  static constexpr std::array<std::string_view, 5> names{"fajr", "dhuhr", "asr", "maghrib", "isha"};
  for (int i = 0; i < 5; ++i) {
    if (sameName(name, names[i])) return i;
  }
  return std::nullopt;
}

std::optional<core::DateTime> trackerPrayerTimeForDate(const PrayerTimeManager& manager, int index,
                                                       const core::DateTime& date) {
  if (index < 0 || index > 4) return std::nullopt;
  int64_t days = calendarDaysUntil(localDay(core::DateTime::now()), localDay(date));
  try {
    return manager.getPrayerTimeWithoutSunrise(index, core::Duration::days(days));
  } catch (...) {
    return std::nullopt;  // no such time that day (the manager has none to give)
  }
}

bool isPrayerInActiveScheduledWindow(const PrayerTimeManager& manager, std::string_view prayerName,
                                     const core::DateTime& date, const core::DateTime& now) {
  auto index = trackerPrayerIndexFromName(prayerName);
  if (!index) return false;
  auto start = trackerPrayerTimeForDate(manager, *index, date);
  if (!start) return false;
  // Each window ends at the next obligatory prayer; Isha's at the next calendar day's Fajr.
  auto end = *index == 4 ? trackerPrayerTimeForDate(manager, 0, addCalendarDays(localDay(date), 1))
                         : trackerPrayerTimeForDate(manager, *index + 1, date);
  if (!end) return false;
  // With a start of 12:10:40, 12:10:05 is already inside. With an end of 15:30:20, 15:30:00 is
  // already outside.
  int64_t n = minuteOf(now);
  return minuteOf(*start) <= n && n < minuteOf(*end);
}

// The key is taken by value because it is read after suspensions; both managers are references and
// must outlive the returned future.
runtime::Future<void> syncOrvessaStatus(OrvessaStateManager& orvessa, const PrayerTimeManager& prayers,
                                        std::string key, int64_t status, bool showingToday) {
  if (!orvessa.enabled()) co_await orvessa.refreshState();  // the host may have turned it on
  // Blocking that is still in force goes on even with the feature off, so that marking the prayer
  // can lift it.
  if (!orvessa.enabled() && !orvessa.blocking()) co_return;
  auto parsed = parsePrayerStatusKey(key);
  if (!parsed) co_return;
  core::DateTime now = core::DateTime::now();
  EffectivePrayerWindow window = EffectivePrayerWindow::of(prayers.daySchedule());
  core::DateTime windowDay = localDay(window.date);
  core::DateTime keyDay = localDay(parsed->date);
  bool isCurrentWindow = sameName(parsed->prayerName, window.prayerName) && windowDay == keyDay;
  bool inScheduledWindow = isPrayerInActiveScheduledWindow(prayers, parsed->prayerName, parsed->date, now);
  if (!showingToday && !isCurrentWindow && !inScheduledWindow) co_return;
  co_await orvessa.syncPrayerCompletion(parsed->prayerName, status, parsed->date);
  // From today's page a prayer outside its window still reaches the host, but it must not move the
  // shield.
  if (!isCurrentWindow && !inScheduledWindow) co_return;
  if (status > 0) {
    co_await orvessa.stopBlocking();
  } else if (orvessa.enabled()) {
    co_await orvessa.startBlocking(parsed->prayerName);
  }
}

}  // namespace tessarin
