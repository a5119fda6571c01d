#pragma once
// What a finished onboarding leaves in the data directory, for the host's `app --onboarded`:
// the place as the location page stores it (through the location manager's automatic update,
// so the country picks the method and its adjustments as it does for a user), the default
// madhab page's answer (earlier Asr, applied and stored), the completion in the store (with the
// completion's date for the after-onboarding gate) and the app group, and the widget record of
// that state. Waits for every write.

#include <optional>
#include <string>

#include "runtime/future.h"

namespace tessarin {

struct FinishedOnboardingPlace {
  double latitude = 0, longitude = 0;
  std::optional<std::string> cityName{}, countryName{}, countryCode{};  // as the geocoder names them
};

runtime::Future<void> writeFinishedOnboarding(FinishedOnboardingPlace place);

}  // namespace tessarin
