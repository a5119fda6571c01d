/*
 * Lays out styled text into lines, boxes and metrics, with a built-in engine of fixed glyph widths
 * that another engine can replace. TextPainter flattens its span tree into runs, passes them to
 * the current engine with the paragraph settings, and keeps the resulting paragraph for painting
 * and hit testing. The built-in engine turns runs into atoms, one per character or placeholder,
 * breaks them into lines, shortens the last line if needed, and then places everything from top to
 * bottom. Painting and span lookup have nothing to work with until layout has run.
 */
#include "ui/painting/text_layout.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/utf8.h"
#include "ui/painting/canvas.h"

namespace ui {

// The lead byte gives the length, and each following byte adds six bits: C3 A9 gives 3, then 3 *
// 64 + 41 = 233, which is U+00E9. Malformed input yields U+FFFD instead of an error.
std::vector<char32_t> utf8Decode(const std::string& s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    char32_t cp;
    int len;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c >> 5) == 6) { cp = c & 0x1f; len = 2; }
    else if ((c >> 4) == 14) { cp = c & 0x0f; len = 3; }
    else if ((c >> 3) == 30) { cp = c & 0x07; len = 4; }
    else { out.push_back(0xFFFD); ++i; continue; }
    // A sequence cut off by the end of the string gives one replacement character and ends the
    // decoding.
    if (i + len > s.size()) { out.push_back(0xFFFD); break; }
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = s[i + k];
      if ((cc >> 6) != 2) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3f);
    }
    // Steps past the lead byte alone, so the byte that broke the sequence is read again: C3 41
    // gives U+FFFD and then A.
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    out.push_back(cp);
    i += len;
  }
  return out;
}

std::string utf8Encode(const std::vector<char32_t>& cps) {
  std::string out;
  for (char32_t cp : cps) core::appendUtf8(out, cp);
  return out;
}

double alignedLineLeft(const ParagraphStyle& s, double width, double lineWidth) {
  bool rtl = s.textDirection == TextDirection::rtl;
  // Never negative, so a line wider than the paragraph starts at 0. For width 100 and a line of 60
  // the slack is 40, and a centred line starts at 20.
  double slack = std::max(0.0, width - lineWidth);
  switch (s.textAlign) {
    case TextAlign::left: return 0;
    case TextAlign::right: return slack;
    case TextAlign::center: return slack / 2;
    // Justified lines are placed like start; the spaces are not stretched here.
    case TextAlign::justify:
    case TextAlign::start: return rtl ? slack : 0;
    case TextAlign::end: return rtl ? 0 : slack;
  }
  return 0;
}

std::string Paragraph::plainText() const {
  std::string s;
  // Lines that were merely wrapped are separated by a newline as well, so the result shows the
  // layout and not the source text.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) s += '\n';
    s += lines[i].text;
  }
  return s;
}

// The first box containing the point decides; -1 means that no run was hit.
int Paragraph::runAt(Offset p) const {
  for (const auto& b : boxes) {
    if (b.rect.contains(p)) return b.run;
  }
  return -1;
}

namespace {

// Fixed metrics: each glyph is half an em wide, a line is 1.2 em (or the style's height).
class ApproximateTextLayout final : public TextLayoutEngine {
 public:
  // The unit of line breaking: one character or one placeholder, with the run it came from so that
  // style and boxes can be traced back.
  struct Atom {
    char32_t cp = 0;
    int run = 0;
    double advance = 0;
    double lineHeight = 0;
    int placeholder = -1;
    bool space() const { return cp == U' ' || cp == U'\t'; }
    bool newline() const { return cp == U'\n'; }
  };

  std::shared_ptr<const Paragraph> layout(const std::vector<TextRun>& runs, const ParagraphStyle& style,
                                          const std::vector<PlaceholderDimensions>& placeholders,
                                          double maxWidth) override {
    auto p = std::make_shared<Paragraph>();
    p->runs = runs;
    p->style = style;
    std::vector<Atom> atoms;
    double defaultLineHeight = lineHeightOf(runs.empty() ? TextStyle{} : runs.front().style, style.textScaler);
    for (int r = 0; r < int(runs.size()); ++r) {
      const TextRun& run = runs[r];
      double fs = style.textScaler.scale(run.style.fontSize.value_or(TextStyle::kDefaultFontSize));
      double lh = lineHeightOf(run.style, style.textScaler);
      if (run.placeholder >= 0) {
        Atom a;
        a.run = r;
        a.placeholder = run.placeholder;
        Size s = run.placeholder < int(placeholders.size()) ? placeholders[run.placeholder].size : Size{};
        a.advance = s.width;
        a.lineHeight = s.height;
        // The object replacement character is neither space nor newline, so a placeholder sticks
        // to adjacent letters as part of their word.
        a.cp = 0xFFFC;
        atoms.push_back(a);
        continue;
      }
      for (char32_t cp : utf8Decode(run.text)) {
        Atom a;
        a.cp = cp;
        a.run = r;
        a.lineHeight = lh;
        if (cp == U'\n') {
          a.advance = 0;
        } else {
          a.advance = fs * 0.5 + run.style.letterSpacing.value_or(0);
          if (a.space()) a.advance += run.style.wordSpacing.value_or(0);
        }
        atoms.push_back(a);
      }
    }

    // Intrinsic widths: the widest word, and the widest hard line.
    {
      double word = 0, line = 0, lineNoTrail = 0;
      for (const Atom& a : atoms) {
        if (a.newline()) {
          p->maxIntrinsicWidth = std::max(p->maxIntrinsicWidth, lineNoTrail);
          line = lineNoTrail = word = 0;
          continue;
        }
        line += a.advance;
        if (a.space()) {
          word = 0;
        } else {
          word += a.advance;
          // Updated at non-space atoms only, so trailing spaces do not count. At font size 10
          // without extra spacing, "ab cd " gives a maximum of 25 and a minimum of 10.
          lineNoTrail = line;
          p->minIntrinsicWidth = std::max(p->minIntrinsicWidth, word);
        }
      }
      p->maxIntrinsicWidth = std::max(p->maxIntrinsicWidth, lineNoTrail);
    }

    // Greedy line breaking at spaces; a word wider than the line breaks between glyphs.
    std::vector<std::vector<Atom>> lines;
    std::vector<Atom> cur;
    double curWidth = 0;
    // Without wrapping or with an unbounded width, newlines alone end a line.
    bool wrap = style.softWrap && std::isfinite(maxWidth);
    auto finish = [&] {
      lines.push_back(std::move(cur));
      cur.clear();
      curWidth = 0;
    };
    const size_t n = atoms.size();
    size_t i = 0;
    bool endedWithNewline = false;
    while (i < n) {
      if (atoms[i].newline()) {
        finish();
        ++i;
        endedWithNewline = (i == n);
        continue;
      }
      // Each round takes a stretch of spaces, i to j, and the word after it, j to k, and places
      // them together or breaks before the word.
      size_t j = i;
      while (j < n && atoms[j].space()) ++j;
      size_t k = j;
      while (k < n && !atoms[k].space() && !atoms[k].newline()) ++k;
      double segWidth = 0, wordWidth = 0;
      for (size_t q = i; q < k; ++q) segWidth += atoms[q].advance;
      for (size_t q = j; q < k; ++q) wordWidth += atoms[q].advance;
      // Spaces with no word behind them never cause a break, hence k > j. The small tolerance
      // keeps rounding from pushing out a word that fits exactly.
      if (wrap && !cur.empty() && k > j && curWidth + segWidth > maxWidth + 1e-9) {
        finish();
        i = j;  // spaces at a break are dropped
        continue;
      }
      if (wrap && cur.empty() && wordWidth > maxWidth + 1e-9) {
        size_t q = j;
        double w = 0;
        // The first glyph is taken even if it is too wide by itself; otherwise a very narrow width
        // would loop for ever. What remains of the word goes through the outer loop again and can
        // share its line with later words.
        while (q < k && (q == j || w + atoms[q].advance <= maxWidth + 1e-9)) {
          w += atoms[q].advance;
          cur.push_back(atoms[q]);
          ++q;
        }
        curWidth = w;
        if (q < k) {
          finish();
          i = q;
          continue;
        }
        i = q;
        continue;
      }
      for (size_t q = i; q < k; ++q) cur.push_back(atoms[q]);
      curWidth += segWidth;
      i = k;
    }
    // Empty text still yields one line, and a final newline adds an empty line after it: "a\n" has
    // two.
    if (!cur.empty() || lines.empty() || endedWithNewline) finish();

    // Max lines and the ellipsis.
    bool ellipsize = false;
    if (style.maxLines && int(lines.size()) > *style.maxLines) {
      p->didExceedMaxLines = true;
      lines.resize(std::max(0, *style.maxLines));
      ellipsize = style.ellipsis.has_value();
    }
    // Covers a last line that is too wide although the line count is within the limit, as happens
    // when wrapping is off.
    if (!lines.empty() && style.ellipsis && std::isfinite(maxWidth) && widthOf(lines.back()) > maxWidth + 1e-9) {
      p->didExceedMaxLines = true;
      ellipsize = true;
    }
    std::vector<std::string> lineTexts(lines.size());
    if (ellipsize && !lines.empty()) {
      auto& last = lines.back();
      double fs = style.textScaler.scale(
          runs.empty() ? TextStyle::kDefaultFontSize : runs[last.empty() ? 0 : last.back().run].style.fontSize.value_or(TextStyle::kDefaultFontSize));
      auto ell = utf8Decode(*style.ellipsis);
      // Ellipsis glyphs use the size of the last atom before trimming, at half an em each. At size
      // 10 and width 30, one ellipsis glyph takes 5, so letters are removed until at most 25
      // remain.
      double ellWidth = double(ell.size()) * fs * 0.5;
      while (!last.empty() && std::isfinite(maxWidth) && widthOf(last) + ellWidth > maxWidth + 1e-9) last.pop_back();
      while (!last.empty() && last.back().space()) last.pop_back();
      // If trimming removed everything, the ellipsis still appears, styled by the first run.
      int run = last.empty() ? 0 : last.back().run;
      for (char32_t cp : ell) {
        Atom a;
        a.cp = cp;
        a.run = run;
        a.advance = fs * 0.5;
        a.lineHeight = lineHeightOf(runs.empty() ? TextStyle{} : runs[run].style, style.textScaler);
        last.push_back(a);
      }
    }

    for (const auto& l : lines) p->longestLine = std::max(p->longestLine, widthOf(l));
    // A bounded paragraph reports the full width offered, since alignment works against it;
    // TextPainter::layout narrows it afterwards.
    p->width = std::isfinite(maxWidth) ? maxWidth : p->longestLine;
    p->placeholderBoxes.assign(placeholders.size(), Rect{});

    double top = 0;
    for (auto& l : lines) {
      LineMetrics m;
      m.top = top;
      m.width = widthOf(l);
      double lh = 0;
      for (const Atom& a : l) lh = std::max(lh, a.lineHeight);
      // An empty line has no atoms to measure, so it takes the height of the first run's style.
      m.height = l.empty() ? defaultLineHeight : lh;
      m.baseline = top + m.height * 0.8;
      m.left = alignedLineLeft(style, p->width, m.width);
      std::vector<char32_t> cps;
      double x = m.left;
      for (const Atom& a : l) {
        if (a.placeholder >= 0) {
          Size s = a.placeholder < int(placeholders.size()) ? placeholders[a.placeholder].size : Size{};
          // Bottom is the starting point, and the two checks below override it for top and middle;
          // other alignments stay at the bottom.
          double y = top + (m.height - s.height);
          auto al = a.placeholder < int(placeholders.size()) ? placeholders[a.placeholder].alignment : PlaceholderAlignment::bottom;
          if (al == PlaceholderAlignment::top) y = top;
          if (al == PlaceholderAlignment::middle) y = top + (m.height - s.height) / 2;
          p->placeholderBoxes[a.placeholder] = Rect::fromLTWH(x, y, s.width, s.height);
        } else {
          cps.push_back(a.cp);
        }
        // Neighbouring atoms of one run on one line grow a single box instead of adding one each.
        // A change of run or line starts a new box, which is what runAt searches.
        if (!p->boxes.empty() && p->boxes.back().run == a.run && std::abs(p->boxes.back().rect.right - x) < 1e-9 &&
            p->boxes.back().rect.top == top) {
          p->boxes.back().rect.right = x + a.advance;
        } else {
          p->boxes.push_back({Rect::fromLTWH(x, top, a.advance, m.height), a.run});
        }
        x += a.advance;
      }
      m.text = utf8Encode(cps);
      p->lines.push_back(std::move(m));
      top += p->lines.back().height;
    }
    p->height = top;
    p->alphabeticBaseline = p->lines.empty() ? 0 : p->lines.front().baseline;
    return p;
  }

 private:
  static double lineHeightOf(const TextStyle& s, const TextScaler& scaler) {
    double fs = scaler.scale(s.fontSize.value_or(TextStyle::kDefaultFontSize));
    return fs * s.height.value_or(1.2);
  }
  // Measures up to the last non-space atom, the same rule as for the intrinsic widths, so trailing
  // spaces neither shift aligned text nor trigger an ellipsis.
  static double widthOf(const std::vector<Atom>& l) {
    double w = 0, noTrail = 0;
    for (const Atom& a : l) {
      w += a.advance;
      if (!a.space()) noTrail = w;
    }
    return noTrail;
  }
};

// Guards the slot when it is read or replaced; layout itself runs outside the lock.
std::mutex engineMutex;
// A local static is built on first use, so the default engine exists whenever it is first asked
// for.
std::shared_ptr<TextLayoutEngine>& engineSlot() {
  static std::shared_ptr<TextLayoutEngine> engine = std::make_shared<ApproximateTextLayout>();
  return engine;
}

// Walks the tree depth first, in reading order, laying each span's style over the inherited one.
// The run keeps a bare pointer to its span, so the span tree must outlive any use of that pointer.
void flattenInto(const InlineSpan& span, const TextStyle& inherited, std::vector<TextRun>& out, int& placeholders) {
  TextStyle style = span.style ? inherited.merge(*span.style) : inherited;
  if (auto* t = dynamic_cast<const TextSpan*>(&span)) {
    if (!t->text.empty()) out.push_back(TextRun{t->text, style, -1, t});
    for (const auto& c : t->children) {
      if (c) flattenInto(*c, style, out, placeholders);
    }
  } else {
    // Any span that is not a TextSpan becomes a placeholder, numbered in order of appearance. The
    // dimensions passed to layout are looked up by this number and must follow the same order.
    out.push_back(TextRun{{}, style, placeholders++, nullptr});
  }
}

}  // namespace

TextLayoutEngine& textLayoutEngine() {
  std::lock_guard<std::mutex> lock(engineMutex);
  return *engineSlot();
}

void setTextLayoutEngine(std::shared_ptr<TextLayoutEngine> engine) {
  std::lock_guard<std::mutex> lock(engineMutex);
  // Passing null brings back the built-in engine, so the slot is never empty.
  engineSlot() = engine ? std::move(engine) : std::make_shared<ApproximateTextLayout>();
}

std::vector<TextRun> TextPainter::flatten(const InlineSpan& root) {
  std::vector<TextRun> runs;
  int placeholders = 0;
  // The root style fills in size, colour and weight, so spans that set none of these still have
  // values to inherit.
  TextStyle base;
  base.fontSize = TextStyle::kDefaultFontSize;
  base.color = Color(0xFF000000);
  base.fontWeight = FontWeight::w400;
  flattenInto(root, base, runs, placeholders);
  return runs;
}

// Lays out at the widest allowed width first to learn the text's own width, then settles on that
// width within the limits. A text 60 wide with limits 0 and 200 ends at 60; with a minimum of 100
// it ends at 100 and is aligned within that.
void TextPainter::layout(double minWidth, double maxWidth) {
  ParagraphStyle ps;
  ps.textAlign = align_;
  ps.textDirection = direction_;
  ps.maxLines = maxLines_;
  ps.ellipsis = ellipsis_;
  ps.textScaler = scaler_;
  ps.softWrap = softWrap_;
  ps.directionFromText = directionFromText_;
  std::vector<TextRun> runs = text_ ? flatten(*text_) : std::vector<TextRun>{};
  auto& engine = textLayoutEngine();
  paragraph_ = engine.layout(runs, ps, placeholders_, maxWidth);
  const double own = widthBasis_ == TextWidthBasis::longestLine ? paragraph_->longestLine : paragraph_->maxIntrinsicWidth;
  // The upper bound is raised to minWidth if needed, because std::clamp requires ordered bounds.
  double w = std::clamp(own, minWidth, std::max(minWidth, maxWidth));
  if (std::abs(w - paragraph_->width) > 1e-9) {
    // At its own width: most texts keep their lines, placed anew.
    auto placed = engine.atWidth(*paragraph_, w);
    // A null result from atWidth means the paragraph could not be reused, so the text is laid out
    // again in full.
    paragraph_ = placed ? std::move(placed) : engine.layout(runs, ps, placeholders_, w);
  }
  width_ = w;
}

void TextPainter::paint(Canvas& canvas, Offset offset) const {
  if (paragraph_) canvas.drawParagraph(paragraph_, offset);
}

// Uses a temporary painter with wrapping off and reads the intrinsic width, which does not depend
// on the space offered.
double singleLineTextWidth(const std::string& text, const TextStyle& style, TextDirection direction, TextScaler scaler) {
  TextPainter tp(textSpan(text, style), direction);
  tp.setTextScaler(scaler);
  tp.setMaxLines(1);
  tp.setSoftWrap(false);
  tp.layout();
  return tp.maxIntrinsicWidth();
}

const TextSpan* TextPainter::spanAt(Offset p) const {
  if (!paragraph_) return nullptr;
  int r = paragraph_->runAt(p);
  // The point is relative to the paragraph's top left. A placeholder's run holds no span, so
  // hitting one gives null, just like a miss.
  return r >= 0 ? paragraph_->runs[r].span : nullptr;
}

}  // namespace ui
