/*
 * Builds the light and dark default themes and finds the theme that applies to a widget. Both
 * factories start from the member defaults of ThemeData and take their text styles from one shared
 * type scale, coloured by a body and a display colour. The lookup falls back to the light theme
 * when no Theme stands above the caller.
 */
#include "ui/controls/theme.h"

namespace ui {

namespace {
TextStyle style(double size, FontWeight w, Color c, std::optional<double> spacing = std::nullopt) {
  TextStyle s;
  s.fontSize = size;
  s.fontWeight = w;
  s.color = c;
  s.letterSpacing = spacing;
  return s;
}

// The 2018 type scale of the older design generation.
TextTheme typography(Color body, Color display) {
  TextTheme t;
  t.displayLarge = style(96, FontWeight::w300, display, -1.5);
  t.displayMedium = style(60, FontWeight::w300, display, -0.5);
  t.displaySmall = style(48, FontWeight::w400, display, 0.0);
  t.headlineLarge = style(40, FontWeight::w400, display, 0.25);
  t.headlineMedium = style(34, FontWeight::w400, display, 0.25);
  t.headlineSmall = style(24, FontWeight::w400, body, 0.0);
  t.titleLarge = style(20, FontWeight::w500, body, 0.15);
  t.titleMedium = style(16, FontWeight::w400, body, 0.15);
  t.titleSmall = style(14, FontWeight::w500, body, 0.1);
  t.bodyLarge = style(16, FontWeight::w400, body, 0.5);
  t.bodyMedium = style(14, FontWeight::w400, body, 0.25);
  t.bodySmall = style(12, FontWeight::w400, display, 0.4);
  t.labelLarge = style(14, FontWeight::w500, body, 1.25);
  t.labelMedium = style(11, FontWeight::w400, body, 1.5);
  t.labelSmall = style(10, FontWeight::w400, body, 1.5);
  return t;
}
}  // namespace

// Works on a copy, so the theme it is called on stays as it was. The flag passed for each style
// must match the colour that typography gives it: bodySmall takes the display colour although it
// is a body style, and headlineSmall takes the body colour.
TextTheme TextTheme::apply(std::optional<std::string> fontFamily, std::optional<Color> bodyColor,
                           std::optional<Color> displayColor) const {
  TextTheme t = *this;
  auto fix = [&](TextStyle& s, bool display) {
    if (fontFamily) s.fontFamily = fontFamily;
    if (display && displayColor) s.color = displayColor;
    if (!display && bodyColor) s.color = bodyColor;
  };
  fix(t.displayLarge, true);
  fix(t.displayMedium, true);
  fix(t.displaySmall, true);
  fix(t.headlineLarge, true);
  fix(t.headlineMedium, true);
  fix(t.headlineSmall, false);
  fix(t.titleLarge, false);
  fix(t.titleMedium, false);
  fix(t.titleSmall, false);
  fix(t.bodyLarge, false);
  fix(t.bodyMedium, false);
  fix(t.bodySmall, true);
  fix(t.labelLarge, false);
  fix(t.labelMedium, false);
  fix(t.labelSmall, false);
  return t;
}

// The primary text theme is white where the ordinary one is black, for text that stands on the
// primary colour.
ThemeData ThemeData::light() {
  ThemeData d;
  d.textTheme = typography(Color(0xDD000000), Color(0x8A000000));
  d.primaryTextTheme = typography(Color(0xFFFFFFFF), Color(0xB3FFFFFF));
  return d;
}

// Brightness is held in the theme and again in its colour scheme, so both are set together. A
// field not assigned here, such as primaryColor, keeps the same default as in the light theme.
ThemeData ThemeData::dark() {
  ThemeData d;
  d.brightness = Brightness::dark;
  d.colorScheme.brightness = Brightness::dark;
  d.colorScheme.surface = Color(0xFF121212);
  d.colorScheme.onSurface = Color(0xFFFFFFFF);
  d.canvasColor = Color(0xFF303030);
  d.scaffoldBackgroundColor = Color(0xFF303030);
  d.cardColor = Color(0xFF424242);
  d.dividerColor = Color(0x1FFFFFFF);
  d.textTheme = typography(Color(0xFFFFFFFF), Color(0xB3FFFFFF));
  d.primaryTextTheme = d.textTheme;
  return d;
}

// The lookup also registers the caller as a dependent, so it is rebuilt when the theme changes.
// The fallback is static because a reference to it is returned.
const ThemeData& Theme::of(BuildContext& context) {
  static const ThemeData fallback = ThemeData::light();
  auto* t = context.dependOnInheritedWidgetOfExactType<Theme>();
  return t ? t->data : fallback;
}

}  // namespace ui
