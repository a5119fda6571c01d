#pragma once
// The activity centre's Hijri reckoning: today's Hijri date with the user's correction, the
// twelve months the fasting cards show (this one, then each earlier one), and the current
// Shawwal season (the current year's from Shawwal on, last year's before it).

#include <cstdint>
#include <vector>

#include "core/date_time.h"
#include "platform/intl.h"
#include "tessarin/screens/activity_centre/activity_centre_fasting_cards.h"

namespace tessarin {

// `now` (local) moved by `offsetDays`, in the Umm al-Qura calendar.
platform::HijriDate hijriToday(core::DateTime now, int64_t offsetDays);
// `count` pairs from `today`'s month back, month 1 stepping to month 12 of the year before.
std::vector<HijriMonth> activityCentreMonths(const platform::HijriDate& today, int count = 12);
int shawwalSeasonYear(const platform::HijriDate& today);
// The fasts of the season, in their order.
std::vector<SunnahFastingDay> currentShawwalOnly(const std::vector<SunnahFastingDay>& fasts, const platform::HijriDate& today);

}  // namespace tessarin
