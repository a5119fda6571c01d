// Text through Pango: shaping (HarfBuzz), bidirectional text, font fallback, line breaking
// and ellipsis. Alignment is done here, line by line, so that start and end follow the
// paragraph's direction exactly as the kit defines them.

#include <fribidi.h>

#include <algorithm>
#include <functional>
#include <cctype>
#include <cmath>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/utf8.h"
#include "ui/raster/cairo_terms.h"
#include "ui/raster/fonts.h"
#include "ui/raster/pixels/masks.h"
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

// Ascent and descent of a style's first font, for placing inline views and lines of a fixed
// height. Kept with the context, by the font's description: Pango's metrics load the fontset and
// shape a sample text each time (about 0.14 M instructions), and every such paragraph asks.
std::pair<double, double> fontExtents(PangoContext* ctx, const TextStyle& s, const TextScaler& scaler) {
  using Kept = std::unordered_map<std::string, std::pair<double, double>>;
  static std::mutex mutex;
  PangoFontDescription* d = describe(s, scaler, nullptr);
  char* name = pango_font_description_to_string(d);
  std::string key = name;
  g_free(name);
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (const auto* kept = static_cast<const Kept*>(g_object_get_data(G_OBJECT(ctx), "zandrel-font-extents"))) {
      if (auto it = kept->find(key); it != kept->end()) {
        pango_font_description_free(d);
        return it->second;
      }
    }
  }
  PangoFontMetrics* m = pango_context_get_metrics(ctx, d, nullptr);
  std::pair<double, double> r{px(pango_font_metrics_get_ascent(m)), px(pango_font_metrics_get_descent(m))};
  pango_font_metrics_unref(m);
  pango_font_description_free(d);
  std::lock_guard<std::mutex> lock(mutex);
  auto* kept = static_cast<Kept*>(g_object_get_data(G_OBJECT(ctx), "zandrel-font-extents"));
  if (!kept) {
    kept = new Kept;
    g_object_set_data_full(G_OBJECT(ctx), "zandrel-font-extents", kept, [](gpointer k) { delete static_cast<Kept*>(k); });
  }
  kept->emplace(std::move(key), r);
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

// A paragraph of a text: where it starts (in bytes) and the direction it reads in.
struct ParagraphDirection {
  size_t start = 0;
  TextDirection direction = TextDirection::ltr;
};

// The direction of each line-separated paragraph of `text` (valid UTF-8). A paragraph without
// a strong character of the context's direction can only come from outside the current
// language's catalogue (an address, a name, a number with its unit, a remote or fixed English
// text): it reads, as an isolate would, in its own first strong character's direction ("41
// Varden Row, London" in an Arabic screen, not "Varden Row, London 41"). With `fromText` every
// paragraph does. As in the bidi algorithm's own paragraph rule, what stands inside isolates
// does not count; nor do the Arabic honorific ligatures (U+FDF0-FDFF) of English religious texts.
std::vector<ParagraphDirection> paragraphDirections(const std::string& text, TextDirection context,
                                                    bool fromText) {
  std::vector<ParagraphDirection> out;
  std::optional<TextDirection> first;
  bool sawContext = false;
  int isolates = 0;
  size_t start = 0;
  auto close = [&](size_t next) {
    out.push_back({start, first && (fromText || !sawContext) ? *first : context});
    first.reset();
    sawContext = false;
    isolates = 0;
    start = next;
  };
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (size_t k = 1; k < length && i + k < text.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += length;
    if (c == U'\n' || c == 0x2029 || (c == U'\r' && (i >= text.size() || text[i] != '\n'))) {
      close(i);
    } else if (c >= 0x2066 && c <= 0x2068) {
      ++isolates;
    } else if (c == 0x2069) {
      isolates = std::max(0, isolates - 1);
    } else if (isolates == 0 && !(c >= 0xFDF0 && c <= 0xFDFF) && (c >= 0x80 || std::isalpha(int(c)))) {
      const FriBidiCharType type = fribidi_get_bidi_type(FriBidiChar(c));
      if (!FRIBIDI_IS_LETTER(type)) continue;
      const TextDirection d = FRIBIDI_IS_RTL(type) ? TextDirection::rtl : TextDirection::ltr;
      if (!first) first = d;
      sawContext = sawContext || d == context;
    }
  }
  close(text.size());
  return out;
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

// The widest line of `layout`'s text when nothing breaks, cuts or hides its lines.
double widestUnbroken(PangoLayout* layout) {
  PangoLayout* wide = pango_layout_copy(layout);
  pango_layout_set_width(wide, -1);
  pango_layout_set_ellipsize(wide, PANGO_ELLIPSIZE_NONE);
  pango_layout_set_height(wide, -1);
  const double w = widestLine(wide);
  g_object_unref(wide);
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

namespace {
// Each line that is drawn, with where it goes.
void eachDrawnLine(const PangoParagraph& p,
                   const std::function<void(PangoLayoutLine*, const PangoParagraph::DrawLine&)>& f) {
  int index = 0;
  size_t next = 0;
  for (GSList* l = pango_layout_get_lines_readonly(p.layout); l && next < p.drawLines.size(); l = l->next, ++index) {
    if (p.drawLines[next].index == index) f(static_cast<PangoLayoutLine*>(l->data), p.drawLines[next++]);
  }
}
}  // namespace

std::optional<Rect> PangoParagraph::inkBox(Offset offset) const {
  if (!layout) return std::nullopt;
  std::optional<Rect> box;
  eachDrawnLine(*this, [&](PangoLayoutLine* line, const DrawLine& dl) {
    // The glyphs' ink, and the line's own box, where a background colour is drawn.
    PangoRectangle ink, logical;
    pango_layout_line_get_extents(line, &ink, &logical);
    for (const PangoRectangle& e : {ink, logical}) {
      if (e.width <= 0 || e.height <= 0) continue;
      const Rect r = Rect::fromLTWH(dl.originX + double(e.x) / PANGO_SCALE, dl.baseline + double(e.y) / PANGO_SCALE,
                                    double(e.width) / PANGO_SCALE, double(e.height) / PANGO_SCALE);
      box = box ? box->expandToInclude(r) : r;
    }
  });
  if (!box) return Rect::fromLTWH(offset.dx, offset.dy, 0, 0);
  Rect out = box->shift(offset);
  for (const Shadow& s : shadows) {
    if (s.blurRadius > 0) return std::nullopt;
    out = out.expandToInclude(box->shift(offset + s.offset));
  }
  return out.inflate(1);
}

void PangoParagraph::draw(cairo_t* cr, Offset offset) const {
  if (!layout) return;
  cairo_save(cr);
  if (clipToHeight) {
    cairo_rectangle(cr, offset.dx - 1e5, offset.dy, 2e5, height);
    cairo_clip(cr);
  }
  auto showLines = [&](Offset at, bool asPath) {
    eachDrawnLine(*this, [&](PangoLayoutLine* line, const DrawLine& dl) {
      cairo_move_to(cr, at.dx + dl.originX, at.dy + dl.baseline);
      if (asPath) {
        pango_cairo_layout_line_path(cr, line);
      } else {
        pango_cairo_show_layout_line(cr, line);
      }
    });
  };
  for (const Shadow& s : shadows) {
    Paint p = Paint::fill(s.color);
    Offset at = offset + s.offset;
    double sigma = s.blurRadius > 0 ? s.blurRadius * 0.57735 + 0.5 : 0;
    setSource(cr, p);
    if (sigma > 0) {
      pixels::drawBlurred(cr, sigma, Rect::fromLTWH(at.dx - width, at.dy, 3 * width + 1, height + 1), [&](cairo_t*) { showLines(at, true); });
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

struct PangoParagraph::Lines {
  struct Line {
    PangoLayoutLine* line;
    PangoRectangle logical;      // in the layout
    PangoRectangle lineLogical;  // about the line's origin
    int baseline;
  };
  std::vector<Line> lines;
  size_t visible = 0;
  bool softWrapped = false, ellipsized = false;
  bool finite = false;  // laid out at a finite width
  std::string text;
  std::vector<std::pair<int, int>> ranges;  // each run's bytes in `text`
  std::vector<int> marks;                   // where the paragraphs' direction marks stand in `text`
  std::vector<int> placeholderIndex;
  std::vector<PlaceholderDimensions> placeholders;
};

namespace {

// The lines' places at the paragraph's width (p.width): their metrics, the runs' boxes and the
// placeholders' boxes; Pango's lines stay as they broke.
void placeLines(PangoParagraph& p, const PangoParagraph::Lines& b) {
  const ParagraphStyle& style = p.style;
  const auto& lines = b.lines;
  const size_t visible = b.visible;
  std::vector<double> shift(lines.size(), 0);
  std::vector<int> cuts(lines.size(), 0);  // where each line's shown text ends
  for (size_t i = 0; i < visible; ++i) {
    const auto& d = lines[i];
    LineMetrics m;
    m.width = px(d.lineLogical.width);
    m.left = alignedLineLeft(style, p.width, m.width);
    m.top = px(d.logical.y);
    m.height = px(d.logical.height);
    m.baseline = px(d.baseline);
    shift[i] = m.left - px(d.logical.x);
    int start = d.line->start_index, length = d.line->length;
    int cut = start + length;
    std::string ellipsis;
    if (b.ellipsized) {
      for (GSList* r = d.line->runs; r; r = r->next) {
        auto* gi = static_cast<PangoGlyphItem*>(r->data);
        if (gi->item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS) {
          cut = std::max(start, gi->item->offset);
          ellipsis = *style.ellipsis;
          break;
        }
      }
    }
    std::string shown = b.text.substr(size_t(start), size_t(cut - start));
    // The direction marks are the layout's, not the text's.
    for (auto mark = b.marks.rbegin(); mark != b.marks.rend(); ++mark) {
      if (*mark >= start && *mark + 3 <= cut) shown.erase(size_t(*mark - start), 3);
    }
    cuts[i] = cut;
    shown += ellipsis;
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    m.text = shown;
    p.lines.push_back(m);
    p.drawLines.push_back({int(i), m.left - px(d.lineLogical.x), m.baseline});
    // The boxes of each run on this line.
    for (size_t r = 0; r < b.ranges.size(); ++r) {
      int a = std::max(b.ranges[r].first, start), e = std::min(b.ranges[r].second, start + length);
      if (a >= e) continue;
      int* xr = nullptr;
      int n = 0;
      pango_layout_line_get_x_ranges(d.line, a, e, &xr, &n);
      for (int k = 0; k < n; ++k) {
        double x0 = px(xr[2 * k]) + shift[i], x1 = px(xr[2 * k + 1]) + shift[i];
        p.boxes.push_back({Rect::fromLTRB(std::min(x0, x1), m.top, std::max(x0, x1), m.top + m.height), int(r)});
      }
      g_free(xr);
    }
  }
  p.height = visible ? p.lines.back().top + p.lines.back().height : 0;
  if (!visible && !lines.empty()) p.height = 0;
  p.alphabeticBaseline = p.lines.empty() ? 0 : p.lines.front().baseline;

  p.placeholderBoxes.assign(b.placeholders.size(), Rect{});
  for (size_t k = 0; k < b.placeholders.size(); ++k) {
    if (b.placeholderIndex[k] < 0) continue;
    int lineNo = 0, xpos = 0;
    pango_layout_index_to_line_x(p.layout, b.placeholderIndex[k], FALSE, &lineNo, &xpos);
    if (lineNo < 0 || size_t(lineNo) >= visible) continue;
    if (b.placeholderIndex[k] >= cuts[size_t(lineNo)]) continue;  // hidden by the ellipsis
    PangoRectangle pos;
    pango_layout_index_to_pos(p.layout, b.placeholderIndex[k], &pos);
    double x = std::min(px(pos.x), px(pos.x + pos.width)) + shift[size_t(lineNo)];
    p.placeholderBoxes[k] = Rect::fromLTWH(x, px(pos.y), b.placeholders[k].size.width, b.placeholders[k].size.height);
  }
}

// Where the text an ellipsis drawn with a placeholder's shape hides begins, or -1.
int shapedEllipsisAt(PangoLayout* layout) {
  for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
    for (GSList* r = static_cast<PangoLayoutLine*>(l->data)->runs; r; r = r->next) {
      const PangoItem* item = static_cast<PangoGlyphItem*>(r->data)->item;
      if (!(item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS)) continue;
      for (GSList* a = item->analysis.extra_attrs; a; a = a->next) {
        if (static_cast<PangoAttribute*>(a->data)->klass->type == PANGO_ATTR_SHAPE) return item->offset;
      }
    }
  }
  return -1;
}

}  // namespace

std::shared_ptr<const Paragraph> pangoLayout(const std::vector<TextRun>& runs, const ParagraphStyle& style,
                                             const std::vector<PlaceholderDimensions>& placeholders, double maxWidth) {
  auto p = std::make_shared<PangoParagraph>();
  p->runs = runs;
  p->style = style;
  std::vector<std::string> texts;
  std::string plain;
  for (const TextRun& run : runs) {
    texts.push_back(run.placeholder >= 0 ? std::string("\xEF\xBF\xBC") : validUtf8(run.text));
    plain += texts.back();
  }
  // One direction for every paragraph is the layout's base; paragraphs of different directions
  // each start with a mark of their own, which Pango's auto direction reads.
  const auto directions = paragraphDirections(plain, style.textDirection, style.directionFromText);
  const bool uniform = std::all_of(directions.begin(), directions.end(), [&](const ParagraphDirection& d) {
    return d.direction == directions.front().direction;
  });
  PangoContext* ctx = pangoContext(uniform ? directions.front().direction : style.textDirection);
  PangoLayout* layout = pango_layout_new(ctx);
  p->layout = layout;
  pango_layout_set_auto_dir(layout, uniform ? FALSE : TRUE);
  pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
  {
    TextStyle base = runs.empty() ? TextStyle{} : runs.front().style;
    PangoFontDescription* d = describe(base, style.textScaler, nullptr);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
  }

  auto broken = std::make_shared<PangoParagraph::Lines>();
  std::string& text = broken->text;
  std::vector<std::pair<int, int>>& ranges = broken->ranges;
  double spacing = 0;
  const std::optional<int> fixedLine = commonLineHeight(runs, style.textScaler, placeholders.empty());
  std::vector<int>& placeholderIndex = broken->placeholderIndex;
  placeholderIndex.assign(placeholders.size(), -1);
  broken->placeholders = placeholders;
  std::vector<int>& marks = broken->marks;
  size_t unmarked = 0, nextParagraph = 0;
  // The paragraphs' marks that fall in [from, to) of the unmarked text (`to` itself too at the
  // text's end), appended where they stand among `piece`'s bytes.
  auto appendMarked = [&](const std::string& piece, bool atEnd) {
    size_t from = unmarked, to = unmarked + piece.size(), done = 0;
    while (!uniform && nextParagraph < directions.size() &&
           (directions[nextParagraph].start < to || (atEnd && directions[nextParagraph].start == to))) {
      const size_t at = directions[nextParagraph].start - from;
      text.append(piece, done, at - done);
      done = at;
      marks.push_back(int(text.size()));
      text += directions[nextParagraph].direction == TextDirection::rtl ? "\u200F" : "\u200E";
      ++nextParagraph;
    }
    text.append(piece, done, std::string::npos);
    unmarked = to;
  };
  int lastText = -1;
  for (int r = 0; r < int(runs.size()); ++r) {
    if (runs[size_t(r)].placeholder < 0) lastText = r;
  }
  PangoAttrList* attrs = pango_attr_list_new();
  for (size_t r = 0; r < runs.size(); ++r) {
    const TextRun& run = runs[r];
    int start = int(text.size());
    if (run.placeholder >= 0) {
      appendMarked(texts[r], false);  // U+FFFC, the object replacement character
      int end = int(text.size());
      const int shapeStart = end - 3;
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
      insert(attrs, pango_attr_shape_new(&rect, &rect), shapeStart, end);
      if (run.placeholder < int(placeholderIndex.size())) placeholderIndex[run.placeholder] = shapeStart;
      ranges.emplace_back(start, end);
      continue;
    }
    appendMarked(texts[r], int(r) == lastText);
    int end = int(text.size());
    spacing = std::max(spacing, std::abs(run.style.letterSpacing.value_or(0)));
    if (end > start) addStyle(attrs, run.style, style.textScaler, start, end);
    ranges.emplace_back(start, end);
    if (!run.style.shadows.empty() && p->shadows.empty()) p->shadows = run.style.shadows;
  }
  // A word breaks inside only at a hyphenation point the text marks (a soft hyphen), where the
  // line ends in a hyphen; a word wider than its line breaks between letters without one.
  if (!text.empty()) insert(attrs, pango_attr_insert_hyphens_new(FALSE), 0, int(text.size()));
  for (size_t at = text.find("\u00AD"); at != std::string::npos; at = text.find("\u00AD", at + 2))
    insert(attrs, pango_attr_insert_hyphens_new(TRUE), int(at), int(at + 2));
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
  bool cutByHand = false;
  double wholeWidth = 0;  // the whole text's widest line, before a cut by hand shortens it
  if (ellipsize) {
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_height(layout, style.softWrap ? -std::max(1, *style.maxLines) : -1);
    // Pango gives the ellipsis the attributes of the first character it hides: when that is a
    // placeholder, its shape, and the line would end in an empty box instead of "…" (the runs
    // after it gone without a sign). The text is cut there by hand, ending in "…" in the text's
    // own style, and Pango cuts it further if that still does not fit.
    for (int gap; !placeholders.empty() && (gap = shapedEllipsisAt(layout)) >= 0;) {
      if (!cutByHand) wholeWidth = widestUnbroken(layout);
      text.resize(size_t(gap));
      text += "\u2026";
      for (int& index : placeholderIndex)
        if (index >= gap) index = -1;
      std::erase_if(marks, [gap](int mark) { return mark >= gap; });
      for (auto& [from, to] : ranges) {
        from = std::min(from, gap);
        to = std::min(to, gap);
      }
      PangoAttrList* list = pango_attr_list_copy(pango_layout_get_attributes(layout));
      PangoAttrList* shapes = pango_attr_list_filter(
          list,
          [](PangoAttribute* a, gpointer from) -> gboolean {
            return a->klass->type == PANGO_ATTR_SHAPE && a->end_index > guint(GPOINTER_TO_INT(from));
          },
          GINT_TO_POINTER(gap));
      if (shapes) pango_attr_list_unref(shapes);
      pango_layout_set_text(layout, text.data(), int(text.size()));
      pango_layout_set_attributes(layout, list);
      pango_attr_list_unref(list);
      cutByHand = true;
    }
  }

  // Lines, in layout coordinates first.
  using LineData = PangoParagraph::Lines::Line;
  std::vector<LineData>& lines = broken->lines;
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
  const bool ellipsized = cutByHand || pango_layout_is_ellipsized(layout);
  if (ellipsized) p->didExceedMaxLines = true;

  for (size_t i = 0; i < visible; ++i) p->longestLine = std::max(p->longestLine, px(lines[i].lineLogical.width));
  p->width = finite ? maxWidth : p->longestLine;
  p->maxIntrinsicWidth = cutByHand                                        ? wholeWidth
                         : (softWrapped || ellipsized || p->clipToHeight) ? widestUnbroken(layout)
                                                                          : widestLine(layout);

  broken->visible = visible;
  broken->softWrapped = softWrapped;
  broken->ellipsized = ellipsized;
  broken->finite = finite;
  placeLines(*p, *broken);
  p->broken = std::move(broken);
  return p;
}

std::shared_ptr<const Paragraph> pangoAtWidth(const PangoParagraph& laidOut, double width) {
  const auto& b = laidOut.broken;
  // Lines Pango broke, cut or hid depend on the width; a justified text too. A text first laid
  // out without a width was laid out without the wrapping settings, which only a text that
  // neither wraps nor ends in an ellipsis goes without at every width.
  const bool sameSettings = b && (b->finite || (!laidOut.style.softWrap && !laidOut.style.ellipsis));
  if (!sameSettings || b->softWrapped || b->ellipsized || laidOut.clipToHeight || !laidOut.layout) return nullptr;
  if (laidOut.style.textAlign == TextAlign::justify || !std::isfinite(width) || width < laidOut.maxIntrinsicWidth) {
    return nullptr;
  }
  auto p = std::make_shared<PangoParagraph>();
  p->runs = laidOut.runs;
  p->style = laidOut.style;
  p->layout = static_cast<PangoLayout*>(g_object_ref(laidOut.layout));
  p->shadows = laidOut.shadows;
  p->clipToHeight = laidOut.clipToHeight;
  p->didExceedMaxLines = laidOut.didExceedMaxLines;
  p->longestLine = laidOut.longestLine;
  p->maxIntrinsicWidth = laidOut.maxIntrinsicWidth;
  p->minIntrinsicWidth = laidOut.minIntrinsicWidth;
  p->minIntrinsicCache = laidOut.minIntrinsicCache;
  p->width = width;
  placeLines(*p, *b);
  p->broken = b;
  return p;
}

std::shared_ptr<const Paragraph> PangoTextEngine::layout(const std::vector<TextRun>& runs, const ParagraphStyle& style,
                                                         const std::vector<PlaceholderDimensions>& placeholders,
                                                         double maxWidth) {
  return pangoLayout(runs, style, placeholders, maxWidth);
}

std::shared_ptr<const Paragraph> PangoTextEngine::atWidth(const Paragraph& laidOut, double width) {
  const auto* p = dynamic_cast<const PangoParagraph*>(&laidOut);
  return p ? pangoAtWidth(*p, width) : nullptr;
}

}  // namespace ui::raster
