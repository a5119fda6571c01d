#pragma once
// The welcome page's phone: the mock prayers screen while a sample London day sweeps from Fajr
// to late afternoon (the page runs `sweep` 0 → 1 over 4 s), then the sky cycles through six
// weathers (`weather`, looped over 6 × 3.2 s once the sweep is nearly done). Each dot fills over
// 300 ms of sweep time after the sweep passes its minute.

#include "core/date_time.h"
#include "core/duration.h"
#include "tessarin/screens/onboarding_v9/components/timelapse_frame_v9.h"
#include "ui/animation/animation.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// The weather progress at which the first cross-fade (clear to partly cloudy) begins.
inline constexpr double onboardingV9WeatherFirstChange = 0.7 / 6;

// The sample day on the device's calendar day of `today` (Fajr 04:51 … Isha 19:30, no next Fajr).
TimelapseDay onboardingV9LondonDay(const core::DateTime& today);
// The minute of the day at a sweep progress: eased, then through the knots 291, 380, 760, 1072.
double timelapseMinuteAt(double progress);

namespace onboarding_v9 {
// The smallest sweep, to within 2⁻²⁴, whose minute is at least m.
double sweepAtMinute(double m);
// A dot's fill at minute m for the frame's minute and the sweep's value.
double timelapseDotFill(double m, double frameMinute, double sweep, core::Duration sweepDuration);
// The phone's rounded body with its shadow, the child clipped to it.
ui::WidgetPtr phoneFrame(ui::WidgetPtr child);
}  // namespace onboarding_v9

class OnboardingPrayerTimelapseV9 : public ui::StatelessWidget {
 public:
  struct Args {
    ui::AnimationPtr<double> sweep, weather;
    ui::Size screenSize{366, 800};
    core::Duration sweepDuration = core::Duration::seconds(4);
    ui::Key key{};
  };
  explicit OnboardingPrayerTimelapseV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  // The frame shown at these animation values on `today`.
  static TimelapseFrame frameAt(double sweep, double weather, core::Duration sweepDuration, const core::DateTime& today);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
