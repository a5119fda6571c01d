#pragma once
// The view environment the system gives an extension's views when it draws them: the widget
// family and its size, how it is rendered (full colour on the home screen, accented on a
// tinted home screen, vibrant on the lock screen), the always-on dimming, the colour scheme,
// the language (string tables, formatting locale, direction), the moment drawn (what running
// timers and timer-driven progress show), the system version, the content margins and the
// redaction of a placeholder. `Environment` hands it down; `EnvironmentOverride` changes a
// part of it for a subtree.

#include <functional>
#include <string>

#include "core/date_time.h"
#include "ios/Shared/Providers/widget_kit.h"
#include "ios/Shared/app_language.h"
#include "ui/foundation/color.h"
#include "ui/foundation/geometry.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace ios::view {

enum class ColorScheme { light, dark };
enum class TextAlignment { leading, center, trailing };

// The system font (Noto Sans here: it has digits of one width) by size and weight, or a font
// the bundle registers by name ("Poppins-Medium"). Sizes are in points; fonts "relative to the
// body style" keep their size at the default text size, which is the only one drawn here.
struct Font {
  std::string name;  // empty: the system font
  double size = 17;
  std::optional<ui::FontWeight> weight{};
  // The line's height as a multiple of the size; none: the font's own (Noto's lines are taller
  // than the system font's on the phone).
  std::optional<double> lineHeight{};
  static Font custom(std::string name, double size) { return {std::move(name), size, std::nullopt}; }
  static Font system(double size, ui::FontWeight weight = ui::FontWeight::w400) { return {{}, size, weight}; }
  static Font body() { return system(17); }
  static Font headline() { return system(17, ui::FontWeight::w600); }
  Font weighted(ui::FontWeight w) const { return {name, size, w, lineHeight}; }
  Font withLineHeight(double h) const { return {name, size, weight, h}; }
  ui::TextStyle textStyle() const;
  bool operator==(const Font&) const = default;
};
inline constexpr const char* kSystemFontFamily = "Noto Sans";

struct ViewEnvironment {
  WidgetFamily family = WidgetFamily::systemMedium;
  DisplaySize displaySize{364, 170};
  WidgetRenderingMode renderingMode = WidgetRenderingMode::fullColor;
  bool isLuminanceReduced = false;
  ColorScheme colorScheme = ColorScheme::light;
  std::string localization = "en";     // the string tables' language
  std::string locale = "en_US";        // dates, times and numbers (an ICU identifier)
  std::string deviceLocale = "en_US";  // what a formatter without a locale of its own uses
  LayoutDirection layoutDirection = LayoutDirection::leftToRight;
  core::DateTime now;  // the moment the view is drawn at
  int osVersion = 17;
  bool contentMarginsDisabled = false;
  bool redacted = false;                   // a placeholder: texts and images as bars
  ui::Color accentColor{0xFF8FB8FF};       // the tint of the accented rendering mode

  // What the text modifiers of a container hand down to the texts, shapes and template
  // images inside it; a view's own setting wins.
  std::optional<Font> font{};
  std::optional<ui::Color> foreground{};
  std::optional<TextAlignment> multilineTextAlignment{};
  std::optional<int> lineLimit{};
  std::optional<double> minimumScaleFactor{};
  bool monospacedDigit = false;

  // The system draws a widget's container background only in full colour (the tinted home
  // screen and the lock screen put their own behind the content).
  bool showsWidgetContainerBackground() const { return renderingMode == WidgetRenderingMode::fullColor; }
  // The system's margins around a widget's content (none for the lock-screen families, none
  // before system 17 or where the configuration turns them off).
  ui::EdgeInsets contentMargins() const;
  bool isRightToLeft() const { return layoutDirection == LayoutDirection::rightToLeft; }
  // The text's colour when a view sets none: white on a dark or lock screen, else black.
  ui::Color defaultForeground() const;
  // The app language's environment for a family drawn at `now`.
  static ViewEnvironment forLanguage(const AppLanguage& language, WidgetFamily family, core::DateTime now);
};

class Environment : public ui::InheritedWidget {
 public:
  Environment(ViewEnvironment value, ui::WidgetPtr child, ui::Key key = {})
      : InheritedWidget(std::move(child), std::move(key)), value(std::move(value)) {}
  ViewEnvironment value;
  bool updateShouldNotify(const InheritedWidget& old) const override;
  // The nearest environment (the defaults when there is none), with a dependency.
  static const ViewEnvironment& of(ui::BuildContext& context);
};

// The environment of the subtree with `change` applied (the platform's environment modifier).
class EnvironmentOverride : public ui::StatelessWidget {
 public:
  EnvironmentOverride(std::function<void(ViewEnvironment&)> change, ui::WidgetPtr child, ui::Key key = {})
      : StatelessWidget(std::move(key)), change(std::move(change)), child(std::move(child)) {}
  std::function<void(ViewEnvironment&)> change;
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The subtree drawn as a placeholder (or not).
ui::WidgetPtr redacted(ui::WidgetPtr child, bool isRedacted = true);
// The text modifiers of a container.
ui::WidgetPtr font(Font f, ui::WidgetPtr child);
ui::WidgetPtr foregroundColor(ui::Color c, ui::WidgetPtr child);
ui::WidgetPtr multilineTextAlignment(TextAlignment a, ui::WidgetPtr child);
ui::WidgetPtr lineLimit(int lines, ui::WidgetPtr child);
ui::WidgetPtr minimumScaleFactor(double factor, ui::WidgetPtr child);
ui::WidgetPtr monospacedDigit(ui::WidgetPtr child);

}  // namespace ios::view
