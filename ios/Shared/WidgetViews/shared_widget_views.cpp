/*
 * Draws the pieces that several widgets have in common. The prayer cell takes its measures from
 * the display size passed in, not from the space it is offered, while the corner disc reads the
 * offered size through a geometry reader and shifts itself by shares of it. The disc sizes, shift
 * factors and messages come from static functions without a context, which the build methods call.
 * The empty view picks its wording and layout by family and its background by system version.
 */
#include "ios/Shared/WidgetViews/shared_widget_views.h"

#include "ios/Shared/Style/widget_style.h"
#include "ios/Shared/View/effects.h"
#include "ios/Shared/View/image.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/rendering_mode.h"
#include "ios/Shared/View/text.h"
#include "ios/Shared/View/widget_root.h"
#include "ios/Shared/prayer_time_manager.h"

namespace ios {

using namespace view;

namespace {
constexpr double kBarDrop = 4;  // points, see PrayerTimeView
}  // namespace

// With a width W of 300 and a height H of 150, the cell is a square of 53.34 points, the icon's
// frame is 30 by 16, and the bar is 37.5 wide with 9 points of padding below it. The cell's height
// also follows the width, so H affects just the icon's width and the bar's padding.
ui::WidgetPtr PrayerTimeView::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  const double W = args.displaySize.width, H = args.displaySize.height;
  const bool now = args.isPrayerNow;
  ui::WidgetPtr icon;
  if (now) {
    // The desaturated accent style is asked for from system version 18 on; earlier versions get
    // the inherited one.
    icon = Image("kaaba", {.resizable = true,
                           .contentMode = ContentMode::fit,
                           .accentedRenderingMode = env.osVersion >= 18 ? AccentedRenderingMode::accentedDesaturated
                                                                        : AccentedRenderingMode::inherited});
  } else {
    icon = Image(args.assetNameForPrayerWave, {.resizable = true, .contentMode = ContentMode::fit});
  }
  // The formatter has no locale of its own: the device's.
  const auto time = TextPart::formatted(args.prayerTime, timePattern(args.militaryTime), env.deviceLocale, {"", ""});
  // The stand-in system font is wider than the phone's: a long name ("Maghrib") shrinks a
  // little to its cell instead of being cut.
  const TextArgs line{.lineLimit = 1, .minimumScaleFactor = 0.8};
  ui::WidgetPtr column = VStack({.children = {Text(LocalizedText::key(args.prayerName), line),
                                              Frame({.width = 0.1 * H, .height = 16, .child = icon}),
                                              Text(std::vector<TextPart>{time}, line)}});
  ui::WidgetPtr cell = Frame({.width = 0.1778 * W, .height = 0.1778 * W, .child = std::move(column)});
  // The current prayer's cell goes on to get the bar. The bar's frame is a little wider than the
  // cell, 0.19 of the width against 0.1778, and its spacer pushes the bar to the bottom of the
  // height offered.
  if (!now) return cell;
  // The stand-in font's lines are taller than the phone's and put the time's digits where the
  // bar goes: the bar is drawn a little lower, so it stays under the time.
  ui::WidgetPtr bar = Frame({.width = 0.19 * W,
                             .child = VStack({.children = {Spacer(),
                                                           padding({.bottom = 0.06 * H},
                                                                   offset(0, kBarDrop,
                                                                          Frame({.width = 0.125 * W, .height = 3,
                                                                                 .child = ShapeView({.shape = roundedRectangle(2),
                                                                                                     .fill = assetColor(context, "hilal")})})))}})});
  return ZStack({.children = {std::move(cell), std::move(bar)}});
}

// Each small diameter is 17/30 of the large one, for example 90 * 17 / 30 = 51 and 153 * 17 / 30 =
// 86.7. The 55.0 has to stay a double: in whole numbers 55 * 17 / 30 would be cut to 31 instead of
// about 31.17.
std::array<double, 3> SunOrMoonView::diameters(bool isMoon, bool isSmall) {
  if (isMoon) return isSmall ? std::array<double, 3>{51, 55.0 * 17 / 30, 18.7} : std::array<double, 3>{90, 55, 33};
  return isSmall ? std::array<double, 3>{86.7, 56.1, 34} : std::array<double, 3>{153, 99, 60};
}

ui::WidgetPtr SunOrMoonView::build(ui::BuildContext& context) const {
  const auto colors = SharedColors::of(context);
  const auto d = diameters(isMoon, isSmall);
  // A moon uses one colour for its three discs, told apart by opacity alone; a sun has a separate
  // colour for the outer disc.
  const ui::Color outer = isMoon ? colors.moon : colors.sunOuter;
  const ui::Color inner = isMoon ? colors.moon : colors.sun;
  auto disc = [](double diameter, ui::Color c) {
    return ui::WidgetPtr(Frame({.width = diameter, .height = diameter, .child = ShapeView({.shape = circle(), .fill = c})}));
  };
  // Painted from the largest to the smallest, with the opaque inner disc last. In another order
  // the translucent discs would tint it.
  return ZStack({.children = {disc(d[0], outer.withOpacity(0.3)), disc(d[1], inner.withOpacity(0.56)), disc(d[2], inner)}});
}

// Small widgets have factors of their own, because the disc shrinks by a different ratio than the
// widget does.
std::pair<double, double> SunOrMoonTopRightCornerWidgetView::offsetFactors(bool isMoon, bool isSmall) {
  if (isMoon) return isSmall ? std::pair{0.175, 0.15} : std::pair{0.08, 0.21};
  return isSmall ? std::pair{0.4, 0.335} : std::pair{0.225, 0.475};
}

ui::WidgetPtr SunOrMoonTopRightCornerWidgetView::build(ui::BuildContext&) const {
  const bool moon = isMoon, small = sizing.isSmall;
  // The two flags are captured by value rather than through this, so the callback does not depend
  // on the widget object still existing when it runs.
  return geometryReader([moon, small](ui::BuildContext&, ui::Size size) {
    // For a small sun in a box of 100 by 100 points the shift is 40 towards the trailing side and
    // 33.5 up. The height is negated because y grows downwards.
    const auto [fx, fy] = offsetFactors(moon, small);
    // Towards the trailing side, so the disc stays in the trailing corner right to left.
    return ui::WidgetPtr(FlexFrame({.maxWidth = kInfinity,
                                    .maxHeight = kInfinity,
                                    .alignment = Alignment::topTrailing(),
                                    .child = offset(fx * size.width, -fy * size.height, SunOrMoonView(moon, small))}));
  });
}

// The returned sentences double as keys of the string tables, since build looks them up through
// LocalizedText::key; rewording one here means changing its key there too. Families outside the
// list, the circular and inline ones among them, get the short wording.
std::string EmptyWidgetView::message(WidgetFamily family, bool onboardingComplete) {
  const bool large = family == WidgetFamily::systemSmall || family == WidgetFamily::systemMedium ||
                     family == WidgetFamily::systemLarge || family == WidgetFamily::accessoryRectangular;
  if (large) return onboardingComplete ? "Open Zandrel to load your prayer times." : "Finish setting up Zandrel.";
  return onboardingComplete ? "Open Zandrel" : "Setup Zandrel";
}

ui::WidgetPtr EmptyWidgetView::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  const Font font = Font::custom("Poppins-Medium", 14);
  const ui::Color color = ui::Colors::white.withOpacity(0.85);
  // The list is moved into whichever stack is chosen below. Just one branch of that choice runs,
  // so it is moved once.
  ui::WidgetList parts{Symbol("exclamationmark.triangle", {.font = font, .color = color}),
                       Text(LocalizedText::key(message(env.family, isOnboardingComplete())),
                            {.font = font, .color = color, .alignment = TextAlignment::center})};
  // The system draws an inline widget as one line: the symbol, then the text.
  ui::WidgetPtr content = env.family == WidgetFamily::accessoryInline
                              ? ui::WidgetPtr(HStack({.spacing = 4, .children = std::move(parts)}))
                              : ui::WidgetPtr(VStack({.children = std::move(parts)}));
  const ui::Color background = assetColor(context, "lighterBlue");
  // From system version 17 on, the colour is a container background, which reaches under the
  // margins and is left out where the environment shows none. Before that, the content is
  // stretched to the space offered so that the colour behind it fills that space rather than
  // hugging the text.
  if (env.osVersion >= 17) return containerBackground(ColorView(background), std::move(content));
  // The qualifier is needed because the local colour named background hides the function of the
  // same name.
  return view::background(FlexFrame({.maxWidth = kInfinity, .maxHeight = kInfinity, .child = std::move(content)}),
                          ColorView(background));
}

}  // namespace ios
