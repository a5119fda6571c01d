/*
 * Checks the curve of the day from the bottom up: how a time turns into a length along a row of
 * stops, how the curve's segments are measured, then the progress paths, dot colours and draw
 * calls of the painter, and last the colour sets. The painter tests share a fixture whose args()
 * hands out a fresh set of prayer times for 10 June 2025 in UTC, so a test can change its own copy
 * and place now relative to that day. Their expected lengths and points are mostly derived from
 * PrayerCurveGeometry, the same geometry that the painter has to follow.
 */
#include "tessarin/components/day_curve/day_curve.h"

#include <gtest/gtest.h>

#include "core/time_zone.h"
#include "ui/painting/path_metrics.h"

namespace tessarin {
namespace {

const core::TimeZone& utc() { return core::TimeZone::utc(); }
// A time in June 2025. Without a day it falls on the 10th, the day args() describes; 9 and 11 give
// a now on the day before and the day after.
core::ZonedDateTime at(int h, int m, int s = 0, int day = 10) { return core::ZonedDateTime::of(utc(), 2025, 6, day, h, m, s); }

TEST(ProgressLengthAt, FollowsTheStopsInWholeMinutes) {
  // The first two stops lie 30 seconds apart, which is zero whole minutes, so there is no span to
  // interpolate over: at 06:00:10 the length is already the 20 of the second stop.
  std::vector<std::pair<core::ZonedDateTime, double>> stops{{at(6, 0), 10.0}, {at(6, 0, 30), 20.0}, {at(7, 0), 80.0}};
  struct Case {
    const char* what;
    core::ZonedDateTime now;
    double expected;
  } cases[] = {
      {"before the first stop", at(5, 0), 10.0},
      {"exactly at the first stop", at(6, 0), 10.0},
      {"two stops under a minute apart jump to the later", at(6, 0, 10), 20.0},
      // 06:00:30 to 07:00 is 59 whole minutes.
      {"part way, by whole minutes", at(6, 15, 30), 20.0 + 60.0 * 15.0 / 59.0},
      {"seconds inside a minute do not move the line", at(6, 16, 29), 20.0 + 60.0 * 15.0 / 59.0},
      {"exactly at the last stop", at(7, 0), 80.0},
      {"after the last stop", at(23, 0), 80.0},
  };
  // At 06:15:30, 15 of the 59 whole minutes have gone, which gives 20 + 60 * 15 / 59, about 35.25.
  // At 06:16:29 the elapsed 15 minutes 59 seconds still count as 15, so the length is the same.
  for (const auto& c : cases) EXPECT_NEAR(progressLengthAt(c.now, stops), c.expected, 1e-9) << c.what;
  // No stops at all is a valid input and gives zero length.
  EXPECT_EQ(progressLengthAt(at(6, 0), {}), 0.0);
}

TEST(CurveSegment, MeasuresItsPieces) {
  ui::Size size(390, 300);
  const auto& day = PrayerCurveGeometry::day;
  // A parameter outside 0 to 1 is held at the nearer end, so a caller never gets a negative
  // fraction or one above the whole.
  EXPECT_EQ(day.lengthFractionAt(size, 0), 0.0);
  EXPECT_EQ(day.lengthFractionAt(size, -1), 0.0);
  EXPECT_EQ(day.lengthFractionAt(size, 1.2), 1.0);
  // The day arc is symmetric: half its parameter is half its length.
  EXPECT_NEAR(day.lengthFractionAt(size, 0.5), 0.5, 1e-3);
  double a = day.lengthFractionAt(size, 0.3), b = day.lengthFractionAt(size, 0.6);
  EXPECT_LT(a, b);
  // Points scale with the box: 0.1346 of 390 is 52.494 across, and 0.695 of 300 is 208.5 down.
  EXPECT_NEAR(day.pointAt(size, 0).dx, 0.1346 * 390, 1e-9);
  EXPECT_NEAR(day.pointAt(size, 1).dy, 0.695 * 300, 1e-9);
  // The segments meet; the whole path has their three lengths.
  EXPECT_NEAR(PrayerCurveGeometry::nightBefore.pointAt(size, 1).dx, day.pointAt(size, 0).dx, 1e-9);
  // Equal totals mean that the full path neither repeats a stretch nor bridges a gap between the
  // segments.
  double whole = PrayerCurveGeometry::nightBefore.length(size) + day.length(size) + PrayerCurveGeometry::nightAfter.length(size);
  EXPECT_NEAR(ui::pathLength(PrayerCurveGeometry::fullPath(size)), whole, 1e-6);
}

class CurvePainterTest : public ::testing::Test {
 protected:
  ui::Size size{390, 300};
  // The painter gets the zone as a pointer, which is why utc() returns a reference and not a copy:
  // the address must stay valid after this method returns.
  TimeOfDaySineCurveArgs args() const {
    TimeOfDaySineCurveArgs a;
    a.fajr = at(4, 0).toUtc();
    a.sunrise = at(5, 30).toUtc();
    a.dhuhr = at(12, 30).toUtc();
    a.asr = at(16, 0).toUtc();
    a.maghrib = at(19, 30).toUtc();
    a.isha = at(21, 0).toUtc();
    a.zone = &utc();
    a.passedDotColor = ui::Color(0xFF000000);
    a.upcomingDotColor = ui::Color(0xFFFFFFFF);
    return a;
  }
  double length(const std::vector<ui::Path>& paths) const {
    double sum = 0;
    for (const auto& p : paths) sum += ui::pathLength(p);
    return sum;
  }
  // Where the pen stops: the position at the full length of the last contour. The path must have
  // at least one contour, as back() has nothing to return otherwise.
  ui::Offset end(const ui::Path& p) const {
    auto m = ui::computePathMetrics(p);
    return m.back().getTangentForOffset(m.back().length())->position;
  }
};

TEST_F(CurvePainterTest, LineBeforeFajrStartsAtMidnightOnTheBoxEdge) {
  TimeOfDaySineCurvePainter painter(args());
  const auto& g1 = PrayerCurveGeometry::nightBefore;
  auto paths = painter.progressPaths(size, at(1, 0));
  ASSERT_EQ(paths.size(), 1u);
  auto m = ui::computePathMetrics(paths[0]);
  ui::Offset start = m.front().getTangentForOffset(0)->position;
  // Midnight sits at parameter 0.5 of the night-before segment, which is the left edge of the box,
  // so before Fajr only its second half is in play.
  EXPECT_NEAR(start.dx, g1.pointAt(size, 0.5).dx, 0.5);
  EXPECT_NEAR(start.dx, 0.0, 1.0);
  // 01:00 is 60 of the 330 minutes from midnight to sunrise.
  double L1 = g1.length(size);
  // The time share is halved because midnight to sunrise covers half of the parameter range: 60 /
  // 330 / 2 is about 0.091, so the line runs from 0.5 to about 0.591. Lengths are compared through
  // lengthFractionAt, since equal steps of the parameter need not be equal lengths.
  double expected = L1 * (g1.lengthFractionAt(size, 0.5 + 60.0 / 330.0 / 2) - g1.lengthFractionAt(size, 0.5));
  EXPECT_NEAR(length(paths), expected, 0.05);
}

TEST_F(CurvePainterTest, LineBetweenFajrAndSunriseEndsAtTheSunriseMarker) {
  TimeOfDaySineCurvePainter painter(args());
  auto paths = painter.progressPaths(size, at(4, 45));
  ASSERT_EQ(paths.size(), 2u);
  // From Fajr on the night-before segment is drawn whole, not from its middle as at 01:00, and the
  // line goes on into the day segment.
  EXPECT_NEAR(ui::pathLength(paths[0]), PrayerCurveGeometry::nightBefore.length(size), 1e-6);
  ui::Offset marker = PrayerCurveGeometry::day.pointAt(size, PrayerCurveGeometry::kSunriseT);
  EXPECT_NEAR(end(paths[1]).dx, marker.dx, 0.1);
  EXPECT_NEAR(end(paths[1]).dy, marker.dy, 0.1);
  // Dots go by their own time and not by the line's end: at 04:45 the line already touches the
  // sunrise marker, yet sunrise still counts as upcoming.
  EXPECT_EQ(painter.dotColor(args().fajr, at(4, 45)), ui::Color(0xFF000000));
  EXPECT_EQ(painter.dotColor(args().sunrise, at(4, 45)), ui::Color(0xFFFFFFFF));
}

TEST_F(CurvePainterTest, LineAfterMaghribRunsIntoTheLastTroughAndStopsAtMidnight) {
  TimeOfDaySineCurvePainter painter(args());
  const auto& g2 = PrayerCurveGeometry::day;
  const auto& g3 = PrayerCurveGeometry::nightAfter;
  // At Maghrib the line ends on the Maghrib dot.
  auto atMaghrib = painter.progressPaths(size, at(19, 30));
  ASSERT_EQ(atMaghrib.size(), 2u);
  EXPECT_NEAR(ui::pathLength(atMaghrib[1]), g2.length(size) * g2.lengthFractionAt(size, PrayerCurveGeometry::kMaghribT), 0.05);
  // At Isha it has reached the Isha dot on the night-after segment.
  auto atIsha = painter.progressPaths(size, at(21, 0));
  ASSERT_EQ(atIsha.size(), 3u);
  // The night-after segment reaches its middle at 23:59, which is 269 minutes after Maghrib at
  // 19:30. Isha is 90 minutes in, so its parameter is 90 / 269 / 2, about 0.167.
  double tI = 90.0 / 269.0 / 2;
  ui::Offset isha = g3.pointAt(size, tI);
  EXPECT_NEAR(end(atIsha[2]).dx, isha.dx, 0.2);
  EXPECT_NEAR(end(atIsha[2]).dy, isha.dy, 0.2);
  // After 23:59 it stays at the trough's middle.
  auto late = painter.progressPaths(size, at(23, 59, 50));
  ASSERT_EQ(late.size(), 3u);
  EXPECT_NEAR(ui::pathLength(late[2]), g3.length(size) * g3.lengthFractionAt(size, 0.5), 0.05);
}

TEST_F(CurvePainterTest, FutureDayIsEmptyAndPastDayComplete) {
  TimeOfDaySineCurvePainter painter(args());
  auto dayBefore = at(12, 0, 0, 9);
  EXPECT_TRUE(painter.progressPaths(size, dayBefore).empty());
  for (const auto& t : {args().fajr, args().dhuhr, args().isha}) EXPECT_EQ(painter.dotColor(t, dayBefore), ui::Color(0xFFFFFFFF));
  auto dayAfter = at(12, 0, 0, 11);
  auto paths = painter.progressPaths(size, dayAfter);
  ASSERT_EQ(paths.size(), 3u);
  // The last segment stops at its trough, near half of its length even on a later day; the
  // tolerance of one pixel allows for the trough not lying at exactly half.
  EXPECT_NEAR(ui::pathLength(paths[2]), PrayerCurveGeometry::nightAfter.length(size) * 0.5, 1.0);
  for (const auto& t : {args().fajr, args().dhuhr, args().isha}) EXPECT_EQ(painter.dotColor(t, dayAfter), ui::Color(0xFF000000));
}

TEST_F(CurvePainterTest, PaintsDotsMarkerAndTheDemosFill) {
  auto a = args();
  a.nowOverride = at(13, 0);
  auto fill = std::make_shared<const std::function<std::optional<double>(const core::DateTime&)>>(
      [dhuhr = a.dhuhr](const core::DateTime& t) -> std::optional<double> {
        // Only Dhuhr gets a fill of its own. An empty result leaves the dot to the plain rule of
        // passed or upcoming.
        if (t == dhuhr) return 0.5;
        return std::nullopt;
      });
  a.dotFill = fill;
  TimeOfDaySineCurvePainter painter(a);
  ui::RecordingCanvas canvas;
  painter.paint(canvas, size);
  auto circles = canvas.draws(ui::DrawOp::circle);
  // Five dots, the marker's disc and its ring.
  ASSERT_EQ(circles.size(), 7u);
  // The indexes below depend on the draw order: the marker's disc and ring come second and third,
  // ahead of Dhuhr and Asr.
  EXPECT_EQ(circles[1].radius, 4.0);
  EXPECT_EQ(circles[1].paint.color, ui::Color(0xFFEDF7FD));
  EXPECT_EQ(circles[2].radius, 5.5);
  // Dhuhr has passed at 13:00 and would be plain black; the half-way mix shows that the fill takes
  // precedence over the time.
  EXPECT_EQ(circles[3].paint.color, ui::Color::lerp(ui::Color(0xFFFFFFFF), ui::Color(0xFF000000), 0.5));  // Dhuhr
  EXPECT_EQ(circles[4].paint.color, ui::Color(0xFFFFFFFF));  // Asr, not yet
  for (const auto& c : canvas.draws(ui::DrawOp::path)) {
    EXPECT_EQ(c.paint.strokeWidth, 4.5);
    EXPECT_EQ(c.paint.strokeCap, ui::StrokeCap::round);
  }

  a.isNight = true;
  TimeOfDaySineCurvePainter night(a);
  ui::RecordingCanvas nightCanvas;
  night.paint(nightCanvas, size);
  EXPECT_EQ(nightCanvas.draws(ui::DrawOp::circle)[1].paint.color, ui::Color(0xFF002449));
  // isNight is still set from the step above, so this also shows that the Fajr theme wins over the
  // night colour.
  a.isFajrTheme = true;
  TimeOfDaySineCurvePainter fajr(a);
  ui::RecordingCanvas fajrCanvas;
  fajr.paint(fajrCanvas, size);
  EXPECT_EQ(fajrCanvas.draws(ui::DrawOp::circle)[1].paint.color, ui::Color(0xFFEDF7FD));
}

TEST_F(CurvePainterTest, RepaintsOnItsInputsOnly) {
  TimeOfDaySineCurvePainter base(args());
  // Two separately built but equal sets of arguments must compare equal, or each rebuild would
  // paint again.
  EXPECT_FALSE(TimeOfDaySineCurvePainter(args()).shouldRepaint(base));
  auto moved = args();
  moved.duration = core::Duration::days(1);
  EXPECT_TRUE(TimeOfDaySineCurvePainter(moved).shouldRepaint(base));
  auto fill = args();
  // The function inside is empty; having a pointer where the other painter has none is already a
  // difference.
  fill.dotFill = std::make_shared<const std::function<std::optional<double>(const core::DateTime&)>>();
  EXPECT_TRUE(TimeOfDaySineCurvePainter(fill).shouldRepaint(base));
  GreySinCurvePainter grey(false, false, false, ui::Color(0xFFD5E0EA));
  EXPECT_FALSE(GreySinCurvePainter(false, false, false, ui::Color(0xFFD5E0EA)).shouldRepaint(grey));
  EXPECT_TRUE(GreySinCurvePainter(false, true, false, ui::Color(0xFFD5E0EA)).shouldRepaint(grey));
}

TEST(DotsWidget, MissingTimeCountsAsPassed) {
  auto a = TimeOfDaySineCurveArgs{};
  a.passedDotColor = ui::Color(0xFF000000);
  a.upcomingDotColor = ui::Color(0xFFFFFFFF);
  TimeOfDaySineCurvePainter painter(a);
  // The fallback time has to lie before any now in use, so that a dot without a time takes the
  // passed colour.
  EXPECT_EQ(painter.dotColor(DotsWidget::missingTimeFallback(), core::ZonedDateTime(core::DateTime::utc(2025, 6, 10), utc())),
            ui::Color(0xFF000000));
}

TEST(DayCurveColors, FollowTheLook) {
  using Look = DayCurveColors::Look;
  EXPECT_EQ(DayCurveColors::of(Look::night).curve, ui::Color(0xFFE5DCDC).withOpacity(0.4));
  EXPECT_EQ(DayCurveColors::of(Look::night).line, ui::Color(0xFFFFBC91));
  EXPECT_EQ(DayCurveColors::of(Look::dimmedDay).upcoming, ui::Color(0xFFBBC4CF));
  auto mid = DayCurveColors::lerp(DayCurveColors::of(Look::day), DayCurveColors::of(Look::night), 0.5);
  EXPECT_EQ(mid.line, ui::Color::lerp(ui::Color(0xFF00193E), ui::Color(0xFFFFBC91), 0.5));
}

}  // namespace
}  // namespace tessarin
