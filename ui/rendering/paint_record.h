#pragma once
// A laid-out tree painted once into a recording, with who drew each command: what the checks of
// a screen read to tell what is drawn over or under what (the every-view check, the walks'
// pictures, the tester's screen checks).

#include <functional>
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

  // Paints `root` (normally the render view) at the origin; with `alsoOnto`, the same calls go
  // to that canvas too, in the same pass (a picture's pixels and their record).
  static std::unique_ptr<PaintRecord> of(RenderObject& root, Canvas* alsoOnto = nullptr);
  const std::vector<DrawCommand>& commands() const { return canvas.commands(); }
  std::optional<std::pair<size_t, size_t>> rangeOf(const RenderObject& o) const;
  // "RenderParagraph 'Next' (paragraph)": the maker of command `k`, its text or asset.
  std::string madeBy(size_t k) const;
};

// The calls made on a canvas, kept as they were made to be made again on another: that canvas
// then draws what it would have drawn had it been painted on (the same calls, in the same
// order). A picture that may never be needed is kept this way for a fraction of drawing it.
class CanvasCalls final : public Canvas {
 public:
  void replay(Canvas& onto) const;

  void save() override;
  void saveLayer(std::optional<Rect> bounds, const Paint& paint) override;
  void restore() override;
  int getSaveCount() const override { return saveCount_; }
  void translate(double dx, double dy) override;
  void scale(double sx, double sy) override;
  void rotate(double radians) override;
  void transform(const Transform2D& t) override;
  void clipRect(const Rect& r) override;
  void clipRRect(const RRect& r) override;
  void clipPath(const Path& p) override;
  void drawColor(Color c, BlendMode mode) override;
  void drawPaint(const Paint& p) override;
  void drawLine(Offset p1, Offset p2, const Paint& paint) override;
  void drawRect(const Rect& r, const Paint& paint) override;
  void drawRRect(const RRect& r, const Paint& paint) override;
  void drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) override;
  void drawOval(const Rect& r, const Paint& paint) override;
  void drawCircle(Offset c, double radius, const Paint& paint) override;
  void drawArc(const Rect& oval, double startAngle, double sweepAngle, bool useCenter, const Paint& paint) override;
  void drawPath(const Path& path, const Paint& paint) override;
  void drawParagraph(const std::shared_ptr<const Paragraph>& paragraph, Offset offset) override;
  void drawImageRect(const ImageRef& image, std::optional<Rect> src, const Rect& dst, const Paint& paint) override;
  void drawShadow(const Path& path, Color color, double elevation, bool transparentOccluder) override;
  void blurBackdrop(const RRect& area, double sigma) override;

 private:
  std::vector<std::function<void(Canvas&)>> calls_;
  int saveCount_ = 1;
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
