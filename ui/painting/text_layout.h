#pragma once
// Text layout behind one seam. A TextLayoutEngine turns styled runs into a laid-out
// Paragraph (size, lines, boxes). The kit ships an approximate engine with simple, fixed
// metrics (every glyph half an em wide, lines 1.2 em tall) so that layout, hit testing and
// semantics work headless; a shaping engine (Pango) replaces it with setTextLayoutEngine.
// TextPainter is the public face: what RenderParagraph and screens measure with.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/painting/text_style.h"

namespace ui {

class Canvas;

// One styled stretch of text, or a placeholder (text empty, placeholder >= 0).
struct TextRun {
  std::string text{};
  TextStyle style{};  // fully resolved: every field the engine reads is set
  int placeholder = -1;
  const TextSpan* span = nullptr;  // the span the run came from (for taps); may be null
};

struct PlaceholderDimensions {
  Size size{};
  PlaceholderAlignment alignment = PlaceholderAlignment::bottom;
};

struct ParagraphStyle {
  TextAlign textAlign = TextAlign::start;
  TextDirection textDirection = TextDirection::ltr;
  std::optional<int> maxLines{};
  std::optional<std::string> ellipsis{};  // set for TextOverflow::ellipsis ("…")
  TextScaler textScaler{};
  bool softWrap = true;
  // Each line-separated paragraph reads in the direction of its own first strong character
  // (textDirection when it has none), as texts from outside the catalogue do: an English remote
  // text in an Arabic screen. Lines still align by textDirection.
  bool directionFromText = false;
};

struct LineMetrics {
  std::string text{};  // what the line shows, an ellipsis included
  double left = 0, top = 0, width = 0, height = 0, baseline = 0;
};

// A piece of a run on one line, in paragraph coordinates.
struct TextBox {
  Rect rect{};
  int run = 0;
};

class Paragraph {
 public:
  virtual ~Paragraph() = default;
  double width = 0;  // the width it was laid out at
  double height = 0;
  double longestLine = 0;
  double minIntrinsicWidth = 0;
  double maxIntrinsicWidth = 0;
  double alphabeticBaseline = 0;
  bool didExceedMaxLines = false;
  std::vector<LineMetrics> lines;
  std::vector<TextBox> boxes;
  std::vector<Rect> placeholderBoxes;
  std::vector<TextRun> runs;
  ParagraphStyle style;

  std::string plainText() const;
  // The narrowest width without breaking a word (an engine may compute it only when asked).
  virtual double minIntrinsic() const { return minIntrinsicWidth; }
  // The characters no installed font draws (each once, in order of first use); an engine
  // without fonts draws none. Computed when asked.
  virtual std::vector<char32_t> missingGlyphs() const { return {}; }
  // The run under a point in paragraph coordinates, or -1.
  int runAt(Offset p) const;
};

class TextLayoutEngine {
 public:
  virtual ~TextLayoutEngine() = default;
  virtual std::shared_ptr<const Paragraph> layout(const std::vector<TextRun>& runs, const ParagraphStyle& style,
                                                  const std::vector<PlaceholderDimensions>& placeholders,
                                                  double maxWidth) = 0;
  // `laidOut` (a layout of this engine) at `width` without breaking its lines anew, as layout
  // at that width would give it; none when the lines could break otherwise (then layout).
  virtual std::shared_ptr<const Paragraph> atWidth(const Paragraph& laidOut, double width) {
    (void)laidOut;
    (void)width;
    return nullptr;
  }
};

// The process-wide engine (the approximate one until a backend installs its own).
TextLayoutEngine& textLayoutEngine();
void setTextLayoutEngine(std::shared_ptr<TextLayoutEngine> engine);

// Lays out an inline span tree.
class TextPainter {
 public:
  TextPainter() = default;
  explicit TextPainter(InlineSpanPtr text, TextDirection direction = TextDirection::ltr)
      : text_(std::move(text)), direction_(direction) {}

  void setText(InlineSpanPtr text) { text_ = std::move(text); paragraph_.reset(); }
  const InlineSpanPtr& text() const { return text_; }
  void setTextDirection(TextDirection d) { direction_ = d; paragraph_.reset(); }
  void setTextAlign(TextAlign a) { align_ = a; paragraph_.reset(); }
  void setTextScaler(TextScaler s) { scaler_ = s; paragraph_.reset(); }
  void setMaxLines(std::optional<int> n) { maxLines_ = n; paragraph_.reset(); }
  void setEllipsis(std::optional<std::string> e) { ellipsis_ = std::move(e); paragraph_.reset(); }
  void setSoftWrap(bool w) { softWrap_ = w; paragraph_.reset(); }
  void setDirectionFromText(bool d) { directionFromText_ = d; paragraph_.reset(); }
  void setTextWidthBasis(TextWidthBasis b) { widthBasis_ = b; paragraph_.reset(); }
  void setPlaceholderDimensions(std::vector<PlaceholderDimensions> d) { placeholders_ = std::move(d); paragraph_.reset(); }

  // Lays out for a width between the two bounds (as wide as the text wants, within them).
  void layout(double minWidth = 0, double maxWidth = kInfinity);

  Size size() const { return {width_, height()}; }
  double width() const { return width_; }
  double height() const { return paragraph_ ? paragraph_->height : 0; }
  double minIntrinsicWidth() const { return paragraph_ ? paragraph_->minIntrinsic() : 0; }
  double maxIntrinsicWidth() const { return paragraph_ ? paragraph_->maxIntrinsicWidth : 0; }
  bool didExceedMaxLines() const { return paragraph_ && paragraph_->didExceedMaxLines; }
  const Paragraph* paragraph() const { return paragraph_.get(); }
  std::shared_ptr<const Paragraph> sharedParagraph() const { return paragraph_; }

  void paint(Canvas& canvas, Offset offset) const;
  // The text span under a point (painter coordinates), for taps on rich text.
  const TextSpan* spanAt(Offset p) const;

  // The runs of a span tree over a base style; defaults fill what the tree leaves unset.
  static std::vector<TextRun> flatten(const InlineSpan& root);

 private:
  InlineSpanPtr text_;
  TextDirection direction_ = TextDirection::ltr;
  TextAlign align_ = TextAlign::start;
  TextScaler scaler_;
  std::optional<int> maxLines_;
  std::optional<std::string> ellipsis_;
  bool softWrap_ = true;
  bool directionFromText_ = false;
  TextWidthBasis widthBasis_ = TextWidthBasis::parent;
  std::vector<PlaceholderDimensions> placeholders_;
  std::shared_ptr<const Paragraph> paragraph_;
  double width_ = 0;
};

// The width of a text on one line (no wrapping), as screens measure a label before they lay
// it out; it follows the installed engine.
double singleLineTextWidth(const std::string& text, const TextStyle& style, TextDirection direction = TextDirection::ltr,
                           TextScaler scaler = {});

// Where a line of `lineWidth` starts in a paragraph `width` wide, by the style's alignment and
// direction (justified lines start as start-aligned ones); both text engines place lines so.
double alignedLineLeft(const ParagraphStyle& style, double width, double lineWidth);

// Helpers over UTF-8 text. utf8Decode is lenient, as the text engines want it: overlong forms
// and surrogates decode, each byte that starts no sequence is one U+FFFD (the strict checks are
// core/utf8.h's).
std::vector<char32_t> utf8Decode(const std::string& s);
std::string utf8Encode(const std::vector<char32_t>& cps);

}  // namespace ui
