#pragma once
// Checks of what a user sees on the tester's screen, for screen tests to assert on:
// - controls that are cut or covered: each control (a semantics node that takes a tap) must lie
//   whole inside the screen and its clips (a scroll view's content may stand partly out of view,
//   unless it is one of those that must be in view), clear of the areas given as covering it (the
//   tab bar) and of every other control it does not contain, as far as each can be seen;
// - texts that do not stand out: each paragraph's colour laid over the background it sits on,
//   against the contrast readable text needs.
// - texts that break a word across two lines (the line ends inside a word and the next goes
//   on with it), as the installed text engine laid them out: the tester's real metrics are in
//   place after its first picture (`renderToImage`).
// Each returns one line per fault, empty when there is none, so a failure names what it found.

#include <optional>
#include <string>
#include <vector>

#include "ui/foundation/color.h"
#include "ui/foundation/geometry.h"

namespace ui {

class WidgetTester;

struct ControlCheck {
  std::optional<Rect> screen{};  // default: the tester's view
  std::vector<Rect> covers{};    // areas drawn over the page (a tab bar, a floating bar)
  double tolerance = 0.5;        // points a box may stray (rounding)
  std::vector<std::string> inView{};  // labels of controls that must be wholly seen without scrolling
  std::vector<std::string> only{};    // labels of the controls to check (all when empty)
};
std::vector<std::string> cutOrCoveredControls(WidgetTester& tester, const ControlCheck& check = {});

// Text colour as drawn (its own opacity over `background`) against `background`; texts whose
// ratio is below `minimum`. `only`: the texts to look at (all when empty).
std::vector<std::string> lowContrastTexts(WidgetTester& tester, Color background, double minimum = 4.5,
                                          const std::vector<std::string>& only = {});

// `only`: the texts to look at (all when empty).
std::vector<std::string> wordsBrokenAcrossLines(WidgetTester& tester, const std::vector<std::string>& only = {});

}  // namespace ui
