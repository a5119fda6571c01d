#pragma once
// Text styles and spans. A style's unset fields inherit from the surrounding style.

#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <functional>

#include "ui/foundation/color.h"
#include "ui/foundation/geometry.h"

namespace ui {

enum class FontWeight : int {
  w100 = 100, w200 = 200, w300 = 300, w400 = 400, w500 = 500, w600 = 600, w700 = 700, w800 = 800, w900 = 900
};
namespace FontWeights {
inline constexpr FontWeight normal = FontWeight::w400;
inline constexpr FontWeight bold = FontWeight::w700;
}  // namespace FontWeights

enum class FontStyle { normal, italic };
enum class TextAlign { left, right, center, justify, start, end };
enum class TextOverflow { clip, fade, ellipsis, visible };
// How wide a paragraph is: all its parent allows once it wraps, or its longest line (a wrapped
// text as narrow as its content, beside an icon in a centred row).
enum class TextWidthBasis { parent, longestLine };
enum class TextDecoration { none, underline, overline, lineThrough };

struct Shadow {
  Color color{0xFF000000};
  Offset offset{};
  double blurRadius = 0;
  bool operator==(const Shadow&) const = default;
};

struct TextStyle {
  std::optional<Color> color{};
  std::optional<double> fontSize{};
  std::optional<FontWeight> fontWeight{};
  std::optional<FontStyle> fontStyle{};
  std::optional<double> letterSpacing{};
  std::optional<double> wordSpacing{};
  std::optional<double> height{};  // line height as a multiple of the font size
  std::optional<std::string> fontFamily{};
  std::vector<std::string> fontFamilyFallback{};
  std::optional<TextDecoration> decoration{};
  std::optional<Color> decorationColor{};
  std::optional<Color> backgroundColor{};
  std::vector<Shadow> shadows{};
  // OpenType features as Pango writes them ("tnum 1": digits of one width), added to those of
  // a registered font name.
  std::optional<std::string> fontFeatures{};

  // `other`'s set fields over this style's.
  TextStyle merge(const TextStyle& other) const;
  bool operator==(const TextStyle&) const = default;

  static constexpr double kDefaultFontSize = 14.0;
};

// Scales font sizes with the user's text-size setting (linear only).
struct TextScaler {
  double factor = 1.0;
  static constexpr TextScaler linear(double f) { return {f}; }
  static constexpr TextScaler noScaling() { return {1.0}; }
  double scale(double fontSize) const { return fontSize * factor; }
  TextScaler clamp(double minScaleFactor = 0, double maxScaleFactor = kInfinity) const {
    return {std::clamp(factor, minScaleFactor, maxScaleFactor)};
  }
  bool operator==(const TextScaler&) const = default;
};

// A piece of rich text: a text span, or a placeholder that a view fills (WidgetSpan).
class InlineSpan {
 public:
  virtual ~InlineSpan() = default;
  std::optional<TextStyle> style;

 protected:
  InlineSpan() = default;
  explicit InlineSpan(std::optional<TextStyle> s) : style(std::move(s)) {}
};
using InlineSpanPtr = std::shared_ptr<const InlineSpan>;

class TextSpan : public InlineSpan {
 public:
  explicit TextSpan(std::string text = {}, std::optional<TextStyle> style = {}, std::vector<InlineSpanPtr> children = {})
      : InlineSpan(std::move(style)), text(std::move(text)), children(std::move(children)) {}
  std::string text;
  std::vector<InlineSpanPtr> children;
  // Read by screen readers instead of the text, when set.
  std::optional<std::string> semanticsLabel;
  // A tap on this span's text.
  std::function<void()> onTap;

  // The plain text of this span and its children (placeholders as U+FFFC).
  std::string toPlainText() const;
};

enum class PlaceholderAlignment { baseline, aboveBaseline, belowBaseline, top, bottom, middle };

class PlaceholderSpan : public InlineSpan {
 public:
  PlaceholderAlignment alignment = PlaceholderAlignment::bottom;

 protected:
  PlaceholderSpan() = default;
};

inline InlineSpanPtr textSpan(std::string text, std::optional<TextStyle> style = {}, std::vector<InlineSpanPtr> children = {}) {
  return std::make_shared<TextSpan>(std::move(text), std::move(style), std::move(children));
}

std::string plainTextOf(const InlineSpan& span);

}  // namespace ui
