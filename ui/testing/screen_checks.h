#pragma once
// Checks of what a user sees on the tester's screen, for screen tests to assert on:
// - controls that are cut or covered: each control (a semantics node that takes a tap) must lie
//   whole inside the screen and its clips (a scroll view's content may stand partly out of view,
//   unless it is one of those that must be in view), clear of the areas given as covering it (the
//   tab bar) and of every other control it does not contain, as far as each can be seen; with
//   `drawn`, also under nothing drawn and over nothing but its own sheet (see drawnOverOrUnder);
// - texts that do not stand out: each paragraph's colour laid over the background it sits on,
//   against the contrast readable text needs.
// - texts that break a word across two lines (the line ends inside a word and the next goes
//   on with it), as the installed text engine laid them out: the tester's real metrics are in
//   place after its first picture (`renderToImage`);
// - the every-view check's offences: a text under a control, out of view, or breaking a word; a
//   control past the screen's edge that no scroll brings into view.
// Each returns one line per fault, empty when there is none, so a failure names what it found.

#include <optional>
#include <string>
#include <vector>

#include "ui/foundation/color.h"
#include "ui/foundation/geometry.h"

namespace ui {

class Finder;
class WidgetTester;

struct ControlCheck {
  std::optional<Rect> screen{};  // default: the tester's view
  std::vector<Rect> covers{};    // areas drawn over the page (a tab bar, a floating bar)
  double tolerance = 0.5;        // points a box may stray (rounding)
  std::vector<std::string> inView{};  // labels of controls that must be wholly seen without scrolling
  std::vector<std::string> only{};    // labels of the controls to check (all when empty)
  bool drawn = false;                 // also what is painted over and under each (drawnOverOrUnder)
};
std::vector<std::string> cutOrCoveredControls(WidgetTester& tester, const ControlCheck& check = {});

// What is painted on a part of the screen (a control, a row, a button's box found by `part`)
// that is not its own: anything drawn over the part's seen box, and anything drawn under it
// that is neither a surface under all of it (its sheet, a card, a starry background) nor hidden
// by an opaque surface under all of it drawn later (rows under a footer's navy). Also a part
// whose box is cut by the screen's edge or its clips. Paints the tree once; the tester's real
// text metrics are in place after its first picture (`renderToImage`).
std::vector<std::string> drawnOverOrUnder(WidgetTester& tester, const Finder& part, double tolerance = 0.5);

// Text colour as drawn (its own opacity over `background`) against `background`; texts whose
// ratio is below `minimum`. `only`: the texts to look at (all when empty).
std::vector<std::string> lowContrastTexts(WidgetTester& tester, Color background, double minimum = 4.5,
                                          const std::vector<std::string>& only = {});

// `only`: the texts to look at (all when empty).
std::vector<std::string> wordsBrokenAcrossLines(WidgetTester& tester, const std::vector<std::string>& only = {});

// What the every-view check finds on the tester's screen (ui/rendering/screen_review.h): texts
// under a control that no scroll brings clear, out of view, or breaking a word; controls off the
// screen.
std::vector<std::string> screenOffences(WidgetTester& tester, double tolerance = 1.0);

}  // namespace ui
