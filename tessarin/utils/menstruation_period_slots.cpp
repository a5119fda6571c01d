/*
 * Expands a period into single prayer slots, treating prayers as the numbers 0 to 4 within a day.
 * A one-day period needs its own branch because both ends then limit the same day.
 */
#include "tessarin/utils/menstruation_period_slots.h"

#include <algorithm>

#include "tessarin/utils/day_key_helper.h"

namespace tessarin {

std::vector<PrayerIdentifier> expandMenstruationPeriodSlots(const core::DateTime& startDay, PrayerName startPrayer,
                                                            const core::DateTime& endDay, int64_t endCount) {
  std::vector<PrayerIdentifier> out;
  int64_t span = calendarDaysUntil(startDay, endDay);
  if (span < 0 || span > kMaxMenstruationSpanDays) return out;
  endCount = std::clamp<int64_t>(endCount, 0, 5);
  int64_t first = toInt(startPrayer);
  if (span == 0) {
    // With first 3 and endCount 5 this gives prayers 3 and 4; when endCount is not above first it
    // gives none.
    for (int64_t p = first; p < endCount; ++p) out.push_back({startDay, prayerNameFromInt(p)});
    return out;
  }
  out.reserve(size_t(5 * (span + 1)));
  for (int64_t p = first; p < 5; ++p) out.push_back({startDay, prayerNameFromInt(p)});
  auto f = startDay.fields();
  for (int64_t k = 1; k < span; ++k) {
    // Days are stepped by calendar date, not by adding 24 hours, so a clock change does not shift
    // them off midnight. The day number may pass the month's end, as in 30 + 3, and
    // DateTime::local has to carry it over.
    auto day = core::DateTime::local(f.year, f.month, f.day + k);
    for (int64_t p = 0; p < 5; ++p) out.push_back({day, prayerNameFromInt(p)});
  }
  for (int64_t p = 0; p < endCount; ++p) out.push_back({endDay, prayerNameFromInt(p)});
  return out;
}

}  // namespace tessarin
