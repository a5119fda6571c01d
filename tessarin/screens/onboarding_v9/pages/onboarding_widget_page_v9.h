#pragma once
// The v9 widget page (a demo no route stop shows): the top of a phone's home screen with a mock
// of the prayer-times widget on the sample day, "Add Widget" and "Not Now" (both only move on).

#include <functional>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "mirvex/src/prayer_times.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class DaySchedule;
class OnboardingPrayerDayV9;

class OnboardingWidgetPageV9 : public ui::StatefulWidget {
 public:
  OnboardingWidgetPageV9(std::function<void()> next, bool isSettled, ui::Key key = {})
      : StatefulWidget(std::move(key)), next(std::move(next)), isSettled(isSettled) {}
  std::function<void()> next;
  bool isSettled;
  static constexpr int kEntranceMs = 900;
  static constexpr const char* kHilalAsset = "assets/onboarding/widget_free_hilal.webp";
  static constexpr const char* kKaabaAsset = "assets/onboarding/widget_free_kaaba.svg";
  std::unique_ptr<ui::StateBase> createState() const override;
};

namespace onboarding_v9 {

// What the widget mock shows at a moment: the prayer in its header (the next one of the day,
// Sunrise included; after Isha tomorrow's Fajr) and its time, and the prayer whose cell carries
// the marker and bar (none before Fajr and between sunrise and Dhuhr).
struct WidgetTileFacts {
  mirvex::Prayer next = mirvex::Prayer::none;
  core::DateTime nextAt;
  mirvex::Prayer marked = mirvex::Prayer::none;
};
WidgetTileFacts widgetTileFactsV9(const OnboardingPrayerDayV9& day, const core::DateTime& now);
// The same at the user's place, from the manager's day schedule.
WidgetTileFacts widgetTileFactsV9(const DaySchedule& place);
// "HH:mm" with 24-hour time, else "h:mm", in local time.
std::string widgetTimeTextV9(const core::DateTime& t, bool twentyFourHour);
// "assets/onboarding/widget_free_<prayer>_wave.svg".
std::string widgetWaveAssetV9(mirvex::Prayer prayer);

}  // namespace onboarding_v9

}  // namespace tessarin
