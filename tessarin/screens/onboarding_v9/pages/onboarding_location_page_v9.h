#pragma once
// The v9 location page: asks for the device's position (two more tries 2 s apart while the
// permission holds), names it by reverse geocoding (the city from the second placemark, the
// country from the first) and stores it as the automatic location; without a position it stores
// London ("London - default", "United Kingdom", no code, 51.509865, -0.118092) and, unpermitted,
// "manualMode". Three states from what is stored: find, found (the globe flies to Makkah, then
// the direction and distance) and off (the default, unpermitted).

#include <functional>
#include <string>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

inline constexpr const char* kOnboardingV9DefaultCityName = "London - default";
inline constexpr const char* kOnboardingV9DefaultCountryName = "United Kingdom";
inline constexpr double kOnboardingV9DefaultLatitude = 51.509865;
inline constexpr double kOnboardingV9DefaultLongitude = -0.118092;

class OnboardingLocationPageV9 : public ui::StatefulWidget {
 public:
  explicit OnboardingLocationPageV9(std::function<void()> next, ui::Key key = {})
      : StatefulWidget(std::move(key)), next(std::move(next)) {}
  std::function<void()> next;

  // Whether the location permission is granted (while in use or always); a failure is a no.
  // Replaceable (tests); null restores the platform's check.
  using PermissionCheck = std::function<runtime::Future<bool>()>;
  static PermissionCheck& locationPermissionGranted();
  static constexpr core::Duration kRetryWait = core::Duration::seconds(2);
  static constexpr int kRetries = 2;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
