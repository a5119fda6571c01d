#pragma once
// The shaping text engine: Pango with HarfBuzz, installed into the kit by installRasterBackend
// (or setTextLayoutEngine). Paragraphs it makes are drawn by the Cairo canvas.

#include "ui/painting/text_layout.h"

namespace ui::raster {

class PangoTextEngine final : public TextLayoutEngine {
 public:
  std::shared_ptr<const Paragraph> layout(const std::vector<TextRun>& runs, const ParagraphStyle& style,
                                          const std::vector<PlaceholderDimensions>& placeholders,
                                          double maxWidth) override;
  std::shared_ptr<const Paragraph> atWidth(const Paragraph& laidOut, double width) override;
};

}  // namespace ui::raster
