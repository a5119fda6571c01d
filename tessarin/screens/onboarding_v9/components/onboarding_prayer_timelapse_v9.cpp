/*
 * Drives the mock prayers screen through a fixed set of prayer minutes from two animations, one
 * for the time of day and one for the weather. Each tick maps the sweep to a minute, builds a
 * frame from it and rebuilds the screen. Dot fills need the reverse mapping, from a mark's minute
 * back to the sweep that reached it, so they follow any change to the knots.
 */
#include "tessarin/screens/onboarding_v9/components/onboarding_prayer_timelapse_v9.h"

#include <algorithm>
#include <cmath>

#include "tessarin/screens/onboarding_v9/components/onboarding_prayer_screen_v9.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

// Cubic ease whose halves meet at 0.5; an input of 0.25 gives 0.0625.
double timelapseEaseInOut(double x) { return x < 0.5 ? 4 * x * x * x : 1 - std::pow(2 - 2 * x, 3) / 2; }

}  // namespace

// Puts the local calendar day into a UTC date, so the day shown is the device's even where UTC has
// another. The minutes don't vary with the date.
TimelapseDay onboardingV9LondonDay(const core::DateTime& today) {
  const core::DateTime local = today.toLocal();
  return {.date = core::DateTime::utc(local.year(), local.month(), local.day()), .minutes = {291, 363, 731, 927, 1094, 1170}};
}

// The input is clamped and eased, then interpolated between knots: an eased y of 0.5 gives 380 +
// 380 * 0.3 / 0.4 = 665. The sweep ends at 1072, before the marks at 1094 and 1170, so those stay
// upcoming.
double timelapseMinuteAt(double x) {
  static const std::pair<double, double> knots[] = {{0.0, 291}, {0.2, 380}, {0.6, 760}, {1.0, 1072}};
  const double y = ui::Curves::easeOutSine->transform(std::clamp(x, 0.0, 1.0));
  for (size_t i = 1; i < std::size(knots); ++i) {
    if (knots[i].first >= y) {
      const auto [p0, m0] = knots[i - 1];
      const auto [p1, m1] = knots[i];
      return m0 + (m1 - m0) * (y - p0) / (p1 - p0);
    }
  }
  return knots[std::size(knots) - 1].second;
}

namespace onboarding_v9 {

// Inverts timelapseMinuteAt by bisection, which needs the knots' minutes to keep rising. Minutes
// up to 291 come out next to 0, those past 1072 as 1.
double sweepAtMinute(double m) {
  double lo = 0, hi = 1;
  for (int i = 0; i < 24; ++i) {
    const double mid = (lo + hi) / 2;
    if (m > timelapseMinuteAt(mid)) lo = mid;
    else hi = mid;
  }
  return hi;
}

double timelapseDotFill(double m, double frameMinute, double sweep, core::Duration sweepDuration) {
  if (m >= frameMinute) return 0;
  const double w = sweepAtMinute(m);
  // Turns the sweep since the mark into milliseconds: 0.025 of a 6000 ms sweep is 150 ms, half of
  // the 300 ms fill.
  return timelapseEaseInOut(std::clamp((sweep - w) * double(sweepDuration.inMilliseconds()) / 300, 0.0, 1.0));
}

ui::WidgetPtr phoneFrame(ui::WidgetPtr child) {
  const auto radius = ui::BorderRadius::circular(40);
  // The shadow sits outside the clip, which would otherwise cut it off.
  return ui::DecoratedBox(
      {.decoration = {.borderRadius = radius,
                      .boxShadow = {ui::BoxShadow{.color = ui::Colors::black.withAlpha(0x2E), .offset = {0, 10}, .blurRadius = 28}}},
       .child = ui::ClipRRect({.borderRadius = radius, .child = std::move(child)})});
}

}  // namespace onboarding_v9

TimelapseFrame OnboardingPrayerTimelapseV9::frameAt(double sweep, double weather, core::Duration sweepDuration,
                                                    const core::DateTime& today) {
  const double minute = timelapseMinuteAt(sweep);
  return {.day = onboardingV9LondonDay(today),
          .minute = minute,
          .weather = WeatherMoment::at(weather),
          .dotFill = [minute, sweep, sweepDuration](double m) { return onboarding_v9::timelapseDotFill(m, minute, sweep, sweepDuration); },
          .fajrWeight = 0,
          .dayWeight = 1};
}

ui::WidgetPtr OnboardingPrayerTimelapseV9::build(ui::BuildContext&) const {
  std::vector<ui::Listenable> parts;
  // A missing animation isn't listened to and reads as 0 in the builder.
  if (args.sweep) parts.push_back(ui::Listenable(args.sweep));
  if (args.weather) parts.push_back(ui::Listenable(args.weather));
  auto a = args;
  ui::WidgetPtr screen = ui::AnimatedBuilder(
      {.listenable = ui::Listenable::merge(std::move(parts)),
       .builder = [a](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
         const double sweep = a.sweep ? a.sweep->value() : 0, weather = a.weather ? a.weather->value() : 0;
         return OnboardingPrayerScreenV9({.frame = frameAt(sweep, weather, a.sweepDuration, core::DateTime::now()),
                                          .screenSize = a.screenSize,
                                          .navBarBottomInset = 10.0});
       }});
  // The screen is laid out at its full size and then scaled as a whole, so its proportions hold in
  // a box of another size.
  return ui::RepaintBoundary(ui::FittedBox({.fit = ui::BoxFit::contain,
                                            .child = ui::SizedBox({.width = args.screenSize.width,
                                                                   .height = args.screenSize.height,
                                                                   .child = onboarding_v9::phoneFrame(screen)})}));
}

}  // namespace tessarin
