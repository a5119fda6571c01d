// Text through Pango: shaping (HarfBuzz), bidirectional text, font fallback, line breaking
// and ellipsis. Alignment is done here, line by line, so that start and end follow the
// paragraph's direction exactly as the kit defines them.

#include <algorithm>
#include <cmath>

#include "core/utf8.h"
#include "ui/raster/fonts.h"
#include "ui/raster/raster_internal.h"
#include "ui/raster/text_engine.h"

namespace ui::raster {

namespace {

constexpr double kScale = PANGO_SCALE;
int pu(double v) { return int(std::lround(v * kScale)); }
double px(int v) { return v / kScale; }

guint16 channel(int c) { return guint16(c * 257); }

PangoFontDescription* describe(const TextStyle& s, const TextScaler& scaler, std::string* features) {
  std::vector<std::string> families;
  std::optional<FontWeight> weight = s.fontWeight;
  std::optional<FontStyle> style = s.fontStyle;
  auto addFamily = [&](const std::string& name) {
    if (auto alias = fontAlias(name)) {
      families.push_back(alias->family);
      if (alias->weight && !s.fontWeight) weight = alias->weight;
      if (alias->weight && families.size() == 1) weight = alias->weight;
      if (alias->style && !style) style = alias->style;
      if (!alias->features.empty() && features && features->empty()) *features = alias->features;
    } else {
      families.push_back(name);
    }
  };
  if (s.fontFamily) addFamily(*s.fontFamily);
  for (const auto& f : s.fontFamilyFallback) addFamily(f);
  if (features && s.fontFeatures && !s.fontFeatures->empty()) {
    *features += (features->empty() ? "" : ", ") + *s.fontFeatures;
  }
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, familyList(families).c_str());
  pango_font_description_set_weight(d, PangoWeight(int(weight.value_or(FontWeight::w400))));
  pango_font_description_set_style(d, style == FontStyle::italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  double size = scaler.scale(s.fontSize.value_or(TextStyle::kDefaultFontSize));
  pango_font_description_set_absolute_size(d, std::max(1.0, size) * kScale);
  return d;
}

void insert(PangoAttrList* list, PangoAttribute* a, int start, int end) {
  a->start_index = guint(start);
  a->end_index = guint(end);
  pango_attr_list_insert(list, a);
}

void addStyle(PangoAttrList* list, const TextStyle& s, const TextScaler& scaler, int start, int end) {
  std::string features;
  PangoFontDescription* d = describe(s, scaler, &features);
  insert(list, pango_attr_font_desc_new(d), start, end);
  pango_font_description_free(d);
  double size = scaler.scale(s.fontSize.value_or(TextStyle::kDefaultFontSize));
  if (!features.empty()) insert(list, pango_attr_font_features_new(features.c_str()), start, end);
  if (s.height && *s.height > 0) insert(list, pango_attr_line_height_new_absolute(pu(size * *s.height)), start, end);
  if (s.letterSpacing && *s.letterSpacing != 0) insert(list, pango_attr_letter_spacing_new(pu(*s.letterSpacing)), start, end);
  Color c = s.color.value_or(Color(0xFF000000));
  insert(list, pango_attr_foreground_new(channel(c.red()), channel(c.green()), channel(c.blue())), start, end);
  // Pango's renderer reads a foreground alpha of 0 as "none set" and draws opaque; 1 of 65535
  // draws nothing, so transparent text (kept for its space) stays unseen.
  if (c.alpha() != 255) insert(list, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(c.alpha()))), start, end);
  if (s.backgroundColor) {
    Color b = *s.backgroundColor;
    insert(list, pango_attr_background_new(channel(b.red()), channel(b.green()), channel(b.blue())), start, end);
    if (b.alpha() != 255) insert(list, pango_attr_background_alpha_new(channel(b.alpha())), start, end);
  }
  if (s.decoration && *s.decoration != TextDecoration::none) {
    Color dc = s.decorationColor.value_or(c);
    switch (*s.decoration) {
      case TextDecoration::underline:
        insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
        insert(list, pango_attr_underline_color_new(channel(dc.red()), channel(dc.green()), channel(dc.blue())), start, end);
        break;
      case TextDecoration::overline:
        insert(list, pango_attr_overline_new(PANGO_OVERLINE_SINGLE), start, end);
        insert(list, pango_attr_overline_color_new(channel(dc.red()), channel(dc.green()), channel(dc.blue())), start, end);
        break;
      case TextDecoration::lineThrough:
        insert(list, pango_attr_strikethrough_new(TRUE), start, end);
        insert(list, pango_attr_strikethrough_color_new(channel(dc.red()), channel(dc.green()), channel(dc.blue())), start, end);
        break;
      case TextDecoration::none: break;
    }
  }
}

// Ascent and descent of a style's first font, for placing inline views.
std::pair<double, double> fontExtents(PangoContext* ctx, const TextStyle& s, const TextScaler& scaler) {
  PangoFontDescription* d = describe(s, scaler, nullptr);
  PangoFontMetrics* m = pango_context_get_metrics(ctx, d, nullptr);
  std::pair<double, double> r{px(pango_font_metrics_get_ascent(m)), px(pango_font_metrics_get_descent(m))};
  pango_font_metrics_unref(m);
  pango_font_description_free(d);
  return r;
}

// The line height every text run asks (Pango units), when they all ask the same one and no
// inline view shares the lines.
std::optional<int> commonLineHeight(const std::vector<TextRun>& runs, const TextScaler& scaler, bool noPlaceholders) {
  if (!noPlaceholders) return std::nullopt;
  std::optional<int> common;
  for (const TextRun& run : runs) {
    if (run.placeholder >= 0) return std::nullopt;
    if (!run.style.height || *run.style.height <= 0) return std::nullopt;
    const int h = pu(scaler.scale(run.style.fontSize.value_or(TextStyle::kDefaultFontSize)) * *run.style.height);
    if (common && *common != h) return std::nullopt;
    common = h;
  }
  return common;
}

// Pango takes only valid UTF-8; anything else goes through the kit's own lenient decoding, so
// both engines show the same characters.
std::string validUtf8(const std::string& s) {
  if (core::isValidUtf8(s)) return s;
  return utf8Encode(utf8Decode(s));
}

double widestLine(PangoLayout* layout) {
  double w = 0;
  for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
    PangoRectangle r;
    pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(l->data), nullptr, &r);
    w = std::max(w, px(r.width));
  }
  return w;
}

}  // namespace

PangoParagraph::~PangoParagraph() {
  if (layout) g_object_unref(layout);
}

double PangoParagraph::minIntrinsic() const {
  if (minIntrinsicCache >= 0) return minIntrinsicCache;
  if (!layout) return minIntrinsicCache = 0;
  // Every break opportunity taken: the widest line is the widest word.
  PangoLayout* narrow = pango_layout_copy(layout);
  pango_layout_set_ellipsize(narrow, PANGO_ELLIPSIZE_NONE);
  pango_layout_set_height(narrow, -1);
  pango_layout_set_wrap(narrow, PANGO_WRAP_WORD);
  pango_layout_set_width(narrow, 1);
  minIntrinsicCache = std::min(widestLine(narrow), maxIntrinsicWidth);
  g_object_unref(narrow);
  return minIntrinsicCache;
}

std::vector<char32_t> PangoParagraph::missingGlyphs() const {
  std::vector<char32_t> out;
  if (!layout) return out;
  // Pango shapes a character no font covers into an "unknown" glyph that carries the character.
  for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
    for (GSList* r = static_cast<PangoLayoutLine*>(l->data)->runs; r; r = r->next) {
      const auto* run = static_cast<PangoGlyphItem*>(r->data);
      for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
        const PangoGlyph g = run->glyphs->glyphs[i].glyph;
        if (g == PANGO_GLYPH_EMPTY || !(g & PANGO_GLYPH_UNKNOWN_FLAG)) continue;
        const char32_t c = g & ~PANGO_GLYPH_UNKNOWN_FLAG;
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
      }
    }
  }
  return out;
}

void PangoParagraph::draw(cairo_t* cr, Offset offset) const {
  if (!layout) return;
  cairo_save(cr);
  if (clipToHeight) {
    cairo_rectangle(cr, offset.dx - 1e5, offset.dy, 2e5, height);
    cairo_clip(cr);
  }
  auto showLines = [&](Offset at, bool asPath) {
    GSList* lines = pango_layout_get_lines_readonly(layout);
    int index = 0;
    size_t next = 0;
    for (GSList* l = lines; l && next < drawLines.size(); l = l->next, ++index) {
      if (drawLines[next].index != index) continue;
      const DrawLine& dl = drawLines[next++];
      cairo_move_to(cr, at.dx + dl.originX, at.dy + dl.baseline);
      auto* line = static_cast<PangoLayoutLine*>(l->data);
      if (asPath) {
        pango_cairo_layout_line_path(cr, line);
      } else {
        pango_cairo_show_layout_line(cr, line);
      }
    }
  };
  for (const Shadow& s : shadows) {
    Paint p = Paint::fill(s.color);
    Offset at = offset + s.offset;
    double sigma = s.blurRadius > 0 ? s.blurRadius * 0.57735 + 0.5 : 0;
    setSource(cr, p);
    if (sigma > 0) {
      drawBlurred(cr, sigma, Rect::fromLTWH(at.dx - width, at.dy, 3 * width + 1, height + 1), [&](cairo_t*) { showLines(at, true); });
    } else {
      cairo_new_path(cr);
      showLines(at, true);
      cairo_fill(cr);
    }
  }
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  showLines(offset, false);
  cairo_restore(cr);
}

std::shared_ptr<const Paragraph> pangoLayout(const std::vector<TextRun>& runs, const ParagraphStyle& style,
                                             const std::vector<PlaceholderDimensions>& placeholders, double maxWidth) {
  auto p = std::make_shared<PangoParagraph>();
  p->runs = runs;
  p->style = style;
  PangoContext* ctx = pangoContext(style.textDirection);
  PangoLayout* layout = pango_layout_new(ctx);
  p->layout = layout;
  // The context's base direction, or each paragraph's own first strong character (Pango's
  // auto direction falls back to the context's for a paragraph without one).
  pango_layout_set_auto_dir(layout, style.directionFromText ? TRUE : FALSE);
  pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
  {
    TextStyle base = runs.empty() ? TextStyle{} : runs.front().style;
    PangoFontDescription* d = describe(base, style.textScaler, nullptr);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
  }

  std::string text;
  std::vector<std::pair<int, int>> ranges;
  double spacing = 0;
  const std::optional<int> fixedLine = commonLineHeight(runs, style.textScaler, placeholders.empty());
  std::vector<int> placeholderIndex(placeholders.size(), -1);
  PangoAttrList* attrs = pango_attr_list_new();
  for (const TextRun& run : runs) {
    int start = int(text.size());
    if (run.placeholder >= 0) {
      text += "\xEF\xBF\xBC";  // U+FFFC, the object replacement character
      int end = int(text.size());
      addStyle(attrs, run.style, style.textScaler, start, end);
      Size s = run.placeholder < int(placeholders.size()) ? placeholders[run.placeholder].size : Size{};
      auto align = run.placeholder < int(placeholders.size()) ? placeholders[run.placeholder].alignment
                                                              : PlaceholderAlignment::bottom;
      auto [ascent, descent] = fontExtents(ctx, run.style, style.textScaler);
      double top = -s.height;  // on the baseline
      switch (align) {
        case PlaceholderAlignment::baseline:
        case PlaceholderAlignment::aboveBaseline: top = -s.height; break;
        case PlaceholderAlignment::belowBaseline: top = 0; break;
        case PlaceholderAlignment::top: top = -ascent; break;
        case PlaceholderAlignment::bottom: top = descent - s.height; break;
        case PlaceholderAlignment::middle: top = -(ascent - descent) / 2 - s.height / 2; break;
      }
      PangoRectangle rect{0, pu(top), pu(s.width), pu(s.height)};
      insert(attrs, pango_attr_shape_new(&rect, &rect), start, end);
      if (run.placeholder < int(placeholderIndex.size())) placeholderIndex[run.placeholder] = start;
      ranges.emplace_back(start, end);
      continue;
    }
    text += validUtf8(run.text);
    int end = int(text.size());
    spacing = std::max(spacing, std::abs(run.style.letterSpacing.value_or(0)));
    if (end > start) addStyle(attrs, run.style, style.textScaler, start, end);
    ranges.emplace_back(start, end);
    if (!run.style.shadows.empty() && p->shadows.empty()) p->shadows = run.style.shadows;
  }
  if (!text.empty()) insert(attrs, pango_attr_insert_hyphens_new(FALSE), 0, int(text.size()));
  pango_layout_set_text(layout, text.data(), int(text.size()));
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);

  const bool finite = std::isfinite(maxWidth);
  const bool wrap = style.softWrap && finite;
  const bool ellipsize = style.ellipsis.has_value() && finite && (!style.softWrap || style.maxLines.has_value());
  if (wrap || ellipsize) {
    // Pango breaks lines counting the letter spacing after a line's last glyph, which the
    // line's own width leaves out: a text laid out at its own width must stay on one line.
    pango_layout_set_width(layout, std::max(1, pu(std::max(0.0, maxWidth) + spacing) + 2));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  if (style.textAlign == TextAlign::justify && wrap) pango_layout_set_justify(layout, TRUE);
  if (ellipsize) {
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_height(layout, style.softWrap ? -std::max(1, *style.maxLines) : -1);
  }

  // Lines, in layout coordinates first.
  struct LineData {
    PangoLayoutLine* line;
    PangoRectangle logical;      // in the layout
    PangoRectangle lineLogical;  // about the line's origin
    int baseline;
  };
  std::vector<LineData> lines;
  bool softWrapped = false;
  PangoLayoutIter* it = pango_layout_get_iter(layout);
  do {
    LineData d{};
    d.line = pango_layout_iter_get_line_readonly(it);
    pango_layout_iter_get_line_extents(it, nullptr, &d.logical);
    pango_layout_line_get_extents(d.line, nullptr, &d.lineLogical);
    d.baseline = pango_layout_iter_get_baseline(it);
    if (!d.line->is_paragraph_start) softWrapped = true;
    lines.push_back(d);
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  if (fixedLine) {
    // Pango gives each run the asked height about its own font's line, so a line that mixes a
    // fallback face (Arabic digits in a Latin style, an emoji) grows past it. The text's own
    // height holds, as it does on the phone: the line is that height, and a line of several
    // fonts sits on the baseline the style's own font takes in it.
    const TextStyle& base = runs.front().style;
    auto [ascent, descent] = fontExtents(ctx, base, style.textScaler);
    const int mixedBaseline = pu(ascent) + (*fixedLine - pu(ascent) - pu(descent)) / 2;
    int top = 0;
    for (LineData& d : lines) {
      PangoFont* font = nullptr;
      bool mixed = false;
      for (GSList* r = d.line->runs; r; r = r->next) {
        PangoFont* f = static_cast<PangoGlyphItem*>(r->data)->item->analysis.font;
        mixed = mixed || (font && f != font);
        font = f;
      }
      const int baseline = mixed ? mixedBaseline : d.baseline - d.logical.y;
      d.logical.y = top;
      d.logical.height = *fixedLine;
      d.baseline = top + baseline;
      top += *fixedLine;
    }
  }

  size_t visible = lines.size();
  if (style.maxLines && int(visible) > std::max(0, *style.maxLines)) {
    visible = size_t(std::max(0, *style.maxLines));
    p->didExceedMaxLines = true;
    p->clipToHeight = true;
  }
  const bool ellipsized = pango_layout_is_ellipsized(layout);
  if (ellipsized) p->didExceedMaxLines = true;

  for (size_t i = 0; i < visible; ++i) p->longestLine = std::max(p->longestLine, px(lines[i].lineLogical.width));
  p->width = finite ? maxWidth : p->longestLine;
  p->maxIntrinsicWidth = (!softWrapped && !ellipsized && !p->clipToHeight) ? widestLine(layout) : 0;
  if (softWrapped || ellipsized || p->clipToHeight) {
    PangoLayout* wide = pango_layout_copy(layout);
    pango_layout_set_width(wide, -1);
    pango_layout_set_ellipsize(wide, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_height(wide, -1);
    p->maxIntrinsicWidth = widestLine(wide);
    g_object_unref(wide);
  }

  std::vector<double> shift(lines.size(), 0);
  for (size_t i = 0; i < visible; ++i) {
    const LineData& d = lines[i];
    LineMetrics m;
    m.width = px(d.lineLogical.width);
    m.left = alignedLineLeft(style, p->width, m.width);
    m.top = px(d.logical.y);
    m.height = px(d.logical.height);
    m.baseline = px(d.baseline);
    shift[i] = m.left - px(d.logical.x);
    int start = d.line->start_index, length = d.line->length;
    std::string shown = text.substr(size_t(start), size_t(length));
    if (ellipsized) {
      for (GSList* r = d.line->runs; r; r = r->next) {
        auto* gi = static_cast<PangoGlyphItem*>(r->data);
        if (gi->item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS) {
          shown = text.substr(size_t(start), size_t(std::max(0, gi->item->offset - start))) + *style.ellipsis;
          break;
        }
      }
    }
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    m.text = shown;
    p->lines.push_back(m);
    p->drawLines.push_back({int(i), m.left - px(d.lineLogical.x), m.baseline});
    // The boxes of each run on this line.
    for (size_t r = 0; r < ranges.size(); ++r) {
      int a = std::max(ranges[r].first, start), b = std::min(ranges[r].second, start + length);
      if (a >= b) continue;
      int* xr = nullptr;
      int n = 0;
      pango_layout_line_get_x_ranges(d.line, a, b, &xr, &n);
      for (int k = 0; k < n; ++k) {
        double x0 = px(xr[2 * k]) + shift[i], x1 = px(xr[2 * k + 1]) + shift[i];
        p->boxes.push_back({Rect::fromLTRB(std::min(x0, x1), m.top, std::max(x0, x1), m.top + m.height), int(r)});
      }
      g_free(xr);
    }
  }
  p->height = visible ? p->lines.back().top + p->lines.back().height : 0;
  if (!visible && !lines.empty()) p->height = 0;
  p->alphabeticBaseline = p->lines.empty() ? 0 : p->lines.front().baseline;

  p->placeholderBoxes.assign(placeholders.size(), Rect{});
  for (size_t k = 0; k < placeholders.size(); ++k) {
    if (placeholderIndex[k] < 0) continue;
    int lineNo = 0, xpos = 0;
    pango_layout_index_to_line_x(layout, placeholderIndex[k], FALSE, &lineNo, &xpos);
    if (lineNo < 0 || size_t(lineNo) >= visible) continue;
    PangoRectangle pos;
    pango_layout_index_to_pos(layout, placeholderIndex[k], &pos);
    double x = std::min(px(pos.x), px(pos.x + pos.width)) + shift[size_t(lineNo)];
    p->placeholderBoxes[k] = Rect::fromLTWH(x, px(pos.y), placeholders[k].size.width, placeholders[k].size.height);
  }
  return p;
}

std::shared_ptr<const Paragraph> PangoTextEngine::layout(const std::vector<TextRun>& runs, const ParagraphStyle& style,
                                                         const std::vector<PlaceholderDimensions>& placeholders,
                                                         double maxWidth) {
  return pangoLayout(runs, style, placeholders, maxWidth);
}

}  // namespace ui::raster
