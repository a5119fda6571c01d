/*
 * Picks a view by widget family and draws the next prayer in it. The router deals with an entry
 * without data before it looks at the family, and the views it picks do not check again. The
 * medium and circular views share one fallback time and one time format, while the inline view has
 * its own of both. The medium view measures itself by the entry's display size, and the system
 * version and rendering mode decide how its backgrounds are drawn.
 */
#include "ios/Zandrel widget/View/ZandrelWidget/zandrel_widget_views.h"

#include "ios/Shared/Style/day_helpers.h"
#include "ios/Shared/Style/widget_style.h"
#include "ios/Shared/View/effects.h"
#include "ios/Shared/View/image.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/rendering_mode.h"
#include "ios/Shared/View/shapes.h"
#include "ios/Shared/View/text.h"
#include "ios/Shared/View/widget_root.h"
#include "ui/widgets/basic.h"
#include "ios/Shared/prayer.h"
#include "ios/Shared/WidgetViews/shared_widget_views.h"

namespace ios {

using namespace view;

namespace {

const Font kPoppins26 = Font::custom("Poppins-Medium", 26);
const Font kPoppins14 = Font::custom("Poppins-Medium", 14);

// The views' formatter: "HH:mm" or "h:mm a" with empty markers, in the device's locale (it sets
// none of its own).
TextPart formattedTime(const core::DateTime& t, bool militaryTime, const ViewEnvironment& env) {
  return TextPart::formatted(t, PrayerTimeView::timePattern(militaryTime), env.deviceLocale, {"", ""});
}

// The name is both the cell's label and the text compared with the current prayer's raw value, so
// changing one changes the other. The slot is the position handed to prayerEntryTime.
struct Cell {
  const char* name;
  const char* wave;
  size_t slot;
};
// Left to right in the row. The slots go from 0 to 2 because slot 1 is not among the five prayers
// shown.
constexpr Cell kCells[] = {{"Fajr", "fajrWave", 0},
                           {"Dhuhr", "dhuhrWave", 2},
                           {"Asr", "asrWave", 3},
                           {"Maghrib", "maghribWave", 4},
                           {"Isha", "ishaWave", 5}};

}  // namespace

core::DateTime mainWidgetNextTime(const PrayerTimeEntry& entry) {
  return entry.nextPrayerTime.value_or(entry.date + core::Duration::seconds(3600));
}

core::DateTime inlineWidgetNextTime(const PrayerTimeEntry& entry) { return entry.nextPrayerTime.value_or(entry.date); }

ui::WidgetPtr ZandrelWidgetEntryView::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  if (!entry.hasData) return EmptyWidgetView();
  switch (env.family) {
    // The accented variant is chosen by system version alone; whether the widget is being tinted
    // is decided inside the view.
    case WidgetFamily::systemMedium: return MediumZandrelHomeWidget(entry, env.osVersion >= 18);
    case WidgetFamily::accessoryCircular: return CircularLockScreenWidget(entry);
    case WidgetFamily::accessoryInline: return ZandrelInlineWidgetEntryView(entry);
    // Families without a view here draw nothing.
    default: return ui::SizedBox::shrink();
  }
}

ui::WidgetPtr MediumZandrelHomeWidget::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  // Nearly all lengths below are fractions of these two, so the parts keep their proportions on
  // every display size.
  const double W = entry.displaySize.width, H = entry.displaySize.height;
  // Takes both the variant and the accented mode, so the older variant keeps its full backgrounds
  // in any mode.
  const bool tinted = accentedVariant && env.renderingMode == WidgetRenderingMode::accented;
  const ui::Color lighterBlue = assetColor(context, "lighterBlue");
  const ui::Color darkerBlue = assetColor(context, "darkerBlue");
  // In the older variant the widget passes through unwrapped, so the same layout code serves both.
  auto accent = [&](ui::WidgetPtr w) { return accentedVariant ? ui::WidgetPtr(Accentable(std::move(w))) : w; };

  // The next prayer: its name ending at the centre, its time starting there, the crescent
  // in the gap.
  const TextArgs lineText{.font = kPoppins26, .color = ui::Colors::white, .lineLimit = 1};
  // Each half is padded by 0.1 W on its inner side. With W = 340 the name ends 34 before the
  // centre and the time starts 34 after it, which leaves 68 for a crescent about 18 wide.
  ui::WidgetPtr name = Frame({.width = 0.5 * W, .alignment = Alignment::trailing(),
                              .child = padding({.trailing = 0.1 * W}, Text(prayerDisplayText(entry.nextPrayer), lineText))});
  ui::WidgetPtr time = Frame({.width = 0.5 * W, .alignment = Alignment::leading(),
                              .child = padding({.leading = 0.1 * W},
                                               Text(std::vector<TextPart>{formattedTime(mainWidgetNextTime(entry),
                                                                                        entry.militaryTime, env)},
                                                    lineText))});
  ui::WidgetPtr crescent = accent(Frame({.width = 0.0528 * W, .height = 0.0528 * W,
                                         .child = hilalImage(assetColor(context, "hilal"))}));
  // As an overlay the crescent takes no part in the stack's width, so the two halves still meet
  // exactly at the centre.
  ui::WidgetPtr line = overlay(HStack({.spacing = 0, .children = {std::move(name), std::move(time)}}), std::move(crescent));

  // At 1.886 W the ellipse runs well past both sides, so only a shallow curve is seen. When tinted
  // it fades to 0.04, since accented rendering goes by opacity and a solid shape would become a
  // solid block behind the line.
  ui::WidgetPtr ellipse = offset(0, -0.4555 * H,
                                 opacity(tinted ? 0.04 : 1,
                                         Frame({.width = 1.886 * W, .height = 0.911 * H,
                                                .child = ShapeView({.shape = view::ellipse(), .fill = darkerBlue})})));
  // The ellipse hangs from the top of its band (a frame of the band's own height, so the line is
  // centred in the band, not in the taller ellipse): moved up by half its height, its lower half
  // shows, 0.4555 H deep.
  ui::WidgetPtr band = Frame({.width = W, .height = 0.4555 * H, .alignment = Alignment::top(), .child = std::move(ellipse)});
  // The line comes after the band so that it is drawn over it; both are centred in the same 0.4555
  // H.
  ui::WidgetPtr top = Frame({.width = W, .height = 0.4555 * H, .child = ZStack({.children = {std::move(band), std::move(line)}})});

  ui::WidgetList cells;
  // Matched by text against the cell names. A period that is none of the five leaves every cell
  // unmarked.
  const auto current = rawValue(entry.currentPrayer);
  for (const auto& c : kCells) {
    cells.push_back(PrayerTimeView({.prayerName = c.name,
                                    .assetNameForPrayerWave = c.wave,
                                    .prayerTime = prayerEntryTime(entry, c.slot),
                                    .isPrayerNow = current == c.name,
                                    .displaySize = entry.displaySize,
                                    .militaryTime = entry.militaryTime}));
  }
  ui::WidgetPtr row = accent(padding({.leading = 0.0194 * W, .trailing = 0.0194 * W, .bottom = 1},
                                     FlexFrame({.maxWidth = W, .child = HStack({.children = std::move(cells)})})));
  // The spacer is as tall as the band and the spacing is 0, so the row starts right where the band
  // ends. Change the band's height and this one must follow.
  ui::WidgetPtr bottom = VStack({.spacing = 0, .children = {Frame({.height = 0.4555 * H, .child = Spacer()}), std::move(row)}});

  // Drawn back to front: blue, band with line, then row. The blue vanishes when tinted, as it
  // would otherwise cover the whole widget in the tint.
  ui::WidgetPtr content = ZStack({.alignment = Alignment::top(),
                                  .children = {opacity(tinted ? 0 : 1, ColorView(lighterBlue)), std::move(top),
                                               std::move(bottom)}});
  content = Frame({.width = W, .height = H, .alignment = Alignment::top(), .child = std::move(content)});
  // Container backgrounds exist from system 17 on, where the system may take them away; earlier
  // systems get the colour as a plain background.
  if (env.osVersion >= 17) return containerBackground(ColorView(lighterBlue), std::move(content));
  return background(std::move(content), ColorView(lighterBlue));
}

ui::WidgetPtr CircularLockScreenWidget::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  const TextArgs text{.font = kPoppins14, .color = assetColor(context, "prayerColor"), .lineLimit = 1};
  // The frames, not the 14-point text, set the heights: 10 for the crescent, 4 with 3 below for
  // the name and 10 for the time, 27 before any spacing of the stack's own.
  ui::WidgetPtr stack = EqualWidthVStack(
      {Frame({.width = 10, .height = 10, .child = Image("lockScreenHilal", {.resizable = true, .contentMode = ContentMode::fit})}),
       padding({.bottom = 3}, Frame({.height = 4, .child = Text(prayerDisplayText(entry.nextPrayer), text)})),
       Frame({.height = 10, .child = Text(std::vector<TextPart>{formattedTime(mainWidgetNextTime(entry), entry.militaryTime, env)},
                                          text)})});
  // Nothing is drawn behind the text, but system 17 expects a widget to declare a container
  // background, so an empty one is given.
  if (env.osVersion >= 17) return containerBackground(ui::SizedBox::shrink(), std::move(stack));
  return stack;
}

// Joins everything into a single Text, because the inline family shows just one line.
ui::WidgetPtr ZandrelInlineWidgetEntryView::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  std::vector<TextPart> parts;
  if (!entry.isPreview) {
    parts.push_back(TextPart::inlineImage("ZandrelLarge"));
    parts.push_back(TextPart::verbatim("  "));
  }
  parts.push_back(TextPart::localized(prayerDisplayText(entry.nextPrayer)));
  // The blanks are part of the key, so a translation has to be filed under the text with them and
  // bring its own.
  parts.push_back(TextPart::key(" at "));
  // The hours follow the locale's pattern and env.locale. The entry's militaryTime and the device
  // locale, which the other two views use, play no part here.
  parts.push_back(TextPart::formatted(inlineWidgetNextTime(entry), timeFormatPattern(env.locale), env.locale));
  return widgetURL("zandrel://", Text(std::move(parts)));
}

}  // namespace ios
