/*
 * Builds the widgets of the prayer reminder: the lock-screen card and the pieces of the island.
 * The card and the expanded regions take a PrayerReminderContext, draw the prayer and times from
 * its attributes, and switch between countdown and logged message on its state. Shared pieces such
 * as the title, the NOW label and the countdown set no ink, so whoever places them wraps them in
 * foregroundColor. Time, language and asset colours come from the environment and are read only
 * while building. Nothing here keeps changing state; palettes and arcs are constants made on first
 * use.
 */
#include "ios/Zandrel widget/LiveActivity/prayer_reminder_views.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <utility>

#include "ios/Shared/Style/widget_style.h"
#include "ios/Shared/View/effects.h"
#include "ios/Shared/View/environment.h"
#include "ios/Shared/View/image.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/progress.h"
#include "ios/Shared/View/shapes.h"
#include "ios/Shared/View/text.h"
#include "ios/Shared/prayer.h"
#include "ios/Zandrel widget/LiveActivity/log_prayer_intent.h"
#include "ios/Zandrel widget/LiveActivity/prayer_reminder_scenery.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"

namespace ios {

using namespace view;

namespace {

ui::Color opaqueRgb(int r, int g, int b) { return ui::Color::fromARGB(255, r, g, b); }
const ui::Color kWhite = ui::Colors::white;

// A zero-width spacer for stacks with spacing 0, where the distances differ from row to row.
ui::WidgetPtr gap(double height) { return Frame({.width = 0, .height = height}); }

// Shown or kept in place fully transparent.
ui::WidgetPtr shown(bool visible, ui::WidgetPtr child) { return opacity(visible ? 1 : 0, std::move(child)); }

// Two straight strokes from a design of the given size, scaled to the rectangle.
ui::Path twoStrokes(const ui::Rect& rect, double designW, double designH, std::array<double, 8> p) {
  // The axes scale separately, so a rectangle with other proportions than the design distorts the
  // strokes. The eight numbers are x, y of start and end for the first stroke, then for the
  // second.
  const double sx = rect.width() / designW, sy = rect.height() / designH;
  ui::Path path;
  path.moveTo(rect.left + p[0] * sx, rect.top + p[1] * sy);
  path.lineTo(rect.left + p[2] * sx, rect.top + p[3] * sy);
  path.moveTo(rect.left + p[4] * sx, rect.top + p[5] * sy);
  path.lineTo(rect.left + p[6] * sx, rect.top + p[7] * sy);
  return path;
}

ui::WidgetPtr tick(double width, double height, double lineWidth, std::optional<ui::Color> color = {}) {
  Shape shape = [](const ui::Rect& r) { return prayerLogTickPath(r); };
  ShapeView::Args a{.shape = std::move(shape), .stroke = StrokeStyle{.lineWidth = lineWidth, .cap = ui::StrokeCap::round}};
  // The fill is the colour the stroke is painted in. Left unset, the shape takes the surrounding
  // foreground colour.
  if (color) a.fill = *color;
  return Frame({.width = width, .height = height, .child = ShapeView(std::move(a))});
}

// A ring of the given size stroked inside its bounds.
ui::WidgetPtr ring(double side, double lineWidth, std::optional<ui::Color> color = {}) {
  Shape shape = [lineWidth](const ui::Rect& r) {
    ui::Path p;
    // A stroke lies half on each side of its path, so the oval shrinks by half the line width. For
    // side 31 and width 4 it is 27 across and the ink ends exactly at 31.
    p.addOval(r.deflate(lineWidth / 2));
    return p;
  };
  ShapeView::Args a{.shape = std::move(shape), .stroke = StrokeStyle{.lineWidth = lineWidth}};
  if (color) a.fill = *color;
  return Frame({.width = side, .height = side, .child = ShapeView(std::move(a))});
}

// Placed from the top-leading corner of a square, whatever the language.
ui::WidgetPtr at(double x, double y, ui::WidgetPtr child) { return padding({x, y, 0, 0}, std::move(child)); }

core::DateTime seconds(int64_t s) { return core::DateTime::fromMicrosecondsSinceEpoch(s * 1'000'000); }

}  // namespace

// --- palettes and texts ---

const PrayerCardPalette& PrayerCardPalette::dayPalette() {
  // Built on the first call and kept until the process ends, so callers may hold the reference.
  // The other two palettes work the same way.
  static const PrayerCardPalette p{{opaqueRgb(171, 213, 240), kWhite}, opaqueRgb(0, 25, 62), opaqueRgb(4, 28, 56), opaqueRgb(0, 25, 62), Scenery::daySun};
  return p;
}
const PrayerCardPalette& PrayerCardPalette::fajrPalette() {
  static const PrayerCardPalette p{{opaqueRgb(255, 196, 196), kWhite}, opaqueRgb(0, 25, 62), opaqueRgb(4, 28, 56), opaqueRgb(0, 25, 62), Scenery::fajrSun};
  return p;
}
const PrayerCardPalette& PrayerCardPalette::nightPalette() {
  static const PrayerCardPalette p{{opaqueRgb(2, 18, 36), opaqueRgb(6, 36, 71)}, kWhite, kWhite, kWhite, Scenery::starsAndMoon};
  return p;
}
// Ignores case, as the prayer is pushed text. Maghrib, Isha and any unknown text get the night
// palette, whereas sunArcSpec falls back to Dhuhr for unknown text.
const PrayerCardPalette& PrayerCardPalette::forPrayer(std::string_view prayer) {
  std::string lower(prayer);
  // The cast is needed because std::tolower is undefined for negative values, which a plain char
  // can hold for non-ASCII bytes.
  for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "fajr") return fajrPalette();
  if (lower == "dhuhr" || lower == "asr") return dayPalette();
  return nightPalette();
}

// Upper-cases the first letter of each word and lower-cases the rest: "FAJR" becomes "Fajr". Any
// ASCII character that is neither letter nor digit starts a new word, so "a'b" becomes "A'B".
std::string capitalisedWords(std::string_view text) {
  std::string out(text);
  bool start = true;
  for (auto& c : out) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters and must not be altered one by one.
    // They count as letters, so an ASCII letter right after one is lower-cased.
    if (u >= 0x80) {  // letters of other scripts stay as they are
      start = false;
      continue;
    }
    if (std::isalnum(u)) {
      c = char(start ? std::toupper(u) : std::tolower(u));
      start = false;
    } else {
      start = true;
    }
  }
  return out;
}

// Looks the prayer up by its capitalised name, so "fajr" and "FAJR" find the same entry and its
// translated text. A text that is no known prayer is shown capitalised but untranslated.
LocalizedText prayerTitleText(std::string_view prayer) {
  const std::string name = capitalisedWords(prayer);
  if (auto p = fromRawValue<Prayer>(name)) return prayerDisplayText(*p);
  return LocalizedText::verbatim(name);
}

ui::WidgetPtr prayerTitle(std::string_view prayer) {
  // The text may shrink to 0.6 of its size, 16.8 points, to fit a fixed width such as the 88
  // points of the pending card.
  return Text(prayerTitleText(prayer), {.font = Font::custom("Poppins-SemiBold", 28), .lineLimit = 1, .minimumScaleFactor = 0.6});
}

// The pin is a templated image, so it takes the same foreground colour as the word beside it, and
// one wrapper colours both.
ui::WidgetPtr nowLabel() {
  return HStack({.alignment = VerticalAlignment::center,
                 .spacing = 4,
                 .children = {Text::key("NOW", {.font = Font::custom("Poppins-Medium", 12)}),
                              Frame({.width = 9, .height = 9,
                                     .child = Image("location", {.resizable = true, .renderingMode = ImageRenderingMode::templated})})}});
}

// --- the countdown and the bar ---

TimeRange countdownInterval(const PrayerReminderAttributes& a, const core::DateTime& now) {
  // Once the end has passed, the lower bound stays one second before it, so the range is never
  // empty or reversed. With the end at 1000 s, now = 400 gives 400 to 1000 and now = 1005 gives
  // 999 to 1000.
  const auto end = a.effectiveEndDate();
  return {std::min(now, end - core::Duration::seconds(1)), end};
}

// The bar's range doesn't depend on the current time, unlike the countdown's, so a rebuild midway
// keeps the progress already made.
TimeRange windowInterval(const PrayerReminderAttributes& a) {
  const auto end = a.effectiveEndDate();
  // Without a pushed start the window is the 20 minutes before the end. With the end at 4000 s it
  // starts at 2800 s; a pushed start of 5000 s would be pulled back to 3999 s below.
  const auto start = a.windowStartEpoch ? seconds(*a.windowStartEpoch) : end - core::Duration::seconds(1200);
  return {std::min(start, end - core::Duration::seconds(1)), end};
}

namespace {

// A widget of its own because the current time is known only from the build context. It holds a
// copy of the attributes and so doesn't depend on the caller's context object.
class CountdownView : public ui::StatelessWidget {
 public:
  explicit CountdownView(PrayerReminderAttributes a) : attributes(std::move(a)) {}
  PrayerReminderAttributes attributes;
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    const auto range = countdownInterval(attributes, Environment::of(context).now);
    // Font and ink are left to the caller, which wraps the view in both.
    return multilineTextAlignment(TextAlignment::trailing,
                                  Text(std::vector<TextPart>{TextPart::timerInterval(range.lower, range.upper)},
                                       {.lineLimit = 1, .minimumScaleFactor = 0.6}));
  }
};

}  // namespace

ui::WidgetPtr PrayerReminderCountdown(const PrayerReminderContext& context) {
  return CountdownView(context.attributes);
}

// Lays the running progress over a full-width track of the same height. The style below copies its
// sizes and colour, because it is called after this function has returned.
ui::WidgetPtr PrayerReminderBar(const PrayerReminderContext& context, ui::Color fill, ui::Color track, double width,
                                double height) {
  const auto range = windowInterval(context.attributes);
  // The system's 4-point bar scaled by height / 4: a capsule filled from the leading edge.
  ProgressStyleBuilder style = [=](std::optional<double> fraction) {
    // A missing fraction draws an empty bar. At width 196 a fraction of 0.25 fills 49 points,
    // while the outer frame keeps the full width so that the fill stays at the leading edge.
    const double f = fraction.value_or(0);
    return ui::WidgetPtr(Frame({.width = width, .height = height, .alignment = Alignment::leading(),
                                .child = Frame({.width = width * f, .height = height,
                                                .child = ShapeView({.shape = capsule(), .fill = fill})})}));
  };
  ui::WidgetPtr progress = ProgressView(ProgressView::TimerInterval{range.lower, range.upper, false}, {.custom = style, .tint = fill});
  return Frame({.width = width, .height = height, .alignment = Alignment::leading(),
                .child = ZStack({.alignment = Alignment::leading(),
                                 .children = {Frame({.width = width, .height = height, .child = ShapeView({.shape = capsule(), .fill = track})}),
                                              std::move(progress)}})});
}

// --- the pill, the badge, the tick ---

ui::Path prayerLogTickPath(const ui::Rect& rect) {
  // A short stroke down and a long one up. Their ends at the bottom are about 0.13 points apart,
  // which the round caps of the callers' strokes cover.
  return twoStrokes(rect, 11.076, 6.125, {0, 2.3625, 3.84, 6.0958, 3.964, 6.125, 11.076, 0});
}

// The label is punched out of the filled pill, so the card's background shows through the letters
// and the tick.
ui::WidgetPtr PrayerLogPill(bool logged, ui::Color ink) {
  // This is only a mask: erasing goes by its alpha, not its colour, so the ink has to be opaque to
  // cut all the way through.
  ui::WidgetPtr cutOut = padding(Insets::horizontal(6),
                                 HStack({.alignment = VerticalAlignment::center,
                                         .spacing = 7.716,
                                         .children = {tick(11.076, 6.125, 3, ink),
                                                      Text::key("LOG", {.font = Font::custom("Poppins-ExtraBold", 13), .color = ink,
                                                                        .lineLimit = 1, .minimumScaleFactor = 0.6})}}));
  // The outer layer limits the erasing to the pill. Without it the dstOut layer would also cut
  // into whatever the card has already painted underneath.
  ui::WidgetPtr pill = Layer({.child = ZStack({.children = {ShapeView({.shape = roundedRectangle(16.5), .fill = ink}),
                                                            Layer({.blendMode = ui::BlendMode::dstOut, .child = std::move(cutOut)})}})});
  // A logged pill turns transparent but keeps its 72 × 33 frame, so the layout is the same in both
  // states.
  return opacity(logged ? 0 : 1, Frame({.width = 72, .height = 33, .child = std::move(pill)}));
}

ui::WidgetPtr PrayerLoggedBadge(ui::Color ink) {
  return ZStack({.children = {ring(31, 4, ink), tick(10.4, 5.75, 4, ink)}});
}

// Marks the label as a button and attaches no handler itself. The value carries prayer and day
// exactly as pushed, joined by a bar, as in "fajr|" followed by the day.
ui::WidgetPtr logPrayerButton(const PrayerReminderAttributes& a, ui::WidgetPtr label) {
  return ui::Semantics({.label = std::string(LogPrayerIntent::kTitle), .value = a.prayer + "|" + a.day, .button = true,
                        .child = std::move(label)});
}

// --- the card ---

namespace {

// One key for the card, the island and the width measurement, so the text that is measured is the
// text that is drawn.
constexpr const char* kLoggedMessageKey = "Alhamdulillah! Prayer logged.";

// Layers go from back to front, the gradient first. The suns and the moon are pushed partly beyond
// the edges and rely on the card's clipping.
ui::WidgetPtr scenery(const PrayerCardPalette& palette, double w, double h, double treeBandStart) {
  ui::WidgetList layers{GradientView(LinearGradientStyle::topToBottom(palette.gradient))};
  switch (palette.scenery) {
    case PrayerCardPalette::Scenery::daySun: {
      // The 138-point sun moves 60 right and 78 up from the top trailing corner, so only a part 78
      // wide and 60 high remains on the card in a left-to-right layout.
      layers.push_back(Frame({.width = w, .height = h, .alignment = Alignment::topTrailing(), .child = offset(60, -78, PrayerDaySun())}));
      const auto trees = treePlacement(w, h, treeBandStart);
      // Scale 0 means the band has no room, and the trees are left out entirely.
      if (trees.scale > 0) {
        layers.push_back(Frame({.width = w, .height = h, .alignment = Alignment::topLeading(),
                                .child = at(trees.origin.dx, trees.origin.dy,
                                            Frame({.width = 44 * trees.scale, .height = 44 * trees.scale, .child = PrayerDayTrees()}))}));
      }
      break;
    }
    case PrayerCardPalette::Scenery::fajrSun:
      // Of the 50-point sun, 23 points stay inside the trailing edge.
      layers.push_back(Frame({.width = w, .height = h, .alignment = Alignment::trailing(), .child = offset(27, -2, PrayerFajrSun())}));
      break;
    case PrayerCardPalette::Scenery::starsAndMoon:
      layers.push_back(Frame({.width = w, .height = h, .child = PrayerNightStars()}));
      // These offsets fix the moon's centre 11.5 points from the trailing edge and 10.1 from the
      // top. The gap in starField is computed for that spot, so both have to change together.
      layers.push_back(Frame({.width = w, .height = h, .alignment = Alignment::topTrailing(), .child = offset(17, -18.4, PrayerNightMoon())}));
      break;
  }
  return ZStack({.alignment = Alignment::topLeading(), .children = std::move(layers)});
}

}  // namespace

// Keeps the parts of both states in the tree and hides the unused ones by opacity, so the rows
// hold their place when the prayer is logged. Only the title's width handling and the trees' band
// differ in layout.
ui::WidgetPtr PrayerReminderCard(const PrayerReminderContext& context, const PrayerCardPalette& palette) {
  const bool logged = context.state.logged;
  const auto& a = context.attributes;
  ui::WidgetPtr title = foregroundColor(logged ? palette.loggedTitleInk : palette.pendingTitleInk, prayerTitle(a.prayer));
  // While pending, the title must fit in 88 points, as the countdown starts there and takes the
  // other 108 of the 196-point row. Once logged it may take its natural width, with the badge
  // following it.
  title = logged ? ui::WidgetPtr(FixedSize({.vertical = false, .child = std::move(title)}))
                 : ui::WidgetPtr(Frame({.width = 88, .alignment = Alignment::leading(), .child = std::move(title)}));
  ui::WidgetPtr titleRow = ZStack(
      {.alignment = Alignment::leading(),
       .children = {padding(Insets::all(1), HStack({.alignment = VerticalAlignment::center,
                                                    .spacing = 12,
                                                    .children = {std::move(title), shown(logged, PrayerLoggedBadge(palette.ink))}})),
                    padding({88, 0, 0, 0},
                            Frame({.width = 108, .alignment = Alignment::trailing(),
                                   .child = shown(!logged, font(Font::custom("ZandrelTabular-SemiBold", 28),
                                                                foregroundColor(palette.ink.withOpacity(0.3), PrayerReminderCountdown(context))))}))}});
  // The 30 % layer holds the text at its natural size: around the 12.5-point row it would cut
  // the letters that reach below it.
  ui::WidgetPtr message = padding(Insets::all(1), Frame({.height = 12.5, .alignment = Alignment::leading(),
                                                        .child = opacity(logged ? 0.3 : 0,
                                                                         FixedSize({.child = Text::key(kLoggedMessageKey,
                                                                                                       {.font = Font::custom("Poppins-Medium", 14),
                                                                                                        .color = palette.ink, .lineLimit = 1})}))}));
  // Bar and message share one place, and exactly one of them is visible.
  ui::WidgetPtr progressRow = ZStack({.alignment = Alignment::leading(),
                                      .children = {shown(!logged, PrayerReminderBar(context, palette.ink, palette.ink.withOpacity(0.1), 196, 12.5)),
                                                   std::move(message)}});
  ui::WidgetPtr column = VStack({.alignment = HorizontalAlignment::leading,
                                 .spacing = 0,
                                 .children = {padding(Insets::all(1.7), foregroundColor(palette.ink.withOpacity(0.3), nowLabel())), gap(7),
                                              Frame({.width = 196, .alignment = Alignment::leading(), .child = std::move(titleRow)}), gap(12),
                                              std::move(progressRow)}});
  // The column starts at 34 and is 196 wide, so it ends at 230, which is the default start of the
  // trees' band.
  ui::WidgetPtr content = FlexFrame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::leading(),
                                     .child = padding({34, 0, 0, 0}, offset(0, -2, std::move(column)))});
  // The trailing padding of 16 and the pill's 72 are the same numbers treePlacement subtracts from
  // the width. Moved 33.5 down from the centre of the 128-point card, the pill spans 81 to 114.
  ui::WidgetPtr button = FlexFrame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::trailing(),
                                    .child = padding({0, 0, 16, 0}, offset(0, 33.5, logPrayerButton(a, PrayerLogPill(logged, palette.ink))))});
  // The logged message keeps its natural size, so in a long language it reaches into the trees'
  // band: the trees then stand after it (or give way), never over it.
  ui::WidgetPtr background = geometryReader([palette, logged](ui::BuildContext& c, ui::Size size) {
    double bandStart = 230;
    if (logged) {
      // The message has to be measured in the language of the environment, which is available only
      // inside this builder.
      const auto& env = Environment::of(c);
      const std::string message = LocalizedText::key(kLoggedMessageKey).resolve(env.localization);
      // Column start 34, message inset 1, text width and 8 points of clearance. A text 180 wide
      // gives 223, so 230 stays; one 240 wide gives 283, which on a 400-point card leaves 29
      // points and trees at scale 0.66, and on a 338-point card none.
      bandStart = std::max(bandStart, 34 + 1 + ui::singleLineTextWidth(message, Font::custom("Poppins-Medium", 14).textStyle()) + 8);
    }
    return scenery(palette, size.width, size.height, bandStart);
  });
  // The height of 128 is also the divisor NightStarsView uses for star heights. Clipping cuts off
  // the overhanging sun or moon, and the button comes last so that it lies on top.
  return clipShape(rectangle(), Frame({.height = 128, .child = FlexFrame({.maxWidth = kInfinity, .child = ZStack({.children = {
                                                                                                          std::move(background),
                                                                                                          std::move(content),
                                                                                                          std::move(button)}})})}));
}

ui::WidgetPtr PrayerReminderLockScreenView(const PrayerReminderContext& context) {
  return PrayerReminderCard(context, PrayerCardPalette::forPrayer(context.attributes.prayer));
}

// --- the island ---

namespace {

struct Curve {
  // The end point comes first, then the two controls. Path::cubicTo wants the controls first, so
  // pathOf reorders them; the tables below must keep this order.
  double ex, ey, c1x, c1y, c2x, c2y;
};
ui::Path pathOf(double sx, double sy, const std::vector<Curve>& curves) {
  ui::Path p;
  p.moveTo(sx, sy);
  for (const auto& c : curves) p.cubicTo(c.c1x, c.c1y, c.c2x, c.c2y, c.ex, c.ey);
  return p;
}

// The whole arc, continuing from (0, 12.7): a dip to y = 14, the rise to the top at (21.788, 0)
// and the matching descent. Each curve starts where the previous one ended.
const std::vector<Curve> kBaseCurves{{2.795, 14, 1.154, 13.567, 2.086, 14},       {7.868, 10.713, 3.922, 14, 5.613, 12.904},
                                     {21.788, 0, 14.054, 3.571, 18.694, 0},       {35.708, 10.713, 24.881, 0, 29.521, 3.571},
                                     {40.715, 14, 37.933, 12.904, 39.602, 14},   {43.478, 12.697, 41.415, 14, 42.336, 13.566}};

// Keeps moved coordinates at the three decimals of the tables and drops the noise of
// floating-point sums.
double round3(double v) { return std::round(v * 1000) / 1000; }

const ui::Color kArcGrey = ui::Color::fromARGB(255, 202, 202, 211).withOpacity(0.6);

}  // namespace

const ui::Path& baseSunArc() {
  static const ui::Path p = pathOf(0, 12.7, kBaseCurves);
  return p;
}

// Shifts every point, controls included, so the shape is unchanged. For Dhuhr's (2.278, 2.678) the
// start (0, 12.7) becomes (2.278, 15.378).
ui::Path movedArc(double dx, double dy) {
  std::vector<Curve> moved;
  for (const auto& c : kBaseCurves) {
    moved.push_back({round3(c.ex + dx), round3(c.ey + dy), round3(c.c1x + dx), round3(c.c1y + dy), round3(c.c2x + dx), round3(c.c2y + dy)});
  }
  return pathOf(round3(0 + dx), round3(12.7 + dy), moved);
}

// Keys are lower case because sunArcSpec lowers its argument first. An entry gives the artboard
// size, the offset into it, the full arc and its colour, the part already travelled, and the sun's
// centre. The travelled part and the sun are in the same coordinates as the arc, before the
// offset. Isha has no travelled part: its whole arc is nearly white instead.
const std::map<std::string, SunArcSpec>& sunArcSpecs() {
  static const std::map<std::string, SunArcSpec> specs{
      {"fajr", {{46, 19}, {1.1809, 1}, movedArc(0.097, 0), kArcGrey,
                pathOf(0, 12.627, {{2.892, 14, 1.2, 13.542, 2.164, 14}}), {3.889, 14.315}}},
      {"dhuhr", {{46, 17}, {-1, -0.6774}, movedArc(2.278, 2.678), kArcGrey,
                 pathOf(2.085, 15.23, {{5.073, 16.677, 3.329, 16.195, 4.325, 16.677}, {10.146, 13.39, 6.2, 16.677, 7.891, 15.582},
                                       {24.066, 2.677, 16.333, 6.248, 20.973, 2.677}, {29.234, 4.884, 25.47, 2.677, 27.193, 3.413}}),
                 {28.07, 3.992}}},
      {"asr", {{46, 16}, {0.0336, 1}, movedArc(1.245, 0), kArcGrey,
               pathOf(1, 12.513, {{4.039, 14, 2.268, 13.504, 3.281, 14}, {9.113, 10.713, 5.167, 14, 6.858, 12.904},
                                  {23.032, 0, 15.299, 3.571, 19.939, 0}, {34.096, 7.553, 25.63, 0, 29.317, 2.518}}),
               {34.036, 7.315}}},
      {"maghrib", {{46, 16}, {0.0143, 1}, movedArc(1.264, 0), kArcGrey,
                   pathOf(1, 12.498, {{4.059, 14, 2.277, 13.499, 3.297, 14}, {9.132, 10.713, 5.186, 14, 6.877, 12.904},
                                      {23.052, 0, 15.318, 3.571, 19.958, 0}, {36.972, 10.713, 26.145, 0, 30.785, 3.571}}),
                   {38.056, 11.315}}},
      {"isha", {{48, 19}, {1.2782, 1}, baseSunArc(), kWhite.withOpacity(0.98), std::nullopt, {42.792, 14.315}}},
  };
  return specs;
}

const SunArcSpec& sunArcSpec(std::string_view prayer) {
  std::string lower(prayer);
  for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  const auto& specs = sunArcSpecs();
  auto it = specs.find(lower);
  // Unknown text shows the Dhuhr arc. That entry has to stay in the table, since at() throws for a
  // missing key.
  return it != specs.end() ? it->second : specs.at("dhuhr");
}

ui::WidgetPtr PrayerIslandSunArc(std::string_view prayer, double height) {
  const SunArcSpec& arcOf = sunArcSpec(prayer);
  // The height refers to a 16-point design, not to the resulting frame. With height 24 the scale
  // is 1.5, and Dhuhr's 46 × 17 artboard becomes 69 × 25.5.
  const double s = height / 16;
  // A design path moved by the offset and scaled by s, inside the view's box.
  auto placed = [s, shift = arcOf.offset](const ui::Path& design) {
    // The shape holds its own copy of the path, scale and offset, because it runs at drawing time,
    // after this function has returned.
    return Shape([design, s, shift](const ui::Rect& box) { return placedPath(design, s, shift, {box.left, box.top}); });
  };
  const StrokeStyle stroke{.lineWidth = 2 * s, .cap = ui::StrokeCap::round, .join = ui::StrokeJoin::miter, .miterLimit = 10};
  // The full arc lies at the back, the white travelled part covers its beginning, and the sun is
  // added last so that it sits on both.
  ui::WidgetList layers{ShapeView({.shape = placed(arcOf.arc), .fill = arcOf.arcColor, .stroke = stroke})};
  if (arcOf.travelled) layers.push_back(ShapeView({.shape = placed(*arcOf.travelled), .fill = kWhite, .stroke = stroke}));
  // The stored sun position is a centre, so half the size is taken off on each side. For Fajr the
  // left edge is 3.889 − 3 = 0.889, or 2.07 after the offset.
  const ui::Rect disc = ui::Rect::fromLTWH(arcOf.sun.dx - 3, arcOf.sun.dy - 2.992, 6, 5.984);
  // The disc is built directly at its final place, as placedPath is meant for lines and curves
  // only.
  Shape sun = [disc, s, shift = arcOf.offset](const ui::Rect& box) {
    ui::Path p;
    p.addOval(ui::Rect::fromLTWH(box.left + (disc.left + shift.dx) * s, box.top + (disc.top + shift.dy) * s, disc.width() * s,
                                 disc.height() * s));
    return p;
  };
  layers.push_back(ShapeView({.shape = std::move(sun), .fill = kWhite}));
  // The arc reads from left to right as the course of the day, so it isn't mirrored in
  // right-to-left languages.
  return forceLeftToRight(Frame({.width = arcOf.artboard.width * s, .height = arcOf.artboard.height * s, .child = ZStack({.children = std::move(layers)})}));
}

namespace {

// A design square of `design` points drawn at `size`: the ring and tick placed in it.
ui::WidgetPtr checkDrawing(double design, double size, double ringSide, double ringWidth, ui::Offset ringAt,
                           std::array<double, 8> tickPoints, double tickWidth, ui::Offset tickAt, std::optional<ui::Color> color) {
  const double s = size / design;
  Shape ringShape = [=](const ui::Rect& box) {
    ui::Path p;
    // ringAt is the corner of the ring's outer edge, so the path moves in by half the stroke. The
    // day checkmark, with side 51, width 6 and corner 3, gets an oval 45 across starting at 6, and
    // its ink spans 3 to 54 of 57.
    p.addOval(ui::Rect::fromLTWH(box.left + (ringAt.dx + ringWidth / 2) * s, box.top + (ringAt.dy + ringWidth / 2) * s,
                                 (ringSide - ringWidth) * s, (ringSide - ringWidth) * s));
    return p;
  };
  Shape tickShape = [=](const ui::Rect& box) {
    ui::Path p;
    // The tick's points are relative to tickAt and are scaled only after that is added.
    p.moveTo(box.left + (tickAt.dx + tickPoints[0]) * s, box.top + (tickAt.dy + tickPoints[1]) * s);
    p.lineTo(box.left + (tickAt.dx + tickPoints[2]) * s, box.top + (tickAt.dy + tickPoints[3]) * s);
    p.moveTo(box.left + (tickAt.dx + tickPoints[4]) * s, box.top + (tickAt.dy + tickPoints[5]) * s);
    p.lineTo(box.left + (tickAt.dx + tickPoints[6]) * s, box.top + (tickAt.dy + tickPoints[7]) * s);
    return p;
  };
  ShapeView::Args r{.shape = ringShape, .stroke = StrokeStyle{.lineWidth = ringWidth * s}};
  ShapeView::Args t{.shape = tickShape, .stroke = StrokeStyle{.lineWidth = tickWidth * s, .cap = ui::StrokeCap::round}};
  // Ring and tick share one colour. Without one both stay unset and follow the foreground colour
  // around them.
  if (color) r.fill = t.fill = *color;
  return forceLeftToRight(Frame({.width = size, .height = size, .child = ZStack({.children = {ShapeView(r), ShapeView(t)}})}));
}

// Needs a build context because the logged colour is an asset looked up through it; the pending
// colour is a faint white.
class IslandCheckView : public ui::StatelessWidget {
 public:
  IslandCheckView(bool logged, double size) : logged(logged), size(size) {}
  bool logged;
  double size;
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    const ui::Color c = logged ? assetColor(context, "hilal") : kWhite.withOpacity(0.25);
    return checkDrawing(28, size, 27, 3, {0.5, 0.5}, {0.411, 2.469, 3.703, 5.76, 3.81, 5.786, 9.905, 0.386}, 3, {8.857, 11.6}, c);
  }
};

}  // namespace

ui::WidgetPtr PrayerIslandCheck(bool logged, double size) { return IslandCheckView(logged, size); }

// Has no colour of its own: PrayerIslandExpandedTrailing tints it according to the logged state.
ui::WidgetPtr PrayerDayCheckmark() {
  return checkDrawing(57, 57, 51, 6, {3, 3}, {0.874, 5.246, 7.869, 12.24, 8.095, 12.295, 21.048, 0.82}, 6, {17.571, 23.4}, std::nullopt);
}

ui::WidgetPtr PrayerIslandExpandedLeading(const PrayerReminderContext& context) {
  ui::WidgetList row{Frame({.width = 88, .alignment = Alignment::leading(), .child = foregroundColor(kWhite, prayerTitle(context.attributes.prayer))})};
  // Here the countdown is removed rather than hidden, so a logged row is only the 88-point title.
  if (!context.state.logged) {
    row.push_back(Frame({.width = 108, .alignment = Alignment::trailing(),
                         .child = font(Font::custom("ZandrelTabular-SemiBold", 28),
                                       foregroundColor(kWhite.withOpacity(0.285), PrayerReminderCountdown(context)))}));
  }
  return padding({20, 9, 0, 0}, VStack({.alignment = HorizontalAlignment::leading,
                                        .spacing = 7.5,
                                        .children = {foregroundColor(kWhite.withOpacity(0.3), nowLabel()),
                                                     HStack({.alignment = VerticalAlignment::firstTextBaseline, .spacing = 0, .children = std::move(row)})}}));
}

ui::WidgetPtr PrayerIslandExpandedTrailing(const PrayerReminderContext& context) {
  // The same drawing serves both states: full white when logged, faint while it is still waiting
  // to be tapped.
  ui::WidgetPtr check = foregroundColor(context.state.logged ? kWhite : kWhite.withOpacity(0.185), PrayerDayCheckmark());
  return padding({0, 28.5, 6, 0}, logPrayerButton(context.attributes, std::move(check)));
}

namespace {

// One line of `text` in `font`: its height and its baseline.
std::pair<double, double> lineMetrics(const std::string& text, const Font& font) {
  // Laid out without a width limit, so the text isn't wrapped. The pair is the height and the
  // baseline, and without a paragraph the height stands in for the baseline.
  ui::TextPainter painter(ui::textSpan(text, font.textStyle()));
  painter.layout();
  const auto* p = painter.paragraph();
  return {painter.height(), p ? p->alphabeticBaseline : painter.height()};
}

// The bottom region reaches 6.5 points up into the room the Latin title leaves under itself.
// A script whose lines are taller (Arabic, in the fonts that stand in for Poppins) sets the
// title lower: the region then moves down by as much as the title's baseline, which lies
// below the taller "NOW" line and the title's taller ascent.
class ExpandedBottomPlacement : public ui::StatelessWidget {
 public:
  ExpandedBottomPlacement(std::string prayer, ui::WidgetPtr child) : prayer(std::move(prayer)), child(std::move(child)) {}
  std::string prayer;
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    const auto& language = Environment::of(context).localization;
    const Font title = Font::custom("Poppins-SemiBold", 28), label = Font::custom("Poppins-Medium", 12);
    // Adds up how much lower the translated title's baseline and how much taller the NOW line are
    // than their Latin versions in the same fonts. Baselines of 35 against 30 and heights of 20
    // against 17 give 8, so the region moves to −6.5 + 8 = 1.5.
    const double grown = lineMetrics(prayerTitleText(prayer).resolve(language), title).second - lineMetrics("Fajr", title).second +
                         lineMetrics(LocalizedText::key("NOW").resolve(language), label).first - lineMetrics("NOW", label).first;
    // A negative difference counts as 0, so a shorter script never pulls the region up by more
    // than 6.5 points.
    return offset(0, -6.5 + std::max(0.0, grown), child);
  }
};

}  // namespace

// Shows either the message or the bar, not both stacked as on the card. The bar's 196 points match
// the title and countdown above it, 88 + 108.
ui::WidgetPtr PrayerIslandExpandedBottom(const PrayerReminderContext& context) {
  ui::WidgetPtr content;
  if (context.state.logged) {
    content = Text::key(kLoggedMessageKey,
                        {.font = Font::custom("Poppins-Medium", 14), .color = kWhite.withOpacity(0.3), .lineLimit = 1});
  } else {
    content = PrayerReminderBar(context, kWhite, kWhite.withOpacity(0.1), 196, 10);
  }
  return ExpandedBottomPlacement(context.attributes.prayer,
                                 padding({20, 0, 0, 2}, FlexFrame({.maxWidth = kInfinity, .alignment = Alignment::leading(),
                                                                   .child = std::move(content)})));
}

}  // namespace ios
