#pragma once
// The small line icons of the settings sheets (there is no icon font on this platform): drawn
// in a square, in one colour, decorative (no semantics). The chevron follows the text direction.

#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

enum class SettingsGlyph { warning, chevron, checkCircle, info, help };

class SettingsGlyphIcon : public ui::StatelessWidget {
 public:
  SettingsGlyphIcon(SettingsGlyph glyph, double size, ui::Color color, ui::Key key = {})
      : StatelessWidget(std::move(key)), glyph(glyph), size(size), color(color) {}
  SettingsGlyph glyph;
  double size;
  ui::Color color;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
