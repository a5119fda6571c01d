/*
 * Draws the home screen countdown: the current prayer as a title, a capsule counting down to the
 * next one, and a day or night scene behind them. CountdownWidgetData::of first derives the names
 * and the night flag from the entry. The widget's build then takes its sizing from the family,
 * stacks the scenery under the text, and passes the next name, its time and the night flag to
 * RemainingTimeView. Prayer names travel as localization keys and are resolved while building,
 * because line counts and widths are measured on the text as displayed.
 */
#include "ios/Zandrel widget/View/HomeScreenCountdownWidget/home_screen_countdown_views.h"

#include "ios/Shared/Style/day_helpers.h"
#include "ios/Shared/Style/widget_style.h"
#include "ios/Shared/View/effects.h"
#include "ios/Shared/View/image.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/rendering_mode.h"
#include "ios/Shared/View/shapes.h"
#include "ios/Shared/View/text.h"
#include "ios/Shared/View/widget_root.h"
#include "ios/Shared/prayer.h"
#include "ui/painting/text_layout.h"

namespace ios {

using namespace view;

// Takes the first piece of the display text, so that text must have at least one. The result
// serves as a localization key, not as finished text.
std::string shortPrayerName(Prayer p) { return prayerDisplayText(p).pieces().front().text; }

// Around the night the names are fixed by the neighbouring prayer: if Fajr is next the current
// name is "Isha", and if Isha is current the next name is "Fajr", whatever the entry's other field
// holds.
CountdownWidgetData CountdownWidgetData::of(const PrayerTimeEntry& entry) {
  CountdownWidgetData d;
  d.entry = entry;
  d.currentPrayerName = entry.nextPrayer == Prayer::fajr ? "Isha" : shortPrayerName(entry.currentPrayer);
  d.nextPrayerName = entry.currentPrayer == Prayer::isha ? "Fajr" : shortPrayerName(entry.nextPrayer);
  // Reads currentPrayerName, so it has to stay after the line that sets it.
  d.isNight = PrayerPageThemeHelper(entry.prayerPageTheme, d.currentPrayerName).isNight();
  return d;
}

// Two lines are allowed only on the small widget, and only if the title has somewhere to break: a
// space or a soft hyphen (U+00AD). A single unbroken word stays on one line and is scaled down
// instead.
int HomeScreenCountdownWidgetView::titleLines(const std::string& title, bool isSmall) {
  if (!isSmall) return 1;
  return title.find(' ') != std::string::npos || title.find("\u00AD") != std::string::npos ? 2 : 1;
}

double RemainingTimeView::maxLineWidth(const std::string& lead, bool isSmall) {
  // The characters of the line as the language writes it, and the room English's "until" gave
  // over its " in ": "Asr in " and 11 are the 18 of "00:00:00 until Asr". Counting the English
  // key cut longer languages ("İkindi vaktine " to "İkindi vak…").
  const double n = double(ui::utf8Decode(lead).size() + 11);
  // Width allowed per character. The 18 characters of the "Asr in " line give 90 points on the
  // small widget and 117 on the larger one. The count is of decoded characters, since a letter
  // such as "İ" takes two bytes in UTF-8.
  return n * (isSmall ? 5 : 6.5);
}

ui::WidgetPtr RemainingTimeView::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  const bool small = sizing.isSmall;
  const double size = small ? 13 : 16;
  ui::WidgetPtr content;
  // Without a next time the message goes through the same font, scaling and capsule as the
  // countdown would.
  if (!nextPrayerTime) {
    content = Text::key("Could not fetch prayer time");
  } else {
    const auto name = LocalizedText::key(nextPrayer).resolve(env.localization);
    const auto lead = LocalizedText::key("%@ in ", {name});
    // The limit is computed from the resolved lead, so it follows the length of the phrase in the
    // user's language.
    content = FlexFrame(
        {.maxWidth = maxLineWidth(lead.resolve(env.localization), small),
         .child = HStack({.spacing = 3,
                          .children = {Text(lead, {.font = Font::custom("Poppins-Regular", size)}),
                                       Text(std::vector<TextPart>{TextPart::timer(*nextPrayerTime)},
                                            {.font = Font::system(size), .monospacedDigit = true})}})});
  }
  // These outer settings reach the failure message; the two countdown texts name their own fonts.
  content = font(Font::custom("Poppins-Regular", small ? 12 : 16),
                 minimumScaleFactor(small ? 0.5 : 0.7,
                                    lineLimit(1, multilineTextAlignment(TextAlignment::center, std::move(content)))));
  content = padding(small ? Insets::symmetric(6, 2) : Insets::symmetric(10, 3), std::move(content));
  ui::WidgetPtr capsule = ZandrelCapsule({.isDarkMode = isDarkMode, .content = std::move(content)});
  // Five points past the title's leading edge on the small widget.
  return small ? offset(-5, 0, std::move(capsule)) : capsule;
}

ui::WidgetPtr HomeScreenCountdownWidgetView::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  const auto data = CountdownWidgetData::of(entry);
  const auto sizing = HomeScreenCountdownWidgetSizing::of(env.family);
  const bool small = sizing.isSmall, night = data.isNight;
  const double W = env.displaySize.width, H = env.displaySize.height;

  // Later layers are drawn over earlier ones, so the scenery has to be added before the text
  // column.
  ui::WidgetList layers;
  layers.push_back(SunOrMoonTopRightCornerWidgetView(night, sizing));
  // Stars appear at night in both sizes, but the trees only by day and only on the larger widget,
  // where there is room for them.
  if (night) {
    layers.push_back(Image(small ? SharedImages::smallWidgetStars : SharedImages::starsBackground,
                           {.resizable = true, .contentMode = ContentMode::fill}));
  } else if (!small) {
    // Size and offset are shares of the widget's size, so the trees keep their place on different
    // screens: at a width of 360 they are 36 wide and moved in by 45.
    ui::WidgetPtr trees = Frame({.width = 0.1 * W,
                                 .child = Image(SharedImages::threeTrees, {.resizable = true, .contentMode = ContentMode::fit})});
    // Accented rendering of widgets came with iOS 16, hence the version test here and at the
    // title.
    if (env.osVersion >= 16) trees = Accentable(std::move(trees));
    // In from the bottom-trailing corner and down (mirrored right to left, like the sun).
    layers.push_back(FlexFrame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::bottomTrailing(),
                                .child = offset(-0.125 * W, 0.13 * H, std::move(trees))}));
  }

  const std::string titleKey = shortPrayerName(entry.currentPrayer);
  const std::string title = LocalizedText::key(titleKey).resolve(env.localization);
  const ui::Color titleColor = night ? ui::Colors::white : assetColor(context, small ? "darkerBlue" : "lighterBlue");
  // The title is already translated, so it is passed verbatim and not looked up a second time;
  // titleLines has to see that same translated text.
  ui::WidgetPtr titleView = Text(LocalizedText::verbatim(title), {.font = Font::custom("Poppins-Medium", small ? 31 : 36),
                                                                  .color = titleColor,
                                                                  .lineLimit = titleLines(title, small),
                                                                  .minimumScaleFactor = small ? 0.6 : 0.75});
  if (!small) titleView = padding(Insets::horizontal(10), std::move(titleView));
  if (env.osVersion >= 16) titleView = Accentable(std::move(titleView));
  ui::WidgetPtr column = VStack({.alignment = HorizontalAlignment::leading,
                                 .spacing = 3,
                                 .children = {std::move(titleView),
                                              RemainingTimeView(entry.nextPrayerTime, data.nextPrayerName, night, sizing)}});
  // The small widget starts its column 10 points in and the larger one 40, where the title's own
  // padding adds another 10.
  layers.push_back(padding({.leading = small ? 10.0 : 40.0},
                           FlexFrame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::leading(),
                                      .child = std::move(column)})));

  ui::WidgetPtr content = ZStack({.alignment = Alignment::leading(), .children = std::move(layers)});
  ui::WidgetPtr backdrop = GradientView(night ? nightGradient(env.colorScheme) : dayGradient(env.colorScheme));
  // From iOS 17 a widget declares its backdrop as a container background, which the system may
  // remove in some places. Earlier systems get it as an ordinary background.
  content = env.osVersion >= 17 ? containerBackground(std::move(backdrop), std::move(content))
                                : background(std::move(content), std::move(backdrop));
  return widgetURL("zandrel://", std::move(content));
}

}  // namespace ios
