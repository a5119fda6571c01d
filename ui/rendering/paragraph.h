#pragma once
// A paragraph of rich text; its children are the views of its placeholders (WidgetSpans).

#include <memory>

#include "ui/gestures/recognizer.h"
#include "ui/painting/text_layout.h"
#include "ui/rendering/render_object.h"

namespace ui {

struct ParagraphConfig {
  InlineSpanPtr text{};
  TextAlign textAlign = TextAlign::start;
  TextDirection textDirection = TextDirection::ltr;
  // Paragraphs read in their own first strong character's direction (ParagraphStyle).
  bool directionFromText = false;
  bool softWrap = true;
  TextOverflow overflow = TextOverflow::clip;
  TextWidthBasis textWidthBasis = TextWidthBasis::parent;
  TextScaler textScaler{};
  std::optional<int> maxLines{};
  std::vector<PlaceholderAlignment> placeholderAlignments{};
  // Drawn as a placeholder: a rounded bar over each line in the text's colour, no glyphs and no
  // inline views (a widget shown before its data).
  bool redacted = false;
};

class RenderParagraph final : public ContainerRenderBox {
 public:
  explicit RenderParagraph(ParagraphConfig c);
  ~RenderParagraph() override;
  void setConfig(ParagraphConfig c);
  const ParagraphConfig& config() const { return config_; }
  const TextPainter& textPainter() const { return painter_; }
  std::string plainText() const;

  void paint(PaintingContext& context, Offset offset) override;
  bool hitTestSelf(Offset) override { return true; }
  bool hitTestChildren(HitTestResult& result, Offset position) override;
  // An inline piece the text does not show (past its ellipsis, on a line its limit hides) has
  // no place on it: it is not painted, hit or read.
  bool paintsChild(const RenderObject& child) const override;
  void handleEvent(const PointerEvent& event, const HitTestEntry& entry) override;
  // Reads as one text in its order: an inline piece that only reads (a flag and a name) in its
  // place; a piece that does more (a link, a button) stays a node of its own.
  void describeSemanticsConfiguration(SemanticsConfiguration& config) override;
  void visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) override;

 protected:
  void performLayout() override;
  double computeMinIntrinsicWidth(double height) override;
  double computeMaxIntrinsicWidth(double height) override;
  double computeMinIntrinsicHeight(double width) override;
  double computeMaxIntrinsicHeight(double width) override;

 private:
  void paintRedacted(Canvas& canvas, Offset offset) const;
  std::vector<PlaceholderDimensions> measuredPlaceholders(double maxWidth);

  ParagraphConfig config_;
  TextPainter painter_;
  std::unique_ptr<TapGestureRecognizer> tap_;
};

}  // namespace ui
