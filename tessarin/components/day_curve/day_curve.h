#pragma once
// The day curve across the top of the prayers screen: a low trough for the night before, a high
// arc for the daylight hours, a low trough for the night after, drawn twice: the whole curve in
// a muted colour, and over it a progress line from the start of the day to "now" with a dot per
// prayer whose colour tells whether its time has passed. The onboarding demos draw with the same
// painters and hand in their own "now" and dot fill.
//
// Geometry is in unit coordinates of the drawing area (safe width × 4/11 of the safe height),
// y growing downwards; every length along the curve is measured with ui::computePathMetrics.

#include <functional>
#include <optional>
#include <vector>

#include "core/date_time.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/foundation/color.h"
#include "ui/foundation/geometry.h"
#include "ui/painting/canvas.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"

namespace core {
class TimeZone;
}

namespace tessarin {

// One cubic Bézier segment in unit coordinates.
struct CurveSegment {
  ui::Offset p0, p1, p2, p3;

  ui::Path path(ui::Size size) const;
  // The Bernstein form at t, scaled.
  ui::Offset pointAt(ui::Size size, double t) const;
  double length(ui::Size size) const;
  // The measured length of the part up to t (split at t by de Casteljau) over the whole; 0 for
  // t <= 0, 1 for t >= 1.
  double lengthFractionAt(ui::Size size, double t) const;
};

// The three segments, mirror images about x = 0.5, meeting at y = 0.695.
struct PrayerCurveGeometry {
  static const CurveSegment nightBefore;  // t 0.5 is midnight, 1 sunrise
  static const CurveSegment day;          // sunrise pinned at t 0.06, Maghrib at 0.962492
  static const CurveSegment nightAfter;   // t 0 is Maghrib, 0.5 is 23:59
  static constexpr double kSunriseT = 0.06;
  static constexpr double kMaghribT = 0.962492;
  static ui::Path fullPath(ui::Size size);
};

// A length along the curve for `now` over stops (moment, length) in order: l0 up to t0; between
// two stops the fraction of whole minutes (a span under a minute jumps to the later stop); the
// last length after the last stop.
double progressLengthAt(const core::ZonedDateTime& now, const std::vector<std::pair<core::ZonedDateTime, double>>& stops);

// The six times of a day and how to draw them.
struct TimeOfDaySineCurveArgs {
  core::DateTime fajr, sunrise, dhuhr, asr, maghrib, isha;
  // The zone of the user's coordinates: "now" when no override is given, and the zone the day's
  // start and end are read in.
  const core::TimeZone* zone = nullptr;
  core::Duration duration{};  // the shown day's offset from today (repaints only)
  ui::Color color = ZandrelColor::navy;
  ui::Color passedDotColor = ZandrelColor::navy, upcomingDotColor{0xFFD5E0EA};
  bool isNight = false;
  bool isFajrTheme = false;  // cancels isNight for the sunrise marker
  std::optional<core::ZonedDateTime> nowOverride{};
  // A dot's fill fraction 0..1 for its time; none falls back to passed or not. Compared by identity.
  std::shared_ptr<const std::function<std::optional<double>(const core::DateTime&)>> dotFill{};
};

class TimeOfDaySineCurvePainter final : public ui::CustomPainter {
 public:
  explicit TimeOfDaySineCurvePainter(TimeOfDaySineCurveArgs a) : args(std::move(a)) {}
  TimeOfDaySineCurveArgs args;
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;

  // "Now" in the zone of the coordinates (the override when given).
  core::ZonedDateTime now() const;
  // The progress line's pieces for `now` (empty on a future day).
  std::vector<ui::Path> progressPaths(ui::Size size, const core::ZonedDateTime& now) const;
  // The colour of a dot for time t.
  ui::Color dotColor(const core::DateTime& t, const core::ZonedDateTime& now) const;
};

class GreySinCurvePainter final : public ui::CustomPainter {
 public:
  GreySinCurvePainter(bool isNight, bool weatherDimsCurve, bool isFajrTheme, ui::Color color)
      : isNight(isNight), weatherDimsCurve(weatherDimsCurve), isFajrTheme(isFajrTheme), color(color) {}
  bool isNight, weatherDimsCurve, isFajrTheme;
  ui::Color color;
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

// The curve's colours for a look (night, Fajr, day, or a day dimmed by the weather).
struct DayCurveColors {
  ui::Color curve, line, passed, upcoming;
  enum class Look { night, fajr, day, dimmedDay };
  static DayCurveColors of(Look look);
  static DayCurveColors lerp(const DayCurveColors& a, const DayCurveColors& b, double t);
  bool operator==(const DayCurveColors&) const = default;
};

// The whole curve (the app shell's day-curve view with the grey painter).
class CurveWidget : public ui::StatelessWidget {
 public:
  struct Args {
    bool isNight = false;
    std::optional<std::string> weatherCondition{};  // the condition's name
    ui::Color color{0xFFD5E0EA};
    bool weatherFeatureEnabled = false;
    bool fajrTheme = false;
    ui::Key key{};
  };
  explicit CurveWidget(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The progress line and dots of the shown day: its six times from the prayer-time manager, the
// pages counted from the prayer day (a missing one stands at 2024-04-04 10:10:10 local, which
// counts as passed).
class DotsWidget : public ui::StatelessWidget {
 public:
  struct Args {
    int pageIndex = 0;
    bool isNight = false;
    ui::Color lineColor = ZandrelColor::navy, passedDotColor = ZandrelColor::navy, upcomingDotColor{0xFFD5E0EA};
    bool fajrTheme = false;
    ui::Key key{};
  };
  explicit DotsWidget(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  static core::DateTime missingTimeFallback();
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
