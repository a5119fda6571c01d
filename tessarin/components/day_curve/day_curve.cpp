/*
 * Places a day's six prayer times on three joined Bézier segments and paints the whole curve, the
 * progress line and the dots. DotsWidget fetches the times and hands them to
 * TimeOfDaySineCurvePainter; CurveWidget supplies the painter of the muted curve beneath. Inside
 * the painter, DayLayout turns times into curve parameters, lengthFractionAt turns parameters into
 * measured lengths, and progressLengthAt interpolates between those lengths. Both painters draw
 * from the constants in PrayerCurveGeometry, so the line covers the muted curve as long as both
 * get the same size.
 */
#include "tessarin/components/day_curve/day_curve.h"

#include <algorithm>

#include "core/time_zone.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/frames.h"
#include "ui/painting/path_metrics.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

ui::Offset scaled(ui::Offset p, ui::Size s) { return {p.dx * s.width, p.dy * s.height}; }

ui::Path cubicPath(ui::Offset a, ui::Offset b, ui::Offset c, ui::Offset d) {
  ui::Path p;
  p.moveTo(a.dx, a.dy);
  p.cubicTo(b.dx, b.dy, c.dx, c.dy, d.dx, d.dy);
  return p;
}

// Whole minutes from a to b, truncated toward zero.
int64_t minutesBetween(const core::ZonedDateTime& a, const core::ZonedDateTime& b) {
  // The difference is taken between instants, so a clock change in between counts as the minutes
  // that really pass.
  return (b.microsecondsSinceEpoch() - a.microsecondsSinceEpoch()) / core::Duration::kMicrosPerMinute;
}

// The piece of a segment between two lengths, as the path-measuring facility cuts it.
ui::Path piece(const CurveSegment& s, ui::Size size, double from, double to) {
  auto metrics = ui::computePathMetrics(s.path(size));
  // A path without measurable length yields no metrics, and front() on an empty list would be
  // undefined.
  if (metrics.empty()) return {};
  return metrics.front().extractPath(from, to);
}

// The day's times in one zone and where their dots sit: Fajr on the first night segment, Dhuhr
// and Asr along the day by their share of daylight, Isha on the last night segment.
struct DayLayout {
  DayLayout(const TimeOfDaySineCurveArgs& a, const core::TimeZone& zone)
      : fajr(a.fajr, zone), sunrise(a.sunrise, zone), dhuhr(a.dhuhr, zone), asr(a.asr, zone),
        maghrib(a.maghrib, zone), isha(a.isha, zone),
        dayStart(core::ZonedDateTime::of(zone, fajr.fields().year, fajr.fields().month, fajr.fields().day)),
        dayEnd(core::ZonedDateTime::of(zone, maghrib.fields().year, maghrib.fields().month, maghrib.fields().day, 23, 59)) {
    // These three spans are in minutes and divide the shares below; a span of zero or less makes
    // its share 0 instead of dividing by it.
    dayLength = double(minutesBetween(sunrise, maghrib));
    evening = double(minutesBetween(maghrib, dayEnd));
    dawn = double(minutesBetween(dayStart, sunrise));
    // Midnight sits at t 0.5, so the dawn hours use the second half of the segment. With sunrise
    // at 06:00 and Fajr at 04:30 this is 0.5 + 270 / 360 / 2 = 0.875.
    tF = 0.5 + (dawn > 0 ? minutesBetween(dayStart, fajr) / dawn / 2 : 0);
    // With sunrise at 06:00, Dhuhr at 12:00 and Maghrib at 18:00 this is 0.5. When all times are
    // the same fallback moment, dayLength is 0 and the dot goes to the segment's start.
    tD = dayLength > 0 ? minutesBetween(sunrise, dhuhr) / dayLength : 0;
    tA = dayLength > 0 ? minutesBetween(sunrise, asr) / dayLength : 0;
    // The evening uses the first half of the segment: Maghrib at 18:00 and Isha at 19:30 give 90 /
    // 359 / 2, about 0.125.
    tI = evening > 0 ? minutesBetween(maghrib, isha) / evening / 2 : 0;
  }
  // Members are initialised in this declared order, so fajr and maghrib must stay ahead of
  // dayStart and dayEnd, which read their date fields.
  core::ZonedDateTime fajr, sunrise, dhuhr, asr, maghrib, isha, dayStart, dayEnd;
  double dayLength = 0, evening = 0, dawn = 0;
  double tF = 0, tD = 0, tA = 0, tI = 0;
};

}  // namespace

// --- geometry ---

ui::Path CurveSegment::path(ui::Size size) const {
  return cubicPath(scaled(p0, size), scaled(p1, size), scaled(p2, size), scaled(p3, size));
}

ui::Offset CurveSegment::pointAt(ui::Size size, double t) const {
  double u = 1 - t;
  // The weights add up to 1, so scaling the result equals scaling the control points first. At t
  // 0.5 they are 1/8, 3/8, 3/8 and 1/8, which puts the top of the day arc at (0.5, 0.4235).
  ui::Offset p = p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
  return scaled(p, size);
}

double CurveSegment::length(ui::Size size) const { return ui::pathLength(path(size)); }

double CurveSegment::lengthFractionAt(ui::Size size, double t) const {
  // Equal steps of t do not cover equal lengths on a Bézier curve, so a parameter has to be
  // converted before it can cut a path.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  ui::Offset a = scaled(p0, size), b = scaled(p1, size), c = scaled(p2, size);
  // a, q1, q2 and the point at t are the control points of the part before t; p3 enters through
  // pointAt alone.
  ui::Offset q1 = ui::Offset::lerp(a, b, t);
  ui::Offset q2 = ui::Offset::lerp(q1, ui::Offset::lerp(b, c, t), t);
  double whole = length(size);
  // An area of zero size has no length to divide by.
  if (whole <= 0) return 0;
  return ui::pathLength(cubicPath(a, q1, q2, pointAt(size, t))) / whole;
}

// Neighbouring segments share an end point exactly, or the line would show a gap. The night
// segments run past the area: their midpoints lie almost on its edges, at x 0.00085 and 0.99915,
// so the outer halves fall outside.
const CurveSegment PrayerCurveGeometry::nightBefore{{-0.1329, 0.695}, {-0.0139, 0.806}, {0.0156, 0.806}, {0.1346, 0.695}};
const CurveSegment PrayerCurveGeometry::day{{0.1346, 0.695}, {0.4605, 0.333}, {0.5395, 0.333}, {0.8654, 0.695}};
const CurveSegment PrayerCurveGeometry::nightAfter{{0.8654, 0.695}, {0.9844, 0.806}, {1.0139, 0.806}, {1.1329, 0.695}};

ui::Path PrayerCurveGeometry::fullPath(ui::Size size) {
  ui::Path p;
  for (const CurveSegment* s : {&nightBefore, &day, &nightAfter}) p.addPath(s->path(size), {});
  return p;
}

double progressLengthAt(const core::ZonedDateTime& now, const std::vector<std::pair<core::ZonedDateTime, double>>& stops) {
  if (stops.empty()) return 0;
  if (!now.isAfter(stops.front().first)) return stops.front().second;
  for (size_t i = 0; i + 1 < stops.size(); ++i) {
    const auto& [ti, li] = stops[i];
    const auto& [tn, ln] = stops[i + 1];
    // Passes over finished spans, so below this line now is before tn. A now equal to tn moves on
    // to the next pair and starts there at fraction 0, which gives the same length.
    if (!now.isBefore(tn)) continue;
    int64_t span = minutesBetween(ti, tn);
    if (span < 1) return ln;
    // For stops at 12:00 with length 100 and 15:00 with length 160, 13:30 gives a fraction of 0.5
    // and a length of 130.
    double f = std::clamp(double(minutesBetween(ti, now)) / double(span), 0.0, 1.0);
    return li + (ln - li) * f;
  }
  return stops.back().second;
}

// --- the progress and dot painter ---

core::ZonedDateTime TimeOfDaySineCurvePainter::now() const {
  // The override keeps its own zone, and progressPaths and paint take the zone for the day layout
  // from this value rather than from args.zone.
  if (args.nowOverride) return *args.nowOverride;
  return core::ZonedDateTime(core::DateTime::now(), args.zone ? *args.zone : core::TimeZone::device());
}

std::vector<ui::Path> TimeOfDaySineCurvePainter::progressPaths(ui::Size size, const core::ZonedDateTime& now) const {
  const auto& g1 = PrayerCurveGeometry::nightBefore;
  const auto& g2 = PrayerCurveGeometry::day;
  const auto& g3 = PrayerCurveGeometry::nightAfter;
  const DayLayout d(args, now.zone());
  const auto &fajr = d.fajr, &sunrise = d.sunrise, &dhuhr = d.dhuhr, &asr = d.asr, &maghrib = d.maghrib, &isha = d.isha;
  const auto &dayStart = d.dayStart, &dayEnd = d.dayEnd;
  double L1 = g1.length(size), L2 = g2.length(size), L3 = g3.length(size);
  auto len2 = [&](double t) { return L2 * g2.lengthFractionAt(size, t); };

  std::vector<ui::Path> out;
  // Before Fajr the line runs from midnight at t 0.5; with sunrise at 06:00, 03:00 reaches t 0.75.
  // On a future day the minutes are negative, so the cut would end before it starts and nothing is
  // added.
  if (now.isBefore(fajr)) {
    double t = 0.5 + (d.dawn > 0 ? minutesBetween(dayStart, now) / d.dawn / 2 : 0);
    ui::Path p = piece(g1, size, L1 * g1.lengthFractionAt(size, 0.5), L1 * g1.lengthFractionAt(size, t));
    if (!p.isEmpty()) out.push_back(p);
    return out;
  }
  out.push_back(g1.path(size));
  if (now.isBefore(maghrib)) {
    // Between Fajr and sunrise the first stop's length is returned, so the line already reaches
    // the sunrise marker and waits there until sunrise.
    double l = progressLengthAt(now, {{sunrise, len2(PrayerCurveGeometry::kSunriseT)},
                                      {dhuhr, len2(d.tD)},
                                      {asr, len2(d.tA)},
                                      {maghrib, len2(PrayerCurveGeometry::kMaghribT)}});
    out.push_back(piece(g2, size, 0, l));
    return out;
  }
  double maghribLength = len2(PrayerCurveGeometry::kMaghribT);
  double rest = L2 - maghribLength;
  // Lengths here count from the Maghrib marker, not from the segment's start: first the rest of
  // the day segment, then the night segment up to its midpoint at 23:59.
  double p = progressLengthAt(now, {{maghrib, 0.0},
                                    {isha, rest + L3 * g3.lengthFractionAt(size, d.tI)},
                                    {dayEnd, rest + L3 * g3.lengthFractionAt(size, 0.5)}});
  // If the day segment is 500 long with Maghrib at 480, rest is 20: p = 12 cuts the day at 492,
  // while p = 50 draws it whole and adds 30 of the night.
  if (rest > p) {
    out.push_back(piece(g2, size, 0, maghribLength + p));
  } else {
    out.push_back(g2.path(size));
    ui::Path after = piece(g3, size, 0, p - rest);
    if (!after.isEmpty()) out.push_back(after);
  }
  return out;
}

ui::Color TimeOfDaySineCurvePainter::dotColor(const core::DateTime& t, const core::ZonedDateTime& now) const {
  std::optional<double> fill;
  // Both the pointer and the function it holds may be empty, and the function may return nothing
  // for a time; each case falls back to passed or not.
  if (args.dotFill && *args.dotFill) fill = (*args.dotFill)(t);
  double f = fill ? std::clamp(*fill, 0.0, 1.0) : (now.microsecondsSinceEpoch() > t.microsecondsSinceEpoch() ? 1.0 : 0.0);
  return ui::Color::lerp(args.upcomingDotColor, args.passedDotColor, f);
}

void TimeOfDaySineCurvePainter::paint(ui::Canvas& canvas, ui::Size size) const {
  // The clock is read once, so the line and the dot colours agree on the moment.
  core::ZonedDateTime n = now();
  ui::Paint line = ui::Paint::stroke(args.color, 4.5);
  line.strokeCap = ui::StrokeCap::round;
  for (const auto& p : progressPaths(size, n)) canvas.drawPath(p, line);

  const auto& g1 = PrayerCurveGeometry::nightBefore;
  const auto& g2 = PrayerCurveGeometry::day;
  const auto& g3 = PrayerCurveGeometry::nightAfter;
  const DayLayout d(args, n.zone());

  auto dot = [&](ui::Offset c, const core::DateTime& t) { canvas.drawCircle(c, 6.5, ui::Paint::fill(dotColor(t, n))); };
  dot(g1.pointAt(size, d.tF), args.fajr);
  ui::Offset s = g2.pointAt(size, PrayerCurveGeometry::kSunriseT);
  bool dark = args.isNight && !args.isFajrTheme;
  canvas.drawCircle(s, 4.0, ui::Paint::fill(dark ? ZandrelColor::deepNavy : ui::Color(0xFFEDF7FD)));
  // The ring covers radii 3.5 to 7.5 and so overlaps the disc of radius 4 beneath it, leaving no
  // gap between them.
  canvas.drawCircle(s, 5.5, ui::Paint::stroke(dotColor(args.sunrise, n), 4.0));
  dot(g2.pointAt(size, d.tD), args.dhuhr);
  dot(g2.pointAt(size, d.tA), args.asr);
  dot(g2.pointAt(size, PrayerCurveGeometry::kMaghribT), args.maghrib);
  dot(g3.pointAt(size, d.tI), args.isha);
}

bool TimeOfDaySineCurvePainter::shouldRepaint(const ui::CustomPainter& old) const {
  auto* o = dynamic_cast<const TimeOfDaySineCurvePainter*>(&old);
  // A painter of another type has no comparable arguments, so the area is painted afresh.
  if (!o) return true;
  const auto &a = args, &b = o->args;
  return a.fajr != b.fajr || a.sunrise != b.sunrise || a.dhuhr != b.dhuhr || a.asr != b.asr || a.maghrib != b.maghrib ||
         a.isha != b.isha || a.nowOverride != b.nowOverride || a.dotFill != b.dotFill || a.color != b.color ||
         a.passedDotColor != b.passedDotColor || a.upcomingDotColor != b.upcomingDotColor || a.isNight != b.isNight ||
         a.isFajrTheme != b.isFajrTheme || a.duration != b.duration;
}

// --- the whole curve ---

void GreySinCurvePainter::paint(ui::Canvas& canvas, ui::Size size) const {
  canvas.drawPath(PrayerCurveGeometry::fullPath(size), ui::Paint::stroke(color, 4.5));
}

bool GreySinCurvePainter::shouldRepaint(const ui::CustomPainter& old) const {
  auto* o = dynamic_cast<const GreySinCurvePainter*>(&old);
  return !o || o->color != color || o->isNight != isNight || o->weatherDimsCurve != weatherDimsCurve ||
         o->isFajrTheme != isFajrTheme;
}

DayCurveColors DayCurveColors::of(Look look) {
  constexpr ui::Color white{0xFFFFFFFF}, rose{0xFFE5DCDC};
  switch (look) {
    // At night passed and upcoming dots are both white; in the other looks an upcoming dot has the
    // curve's own colour and stands out once it has passed.
    case Look::night: return {rose.withOpacity(0.4), ui::Color(0xFFFFBC91), white, white};
    case Look::fajr: return {rose, ZandrelColor::navy, ZandrelColor::navy, rose};
    case Look::day: return {ui::Color(0xFFD5E0EA), ZandrelColor::navy, ZandrelColor::navy, ui::Color(0xFFD5E0EA)};
    case Look::dimmedDay: return {ui::Color(0xFFBBC4CF), ZandrelColor::navy, ZandrelColor::navy, ui::Color(0xFFBBC4CF)};
  }
  return {};
}

DayCurveColors DayCurveColors::lerp(const DayCurveColors& a, const DayCurveColors& b, double t) {
  return {ui::Color::lerp(a.curve, b.curve, t), ui::Color::lerp(a.line, b.line, t), ui::Color::lerp(a.passed, b.passed, t),
          ui::Color::lerp(a.upcoming, b.upcoming, t)};
}

ui::WidgetPtr CurveWidget::build(ui::BuildContext&) const {
  // Copied into a local so that the painter callback holds the flag by value and does not depend
  // on this widget still existing.
  bool night = args.isNight;
  return DayCurveView({.color = args.color,
                       .weatherFeatureEnabled = args.weatherFeatureEnabled,
                       .weatherCondition = args.weatherCondition,
                       .fajrTheme = args.fajrTheme,
                       .painter = [night](ui::Color color, bool hidden, bool fajr) -> ui::CustomPainterPtr {
                         return std::make_shared<GreySinCurvePainter>(night, hidden, fajr, color);
                       }});
}

// --- the shown day's dots ---

core::DateTime DotsWidget::missingTimeFallback() { return core::DateTime::local(2024, 4, 4, 10, 10, 10); }

ui::WidgetPtr DotsWidget::build(ui::BuildContext& context) const {
  auto& prayers = ui::read<PrayerTimeManager>(context);
  int offset = args.pageIndex - AdditionalPrayersService::calendarStartIndex();
  core::Duration days = core::Duration::days(offset);
  std::optional<mirvex::PrayerTimes> times;
  try {
    // The pages count from the prayer day, as the list beside the curve does: from tomorrow's
    // Fajr begun before midnight today's page is tomorrow's, until yesterday's Isha begun after
    // midnight yesterday's.
    days = days + core::Duration::days(prayers.daySchedule().prayerDayOffset());
    // The page one after the calendar start, seen while the prayer day is still yesterday (offset
    // -1), asks for 1 - 1 = 0 days.
    times = prayers.getPrayerTimes(days);
  } catch (const std::exception&) {
    // No times for this place: every dot stands at the fallback moment.
  }
  // The fallback covers a failed lookup of the whole day as well as a single prayer without a
  // time.
  auto time = [&](PrayerTime p) {
    if (times)
      if (auto t = times->timeForPrayer(PrayerTimeManager::getPrayer(p))) return *t;
    return missingTimeFallback();
  };
  // The painter keeps this zone's address after build returns, so it must not point at a local
  // copy.
  const core::TimeZone& zone = prayers.coordinatesTimeZone();
  const auto& media = ui::MediaQuery::of(context);
  double width = media.size.width - media.padding.left - media.padding.right;
  // The height is a double, so 4 / 11 is not an integer division: 770 usable units give 280.
  double height = (media.size.height - media.padding.top - media.padding.bottom) * 4 / 11;
  auto painter = std::make_shared<TimeOfDaySineCurvePainter>(TimeOfDaySineCurveArgs{
      .fajr = time(PrayerTime::fajr),
      .sunrise = time(PrayerTime::sunrise),
      .dhuhr = time(PrayerTime::dhuhr),
      .asr = time(PrayerTime::asr),
      .maghrib = time(PrayerTime::maghrib),
      .isha = time(PrayerTime::isha),
      .zone = &zone,
      .duration = days,
      .color = args.lineColor,
      .passedDotColor = args.passedDotColor,
      .upcomingDotColor = args.upcomingDotColor,
      .isNight = args.isNight,
      .isFajrTheme = args.fajrTheme});
  // The clip cuts away what the progress line draws beyond the left and right edges.
  return ui::ClipRect({.child = ui::CustomPaint({.painter = painter, .size = ui::Size(width, height)})});
}

}  // namespace tessarin
