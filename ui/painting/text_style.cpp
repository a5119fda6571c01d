/*
 * Lays one style's set fields over another's and flattens a span tree to plain text, plainTextOf
 * and toPlainText calling each other down the tree.
 */
#include "ui/painting/text_style.h"

namespace ui {

TextStyle TextStyle::merge(const TextStyle& o) const {
  TextStyle r = *this;
  if (o.color) r.color = o.color;
  if (o.fontSize) r.fontSize = o.fontSize;
  if (o.fontWeight) r.fontWeight = o.fontWeight;
  if (o.fontStyle) r.fontStyle = o.fontStyle;
  if (o.letterSpacing) r.letterSpacing = o.letterSpacing;
  if (o.wordSpacing) r.wordSpacing = o.wordSpacing;
  if (o.height) r.height = o.height;
  if (o.fontFamily) r.fontFamily = o.fontFamily;
  // An empty list counts as unset, so a merge can replace inherited fallbacks but never clear
  // them; shadows behave alike.
  if (!o.fontFamilyFallback.empty()) r.fontFamilyFallback = o.fontFamilyFallback;
  if (o.decoration) r.decoration = o.decoration;
  if (o.decorationColor) r.decorationColor = o.decorationColor;
  if (o.backgroundColor) r.backgroundColor = o.backgroundColor;
  if (!o.shadows.empty()) r.shadows = o.shadows;
  if (o.fontFeatures) r.fontFeatures = o.fontFeatures;
  return r;
}

std::string plainTextOf(const InlineSpan& span) {
  if (auto* t = dynamic_cast<const TextSpan*>(&span)) return t->toPlainText();
  return "\xEF\xBF\xBC";  // U+FFFC, the object replacement character
}

std::string TextSpan::toPlainText() const {
  std::string out = text;
  for (const auto& c : children) {
    // Depth first, after the span's own text; a null child adds nothing: "a" with children "b",
    // null, "c" gives "abc".
    if (c) out += plainTextOf(*c);
  }
  return out;
}

}  // namespace ui
