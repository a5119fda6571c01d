/*
 * Turns the tester's current tree into lists of fault strings. The control check starts from the
 * semantics tree, narrows each box to the part its clips leave visible, and compares that with the
 * screen, the given cover areas and the other controls. The paint checks record the whole tree's
 * drawing commands once and look at those outside the part's own range of commands. The text
 * checks read the render tree, or hand it to shared review functions. Nothing here pumps a frame,
 * so the caller must have pumped the state it wants checked.
 */
#include "ui/testing/screen_checks.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "ui/painting/canvas.h"
#include "ui/painting/text_layout.h"
#include "ui/rendering/paint_record.h"
#include "ui/rendering/paragraph.h"
#include "ui/rendering/proxy_box.h"
#include "ui/rendering/screen_review.h"
#include "ui/rendering/semantics.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"

namespace ui {

namespace {

std::string describe(const Rect& r) { return describeRect(r); }

// Line breaks in a label become spaces so that a fault stays on one line: "Save\nnow" is reported
// as 'Save now'.
std::string nameOf(const SemanticsNode& n) {
  std::string label = n.label.empty() ? n.identifier : n.label;
  for (char& c : label) {
    if (c == '\n') c = ' ';
  }
  return label.empty() ? "an unlabelled control" : "'" + label + "'";
}

// Each edge may stray by `tolerance` on its own: with 0.5, an inner left of -0.4 against an outer
// left of 0 still counts as inside, and -0.6 does not.
bool inside(const Rect& inner, const Rect& outer, double tolerance) {
  return inner.left >= outer.left - tolerance && inner.top >= outer.top - tolerance && inner.right <= outer.right + tolerance &&
         inner.bottom <= outer.bottom + tolerance;
}

// Overlap worth naming: more than a sliver on both axes.
bool meets(const Rect& a, const Rect& b, double tolerance) {
  Rect i = a.intersect(b);
  return i.width() > tolerance && i.height() > tolerance;
}

// Without a render view the record is empty rather than null, so callers can dereference it
// without a test.
std::unique_ptr<PaintRecord> paintOf(WidgetTester& tester) {
  if (RenderObject* root = tester.binding().renderView()) return PaintRecord::of(*root);
  return std::make_unique<PaintRecord>();
}

// What `owner`'s painting does not account for on `box` (its seen part, view coordinates).
std::vector<std::string> strangersOn(const PaintRecord& painted, const RenderObject& owner, const Rect& box,
                                     const std::string& name, double tol) {
  std::vector<std::string> out;
  // The owner's commands are the half-open range [first, end). Commands before it lie under the
  // owner, those from `end` on lie over it.
  auto range = painted.rangeOf(owner);
  if (!range || box.width() <= 0 || box.height() <= 0) return out;
  const auto [first, end] = *range;
  const auto& commands = painted.commands();
  // The last surface under all of the box (the part's own, when opaque, too) that hides what was
  // drawn before it.
  size_t hiddenBelow = 0;
  // Scanning up to `end` lets the owner's own opaque fill count, and the last match wins. With
  // covering surfaces at 2 and 5 and a range of 8 to 10, hiddenBelow is 5 and commands 0 to 4 are
  // not reported. With no match it stays 0 and everything is looked at.
  for (size_t k = 0; k < end; ++k) {
    auto area = paintedArea(commands[k]);
    if (area && hidesWhatIsUnder(commands[k]) && inside(box, surelyCovered(commands[k], *area), tol))
      hiddenBelow = k;
  }
  for (size_t k = hiddenBelow; k < commands.size(); ++k) {
    if (k >= first && k < end) continue;
    auto area = paintedArea(commands[k]);
    if (!area || !meets(*area, box, tol)) continue;
    // The two sides differ on purpose: something drawn earlier is accepted when it lies under the
    // whole box, but anything drawn later is a fault even if it covers the box completely.
    if (k < first) {
      if (inside(box, *area, tol)) continue;  // a surface it stands on
      out.push_back(name + " " + describe(box) + " is over " + painted.madeBy(k) + " " + describe(*area));
    } else {
      out.push_back(name + " " + describe(box) + " is under " + painted.madeBy(k) + " " + describe(*area));
    }
  }
  return out;
}

}  // namespace

// `only` limits which controls are reported on, not what they are compared with, so a checked
// control can still be found overlapping an unchecked one.
std::vector<std::string> cutOrCoveredControls(WidgetTester& tester, const ControlCheck& check) {
  const Size view = tester.view().size;
  const Rect screen = check.screen.value_or(Rect::fromLTWH(0, 0, view.width, view.height));
  const double tol = check.tolerance;
  SemanticsNode tree = tester.semantics();
  // The result points into `tree`, so that local has to outlive every use of `controls`.
  std::vector<const SemanticsNode*> controls = tree.findAll([](const SemanticsNode& n) {
    return !n.flags.isHidden && n.rect.width() > 0 && n.rect.height() > 0 &&
           (n.hasAction(SemanticsAction::tap) || n.hasAction(SemanticsAction::longPress));
  });
  // Matches the raw label exactly, line breaks included, not the flattened name that appears in
  // the faults.
  auto checked = [&](const SemanticsNode& n) {
    return check.only.empty() || std::find(check.only.begin(), check.only.end(), n.label) != check.only.end();
  };
  // What of each control can be seen: its box within the clips around it.
  std::vector<SeenPart> seen;
  // `seen` runs parallel to `controls`, index by index. A node without an owner has no clips to
  // look up and counts as wholly visible.
  for (const SemanticsNode* c : controls) seen.push_back(c->owner ? visiblePart(*c->owner, c->rect) : SeenPart{c->rect});
  std::vector<std::string> out;
  // One recording serves all controls, and it is made only when asked for.
  std::unique_ptr<PaintRecord> painted = check.drawn ? paintOf(tester) : nullptr;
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
      // Tests the full box, since the seen part has already been trimmed and could hide the
      // overrun.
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
    // When both controls are checked, the one with the lower index reports the pair. An unchecked
    // one gets no turn of its own, so it is compared even when it comes first: with only control 3
    // checked, 0, 1 and 2 are all still tried.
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
  // `opacity` is the product of the opacities above the node: 0.5 inside 0.5 arrives as 0.25, and
  // a text colour of alpha 0.8 is then judged at 0.2. At zero the whole subtree is skipped, as
  // nothing of it shows.
  std::function<void(RenderObject&, double)> walk = [&](RenderObject& ro, double opacity) {
    if (auto* o = dynamic_cast<RenderOpacity*>(&ro)) opacity *= o->opacity();
    if (opacity <= 0) return;
    if (auto* p = dynamic_cast<RenderParagraph*>(&ro)) {
      const std::string text = p->plainText();
      // The colour comes from the outermost span's style; a paragraph whose outer span sets none
      // is passed over.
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
    // Children that are not painted or have no size yet are left out, so hidden pages do not
    // produce faults.
    ro.visitChildren([&](RenderObject& child) {
      if (ro.paintsChild(child) && child.hasSize()) walk(child, opacity);
    });
  };
  walk(*root, 1.0);
  return out;
}

std::vector<std::string> wordsBrokenAcrossLines(WidgetTester& tester, const std::vector<std::string>& only) {
  std::vector<std::string> out;
  if (RenderObject* root = tester.binding().renderView()) {
    for (const auto& o : brokenWords(*root, only)) out.push_back("'" + o.text + "' " + o.detail);
  }
  return out;
}

std::vector<std::string> screenOffences(WidgetTester& tester, double tolerance) {
  std::vector<std::string> out;
  const Size view = tester.view().size;
  if (RenderObject* root = tester.binding().renderView()) {
    for (const auto& o : reviewScreen(*root, Rect::fromLTWH(0, 0, view.width, view.height), tolerance))
      out.push_back(o.describe());
  }
  return out;
}

// `part` must match exactly one widget that has been laid out, or the tester throws before any
// check runs.
std::vector<std::string> drawnOverOrUnder(WidgetTester& tester, const Finder& part, double tolerance) {
  const Size view = tester.view().size;
  const Rect screen = Rect::fromLTWH(0, 0, view.width, view.height);
  RenderObject& ro = tester.renderObject(part);
  const Rect box = tester.getRect(part);
  const SeenPart seen = visiblePart(ro, box);
  std::vector<std::string> out;
  const std::string name = part.description;
  if (!inside(box, screen, tolerance))
    out.push_back(name + " " + describe(box) + " is cut by the screen's edge");
  if (!inside(box, seen.rect, tolerance))
    out.push_back(name + " " + describe(box) + " is clipped to " + describe(seen.rect));
  auto painted = paintOf(tester);
  // Cutting the seen part to the screen keeps paint beyond the edge from counting. A part wholly
  // off the screen leaves an empty box, for which strangersOn returns nothing.
  for (auto& fault : strangersOn(*painted, ro, seen.rect.intersect(screen), name, tolerance))
    out.push_back(std::move(fault));
  return out;
}

}  // namespace ui
