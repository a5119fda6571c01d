/*
 * Turns theme snapshots into the colours, gradients and fade values the prayers screen draws with.
 * PrayerThemeFrame::make ties most of it together: it settles the two snapshots, reads the phase
 * values from ThemeTransitionValues::at, and blends the text colours, page background and tints by
 * them. The gradient, the tab bar colours and the birds are worked out separately from a snapshot,
 * and computeIsNight from the page theme and the prayer times. The functions keep no changing
 * state; what they share is the set of phase boundaries computed from the durations.
 */
#include "tessarin/screens/prayers_screen/prayer_theme.h"

#include <algorithm>
#include <cmath>

#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/curves.h"

namespace tessarin {
namespace {

constexpr ui::Color kWhite{0xFFFFFFFF};
constexpr ui::Color kNightPage = ZandrelColor::sheetNavy;
constexpr ui::Color kSalmon{0xFFF9A68E};

// The countdown and the list differ on the day look alone; for night and Fajr the flag has no
// effect.
ui::Color tint(const PrayerThemeSnapshot& s, bool countdown) {
  switch (s.look()) {
    case PrayerThemeSnapshot::Look::night: return kWhite.withOpacity(0.04);
    case PrayerThemeSnapshot::Look::fajr: return kNightPage.withOpacity(0.04);
    case PrayerThemeSnapshot::Look::day: return (countdown ? ui::Color(0xFF0E233C) : kNightPage).withOpacity(0.04);
  }
  return kWhite;
}

ui::Color blendedTint(const PrayerThemeSnapshot& from, const PrayerThemeSnapshot& to, double progress, bool countdown) {
  ui::Color source = tint(from, countdown);
  // Reads isNight directly and not look(), so a source with both flags set, whose look is Fajr,
  // also starts from white here.
  if (from.isNight && to.look() == PrayerThemeSnapshot::Look::fajr) source = kWhite.withOpacity(0.03);
  return ui::Color::lerp(source, tint(to, countdown), progress);
}

}  // namespace

core::DateTime nightFallbackInstant() { return core::DateTime::local(2024, 4, 4, 4, 4, 4); }

bool computeIsNight(PrayerPageTheme theme, const core::DateTime& now, std::optional<core::DateTime> maghrib,
                    std::optional<core::DateTime> sunrise) {
  if (theme == PrayerPageTheme::NIGHT) return true;
  if (theme == PrayerPageTheme::DAY) return false;
  core::DateTime m = maghrib.value_or(nightFallbackInstant());
  core::DateTime s = sunrise.value_or(nightFallbackInstant());
  // Both comparisons are strict, so the exact moment of Maghrib and the exact moment of sunrise
  // count as day. A missing sunrise makes the second test false for a present-day clock, which
  // leaves the decision to Maghrib.
  return now.isAfter(m) || now.isBefore(s);
}

// The position in the list is the meaning: callers pick a colour by its index, and lerp blends
// index with index. A colour inserted in one look has to go to the same place in the other two.
PrayerThemeTextColors PrayerThemeTextColors::of(const PrayerThemeSnapshot& s) {
  switch (s.look()) {
    case PrayerThemeSnapshot::Look::night:
      return {{kWhite, kWhite.withOpacity(0.8), ZandrelColor::peach, ZandrelColor::peach, ZandrelColor::peach, ZandrelColor::peach, ZandrelColor::peach}};
    case PrayerThemeSnapshot::Look::day:
      return {{ZandrelColor::navy, kNightPage.withOpacity(0.5), ZandrelColor::navy, kSalmon, ZandrelColor::deepNavy, ZandrelColor::navy, kNightPage}};
    case PrayerThemeSnapshot::Look::fajr:
      return {{ZandrelColor::navy, kNightPage.withOpacity(0.5), ZandrelColor::deepNavy, kSalmon, ZandrelColor::deepNavy, ZandrelColor::deepNavy, kNightPage}};
  }
  return {};
}

PrayerThemeTextColors PrayerThemeTextColors::lerp(const PrayerThemeTextColors& a, const PrayerThemeTextColors& b,
                                                  double t) {
  PrayerThemeTextColors out;
  for (size_t i = 0; i < out.colors.size(); ++i) out.colors[i] = ui::Color::lerp(a.colors[i], b.colors[i], t);
  return out;
}

// Day and Fajr share the white page, so a change between them leaves the page background as it is.
ui::Color PrayerThemePalette::pageBackground(const PrayerThemeSnapshot& s) {
  return s.look() == PrayerThemeSnapshot::Look::night ? kNightPage : kWhite;
}

// Colours and stops are matched by position, so the two lists in a branch must keep the same
// length.
ui::LinearGradient PrayerThemePalette::gradient(const PrayerThemeSnapshot& s, bool weatherOn) {
  ui::LinearGradient g;
  g.begin = ui::Alignment::topCenter();
  g.end = ui::Alignment::bottomCenter();
  switch (s.look()) {
    case PrayerThemeSnapshot::Look::night:
      g.colors = {ui::Color(0xFF031831), kNightPage};
      g.stops = {0.3, 0.6};
      break;
    case PrayerThemeSnapshot::Look::fajr:
      g.colors = {ui::Color(0xFFFFCBCB), kWhite};
      g.stops = {0.1, 0.37};
      break;
    case PrayerThemeSnapshot::Look::day:
      if (!weatherOn) {
        g.colors = {ui::Color(0xFFC5DFF1), kWhite};
        g.stops = {0.1, 0.37};
      } else {
        const std::string& c = s.conditionCode;
        // These are the colours for conditions not named below, such as "rain", and for an empty
        // code. The partly and mostly cloudy codes change the top and keep the second colour; the
        // clear and windy group replaces both and ends up with the same top as the day look
        // without weather.
        ui::Color top{0xFF539BCA}, second{0xFFF5FBFF};
        if (c == "partlyCloudy" || c == "mostlyCloudy") {
          top = ui::Color(0xFFABD5F0);
        } else if (c == "clear" || c == "breezy" || c == "windy") {
          top = ui::Color(0xFFC5DFF1);
          second = kWhite;
        }
        g.colors = {top, second, kWhite, kWhite};
        // Two white entries hold the page white from 46 % down to the bottom.
        g.stops = {0.0, 0.39, 0.46, 1.0};
      }
      break;
  }
  return g;
}

NavBarColors PrayerThemePalette::navBar(const PrayerThemeSnapshot& s) {
  bool night = s.look() == PrayerThemeSnapshot::Look::night;
  ui::Color bg = night ? kNightPage : kWhite;
  return {bg, bg, ZandrelColor::coral, night ? ZandrelColor::silver : ui::Color(0xFF8493A4)};
}

// Works on colours that are not premultiplied, hence the division by the resulting alpha. White
// with alpha 128 over opaque black gives a = 1 and channels of 255 * 128 / 255 = 128.
ui::Color alphaBlend(ui::Color fg, ui::Color bg) {
  double fa = fg.alpha() / 255.0, ba = bg.alpha() / 255.0;
  double a = fa + ba * (1 - fa);
  // Two fully transparent colours would otherwise divide by zero.
  if (a <= 0) return ui::Color(0);
  auto ch = [&](int f, int b) { return int(std::lround((f * fa + b * ba * (1 - fa)) / a)); };
  return ui::Color::fromARGB(int(std::lround(a * 255)), ch(fg.red(), bg.red()), ch(fg.green(), bg.green()),
                             ch(fg.blue(), bg.blue()));
}

// At v = 0 the from-colour covers the base completely and the to-colour is transparent; at v = 1
// it is the reverse, so the ends match navBar exactly. Halfway over an opaque base, the to-colour
// weighs about a half and the from-colour and the base about a quarter each.
NavBarColors PrayerThemePalette::navBarDuring(const PrayerThemeSnapshot& from, const PrayerThemeSnapshot& to, double v) {
  NavBarColors a = navBar(from), b = navBar(to);
  ui::Color base = ui::Color::lerp(a.background, b.background, v);
  auto mix = [&](ui::Color f, ui::Color t) { return alphaBlend(t.withOpacity(v), alphaBlend(f.withOpacity(1 - v), base)); };
  return {mix(a.background, b.background), mix(a.canvas, b.canvas), mix(a.selected, b.selected),
          mix(a.unselected, b.unselected)};
}

// The Fajr look is treated like day, so weather can hide its birds too. Codes outside the list,
// such as "clear", "breezy", "windy" or an empty one, keep them.
bool birdsShownFor(const PrayerThemeSnapshot& s, bool weatherOn) {
  if (s.look() == PrayerThemeSnapshot::Look::night) return false;
  if (!weatherOn) return true;
  static const char* kHiding[] = {"mostlyCloudy", "partlyCloudy", "cloudy", "foggy", "hazy", "smoky", "heavyRain", "rain",
                                  "sunShowers", "freezingDrizzle", "freezingRain", "hail", "sleet", "wintryMix", "drizzle",
                                  "thunderstorms", "scatteredThunderstorms", "isolatedThunderstorms", "strongStorms",
                                  "tropicalStorm", "blowingSnow", "snow", "blizzard"};
  for (const char* c : kHiding)
    if (s.conditionCode == c) return false;
  return true;
}

ThemePhaseIntervals ThemePhaseIntervals::fromDurations(int64_t totalMs, int64_t exitMs, int64_t backgroundMs,
                                                        int64_t textLeadMs) {
  // A double, so that the divisions below keep their fractions; the total must not be 0. With
  // 1340, 260, 520 and 450 the results are exitEnd 0.194, backgroundEnd 0.582, textStart 0.246 and
  // textEnd 0.776. The texts thus end one exit length after the backdrop.
  double t = double(totalMs);
  double exitEnd = exitMs / t;
  double backgroundEnd = exitEnd + backgroundMs / t;
  return {.exitEnd = exitEnd,
          .backgroundEnd = backgroundEnd,
          .textStart = backgroundEnd - textLeadMs / t,
          .textEnd = backgroundEnd + exitEnd};
}

const ThemePhaseIntervals themePhaseIntervals =
    ThemePhaseIntervals::fromDurations(ThemeTransitionDurations::totalMs, ThemeTransitionDurations::exitMs,
                                       ThemeTransitionDurations::backgroundMs, ThemeTransitionDurations::textLeadMs);

// The intervals are statics built from themePhaseIntervals on the first call and kept from then
// on. A static initialiser in another file must therefore not call this, as it could run before
// the boundaries are set.
ThemeTransitionValues ThemeTransitionValues::at(double t) {
  const auto& p = themePhaseIntervals;
  static const ui::Interval exit(0, p.exitEnd, ui::Curves::easeOut);
  static const ui::Interval background(p.exitEnd, p.backgroundEnd, ui::Curves::easeInOut);
  static const ui::Interval text(p.textStart, p.textEnd, ui::Curves::easeInOut);
  static const ui::Interval enter(p.textEnd, 1, ui::Curves::easeIn);
  // At t = 0.5, which is 670 ms, the old sky is gone, the backdrop is at 410 / 520 = 0.79 and the
  // texts at 340 / 710 = 0.48 before easing, and the new sky has not begun.
  t = std::clamp(t, 0.0, 1.0);
  return {.exitOpacity = 1 - exit.transform(t),
          .background = background.transform(t),
          .text = text.transform(t),
          .enterOpacity = enter.transform(t)};
}

PrayerThemeFrame PrayerThemeFrame::make(const PrayerThemeSnapshot& current, const std::optional<PrayerThemeSnapshot>& from,
                                        const std::optional<PrayerThemeSnapshot>& to, double progress) {
  PrayerThemeFrame f;
  f.current = current;
  f.from = from.value_or(current);
  f.to = to.value_or(current);
  // A transition needs both ends. With one missing, the current snapshot fills its place and the
  // progress is ignored.
  f.transitioning = from.has_value() && to.has_value();
  // The default values have background and text at 1, so outside a transition the same blends
  // below simply yield the colours of f.to. This has to be set before they run.
  f.values = f.transitioning ? ThemeTransitionValues::at(progress) : ThemeTransitionValues{};
  f.text = PrayerThemeTextColors::lerp(PrayerThemeTextColors::of(f.from), PrayerThemeTextColors::of(f.to), f.values.text);
  f.background = ui::Color::lerp(PrayerThemePalette::pageBackground(f.from), PrayerThemePalette::pageBackground(f.to),
                                 f.values.background);
  f.countdownTint = PrayerThemePalette::countdownTint(f.from, f.to, f.values.background);
  f.listTint = PrayerThemePalette::listTint(f.from, f.to, f.values.background);
  return f;
}

ui::Color PrayerThemePalette::countdownTint(const PrayerThemeSnapshot& from, const PrayerThemeSnapshot& to,
                                            double progress) {
  return blendedTint(from, to, progress, true);
}

ui::Color PrayerThemePalette::listTint(const PrayerThemeSnapshot& from, const PrayerThemeSnapshot& to, double progress) {
  return blendedTint(from, to, progress, false);
}

}  // namespace tessarin
