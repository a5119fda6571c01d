/*
 * Draws a fasting entry as a full widget or a lock-screen accessory, and supplies the header items
 * and the tap link. FastingCountDownWidgetView reads the family from the environment, hands the
 * two accessory families to their own views, and wraps whatever comes back in a background and the
 * link. In each layout the phase chooses words and symbols, while the window gives the timer its
 * end and the bar or ring its fraction. The views hold only the entry and sizes they were given,
 * so a new phase appears when another entry is drawn, not when a timer runs out.
 */
#include "ios/Zandrel widget/View/FastingCountdownWidget/fasting_widget_views.h"

#include "ios/Shared/Style/widget_style.h"
#include "ios/Shared/View/effects.h"
#include "ios/Shared/View/image.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/progress.h"
#include "ios/Shared/View/rendering_mode.h"
#include "ios/Shared/View/text.h"
#include "ios/Shared/View/widget_root.h"
#include "ios/Shared/hijri_date.h"

namespace ios {

using namespace view;

namespace {

// Background colour of both accessory views.
const ui::Color kThickMaterial{0xB3303038};

// The bar style needs its width as a number, which is known only at layout, so the bar is built
// inside a geometry reader. The lambda captures by value and so does not depend on this call's
// locals. `fraction` is expected from 0 to 1, against a total of 1.
ui::WidgetPtr progressBar(double fraction, double height, ui::Color color) {
  return Frame({.height = height, .child = geometryReader([=](ui::BuildContext&, ui::Size size) {
                  return ui::WidgetPtr(ProgressView({.value = fraction, .total = 1,
                                                     .custom = zandrelProgressViewStyle(size.width, height, color)}));
                })});
}

ui::WidgetPtr crescent() { return hilalImage(); }

TextPart timerTo(const core::DateTime& t) { return TextPart::timer(t).monospaced(); }

}  // namespace

std::string fastingWidgetURL(const FastingWidgetEntry& e) {
  // Must come before the phase test: an entry without times reads as fasting and would otherwise
  // link to the Ramadan page.
  if (e.cityName == kOutOfSync) return "zandrel://settings";
  return fastingPhase(e) == FastingPhase::iftarTime ? "zandrel://iftar" : "zandrel://ramadan";
}

bool fastingShowsNoData(const FastingWidgetEntry& e) { return e.cityName == kOutOfSync || !hasFastingData(e); }

ui::WidgetList fastingHeaderItems(ui::BuildContext& context, const FastingWidgetEntry& entry, double fontSize,
                                  double builtInTextPadding) {
  const auto& env = Environment::of(context);
  // The crescent is made shorter than the font by the text's built-in padding, to match the
  // letters: 16 - 5 = 11 with the widget's defaults.
  ui::WidgetList top{Frame({.height = fontSize - builtInTextPadding, .child = AspectRatio({.child = crescent()})})};
  if (fastingShowsNoData(entry)) {
    top.push_back(Text::key("Open Zandrel to Refresh", {.minimumScaleFactor = 0.75}));
  } else {
    // Names the prayer at the window's end, not the phase. During Iftar time the window already
    // runs to tomorrow's Fajr, so five minutes after Maghrib the header reads "Fajr" with that
    // time.
    const auto label =
        LocalizedText::key(fastingPhase(entry) == FastingPhase::fasting ? "Maghrib" : "Fajr").resolve(env.localization);
    top.push_back(Text(LocalizedText::key("%@ %@", {label, shortTime(fastingWindowProgress(entry).end, env.locale)})));
  }
  top.push_back(Spacer());
  // The crossed-out symbol depends on the city alone. An entry whose times have run out but whose
  // city is known keeps the normal one.
  top.push_back(Symbol(entry.cityName == kOutOfSync ? "location.slash.fill" : "location.fill", {.scale = ImageScale::small}));
  top.push_back(Text::verbatim(entry.cityName));
  return top;
}

ui::WidgetPtr FastingCountDownWidgetView::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  ui::WidgetPtr body;
  // The two accessory families are named here; any other family gets the full layout below.
  if (env.family == WidgetFamily::accessoryRectangular) {
    body = FastingWidgetAccessoryRectangular(entry, 14);
  } else if (env.family == WidgetFamily::accessoryCircular) {
    body = FastingWidgetAccessoryCircular(entry);
  } else {
    const auto phase = fastingPhase(entry);
    const auto window = fastingWindowProgress(entry);
    const Font semiBold = Font::custom("Poppins-SemiBold", fontSize);

    // Top row: the target and its time, or what to do; then the city.
    ui::WidgetList top = fastingHeaderItems(context, entry, fontSize, builtInTextPadding);
    ui::WidgetPtr topRow = lineLimit(1, minimumScaleFactor(0.9, HStack({.spacing = 4, .children = std::move(top)})));

    // The countdown line over the bar.
    ui::WidgetList line;
    // Tested before the phase, since an entry without times still reports the fasting phase. A
    // redacted sample time then holds the timer's place, so the line keeps its shape.
    if (window.isEmpty()) {
      line.push_back(Text(fastingCaptionText(FastingPhase::fasting) + LocalizedText::verbatim(" ")));
      line.push_back(redacted(Text::verbatim("00:00 PM")));
    } else if (phase == FastingPhase::iftarTime) {
      // Maghrib has passed, so the caption stands alone without a timer.
      line.push_back(Text(fastingCaptionText(phase)));
    } else {
      // The higher layout priority gives the caption its room first, and the timer takes what is
      // left.
      line.push_back(LayoutPriority(1, Text(fastingCaptionText(phase))));
      line.push_back(Text(std::vector<TextPart>{timerTo(window.end)}));
    }
    ui::WidgetPtr countdown = foregroundColor(
        ui::Colors::white, FlexFrame({.maxWidth = kInfinity, .alignment = Alignment::leading(),
                                      .child = lineLimit(1, HStack({.spacing = 4, .children = std::move(line)}))}));
    // The bar fills as the window passes and starts again from 0 at each Fajr and Maghrib. An
    // empty window draws it at 0.
    ui::WidgetPtr centre = VStack({.alignment = HorizontalAlignment::leading,
                                   .spacing = 6,
                                   .children = {std::move(countdown), progressBar(window.fraction, 20, assetColor(context, "hilal"))}});

    ui::WidgetPtr hijri = Text(hijriDateText(entry.hijriDateInfo), {.font = Font::custom("Poppins-Medium", 12), .uppercased = true});
    body = font(semiBold, foregroundColor(assetColor(context, "locationColour"),
                                          VStack({.children = {std::move(topRow), Spacer(), std::move(centre), Spacer(),
                                                               std::move(hijri)}})));
    // The configuration turns the system's margins off; the layout keeps the same inset itself.
    if (env.contentMargins().left == 0) body = padding(Insets::all(16), std::move(body));
  }
  // Applied after the branches, so it wraps the accessory layouts as well as the full one.
  body = containerBackground(ColorView(assetColor(context, "zandrelWidgetBackgroundNight")), std::move(body));
  return widgetURL(fastingWidgetURL(entry), std::move(body));
}

ui::WidgetPtr FastingWidgetAccessoryCircular::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  const auto phase = fastingPhase(entry);
  const auto window = fastingWindowProgress(entry);
  ui::WidgetPtr inside;
  // The lone crescent covers both an out-of-sync city and an empty window, so the branch below can
  // rely on window.end being a real target.
  if (fastingShowsNoData(entry)) {
    inside = Frame({.width = 24, .height = 24, .child = AspectRatio({.child = crescent()})});
  } else {
    const char* symbol = phase == FastingPhase::iftarTime ? "fork.knife" : phase == FastingPhase::fasting ? "sunset.fill" : "sunrise.fill";
    ui::WidgetPtr under;
    if (phase == FastingPhase::iftarTime) {
      under = Text::key("Iftar");
    } else {
      // On a dimmed always-on screen the target's clock time is shown in place of a running timer,
      // which would need constant redrawing.
      under = Text(std::vector<TextPart>{env.isLuminanceReduced ? TextPart::time(window.end).monospaced() : timerTo(window.end)},
                   {.lineLimit = 1, .minimumScaleFactor = 0.7});
    }
    inside = font(Font::custom("Poppins-Medium", 11),
                  multilineTextAlignment(TextAlignment::center, VStack({.spacing = 1, .children = {Symbol(symbol), std::move(under)}})));
  }
  // The ring shows what is left, the reverse of the bars: a quarter of the way through, the bar
  // stands at 0.25 and the ring at 0.75. An empty window, with fraction 0, leaves the ring full.
  ui::WidgetPtr ring = ProgressView({.value = 1 - window.fraction, .total = 1, .style = ProgressViewStyle::circular});
  // The padding keeps the symbol and text inside the ring, which is drawn beneath them in the same
  // stack.
  return containerBackground(ColorView(kThickMaterial), ZStack({.children = {std::move(ring), padding(Insets::all(6), std::move(inside))}}));
}

ui::WidgetPtr FastingWidgetAccessoryRectangular::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  const auto phase = fastingPhase(entry);
  const auto window = fastingWindowProgress(entry);
  // The crescent's width follows the font: at most 10.5 for the size 14 that the widget passes in.
  ui::WidgetList line{FlexFrame({.maxWidth = fontSize * 0.75, .child = AspectRatio({.child = crescent()})})};
  if (window.isEmpty()) {
    line.push_back(Text::key("Open Zandrel To Sync", {.minimumScaleFactor = 0.75}));
  } else if (phase == FastingPhase::fasting) {
    // Caption, space and timer are parts of one Text, so they shrink together when the line is too
    // long.
    line.push_back(Text(std::vector<TextPart>{TextPart::localized(fastingCaptionText(phase)), TextPart::verbatim(" "),
                                              timerTo(window.end)}));
  } else if (phase == FastingPhase::iftarTime) {
    line.push_back(Text(fastingCaptionText(phase)));
  } else {
    const auto fajr = LocalizedText::key("Fajr").resolve(env.localization);
    // The suhoor phase uses "Fajr in" here and not the shared "Suhoor ends in" caption. The name
    // is resolved first because it is inserted into a translated pattern.
    line.push_back(Text(std::vector<TextPart>{TextPart::key("%@ in ", {fajr}), timerTo(window.end)}));
  }
  ui::WidgetPtr top = FlexFrame({.maxWidth = kInfinity, .alignment = Alignment::leading(),
                                 .child = lineLimit(1, minimumScaleFactor(0.75, HStack({.spacing = 4, .children = std::move(line)})))});
  // During Iftar time the bar already measures the new night, so it is nearly empty: ten minutes
  // into an 11-hour night is about 0.015.
  ui::WidgetPtr body = font(Font::custom("Poppins-Medium", fontSize),
                            VStack({.alignment = HorizontalAlignment::leading, .spacing = 4,
                                    .children = {std::move(top), progressBar(window.fraction, 20, ui::Colors::white)}}));
  return containerBackground(ColorView(kThickMaterial), std::move(body));
}

}  // namespace ios
