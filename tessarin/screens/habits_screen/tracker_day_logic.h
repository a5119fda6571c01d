#pragma once
// The tracker tab's logic outside its views: which page a link or a picked day opens, and the
// app-blocking sync of one status change (the prayer's window, cut to the minute).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "runtime/future.h"

namespace tessarin {

class OrvessaStateManager;
class PrayerTimeManager;

// The page a tracker link's day offset opens: today's page plus the offset, or today's page
// when there is none or it lands before the first page or after today (the pager stops there).
int64_t trackerLinkPage(std::optional<int64_t> offset);

// The page of `date`'s calendar day: today's page moved by the calendar days from today's
// date, so that a 23- or 25-hour day in between moves nothing.
int64_t trackerPageForDate(const core::DateTime& date, const core::DateTime& now);

// 0 Fajr, 1 Dhuhr, 2 Asr, 3 Maghrib, 4 Isha, in any letter case; nothing for another name.
std::optional<int> trackerPrayerIndexFromName(std::string_view name);

// The prayer's time on `date` (a calendar day from today, the manager's offset in days), or
// nothing for an unknown prayer or a day without that time.
std::optional<core::DateTime> trackerPrayerTimeForDate(const PrayerTimeManager& manager, int index,
                                                       const core::DateTime& date);

// Whether `now` lies in the prayer's scheduled window on `date`: from its time to the next
// obligatory prayer's (Fajr to Dhuhr, sunrise closing nothing; Isha to the next day's Fajr),
// all cut to the minute.
bool isPrayerInActiveScheduledWindow(const PrayerTimeManager& manager, std::string_view prayerName,
                                     const core::DateTime& date, const core::DateTime& now);

// The app-blocking sync of one status change: only while the feature is on (asked again when
// it reads off) or blocking, for a key that parses, when today's page is shown or the prayer
// is the current window or in its scheduled window; then the completion goes to the host, and
// for the current or scheduled window the shield follows (lifted for a marked prayer, raised
// for an unmarked one while the feature is on).
runtime::Future<void> syncOrvessaStatus(OrvessaStateManager& orvessa, const PrayerTimeManager& prayers,
                                        std::string key, int64_t status, bool showingToday);

}  // namespace tessarin
