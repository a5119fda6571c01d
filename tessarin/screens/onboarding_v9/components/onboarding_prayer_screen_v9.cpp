/*
 * Draws a phone-sized picture of the prayer screen for one TimelapseFrame, either as a plain still
 * or, when a reveal is given, with the user's city, a seconds countdown and entrance animations.
 * build works out the palette once and bundles it with the frame, the strings and the reveal in a
 * Look, which the free functions below read to make their part of the page. A null reveal pointer
 * is the switch between the two forms, and many sizes, gaps and layers depend on it. Layers are
 * stacked back to front: gradient, sky, page body, then the tab bar and status bar, which only the
 * still form has. The result takes no touches and adds nothing to the accessibility tree.
 */
#include "tessarin/screens/onboarding_v9/components/onboarding_prayer_screen_v9.h"

#include <algorithm>
#include <memory>

#include "core/time_zone.h"
#include "tessarin/components/day_curve/day_curve.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_flip_text_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_marks_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_prayer_sky_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/prayers_screen/prayer_countdown_text.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/session_replay_mask.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/view_helpers.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace onboarding_v9 {

// Names the current prayer for the title. Sunrise keeps its own name for the first 15 minutes and
// is then called Duha: with sunrise at minute 380, minute 394 still says sunrise and minute 395
// says Duha.
std::string headerName(const AppLocalizations& l10n, const TimelapseFrame& frame) {
  const TimelapsePrayer current = frame.current();
  if (current == TimelapsePrayer::sunrise && frame.minute >= frame.day.of(TimelapsePrayer::sunrise) + 15) return l10n.duha();
  return CurrentPrayerName::text(l10n, int(current));
}

// Builds the headline by asking the translation for its sentence with two placeholder characters
// in it, then cutting the sentence at them. This leaves word order to the translator. The name and
// city spans carry no style of their own, while the words around them get the dim colour. With no
// headlineText the result is a single span holding the name.
std::vector<HeadlineSpan> headlineSpans(const OnboardingPrayerRevealV9& reveal, const std::string& name, ui::Color dim) {
  // Private-use characters do not occur in ordinary text, so a translation's own words cannot be
  // taken for a placeholder. Each is three bytes in UTF-8.
  static const std::string kPrayer = "\xEE\x80\x80", kCity = "\xEE\x80\x81";  // U+E000, U+E001
  std::string text = reveal.headlineText ? reveal.headlineText(kPrayer, kCity) : kPrayer;
  const size_t a = text.find(kPrayer), b = text.find(kCity);
  // The break is made only when the prayer comes before the city. A sentence that names the city
  // first, or leaves it out, keeps its spacing.
  if (a != std::string::npos && b != std::string::npos && a < b) {
    // The city's part starts a second line.
    const size_t start = a + kPrayer.size();
    // The blanks after the prayer are swallowed so that the new line does not start with a space:
    // prayer, " in ", city becomes prayer, "\nin ", city.
    size_t end = start;
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t' || text[end] == '\n')) ++end;
    // With no blank after the prayer, as when a suffix is joined to it, nothing is inserted and
    // the word stays whole. The replacement can shift later bytes, so b must not be used after
    // this.
    if (end > start) text.replace(start, end - start, "\n");
  }
  const ui::TextStyle dimmed{.color = dim};
  std::vector<HeadlineSpan> out;
  std::string piece;
  // Skipping an empty piece avoids a blank span when a placeholder opens the sentence or directly
  // follows the other one.
  auto flush = [&] {
    if (!piece.empty()) out.push_back({piece, dimmed});
    piece.clear();
  };
  // Plain text is gathered one byte at a time. Multi-byte characters still end up whole, because a
  // UTF-8 placeholder can only match at the start of a character.
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, kPrayer.size(), kPrayer) == 0) {
      flush();
      out.push_back({name});
      i += kPrayer.size();
    } else if (text.compare(i, kCity.size(), kCity) == 0) {
      flush();
      out.push_back({reveal.city});
      i += kCity.size();
    } else {
      piece += text[i++];
    }
  }
  // Words after the last placeholder are still waiting in piece and would be lost without this.
  flush();
  return out;
}

// Splits the remaining time into hours, minutes and seconds by taking the larger units off the
// totals, and drops leading units that are zero. For 3725 seconds, h is 1, minutes is 62, m is 2
// and s is 5; for 45 seconds only the seconds form is used. A zero minute after a full hour is
// kept.
std::string liveCountdownText(const AppLocalizations& l10n, core::Duration remaining) {
  const int64_t h = remaining.inHours(), minutes = remaining.inMinutes();
  const int64_t m = minutes - 60 * h, s = remaining.inSeconds() - 60 * minutes;
  std::string text = h < 1 && m < 1 ? l10n.onboardingV9CountdownSeconds(s)
                     : h < 1        ? l10n.onboardingV9CountdownMinutesSeconds(m, s)
                                    : l10n.onboardingV9CountdownHoursMinutesSeconds(h, m, s);
  // Only the language part is passed on: "ar_EG" gives "ar", and a name with no separator is used
  // whole because substr accepts npos. Digits are converted last, once the numbers are in the
  // sentence.
  const std::string& locale = l10n.localeName;
  return localizeCalendarDigitsForLanguage(locale.substr(0, locale.find_first_of("_-")), text);
}

}  // namespace onboarding_v9

namespace {

using Screen = OnboardingPrayerScreenV9;
using Palette = onboarding_v9::PrayerPalette;
double u(double v) { return Screen::unit(v); }

// A null animation returns the child unwrapped, so callers can pass nullptr for the still form
// instead of branching themselves.
ui::WidgetPtr faded(const ui::AnimationPtr<double>& a, ui::WidgetPtr child) {
  return a ? ui::WidgetPtr(onboarding_v9::Fade(a, std::move(child))) : child;
}
ui::WidgetPtr risen(const ui::AnimationPtr<double>& a, ui::WidgetPtr child) {
  return a ? ui::WidgetPtr(onboarding_v9::Rise(a, std::move(child))) : child;
}

// One step up the weight scale, held at the top: 500 becomes 600 and 900 stays 900.
ui::FontWeight heavier(ui::FontWeight w) { return ui::FontWeight(std::min(int(w) + 100, 900)); }

// The plain name of a prayer, without headerName's change to Duha, so the sunrise row keeps its
// label all day.
std::string markName(const AppLocalizations& l10n, TimelapsePrayer p) { return CurrentPrayerName::text(l10n, int(p)); }

// What the builders share during one build. It holds references and a borrowed pointer, so
// anything that outlives the build, such as a painter's callback, must copy what it needs instead
// of keeping a Look. A null reveal means the still form.
struct Look {
  const TimelapseFrame& frame;
  const Palette& palette;
  const OnboardingPrayerRevealV9* reveal;
  const AppLocalizations& l10n;
  ui::Size screen;
  bool rtl;
};

// Stacks the title over the countdown pill. In the reveal the title is typed out and the countdown
// ticks in seconds; in the still form both are plain text and the countdown also names the next
// prayer.
ui::WidgetPtr header(const Look& k) {
  const std::string name = onboarding_v9::headerName(k.l10n, k.frame);
  ui::TextStyle headline = ZandrelTextStyle::currentPrayerHeader(k.palette.ink, false);
  headline.fontSize = k.reveal ? Screen::kPhoneHeight / 36 : u(30);
  ui::TextStyle countdown{.color = k.palette.countdown, .fontFamily = std::string(kOnboardingV9Font)};
  ui::WidgetPtr countdownText;
  if (k.reveal) {
    // Caps the opacity at 0.6 without raising a fainter colour: 1.0 becomes 0.6, while 0.4 stays
    // 0.4.
    countdown.color = k.palette.countdown.withOpacity(std::min(k.palette.countdown.opacity(), 0.6));
    countdown.fontSize = Screen::kPhoneHeight / 44;
    countdown.height = 1.0;
    // Digits of equal width keep the text from shifting sideways as the seconds change.
    countdown.fontFeatures = "tnum";
    countdownText = ui::Center({.child = OnboardingFlipTextV9({.text = onboarding_v9::liveCountdownText(k.l10n, k.frame.untilNext()),
                                                               .style = countdown,
                                                               .entrance = k.reveal->countdown,
                                                               .threshold = 0.35})});
  } else {
    countdown.fontSize = Screen::kPhoneHeight / 60.857;
    countdownText = ui::Center({.child = ui::Text(prayerCountdownText(k.l10n, k.frame.untilNext(), markName(k.l10n, k.frame.next())),
                                                  {.style = countdown, .softWrap = false, .maxLines = 1})});
  }
  ui::WidgetPtr title;
  if (k.reveal) {
    // Scales the ink's own opacity instead of replacing it, so the dim words stay fainter than the
    // name when the ink is itself see-through: 0.5 gives 0.3.
    const ui::Color dim = k.palette.ink.withOpacity(k.palette.ink.opacity() * 0.6);
    // The user's city: kept out of screen replays.
    title = SessionReplayMask(ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                             .alignment = ui::AlignmentDirectional::centerStart(),
                                             .child = onboarding_v9::TypedHeadline(k.reveal->headline, headline,
                                                                                   onboarding_v9::headlineSpans(*k.reveal, name, dim))}));
  } else {
    title = ui::Text(name, {.style = headline, .softWrap = false, .maxLines = 1});
  }
  // The wide end padding in the reveal narrows the room for the headline, and the scale-down box
  // then shrinks a long city name to fit it.
  title = ui::Semantics({.header = true,
                         .child = ui::Padding({.padding = ui::EdgeInsetsDirectional::only(u(7), 0, k.reveal ? u(110) : 0, 0),
                                               .child = title})});
  // Used both as the minimum height and, halved, as the corner radius, so a pill of this height
  // has fully round ends.
  const double pillHeight = k.reveal ? u(40) : u(24);
  ui::WidgetPtr pill = ui::BackdropBlur(
      {.sigma = 2,
       .borderRadius = ui::BorderRadius::circular(pillHeight / 2),
       .child = ui::Container({.padding = ui::EdgeInsets::symmetric(u(12), 0),
                               .decoration = ui::BoxDecoration{.color = k.palette.countdownPill,
                                                               .borderRadius = ui::BorderRadius::circular(pillHeight / 2)},
                               // At least the pill's height: a taller script grows it rather than being cut.
                               .constraints = ui::BoxConstraints{.minHeight = pillHeight},
                               .child = countdownText})});
  // The pill rises on the same animation that is given to the flip text as its entrance, so the
  // two must stay on one controller to arrive together.
  ui::WidgetPtr row = risen(k.reveal ? k.reveal->countdown : nullptr,
                            ui::Row({.children = {pill, ui::SizedBox({.width = u(10)})}, .mainAxisSize = ui::MainAxisSize::min}));
  ui::WidgetPtr column = ui::Padding(
      {.padding = ui::EdgeInsetsDirectional::only(u(27), u(14), 0, 0),
       .child = ui::Column({.children = {title, ui::SizedBox({.height = k.reveal ? u(16) : u(2)}), row},
                            .mainAxisSize = ui::MainAxisSize::min,
                            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
  // The reveal lifts the finished column by u(52), leaving the paddings above the same for both
  // forms.
  return k.reveal ? ui::WidgetPtr(ui::Transform::translate({0, -u(52)}, column)) : column;
}

// Builds the sky's curve: an optional tree, the track, and on top of it the line with its prayer
// dots. The reveal uses an animated painter; the still form uses the time-of-day painter fed with
// the frame's times.
ui::WidgetPtr curve(const Look& k) {
  const TimelapseFrame& f = k.frame;
  const bool dayish = f.dayWeight >= 0.5;
  // At most one of the two flags is set, and neither means night. A tie goes to Fajr: a day weight
  // of 0.4 with a Fajr share and a night weight of 0.3 each counts as Fajr.
  const bool fajrish = !dayish && f.fajrShare() >= f.nightWeight();
  const double width = k.screen.width;
  ui::WidgetList layers;
  // Below this opacity the tree could hardly be seen, so its image is not built.
  if (k.palette.tree > 0.01) {
    ui::WidgetPtr tree = ui::Opacity({.opacity = k.palette.tree,
                                      .child = ui::Image::asset("assets/tree_two.png", {.width = u(36), .height = u(63)})});
    // Placed from the reading side, so the tree moves to the right edge in right-to-left text.
    layers.push_back(ui::Positioned::directional({.textDirection = k.rtl ? ui::TextDirection::rtl : ui::TextDirection::ltr,
                                                  .start = width * 0.02,
                                                  .top = Screen::kSkyHeight * 0.47,
                                                  .child = faded(k.reveal ? k.reveal->decor : nullptr, tree)}));
  }
  // Added before the line so that the line is painted over it.
  layers.push_back(ui::Positioned::fill(ui::CustomPaint(
      {.painter = std::make_shared<GreySinCurvePainter>(!dayish, false, fajrish, k.palette.track)})));
  // Indexed by the enum's value. The still branch reads slots 0 to 5 as Fajr to Isha, so
  // reordering TimelapsePrayer would put times under the wrong prayers.
  std::array<double, 6> minutes{};
  for (TimelapsePrayer p : kTimelapsePrayers) minutes[size_t(p)] = f.day.of(p);
  if (k.reveal) {
    // The repaint boundary lets the curve redraw while its animations run without redrawing the
    // layers around it.
    layers.push_back(ui::Positioned::fill(ui::RepaintBoundary(ui::CustomPaint(
        {.painter = std::make_shared<onboarding_v9::RevealCurvePainter>(onboarding_v9::RevealCurvePainter::Args{
             .curve = k.reveal->curve,
             .countdown = k.reveal->countdown,
             .minute = f.minute,
             .minutes = minutes,
             .line = k.palette.line,
             .passed = k.palette.dotPassed,
             .upcoming = k.palette.dotUpcoming,
             .core = dayish || fajrish ? ui::Color(0xFFEDF7FD) : ZandrelColor::deepNavy})}))));
  } else {
    // The minutes become moments of the frame's day and are read in UTC, so the device's time zone
    // cannot move the dots. The frame's own minute stands in for the present time.
    TimeOfDaySineCurveArgs a{.fajr = f.day.at(minutes[0]),
                             .sunrise = f.day.at(minutes[1]),
                             .dhuhr = f.day.at(minutes[2]),
                             .asr = f.day.at(minutes[3]),
                             .maghrib = f.day.at(minutes[4]),
                             .isha = f.day.at(minutes[5]),
                             .zone = &core::TimeZone::utc(),
                             .color = k.palette.line,
                             .passedDotColor = k.palette.dotPassed,
                             .upcomingDotColor = k.palette.dotUpcoming,
                             .isNight = !dayish,
                             .isFajrTheme = fajrish,
                             .nowOverride = f.day.zoned(f.minute)};
    if (f.dotFill) {
      // Adapts the frame's fill function, which takes minutes of the day, to a painter that asks
      // by moment. The function and the date are captured by value because the painter can outlive
      // this Look and its frame reference.
      a.dotFill = std::make_shared<const std::function<std::optional<double>(const core::DateTime&)>>(
          [fill = f.dotFill, date = f.day.date](const core::DateTime& t) -> std::optional<double> {
            // Time since the day's date, in seconds and then minutes: 05:30:30 is 19830 seconds,
            // which is passed on as 330.5.
            return fill(double((t.microsecondsSinceEpoch() - date.microsecondsSinceEpoch()) / core::Duration::kMicrosPerSecond) / 60);
          });
    }
    layers.push_back(ui::Positioned::fill(ui::CustomPaint({.painter = std::make_shared<TimeOfDaySineCurvePainter>(std::move(a))})));
  }
  return ui::Positioned({.left = 0,
                         .top = k.reveal ? 14.0 : 0.0,
                         .width = width,
                         .height = Screen::kSkyHeight,
                         .child = ui::Stack({.children = std::move(layers), .clipBehavior = ui::Clip::none})});
}

// The bordered "today" label. The reveal adds a pin and the city; the still form instead sets the
// chip at the bottom of a box 44 high.
ui::WidgetPtr todayChip(const Look& k) {
  const ui::TextStyle style{.color = k.palette.today,
                            .fontSize = Screen::kPhoneHeight / 77.45,
                            .fontWeight = ui::FontWeight::w700,
                            .fontFamily = std::string(kOnboardingV9Font)};
  ui::WidgetList row{ui::Text(k.l10n.tODAY() + (k.reveal ? " | " : ""), {.style = style, .softWrap = false, .maxLines = 1})};
  if (k.reveal) {
    row.push_back(SVGImage({.assetName = "auto_location_on.svg", .color = k.palette.today, .height = style.fontSize, .width = style.fontSize}));
    // Only the city may give way: a long name ends in an ellipsis while the word for today and the
    // pin keep their full width.
    row.push_back(ui::Flexible({.child = ui::Text(" " + k.reveal->city, {.style = style, .softWrap = false, .overflow = ui::TextOverflow::ellipsis,
                                                                          .maxLines = 1})}));
  }
  ui::WidgetPtr chip = ui::Container({.padding = ui::EdgeInsets::symmetric(u(8), u(3)),
                                      .decoration = ui::BoxDecoration{.border = ui::Border::all(k.palette.todayBorder, 1)},
                                      .child = ui::Row({.children = std::move(row), .mainAxisSize = ui::MainAxisSize::min})});
  if (k.reveal) return chip;
  return ui::SizedBox({.height = 44, .child = ui::Align({.alignment = ui::Alignment::bottomCenter(), .child = chip})});
}

// Shows the Gregorian date over the Hijri one, both from the same UTC date so that they cannot
// fall on different days through a zone change. Only the still form has arrows beside them.
ui::WidgetPtr dateRow(ui::BuildContext& context, const Look& k) {
  const core::DateTime date = k.frame.day.date.toUtc();
  const std::string locale = ui::Localizations::localeOf(context).toLanguageTag();
  // The parts are formatted separately and joined, so weekday, day and month come in this order in
  // each locale.
  const std::string text = FormattingLocale::pattern("EEEE", locale).format(date) + " " +
                           FormattingLocale::pattern("d", locale).format(date) + " " +
                           FormattingLocale::pattern("MMMM", locale).format(date);
  auto style = [&](ui::Color c) {
    return ui::TextStyle{.color = c, .fontSize = u(16), .fontWeight = ui::FontWeight::w500, .fontFamily = std::string(kOnboardingV9Font)};
  };
  // Shrinks a line that is too long for the column instead of wrapping or cutting it.
  auto line = [](std::string s, ui::TextStyle st) {
    return ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                          .child = ui::Text(std::move(s), {.style = st, .textAlign = ui::TextAlign::center, .softWrap = false, .maxLines = 1})});
  };
  ui::WidgetList lines{line(text, style(k.palette.date))};
  if (k.reveal) lines.push_back(ui::SizedBox({.height = u(6)}));
  lines.push_back(line(hijriDateText(k.l10n, date, 0, true), style(k.palette.hijri)));
  // A fixed width keeps the arrows in place while the length of the date changes from day to day.
  ui::WidgetPtr centre = ui::SizedBox({.width = u(250), .child = ui::Column({.children = std::move(lines), .mainAxisSize = ui::MainAxisSize::min})});
  if (k.reveal) return centre;
  auto arrow = [&](const char* asset) { return SVGImage({.assetName = asset, .color = k.palette.dateArrow, .height = u(14), .width = u(14)}); };
  // The row lays out from the reading side: in right-to-left text the arrows trade places.
  return ui::Row({.children = {arrow(k.rtl ? "right_arrow.svg" : "left_arrow.svg"), centre, arrow(k.rtl ? "left_arrow.svg" : "right_arrow.svg")},
                  .mainAxisAlignment = ui::MainAxisAlignment::center});
}

ui::WidgetPtr divider(double side) {
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(side, 0),
                      .child = ui::Container({.color = ui::Color(0xFFBFC5CF).withOpacity(0.3), .height = 1.0})});
}

// Builds one line of the prayer list, comparing its index with the current prayer's to decide
// whether it is boxed, dimmed or plain and whether a divider follows. Both indexes rely on the
// enum running in the order of the day.
ui::WidgetPtr prayerRow(const Look& k, TimelapsePrayer p) {
  const TimelapseFrame& f = k.frame;
  const int index = int(p), current = int(f.current());
  // Before Fajr the three flags below are all false, so no row is boxed or dimmed whatever
  // current() returns.
  const bool afterFajr = !f.beforeFajr();
  const bool highlighted = afterFajr && p == f.current();
  const bool passed = afterFajr && index < current;
  // The row just above the boxed one, which drops its divider so that no line runs against the
  // box.
  const bool beforeHighlighted = afterFajr && current == index + 1;
  const bool last = p == TimelapsePrayer::isha;
  const ui::Color colour = k.palette.ink;
  ui::TextStyle style = ZandrelTextStyle::prayerSlotName(colour, !k.reveal && highlighted, false);
  style.fontSize = k.reveal ? u(19.5) : u(17);
  // In the reveal the highlight does not alter the text style; instead each row is one weight
  // heavier, with a missing weight counted as 500 and so becoming 600.
  if (k.reveal) style.fontWeight = heavier(style.fontWeight.value_or(ui::FontWeight::w500));
  // The still form uses the 24-hour clock. The reveal follows its own setting and falls back to 24
  // hours when none is given.
  const bool use24h = !k.reveal || k.reveal->use24h.value_or(true);
  ui::WidgetList content{
      ui::Expanded({.child = ui::Align({.alignment = ui::AlignmentDirectional::centerStart(),
                                        .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                                                .child = ui::Text(markName(k.l10n, p), {.style = style, .maxLines = 1})})})}),
      ui::Text(formatPrayerTimeForDisplay(use24h, f.day.at(f.day.of(p))), {.style = style, .softWrap = false, .maxLines = 1})};
  if (!k.reveal) {
    content.push_back(ui::SizedBox({.width = u(12)}));
    content.push_back(SVGImage({.assetName = "notification_bell.svg", .color = colour, .height = u(18), .width = u(18)}));
  }
  const double side = u(16);
  // The box's border is 3 thick, so the padding gives up 3 on each side. The text stays where it
  // was and the row keeps its height when the highlight moves.
  ui::WidgetPtr box = ui::Padding({.padding = ui::EdgeInsets::symmetric(highlighted ? side - 3 : side, highlighted ? 14 - 3 : 14),
                                   .child = ui::Opacity({.opacity = passed ? 0.35 : 1.0, .child = ui::Row({.children = std::move(content)})})});
  if (highlighted)
    box = ui::Container({.decoration = ui::BoxDecoration{.border = ui::Border::all(colour, 3), .borderRadius = ui::BorderRadius::circular(10)},
                         .child = box});
  ui::WidgetList column;
  // The first row also needs a line above it, unless it is boxed.
  if (!k.reveal && p == TimelapsePrayer::fajr && !highlighted) column.push_back(divider(side));
  column.push_back(box);
  // With Dhuhr current, for example, Sunrise and Dhuhr have no divider, Asr has one, and Isha has
  // none because it ends the list.
  if (!highlighted && !beforeHighlighted && !last) column.push_back(divider(side));
  return risen(k.reveal ? k.reveal->rows[size_t(index)] : nullptr, ui::Column({.children = std::move(column), .mainAxisSize = ui::MainAxisSize::min}));
}

// Lays the header and curve at the top and anchors the chip, dates and prayer list to the bottom,
// so spare height opens up between the two groups.
ui::WidgetPtr pageBody(ui::BuildContext& context, const Look& k) {
  ui::WidgetList list;
  for (TimelapsePrayer p : kTimelapsePrayers) list.push_back(prayerRow(k, p));
  // The chip and the dates share the first row's animation and so appear along with it. It is null
  // in the still form, which leaves them unwrapped.
  const auto& rows0 = k.reveal ? k.reveal->rows[0] : nullptr;
  ui::WidgetPtr bottom = ui::Align(
      {.alignment = ui::Alignment::bottomCenter(),
       .child = ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, k.reveal ? u(30) : u(10)),
                             .child = ui::Column({.children = {faded(rows0, todayChip(k)), ui::SizedBox({.height = k.reveal ? u(14) : u(20)}),
                                                               risen(rows0, dateRow(context, k)), ui::SizedBox({.height = u(10)}),
                                                               ui::SizedBox({.height = Screen::kListHeight,
                                                                             .child = ui::Column({.children = std::move(list)})})},
                                                  .mainAxisSize = ui::MainAxisSize::min})})});
  // The 62 above and 34 below match the insets that build puts in its media query. The bottom
  // group comes last and is painted over the curve where they meet.
  return ui::Padding({.padding = ui::EdgeInsets::only(0, 62, 0, 34),
                      .child = ui::Stack({.children = {header(k), curve(k), ui::Positioned::fill(bottom)}, .clipBehavior = ui::Clip::none})});
}

// The still form's four tabs, with the first one fixed as selected: it alone is coral and has the
// larger label.
ui::WidgetPtr navBar(const Look& k, double bottomInset) {
  struct Tab {
    std::string label;
    const char* icon;
  };
  const Tab tabs[] = {{k.l10n.prayer(), "prayer_navbar_selected.svg"},
                      {k.l10n.qibla(), "qibla_navbar_unselected.png"},
                      {k.l10n.tracker(), "tracker_navbar_unselected.svg"},
                      {k.l10n.settings(), "settings_navbar_unselected.png"}};
  // A fixed bottom bar's tile: half the selected label's size above the icon and below the label,
  // which keeps the last label clear of the phone's rounded corner.
  const double selectedSize = Screen::kPhoneHeight / 60.857;
  ui::WidgetList items;
  for (size_t i = 0; i < 4; ++i) {
    const bool selected = i == 0;
    const ui::Color c = selected ? ZandrelColor::coral : k.palette.navInactive;
    const std::string icon = tabs[i].icon;
    // The file ending picks the widget, since vector and bitmap icons are drawn by different ones.
    // Both are tinted with the tab's colour.
    ui::WidgetPtr image = icon.ends_with(".svg") ? ui::WidgetPtr(SVGImage({.assetName = icon, .color = c, .height = 22.0, .width = 22.0}))
                                                 : ui::WidgetPtr(ImageAssetWidget({.assetName = icon, .height = 22.0, .width = 22.0, .color = c}));
    // Tabs share the width equally and each icon sits in a box 30 high, so the labels start level.
    // A label too wide for its tab is scaled down.
    items.push_back(ui::Expanded(
        {.child = ui::Padding({.padding = ui::EdgeInsets::symmetric(0, selectedSize / 2),
                               .child = ui::Column({.children = {ui::SizedBox({.height = 30, .child = ui::Center({.child = image})}),
                                           ui::Padding({.padding = ui::EdgeInsets::symmetric(2, 0),
                                                        .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                                                                .child = ui::Text(tabs[i].label,
                                                                                                  {.style = ui::TextStyle{.color = c,
                                                                                                                          .fontSize = selected ? selectedSize : u(12),
                                                                                                                          .fontFamily = std::string(kOnboardingV9Font)},
                                                                                                   .softWrap = false,
                                                                                                   .maxLines = 1})})})},
                              .mainAxisSize = ui::MainAxisSize::min})})}));
  }
  // The inset is padding inside the coloured container, so the bar's colour carries on to the
  // screen's bottom edge.
  return ui::Container({.padding = ui::EdgeInsets::only(0, 0, 0, bottomInset),
                        .color = k.palette.navBar,
                        .child = ui::Row({.children = std::move(items)})});
}

// The phone's status bar: the clock at the start, signal, Wi-Fi and battery (always black) at the end.
class StatusMarksPainter final : public ui::CustomPainter {
 public:
  // Heights follow the given size but horizontal positions are fixed: the last mark ends at 70.5,
  // which is why statusBar gives this painter a box 71 wide.
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    const ui::Paint black = ui::Paint::fill(ui::Colors::black);
    const double h = size.height;
    for (int i = 0; i < 4; ++i) {
      // Bars grow by a fifth of the height and stand on the bottom edge. At height 12 they are
      // 4.2, 6.6, 9 and 11.4 tall.
      const double bar = h * (0.35 + 0.2 * i);
      canvas.drawRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTWH(i * 4.5, h - bar, 3, bar), ui::Radius::circular(1)), black);
    }
    ui::Paint arc = ui::Paint::stroke(ui::Colors::black, 1.8);
    arc.strokeCap = ui::StrokeCap::round;
    const ui::Offset wifi{31, h};
    // Angles are in radians: starting near -135 degrees and sweeping about 90 centres each arc
    // straight above the point. The radii are 3.6, 7.2 and 10.8, which fit in a height of 12.
    for (int i = 1; i <= 3; ++i) canvas.drawArc(ui::Rect::fromCircle(wifi, 3.6 * i), -2.36, 1.57, false, arc);
    const ui::Rect body = ui::Rect::fromLTWH(44, h * 0.1, 24, h * 0.8);
    canvas.drawRRect(ui::RRect::fromRectAndRadius(body, ui::Radius::circular(3.5)), ui::Paint::stroke(ui::Colors::black.withAlpha(0x66), 1));
    // Insetting the outline by 2 leaves a gap round the filling, which is drawn at full charge.
    canvas.drawRRect(ui::RRect::fromRectAndRadius(body.deflate(2), ui::Radius::circular(2)), black);
    canvas.drawRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTWH(69, h * 0.35, 1.5, h * 0.3), ui::Radius::circular(1)), ui::Paint::fill(ui::Colors::black.withAlpha(0x66)));
  }
  // The painter has no fields, so a new instance draws the same marks. If one is added, it must be
  // compared here.
  bool shouldRepaint(const ui::CustomPainter&) const override { return false; }
};

// The clock shows the frame's minute, so it runs with the time-lapse and not with the device. The
// English pattern and left-to-right direction keep it the same in each app language.
ui::WidgetPtr statusBar(const Look& k, ui::Color colour) {
  const core::DateTime now = k.frame.day.at(k.frame.minute);
  const std::string clock = FormattingLocale::pattern("HH:mm", "en").format(now);
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(32, 0),
                      .child = ui::Row({.children = {ui::Text(clock, {.style = ui::TextStyle{.color = colour, .fontSize = 17, .fontWeight = ui::FontWeight::w600},
                                                                      .textDirection = ui::TextDirection::ltr,
                                                                      .softWrap = false}),
                                                     ui::Spacer(),
                                                     ui::SizedBox({.width = 71, .height = 12, .child = ui::CustomPaint({.painter = std::make_shared<StatusMarksPainter>()})})}})});
}

}  // namespace

// Puts the layers together for the given screen size. The context must have AppLocalizations above
// it, since the result is dereferenced straight away.
ui::WidgetPtr OnboardingPrayerScreenV9::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const Palette palette = Palette::of(args.frame);
  const bool rtl = ui::Directionality::maybeOf(context) == ui::TextDirection::rtl;
  const OnboardingPrayerRevealV9* reveal = args.reveal ? &*args.reveal : nullptr;
  // The Look refers to locals and to args, so it is valid only until build returns; the builders
  // are called within that time.
  const Look k{args.frame, palette, reveal, l10n, args.screenSize, rtl};
  const double w = args.screenSize.width, h = args.screenSize.height;

  ui::WidgetList layers;
  ui::LinearGradient sky{.begin = ui::Alignment::topCenter(), .end = ui::Alignment::bottomCenter()};
  // Colours and stops are matched by position, so the palette must supply the same number of each.
  sky.colors.assign(palette.sky.begin(), palette.sky.end());
  sky.stops.assign(palette.stops.begin(), palette.stops.end());
  // The gradient box is half as tall again as the screen and the outer stack clips it, so only its
  // upper two thirds show: for a height of 900 it spans 1350.
  layers.push_back(ui::Positioned({.left = 0, .top = 0, .width = w, .height = 1.5 * h,
                                   .child = ui::DecoratedBox({.decoration = {.gradient = ui::Gradient(sky)}})}));
  ui::WidgetPtr skyView = ui::ClipRect({.child = OnboardingPrayerSkyV9(args.frame)});
  if (reveal) {
    // Start 26 with end -26 slides the sky sideways without changing its width. Starting 30 higher
    // with 30 more height keeps its lower edge at kSkyHeight + 62, the same as in the still form.
    layers.push_back(ui::Positioned::directional({.textDirection = rtl ? ui::TextDirection::rtl : ui::TextDirection::ltr,
                                                  .start = 26, .top = -30, .end = -26, .height = kSkyHeight + 62 + 30,
                                                  .child = faded(reveal->decor, skyView)}));
  } else {
    layers.push_back(ui::Positioned({.left = 0, .top = 0, .width = w, .height = kSkyHeight + 62, .child = skyView}));
  }
  // The still body takes bodyHeight() and the reveal, which has no tab bar, takes the full height.
  layers.push_back(ui::Positioned({.left = 0, .top = 0, .width = w, .height = reveal ? h : bodyHeight(), .child = pageBody(context, k)}));
  if (!reveal) {
    // The tab bar gets its own media query with just the bottom inset, so the page's top padding
    // of 62 does not reach it. The fallback of 34 is used for both the query and the bar's
    // padding, and the two must agree.
    ui::MediaQueryData bar = ui::MediaQuery::of(context);
    bar.padding = bar.viewPadding = ui::EdgeInsets::only(0, 0, 0, args.navBarBottomInset.value_or(34));
    layers.push_back(ui::Positioned({.left = 0, .right = 0, .bottom = 0,
                                     .child = ui::MediaQuery({.data = bar, .child = navBar(k, args.navBarBottomInset.value_or(34))})}));
    layers.push_back(ui::Positioned({.left = 0, .top = 0, .right = 0, .height = 62,
                                     .child = ui::Align({.alignment = ui::Alignment(0, 0.3), .child = statusBar(k, palette.statusBar)})}));
  }
  ui::WidgetPtr stack = ui::SizedBox({.width = w, .height = h, .child = ui::Stack({.children = std::move(layers), .clipBehavior = ui::Clip::hardEdge})});

  ui::MediaQueryData data;
  // The surrounding settings are taken over first, if there are any, and then the values tied to
  // the device's shape are replaced, so the page lays out for the pictured phone.
  if (const auto* outer = ui::MediaQuery::maybeOf(context)) data = *outer;
  data.size = args.screenSize;
  data.padding = data.viewPadding = ui::EdgeInsets::only(0, 62, 0, 34);
  // Clearing these keeps an open keyboard on the real device from affecting the picture.
  data.viewInsets = {};
  data.textScaler = ui::TextScaler::noScaling();
  return ui::IgnorePointer({.child = ui::ExcludeSemantics({.child = ui::MediaQuery({.data = data, .child = stack})})});
}

}  // namespace tessarin
