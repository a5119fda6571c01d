#pragma once
// The prayers screen's three looks (day, night, Fajr): the snapshot a look is drawn from, the
// night value, the palette (page background, backdrop gradient, the seven text colours, the
// tab bar's colours, the two tints) and the timing of the cross-fade from one look to another.

#include <array>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "ui/foundation/color.h"
#include "ui/painting/canvas.h"

namespace tessarin {

enum class PrayerPageTheme;

struct PrayerThemeSnapshot {
  bool isNight = false;
  bool showFajrTheme = false;
  // The weather condition the look is drawn with ("" while weather plays no part).
  std::string conditionCode{};

  enum class Look { day, night, fajr };
  Look look() const { return showFajrTheme ? Look::fajr : isNight ? Look::night : Look::day; }
  // Same night and Fajr flags; the weather is not looked at.
  bool sameTheme(const PrayerThemeSnapshot& o) const { return isNight == o.isNight && showFajrTheme == o.showFajrTheme; }
  bool matches(const PrayerThemeSnapshot& o) const { return sameTheme(o) && conditionCode == o.conditionCode; }
};

// The fixed moment a missing prayer time stands for: 2024-04-04 04:04:04 local.
core::DateTime nightFallbackInstant();

// Night for the NIGHT page theme, day for DAY; automatic: after today's Maghrib or before
// today's sunrise. A missing time is the fallback instant, so a missing Maghrib gives night.
bool computeIsNight(PrayerPageTheme theme, const core::DateTime& now, std::optional<core::DateTime> maghrib,
                    std::optional<core::DateTime> sunrise);

struct PrayerThemeTextColors {
  // 1 list and countdown, 2 countdown secondary, 3 Gregorian date and calendar dot, 4 Hijri date,
  // 5 day arrows, 6 the today chip's override, 7 the today chip.
  std::array<ui::Color, 7> colors{};
  ui::Color operator[](size_t i) const { return colors[i]; }
  static PrayerThemeTextColors of(const PrayerThemeSnapshot& s);
  static PrayerThemeTextColors lerp(const PrayerThemeTextColors& a, const PrayerThemeTextColors& b, double t);
  bool operator==(const PrayerThemeTextColors&) const = default;
};

struct NavBarColors {
  ui::Color background, canvas, selected, unselected;
  bool operator==(const NavBarColors&) const = default;
};

struct PrayerThemePalette {
  static ui::Color pageBackground(const PrayerThemeSnapshot& s);
  // Vertical, top to bottom. With weather on, the day gradient follows the condition.
  static ui::LinearGradient gradient(const PrayerThemeSnapshot& s, bool weatherOn);
  static NavBarColors navBar(const PrayerThemeSnapshot& s);
  // During a transition at background progress v (the to-colours over the from-colours over the
  // blended background).
  static NavBarColors navBarDuring(const PrayerThemeSnapshot& from, const PrayerThemeSnapshot& to, double v);

  // The countdown's and the list's 4 % tints, blended from source to target by the background
  // progress; from a night look to the Fajr look both start from white at 3 %.
  static ui::Color countdownTint(const PrayerThemeSnapshot& from, const PrayerThemeSnapshot& to, double progress);
  static ui::Color listTint(const PrayerThemeSnapshot& from, const PrayerThemeSnapshot& to, double progress);
};

// Birds beside the countdown: never on a night look, always with the weather off, else unless
// the snapshot's weather draws a sky of its own.
bool birdsShownFor(const PrayerThemeSnapshot& s, bool weatherOn);

// A change of look cross-fades in four overlapping phases over 1,340 ms: the old sky fades out
// (0-260 ms), the backdrop blends (260-780 ms), the texts blend (330-1,040 ms), the new sky
// fades in (1,040-1,340 ms).
struct ThemeTransitionDurations {
  static constexpr int64_t totalMs = 1340;
  static constexpr int64_t exitMs = 260;
  static constexpr int64_t backgroundMs = 520;
  static constexpr int64_t textLeadMs = 450;  // the texts start this long before the backdrop ends
  static core::Duration total() { return core::Duration::milliseconds(totalMs); }
};

// The phase boundaries as fractions of the whole.
struct ThemePhaseIntervals {
  double exitEnd, backgroundEnd, textStart, textEnd;
  static ThemePhaseIntervals fromDurations(int64_t totalMs, int64_t exitMs, int64_t backgroundMs, int64_t textLeadMs);
};
extern const ThemePhaseIntervals themePhaseIntervals;

// The four values read from the transition's progress t (0..1). Outside a transition: the old
// sky gone, the backdrop and texts at the target, the new sky shown.
struct ThemeTransitionValues {
  double exitOpacity = 0, background = 1, text = 1, enterOpacity = 1;
  static ThemeTransitionValues at(double t);
  bool operator==(const ThemeTransitionValues&) const = default;
};

// What one frame of the screen draws with: the three snapshots, the four values and the colours
// blended by them.
struct PrayerThemeFrame {
  PrayerThemeSnapshot current, from, to;
  bool transitioning = false;
  ThemeTransitionValues values{};
  PrayerThemeTextColors text{};
  ui::Color background{};
  ui::Color countdownTint{}, listTint{};
  static PrayerThemeFrame make(const PrayerThemeSnapshot& current, const std::optional<PrayerThemeSnapshot>& from,
                               const std::optional<PrayerThemeSnapshot>& to, double progress);
};

// Source over destination, as the compositor blends a colour over another.
ui::Color alphaBlend(ui::Color foreground, ui::Color background);

}  // namespace tessarin
