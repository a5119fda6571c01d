#pragma once
// A laid-out tree painted once into a recording, with who drew each command: what the checks of
// a screen read to tell what is drawn over or under what (the every-view check, the walks'
// pictures, the tester's screen checks).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/foundation/geometry.h"
#include "ui/painting/canvas.h"

namespace ui {

class RenderObject;

struct PaintRecord {
  RecordingCanvas canvas;
  // The commands each render object's painting made, its children's among them: [first, end).
  std::map<const RenderObject*, std::pair<size_t, size_t>> ranges;
  // Who made each command: the innermost render object painting when it was drawn.
  std::vector<const RenderObject*> owners;

  // Paints `root` (normally the render view) at the origin.
  static std::unique_ptr<PaintRecord> of(RenderObject& root);
  const std::vector<DrawCommand>& commands() const { return canvas.commands(); }
  std::optional<std::pair<size_t, size_t>> rangeOf(const RenderObject& o) const;
  // "RenderParagraph 'Next' (paragraph)": the maker of command `k`, its text or asset.
  std::string madeBy(size_t k) const;
};

// Where a drawing command can leave paint, in view coordinates and within its clip; none for
// one that leaves none (a transparent paint, a layer at no opacity, a backdrop blur, which only
// changes what is under it).
std::optional<Rect> paintedArea(const DrawCommand& c);
// A surface that hides whatever was drawn under it: one opaque colour over a rectangle.
bool hidesWhatIsUnder(const DrawCommand& c);
// The part of `area` a command covers for certain: an rrect without its corners.
Rect surelyCovered(const DrawCommand& c, const Rect& area);

// What of `ro`'s box (`global`, in view coordinates) its clipping ancestors (scroll views,
// clips) leave to be seen (the whole box when none clips it), and whether a scroll view is
// among them.
struct SeenPart {
  Rect rect;
  bool scrolls = false;
};
SeenPart visiblePart(const RenderObject& ro, Rect global);

// "(10.0, 20.0, 30.0, 40.0)": left, top, right, bottom.
std::string describeRect(const Rect& r);

}  // namespace ui
