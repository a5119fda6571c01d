/*
 * Supplies the values the views draw with and carries them down the tree. Environment publishes a
 * ViewEnvironment to its subtree, and EnvironmentOverride reads the nearest one, changes a copy
 * and publishes that for its child. The modifier functions are overrides that set one field each,
 * so nested ones add up and the innermost wins for a field set twice.
 */
#include "ios/Shared/View/environment.h"

namespace ios::view {

ui::EdgeInsets ViewEnvironment::contentMargins() const {
  if (contentMarginsDisabled || osVersion < 17 || isAccessory(family)) return ui::EdgeInsets::zero();
  return ui::EdgeInsets::all(16);
}

ui::Color ViewEnvironment::defaultForeground() const {
  // Any one of the three conditions is enough: a light scheme still gives white text in the
  // accented or vibrant mode.
  if (colorScheme == ColorScheme::dark || renderingMode != WidgetRenderingMode::fullColor || isAccessory(family)) {
    return ui::Colors::white;
  }
  return ui::Colors::black;
}

// Fields not set here keep their defaults, among them the light colour scheme and system version
// 17; a caller wanting others sets them on the result.
ViewEnvironment ViewEnvironment::forLanguage(const AppLanguage& language, WidgetFamily family, core::DateTime now) {
  ViewEnvironment e;
  e.family = family;
  e.displaySize = defaultDisplaySize(family);
  e.renderingMode = isAccessory(family) ? WidgetRenderingMode::vibrant : WidgetRenderingMode::fullColor;
  e.localization = language.code;
  e.locale = language.formattingLocale;
  e.deviceLocale = currentLocaleIdentifier();
  e.layoutDirection = language.layoutDirection;
  e.now = now;
  return e;
}

ui::TextStyle Font::textStyle() const {
  ui::TextStyle s;
  s.fontFamily = name.empty() ? std::string(kSystemFontFamily) : name;
  s.fontSize = size;
  // Without a weight, as from Font::custom, the style's own default stays in place.
  if (weight) s.fontWeight = weight;
  s.height = lineHeight;
  return s;
}

bool Environment::updateShouldNotify(const InheritedWidget& old) const {
  // Compares field by field, so a field added to ViewEnvironment must be added here too, or views
  // depending on it keep showing the old value. A new `now` alone is enough to notify.
  const auto& o = static_cast<const Environment&>(old).value;
  return o.family != value.family || o.displaySize != value.displaySize || o.renderingMode != value.renderingMode ||
         o.isLuminanceReduced != value.isLuminanceReduced || o.colorScheme != value.colorScheme ||
         o.localization != value.localization || o.locale != value.locale || o.deviceLocale != value.deviceLocale ||
         o.layoutDirection != value.layoutDirection || o.now != value.now || o.osVersion != value.osVersion ||
         o.contentMarginsDisabled != value.contentMarginsDisabled || o.redacted != value.redacted ||
         o.accentColor != value.accentColor || o.font != value.font || o.foreground != value.foreground ||
         o.multilineTextAlignment != value.multilineTextAlignment || o.lineLimit != value.lineLimit ||
         o.minimumScaleFactor != value.minimumScaleFactor || o.monospacedDigit != value.monospacedDigit;
}

const ViewEnvironment& Environment::of(ui::BuildContext& context) {
  // Shared by all callers that have no Environment above them. The result is a reference, into the
  // widget or to this object, so code that keeps or changes the values takes a copy, as
  // EnvironmentOverride::build does.
  static const ViewEnvironment fallback;
  const auto* e = context.dependOnInheritedWidgetOfExactType<Environment>();
  return e ? e->value : fallback;
}

ui::WidgetPtr EnvironmentOverride::build(ui::BuildContext& context) const {
  ViewEnvironment e = Environment::of(context);
  // An empty function would throw when called; here it passes the environment on unchanged.
  if (change) change(e);
  return Environment(std::move(e), child);
}

ui::WidgetPtr redacted(ui::WidgetPtr child, bool isRedacted) {
  return EnvironmentOverride([isRedacted](ViewEnvironment& e) { e.redacted = isRedacted; }, std::move(child));
}

ui::WidgetPtr font(Font f, ui::WidgetPtr child) {
  // The closure owns the font and copies it out on each call, since build can run many times for
  // one widget.
  return EnvironmentOverride([f = std::move(f)](ViewEnvironment& e) { e.font = f; }, std::move(child));
}
ui::WidgetPtr foregroundColor(ui::Color c, ui::WidgetPtr child) {
  return EnvironmentOverride([c](ViewEnvironment& e) { e.foreground = c; }, std::move(child));
}
ui::WidgetPtr multilineTextAlignment(TextAlignment a, ui::WidgetPtr child) {
  return EnvironmentOverride([a](ViewEnvironment& e) { e.multilineTextAlignment = a; }, std::move(child));
}
ui::WidgetPtr lineLimit(int lines, ui::WidgetPtr child) {
  return EnvironmentOverride([lines](ViewEnvironment& e) { e.lineLimit = lines; }, std::move(child));
}
ui::WidgetPtr minimumScaleFactor(double factor, ui::WidgetPtr child) {
  return EnvironmentOverride([factor](ViewEnvironment& e) { e.minimumScaleFactor = factor; }, std::move(child));
}
ui::WidgetPtr monospacedDigit(ui::WidgetPtr child) {
  return EnvironmentOverride([](ViewEnvironment& e) { e.monospacedDigit = true; }, std::move(child));
}

}  // namespace ios::view
