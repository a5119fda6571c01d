#pragma once
// What no text on a screen at rest may do, as the installed text engine laid it out and the
// tree paints it, for the sweep over every view, the walks' pictures and the screens' tests:
// - lie under a control it does not belong to (drawn over it by the control, a button, or by
//   what holds the control, a footer's or a bar's plate) where no scroll brings it clear; a list
//   that scrolls under a footer is not one, its items scroll up above the control;
// - stand out of view, past the screen's edge or a clip, where no scroll brings it into view;
//   or be parted at rest by its scroll view's edge where a control stands, some lines wholly in
//   view and the rest wholly hidden with nothing else cut there (it reads as whole);
// - break a word across two lines (a line ends inside a word, the next goes on with it);
// - crowd the control it labels: a line of a button's own text that reaches the edge of the
//   plate the button draws under it (its fill, within its border), as a label too long for a
//   fixed-size button does when it wraps or runs past the sides.
// And no control (a node that takes a tap or a long press) may lie partly or wholly past the
// screen's edge where no scroll brings it whole into view: a row a user must tap that stands
// below the foot of a page that does not scroll to it. One its clips hide wholly, or one turned
// (a wheel's label along its arc), is left.
// Texts and controls behind a modal barrier (a sheet over a page) are the page's, not the
// sheet's, and left.

#include <string>
#include <string_view>
#include <vector>

#include "ui/foundation/geometry.h"

namespace ui {

class RenderObject;
struct PaintRecord;

struct ScreenOffence {
  enum class Kind { underControl, outOfView, brokenWord, crowdedLabel, controlOffScreen };
  Kind kind = Kind::underControl;
  std::string text;    // the text's own, line feeds as blanks (a control's: its label)
  std::string detail;  // what it meets and where

  // "under a control", "out of view", "broken word", "crowds its control", "control off the
  // screen".
  static std::string_view kindName(Kind k);
  // `under a control: "Ein kleines …" under button 'Weiter' (24.0, 780.0, 369.0, 836.0)`.
  std::string describe() const;
};

// `screen`: the view's box (the root's, normally the render view's size at the origin).
// `tolerance`: points a box may overlap another or stray past an edge (rounding, a glyph's side
// bearing).
std::vector<ScreenOffence> reviewScreen(RenderObject& root, const Rect& screen, double tolerance = 1.0);
// The same over `record`, the tree's painting as it stands (PaintRecord::of): a picture drawn
// with its record is reviewed without painting it again.
std::vector<ScreenOffence> reviewScreen(RenderObject& root, const PaintRecord& record, const Rect& screen,
                                        double tolerance = 1.0);

// The texts that break a word across two lines; `only`: the texts to look at (all when empty).
std::vector<ScreenOffence> brokenWords(RenderObject& root, const std::vector<std::string>& only = {});

}  // namespace ui
