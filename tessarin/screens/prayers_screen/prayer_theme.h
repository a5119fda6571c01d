#pragma once
// The prayers screen's three looks (day, night, Fajr): the snapshot a look is drawn from, the
// night value, and the palette (page background, backdrop gradient, the seven text colours, the
// tab bar's colours, the two tints). The transitions between looks come with the sky.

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

// Source over destination, as the compositor blends a colour over another.
ui::Color alphaBlend(ui::Color foreground, ui::Color background);

}  // namespace tessarin
