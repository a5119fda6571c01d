/*
 * Lays out and paints rich text with inline child boxes, and turns it into taps and a semantics
 * label. setConfig feeds a text painter; performLayout measures the children, hands their sizes to
 * the painter as placeholders, then places each child where the painter left room. Painting, taps
 * and child visibility read that laid-out painter, while intrinsic sizes use separate ones. For
 * semantics a child's text is either merged into the label or the child is visited as a node,
 * never both.
 */
#include "ui/rendering/paragraph.h"

#include <cmath>

#include "ui/painting/canvas.h"
#include "ui/rendering/semantics.h"

namespace ui {

RenderParagraph::RenderParagraph(ParagraphConfig c) { setConfig(std::move(c)); }

RenderParagraph::~RenderParagraph() {
  if (tap_) tap_->dispose();
}

void RenderParagraph::setConfig(ParagraphConfig c) {
  // `c` is moved from here, so everything below reads config_.
  config_ = std::move(c);
  painter_.setText(config_.text);
  painter_.setTextAlign(config_.textAlign);
  painter_.setTextDirection(config_.textDirection);
  painter_.setDirectionFromText(config_.directionFromText);
  painter_.setTextScaler(config_.textScaler);
  painter_.setMaxLines(config_.maxLines);
  painter_.setSoftWrap(config_.softWrap);
  painter_.setTextWidthBasis(config_.textWidthBasis);
  painter_.setEllipsis(config_.overflow == TextOverflow::ellipsis ? std::optional<std::string>("\u2026") : std::nullopt);
  // There is no comparison with the old config: each call asks for a new layout.
  markNeedsLayout();
}

std::string RenderParagraph::plainText() const { return config_.text ? plainTextOf(*config_.text) : std::string(); }

void RenderParagraph::performLayout() {
  const BoxConstraints& c = constraints();
  std::vector<PlaceholderDimensions> dims;
  for (size_t i = 0; i < children_.size(); ++i) {
    // Children may be as wide as the paragraph's maximum and as tall as they like. The true says
    // their size is used here, so a child that changes size brings this layout round again.
    children_[i]->layout(BoxConstraints{0, c.maxWidth, 0, kInfinity}, true);
    PlaceholderAlignment a =
        i < config_.placeholderAlignments.size() ? config_.placeholderAlignments[i] : PlaceholderAlignment::bottom;
    dims.push_back({children_[i]->size(), a});
  }
  // Must come before layout, which reserves room in the lines from these sizes.
  painter_.setPlaceholderDimensions(dims);
  // Without wrapping or an ellipsis the text runs on at unlimited width, and paint clips what
  // passes the box.
  bool widthMatters = config_.softWrap || config_.overflow == TextOverflow::ellipsis;
  painter_.layout(c.minWidth, widthMatters ? c.maxWidth : kInfinity);
  setSize(c.constrain(painter_.size()));
  if (const Paragraph* p = painter_.paragraph()) {
    // Child i matches placeholder i. The painter may have fewer boxes than there are children, so
    // both counts bound the loop.
    for (size_t i = 0; i < children_.size() && i < p->placeholderBoxes.size(); ++i) {
      children_[i]->parentData().offset = p->placeholderBoxes[i].topLeft();
    }
  }
}

namespace {
// A throwaway painter of the same text and settings (intrinsics never disturb the laid-out one).
TextPainter measurer(const ParagraphConfig& c) {
  TextPainter tp(c.text, c.textDirection);
  tp.setDirectionFromText(c.directionFromText);
  tp.setTextAlign(c.textAlign);
  tp.setTextScaler(c.textScaler);
  tp.setMaxLines(c.maxLines);
  tp.setSoftWrap(c.softWrap);
  tp.setEllipsis(c.overflow == TextOverflow::ellipsis ? std::optional<std::string>("\u2026") : std::nullopt);
  return tp;
}
}  // namespace

// The inline children measured at their natural width: the measuring painter needs a box for
// every placeholder of the text, as the laid-out one does.
std::vector<PlaceholderDimensions> RenderParagraph::measuredPlaceholders(double maxWidth) {
  std::vector<PlaceholderDimensions> dims;
  for (size_t i = 0; i < children_.size(); ++i) {
    // Intrinsic queries must not lay the children out, so their size is put together from their
    // own intrinsics. A natural width of 300 under a maximum of 200 is measured for height at 200.
    const double w = std::min(children_[i]->getMaxIntrinsicWidth(kInfinity), maxWidth);
    PlaceholderAlignment a =
        i < config_.placeholderAlignments.size() ? config_.placeholderAlignments[i] : PlaceholderAlignment::bottom;
    dims.push_back({Size{w, children_[i]->getMaxIntrinsicHeight(w)}, a});
  }
  return dims;
}

double RenderParagraph::computeMinIntrinsicWidth(double) {
  TextPainter tp = measurer(config_);
  tp.setPlaceholderDimensions(measuredPlaceholders(kInfinity));
  tp.layout();
  return tp.minIntrinsicWidth();
}
double RenderParagraph::computeMaxIntrinsicWidth(double) {
  TextPainter tp = measurer(config_);
  tp.setPlaceholderDimensions(measuredPlaceholders(kInfinity));
  tp.layout();
  return tp.maxIntrinsicWidth();
}
double RenderParagraph::computeMinIntrinsicHeight(double width) {
  TextPainter tp = measurer(config_);
  tp.setPlaceholderDimensions(measuredPlaceholders(width));
  tp.layout(0, width);
  return tp.height();
}
double RenderParagraph::computeMaxIntrinsicHeight(double width) { return computeMinIntrinsicHeight(width); }

void RenderParagraph::paint(PaintingContext& context, Offset offset) {
  // The small tolerance keeps rounding errors in the sizes from causing a needless clip.
  bool clip = painter_.width() > size().width + 1e-9 || painter_.height() > size().height + 1e-9;
  clip = clip && config_.overflow != TextOverflow::visible;
  if (clip) {
    context.canvas.save();
    context.canvas.clipRect(Rect::fromOffsetSize(offset, size()));
  }
  if (config_.redacted) {
    // The inline children are left out as well, so nothing of the content is drawn.
    paintRedacted(context.canvas, offset);
  } else {
    painter_.paint(context.canvas, offset);
    ContainerRenderBox::paint(context, offset);
  }
  if (clip) context.canvas.restore();
}

void RenderParagraph::paintRedacted(Canvas& canvas, Offset offset) const {
  const Paragraph* p = painter_.paragraph();
  if (!p) return;
  Color color = Color(0xFF000000);
  // All bars take the colour of the first run, or black if it has none, at 0.3 of its opacity.
  if (!p->runs.empty() && p->runs.front().style.color) color = *p->runs.front().style.color;
  Paint paint = Paint::fill(color.withOpacity(color.opacity() * 0.3));
  for (const auto& line : p->lines) {
    if (line.width <= 0) continue;
    const double h = line.height * 0.7;
    const Rect r = Rect::fromLTWH(offset.dx + line.left, offset.dy + line.top + (line.height - h) / 2, line.width, h);
    canvas.drawRRect(RRect::fromRectAndRadius(r, Radius::circular(h * 0.3)), paint);
  }
}

// A child whose placeholder box came out empty has no place in the text and counts as unpainted.
// Before a layout, or for a child without a box, the answer is true.
bool RenderParagraph::paintsChild(const RenderObject& child) const {
  const Paragraph* p = painter_.paragraph();
  if (!p) return true;
  for (size_t i = 0; i < children_.size() && i < p->placeholderBoxes.size(); ++i) {
    if (children_[i] == &child) return !p->placeholderBoxes[i].isEmpty();
  }
  return true;
}

bool RenderParagraph::hitTestChildren(HitTestResult& result, Offset position) {
  return ContainerRenderBox::hitTestChildren(result, position);
}

void RenderParagraph::handleEvent(const PointerEvent& event, const HitTestEntry&) {
  // Only the press is looked up; the recognizer is then given that pointer and decides whether it
  // becomes a tap.
  if (!event.isDown()) return;
  const TextSpan* span = painter_.spanAt(event.localPosition);
  if (!span || !span->onTap) return;
  if (!tap_) tap_ = std::make_unique<TapGestureRecognizer>();
  // One recognizer serves every span, so its callback is set to the pressed span's before the
  // pointer is added.
  tap_->onTap = span->onTap;
  tap_->addPointer(event);
}

namespace {
// `pieces`: what each inline piece reads in its place, in order (none: it is a node of its own).
void semanticsText(const InlineSpan& span, const std::vector<std::optional<std::string>>& pieces, size_t& piece,
                   std::string& out) {
  if (auto* t = dynamic_cast<const TextSpan*>(&span)) {
    if (t->semanticsLabel) {
      out += *t->semanticsLabel;
      return;
    }
    out += t->text;
    for (const auto& c : t->children) {
      if (c) semanticsText(*c, pieces, piece, out);
    }
  } else if (dynamic_cast<const PlaceholderSpan*>(&span)) {
    // The index moves on even when this piece reads nothing, so that the next placeholder takes
    // the next entry.
    const size_t i = piece++;
    if (i >= pieces.size() || !pieces[i] || pieces[i]->empty()) return;
    // A blank on either side where the text has none.
    if (!out.empty() && out.back() != ' ' && out.back() != '\n') out += ' ';
    out += *pieces[i];
  }
}

// Blanks the pieces brought twice (one the text's, one the piece's own) read once.
std::string singleBlanks(const std::string& s) {
  std::string out;
  for (char c : s) {
    // Only spaces are merged; line breaks are kept.
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}
}  // namespace

void RenderParagraph::describeSemanticsConfiguration(SemanticsConfiguration& config) {
  std::vector<std::optional<std::string>> pieces;
  for (RenderObject* child : children_) {
    // A child not yet laid out is not asked for its text and gets no entry in the label.
    pieces.push_back(child && child->hasSize() ? readOnlyText(*child) : std::nullopt);
  }
  std::string label;
  size_t piece = 0;
  if (config_.text) semanticsText(*config_.text, pieces, piece, label);
  // Text without inline children keeps its own double blanks.
  config.label = pieces.empty() ? label : singleBlanks(label);
  config.textDirection = config_.textDirection;
}

void RenderParagraph::visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) {
  for (RenderObject* child : children_) {
    // The same test as for the label, reversed: a child already read there would otherwise be
    // announced twice. The two tests must change together.
    if (child && !(child->hasSize() && readOnlyText(*child))) visitor(*child);
  }
}

}  // namespace ui
