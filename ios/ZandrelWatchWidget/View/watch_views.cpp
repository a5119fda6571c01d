/*
 * Turns one timeline entry into a tree of widgets for each of the watch's own complications, and
 * picks the wave view by family. Each `build` reads locale, moment, family and dimming from
 * `Environment` and resolves the catalogue's colours in the same context. Times pass through two
 * small helpers, so an absent one has a single spelling, and `columnStyle` decides how a prayer's
 * column looks before the column is built.
 */
#include "ios/ZandrelWatchWidget/View/watch_views.h"

#include "ios/Shared/Style/day_helpers.h"
#include "ios/Shared/View/effects.h"
#include "ios/Shared/View/environment.h"
#include "ios/Shared/View/image.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/rendering_mode.h"
#include "ios/Shared/View/shapes.h"
#include "ios/Shared/View/text.h"
#include "ios/Shared/View/widget_root.h"
#include "ios/Shared/WidgetViews/wave_widget_views.h"
#include "ios/ZandrelWatchWidget/View/watch_colors.h"
#include "ui/widgets/basic.h"

namespace ios::watch {

using namespace view;

namespace {

// The watch's text styles at our complication sizes.
const Font kCaption = Font::system(11);
const Font kFootnote = Font::system(13);
// The secondary (dimmed) foreground style.
constexpr ui::Color kSecondary{0x99FFFFFF};
// 0x4D is 77 of 255, about 0.30 of full opacity.
constexpr ui::Color kRule{0x4D8E8E93};  // gray at 30 %

// The one locale both chooses the pattern and formats with it; the two uses have to stay the same.
TextPart clockTime(const core::DateTime& t, const ViewEnvironment& env) {
  return TextPart::formatted(t, timeFormatPattern(env.locale), env.locale, {"", ""});
}

// An absent time becomes fixed text, so its line keeps its place in the layout.
TextPart timeOrDashes(const std::optional<core::DateTime>& t, const ViewEnvironment& env) {
  return t ? clockTime(*t, env) : TextPart::verbatim("--:--");
}

}  // namespace

// The name may shrink to 0.6 of its 13 points, about 7.8, to stay on one line; the time is given
// no such scale. The time alone is marked accentable and coloured.
ui::WidgetPtr NextPrayerTimeWidgetEntryView::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  ui::WidgetPtr name = Text(prayerShortText(entry.nextPrayer), {.font = kFootnote, .lineLimit = 1, .minimumScaleFactor = 0.6});
  ui::WidgetPtr time = Accentable(Text(std::vector<TextPart>{timeOrDashes(entry.nextPrayerTime, env)},
                                       {.font = kFootnote, .color = WatchColors::accentColor().resolve(context),
                                        .lineLimit = 1, .monospacedDigit = true}));
  ui::WidgetPtr lines = VStack({.spacing = 0, .children = {std::move(name), std::move(time)}});
  return widgetURL("zandrel://", ZStack({.children = {accessoryWidgetBackground(), padding({.leading = 4, .trailing = 4},
                                                                                          std::move(lines))}}));
}

// The prayer in force is tested first: its own time usually lies before the entry's date, so the
// second test would dim it. With an entry at 13:00 and Dhuhr in force since 12:00, Fajr is dimmed,
// Dhuhr emphasised and Asr plain. The comparison uses the entry's date, not the clock, so each
// entry looks right at its own moment. An absent time, or one equal to the date, stays plain.
TodaysPrayersEntryView::ColumnStyle TodaysPrayersEntryView::columnStyle(const WatchWidgetEntry& e, Prayer p) {
  if (p == e.currentPrayer) return ColumnStyle::emphasised;
  const auto t = e.timeOf(p);
  if (t && *t < e.date) return ColumnStyle::dimmed;
  return ColumnStyle::plain;
}

ui::WidgetPtr TodaysPrayersEntryView::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  const ui::Color accent = WatchColors::accentColor().resolve(context);
  const TextArgs header{.font = kCaption.weighted(ui::FontWeight::w600), .color = kSecondary, .lineLimit = 1};

  // The countdown gives up its room before the city does.
  std::vector<TextPart> countdown{TextPart::timer(entry.nextPrayerTime.value_or(env.now)), TextPart::verbatim(" "),
                                  TextPart::key(env.isLuminanceReduced ? "left" : "LEFT")};
  // A copy, because `header` is used again below for the symbol and the city and must keep its
  // dimmed colour. With no next time the countdown runs to `env.now`, so the empty optional is not
  // read.
  auto timerArgs = header;
  timerArgs.color = accent;
  timerArgs.monospacedDigit = true;
  timerArgs.alignment = TextAlignment::leading;
  ui::WidgetPtr timer = LayoutPriority(1, Accentable(Text(std::move(countdown), timerArgs)));
  ui::WidgetPtr symbol = padding({.top = 1}, Symbol(entry.isLocationFound ? "location.fill" : "location.slash",
                                                    {.font = header.font, .scale = ImageScale::small, .color = kSecondary}));
  auto cityArgs = header;
  cityArgs.uppercased = true;
  cityArgs.alignment = TextAlignment::trailing;
  ui::WidgetPtr city = LayoutPriority(2, Text(LocalizedText::verbatim(entry.city), cityArgs));
  ui::WidgetPtr headerRow = padding({.bottom = 4}, HStack({.spacing = 0, .children = {std::move(timer), Spacer(0),
                                                                                       std::move(symbol), std::move(city)}}));

  ui::WidgetList columns;
  for (const Prayer p : obligatoryPrayers()) {
    // A rule goes in before each column but the first, so five columns get four rules. The rules
    // have a fixed width and the columns stretch to share what is left.
    if (!columns.empty()) columns.push_back(Frame({.width = 0.5, .child = ColorView(kRule)}));
    const auto style = columnStyle(entry, p);
    TextArgs text{.font = kCaption, .lineLimit = 1};
    if (style == ColumnStyle::emphasised) {
      text.font = kCaption.weighted(ui::FontWeight::w600);
      text.color = accent;
    } else if (style == ColumnStyle::dimmed) {
      text.color = kSecondary;
    }
    // Copied after the style is settled, so the time takes the same weight and colour as the name
    // above it. A plain column leaves the colour unset.
    auto timeArgs = text;
    timeArgs.monospacedDigit = true;
    ui::WidgetPtr column = VStack(
        {.spacing = 0,
         .children = {Text(prayerShortText(p), text),
                      FlexFrame({.maxHeight = kInfinity,
                                 .child = padding({.leading = 4, .trailing = 4},
                                                  Image(std::string(wave(p)), {.resizable = true, .contentMode = ContentMode::fit}))}),
                      Text(std::vector<TextPart>{timeOrDashes(entry.timeOf(p), env)}, timeArgs)}});
    if (style == ColumnStyle::emphasised) column = Accentable(std::move(column));
    columns.push_back(FlexFrame({.maxWidth = kInfinity, .child = std::move(column)}));
  }
  ui::WidgetPtr row = HStack({.spacing = 0, .children = std::move(columns)});
  ui::WidgetPtr body = VStack({.spacing = 0, .children = {std::move(headerRow), std::move(row)}});
  const auto gradient = LinearGradientStyle::topToBottom(
      {WatchColors::darkBlue().resolve(context), WatchColors::lightBlue().resolve(context)});
  return containerBackground(ShapeView({.shape = rectangle(), .fill = ShapeStyle(gradient)}), std::move(body));
}

// The lead passed here has to be the one the provider's dots were placed with; otherwise the
// filled line would end beside a prayer's dot instead of on it.
ui::WidgetPtr WaveWatchWidgetRouter::build(ui::BuildContext& context) const {
  if (Environment::of(context).family == WidgetFamily::accessoryCircular) return WaveWidgetSmallView(entry);
  return WaveWidgetEntryView({.entry = entry,
                              .foregroundColor = ui::Colors::white,
                              .backgroundColor = WatchColors::waveProgressBarBackground().resolve(context),
                              .diameter = 7,
                              .lineWidth = 2,
                              .dayWaveLead = kWatchDayWaveLead});
}

}  // namespace ios::watch
