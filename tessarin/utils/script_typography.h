#pragma once
// Typography that follows the script of the app's language: connected Arabic script never takes
// the system's extra letter spacing (it would pull the joined letters apart); other scripts keep
// the system's setting. The page frame puts ScriptTypographyScope around every page.

#include <optional>
#include <string>

#include "ui/widgets/framework.h"
#include "ui/widgets/media_query.h"

namespace tessarin {

struct ScriptTypography {
  std::optional<double> letterSpacing{};  // none: the ambient setting stands

  // The typography of a language code (canonicalised as the kit does: "iw" is "he").
  static ScriptTypography forLanguage(const std::string& languageCode);
  // The ambient metrics with this typography's overrides: its own letter spacing, else the
  // ambient one.
  ui::MediaQueryData applyTo(const ui::MediaQueryData& ambient) const;
};

// Places the metrics of the current locale's typography above `child`.
class ScriptTypographyScope : public ui::StatelessWidget {
 public:
  explicit ScriptTypographyScope(ui::WidgetPtr child) : child(std::move(child)) {}
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
