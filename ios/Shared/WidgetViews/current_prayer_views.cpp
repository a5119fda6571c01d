/*
 * Builds the accessory views for the current prayer from one entry and the environment. The
 * countdown view hands the inline family over to the one-line view and otherwise stacks a name
 * over a time; the progress view lays a name over a ring. They share countdownTarget, so the
 * timers and the ring end at the same instant. On a dimmed display the countdown views swap the
 * running timer for a fixed clock time.
 */
#include "ios/Shared/WidgetViews/current_prayer_views.h"

#include <algorithm>

#include "ios/Shared/Style/day_helpers.h"
#include "ios/Shared/Style/widget_style.h"
#include "ios/Shared/View/effects.h"
#include "ios/Shared/View/image.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/progress.h"
#include "ios/Shared/View/rendering_mode.h"
#include "ios/Shared/View/text.h"
#include "ios/Shared/View/widget_root.h"

namespace ios {

using namespace view;

namespace {

// Pattern and locale both come from the environment's locale, so the hour style matches the digits
// and markers.
TextPart clockTime(const core::DateTime& t, const ViewEnvironment& env) {
  return TextPart::formatted(t, timeFormatPattern(env.locale), env.locale);
}

}  // namespace

// Without a next prayer time the target is the entry's own date, so callers always have an instant
// to count to.
core::DateTime countdownTarget(const CurrentPrayerCountdownEntry& e) { return e.nextPrayerTime.value_or(e.date); }

ui::WidgetPtr CurrentPrayerCountdownEntryView::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  if (env.family == WidgetFamily::accessoryInline) return CurrentPrayerCountdownInlineView(entry);
  const bool dimmed = env.isLuminanceReduced, lock = entry.isOnLockScreen;
  // Name and time switch together on the dimmed flag: the next prayer goes with the clock time at
  // which it starts, the current prayer with the time left of it. Changing one without the other
  // would pair a name with the wrong time.
  const Prayer shown = dimmed ? entry.nextPrayer : entry.currentPrayer;
  ui::WidgetList rows;
  if (lock) {
    rows.push_back(Frame({.width = 10, .height = 10, .child = hilalImage()}));
    rows.push_back(Text(prayerDisplayText(shown), {.lineLimit = 1, .minimumScaleFactor = 0.8}));
  } else {
    rows.push_back(Text(prayerShortText(shown), {.lineLimit = 1, .minimumScaleFactor = 0.6}));
  }
  const auto target = countdownTarget(entry);
  TextPart time = dimmed ? clockTime(target, env) : TextPart::timer(target).monospaced();
  // The digits keep to the dial's inner 64 % and shrink to half if need be, so even an hours
  // countdown ("11:59:59") leaves a round face around it on the watch's 50-point dial.
  const double inset = 0.18 * env.displaySize.width;
  // With a display 50 points wide the inset is 9 on each side, which leaves 32 for the digits.
  rows.push_back(Accentable(padding(Insets::horizontal(inset),
                                    FlexFrame({.minHeight = lock ? 10.0 : 18.0,
                                               .child = Text(std::vector<TextPart>{time}, {.lineLimit = 1,
                                                                                           .minimumScaleFactor = 0.5,
                                                                                           .alignment = TextAlignment::center})}))));
  // The font is handed down to the rows, which set none of their own. Off the lock screen the
  // negative spacing draws the name and the time 2 points into each other.
  ui::WidgetPtr stack = font(Font::system(14, ui::FontWeight::w500), VStack({.spacing = lock ? 3.0 : -2.0, .children = std::move(rows)}));
  ui::WidgetPtr content = FlexFrame({.maxWidth = kInfinity, .maxHeight = kInfinity, .child = std::move(stack)});
  // The backing comes first in the stack and so lies behind the content.
  if (!lock) content = ZStack({.children = {accessoryWidgetBackground(), std::move(content)}});
  return content;
}

ui::WidgetPtr CurrentPrayerCountdownInlineView::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  std::vector<TextPart> parts;
  // The bar parts the inline widget from the date before it on the lock screen.
  if (!entry.isPreview) parts.push_back(TextPart::key("|%@", {"   "}));
  const auto target = countdownTarget(entry);
  // The time is what the line is for: where it is too long, the words around it give way (the
  // trailing word first, then the name), never the logo or the time.
  if (env.isLuminanceReduced) {
    // Here the name alone may be cut; the joining word and the clock time stay whole.
    parts.push_back(TextPart::localized(prayerDisplayText(entry.nextPrayer)).givingWay());
    parts.push_back(TextPart::key(" at "));
    parts.push_back(clockTime(target, env));
  } else {
    parts.push_back(TextPart::localized(prayerDisplayText(entry.currentPrayer)).givingWay(2));
    parts.push_back(TextPart::verbatim(" "));
    parts.push_back(TextPart::inlineImage("ZandrelLarge"));
    parts.push_back(TextPart::timer(target).monospaced());
    parts.push_back(TextPart::key(" left").givingWay(1));
  }
  // No line limit is passed. It comes from the environment, where widgetRoot sets one line for the
  // inline family, and the parts give way only once the text does not fit that line.
  return Text(std::move(parts));
}

ui::WidgetPtr CurrentPrayerProgressEntryView::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  // Either time may be missing, and both then fall back to the entry's date, giving an interval of
  // no length.
  const auto a = entry.currentPrayerTime.value_or(entry.date), b = countdownTarget(entry);
  // The bounds are put in order because the fallbacks can reverse them: with a current prayer time
  // of 13:00, no next time and an entry dated 12:00, the interval runs from 12:00 to 13:00.
  ui::WidgetPtr ring = Accentable(ProgressView(ProgressView::TimerInterval{std::min(a, b), std::max(a, b), true},
                                               {.style = ProgressViewStyle::circular}));
  ui::WidgetPtr name = Text(prayerShortText(entry.currentPrayer),
                            {.font = Font::headline(), .lineLimit = 1, .minimumScaleFactor = 0.6,
                             .alignment = TextAlignment::center});
  // Right to left, the name gets 6 points less on each side, and the scale factor then shrinks it
  // to fit.
  if (env.isRightToLeft()) name = padding(Insets::horizontal(6), std::move(name));
  return ZStack({.children = {std::move(ring), std::move(name)}});
}

}  // namespace ios
