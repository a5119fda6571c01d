#include "ui/rendering/screen_review.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "ui/painting/text_layout.h"
#include "ui/rendering/clip_box.h"
#include "ui/rendering/paint_record.h"
#include "ui/rendering/paragraph.h"
#include "ui/rendering/render_object.h"
#include "ui/rendering/semantics.h"

namespace ui {

namespace {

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

// A text with a letter or digit in it: what a user reads. A glyph drawn as a picture (a flag
// cropped to a circle, an icon font's symbol) is the picture's, not a text's.
bool readable(const std::string& s) {
  for (char32_t c : utf8Decode(s)) {
    if (inWord(c) && c < 0x2190) return true;  // below the arrows, symbols, emoji and their marks
  }
  return false;
}

// A text turned (a label along a wheel's arc): its box says little of where its letters are.
bool turned(const Transform2D& m) { return std::abs(m.b) > 1e-6 || std::abs(m.c) > 1e-6; }

std::string oneLine(std::string s) {
  std::replace(s.begin(), s.end(), '\n', ' ');
  return s;
}

// Where a line's letters lie: its box without the leading above and below them, a sixth of its
// height each (a line box may touch a button's edge or a clip while its letters stay clear).
Rect inked(const Rect& line) {
  return Rect::fromLTRB(line.left, line.top + line.height() / 6, line.right, line.bottom - line.height() / 6);
}

bool inside(const Rect& inner, const Rect& outer, double tol) {
  return inner.left >= outer.left - tol && inner.top >= outer.top - tol && inner.right <= outer.right + tol &&
         inner.bottom <= outer.bottom + tol;
}

// Overlap worth naming: more than `tol` on both axes.
bool meets(const Rect& a, const Rect& b, double tol) {
  if (!a.overlaps(b)) return false;
  const Rect i = a.intersect(b);
  return i.width() > tol && i.height() > tol;
}

// Shifts a scroll can make, per axis.
struct Span {
  double lo = 0, hi = 0;
  bool empty() const { return lo > hi; }
  Span meet(Span o) const { return {std::max(lo, o.lo), std::min(hi, o.hi)}; }
  double clamp(double v) const { return std::clamp(v, lo, hi); }
};
struct Reach {
  Span x, y;
  void add(const RenderObject::ScrollReach& r) {
    Span& s = r.axis == Axis::vertical ? y : x;
    s.lo += r.least;
    s.hi += r.most;
  }
};

// Whether a shift within `reach` puts `line` inside `in` and clear of every box in `away`. The
// free shifts form boxes whose edges are the bounds of `reach` and `in` or an edge of a box in
// `away`, so trying those is enough.
bool canStandClear(const Rect& line, const Reach& reach, const Rect& in, const std::vector<Rect>& away, double tol) {
  const Span ix = reach.x.meet({in.left - line.left - tol, in.right - line.right + tol});
  const Span iy = reach.y.meet({in.top - line.top - tol, in.bottom - line.bottom + tol});
  if (ix.empty() || iy.empty()) return false;
  // The shifts at which `line` meets box a: open intervals per axis.
  auto xBlock = [&](const Rect& a) { return Span{a.left - line.right + tol, a.right - line.left - tol}; };
  auto yBlock = [&](const Rect& a) { return Span{a.top - line.bottom + tol, a.bottom - line.top - tol}; };
  auto within = [](double v, Span s) { return v > s.lo && v < s.hi; };
  std::vector<double> xs{ix.lo, ix.hi, ix.clamp(0)};
  for (const Rect& a : away) {
    xs.push_back(ix.clamp(xBlock(a).lo));
    xs.push_back(ix.clamp(xBlock(a).hi));
  }
  for (double dx : xs) {
    std::vector<Span> blocked;
    for (const Rect& a : away) {
      if (within(dx, xBlock(a))) blocked.push_back(yBlock(a));
    }
    std::vector<double> ys{iy.lo, iy.hi, iy.clamp(0)};
    for (const Span& b : blocked) {
      ys.push_back(iy.clamp(b.lo));
      ys.push_back(iy.clamp(b.hi));
    }
    for (double dy : ys) {
      if (std::none_of(blocked.begin(), blocked.end(), [&](const Span& b) { return within(dy, b); })) return true;
    }
  }
  return false;
}

struct Control {
  const SemanticsNode* node = nullptr;
  size_t first = 0, end = 0;
  Rect box;                                      // what of it can be seen
  std::vector<std::pair<size_t, Rect>> drawn;    // its commands' paint within its box
  std::vector<const RenderObject*> holders;      // its ancestors, innermost first
  std::unordered_set<const RenderObject*> held;  // the same, to look up
};

// Whether fill `j` can be told from what it is drawn on: not when the opaque surface under it
// has its very colour (a row's tap area painted as the sheet behind it).
bool seenApart(const std::vector<DrawCommand>& commands, size_t j, const Rect& outline) {
  const DrawCommand& c = commands[j];
  if (c.paint.shader) return true;
  for (size_t u = j; u-- > 0;) {
    const DrawCommand& under = commands[u];
    if (!hidesWhatIsUnder(under)) continue;
    auto area = paintedArea(under);
    if (!area || !inside(outline, *area, 0.5)) continue;
    return under.paint.color != c.paint.color;
  }
  return true;
}

// Where the control's own paint leaves room for its label: the inside edge of each plate it
// draws under the text (a fill of its own colour, a border's stroke or ring) that covers most
// of its box, met together. None when it draws no such plate (a text button, an icon with a caption).
std::optional<Rect> plateInside(const Control& control, const std::vector<DrawCommand>& commands, size_t text) {
  const Rect box = control.node->rect;
  std::optional<Rect> room;
  for (const auto& [j, seen] : control.drawn) {
    if (j >= text) break;
    const DrawCommand& c = commands[j];
    if (c.op != DrawOp::rect && c.op != DrawOp::rrect && c.op != DrawOp::drrect) continue;
    if (turned(c.matrix)) continue;
    const Rect outline = c.matrix.apply(c.op == DrawOp::rect ? c.rect : c.rrect.rect);
    if (!outline.overlaps(box)) continue;
    const Rect met = outline.intersect(box);
    if (met.width() * met.height() < 0.8 * box.width() * box.height()) continue;
    if (c.paint.style == PaintingStyle::fill && c.op != DrawOp::drrect && !seenApart(commands, j, outline)) continue;
    Rect inner = outline;
    if (c.op == DrawOp::drrect) {
      inner = c.matrix.apply(c.inner.rect);
    } else if (c.paint.style == PaintingStyle::stroke) {
      inner = c.matrix.apply((c.op == DrawOp::rect ? c.rect : c.rrect.rect).deflate(c.paint.strokeWidth / 2));
    }
    room = room ? (room->overlaps(inner) ? room->intersect(inner) : Rect::fromLTWH(inner.left, inner.top, 0, 0)) : inner;
  }
  return room;
}

std::string roleOf(const SemanticsNode& n) { return n.flags.isButton ? "button" : n.flags.isTextField ? "text field" : "control"; }
std::string labelOf(const SemanticsNode& n) { return oneLine(n.label.empty() ? n.identifier : n.label); }
std::string nameOf(const SemanticsNode& n) {
  const std::string label = labelOf(n);
  return label.empty() ? "an unlabelled " + roleOf(n) : roleOf(n) + " '" + label + "'";
}

// A rounded clip a text may stand in.
struct RoundedClip {
  RRect shape;       // in its clipping object's coordinates
  Transform2D local;  // from the view's coordinates into those
  Rect seen;         // its box in the view's coordinates
};
// Where a text stands: its scroll views (innermost first) and its clips, those inside its
// innermost scroll view (they move with it) and those at it and above (they stay as it scrolls).
struct Placement {
  std::vector<std::pair<const RenderObject*, RenderObject::ScrollReach>> scrollers;
  std::unordered_set<const RenderObject*> ancestors;
  Rect inner, outer;
  std::vector<RoundedClip> rounded;  // the rounded clips of `inner`
};

Placement placementOf(const RenderObject& owner, const Rect& screen) {
  constexpr double big = 1e9;
  Placement p{{}, {}, Rect::fromLTRB(-big, -big, big, big), screen, {}};
  const RenderObject* child = &owner;
  for (const RenderObject* a = owner.parent(); a; child = a, a = a->parent()) {
    p.ancestors.insert(a);
    if (auto reach = a->describeScrollReach()) p.scrollers.emplace_back(a, *reach);
    if (auto clip = a->describeApproximatePaintClip(*child)) {
      Rect& into = p.scrollers.empty() ? p.inner : p.outer;
      const Rect g = a->getTransformTo(nullptr).apply(*clip);
      into = into.overlaps(g) ? into.intersect(g) : Rect::fromLTWH(g.left, g.top, 0, 0);
    }
    if (!p.scrollers.empty()) continue;
    const auto* rounded = dynamic_cast<const RenderClipRRect*>(a);
    if (auto round = rounded ? rounded->roundedClip() : std::nullopt) {
      const Transform2D toView = a->getTransformTo(nullptr);
      if (auto local = toView.inverted()) p.rounded.push_back({*round, *local, toView.apply(round->rect)});
    }
  }
  return p;
}

// The rounded clip whose corner cuts into `line` (the inked box, in the view's coordinates), if
// any: a corner of the box lies outside the clip's shape. No tolerance there: the box's corner
// already stands past its letters' ink (the last letter's side bearing, the leading below the
// baseline), and letters that touch the curve read as cut. A rounded rectangle is convex, so a
// box whose four corners lie in it lies in it whole.
const RoundedClip* cutAtCorner(const Rect& in, const std::vector<RoundedClip>& clips) {
  if (in.isEmpty()) return nullptr;
  for (const RoundedClip& clip : clips) {
    const Rect& box = clip.shape.rect;
    if (box.isEmpty()) continue;
    for (Offset corner : {in.topLeft(), in.topRight(), in.bottomLeft(), in.bottomRight()}) {
      // Past the box's straight edges by no more than the rectangle's check allows: the corners
      // alone decide.
      const Offset p = clip.local.apply(corner);
      const Offset held{std::clamp(p.dx, box.left, std::nextafter(box.right, box.left)),
                        std::clamp(p.dy, box.top, std::nextafter(box.bottom, box.top))};
      if (!clip.shape.contains(held)) return &clip;
    }
  }
  return nullptr;
}

}  // namespace

std::string_view ScreenOffence::kindName(Kind k) {
  switch (k) {
    case Kind::underControl: return "under a control";
    case Kind::outOfView: return "out of view";
    case Kind::brokenWord: return "broken word";
    case Kind::crowdedLabel: return "crowds its control";
    case Kind::controlOffScreen: return "control off the screen";
  }
  return "";
}

std::string ScreenOffence::describe() const {
  return std::string(kindName(kind)) + ": \"" + text + "\" " + detail;
}

std::vector<ScreenOffence> brokenWords(RenderObject& root, const std::vector<std::string>& only) {
  std::vector<ScreenOffence> out;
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
            out.push_back({ScreenOffence::Kind::brokenWord, oneLine(text), "breaks a word: '" + line + "' / '" + next + "'"});
          }
          while (at < text.size() && (text[at] == '\n' || text[at] == ' ') && text.compare(at, next.size(), next) != 0) ++at;
        }
      }
    }
    ro.visitChildren([&](RenderObject& child) {
      if (ro.paintsChild(child) && child.hasSize()) walk(child);
    });
  };
  walk(root);
  return out;
}

std::vector<ScreenOffence> reviewScreen(RenderObject& root, const Rect& screen, double tol) {
  return reviewScreen(root, *PaintRecord::of(root), screen, tol);
}

std::vector<ScreenOffence> reviewScreen(RenderObject& root, const PaintRecord& paint, const Rect& screen, double tol) {
  std::vector<ScreenOffence> out = brokenWords(root);
  const PaintRecord* const record = &paint;
  const auto& commands = record->commands();
  std::unordered_map<const RenderObject*, std::vector<size_t>> own;
  for (size_t k = 0; k < commands.size(); ++k) own[record->owners[k]].push_back(k);

  // What is drawn over the whole screen (a modal barrier, an opaque page over another) has
  // what was drawn before it behind it: the texts there are another screen's.
  size_t behind = 0;
  for (size_t k = 0; k < commands.size(); ++k) {
    auto area = paintedArea(commands[k]);
    if (area && hidesWhatIsUnder(commands[k]) && inside(screen, surelyCovered(commands[k], *area), tol)) behind = k;
  }
  const SemanticsNode tree = buildSemanticsTree(root);
  std::vector<Control> controls;
  for (const SemanticsNode* n : tree.findAll([](const SemanticsNode& n) {
         return !n.flags.isHidden && n.owner && n.rect.width() > 0 && n.rect.height() > 0 &&
                (n.hasAction(SemanticsAction::tap) || n.hasAction(SemanticsAction::longPress));
       })) {
    auto range = record->rangeOf(*n->owner);
    if (!range) continue;
    const Rect box = visiblePart(*n->owner, n->rect).rect;
    if (inside(screen, box, tol)) {
      behind = std::max(behind, range->first);  // a barrier, or a page a tap anywhere moves on
      continue;
    }
    Control control{n, range->first, range->second, box, {}, {}, {}};
    for (size_t j = range->first; j < range->second; ++j) {
      auto area = paintedArea(commands[j]);
      if (area && meets(*area, box, 0)) control.drawn.emplace_back(j, area->intersect(box));
    }
    for (const RenderObject* a = n->owner->parent(); a; a = a->parent()) {
      control.holders.push_back(a);
      control.held.insert(a);
    }
    controls.push_back(std::move(control));
  }

  // A control past the screen's edge that no scroll brings whole into view cannot be reached
  // whole; one larger than its view is a surface, not a row to tap, one its clips hide wholly is
  // not laid out to be seen there, and a turned one's box says little of where it is (a wheel's
  // labels along its arc).
  for (const Control& control : controls) {
    if (control.first < behind || control.box.width() <= 0 || control.box.height() <= 0) continue;
    if (turned(control.node->owner->getTransformTo(nullptr))) continue;
    const Rect box = control.node->rect;
    if (inside(box, screen, tol)) continue;
    const Placement place = placementOf(*control.node->owner, screen);
    if (box.width() > place.outer.width() + tol || box.height() > place.outer.height() + tol) continue;
    Reach all;
    for (const auto& [s, reach] : place.scrollers) all.add(reach);
    if (canStandClear(box, all, place.outer, {}, tol)) continue;
    out.push_back({ScreenOffence::Kind::controlOffScreen, labelOf(*control.node),
                   "is a " + roleOf(*control.node) + " " + describeRect(box) + " past the screen's edge " + describeRect(screen) +
                       (place.scrollers.empty() ? " in a view that does not scroll" : " that no scroll brings whole into view")});
  }

  for (size_t k = behind; k < commands.size(); ++k) {
    const DrawCommand& c = commands[k];
    if (c.op != DrawOp::paragraph || !c.paragraph || !record->owners[k] || turned(c.matrix) || !readable(c.text)) continue;
    const RenderObject& owner = *record->owners[k];
    const Placement place = placementOf(owner, screen);
    // A text its clips hide now is looked at only where a scroll brings it into view.
    const bool shown = paintedArea(c).has_value();
    if (!shown && place.scrollers.empty()) continue;
    std::vector<Rect> lines;
    for (const auto& line : c.paragraph->lines) {
      if (line.width > 0 && !line.text.empty())
        lines.push_back(c.matrix.apply(Rect::fromLTWH(c.p1.dx + line.left, c.p1.dy + line.top, line.width, line.height)));
    }
    if (lines.empty()) continue;
    const std::string text = oneLine(c.text);
    Reach all;
    for (const auto& [s, reach] : place.scrollers) all.add(reach);

    bool inView = true;
    for (const Rect& box : lines) {
      const Rect line = inked(box);
      std::string why;
      if (!inside(line, place.inner, tol)) {
        why = "has a line " + describeRect(line) + " cut by a clip to " + describeRect(place.inner);
      } else if (const RoundedClip* round = cutAtCorner(line, place.rounded)) {
        why = "has a line " + describeRect(line) + " cut by the rounded corner of a clip to " + describeRect(round->seen);
      } else if (!canStandClear(line, all, place.outer, {}, tol)) {
        const bool edge = !inside(line, screen, tol);
        why = "has a line " + describeRect(line) +
              (edge ? " past the screen's edge " + describeRect(screen) : " past its view " + describeRect(place.outer)) +
              (place.scrollers.empty() ? "" : " however it scrolls");
      } else {
        continue;
      }
      if (shown) out.push_back({ScreenOffence::Kind::outOfView, text, why});
      inView = false;
      break;
    }
    if (!inView) continue;
    // Lines a scroll view's edge parts as it stands, some wholly in view and the rest wholly
    // past the edge where a control stands (a footer's button), read as the whole text above
    // the control when nothing else the view scrolls is cut there: nothing shows that a line
    // is missing, whatever a scroll would bring (a card or a line the edge cuts through shows
    // that the view goes on).
    if (shown && !place.scrollers.empty() && lines.size() > 1 && place.outer.overlaps(place.inner)) {
      const Rect seen = place.outer.intersect(place.inner);
      bool whole = false;
      std::optional<Rect> hidden;
      for (const Rect& box : lines) {
        const Rect line = inked(box);
        if (inside(line, seen, tol)) whole = true;
        else if (!hidden && (line.top >= seen.bottom || line.bottom <= seen.top)) hidden = line;
      }
      const bool below = hidden && hidden->top >= seen.bottom;
      auto cutThere = [&] {
        const RenderObject* scroller = place.scrollers.front().first;
        for (size_t j = behind; j < commands.size(); ++j) {
          if (j == k || !record->owners[j]) continue;
          auto area = paintedArea(commands[j]);
          if (!area || area->left >= seen.right || area->right <= seen.left) continue;
          if (below ? !(area->bottom >= seen.bottom - 0.5 && area->top < seen.bottom)
                    : !(area->top <= seen.top + 0.5 && area->bottom > seen.top))
            continue;
          for (const RenderObject* a = record->owners[j]->parent(); a; a = a->parent()) {
            if (a == scroller) return true;
          }
        }
        return false;
      };
      const bool atControl = hidden && std::any_of(controls.begin(), controls.end(), [&](const Control& control) {
        return meets(*hidden, control.box, tol) && !place.ancestors.contains(control.node->owner);
      });
      if (whole && atControl && !cutThere()) {
        out.push_back({ScreenOffence::Kind::outOfView, text,
                       "has a line " + describeRect(*hidden) + " hidden past the edge of its view " + describeRect(seen) +
                           " at a control while its other lines show, so that it reads as whole"});
        continue;
      }
    }

    for (const Control& control : controls) {
      // Its own label keeps clear of the plate's edge: a point of room each side at the least.
      if (control.first <= k && k < control.end && !control.node->flags.isTextField) {
        constexpr double kRoom = 2.0;
        if (auto room = plateInside(control, commands, k)) {
          for (const Rect& box : lines) {
            const Rect line = inked(box);
            if (!room->contains(line.center()) || inside(line, room->deflate(kRoom), tol)) continue;
            out.push_back({ScreenOffence::Kind::crowdedLabel, text,
                           "has a line " + describeRect(line) + " at the edge of " + nameOf(*control.node) +
                               "'s plate, inside " + describeRect(*room)});
            break;
          }
        }
      }
      // A control drawn before it is under it; one it is part of holds it.
      if (control.first <= k) continue;
      // What the control draws, and what holds it and not the text draws after the text (a
      // footer's plate, a sheet's bar).
      std::vector<std::pair<size_t, Rect>> covers = control.drawn;
      for (const RenderObject* a : control.holders) {
        if (place.ancestors.contains(a)) break;
        auto it = own.find(a);
        if (it == own.end()) continue;
        for (size_t j : it->second) {
          if (j <= k) continue;
          if (auto area = paintedArea(commands[j])) covers.emplace_back(j, *area);
        }
      }
      if (covers.empty()) continue;
      std::vector<Rect> away;
      for (const auto& [j, area] : covers) away.push_back(area);
      // The scroll views that move the text and not the control, and those that move both (they
      // change where the two are seen, not how they lie to each other).
      Reach reach, both;
      for (const auto& [s, r] : place.scrollers) {
        (control.held.contains(s) ? both : reach).add(r);
      }
      const Rect window = Rect::fromLTRB(place.outer.left - both.x.hi, place.outer.top - both.y.hi,
                                         place.outer.right - both.x.lo, place.outer.bottom - both.y.lo);
      for (const Rect& box : lines) {
        const Rect line = inked(box);
        if (canStandClear(line, reach, window, away, tol)) continue;
        auto met = std::find_if(covers.begin(), covers.end(), [&](const auto& a) { return meets(line, a.second, tol); });
        std::string what;
        if (met == covers.end()) {
          what = "nowhere a scroll brings it in view clear of " + nameOf(*control.node) + " " + describeRect(control.box);
        } else {
          const auto [j, area] = *met;
          what = "under " + (j < control.first || j >= control.end
                                 ? record->madeBy(j) + " " + describeRect(area) + " holding " + nameOf(*control.node)
                                 : nameOf(*control.node) + " " + describeRect(area)) +
                 (place.scrollers.empty() ? "" : " and no scroll brings it clear");
        }
        out.push_back({ScreenOffence::Kind::underControl, text, "has a line " + describeRect(line) + " " + what});
        break;
      }
    }
  }
  return out;
}

}  // namespace ui
