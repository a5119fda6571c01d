#include "ui/testing/screen_checks.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "ui/painting/text_layout.h"
#include "ui/rendering/paragraph.h"
#include "ui/rendering/proxy_box.h"
#include "ui/rendering/semantics.h"
#include "ui/testing/widget_tester.h"

namespace ui {

namespace {

std::string describe(const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f, %.1f)", r.left, r.top, r.right, r.bottom);
  return buf;
}

std::string nameOf(const SemanticsNode& n) {
  std::string label = n.label.empty() ? n.identifier : n.label;
  for (char& c : label) {
    if (c == '\n') c = ' ';
  }
  return label.empty() ? "an unlabelled control" : "'" + label + "'";
}

bool inside(const Rect& inner, const Rect& outer, double tolerance) {
  return inner.left >= outer.left - tolerance && inner.top >= outer.top - tolerance && inner.right <= outer.right + tolerance &&
         inner.bottom <= outer.bottom + tolerance;
}

// Overlap worth naming: more than a sliver on both axes.
bool meets(const Rect& a, const Rect& b, double tolerance) {
  Rect i = a.intersect(b);
  return i.width() > tolerance && i.height() > tolerance;
}

// What of `ro`'s box its clipping ancestors (scroll views, clips) leave to be seen, in view
// coordinates (the whole box when none clips it), and whether a scroll view is among them.
struct Seen {
  Rect rect;
  bool scrolls = false;
};
Seen visiblePart(const RenderObject& ro, Rect global) {
  Seen out{global};
  const RenderObject* child = &ro;
  for (const RenderObject* a = ro.parent(); a; child = a, a = a->parent()) {
    if (a->typeName().find("Viewport") != std::string::npos) out.scrolls = true;
    if (auto clip = a->describeApproximatePaintClip(*child)) {
      Rect g = a->getTransformTo(nullptr).apply(*clip);
      out.rect = out.rect.overlaps(g) ? out.rect.intersect(g) : Rect::fromLTWH(out.rect.left, out.rect.top, 0, 0);
    }
  }
  return out;
}

// The first and the last code point of a text (0 for an empty one).
char32_t firstCodePoint(const std::string& s) {
  auto cps = utf8Decode(s);
  return cps.empty() ? 0 : cps.front();
}
char32_t lastCodePoint(const std::string& s) {
  auto cps = utf8Decode(s);
  return cps.empty() ? 0 : cps.back();
}

// A letter or digit of a word: where the eight catalogue languages allow no line break between
// two of them. Blanks, hyphens, dashes, slashes, punctuation and the format marks are not.
bool inWord(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x206F) return false;  // blanks, dashes, quotes, isolates
  if (c == 0x060C || c == 0x061B || c == 0x061F || c == 0x06D4) return false;  // Arabic punctuation
  return true;
}

}  // namespace

std::vector<std::string> cutOrCoveredControls(WidgetTester& tester, const ControlCheck& check) {
  const Size view = tester.view().size;
  const Rect screen = check.screen.value_or(Rect::fromLTWH(0, 0, view.width, view.height));
  const double tol = check.tolerance;
  SemanticsNode tree = tester.semantics();
  std::vector<const SemanticsNode*> controls = tree.findAll([](const SemanticsNode& n) {
    return !n.flags.isHidden && n.rect.width() > 0 && n.rect.height() > 0 &&
           (n.hasAction(SemanticsAction::tap) || n.hasAction(SemanticsAction::longPress));
  });
  auto checked = [&](const SemanticsNode& n) {
    return check.only.empty() || std::find(check.only.begin(), check.only.end(), n.label) != check.only.end();
  };
  // What of each control can be seen: its box within the clips around it.
  std::vector<Seen> seen;
  for (const SemanticsNode* c : controls) seen.push_back(c->owner ? visiblePart(*c->owner, c->rect) : Seen{c->rect});
  std::vector<std::string> out;
  for (size_t i = 0; i < controls.size(); ++i) {
    const SemanticsNode& c = *controls[i];
    if (!checked(c)) continue;
    const Rect& v = seen[i].rect;
    const bool mustShow = std::find(check.inView.begin(), check.inView.end(), c.label) != check.inView.end();
    // Scroll content may stand partly out of view; what must be seen may not.
    if (mustShow || !seen[i].scrolls) {
      if (!inside(c.rect, screen, tol)) out.push_back(nameOf(c) + " " + describe(c.rect) + " is cut by the screen's edge");
      const bool away = v.width() <= 0 || v.height() <= 0;
      if (!inside(c.rect, v, tol)) {
        out.push_back(nameOf(c) + " " + describe(c.rect) + (away ? " is out of view" : " is clipped to " + describe(v)));
      }
    }
    for (size_t k = 0; k < check.covers.size(); ++k) {
      if (meets(v, check.covers[k], tol)) {
        out.push_back(nameOf(c) + " " + describe(c.rect) + " is covered by " + describe(check.covers[k]));
      }
    }
    for (size_t j = 0; j < controls.size(); ++j) {
      const SemanticsNode& d = *controls[j];
      // Each pair once; a control inside another (a button on a card, anything over a
      // barrier) is the other's part, not a cover.
      if (j == i || (j < i && checked(d))) continue;
      const Rect& w = seen[j].rect;
      if (inside(v, w, tol) || inside(w, v, tol)) continue;
      if (meets(v, w, tol)) {
        out.push_back(nameOf(c) + " " + describe(c.rect) + " and " + nameOf(d) + " " + describe(d.rect) + " overlap");
      }
    }
  }
  return out;
}

std::vector<std::string> lowContrastTexts(WidgetTester& tester, Color background, double minimum,
                                          const std::vector<std::string>& only) {
  std::vector<std::string> out;
  RenderObject* root = tester.binding().renderView();
  if (!root) return out;
  std::function<void(RenderObject&, double)> walk = [&](RenderObject& ro, double opacity) {
    if (auto* o = dynamic_cast<RenderOpacity*>(&ro)) opacity *= o->opacity();
    if (opacity <= 0) return;
    if (auto* p = dynamic_cast<RenderParagraph*>(&ro)) {
      const std::string text = p->plainText();
      const auto& span = p->config().text;
      if (!text.empty() && span && span->style && span->style->color &&
          (only.empty() || std::find(only.begin(), only.end(), text) != only.end())) {
        Color drawn = span->style->color->withOpacity(span->style->color->opacity() * opacity);
        double ratio = contrastRatio(drawn, background);
        if (ratio < minimum) {
          char buf[64];
          std::snprintf(buf, sizeof buf, " %.2f:1 ", ratio);
          out.push_back("'" + text + "'" + buf + drawn.toString() + " on " + background.toString());
        }
      }
    }
    ro.visitChildren([&](RenderObject& child) {
      if (ro.paintsChild(child) && child.hasSize()) walk(child, opacity);
    });
  };
  walk(*root, 1.0);
  return out;
}

std::vector<std::string> wordsBrokenAcrossLines(WidgetTester& tester, const std::vector<std::string>& only) {
  std::vector<std::string> out;
  RenderObject* root = tester.binding().renderView();
  if (!root) return out;
  std::function<void(RenderObject&)> walk = [&](RenderObject& ro) {
    if (auto* p = dynamic_cast<RenderParagraph*>(&ro)) {
      const Paragraph* laid = p->textPainter().paragraph();
      const std::string text = p->plainText();
      if (laid && (only.empty() || std::find(only.begin(), only.end(), text) != only.end())) {
        // Follow the lines through the text: what stands at a break there (a line feed, a blank
        // the layout dropped) tells a break between words from one inside a word.
        size_t at = 0;
        for (size_t i = 0; i + 1 < laid->lines.size(); ++i) {
          const std::string& line = laid->lines[i].text;
          const std::string& next = laid->lines[i + 1].text;
          if (text.compare(at, line.size(), line) != 0) break;  // an ellipsis: nothing follows
          at += line.size();
          if (at >= text.size()) break;
          if (inWord(lastCodePoint(line)) && inWord(firstCodePoint(text.substr(at, 4)))) {
            out.push_back("'" + text + "' breaks a word: '" + line + "' / '" + next + "'");
          }
          while (at < text.size() && (text[at] == '\n' || text[at] == ' ') && text.compare(at, next.size(), next) != 0) ++at;
        }
      }
    }
    ro.visitChildren([&](RenderObject& child) {
      if (ro.paintsChild(child) && child.hasSize()) walk(child);
    });
  };
  walk(*root);
  return out;
}

}  // namespace ui
