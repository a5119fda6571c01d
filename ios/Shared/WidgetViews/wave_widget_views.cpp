/*
 * Draws the wave widget from a prayer entry. `WaveWindow::of` turns the entry's times into a
 * window and a progress, `waveGraph` strokes one outline twice, whole and then up to that
 * progress, and sets the breakpoint dots on it. The router picks between the view with that curve
 * and the circular one, which shows a named picture instead. `accessoryWaveSvg` draws wave
 * pictures from the same outline. Places on the curve are shares of its arc length in both
 * drawings, so a dot sits at the end of the filled part when their shares are equal.
 */
#include "ios/Shared/WidgetViews/wave_widget_views.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "ios/Shared/Style/day_helpers.h"
#include "ios/Shared/Style/widget_style.h"
#include "ios/Shared/View/effects.h"
#include "ios/Shared/View/image.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/rendering_mode.h"
#include "ios/Shared/View/text.h"
#include "ios/Shared/View/widget_root.h"
#include "ios/Shared/prayer.h"
#include "ios/Shared/WidgetViews/shared_widget_views.h"
#include "ui/painting/path_metrics.h"

namespace ios {

using namespace view;

namespace {

// A segment holds no start of its own: it begins where the one before it ends, the first at
// `kStart`, so the curve cannot break. The end comes first here, while `cubicTo` takes it last.
struct Segment {
  ui::Offset end, c1, c2;
};
// In units of the box: x of W, y of H.
constexpr ui::Offset kStart{0, 0.94118};
constexpr std::array<Segment, 4> kSegments = {{
    {{0.13105, 0.72017}, {0.02912, 0.94118}, {0.07281, 0.86751}},
    {{0.49065, 0}, {0.29087, 0.24006}, {0.41074, 0}},
    {{0.85025, 0.72017}, {0.57056, 0}, {0.69042, 0.24006}},
    {{0.9796, 0.94118}, {0.90773, 0.86751}, {0.95085, 0.94118}},
}};

ui::Offset scaled(ui::Offset u, double w, double h) { return {u.dx * w, u.dy * h}; }

// An index past the end and an absent time give the same empty result, so callers need no length
// check on short or empty lists.
std::optional<core::DateTime> timeAt(const std::vector<std::optional<core::DateTime>>& list, size_t i) {
  return i < list.size() ? list[i] : std::nullopt;
}

}  // namespace

// The outline is left open and has its box at the origin; callers that draw elsewhere shift it
// with `addPath`.
ui::Path zandrelWaveOutline(double w, double h) {
  ui::Path p;
  const auto s = scaled(kStart, w, h);
  p.moveTo(s.dx, s.dy);
  for (const auto& seg : kSegments) {
    const auto c1 = scaled(seg.c1, w, h), c2 = scaled(seg.c2, w, h), e = scaled(seg.end, w, h);
    p.cubicTo(c1.dx, c1.dy, c2.dx, c2.dy, e.dx, e.dy);
  }
  return p;
}

// The returned shape keeps only the share; the outline is built and measured for the rectangle it
// is later given, so one shape fits every size.
view::Shape zandrelWavePath(double trimEnd) {
  return [trimEnd](const ui::Rect& r) {
    ui::Path outline;
    outline.addPath(zandrelWaveOutline(r.width(), r.height()), r.topLeft());
    const double end = std::clamp(trimEnd, 0.0, 1.0);
    // A full wave returns before the measuring and cutting that a partial one needs.
    if (end >= 1) return outline;
    return ui::trimPathByLength(outline, 0, end * ui::pathLength(outline));
  };
}

ui::Offset wavePoint(double t, double w, double h) {
  size_t k = t <= 0.25 ? 0 : t <= 0.5 ? 1 : t <= 0.75 ? 2 : 3;
  const double s = 4 * (t - 0.25 * double(k));
  const ui::Offset p0 = scaled(k == 0 ? kStart : kSegments[k - 1].end, w, h);
  const ui::Offset p1 = scaled(kSegments[k].c1, w, h), p2 = scaled(kSegments[k].c2, w, h), p3 = scaled(kSegments[k].end, w, h);
  const double u = 1 - s;
  // The Bernstein weights of a cubic, which add up to 1: at s = 0.5 they are 0.125, 0.375, 0.375
  // and 0.125.
  const double a = u * u * u, b = 3 * s * u * u, c = 3 * s * s * u, d = s * s * s;
  return {a * p0.dx + b * p1.dx + c * p2.dx + d * p3.dx, a * p0.dy + b * p1.dy + c * p2.dy + d * p3.dy};
}

// Equal steps of t do not cover equal distances along the curve, so t cannot stand in for a share
// of the length. The method adds up the chords between 1,001 points, looks up the wanted length in
// that rising table and turns its place back into a t.
ui::Offset wavePointAtArcFraction(double fraction, double w, double h) {
  constexpr int kSteps = 1000;
  std::array<double, kSteps + 1> table{};
  ui::Offset previous = scaled(kStart, w, h);
  for (int i = 1; i <= kSteps; ++i) {
    const auto p = wavePoint(double(i) / kSteps, w, h);
    table[size_t(i)] = table[size_t(i - 1)] + std::hypot(p.dx - previous.dx, p.dy - previous.dy);
    previous = p;
  }
  const double target = fraction * table[kSteps];
  const auto it = std::lower_bound(table.begin(), table.end(), target);
  // No entry reaches the target, so it lies beyond the end of the curve.
  if (it == table.end()) return scaled(kSegments.back().end, w, h);
  const auto j = size_t(it - table.begin());
  // The first entry is 0, so a target of 0 or less lands here; the step below reads entry j - 1
  // and needs j to be at least 1.
  if (j == 0) return scaled(kStart, w, h);
  const double step = table[j] - table[j - 1];
  // Interpolates linearly inside the step: a target halfway between entries 400 and 401 gives t =
  // 0.4 + 0.5 / 1000 = 0.4005.
  const double t = double(j - 1) / kSteps + (step > 0 ? (target - table[j - 1]) / step : 0) / kSteps;
  return wavePoint(t, w, h);
}

// Index 1 of a day's list is read as sunrise and index 4 as Maghrib. Times that are absent leave
// the fields built on them empty rather than failing, and the duration and progress then stay at
// 0.
WaveWindow WaveWindow::of(const PrayerTimeEntry& e, core::Duration lead) {
  constexpr auto kHour = core::Duration::seconds(3600);
  WaveWindow w;
  const auto sunrise = timeAt(e.prayerTimes, 1);
  w.isBeforeSunrise = sunrise && e.date < *sunrise;
  // After midnight and before sunrise the running night began on the day before, so its Maghrib
  // comes from yesterday's list and its closing sunrise from today's. From sunrise on, today's
  // Maghrib and tomorrow's sunrise take their place.
  w.openingMaghrib = w.isBeforeSunrise ? timeAt(e.yesterPrayerTimes, 4) : timeAt(e.prayerTimes, 4);
  if (sunrise) w.dayWaveStart = *sunrise - lead;
  const auto closingSunrise = w.isBeforeSunrise ? sunrise : timeAt(e.tmroPrayerTimes, 1);
  if (closingSunrise) w.nightWaveEnd = *closingSunrise + kHour;
  if (e.isNight) {
    // Night runs from an hour before Maghrib to an hour after sunrise: 18:00 and 06:00 give 17:00
    // to 07:00, 14 hours, and an entry at 23:00 has a progress of 6 / 14, about 0.43.
    if (w.openingMaghrib) w.start = *w.openingMaghrib - kHour;
    w.end = w.nightWaveEnd;
  } else {
    // Day starts the lead before sunrise and ends an hour after Maghrib. With 06:00 and 18:00, a
    // lead of an hour puts 12:00 at 7 / 14 = 0.5; a lead of a quarter of an hour puts it at 6.25 /
    // 13.25, about 0.47.
    w.start = w.dayWaveStart;
    if (w.openingMaghrib) w.end = *w.openingMaghrib + kHour;
  }
  if (w.start && w.end) w.duration = double((*w.end - *w.start).inMicroseconds()) / 1e6;
  if (!w.start || !w.end) w.duration = 0;
  // Divides only by a positive duration. An entry outside its window gives a progress below 0 or
  // above 1; `zandrelWavePath` clamps it for the stroke, while the dots compare against it as it
  // is.
  if (w.start && w.duration > 0) w.progress = double((e.date - *w.start).inMicroseconds()) / 1e6 / w.duration;
  return w;
}

// Each digit gets a string of its own, so none is taken to be the widest: in Latin digits d = 7
// gives "77:77:77".
std::vector<std::string> timerSizingSamples(std::string_view locale) {
  std::vector<std::string> out;
  for (int d = 0; d <= 9; ++d) {
    const auto two = formatInteger(d, locale) + formatInteger(d, locale);
    out.push_back(two + ":" + two + ":" + two);
  }
  return out;
}

ui::WidgetPtr WaveWidgetRouter::build(ui::BuildContext& context) const {
  // Checked before the family, so an entry without data shows the empty view in every size and
  // neither wave view is built from it.
  if (!entry.hasData) return EmptyWidgetView();
  if (Environment::of(context).family == WidgetFamily::accessoryCircular) return WaveWidgetSmallView(entry);
  return WaveWidgetEntryView({.entry = entry,
                              .foregroundColor = ui::Colors::white,
                              .backgroundColor = assetColor(context, "waveProgressBarBackground"),
                              .diameter = 7,
                              .lineWidth = 2,
                              .dayWaveLead = dayWaveLead});
}

// The order of the layers is the order of painting: the track, the passed part over it, then two
// or three discs for each breakpoint. The erasing discs act on what is already painted, so moving
// them changes the picture.
ui::WidgetPtr waveGraph(const WaveWidgetEntryView::Args& a) {
  const auto window = WaveWindow::of(a.entry, a.dayWaveLead);
  const StrokeStyle track{.lineWidth = a.lineWidth, .cap = ui::StrokeCap::round, .join = ui::StrokeJoin::miter};
  const StrokeStyle passed{.lineWidth = 2, .cap = ui::StrokeCap::round, .join = ui::StrokeJoin::miter};
  ui::WidgetList layers{ShapeView({.shape = zandrelWavePath(1), .fill = a.backgroundColor, .stroke = track}),
                        ShapeView({.shape = zandrelWavePath(window.progress), .fill = a.foregroundColor, .stroke = passed})};
  // Centres a disc on the curve at a share of its length. The point is worked out from the
  // laid-out rectangle, the same one the strokes use, so dots follow the wave at any size.
  auto disc = [](double location, double diameter) -> Shape {
    return [location, diameter](const ui::Rect& r) {
      const auto p = wavePointAtArcFraction(location, r.width(), r.height());
      ui::Path path;
      path.addOval(ui::Rect::fromLTWH(r.left + p.dx - diameter / 2, r.top + p.dy - diameter / 2, diameter, diameter));
      return path;
    };
  };
  for (const auto& b : a.entry.waveBreakpoints) {
    // `dstOut` removes what lies under the disc, and its black counts only for its opacity.
    // Without it the line would show through a dot in a translucent colour.
    layers.push_back(ShapeView({.shape = disc(b.location, a.diameter), .fill = ui::Colors::black, .blendMode = ui::BlendMode::dstOut}));
    // The comparison includes equality: a dot exactly at the entry's moment already counts as
    // passed.
    layers.push_back(ShapeView({.shape = disc(b.location, a.diameter),
                                .fill = b.location <= window.progress ? a.foregroundColor : a.backgroundColor}));
    // Punches a hole that leaves a ring as wide as the line: a diameter of 7 and a line of 2 give
    // a hole of 3.
    if (!b.isFilled) {
      layers.push_back(ShapeView({.shape = disc(b.location, a.diameter - 2 * a.lineWidth),
                                  .fill = ui::Colors::black,
                                  .blendMode = ui::BlendMode::dstOut}));
    }
  }
  // One group, so the erasing stays inside the wave; the night's trough is the day's hump
  // turned about its horizontal centre line.
  return Flipped({FlipAxis::x}, a.entry.isNight, compositingGroup(ZStack({.children = std::move(layers)})));
}

ui::WidgetPtr WaveWidgetEntryView::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  const auto& e = args.entry;
  const bool aod = env.isLuminanceReduced;
  const Font labelFont = env.font.value_or(Font::body()).weighted(ui::FontWeight::w500);
  // With no next prayer time the target is the present moment, so the row still has a time to
  // show.
  const auto target = e.nextPrayerTime.value_or(env.now);
  ui::WidgetPtr time;
  // Under reduced luminance the row shows the next prayer's time of day instead of a running
  // countdown, so the width samples are not needed.
  if (aod) {
    time = Text(std::vector<TextPart>{TextPart::time(target)}, {.font = labelFont, .monospacedDigit = true});
  } else {
    // The samples reserve the widest the timer gets, so it keeps its width as it counts.
    ui::WidgetList stack;
    for (const auto& s : timerSizingSamples(env.locale)) {
      stack.push_back(opacity(0, Text(LocalizedText::verbatim(s), {.font = labelFont, .monospacedDigit = true})));
    }
    stack.push_back(Text(std::vector<TextPart>{TextPart::timer(target)},
                         {.font = labelFont, .alignment = TextAlignment::trailing, .monospacedDigit = true}));
    time = ZStack({.alignment = Alignment::trailing(), .children = std::move(stack)});
  }
  // The name follows the kind of time beside it: the next prayer with its time of day, the current
  // prayer with the countdown to the next one.
  ui::WidgetPtr name = Text(prayerDisplayText(aod ? e.nextPrayer : e.currentPrayer),
                            {.font = labelFont, .lineLimit = 2, .minimumScaleFactor = 0.6});
  // The samples keep their natural size: the name gives way first (two lines, then smaller).
  ui::WidgetPtr row = HStack({.children = {std::move(name), Spacer(), LayoutPriority(1, std::move(time))}});
  // Half a dot in from the edges: the hump's top dot and the curve's first one stay whole, and
  // so does the label row's first glyph right to left.
  ui::WidgetPtr body = padding(Insets::all(args.diameter / 2), VStack({.children = {waveGraph(args), std::move(row)}}));
  // The thick material behind the whole widget where the system shows it.
  return containerBackground(ColorView(ui::Color(0xB3303038)), std::move(body));
}

std::string WaveWidgetSmallView::pictureName(const PrayerTimeEntry& e, bool isLuminanceReduced) {
  // The quarter-hour picture goes before the dimmed rule and holds in both modes. The label in
  // `build` does not look at it and goes by the mode alone.
  if (const auto early = prayerFifteenMinutesBefore(e)) return std::string(accessoryWave(*early, true));
  return std::string(accessoryWave(isLuminanceReduced ? e.nextPrayer : e.currentPrayer, false));
}

ui::WidgetPtr WaveWidgetSmallView::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  const bool dimmed = env.isLuminanceReduced;
  ui::WidgetPtr picture = padding(Insets::vertical(1),
                                  Frame({.width = 50, .height = 16.5,
                                         .child = Image(pictureName(entry, dimmed), {.resizable = true,
                                                                                     .contentMode = ContentMode::fit,
                                                                                     .renderingMode = ImageRenderingMode::templated,
                                                                                     .color = ui::Colors::white})}));
  const auto target = entry.nextPrayerTime.value_or(entry.date);
  TextPart timePart = dimmed ? TextPart::formatted(target, timeFormatPattern(env.locale), env.locale)
                             : TextPart::timer(target).monospaced();
  // The circle narrows towards its bottom, where the time line sits: the line keeps 10 points
  // from the sides, the two lines keep to the height of their glyphs and their group to two
  // fifths of the circle, so the countdown's ends stay inside it in every length ("3:46:51").
  ui::WidgetPtr time = padding(Insets::horizontal(10),
                               FlexFrame({.minHeight = 10,
                                          .child = Text(std::vector<TextPart>{timePart},
                                                        {.lineLimit = 1, .alignment = TextAlignment::center})}));
  // The scale factor wraps both lines, so they shrink together, down to half their size, when the
  // height limit set below leaves too little room.
  ui::WidgetPtr texts = drawingGroup(minimumScaleFactor(
      0.5, VStack({.spacing = 0, .children = {Text(prayerDisplayText(dimmed ? entry.nextPrayer : entry.currentPrayer)),
                                               std::move(time)}})));
  // Two fifths of the height: a circle 70 points high leaves at most 28 for both lines.
  texts = FlexFrame({.maxHeight = 0.4 * env.displaySize.height, .child = std::move(texts)});
  // The two texts name no font of their own and take this one from around them.
  ui::WidgetPtr column = font(Font::system(14, ui::FontWeight::w500).withLineHeight(1),
                              VStack({.spacing = 3, .children = {std::move(picture), std::move(texts)}}));
  // The unbounded frame lets the column fill the space it is offered and stay centred in it.
  ui::WidgetPtr body = FlexFrame({.maxWidth = kInfinity, .maxHeight = kInfinity, .child = std::move(column)});
  body = containerBackground(ColorView(tertiarySystemFill(env.colorScheme)), std::move(body));
  return widgetURL("zandrel://", std::move(body));
}

// Each share is the hours since the window opened over its 14 hours: Fajr at 04:30 is 11.5 hours
// after 17:00. The pictures ending in 15 add a quarter of an hour. Maghrib itself lies on the day
// wave at 13 / 14, but its later picture, 18:15, lies on the night wave at 1.25 / 14.
std::vector<AccessoryWavePicture> accessoryWavePictures() {
  // A typical day: sunrise 06:00, Dhuhr 12:00, Asr 15:30, Maghrib 18:00 (the day wave 05:00 to
  // 19:00); its night: Isha 19:30, the middle 00:15, the last third 02:10, Fajr 04:30 (the
  // night wave 17:00 to 07:00). Places are shares of the window.
  return {{"fajrAccessoryWave", true, 11.5 / 14},       {"fajrAccessoryWave15", true, 11.75 / 14},
          {"sunriseAccessoryWave", false, 1.0 / 14},    {"dhuhrAccessoryWave", false, 7.0 / 14},
          {"asrAccessoryWave", false, 10.5 / 14},       {"maghribAccessoryWave", false, 13.0 / 14},
          {"maghribAccessoryWave15", true, 1.25 / 14},  {"ishaAccessoryWave", true, 2.5 / 14},
          {"midnightAccessoryWave", true, 7.25 / 14},   {"lastThirdAccessoryWave", true, 9.1667 / 14}};
}

namespace {

std::string svgPathData(const ui::Path& path, bool flip, double h) {
  std::string d;
  char buf[160];
  // Mirrors about the middle of the whole picture, so h is the full height with the inset
  // included: y = 4 becomes 29 when h is 33. The x values stay, and the wave still runs left to
  // right.
  auto y = [&](double v) { return flip ? h - v : v; };
  for (const auto& v : path.verbs()) {
    switch (v.kind) {
      case ui::Path::Verb::Kind::moveTo:
        std::snprintf(buf, sizeof buf, "M%.3f %.3f", v.p1.dx, y(v.p1.dy));
        break;
      case ui::Path::Verb::Kind::lineTo:
        std::snprintf(buf, sizeof buf, "L%.3f %.3f", v.p1.dx, y(v.p1.dy));
        break;
      case ui::Path::Verb::Kind::quadTo:
        std::snprintf(buf, sizeof buf, "Q%.3f %.3f %.3f %.3f", v.p1.dx, y(v.p1.dy), v.p2.dx, y(v.p2.dy));
        break;
      case ui::Path::Verb::Kind::cubicTo:
        std::snprintf(buf, sizeof buf, "C%.3f %.3f %.3f %.3f %.3f %.3f", v.p1.dx, y(v.p1.dy), v.p2.dx, y(v.p2.dy),
                      v.p3.dx, y(v.p3.dy));
        break;
      case ui::Path::Verb::Kind::close:
        std::snprintf(buf, sizeof buf, "Z");
        break;
      case ui::Path::Verb::Kind::arcTo:
        // The buffer still holds the previous verb's text, which would be appended a second time
        // if it were not emptied.
        buf[0] = 0;  // the wave has no arcs
        break;
    }
    d += buf;
  }
  return d;
}

}  // namespace

// Works on plain geometry without a widget tree. The outline is built upright, and the flip for a
// night picture is applied only as the coordinates are written.
std::string accessoryWaveSvg(const AccessoryWavePicture& picture) {
  // 100 × 33 (the 50 × 16.5 frame at 2x), the wave inset by the stroke so nothing is cut.
  constexpr double kW = 100, kH = 33, kInset = 4;
  const double w = kW - 2 * kInset, h = kH - 2 * kInset;
  ui::Path outline;
  outline.addPath(zandrelWaveOutline(w, h), {kInset, kInset});
  // Shifting the outline by the inset does not change its length, so this cut and the dot, found
  // in the unshifted box of the same 92 × 25, agree on the place.
  const auto passed = ui::trimPathByLength(outline, 0, picture.location * ui::pathLength(outline));
  const auto dot = wavePointAtArcFraction(picture.location, w, h);
  // The dot is written outside `svgPathData` and needs the same inset and mirroring by hand: the
  // top of the hump, at 0 in the box, is drawn at 4 by day and 29 by night.
  const double dotY = picture.night ? kH - (dot.dy + kInset) : dot.dy + kInset;
  char circle[200];
  std::snprintf(circle, sizeof circle, "<circle cx=\"%.3f\" cy=\"%.3f\" r=\"4.5\" fill=\"#FFFFFF\"/>", dot.dx + kInset, dotY);
  // SVG paints in document order: the faint track first, the passed part over it, the dot on top.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"33\" viewBox=\"0 0 100 33\">"
         "<path d=\"" + svgPathData(outline, picture.night, kH) +
         "\" fill=\"none\" stroke=\"#FFFFFF\" stroke-opacity=\"0.4\" stroke-width=\"3\" stroke-linecap=\"round\"/>"
         "<path d=\"" + svgPathData(passed, picture.night, kH) +
         "\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"3\" stroke-linecap=\"round\"/>" +
         circle + "</svg>\n";
}

}  // namespace ios
