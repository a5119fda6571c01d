#pragma once
// Drawing: paints, shaders, paths and the Canvas interface. Render objects and custom
// painters draw on a Canvas; RecordingCanvas keeps every command so that tests can read
// what was drawn, and a raster backend (Cairo) implements Canvas to make pixels. A Picture
// is a recording that can be played back onto another canvas.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/foundation/color.h"
#include "ui/foundation/geometry.h"

namespace ui {

class Paragraph;

enum class PaintingStyle { fill, stroke };
enum class StrokeCap { butt, round, square };
enum class StrokeJoin { miter, round, bevel };
enum class TileMode { clamp, repeated, mirror, decal };
enum class BlendMode { srcOver, src, dst, srcIn, dstIn, srcOut, dstOut, srcATop, clear, modulate, multiply, screen, plus };
enum class FilterQuality { none, low, medium, high };
// How a box clips what it paints (none, or hard or anti-aliased edges).
enum class Clip { none, hardEdge, antiAlias, antiAliasWithSaveLayer };

// An absolute gradient (the platform's ui.Gradient).
struct Shader {
  enum class Kind { linear, radial, sweep } kind = Kind::linear;
  std::vector<Color> colors{};
  std::vector<double> stops{};  // empty: evenly spread
  Offset from{}, to{};            // linear
  Offset center{};              // radial and sweep
  double radius = 0;          // radial
  double startAngle = 0, endAngle = 6.283185307179586;  // sweep, radians
  TileMode tileMode = TileMode::clamp;
  bool operator==(const Shader&) const = default;

  static Shader linear(Offset from, Offset to, std::vector<Color> colors, std::vector<double> stops = {},
                       TileMode tile = TileMode::clamp);
  static Shader radial(Offset center, double radius, std::vector<Color> colors, std::vector<double> stops = {},
                       TileMode tile = TileMode::clamp);
  static Shader sweep(Offset center, std::vector<Color> colors, std::vector<double> stops = {},
                      double startAngle = 0, double endAngle = 6.283185307179586);
};

// Gradients placed by alignment in a box (the painting library's gradients).
struct LinearGradient {
  Alignment begin = Alignment::centerLeft();
  Alignment end = Alignment::centerRight();
  std::vector<Color> colors{};
  std::vector<double> stops{};
  TileMode tileMode = TileMode::clamp;
  Shader createShader(const Rect& rect) const;
  bool operator==(const LinearGradient&) const = default;
};
struct RadialGradient {
  Alignment center = Alignment::center();
  double radius = 0.5;  // of the shorter side
  std::vector<Color> colors{};
  std::vector<double> stops{};
  TileMode tileMode = TileMode::clamp;
  Shader createShader(const Rect& rect) const;
  bool operator==(const RadialGradient&) const = default;
};
struct SweepGradient {
  Alignment center = Alignment::center();
  double startAngle = 0, endAngle = 6.283185307179586;
  std::vector<Color> colors{};
  std::vector<double> stops{};
  Shader createShader(const Rect& rect) const;
  bool operator==(const SweepGradient&) const = default;
};
using Gradient = std::variant<LinearGradient, RadialGradient, SweepGradient>;
Shader createShader(const Gradient& g, const Rect& rect);

// A colour filter: the colour blended over what is drawn (srcIn: a tint that keeps the alpha),
// or, when `matrix` holds 20 values, a colour matrix (rows R, G, B, A of four factors on the
// unpremultiplied channels 0..1 and an offset), or with `luminanceAlpha` the colour at the
// pixel's luminance times its alpha. A layer's paint applies it to the whole layer.
struct ColorFilter {
  Color color{};
  BlendMode blendMode = BlendMode::srcIn;
  std::vector<double> matrix{};
  bool luminanceAlpha = false;
  bool operator==(const ColorFilter&) const = default;

  static ColorFilter mode(Color color, BlendMode blendMode) { return {color, blendMode, {}, false}; }
  static ColorFilter colorMatrix(std::vector<double> m) { return {Color(0), BlendMode::dst, std::move(m), false}; }
  // The colour with each pixel's luminance (times its coverage) as alpha: a vibrant
  // lock-screen look that keeps the edges' antialiasing.
  static ColorFilter luminanceToAlpha(Color color) { return {color, BlendMode::dst, {}, true}; }
  // Whether the filter works on each pixel (a matrix or the luminance), not as a tint.
  bool isPerPixel() const { return luminanceAlpha || matrix.size() == 20; }
  // Grey by luminance (s = 0) to the colours as they are (s = 1).
  static ColorFilter saturation(double s);
  // Applies the filter to one unpremultiplied colour.
  Color apply(Color c) const;
};

struct Paint {
  Color color{0xFF000000};
  PaintingStyle style = PaintingStyle::fill;
  double strokeWidth = 0;
  StrokeCap strokeCap = StrokeCap::butt;
  StrokeJoin strokeJoin = StrokeJoin::miter;
  BlendMode blendMode = BlendMode::srcOver;
  std::optional<Shader> shader{};
  std::optional<ColorFilter> colorFilter{};
  double maskBlurSigma = 0;  // a normal blur of the shape, 0 for none
  FilterQuality filterQuality = FilterQuality::none;
  bool isAntiAlias = true;
  bool operator==(const Paint&) const = default;

  static Paint fill(Color c) { Paint p; p.color = c; return p; }
  static Paint stroke(Color c, double width) {
    Paint p;
    p.color = c;
    p.style = PaintingStyle::stroke;
    p.strokeWidth = width;
    return p;
  }
};

enum class PathFillType { nonZero, evenOdd };

// A sequence of sub-paths. Kept as the commands it was built from (a backend replays them).
class Path {
 public:
  struct Verb {
    enum class Kind { moveTo, lineTo, quadTo, cubicTo, arcTo, close } kind;
    Offset p1{}, p2{}, p3{};        // points of the verb
    Rect oval{};                // arcTo: the oval the arc lies on
    double start = 0, sweep = 0;
    bool forceMoveTo = false;
    bool operator==(const Verb&) const = default;
  };

  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void relativeLineTo(double dx, double dy);
  void quadraticBezierTo(double x1, double y1, double x2, double y2);
  void cubicTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void arcTo(const Rect& oval, double startAngle, double sweepAngle, bool forceMoveTo);
  void addRect(const Rect& r);
  void addRRect(const RRect& r);
  void addOval(const Rect& r);
  void addArc(const Rect& oval, double startAngle, double sweepAngle);
  void addPolygon(const std::vector<Offset>& points, bool close);
  void addPath(const Path& other, Offset offset);
  void close();
  void reset() { verbs_.clear(); }

  PathFillType fillType = PathFillType::nonZero;
  const std::vector<Verb>& verbs() const { return verbs_; }
  bool isEmpty() const { return verbs_.empty(); }
  // Bounds of the path's points (curves sampled).
  Rect getBounds() const;
  // Whether a point is inside the filled path (curves flattened).
  bool contains(Offset p) const;
  Path shift(Offset o) const;
  Path transform(const Transform2D& t) const;
  // The path as polylines, curves sampled at `segments` points each.
  std::vector<std::vector<Offset>> flatten(int segments = 16) const;
  bool operator==(const Path&) const = default;

 private:
  Offset current_;
  Offset start_;
  std::vector<Verb> verbs_;
};

// An image by asset name; decoding belongs to the raster backend.
struct ImageRef {
  std::string asset{};
  Size size{};  // natural size in logical pixels when known
  bool operator==(const ImageRef&) const = default;
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void save() = 0;
  // Everything until the matching restore is composited with the paint's alpha and blend.
  virtual void saveLayer(std::optional<Rect> bounds, const Paint& paint) = 0;
  virtual void restore() = 0;
  virtual int getSaveCount() const = 0;
  virtual void translate(double dx, double dy) = 0;
  virtual void scale(double sx, double sy) = 0;
  virtual void rotate(double radians) = 0;
  virtual void transform(const Transform2D& t) = 0;
  virtual void clipRect(const Rect& r) = 0;
  virtual void clipRRect(const RRect& r) = 0;
  virtual void clipPath(const Path& p) = 0;
  virtual void drawColor(Color c, BlendMode mode) = 0;
  virtual void drawPaint(const Paint& p) = 0;
  virtual void drawLine(Offset p1, Offset p2, const Paint& paint) = 0;
  virtual void drawRect(const Rect& r, const Paint& paint) = 0;
  virtual void drawRRect(const RRect& r, const Paint& paint) = 0;
  virtual void drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) = 0;
  virtual void drawOval(const Rect& r, const Paint& paint) = 0;
  virtual void drawCircle(Offset c, double radius, const Paint& paint) = 0;
  // Angles in radians, 0 at three o'clock, positive clockwise.
  virtual void drawArc(const Rect& oval, double startAngle, double sweepAngle, bool useCenter, const Paint& paint) = 0;
  virtual void drawPath(const Path& path, const Paint& paint) = 0;
  virtual void drawParagraph(const std::shared_ptr<const Paragraph>& paragraph, Offset offset) = 0;
  virtual void drawImageRect(const ImageRef& image, std::optional<Rect> src, const Rect& dst, const Paint& paint) = 0;
  virtual void drawShadow(const Path& path, Color color, double elevation, bool transparentOccluder) = 0;
  // Blurs what has been drawn so far inside `area` (a frosted pane); `sigma` in logical pixels.
  // A canvas without pixels records or ignores it.
  virtual void blurBackdrop(const RRect& area, double sigma) { (void)area, (void)sigma; }
  // Until coverEnds(), the drawings may leave the pixels wholly inside `rects` (the current
  // space's) as they are: a drawing after them sets each of those pixels opaque whatever it
  // held, and nothing reads them meanwhile but to set the same pixel (a box's shadow under its
  // opaque fill or child). A canvas that draws everything ignores it.
  virtual void coverBegins(const std::vector<Rect>& rects) { (void)rects; }
  virtual void coverEnds() {}
};

enum class DrawOp {
  color, paint, line, rect, rrect, drrect, oval, circle, arc, path, paragraph, image, shadow, backdropBlur,
  save, saveLayer, restore, clipRect, clipRRect, clipPath
};
const char* drawOpName(DrawOp op);

// One recorded command, with the transform and layer opacity in force when it was made.
struct DrawCommand {
  DrawOp op = DrawOp::rect;
  Paint paint{};
  Rect rect{};            // rect, oval, arc oval, image destination, clip rect, layer bounds
  RRect rrect{}, inner{};   // rrect, drrect, clipRRect
  Offset p1{}, p2{};        // line ends; circle centre in p1; paragraph offset in p1
  double radius = 0;       // circle radius; the backdrop blur's sigma
  double startAngle = 0, sweepAngle = 0;
  bool useCenter = false;
  Path path{};
  std::shared_ptr<const Paragraph> paragraph{};
  std::string text{};     // paragraph text
  ImageRef image{};
  std::optional<Rect> imageSrc{};
  Color shadowColor{};
  double elevation = 0;
  BlendMode blendMode = BlendMode::srcOver;
  Transform2D matrix{};   // current transform
  double opacity = 1;   // product of the enclosing layers' alphas
  std::optional<Rect> clip{};  // current clip bounds in canvas coordinates, when any
};

class Picture {
 public:
  Picture() = default;
  explicit Picture(std::vector<DrawCommand> c) : commands_(std::move(c)) {}
  const std::vector<DrawCommand>& commands() const { return commands_; }
  // Replays onto another canvas (matrix and opacity come from the replayed save stack).
  void playback(Canvas& canvas) const;

 private:
  std::vector<DrawCommand> commands_;
};

class RecordingCanvas final : public Canvas {
 public:
  RecordingCanvas();
  void save() override;
  void saveLayer(std::optional<Rect> bounds, const Paint& paint) override;
  void restore() override;
  int getSaveCount() const override { return int(stack_.size()); }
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

  const std::vector<DrawCommand>& commands() const { return commands_; }
  // Only the drawing commands (no save, restore or clip).
  std::vector<DrawCommand> draws() const;
  std::vector<DrawCommand> draws(DrawOp op) const;
  // The texts of every paragraph drawn, in order.
  std::vector<std::string> texts() const;
  Picture endRecording() const { return Picture(commands_); }
  const Transform2D& currentTransform() const { return stack_.back().matrix; }

 private:
  struct Frame {
    Transform2D matrix{};
    double opacity = 1;
    std::optional<Rect> clip{};
    bool layer = false;
  };
  DrawCommand base(DrawOp op) const;
  void record(DrawCommand c) { commands_.push_back(std::move(c)); }
  void applyClip(const Rect& bounds);
  std::vector<Frame> stack_;
  std::vector<DrawCommand> commands_;
};

}  // namespace ui
