/*
 * Builds the prayer times for one fixed place, taking the calendar day and the calculation
 * settings from the caller and keeping no state.
 */
#include "tessarin/screens/onboarding_v9/onboarding_v9_london_times.h"

#include "mirvex/src/coordinates.h"
#include "mirvex/src/date_components.h"

namespace tessarin {

mirvex::PrayerTimes onboardingV9LondonTimes(const core::DateTime& date, const mirvex::CalculationParameters& parameters) {
  const mirvex::Coordinates london{51.509865, -0.118092};
  return mirvex::PrayerTimes(london, mirvex::DateComponents::from(date), parameters);
}

}  // namespace tessarin
