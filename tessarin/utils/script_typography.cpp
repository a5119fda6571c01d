/*
 * Turns the locale found at a widget's place in the tree into a letter-spacing override and hands
 * the child the surrounding metrics with that override applied.
 */
#include "tessarin/utils/script_typography.h"

#include "ui/foundation/locale.h"
#include "ui/widgets/localizations.h"

namespace tessarin {

ScriptTypography ScriptTypography::forLanguage(const std::string& languageCode) {
  if (ui::canonicalLanguageCode(languageCode) == "ar") return {.letterSpacing = 0.0};
  return {};
}

ui::MediaQueryData ScriptTypography::applyTo(const ui::MediaQueryData& ambient) const {
  ui::MediaQueryData out = ambient;
  if (letterSpacing) out.letterSpacingOverride = letterSpacing;
  return out;
}

ui::WidgetPtr ScriptTypographyScope::build(ui::BuildContext& context) const {
  auto locale = ui::Localizations::maybeLocaleOf(context);
  ScriptTypography typography = ScriptTypography::forLanguage(locale ? locale->languageCode() : std::string());
  // With no MediaQuery above, default metrics stand in; with no locale, the empty code gives no
  // override.
  const ui::MediaQueryData* ambient = ui::MediaQuery::maybeOf(context);
  return ui::MediaQuery({.data = typography.applyTo(ambient ? *ambient : ui::MediaQueryData{}), .child = child});
}

}  // namespace tessarin
