#pragma once
// The kit's Canvas drawn with Cairo into a RasterImage. Coordinates are logical pixels; the
// canvas scales them by the device pixel ratio.

#include <memory>

#include "ui/painting/canvas.h"
#include "ui/raster/raster_image.h"

namespace ui::raster {

class CairoCanvas final : public Canvas {
 public:
  // Draws into `target` (which must outlive the canvas), `devicePixelRatio` pixels a point.
  // With `targetUndefined` the target's pixels may hold anything: the canvas makes them
  // transparent before its first drawing, but for those that drawing covers opaquely.
  CairoCanvas(RasterImage& target, double devicePixelRatio, bool targetUndefined = false);
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  void save() override;
  void saveLayer(std::optional<Rect> bounds, const Paint& paint) override;
  void restore() override;
  int getSaveCount() const override;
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
  void coverBegins(const std::vector<Rect>& rects) override;
  void coverEnds() override;

  // Finishes pending layers and flushes the pixels into the target.
  void flush();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui::raster
