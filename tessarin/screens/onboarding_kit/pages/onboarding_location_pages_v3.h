#pragma once
// The v3 flow's location pages. The location page stores the device's position (the city from
// the second placemark when there are two or more), or London as the default with manual mode
// when none can be had, then "Next" moves on. The always-location page asks for the "always"
// permission (the when-in-use one first), sends the user to the settings once when it is
// permanently denied, and on "Next" lets the location manager settle manual mode, autopilot and
// the in-app permission before moving on.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

// The stored city shown: every "- default" removed (the location page keeps the blank after
// "London"; the always page trims it).
std::string withoutDefaultMarker(std::string city);

class OnboardingPageLocationV3 : public ui::StatefulWidget {
 public:
  explicit OnboardingPageLocationV3(std::function<void()> onNext, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;

  static constexpr const char* kDefaultCity = "London - default";
  static constexpr const char* kDefaultCountry = "United Kingdom";
  static constexpr double kDefaultLatitude = 51.509865;
  static constexpr double kDefaultLongitude = -0.118092;

  // What the card shows: whether a latitude is stored, and the city (the coordinates to one
  // decimal when only they are stored).
  struct PrefsData {
    bool hasLocation = false;
    std::optional<std::string> cityName;
  };
  static PrefsData loadPrefsData();
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingPageAlwaysLocationV3 : public ui::StatefulWidget {
 public:
  explicit OnboardingPageAlwaysLocationV3(std::function<void()> onNext, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
