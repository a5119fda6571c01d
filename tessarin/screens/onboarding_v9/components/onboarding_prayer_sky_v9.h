#pragma once
// The mock prayers screen's colours and sky for a frame: a palette blended from the night, Fajr
// and weather-dependent day palettes, and the sky behind the header, where the prayers screen's
// own night, Fajr and weather skies cross-fade by the frame's weights under a painter of
// lightning, rain and snow. Layers under a share of 0.01 are left out, not drawn invisible.

#include <array>

#include "tessarin/animations/weather_theme_orchestrator.h"
#include "tessarin/screens/onboarding_v9/components/timelapse_frame_v9.h"
#include "ui/foundation/color.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"

namespace tessarin {

namespace onboarding_v9 {

// The mock screen's colour set (its eighteen values).
struct PrayerPalette {
  std::array<ui::Color, 4> sky{};  // the background gradient, top to bottom
  std::array<double, 4> stops{};
  ui::Color ink, countdown, countdownPill, date, hijri, dateArrow, today, todayBorder, track, line, dotPassed,
      dotUpcoming, navBar, navInactive, statusBar;
  double tree = 0;  // opacity of the tree beside the curve

  static const PrayerPalette& night();
  static const PrayerPalette& fajr();
  static PrayerPalette day(WeatherCondition condition);
  // Every colour by component, every stop and the tree linearly.
  static PrayerPalette lerp(const PrayerPalette& a, const PrayerPalette& b, double t);
  static PrayerPalette of(const TimelapseFrame& frame);
  bool operator==(const PrayerPalette&) const = default;
};

// Lightning brightness 0..1: a flash every 1.6 s of the weather clock, rising over 80 ms and
// dying over 220 ms, as strong as the storm's share of the blend.
double flashAt(const WeatherMoment& weather);

// Lightning over the whole box, rain streaks and snowflakes at positions hashed from the item
// and the weather clock (no particle state).
class PrecipitationPainter final : public ui::CustomPainter {
 public:
  PrecipitationPainter(double rain, double snow, double flash, double seconds)
      : rain(rain), snow(snow), flash(flash), seconds(seconds) {}
  double rain, snow, flash, seconds;
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

}  // namespace onboarding_v9

// The prayers screen's orchestrator for a condition by day or night, weather and its
// animations on.
WeatherThemeOrchestrator onboardingV9Orchestrator(WeatherCondition condition, bool night);

// The sky for a frame; fills the box it is given.
class OnboardingPrayerSkyV9 : public ui::StatelessWidget {
 public:
  explicit OnboardingPrayerSkyV9(TimelapseFrame frame, ui::Key key = {}) : StatelessWidget(std::move(key)), frame(std::move(frame)) {}
  TimelapseFrame frame;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
