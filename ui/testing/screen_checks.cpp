#include "ui/testing/screen_checks.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "ui/painting/canvas.h"
#include "ui/painting/text_layout.h"
#include "ui/rendering/paint_observer.h"
#include "ui/rendering/paragraph.h"
#include "ui/rendering/proxy_box.h"
#include "ui/rendering/semantics.h"
#include "ui/testing/finders.h"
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

// The tree painted once, with the commands each render object's painting made ([first, end)).
struct Painted {
  RecordingCanvas canvas;
  std::map<const RenderObject*, std::pair<size_t, size_t>> ranges;
};

class CommandRanges final : public PaintObserver {
 public:
  explicit CommandRanges(Painted& into) : into_(into) {}
  void willPaint(RenderObject& o) override { open_.emplace_back(&o, into_.canvas.commands().size()); }
  void didPaint(RenderObject&) override {
    auto [o, first] = open_.back();
    open_.pop_back();
    into_.ranges.try_emplace(o, first, into_.canvas.commands().size());
  }

 private:
  Painted& into_;
  std::vector<std::pair<const RenderObject*, size_t>> open_;
};

std::unique_ptr<Painted> paintWithOwners(WidgetTester& tester) {
  auto out = std::make_unique<Painted>();
  if (RenderObject* root = tester.binding().renderView()) {
    CommandRanges observer(*out);
    PaintObserver::Scope scope(observer);
    PaintingContext context(out->canvas);
    context.paintChild(*root, {});
  }
  return out;
}

// Where a drawing command can leave paint, in view coordinates and within its clip; none for
// one that leaves none (a transparent paint, a layer at no opacity, a backdrop blur, which only
// changes what is under it).
std::optional<Rect> paintedArea(const DrawCommand& c) {
  if (c.opacity <= 0) return std::nullopt;
  const bool clear = c.paint.color.alpha() == 0 && !c.paint.shader;
  const double stroke = c.paint.style == PaintingStyle::stroke ? std::max(c.paint.strokeWidth, 1.0) / 2 : 0;
  Rect r;
  switch (c.op) {
    case DrawOp::color:
    case DrawOp::paint:
      if (clear || !c.clip) return std::nullopt;
      return *c.clip;
    case DrawOp::line:
      r = Rect::fromLTRB(std::min(c.p1.dx, c.p2.dx), std::min(c.p1.dy, c.p2.dy), std::max(c.p1.dx, c.p2.dx),
                         std::max(c.p1.dy, c.p2.dy))
              .inflate(std::max(c.paint.strokeWidth, 1.0) / 2);
      break;
    case DrawOp::rect:
    case DrawOp::oval:
    case DrawOp::arc:
      r = c.rect.inflate(stroke);
      break;
    case DrawOp::rrect:
    case DrawOp::drrect:
      r = c.rrect.rect.inflate(stroke);
      break;
    case DrawOp::circle:
      r = Rect::fromCircle(c.p1, c.radius + stroke);
      break;
    case DrawOp::path:
      r = c.path.getBounds().inflate(stroke);
      break;
    case DrawOp::shadow:
      r = c.path.getBounds().inflate(c.elevation);
      break;
    case DrawOp::image:
      r = c.rect;
      break;
    case DrawOp::paragraph: {
      if (!c.paragraph || c.paragraph->lines.empty()) return std::nullopt;
      std::optional<Rect> ink;
      for (const auto& line : c.paragraph->lines) {
        if (line.width <= 0) continue;
        Rect l = Rect::fromLTWH(c.p1.dx + line.left, c.p1.dy + line.top, line.width, line.height);
        ink = ink ? ink->expandToInclude(l) : l;
      }
      if (!ink) return std::nullopt;
      r = *ink;
      break;
    }
    default:
      return std::nullopt;
  }
  if (clear && c.op != DrawOp::paragraph && c.op != DrawOp::image) return std::nullopt;
  r = c.matrix.apply(r);
  if (c.clip) {
    if (!r.overlaps(*c.clip)) return std::nullopt;
    r = r.intersect(*c.clip);
  }
  return r;
}

// A surface that hides whatever was drawn under it: one opaque colour over a rectangle.
bool hidesWhatIsUnder(const DrawCommand& c) {
  return c.opacity >= 1 && !c.paint.shader && c.paint.color.alpha() == 255 &&
         c.paint.style == PaintingStyle::fill && !c.paint.colorFilter && c.paint.maskBlurSigma <= 0 &&
         (c.paint.blendMode == BlendMode::srcOver || c.paint.blendMode == BlendMode::src) &&
         (c.op == DrawOp::color || c.op == DrawOp::paint || c.op == DrawOp::rect || c.op == DrawOp::rrect);
}

// The part of `area` a command covers for certain: an rrect without its corners.
Rect surely(const DrawCommand& c, const Rect& area) {
  if (c.op != DrawOp::rrect) return area;
  const auto& b = c.rrect.radii;
  const double corner = std::max({b.topLeft.x, b.topLeft.y, b.topRight.x, b.topRight.y, b.bottomLeft.x,
                                  b.bottomLeft.y, b.bottomRight.x, b.bottomRight.y});
  return area.deflate(corner);
}

// Who made command `k`: the innermost render object whose painting holds it.
std::string madeBy(const Painted& painted, size_t k) {
  const RenderObject* owner = nullptr;
  size_t span = SIZE_MAX;
  for (const auto& [o, range] : painted.ranges) {
    if (range.first <= k && k < range.second && range.second - range.first < span)
      owner = o, span = range.second - range.first;
  }
  const DrawCommand& c = painted.canvas.commands()[k];
  std::string what = owner ? owner->typeName() : std::string("the root");
  if (c.op == DrawOp::paragraph) what += " '" + c.text + "'";
  if (c.op == DrawOp::image && !c.image.asset.empty()) what += " " + c.image.asset;
  return what + " (" + drawOpName(c.op) + ")";
}

// What `owner`'s painting does not account for on `box` (its seen part, view coordinates).
std::vector<std::string> strangersOn(const Painted& painted, const RenderObject& owner, const Rect& box,
                                     const std::string& name, double tol) {
  std::vector<std::string> out;
  auto range = painted.ranges.find(&owner);
  if (range == painted.ranges.end() || box.width() <= 0 || box.height() <= 0) return out;
  const auto [first, end] = range->second;
  const auto& commands = painted.canvas.commands();
  // The last surface under all of the box (the part's own, when opaque, too) that hides what was
  // drawn before it.
  size_t hiddenBelow = 0;
  for (size_t k = 0; k < end; ++k) {
    auto area = paintedArea(commands[k]);
    if (area && hidesWhatIsUnder(commands[k]) && inside(box, surely(commands[k], *area), tol))
      hiddenBelow = k;
  }
  for (size_t k = hiddenBelow; k < commands.size(); ++k) {
    if (k >= first && k < end) continue;
    auto area = paintedArea(commands[k]);
    if (!area || !meets(*area, box, tol)) continue;
    if (k < first) {
      if (inside(box, *area, tol)) continue;  // a surface it stands on
      out.push_back(name + " " + describe(box) + " is over " + madeBy(painted, k) + " " + describe(*area));
    } else {
      out.push_back(name + " " + describe(box) + " is under " + madeBy(painted, k) + " " + describe(*area));
    }
  }
  return out;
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
  std::unique_ptr<Painted> painted = check.drawn ? paintWithOwners(tester) : nullptr;
  for (size_t i = 0; i < controls.size(); ++i) {
    const SemanticsNode& c = *controls[i];
    if (!checked(c)) continue;
    const Rect& v = seen[i].rect;
    if (painted && c.owner) {
      for (auto& fault : strangersOn(*painted, *c.owner, v, nameOf(c), tol)) out.push_back(std::move(fault));
    }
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

std::vector<std::string> drawnOverOrUnder(WidgetTester& tester, const Finder& part, double tolerance) {
  const Size view = tester.view().size;
  const Rect screen = Rect::fromLTWH(0, 0, view.width, view.height);
  RenderObject& ro = tester.renderObject(part);
  const Rect box = tester.getRect(part);
  const Seen seen = visiblePart(ro, box);
  std::vector<std::string> out;
  const std::string name = part.description;
  if (!inside(box, screen, tolerance))
    out.push_back(name + " " + describe(box) + " is cut by the screen's edge");
  if (!inside(box, seen.rect, tolerance))
    out.push_back(name + " " + describe(box) + " is clipped to " + describe(seen.rect));
  auto painted = paintWithOwners(tester);
  for (auto& fault : strangersOn(*painted, ro, seen.rect.intersect(screen), name, tolerance))
    out.push_back(std::move(fault));
  return out;
}

}  // namespace ui
