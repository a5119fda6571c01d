#pragma once
// The sample prayer times the v9 pages show before the user's own place is known: London's day.

#include "core/date_time.h"
#include "mirvex/src/calculation_parameters.h"
#include "mirvex/src/prayer_times.h"

namespace tessarin {

// London (51.509865, -0.118092) on the calendar day of `date` as it reads in its own zone, with
// `parameters` and no zone override.
mirvex::PrayerTimes onboardingV9LondonTimes(const core::DateTime& date, const mirvex::CalculationParameters& parameters);

}  // namespace tessarin
