// The Cairo canvas, pixel by pixel: shapes, strokes, corners, borders, gradients, shadows,
// layers, clips and transforms.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <cairo.h>

#include "ui/painting/asset_bundle.h"
#include "ui/painting/decoration.h"
#include "ui/raster/cairo_canvas.h"
#include "ui/raster/pixels/blur.h"
#include "ui/raster/pixels/layer_pool.h"
#include "ui/raster/pixels/row_kernels.h"
#include "ui/raster/pixels/shortcuts.h"
#include "ui/raster/pixels/tint.h"
#include "ui/raster/raster_internal.h"
#include "ui/raster/renderer.h"

namespace ui::raster {
namespace {

constexpr Color kRed{0xFFFF0000}, kBlue{0xFF0000FF}, kNavy{0xFF00193E}, kCoral{0xFFFF8F6E}, kHalf{0x80FF0000};

RasterImage draw(int w, int h, const std::function<void(Canvas&)>& f, double dpr = 1) {
  RasterImage img(int(w * dpr), int(h * dpr));
  CairoCanvas c(img, dpr);
  f(c);
  c.flush();
  return img;
}

::testing::AssertionResult near(Color got, Color want, int tolerance = 3) {
  if (colorDistance(got, want) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got.toString() << " is not " << want.toString();
}

// What `make` gives with the shortcuts `which` switched to `on` while it runs.
template <class Which, class Make>
auto switched(const Which& which, bool on, const Make& make) {
  const pixels::Switched scope(which, on);
  return make();
}
// A picture of the general drawing: the shortcuts the tests compare with it off.
template <class Make>
auto generalDrawing(const Make& make) {
  return switched(pixels::kCompared, false, make);
}

TEST(CairoCanvas, FillsStrokesAndRoundedCornersLandWhereTheyAreDrawn) {
  auto img = draw(100, 100, [](Canvas& c) {
    c.drawRRect(RRect::fromRectAndRadius(Rect::fromLTWH(10, 10, 80, 40), Radius::circular(20)), Paint::fill(kNavy));
    c.drawLine({10, 80}, {90, 80}, Paint::stroke(kRed, 4));
  });
  EXPECT_TRUE(near(img.pixel(50, 30), kNavy));
  EXPECT_EQ(img.pixel(11, 11).alpha(), 0) << "outside the rounded corner";
  EXPECT_TRUE(near(img.pixel(30, 11), kNavy)) << "the straight top edge between the corners";
  EXPECT_TRUE(near(img.pixel(50, 80), kRed));
  EXPECT_EQ(img.pixel(50, 85).alpha(), 0);
  EXPECT_EQ(img.pixel(5, 5).alpha(), 0);
}

// A picture whose pixels start as garbage: the canvas clears it before its first drawing but
// for the pixels that drawing covers opaquely, so each case matches the same drawing on a
// cleared one.
TEST(CairoCanvas, AnUndefinedTargetEndsAsIfDrawnOnACleanOne) {
  const std::pair<const char*, std::function<void(Canvas&)>> cases[] = {
      {"nothing drawn", [](Canvas&) {}},
      {"a small rect", [](Canvas& c) { c.drawRect(Rect::fromLTWH(5, 5, 10, 10), Paint::fill(kBlue)); }},
      {"a full translucent rect",
       [](Canvas& c) { c.drawRect(Rect::fromLTWH(0, 0, 40, 30), Paint::fill(kHalf)); }},
      {"a full rect inside a clip",
       [](Canvas& c) {
         c.clipRect(Rect::fromLTWH(0, 0, 20, 30));
         c.drawRect(Rect::fromLTWH(0, 0, 40, 30), Paint::fill(kNavy));
       }},
      {"a full rect in a layer",
       [](Canvas& c) {
         c.saveLayer(std::nullopt, Paint::fill(Color(0x80000000)));
         c.drawRect(Rect::fromLTWH(0, 0, 40, 30), Paint::fill(kNavy));
         c.restore();
       }},
      {"a rotated full rect",
       [](Canvas& c) {
         c.rotate(0.1);
         c.drawRect(Rect::fromLTWH(0, 0, 40, 30), Paint::fill(kNavy));
       }},
      {"an opaque cover, then more",
       [](Canvas& c) {
         c.drawRect(Rect::fromLTWH(-1, -1, 42, 32), Paint::fill(kNavy));
         c.drawCircle({20, 15}, 8, Paint::fill(kHalf));
       }},
      {"an opaque paint", [](Canvas& c) { c.drawColor(kCoral, BlendMode::srcOver); }},
      {"a translucent paint over an opaque one, then more",
       [](Canvas& c) {
         c.drawColor(kCoral, BlendMode::srcOver);
         c.drawRect(Rect::fromLTWH(0, 0, 40, 30), Paint::fill(kHalf));
         c.drawCircle({20, 15}, 8, Paint::fill(kBlue));
       }},
      {"an opaque gradient cover, then more",
       [](Canvas& c) {
         Paint p;
         p.shader = Shader::linear({0, 3}, {0, 27}, {kNavy, kCoral});
         c.drawRect(Rect::fromLTWH(0, 0, 40, 30), p);
         c.drawCircle({20, 15}, 8, Paint::fill(kHalf));
       }},
      {"a part covered, edges between pixels",
       [](Canvas& c) {
         c.drawRect(Rect::fromLTWH(3.3, 2.7, 20.1, 15.2), Paint::fill(kNavy));
         c.drawCircle({20, 15}, 8, Paint::fill(kHalf));
       }},
      {"a part covered, mirrored and clipped",
       [](Canvas& c) {
         c.translate(40, 0);
         c.scale(-1, 1);
         c.clipRect(Rect::fromLTWH(5.5, 0, 30, 20.25));
         c.drawRect(Rect::fromLTWH(0, 4, 40, 30), Paint::fill(kBlue));
       }},
      {"an opaque paint inside a clip",
       [](Canvas& c) {
         c.clipRect(Rect::fromLTWH(10, 10, 10, 10));
         c.drawPaint(Paint::fill(kRed));
       }},
      {"a part covered in a saved state, then more after it",
       [](Canvas& c) {
         c.save();
         c.translate(1.5, 0);
         c.clipRect(Rect::fromLTWH(0, 6.25, 40, 30));
         c.drawRect(Rect::fromLTWH(0, 0, 30, 20), Paint::fill(kNavy));
         c.restore();
         c.drawCircle({30, 20}, 8, Paint::fill(kHalf));
       }},
      {"a rounded opaque cover, then more",
       [](Canvas& c) {
         c.drawRRect(RRect::fromRectAndCorners(Rect::fromLTWH(-1, 2.3, 42, 30),
                                               BorderRadius::vertical(Radius::circular(6.2), Radius::zero())),
                     Paint::fill(kNavy));
         c.drawCircle({20, 15}, 8, Paint::fill(kHalf));
       }},
      {"a rounded part covered, edges between pixels",
       [](Canvas& c) {
         c.drawRRect(RRect::fromRectAndRadius(Rect::fromLTWH(3.3, 2.7, 30.1, 12.2), Radius::circular(5)),
                     Paint::fill(kBlue));
       }},
      {"a tall rounded part covered",
       [](Canvas& c) {
         c.drawRRect(RRect::fromRectAndRadius(Rect::fromLTWH(8.5, 0.5, 10, 29), Radius::elliptical(4, 9)),
                     Paint::fill(kBlue));
       }},
      {"a full rect in a layer inside a saved state",
       [](Canvas& c) {
         c.save();
         c.saveLayer(std::nullopt, Paint::fill(Color(0x80000000)));
         c.drawRect(Rect::fromLTWH(0, 0, 40, 30), Paint::fill(kNavy));
         c.restore();
         c.restore();
       }},
  };
  for (const auto& [name, paint] : cases) {
    const RasterImage clean = draw(40, 30, paint, 2);
    RasterImage img(80, 60, RasterImage::Undefined{});
    std::fill(img.pixels.begin(), img.pixels.end(), 0xDEADBEEFu);
    {
      CairoCanvas c(img, 2, true);
      paint(c);
      c.flush();
    }
    EXPECT_TRUE(img.pixels == clean.pixels) << name;
  }
}

// A paragraph on a picture still to be cleared sets only the rows its ink reaches, so that a
// large layer below it takes the rest as the pending pixel: each case, drawn over memory left
// magenta, must give the pixels of the same drawing on a clean picture. Paragraphs above the
// layer, across its rows and below it, turned, mirrored, with shadows (a blurred one settles
// all), in two scripts, past the picture's top; whole fills after one (an opaque one, and a
// translucent one that must blend over what the paragraph set).
TEST(CairoCanvas, AParagraphOnAPictureStillToBeClearedSetsOnlyItsRows) {
  installRasterBackend();
  constexpr double kW = 240, kH = 300, kDpr = 2.625;
  auto text = [](const std::string& s, double size, std::vector<Shadow> shadows = {}) {
    TextStyle style;
    style.fontSize = size;
    style.color = Color(0xFFF4F0E8);
    style.shadows = std::move(shadows);
    return pangoLayout({TextRun{s, style}}, ParagraphStyle{}, {}, 200);
  };
  const auto title = text("Try Mosque Radar", 22), body = text("Swipe across your prayer page and watch", 11);
  const auto arabic = text("\u062c\u0631\u0651\u0628 \u0631\u0627\u062f\u0627\u0631 \u0627\u0644\u0645\u0633\u0627\u062c\u062f", 16);
  const auto shadowed = text("Dhuhr 12:16", 14, {Shadow{Color(0x80000000), {2.5, 3.5}, 0}});
  const auto blurred = text("Asr 15:16", 14, {Shadow{Color(0x80000000), {0, 2}, 3}});
  // A large layer from `top` down: a translucent frame, an opaque screen, a fade at its foot.
  auto layer = [](double top) {
    return [top](Canvas& c) {
      const Rect b = Rect::fromLTWH(6.3, top, 226.6, kH - top - 2.2);
      c.saveLayer(b, Paint{});
      c.drawRRect(RRect::fromRectAndRadius(b, Radius::circular(20)), Paint::fill(Color(0x73C6CDD8)));
      c.drawRect(b.deflate(6), Paint::fill(Color(0xFFCFE3F5)));
      c.drawCircle({b.left + 50, b.top + 40}, 21, Paint::fill(kHalf));
      Paint mask;
      mask.shader = Shader::linear({0, b.top}, {0, b.bottom}, {Color(0xFFFFFFFF), Color(0xFFFFFFFF), Color(0x00FFFFFF)},
                                   {0, 0.85, 1});
      mask.blendMode = BlendMode::dstIn;
      c.drawRect(b, mask);
      c.restore();
    };
  };
  const std::vector<std::pair<std::string, std::function<void(Canvas&)>>> cases = {
      {"a heading above a large layer",
       [&](Canvas& c) {
         c.drawRect(Rect::fromLTWH(0, 0, kW, kH), Paint::fill(kNavy));
         c.drawParagraph(title, {14.3, 6.1});
         c.drawParagraph(body, {14.3, 36.7});
         layer(75.4)(c);
         c.drawParagraph(body, {20, 282.5});
       }},
      {"a heading across the layer's rows",
       [&](Canvas& c) {
         c.drawRect(Rect::fromLTWH(0, 0, kW, kH), Paint::fill(kNavy));
         c.drawParagraph(title, {14.3, 30.2});
         layer(41.9)(c);
       }},
      {"turned, mirrored and past the top",
       [&](Canvas& c) {
         c.drawRect(Rect::fromLTWH(0, 0, kW, kH), Paint::fill(kNavy));
         c.save();
         c.rotate(0.08);
         c.drawParagraph(title, {14.3, -9.5});
         c.restore();
         c.save();
         c.translate(kW, 0);
         c.scale(-1, 1);
         c.drawParagraph(arabic, {30.5, 22.2});
         c.restore();
         layer(60)(c);
       }},
      {"shadows, a blurred one settling all",
       [&](Canvas& c) {
         c.drawRect(Rect::fromLTWH(0, 0, kW, kH), Paint::fill(kNavy));
         c.drawParagraph(shadowed, {12.2, 4.4});
         layer(40)(c);
         c.drawParagraph(blurred, {12.2, 20.4});
       }},
      {"a blurred shadow first", [&](Canvas& c) {
         c.drawRect(Rect::fromLTWH(0, 0, kW, kH), Paint::fill(kNavy));
         c.drawParagraph(blurred, {12.2, 4.4});
         layer(40)(c);
       }},
      {"an opaque fill over it all after a paragraph",
       [&](Canvas& c) {
         c.drawParagraph(title, {14.3, 6.1});
         c.drawColor(kCoral, BlendMode::srcOver);
         c.drawParagraph(body, {14.3, 120.7});
         layer(150)(c);
       }},
      {"a translucent fill over it all after a paragraph",
       [&](Canvas& c) {
         c.drawRect(Rect::fromLTWH(0, 0, kW, kH), Paint::fill(kNavy));
         c.drawParagraph(title, {14.3, 6.1});
         c.drawRect(Rect::fromLTWH(0, 0, kW, kH), Paint::fill(Color(0x60FF8F6E)));
         layer(58.4)(c);
       }},
      {"paragraphs only, on nothing", [&](Canvas& c) {
         c.drawParagraph(title, {14.3, 100.1});
         c.drawParagraph(arabic, {30.5, 180.2});
       }},
  };
  // Against the drawing with no clear kept pending and no layer in the picture's pixels, each
  // layer fresh from Cairo (which knows it clear: a pooled one it does not).
  const pixels::Switched fresh(pixels::Shortcut::layerPool, false);
  for (double dpr : {1.0, kDpr}) {
    for (const auto& [name, paint] : cases) {
      const RasterImage clean = [&] {
        const pixels::Switched cleared({pixels::Shortcut::deferredClear, pixels::Shortcut::layerInPlace}, false);
        return draw(int(kW), int(kH), paint, dpr);
      }();
      RasterImage img(int(kW * dpr), int(kH * dpr), RasterImage::Undefined{});
      std::fill(img.pixels.begin(), img.pixels.end(), 0xFFFF00FFu);
      const size_t before = pixels::LayerInPlace::drawn();
      {
        CairoCanvas c(img, dpr, true);
        paint(c);
        c.flush();
      }
      if (dpr > 1 && name.starts_with("a heading")) EXPECT_GT(pixels::LayerInPlace::drawn(), before) << name;
      size_t differ = 0;
      for (size_t i = 0; i < img.pixels.size(); ++i) differ += img.pixels[i] != clean.pixels[i];
      EXPECT_EQ(differ, 0u) << name << " at " << dpr << "x";
    }
  }
}

TEST(CairoCanvas, APixelRatioScalesEveryCoordinate) {
  auto img = draw(50, 50, [](Canvas& c) { c.drawRect(Rect::fromLTWH(10, 10, 10, 10), Paint::fill(kBlue)); }, 3);
  EXPECT_EQ(img.width, 150);
  EXPECT_TRUE(near(img.pixel(31, 31), kBlue));
  EXPECT_TRUE(near(img.pixel(58, 58), kBlue));
  EXPECT_EQ(img.pixel(61, 61).alpha(), 0);
}

TEST(CairoCanvas, BoxDecorationsPaintFillBorderAndShadow) {
  BoxDecoration d{.color = kNavy, .border = Border::all(kCoral, 2), .borderRadius = BorderRadius::circular(5),
                  .boxShadow = {BoxShadow{Color(0xFF000000), Offset(0, 10), 6, 0}}};
  auto img = draw(120, 120, [&](Canvas& c) { d.paint(c, Rect::fromLTWH(20, 20, 80, 60)); });
  EXPECT_TRUE(near(img.pixel(60, 50), kNavy));
  EXPECT_TRUE(near(img.pixel(60, 21), kCoral)) << "the border inside the box edge";
  // Below the box the shadow fades out.
  Color below = img.pixel(60, 84), further = img.pixel(60, 98);
  EXPECT_GT(below.alpha(), 60);
  EXPECT_LT(further.alpha(), below.alpha());
  EXPECT_EQ(img.pixel(60, 115).alpha(), 0);
}

TEST(CairoCanvas, LinearRadialAndSweepGradientsRunAlongTheirGeometry) {
  auto lin = draw(100, 10, [](Canvas& c) {
    Paint p;
    p.shader = LinearGradient{Alignment::centerLeft(), Alignment::centerRight(), {kRed, kBlue}}.createShader(Rect::fromLTWH(0, 0, 100, 10));
    c.drawRect(Rect::fromLTWH(0, 0, 100, 10), p);
  });
  EXPECT_TRUE(near(lin.pixel(0, 5), kRed, 8));
  EXPECT_TRUE(near(lin.pixel(99, 5), kBlue, 8));
  EXPECT_TRUE(near(lin.pixel(50, 5), Color::lerp(kRed, kBlue, 0.5), 8));

  auto rad = draw(100, 100, [](Canvas& c) {
    Paint p;
    p.shader = RadialGradient{Alignment::center(), 0.5, {kRed, kBlue}}.createShader(Rect::fromLTWH(0, 0, 100, 100));
    c.drawRect(Rect::fromLTWH(0, 0, 100, 100), p);
  });
  EXPECT_TRUE(near(rad.pixel(50, 50), kRed, 8));
  EXPECT_TRUE(near(rad.pixel(99, 50), kBlue, 8));
  EXPECT_TRUE(near(rad.pixel(0, 0), kBlue, 8));

  // Sweep: 0 at three o'clock, clockwise: right red, bottom a quarter of the way, left half.
  auto sweep = draw(100, 100, [](Canvas& c) {
    Paint p;
    p.shader = SweepGradient{Alignment::center(), 0, 6.283185307179586, {kRed, kBlue}}.createShader(Rect::fromLTWH(0, 0, 100, 100));
    c.drawRect(Rect::fromLTWH(0, 0, 100, 100), p);
  });
  EXPECT_TRUE(near(sweep.pixel(95, 52), kRed, 20));
  EXPECT_TRUE(near(sweep.pixel(50, 95), Color::lerp(kRed, kBlue, 0.25), 20));
  EXPECT_TRUE(near(sweep.pixel(5, 50), Color::lerp(kRed, kBlue, 0.5), 20));
  EXPECT_TRUE(near(sweep.pixel(50, 5), Color::lerp(kRed, kBlue, 0.75), 20));
}

TEST(CairoCanvas, LayersClipsAndTransformsCompose) {
  auto img = draw(100, 100, [](Canvas& c) {
    c.saveLayer(std::nullopt, Paint::fill(Color(0xFF000000).withOpacity(0.5)));
    c.drawRect(Rect::fromLTWH(0, 0, 50, 50), Paint::fill(kRed));
    c.restore();
    c.save();
    c.clipRect(Rect::fromLTWH(50, 0, 25, 50));
    c.drawRect(Rect::fromLTWH(50, 0, 50, 50), Paint::fill(kBlue));
    c.restore();
    c.save();
    c.translate(50, 50);
    c.scale(2, 2);
    c.drawRect(Rect::fromLTWH(0, 0, 10, 10), Paint::fill(kNavy));
    c.restore();
    c.save();
    c.scale(0, 1);  // degenerate: draws nothing, never breaks the canvas
    c.drawRect(Rect::fromLTWH(0, 60, 40, 40), Paint::fill(kRed));
    c.restore();
    c.drawCircle({20, 80}, 5, Paint::fill(kBlue));
  });
  Color half = img.pixel(25, 25);
  EXPECT_NEAR(half.alpha(), 128, 2);
  EXPECT_TRUE(near(half.withAlpha(255), kRed));
  EXPECT_TRUE(near(img.pixel(60, 25), kBlue));
  EXPECT_EQ(img.pixel(80, 25).alpha(), 0) << "clipped away";
  EXPECT_TRUE(near(img.pixel(68, 68), kNavy));
  EXPECT_EQ(img.pixel(72, 72).alpha(), 0);
  EXPECT_EQ(img.pixel(5, 65).alpha(), 0);
  EXPECT_TRUE(near(img.pixel(20, 80), kBlue)) << "drawing goes on after the degenerate transform";
}

// A layer of a megabyte or more lives in the pictures' memory: fresh from the system, or a
// block another picture gave back with its pixels still in it; either way it starts clear.
TEST(CairoCanvas, ALargeLayerStartsClearWhateverMemoryItTakes) {
  constexpr int kW = 640, kH = 480;
  // Layers of 1.1 and 1.2 MB, sizes no other test takes (nor the picture, nor each other: the
  // canvas keeps a layer's surface for the next of its size).
  for (int layerWidth : {620, 600}) {
    const bool reused = layerWidth == 600;
    if (reused) {
      const size_t bytes = size_t(layerWidth) * 4 * kH;
      void* dirty = takePixelMemory(bytes);
      std::memset(dirty, 0xAB, bytes);
      givePixelMemory(dirty, bytes);
    }
    auto img = draw(kW, kH, [layerWidth](Canvas& c) {
      c.drawRect(Rect::fromLTWH(0, 0, kW, kH), Paint::fill(kNavy));
      c.saveLayer(Rect::fromLTWH(0, 0, layerWidth, kH), Paint::fill(Color(0xFF000000).withOpacity(0.5)));
      c.drawRect(Rect::fromLTWH(10, 10, 100, 100), Paint::fill(kRed));
      c.restore();
    });
    EXPECT_EQ(img.pixel(300, 300), kNavy) << (reused ? "reused memory" : "fresh memory");
    EXPECT_EQ(img.pixel(layerWidth - 1, kH - 1), kNavy);
    EXPECT_TRUE(near(img.pixel(50, 50), Color(0xFF800C1F)));
  }
}

// A large layer on the picture is drawn in the picture's own pixels, what lay under it kept
// aside by rows: it must give the pixels of a layer of its own, over a lattice of boxes between
// pixels and at the picture's edges, scales, clips around it, what lies under it (plain, one
// colour a row, rows of their own, too many of those, a clear still pending), the layer's paint
// (plain, faded, a tint, a per-pixel filter, a blend) and what is drawn in it (a translucent frame, a rounded clip, a
// backdrop blur, a layer inside, a fade mask).
TEST(CairoCanvas, ALargeLayerDrawnInThePicturesOwnPixelsGivesTheLayersPixels) {
  constexpr double kSide = 240, kDpr = 3;
  // `pending`: a picture over undefined memory (magenta) whose whole fill is still to be set.
  enum class Under { plain, rows, someRows, everyRow, nothing, pending };
  enum class Kind { masked, plain, faded, tint, filter, blend };
  enum class Around { none, rect, rounded };
  struct Case {
    Rect box;
    double scale;
    Under under;
    Kind kind;
    Around around;
  };
  auto scene = [](const Case& k) {
    return [k](Canvas& c) {
      switch (k.under) {
        case Under::plain:
        case Under::pending: c.drawRect(Rect::fromLTWH(0, 0, kSide, kSide), Paint::fill(kNavy)); break;
        case Under::rows: {
          Paint p;
          p.shader = Shader::linear({0, 0}, {0, kSide}, {kNavy, Color(0xFF3050A0)});
          c.drawRect(Rect::fromLTWH(0, 0, kSide, kSide), p);
          break;
        }
        case Under::someRows:
        case Under::everyRow:
          c.drawRect(Rect::fromLTWH(0, 0, kSide, kSide), Paint::fill(kNavy));
          for (double x = 1.3; x < kSide; x += 9.1) {
            const double h = k.under == Under::someRows ? 6.2 : kSide;
            c.drawRect(Rect::fromLTWH(x, 40.4, 3.3, h), Paint::fill(Color(0xC0FF8F6E)));
          }
          break;
        case Under::nothing: break;
      }
      c.save();
      if (k.around == Around::rect) c.clipRect(Rect::fromLTRB(2.2, 5.5, 203.3, 231.9));
      if (k.around == Around::rounded) c.clipRRect(RRect::fromRectAndRadius(Rect::fromLTWH(1, 2, 236, 235), Radius::circular(41)));
      c.scale(k.scale, k.scale);
      Paint layer;
      if (k.kind == Kind::faded) layer = Paint::fill(Color(0xFF000000).withOpacity(0.6));
      if (k.kind == Kind::tint) layer.colorFilter = ColorFilter::mode(kCoral.withOpacity(0.8), BlendMode::srcIn);
      if (k.kind == Kind::filter) layer.colorFilter = ColorFilter::colorMatrix({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0});
      if (k.kind == Kind::blend) layer.blendMode = BlendMode::multiply;
      const Rect& b = k.box;
      c.saveLayer(b, layer);
      // A phone's frame: translucent, its screen under a rounded clip, a blurred bar at its foot.
      const auto top = [](Rect r, double radius) {
        return RRect::fromRectAndCorners(r, BorderRadius::vertical(Radius::circular(radius), Radius::circular(0)));
      };
      c.drawRRect(top(b, 30), Paint::fill(Color(0x73C6CDD8)));
      c.save();
      c.clipRRect(top(b.deflate(4.3), 24));
      Paint sky;
      sky.shader = Shader::linear({0, b.top}, {0, b.bottom}, {Color(0xFFCFE3F5), Color(0xFFF7FBFE)});
      c.drawRect(b, sky);
      c.drawCircle({b.left + 60.3, b.top + 50.7}, 33.1, Paint::fill(kHalf));
      c.drawLine({b.left, b.top + 90.2}, {b.right, b.top + 70.9}, Paint::stroke(kBlue, 2.3));
      c.saveLayer(Rect::fromLTWH(b.left + 20.5, b.top + 110.1, 60, 30), Paint::fill(Color(0xFF000000).withOpacity(0.5)));
      c.drawRect(Rect::fromLTWH(b.left + 10, b.top + 100, 80, 60), Paint::fill(kRed));
      c.restore();
      const RRect bar = RRect::fromRectAndRadius(Rect::fromLTRB(b.left, b.bottom - 30.7, b.right, b.bottom), Radius::circular(0));
      c.blurBackdrop(bar, 6);
      c.drawRect(bar.rect, Paint::fill(Color(0x40FFFFFF)));
      c.restore();
      if (k.kind == Kind::masked) {
        Paint mask;
        mask.shader = Shader::linear({0, b.top}, {0, b.bottom}, {Color(0xFFFFFFFF), Color(0xFFFFFFFF), Color(0x80FFFFFF), Color(0x00FFFFFF)},
                                     {0, 0.9, 0.95, 1});
        mask.blendMode = BlendMode::dstIn;
        c.drawRect(b, mask);
      }
      c.restore();
      c.restore();
      c.drawCircle({120, 236}, 20, Paint::fill(kHalf));  // after it, across its foot
    };
  };
  std::vector<Case> cases;
  const Rect boxes[] = {Rect::fromLTWH(0, 0, 230, 232.6),        Rect::fromLTWH(4.37, 1.71, 221.05, 228.3),
                        Rect::fromLTWH(9.9, 13.3, 215.4, 226.7),  Rect::fromLTWH(3.5, 0.5, 236.5, 239.5),
                        Rect::fromLTWH(7.77, 2.5, 224.1, 222.22), Rect::fromLTWH(-6.1, 4.4, 240, 220)};
  for (int i = 0; i < 48; ++i) {
    // A plain layer half the time (masked or not), as a shader mask's is.
    const Kind kind = i % 2 ? Kind(i / 2 % 2) : Kind(2 + (i / 2 + i / 6) % 4);
    cases.push_back({boxes[i % 6], i % 4 == 3 ? 0.8 : 1.0, Under((i + i / 6) % 6), kind, Around((i / 2) % 3)});
  }
  auto draw = [](const Case& k, const std::function<void(Canvas&)>& f) {
    RasterImage img(int(kSide * kDpr), int(kSide * kDpr));
    if (k.under == Under::pending) img.pixels.fill(0xFFFF00FF);
    CairoCanvas c(img, kDpr, k.under == Under::pending);
    f(c);
    c.flush();
    return img;
  };
  size_t inPlace = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE("case " + std::to_string(i));
    // Against a layer of its own fresh from Cairo, as a first frame's is (Cairo knows it clear
    // and draws its first shapes without blending them; a pooled one it does not).
    const pixels::Switched fresh(pixels::Shortcut::layerPool, false);
    const size_t before = pixels::LayerInPlace::drawn();
    const RasterImage own = switched(pixels::Shortcut::layerInPlace, false, [&] { return draw(k, scene(k)); });
    EXPECT_EQ(pixels::LayerInPlace::drawn(), before);
    // Its composite's rows eight pixels at a time, and one at a time.
    const RasterImage inPicture = switched(pixels::Shortcut::wideRows, i % 3 != 0, [&] { return draw(k, scene(k)); });
    const bool drawnInPlace = pixels::LayerInPlace::drawn() > before;
    inPlace += drawnInPlace;
    // Not when the picture holds too much under it to keep aside.
    if (k.under == Under::everyRow) EXPECT_FALSE(drawnInPlace);
    else if (k.box.left >= 0) EXPECT_TRUE(drawnInPlace);
    size_t differ = 0;
    std::string where;
    for (size_t p = 0; p < own.pixels.size(); ++p) {
      if (own.pixels[p] == inPicture.pixels[p]) continue;
      if (differ++ < 4) {
        char line[96];
        std::snprintf(line, sizeof line, " (%zu, %zu) %08x not %08x", p % size_t(own.width), p / size_t(own.width),
                      inPicture.pixels[p], own.pixels[p]);
        where += line;
      }
    }
    EXPECT_EQ(differ, 0u) << where;
  }
  EXPECT_GE(inPlace, 33u);
}

// A tinted image's colour composited through its drawn alpha by rows must give Cairo's own
// masking, over a lattice of boxes (between pixels, at and past the picture's edges), scales,
// clips (none, whole pixels, one cutting the image, rounded), colours, backdrops, layers and
// images: drawings inside their box, drawings reaching its edges (where a cut pixel is left to
// Cairo) and pictures.
TEST(CairoCanvas, ATintedImageByRowsGivesCairosMaskedPixels) {
  static const std::string kInside =
      "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>"
      "<path d='M12 3 C8 3 6 6 6 10 V15 L4 18 H20 L18 15 V10 C18 6 16 3 12 3 Z' fill='none' stroke='#00193E' "
      "stroke-width='2' stroke-linejoin='round'/><circle cx='12' cy='20' r='1.5' fill='#00193E' opacity='0.5'/></svg>";
  static const std::string kEdges =
      "<svg xmlns='http://www.w3.org/2000/svg' width='56' height='40' viewBox='0 0 56 40'>"
      "<rect x='2' y='2' width='52' height='36' rx='7' fill='none' stroke='#C0C0C0' stroke-width='4'/></svg>";
  // Reaching one edge of its box alone: the left, the foot.
  static const std::string kLeft =
      "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>"
      "<rect x='0' y='7' width='6' height='9' fill='#00193E'/><circle cx='14' cy='12' r='5' fill='#00193E'/></svg>";
  static const std::string kFoot =
      "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>"
      "<path d='M12 6 L20 24 L4 24 Z' fill='#00193E'/></svg>";
  registerEmbeddedAsset("test/tint-left.svg", reinterpret_cast<const unsigned char*>(kLeft.data()), kLeft.size());
  registerEmbeddedAsset("test/tint-foot.svg", reinterpret_cast<const unsigned char*>(kFoot.data()), kFoot.size());
  registerEmbeddedAsset("test/tint-inside.svg", reinterpret_cast<const unsigned char*>(kInside.data()), kInside.size());
  registerEmbeddedAsset("test/tint-edges.svg", reinterpret_cast<const unsigned char*>(kEdges.data()), kEdges.size());
  RasterImage picture(9, 7);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x) {
      const uint32_t a = (x == 0 || y == 0 || x == 8 || y == 6) ? 0 : uint32_t(40 + 25 * x);
      picture.pixels[size_t(y * 9 + x)] = a << 24 | (a * 3 / 4) << 16 | (a / 2) << 8 | a / 5;
    }
  }
  registerPicture("test/tint-picture", picture, {9, 7});
  const char* images[] = {"test/tint-inside.svg", "test/tint-edges.svg", "test/tint-picture", "test/tint-left.svg",
                          "test/tint-foot.svg"};
  enum class Under { plain, gradient, nothing };
  enum class Around { none, wholePixels, cutting, rounded, layer };
  struct Case {
    Rect dst;
    double dpr;
    int image;
    Under under;
    Around around;
    Color colour;
    double opacity;
  };
  const Rect boxes[] = {Rect::fromLTWH(10, 10, 24, 24),     Rect::fromLTWH(10.37, 5.71, 18.3, 18.3),
                        Rect::fromLTWH(-7.2, 30.55, 22, 22), Rect::fromLTWH(44.9, 41.13, 20.6, 16),
                        Rect::fromLTWH(20.01, 19.99, 12, 30), Rect::fromLTWH(3.333, 44.444, 33.3, 9.9),
                        Rect::fromLTWH(40.006, 2.994, 14.988, 15.0), Rect::fromLTWH(0.4, 1.2, 24, 24)};
  const double scales[] = {1, 3, 2.618};
  const Color colours[] = {kNavy, kCoral.withOpacity(0.7), Color(0xFFFFFFFF), Color(0x33C0C0C0)};
  std::vector<Case> cases;
  // Every box with every image under every clip; the scale, backdrop and colour turning over.
  for (int i = 0; i < 8 * 5 * 5; ++i) {
    cases.push_back({boxes[i % 8], scales[i % 3], i / 8 % 5, Under((i + i / 40) % 3), Around(i / 40), colours[(i + i / 8 + i / 40) % 4],
                     i % 7 == 3 ? 0.55 : 1.0});
  }
  auto scene = [&images](const Case& k) {
    return [&images, k](Canvas& c) {
      if (k.under == Under::plain) c.drawRect(Rect::fromLTWH(0, 0, 60, 60), Paint::fill(Color(0xFFE8F0FA)));
      if (k.under == Under::gradient) {
        Paint p;
        p.shader = Shader::linear({0, 0}, {60, 45}, {Color(0x40FF0000), Color(0xE00050FF)});
        c.drawRect(Rect::fromLTWH(0, 0, 60, 60), p);
      }
      c.save();
      switch (k.around) {
        case Around::none: break;
        case Around::wholePixels: c.clipRect(Rect::fromLTRB(4, 6, 56, 52)); break;
        case Around::cutting: c.clipRect(k.dst.deflate(2.3)); break;
        case Around::rounded: c.clipRRect(RRect::fromRectAndRadius(Rect::fromLTWH(1, 2, 57, 56), Radius::circular(26))); break;
        case Around::layer: c.saveLayer(Rect::fromLTWH(2.5, 3.5, 50, 50), Paint()); break;
      }
      Paint p;
      p.color = Color(0xFF000000).withOpacity(k.opacity);
      p.colorFilter = ColorFilter::mode(k.colour, BlendMode::srcIn);
      c.drawImageRect(ImageRef{images[k.image]}, std::nullopt, k.dst, p);
      if (k.around == Around::layer) c.restore();
      c.restore();
    };
  };
  auto compare = [](const RasterImage& want, const RasterImage& got) {
    size_t differ = 0;
    std::string where;
    for (size_t p = 0; p < want.pixels.size(); ++p) {
      if (want.pixels[p] == got.pixels[p]) continue;
      if (differ++ < 4) {
        char line[96];
        std::snprintf(line, sizeof line, " (%zu, %zu) %08x not %08x", p % size_t(want.width), p / size_t(want.width),
                      got.pixels[p], want.pixels[p]);
        where += line;
      }
    }
    EXPECT_EQ(differ, 0u) << where;
  };
  size_t byRows = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE("case " + std::to_string(i));
    // Against Cairo's mask with the other shortcuts off (a rounded clip in force) and on (one
    // that covers the drawing left out), the rows eight pixels at a time and one at a time.
    for (bool others : {false, true}) {
      SCOPED_TRACE(others ? "the other shortcuts on" : "the other shortcuts off");
      const pixels::Switched theOthers(pixels::kCompared, others);
      const RasterImage own = switched(pixels::Shortcut::tintRows, false, [&] { return draw(60, 60, scene(k), k.dpr); });
      const pixels::Switched tinted(pixels::Shortcut::tintRows, true);
      const size_t before = pixels::tintsByRows();
      const RasterImage rows =
          switched(pixels::Shortcut::wideRows, i % 3 != 0, [&] { return draw(60, 60, scene(k), k.dpr); });
      const bool took = pixels::tintsByRows() > before;
      byRows += took;
      // Under clips of rectangles alone, whatever their edges cut.
      if (k.around != Around::rounded) EXPECT_TRUE(took);
      compare(own, rows);
    }
  }
  EXPECT_GE(byRows, 300u);
}

// The colour as Cairo composites it, for every level of each channel and of the alpha.
TEST(CairoCanvas, ATintsColourIsThePixelCairoComposites) {
  cairo_surface_t* one = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  size_t differ = 0;
  for (int a = 0; a <= 255; a += 3) {
    for (int v = 0; v <= 255; ++v) {
      for (double opacity : {1.0, 0.55}) {
        const double r = v / 255.0, g = (255 - v) / 255.0, b = (v * 7 % 256) / 255.0, alpha = a / 255.0 * opacity;
        cairo_t* c = cairo_create(one);
        cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(c, r, g, b, alpha);
        cairo_paint(c);
        cairo_destroy(c);
        cairo_surface_flush(one);
        const uint32_t cairos = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(one));
        if (pixels::solidPixel(r, g, b, alpha) != cairos && differ++ < 4) {
          ADD_FAILURE() << "level " << v << " alpha " << alpha << ": " << std::hex << pixels::solidPixel(r, g, b, alpha)
                        << " not " << cairos;
        }
      }
    }
  }
  cairo_surface_destroy(one);
  EXPECT_EQ(differ, 0u);
}

TEST(CairoCanvas, ALayersColourFilterActsOnTheWholeLayer) {
  auto layer = [](ColorFilter f) {
    return [f](Canvas& c) {
      Paint p;
      p.colorFilter = f;
      c.saveLayer(std::nullopt, p);
      c.drawRect(Rect::fromLTWH(0, 0, 10, 10), Paint::fill(kRed));
      c.drawRect(Rect::fromLTWH(10, 0, 10, 10), Paint::fill(kBlue.withOpacity(0.5)));
      c.restore();
    };
  };
  // A tint keeps each pixel's alpha.
  auto tint = draw(20, 10, layer(ColorFilter::mode(kCoral, BlendMode::srcIn)));
  EXPECT_TRUE(near(tint.pixel(5, 5), kCoral));
  EXPECT_NEAR(tint.pixel(15, 5).alpha(), 128, 2);
  EXPECT_TRUE(near(tint.pixel(15, 5).withAlpha(255), kCoral));
  // A matrix (here: red and blue swapped).
  auto swapped = draw(20, 10, layer(ColorFilter::colorMatrix({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0})));
  EXPECT_TRUE(near(swapped.pixel(5, 5), kBlue));
  // Luminance as alpha, times the coverage.
  auto lum = draw(20, 10, layer(ColorFilter::luminanceToAlpha(Color(0xFFFFFFFF))));
  EXPECT_NEAR(lum.pixel(5, 5).alpha(), 54, 2);   // red: 0.2126
  EXPECT_NEAR(lum.pixel(15, 5).alpha(), 9, 2);   // half-covered blue: 0.0722 / 2
  EXPECT_EQ(ColorFilter::luminanceToAlpha(Color(0xFFFFFFFF)).apply(kRed).alpha(), 54);
  EXPECT_EQ(ColorFilter::saturation(0).apply(kRed), Color(0xFF363636));
}

TEST(CairoCanvas, PathsArcsAndEvenOddFills) {
  auto img = draw(100, 100, [](Canvas& c) {
    Path ring;
    ring.fillType = PathFillType::evenOdd;
    ring.addOval(Rect::fromLTWH(10, 10, 80, 80));
    ring.addOval(Rect::fromLTWH(30, 30, 40, 40));
    c.drawPath(ring, Paint::fill(kNavy));
    Paint arc = Paint::stroke(kCoral, 6);
    arc.strokeCap = StrokeCap::round;
    // A quarter from twelve o'clock clockwise, as a progress ring draws it.
    c.drawArc(Rect::fromLTWH(5, 5, 90, 90), -3.14159265 / 2, 3.14159265 / 2, false, arc);
  });
  EXPECT_TRUE(near(img.pixel(20, 50), kNavy));
  EXPECT_EQ(img.pixel(50, 50).alpha(), 0) << "the hole";
  EXPECT_TRUE(near(img.pixel(50, 5), kCoral));
  EXPECT_TRUE(near(img.pixel(95, 50), kCoral));
  EXPECT_FALSE(near(img.pixel(5, 50), kCoral));
}

TEST(CairoCanvas, APictureRecordedByAPainterPlaysBackIntoPixels) {
  RecordingCanvas rec;
  rec.translate(10, 10);
  rec.drawCircle({20, 20}, 10, Paint::fill(kRed));
  Picture picture = rec.endRecording();
  auto img = draw(60, 60, [&](Canvas& c) { picture.playback(c); });
  EXPECT_TRUE(near(img.pixel(30, 30), kRed));
  EXPECT_EQ(img.pixel(10, 10).alpha(), 0);
}

TEST(CairoCanvas, ABackdropBlurSoftensOnlyWhatLiesInsideItsPane) {
  auto img = draw(100, 40, [](Canvas& c) {
    c.drawRect(Rect::fromLTWH(0, 0, 50, 40), Paint::fill(kNavy));
    c.drawRect(Rect::fromLTWH(50, 0, 50, 40), Paint::fill(kRed));
    c.blurBackdrop(RRect::fromRectAndRadius(Rect::fromLTWH(30, 0, 40, 20), Radius::circular(0)), 6);
  });
  Color edge = img.pixel(50, 10);
  EXPECT_FALSE(near(edge, kNavy, 20));
  EXPECT_FALSE(near(edge, kRed, 20)) << "the edge under the pane mixes both sides";
  EXPECT_TRUE(near(img.pixel(50, 30), kRed)) << "below the pane nothing changed";
  EXPECT_TRUE(near(img.pixel(49, 30), kNavy));
  EXPECT_TRUE(near(img.pixel(10, 10), kNavy)) << "beside the pane nothing changed";
}

TEST(CairoCanvas, ABackdropBlurFollowsWhatLiesUnderItFrameAfterFrame) {
  auto frame = [](Color left) {
    return draw(100, 40, [&](Canvas& c) {
      c.drawRect(Rect::fromLTWH(0, 0, 50, 40), Paint::fill(left));
      c.drawRect(Rect::fromLTWH(50, 0, 50, 40), Paint::fill(kRed));
      c.blurBackdrop(RRect::fromRectAndRadius(Rect::fromLTWH(30, 0, 40, 20), Radius::circular(0)), 6);
    });
  };
  auto first = frame(kNavy), again = frame(kNavy);
  for (int x = 30; x < 70; x += 3) EXPECT_EQ(first.pixel(x, 10), again.pixel(x, 10)) << x;
  auto green = frame(Color(0xFF00C000));
  EXPECT_NE(green.pixel(45, 10), first.pixel(45, 10)) << "a new backdrop is blurred anew";
  EXPECT_EQ(frame(kNavy).pixel(45, 10), first.pixel(45, 10));
}

// One table holds the row loops' build: with `wideRows` off every entry is the build for any
// processor, with it on each is what the processor offers.
TEST(RowKernels, TheWideRowsSwitchChoosesEveryEntryOfTheTable) {
  switched(pixels::Shortcut::wideRows, false, [] { EXPECT_TRUE(pixels::kernels() == pixels::narrowKernels()); });
  switched(pixels::Shortcut::wideRows, true, [] { EXPECT_TRUE(pixels::kernels() == pixels::offeredKernels()); });
}

// The box passes with AVX2 (each window summed whole in 16-bit lanes along the rows, 16-bit
// column sums down them) must give the running sums' bytes a pixel at a time: masks and ARGB
// copies narrower than a window, as wide as one, and wide, one row high and tall, at blurs whose
// windows take every path (narrow, past 16-bit sums, past the whole-window sums). A backdrop's
// copy at full resolution repeats the picture's edge pixels past its edges.
TEST(CairoCanvas, BoxBlursGiveTheSameBytesEveryWayAndABackdropsCopyRepeatsItsEdges) {
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
  for (cairo_format_t format : {CAIRO_FORMAT_A8, CAIRO_FORMAT_ARGB32}) {
    for (int w : {1, 3, 17, 40, 131}) {
      for (int h : {1, 6, 45}) {
        for (double sigma : {0.5, 1.2, 2.5, 3.9, 7.0, 14.0, 30.0, 80.0}) {
          cairo_surface_t* a = cairo_image_surface_create(format, w, h);
          cairo_surface_t* b = cairo_image_surface_create(format, w, h);
          const int stride = cairo_image_surface_get_stride(a);
          unsigned char* pa = cairo_image_surface_get_data(a);
          for (int i = 0; i < stride * h; ++i) pa[i] = (unsigned char)(i % 7 == 0 ? 255 : next());
          std::memcpy(cairo_image_surface_get_data(b), pa, size_t(stride) * size_t(h));
          cairo_surface_mark_dirty(b);
          pixels::blurSurface(a, sigma);
          switched(pixels::Shortcut::wideRows, false, [&] { pixels::blurSurface(b, sigma); });
          const unsigned char* pb = cairo_image_surface_get_data(b);
          const int rowBytes = format == CAIRO_FORMAT_A8 ? w : w * 4;
          size_t differ = 0;
          for (int y = 0; y < h; ++y) differ += std::memcmp(pa + y * stride, pb + y * stride, size_t(rowBytes)) != 0;
          EXPECT_EQ(differ, 0u) << (format == CAIRO_FORMAT_A8 ? "A8 " : "ARGB ") << w << "x" << h << " sigma " << sigma;
          cairo_surface_destroy(a);
          cairo_surface_destroy(b);
        }
      }
    }
  }
  // The copy at full resolution: boxes inside the picture, across each edge and wholly past one.
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 12);
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(picture));
  for (int i = 0; i < 20 * 12; ++i) px[i] = uint32_t(next()) << 24 | uint32_t(next()) << 8 | uint32_t(i);
  cairo_surface_mark_dirty(picture);
  for (const auto& [left, top, w, h] : std::vector<std::array<int, 4>>{
           {2, 3, 10, 5}, {-4, -2, 9, 6}, {15, 8, 9, 7}, {-3, 4, 27, 2}, {25, 0, 4, 3}, {-9, -9, 5, 5}, {0, 0, 20, 12}}) {
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    pixels::downscaleBackdrop(picture, left, top, 1, w, h, out.data());
    size_t differ = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        differ += out[size_t(y * w + x)] != px[std::clamp(top + y, 0, 11) * 20 + std::clamp(left + x, 0, 19)];
      }
    }
    EXPECT_EQ(differ, 0u) << "the copy at " << left << "," << top << " " << w << "x" << h;
  }
  cairo_surface_destroy(picture);
}

// A blurred rectangle's small blur is scaled up by the canvas itself (pixels/masks.cpp: a band
// of rows at a time under srcOver, whole under an operator that reaches beyond
// the mask); a path of the same shape is scaled by Cairo. Both must match, at scales that are
// even and odd, at 1x and 3x, off the pixel grid, for a shape of one band and one of several.
TEST(CairoCanvas, ABlurredBoxsMaskMatchesCairosScaling) {
  struct Case {
    std::string name;
    int height;  // of the picture
    RRect shape;
    BlendMode mode = BlendMode::srcOver;
  };
  const Rect small = Rect::fromLTWH(30.3, 25.6, 70, 40), tall = Rect::fromLTWH(30.3, 25.6, 70, 330);
  const std::vector<Case> cases = {
      {"a card", 120, RRect::fromRectAndRadius(small, Radius::circular(12))},
      {"a tall card (several bands at 3x)", 400, RRect::fromRectAndRadius(tall, Radius::circular(12))},
      {"a tall card cut out of the stripes (dstIn)", 400, RRect::fromRectAndRadius(tall, Radius::circular(12)),
       BlendMode::dstIn},
  };
  for (const Case& k : cases) {
    for (double sigma : {3.0, 6.0, 9.0}) {
      for (double dpr : {1.0, 3.0}) {
        SCOPED_TRACE(k.name + ", sigma " + std::to_string(sigma) + " at " + std::to_string(dpr) + "x");
        Paint paint = Paint::fill(kNavy);
        paint.maskBlurSigma = sigma;
        paint.blendMode = k.mode;
        auto under = [&](Canvas& c) {
          for (int x = 0; x < 160; x += 7) c.drawRect(Rect::fromLTWH(x, 0, 3.5, k.height), Paint::fill(kCoral));
        };
        auto banded = draw(160, k.height, [&](Canvas& c) {
          under(c);
          c.drawRRect(k.shape, paint);
        }, dpr);
        auto scaled = draw(160, k.height, [&](Canvas& c) {
          under(c);
          Path p;
          p.addRRect(k.shape);
          c.drawPath(p, paint);
        }, dpr);
        int worst = 0;
        for (size_t i = 0; i < banded.pixels.size(); ++i) {
          for (int shift = 0; shift < 32; shift += 8) {
            worst = std::max(worst, std::abs(int((banded.pixels[i] >> shift) & 0xFF) - int((scaled.pixels[i] >> shift) & 0xFF)));
          }
        }
        EXPECT_LE(worst, 2);
        if (k.mode == BlendMode::srcOver) {
          EXPECT_GT(banded.pixel(int(65 * dpr), int(45 * dpr)).alpha(), 200) << "the middle stays dark";
        } else {
          EXPECT_EQ(banded.pixel(2, 2).alpha(), 0) << "dstIn clears what lies beyond the shape";
        }
      }
    }
  }
}

// A glass card's wide blur, a pill's narrow one, a faint pane's slight one, a pane along the
// picture's bottom edge and a very wide one at the corner, over stripes, rings and a gradient, at 2x and off the pixel grid. The
// fixture is this scene blurred at full resolution; blurs made from a scaled-down copy must stay
// within a few levels of it at every pixel.
void backdropBlurScene(Canvas& c) {
  c.drawRect(Rect::fromLTWH(0, 0, 200, 140),
             Paint{.shader = Shader::linear({0, 0}, {200, 140}, {Color(0xFF0B2A5B), Color(0xFFE8A15C)})});
  for (int i = 0; i < 25; ++i) c.drawRect(Rect::fromLTWH(i * 8.0, 0, 3, 140), Paint::fill(Color(0xFFFFFFFF)));
  c.drawCircle({60, 60}, 28, Paint::stroke(kRed, 5));
  c.drawCircle({150, 40}, 18, Paint::fill(Color(0xFF00C000)));
  c.drawRRect(RRect::fromRectAndRadius(Rect::fromLTWH(90, 70, 60, 40), Radius::circular(8)), Paint::fill(kNavy));
  c.save();
  c.translate(0.35, 0.6);
  c.blurBackdrop(RRect::fromRectAndRadius(Rect::fromLTWH(18, 22, 110, 66), Radius::circular(14)), 12);
  c.blurBackdrop(RRect::fromRectAndRadius(Rect::fromLTWH(136, 8, 56, 24), Radius::circular(12)), 3);
  c.blurBackdrop(RRect::fromRectAndRadius(Rect::fromLTWH(150, 60, 40, 30), Radius::circular(0)), 0.8);
  c.restore();
  c.blurBackdrop(RRect::fromRectAndRadius(Rect::fromLTWH(0, 112, 200, 28), Radius::circular(0)), 8);
  c.blurBackdrop(RRect::fromRectAndRadius(Rect::fromLTWH(96, 4, 100, 100), Radius::circular(20)), 24);
}

std::string backdropBlurFixture() { return std::string(ZANDREL_SOURCE_DIR) + "/ui/raster/tests/data/backdrop_blur.png"; }

TEST(CairoCanvas, BackdropBlursStayWithinAFewLevelsOfTheFullResolutionBlur) {
  auto img = draw(200, 140, backdropBlurScene, 2);
  cairo_surface_t* want = cairo_image_surface_create_from_png(backdropBlurFixture().c_str());
  ASSERT_EQ(cairo_surface_status(want), CAIRO_STATUS_SUCCESS) << backdropBlurFixture();
  ASSERT_EQ(cairo_image_surface_get_width(want), img.width);
  ASSERT_EQ(cairo_image_surface_get_height(want), img.height);
  const unsigned char* rows = cairo_image_surface_get_data(want);
  const int stride = cairo_image_surface_get_stride(want);
  int worst = 0, worstX = 0, worstY = 0;
  double total = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      uint32_t a = img.pixels[size_t(y) * size_t(img.width) + size_t(x)], b = 0;
      std::memcpy(&b, rows + size_t(y) * size_t(stride) + size_t(x) * 4, 4);
      for (int shift = 0; shift < 32; shift += 8) {
        int d = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        total += d;
        if (d > worst) worst = d, worstX = x, worstY = y;
      }
    }
  }
  cairo_surface_destroy(want);
  EXPECT_TRUE(draw(200, 140, backdropBlurScene, 2).pixels == img.pixels) << "drawn again from the kept blurs";
  // The copies' sums, blurs and mixes a pixel at a time, on a thread of its own (no blur kept).
  std::thread([&] {
    switched(pixels::Shortcut::wideRows, false, [&] {
      EXPECT_TRUE(draw(200, 140, backdropBlurScene, 2).pixels == img.pixels) << "a pixel at a time";
    });
  }).join();
  EXPECT_LE(worst, 4) << "at " << worstX << "," << worstY;
  EXPECT_LT(total / (double(img.width) * img.height * 4), 0.5) << "the mean difference per channel";
}

// A layer faded by a dstIn gradient along its rows (a list under a pinned header): the canvas
// works each row out once and applies it itself, and each case must match Cairo drawing the
// whole mask pixel for pixel: edges between pixels at several offsets, clips, mirroring and
// scaling, hard stops, stops beyond the ends, a faded paint, a mask on the picture itself and
// the cases it leaves to Cairo.
TEST(CairoCanvas, AFadeMaskGivesTheSamePixelsAsTheGeneralDrawing) {
  constexpr double kW = 100, kH = 60;
  auto content = [](Canvas& c) {
    c.drawRect(Rect::fromLTWH(0, 0, kW, kH), Paint::fill(kNavy));
    c.drawRRect(RRect::fromRectAndRadius(Rect::fromLTWH(3.3, 4.1, 70, 20), Radius::circular(6)), Paint::fill(kCoral));
    c.drawCircle({40, 40}, 19.7, Paint::fill(kHalf));
    c.drawLine({0, 55.5}, {kW, 52}, Paint::stroke(kBlue, 1.3));
  };
  const std::vector<Color> fadeIn{Color(0x00000000), Color(0x00000000), Color(0xFF000000), Color(0xFF000000)};
  struct Mask {
    Rect box;
    Shader shader;
    std::function<void(Canvas&)> before = {};
    double opacity = 1;
    bool layer = true;
  };
  auto masked = [&](Mask k) {
    return [=](Canvas& c) {
      c.drawRect(Rect::fromLTWH(0, 0, kW, kH), Paint::fill(Color(0xFF206020)));
      if (k.before) k.before(c);
      if (k.layer) c.saveLayer(k.box, Paint{});
      content(c);
      Paint mask;
      mask.shader = k.shader;
      mask.blendMode = BlendMode::dstIn;
      mask.color = Color(0xFF000000).withOpacity(k.opacity);
      c.drawRect(k.box, mask);
      if (k.layer) c.restore();
    };
  };
  auto fade = [&](double top, double bottom, std::vector<double> stops = {0, 0.2, 0.35, 1}) {
    return Shader::linear({0, top}, {0, bottom}, fadeIn, std::move(stops));
  };
  const Rect whole = Rect::fromLTWH(0, 0, kW, kH);
  std::vector<std::pair<std::string, std::function<void(Canvas&)>>> cases = {
      {"hidden at the top, fading in", masked({whole, fade(0, kH)})},
      {"fading out at the bottom", masked({whole, fade(kH, 0, {0, 0.1, 0.3, 1})})},
      {"a hard stop", masked({whole, fade(0, kH, {0, 0.5, 0.5, 1})})},
      {"stops beyond the gradient's ends",
       masked({whole, Shader::linear({0, 10}, {0, 30}, {Color(0x00000000), Color(0xFF000000)})})},
      {"a translucent middle",
       masked({whole, Shader::linear({0, 0}, {0, kH}, {Color(0xFF000000), Color(0x80000000), Color(0xFF000000)},
                                     {0, 0.5, 1})})},
      {"coloured stops", masked({whole, Shader::linear({0, 0}, {0, kH}, {Color(0x00FF0000), Color(0xC000FF00)})})},
      {"a faded paint", masked({whole, fade(0, kH), {}, 0.5})},
      {"on the picture itself", masked({Rect::fromLTWH(0, 3.7, kW, 50.2), fade(3.7, 53.9), {}, 1, false})},
      {"within a clip", masked({whole, fade(0, kH), [](Canvas& c) { c.clipRect(Rect::fromLTWH(0, 5.5, kW, 40.1)); }})},
      {"a clip cutting columns",
       masked({whole, fade(0, kH), [](Canvas& c) { c.clipRect(Rect::fromLTWH(2.5, 0, 94.1, kH)); }})},
      {"a clip cutting columns, few rows left alone",
       masked({whole, fade(0, kH, {0, 0.1, 0.85, 1}), [](Canvas& c) { c.clipRect(Rect::fromLTWH(2.5, 0, 94.1, kH)); }})},
      {"mirrored and shifted", masked({whole, fade(0, kH), [](Canvas& c) {
                                         c.translate(0.4, kH);
                                         c.scale(1, -1);
                                       }})},
      {"scaled", masked({whole, fade(0, kH), [](Canvas& c) { c.scale(0.93, 0.71); }})},
      {"a rounded clip (left to Cairo)",
       masked({whole, fade(0, kH),
               [](Canvas& c) { c.clipRRect(RRect::fromRectAndRadius(Rect::fromLTWH(0, 0, kW, kH), Radius::circular(9))); }})},
      {"rotated (left to Cairo)", masked({whole, fade(0, kH), [](Canvas& c) { c.rotate(0.01); }})},
      {"an oblique gradient (left to Cairo)",
       masked({whole, Shader::linear({0, 0}, {10, kH}, fadeIn, {0, 0.2, 0.35, 1})})},
      {"a radial gradient (left to Cairo)",
       masked({whole, Shader::radial({50, 30}, 40, {Color(0x00000000), Color(0xFF000000)})})},
      {"too narrow (left to Cairo)", masked({Rect::fromLTWH(10, 0, 60, kH), fade(0, kH)})},
  };
  // A list's height: box and clip edges between pixels (a third of them cutting both outer
  // columns, a third the right one), fades of many lengths, two scales.
  // (Drawing the partial rows apart from the rest once moved Cairo's gradient by a rounding.)
  constexpr double kTall = 700;
  std::vector<std::pair<std::string, std::function<void(Canvas&)>>> tall;
  for (int k = 0; k < 24; ++k) {
    const double top = (k * 37 % 1000) / 7.0, h = 400 + (k * 13 % 29), hidden = (k * 7 % 50) / 3.1;
    const double length = 1 + (k % 17) * 3, clipTop = k % 3 == 0 ? top + (k % 11) / 4.7 : -1;
    const double left = k % 3 == 1 ? 0.37 : 0, right = k % 3 == 1 ? kW - 0.61 : k % 3 == 2 ? kW - 0.45 : kW;
    const Rect cut = Rect::fromLTRB(left, top, right, std::min(kTall, top + h));
    const double a = std::clamp(hidden / h, 0.0, 1.0), b = std::clamp((hidden + length) / h, 0.0, 1.0);
    tall.push_back({"a list's fade, " + std::to_string(k), [=](Canvas& c) {
                      c.drawRect(Rect::fromLTWH(0, 0, kW, kTall), Paint::fill(Color(0xFF206020)));
                      if (clipTop >= 0) c.clipRect(Rect::fromLTRB(0, clipTop, kW, kTall - clipTop / 3));
                      if (clipTop < 0) c.scale(1, 0.97);
                      c.saveLayer(cut, Paint{});
                      for (double y = 0; y < kTall; y += 61.3) {
                        c.drawRRect(RRect::fromRectAndRadius(Rect::fromLTWH(5.3, y, 88, 50), Radius::circular(8)),
                                    Paint::fill(Color(0xE0FF8F6E)));
                        // (a divider across every column, the cut ones too)
                        c.drawRect(Rect::fromLTWH(0, y + 52, kW, 7.7), Paint::fill(Color(0xB04080C0)));
                      }
                      Paint mask;
                      mask.shader = fade(cut.top, cut.bottom, {0, a, b, 1});
                      mask.blendMode = BlendMode::dstIn;
                      c.drawRect(cut, mask);
                      c.restore();
                    }});
  }
  // Cairo's own drawing of a few of these is not repeatable along some anti-aliased edges
  // (it reads coverage it never wrote there): only the pixels it draws alike twice count.
  for (const auto& [name, paint] : tall) {
    const RasterImage general = generalDrawing([&] { return draw(int(kW), int(kTall), paint, 3); });
    const RasterImage again = generalDrawing([&] { return draw(int(kW), int(kTall), paint, 3); });
    const RasterImage fast = draw(int(kW), int(kTall), paint, 3);
    size_t differ = 0, unsettled = 0;
    for (size_t i = 0; i < fast.pixels.size(); ++i) {
      if (general.pixels[i] != again.pixels[i]) {
        ++unsettled;
      } else if (fast.pixels[i] != general.pixels[i]) {
        ++differ;
      }
    }
    EXPECT_EQ(differ, 0u) << name;
    EXPECT_LT(unsettled, 20u) << name;
  }
  for (const auto& [name, paint] : cases) {
    const RasterImage general = generalDrawing([&] { return draw(int(kW), int(kH), paint, 3); });
    const RasterImage fast = draw(int(kW), int(kH), paint, 3);
    EXPECT_TRUE(fast.pixels == general.pixels) << name;
  }
}

}  // namespace
}  // namespace ui::raster

namespace ui::raster {
namespace {

// A rounded box under a gradient along its rows (an event card's background) goes through a
// coverage mask rather than Cairo's span-by-span fill: each case must match the general
// drawing within a level per channel. Edges between pixels at several offsets and scales, a
// mirrored gradient and transform, translucent stops and a faded paint, over stripes that
// show the anti-aliased edges; clip rectangles across it and through its edge pixels,
// rounded clips around it and across it (left to Cairo), in a layer and on the picture.
TEST(CairoCanvas, ARoundedGradientCardGivesTheGeneralDrawingsPixels) {
  constexpr int kW = 140, kH = 70;
  const std::vector<Color> card{Color(0xFF1A2A3C), Color(0xFF2D4459)};
  struct Card {
    Rect box;
    double radius = 16;
    std::vector<Color> colors{};
    bool rtl = false;
    std::function<void(Canvas&)> before = {};
    bool layer = false;
    double opacity = 1;
  };
  auto scene = [&](Card k) {
    return [=](Canvas& c) {
      for (int x = 0; x < kW; x += 7) {
        c.drawRect(Rect::fromLTWH(x, 0, 3.5, kH), Paint::fill(x % 2 ? kNavy : kCoral));
      }
      if (k.before) k.before(c);
      if (k.layer) c.saveLayer(Rect::fromLTWH(0, 0, kW, kH), Paint{});
      Paint p;
      p.color = Color(0xFF000000).withOpacity(k.opacity);
      p.shader = LinearGradient{k.rtl ? Alignment::centerRight() : Alignment::centerLeft(),
                                k.rtl ? Alignment::centerLeft() : Alignment::centerRight(),
                                k.colors.empty() ? card : k.colors}
                     .createShader(k.box);
      c.drawRRect(RRect::fromRectAndRadius(k.box, Radius::circular(k.radius)), p);
      if (k.layer) c.restore();
    };
  };
  const Rect box = Rect::fromLTWH(6.3, 5.7, 121.4, 48.2);
  std::vector<std::pair<std::string, std::function<void(Canvas&)>>> cases = {
      {"edges between pixels", scene({box})},
      {"on whole pixels", scene({Rect::fromLTWH(6, 5, 120, 48)})},
      {"right to left", scene({box, 16, {}, true})},
      {"a large radius", scene({box, 30})},
      {"three stops, translucent", scene({box, 12, {Color(0x801A2A3C), Color(0xFF2D4459), Color(0x202D4459)}})},
      {"a faded paint", scene({box, 16, {}, false, {}, false, 0.6})},
      {"in a layer", scene({box, 16, {}, false, {}, true})},
      {"shifted and scaled", scene({box, 16, {}, false, [](Canvas& c) {
                                      c.translate(0.37, 1.13);
                                      c.scale(0.93, 0.87);
                                    }})},
      {"mirrored", scene({box, 16, {}, false, [](Canvas& c) {
                            c.translate(kW, 0);
                            c.scale(-1, 1);
                          }})},
      {"a clip on whole pixels across it",
       scene({box, 16, {}, false, [](Canvas& c) { c.clipRect(Rect::fromLTWH(0, 20, kW, 30)); }, true})},
      {"a clip between pixels across it",
       scene({box, 16, {}, false, [](Canvas& c) { c.clipRect(Rect::fromLTWH(0, 20.4, kW, 30)); }})},
      {"a clip cutting its top edge's pixels",
       scene({box, 16, {}, false, [](Canvas& c) { c.clipRect(Rect::fromLTWH(2.2, 5.6, kW - 9.1, 40)); }, true})},
      {"a rounded clip around it",
       scene({box, 16, {}, false, [](Canvas& c) {
                c.clipRRect(RRect::fromRectAndRadius(Rect::fromLTWH(0, 0, kW, kH), Radius::circular(4)));
              }})},
      {"a rounded clip across it (left to Cairo)",
       scene({box, 16, {}, false, [](Canvas& c) {
                c.clipRRect(RRect::fromRectAndRadius(Rect::fromLTWH(10, 0, kW, 40), Radius::circular(12)));
              }})},
      {"too small (left to Cairo)", scene({Rect::fromLTWH(6.3, 5.7, 15, 4), 2})},
  };
  for (double dpr : {1.0, 2.0, 2.625, 3.0}) {
    for (const auto& [name, paint] : cases) {
      const RasterImage general = generalDrawing([&] { return draw(kW, kH, paint, dpr); });
      const RasterImage fast = draw(kW, kH, paint, dpr);
      int worst = 0;
      for (size_t i = 0; i < fast.pixels.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
          worst = std::max(worst, std::abs(int((fast.pixels[i] >> shift) & 0xFF) - int((general.pixels[i] >> shift) & 0xFF)));
        }
      }
      EXPECT_LE(worst, 1) << name << " at " << dpr << "x";
    }
  }
  // A card whose mask is made and composited in several bands of rows.
  constexpr int kTall = 300;
  auto tallCard = [&](Canvas& c) {
    for (int x = 0; x < kW; x += 7) c.drawRect(Rect::fromLTWH(x, 0, 3.5, kTall), Paint::fill(x % 2 ? kNavy : kCoral));
    const Rect tall = Rect::fromLTWH(6.3, 5.7, 121.4, 281.2);
    Paint p;
    p.shader = LinearGradient{Alignment::centerLeft(), Alignment::centerRight(), {Color(0xFF1A2A3C), kCoral}}.createShader(tall);
    c.drawRRect(RRect::fromRectAndRadius(tall, Radius::circular(24)), p);
  };
  const RasterImage general = generalDrawing([&] { return draw(kW, kTall, tallCard, 3); });
  const RasterImage fast = draw(kW, kTall, tallCard, 3);
  int worst = 0;
  for (size_t i = 0; i < fast.pixels.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      worst = std::max(worst, std::abs(int((fast.pixels[i] >> shift) & 0xFF) - int((general.pixels[i] >> shift) & 0xFF)));
    }
  }
  EXPECT_LE(worst, 1) << "a card taller than a band";
}

}  // namespace
}  // namespace ui::raster

namespace ui::raster {
namespace {

// Fills that Cairo is spared: a plain fill of the whole picture (kept as the one pixel every
// pixel is still to be set to), an opaque gradient along the columns on a rectangle (its rows
// filled with the colours Cairo gives one column; the rows and columns its edges and a rounded
// clip's corners cross mixed by their coverage), and a blurred box's mask under a plain colour
// (composited by pixman's own arithmetic). Each case must give the general drawing's pixels
// exactly: over stripes that show every mix, edges between pixels and on them, several
// scales, on the picture and in a layer, with the cases each shortcut leaves to Cairo.
TEST(CairoCanvas, WholePictureFillsColumnGradientsAndGlowsGiveTheGeneralDrawingsPixels) {
  constexpr int kW = 120, kH = 150;
  auto stripes = [](Canvas& c) {
    for (int x = 0; x < kW; x += 7)
      c.drawRect(Rect::fromLTWH(x, 0, 3.5, kH), Paint::fill(x % 2 ? kNavy : kCoral));
  };
  auto column = [](double top, double bottom,
                   std::vector<Color> colors = {Color(0xFFC5DFF1), Color(0xFFFFFFFF)},
                   TileMode tile = TileMode::clamp) {
    Paint p;
    p.shader = Shader::linear({30, top}, {30, bottom}, std::move(colors), {}, tile);
    return p;
  };
  auto screen = [](Rect box, double radius, bool bottomToo = true) {
    return RRect::fromRectAndCorners(
        box, bottomToo ? BorderRadius::all(Radius::circular(radius))
                       : BorderRadius::vertical(Radius::circular(radius), Radius::zero()));
  };
  auto glow = [](Canvas& c, Rect box, double sigma) {
    Paint p = Paint::fill(Color(0x2EFFB347));
    p.maskBlurSigma = sigma;
    c.drawRRect(RRect::fromRectAndRadius(box, Radius::circular(12)), p);
  };
  const Rect box = Rect::fromLTWH(10.3, 12.6, 97.5, 121.3);
  const std::vector<std::pair<std::string, std::function<void(Canvas&)>>> cases = {
      {"an opaque fill of the whole, a dim over it, a sheet",
       [&](Canvas& c) {
         c.drawRect(Rect::fromLTWH(0, 0, kW, kH), Paint::fill(kNavy));
         c.drawRect(Rect::fromLTWH(-5, -5, kW + 10, kH + 10), Paint::fill(Color(0x8A000000)));
         c.drawRRect(screen(Rect::fromLTWH(0, 40.5, kW, kH), 9, false), Paint::fill(Color(0xFFF4F1EA)));
       }},
      {"a plain paint of the whole in a clip of it, then a translucent one",
       [](Canvas& c) {
         c.clipRect(Rect::fromLTWH(0, 0, kW, kH));
         c.drawPaint(Paint::fill(kCoral));
         c.drawColor(Color(0x40102030), BlendMode::srcOver);
         c.drawCircle({40, 40}, 20, Paint::fill(kHalf));
       }},
      {"a translucent source over the whole",
       [](Canvas& c) {
         c.drawRect(Rect::fromLTWH(0, 0, kW, kH), Paint::fill(kNavy));
         Paint p = Paint::fill(Color(0x6020A040));
         p.blendMode = BlendMode::src;
         c.drawRect(Rect::fromLTWH(0, 0, kW, kH), p);
       }},
      {"a fill of all but an edge (left to Cairo)",
       [](Canvas& c) {
         c.drawRect(Rect::fromLTWH(0, 0, kW, kH), Paint::fill(kNavy));
         c.drawRect(Rect::fromLTWH(0, 0.5, kW, kH), Paint::fill(Color(0x8A000000)));
       }},
      {"an opaque fill, then a gradient over the whole",
       [&](Canvas& c) {
         c.drawRect(Rect::fromLTWH(0, 0, kW, kH), Paint::fill(kNavy));
         c.drawRect(Rect::fromLTWH(0, 0, kW, kH * 1.5),
                    column(0, kH / 2, {Color(0xFF031831), Color(0xFF062447)}));
         c.drawCircle({60, 50}, 3, Paint::fill(kHalf));
       }},
      {"a gradient, edges between pixels",
       [&](Canvas& c) {
         stripes(c);
         c.drawRect(box, column(box.top, box.bottom));
       }},
      {"a gradient under a rounded clip",
       [&](Canvas& c) {
         stripes(c);
         c.clipRRect(screen(box, 14));
         c.drawRect(Rect::fromLTWH(box.left, box.top, box.width(), kH * 2),
                    column(0, kH, {Color(0xFFC5DFF1), kCoral, kCoral}));
       }},
      {"a gradient under a rounded clip in a layer",
       [&](Canvas& c) {
         stripes(c);
         c.clipRect(Rect::fromLTWH(4, 6, kW - 8, kH - 20));
         c.saveLayer(std::nullopt, Paint{});
         c.clipRRect(screen(box, 16, false));
         c.drawRect(Rect::fromLTWH(box.left, box.top, box.width(), kH),
                    column(2, kH, {kNavy, Color(0xFF062447)}));
         c.restore();
       }},
      {"a gradient mirrored and shifted, a clip between pixels",
       [&](Canvas& c) {
         stripes(c);
         c.translate(0.4, kH - 0.3);
         c.scale(1, -1);
         c.clipRect(Rect::fromLTWH(3.7, 2.2, kW - 9.1, kH - 12.6));
         c.drawRect(box, column(box.top + 20, box.bottom - 30, {kNavy, kCoral}, TileMode::mirror));
       }},
      {"a gradient with a translucent stop (left to Cairo)",
       [&](Canvas& c) {
         stripes(c);
         c.drawRect(box, column(box.top, box.bottom, {kNavy, Color(0x80FF8F6E)}));
       }},
      {"a gradient under a clip across its middle (left to Cairo)",
       [&](Canvas& c) {
         stripes(c);
         c.clipRRect(RRect::fromRectAndRadius(Rect::fromLTWH(20, 30, 60, 60), Radius::circular(30)));
         c.drawRect(box, column(box.top, box.bottom));
       }},
      {"a glow drawn twice",
       [&](Canvas& c) {
         stripes(c);
         glow(c, Rect::fromLTWH(20.5, 18.25, 70, 90), 9);
         glow(c, Rect::fromLTWH(20.5, 18.25, 70, 90), 9);
       }},
      {"a glow in a clip of whole pixels, in a layer",
       [&](Canvas& c) {
         stripes(c);
         c.clipRect(Rect::fromLTWH(0, 0, kW, 100));
         c.saveLayer(std::nullopt, Paint{});
         glow(c, Rect::fromLTWH(10, 10, 80, 120), 7);
         c.restore();
       }},
      {"a glow under a rounded clip (left to Cairo)",
       [&](Canvas& c) {
         stripes(c);
         c.clipRRect(screen(box, 14));
         glow(c, Rect::fromLTWH(10, 10, 80, 120), 7);
       }},
  };
  for (double dpr : {1.0, 2.625, 3.0}) {
    for (const auto& [name, paint] : cases) {
      const RasterImage general = generalDrawing([&] { return draw(kW, kH, paint, dpr); });
      const RasterImage fast = draw(kW, kH, paint, dpr);
      // The glows' rows without AVX2: the same arithmetic a pixel at a time.
      const RasterImage narrow = switched(pixels::Shortcut::wideRows, false, [&] { return draw(kW, kH, paint, dpr); });
      size_t differ = 0, narrowDiffer = 0;
      for (size_t i = 0; i < fast.pixels.size(); ++i) {
        differ += fast.pixels[i] != general.pixels[i];
        narrowDiffer += narrow.pixels[i] != general.pixels[i];
      }
      EXPECT_EQ(differ, 0u) << name << " at " << dpr << "x";
      EXPECT_EQ(narrowDiffer, 0u) << name << " at " << dpr << "x, a pixel at a time";
    }
  }
}

// A gradient along the rows on a rectangle under a rounded clip (a swipe glow): the rows between
// the clip's corners composited from one row Cairo draws, the rest Cairo's own. Over a lattice of
// clips, boxes, paints, placements, scales and backdrops, each case must give the general
// drawing's pixels exactly, a pixel at a time too (with the cases it leaves to Cairo).
TEST(CairoCanvas, AGradientAlongTheRowsUnderARoundedClipGivesTheGeneralDrawingsPixels) {
  constexpr int kW = 64, kH = 112;
  const Rect screen = Rect::fromLTWH(2.3, 3.6, 55.2, 104.1);
  const std::vector<std::pair<std::string, std::function<void(Canvas&)>>> clips = {
      {"a rounded screen", [&](Canvas& c) { c.clipRRect(RRect::fromRectAndRadius(screen, Radius::circular(14))); }},
      {"rounded at the top, a clip rectangle between pixels",
       [&](Canvas& c) {
         c.clipRect(Rect::fromLTWH(1.4, 9.3, kW - 4.1, kH - 20.6));
         c.clipRRect(RRect::fromRectAndCorners(screen, BorderRadius::vertical(Radius::circular(20), Radius::zero())));
       }},
      {"a rounded screen in a layer",
       [&](Canvas& c) {
         c.clipRect(Rect::fromLTWH(0, 2, kW, kH - 4));
         c.saveLayer(std::nullopt, Paint{});
         c.clipRRect(RRect::fromRectAndRadius(screen, Radius::circular(9.5)));
       }},
      {"two rounded clips",
       [&](Canvas& c) {
         c.clipRRect(RRect::fromRectAndRadius(Rect::fromLTWH(0, 0, kW, kH), Radius::circular(24)));
         c.clipRRect(RRect::fromRectAndRadius(screen, Radius::circular(6)));
       }},
      {"a round clip (left to Cairo)",
       [&](Canvas& c) { c.clipRRect(RRect::fromRectAndRadius(Rect::fromLTWH(4, 20, 56, 56), Radius::circular(28))); }},
  };
  const std::vector<std::pair<std::string, Rect>> boxes = {
      {"the screen's height", Rect::fromLTWH(0, 0, 24, kH)},
      {"edges between pixels", Rect::fromLTWH(3.7, 10.2, 20.55, 80.3)},
      {"wider than the clip", Rect::fromLTWH(-5, 40, kW + 10, 30.5)},
      {"inside the clip's curves", Rect::fromLTWH(8.2, 25.5, 30, 50)},
      {"a few rows (left to Cairo)", Rect::fromLTWH(5, 50.5, 30, 3)},
  };
  const Color peach(0xFFFFB38A);
  const std::vector<std::pair<std::string, std::function<Paint(const Rect&)>>> paints = {
      {"a glow fading out",
       [&](const Rect& b) {
         Paint p;
         p.shader = Shader::linear(b.topLeft(), b.topRight(), {peach.withOpacity(0.28), peach.withOpacity(0)});
         return p;
       }},
      {"from the right, three stops, one opaque",
       [&](const Rect& b) {
         Paint p;
         p.shader = Shader::linear(b.topRight(), b.topLeft(), {Color(0x601A2A3C), kCoral, Color(0x10FFFFFF)});
         return p;
       }},
      {"shorter than the box, mirrored",
       [&](const Rect& b) {
         Paint p;
         p.shader = Shader::linear({b.left + 3.3, 7}, {b.left + 11.9, 7}, {Color(0x80FF0000), Color(0x200000FF)}, {},
                                   TileMode::mirror);
         return p;
       }},
      {"a faded paint, only between its ends",
       [&](const Rect& b) {
         Paint p;
         p.color = Color(0xFF000000).withOpacity(0.6);
         p.shader = Shader::linear({b.left + 2, 0}, {b.right - 4, 0}, {peach, Color(0x40FFB38A)}, {}, TileMode::decal);
         return p;
       }},
      {"along the columns (left to others)",
       [&](const Rect& b) {
         Paint p;
         p.shader = Shader::linear(b.topLeft(), b.bottomLeft(), {Color(0x60FFB38A), Color(0x00FFB38A)});
         return p;
       }},
  };
  const std::vector<std::pair<std::string, std::function<void(Canvas&)>>> placements = {
      {"as drawn", [](Canvas&) {}},
      {"shifted and scaled",
       [](Canvas& c) {
         c.translate(0.37, 1.13);
         c.scale(0.93, 0.87);
       }},
      {"mirrored",
       [](Canvas& c) {
         c.translate(kW, 0);
         c.scale(-1, 1);
       }},
  };
  size_t index = 0;
  for (double dpr : {1.0, 2.625, 3.0}) {
    for (const auto& [place, before] : placements) {
      for (const auto& [clip, clipping] : clips) {
        for (const auto& [boxName, box] : boxes) {
          for (const auto& [paintName, paintOf] : paints) {
            // Backdrops by turns: opaque stripes, translucent ones on a clear picture.
            const bool opaque = index++ % 2 == 0;
            auto scene = [&](Canvas& c) {
              for (int x = 0; x < kW; x += 5) {
                c.drawRect(Rect::fromLTWH(x, 0, 2.5, kH), Paint::fill(opaque ? (x % 2 ? kNavy : kCoral) : Color(0x7000A0C0)));
              }
              before(c);
              clipping(c);
              c.drawRect(box, paintOf(box));
            };
            auto picture = [&] { return draw(kW, kH, scene, dpr); };
            const RasterImage general = switched(pixels::Shortcut::rowGradient, false, picture);
            const RasterImage fast = picture();
            const RasterImage narrow = switched(pixels::Shortcut::wideRows, false, picture);
            size_t differ = 0, narrowDiffer = 0;
            for (size_t i = 0; i < fast.pixels.size(); ++i) {
              differ += fast.pixels[i] != general.pixels[i];
              narrowDiffer += narrow.pixels[i] != general.pixels[i];
            }
            const std::string name = clip + ", " + boxName + ", " + paintName + ", " + place + " at " + std::to_string(dpr) + "x";
            EXPECT_EQ(differ, 0u) << name;
            EXPECT_EQ(narrowDiffer, 0u) << name << ", a pixel at a time";
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace ui::raster

namespace ui::raster {
namespace {

// A rounded clip that covers every pixel a drawing touches is left out of its drawing (Cairo
// would go through a mask of the whole clip), and a rectangle's fill that covers such a clip
// becomes a fill of the clip's own shape. The clip still changes nothing inside it: each
// drawing inside gives the pixels it gives with no rounded clip at all, at several scales,
// turned, in a layer and under a clip rectangle too. Drawing that reaches past the clip's
// curve (a fill, a stroke's miter, text) is Cairo's, clipped as before; a fill that covers the
// clip gives the general drawing's pixels within a level.
TEST(CairoCanvas, ARoundedClipIsLeftOutOnlyWhereItCoversTheDrawing) {
  installRasterBackend();
  constexpr int kW = 160, kH = 120;
  auto text = [](const std::string& s, TextDirection dir) {
    TextStyle style;
    style.fontSize = 15;
    style.color = kNavy;
    ParagraphStyle ps;
    ps.textDirection = dir;
    return pangoLayout({TextRun{s, style}}, ps, {}, kInfinity);
  };
  const auto latin = text("Fajr 05:12 \u2014 Isha", TextDirection::ltr);
  const auto arabic = text("\u0627\u0644\u0641\u062c\u0631 \u0665:\u0661\u0662", TextDirection::rtl);
  // Two straight pieces meeting at a corner (a miter join), stroked.
  auto bent = [](Canvas& c, Offset a, Offset b, Offset d, double width) {
    Path path;
    path.moveTo(a.dx, a.dy);
    path.lineTo(b.dx, b.dy);
    path.lineTo(d.dx, d.dy);
    c.drawPath(path, Paint::stroke(kBlue, width));
  };
  auto inside = [&](Canvas& c) {
    c.drawRect(Rect::fromLTWH(30.2, 30.7, 40, 20), Paint::fill(kHalf));
    c.drawRRect(RRect::fromRectAndRadius(Rect::fromLTWH(80.4, 28.1, 50, 30), Radius::circular(9)),
                Paint::fill(Color(0xC01A2A3C)));
    c.drawCircle({60.3, 75.6}, 12.2, Paint::fill(Color(0xA0FF8F6E)));
    bent(c, {40, 95}, {60, 85}, {80, 95.5}, 2.5);
    c.drawLine({90.5, 90.25}, {130.5, 90.25}, Paint::stroke(kNavy, 1));
    c.drawParagraph(latin, {24.6, 60.3});
    c.drawParagraph(arabic, {88.2, 62.9});
  };
  auto stripes = [](Canvas& c) {
    for (int x = 0; x < kW; x += 7) c.drawRect(Rect::fromLTWH(x, 0, 3.5, kH), Paint::fill(x % 2 ? kNavy : kCoral));
  };
  const RRect clip = RRect::fromRectAndRadius(Rect::fromLTWH(4.3, 3.7, 150.2, 110.4), Radius::circular(18));
  // The scene with the rounded clip, or (`rounded` false) with none.
  auto scene = [&](std::function<void(Canvas&)> before, std::function<void(Canvas&)> drawing) {
    return [=](bool rounded) {
      return [=](Canvas& c) {
        stripes(c);
        if (before) before(c);
        if (rounded) c.clipRRect(clip);
        drawing(c);
      };
    };
  };
  const std::vector<std::pair<std::string, std::function<std::function<void(Canvas&)>(bool)>>> unchanged = {
      {"fills, strokes and text", scene({}, inside)},
      {"in a layer", scene({}, [&](Canvas& c) {
         c.saveLayer(std::nullopt, Paint{});
         inside(c);
         c.restore();
       })},
      {"under a clip rectangle too", scene([](Canvas& c) { c.clipRect(Rect::fromLTWH(0.5, 20.25, kW, 70)); }, inside)},
      {"turned", scene({}, [&](Canvas& c) {
         c.translate(80, 60);
         c.rotate(0.05);
         c.translate(-80, -60);
         inside(c);
       })},
  };
  for (double dpr : {1.0, 2.625, 3.0}) {
    for (const auto& [name, make] : unchanged) {
      const RasterImage clipped = draw(kW, kH, make(true), dpr), open = draw(kW, kH, make(false), dpr);
      size_t differ = 0;
      for (size_t i = 0; i < clipped.pixels.size(); ++i) differ += clipped.pixels[i] != open.pixels[i];
      EXPECT_EQ(differ, 0u) << name << " at " << dpr << "x";
    }
  }
  const std::vector<std::pair<std::string, std::function<std::function<void(Canvas&)>(bool)>>> reaching = {
      {"a fill across the corner", scene({}, [](Canvas& c) { c.drawRect(Rect::fromLTWH(1, 2, 30, 25), Paint::fill(kHalf)); })},
      {"a miter past the corner", scene({}, [&](Canvas& c) { bent(c, {40, 30}, {12, 12}, {40, 16}, 6); })},
      {"text across the corner", scene({}, [&](Canvas& c) { c.drawParagraph(latin, {0.5, 0.5}); })},
      {"text across a clip rectangle's edge between pixels, inside the curve",
       scene([](Canvas& c) { c.clipRect(Rect::fromLTWH(0, 0, kW, 70.3)); }, [&](Canvas& c) { c.drawParagraph(latin, {24.6, 58.1}); })},
      {"a text's background across the corner, its glyphs inside", scene({}, [&](Canvas& c) {
         TextStyle style;
         style.fontSize = 15;
         style.height = 3;
         style.color = kNavy;
         style.backgroundColor = kCoral;
         c.drawParagraph(pangoLayout({TextRun{"Isha", style}}, ParagraphStyle{}, {}, kInfinity), {14, 0});
       })},
      {"a fill covering the clip", scene({}, [](Canvas& c) {
         c.drawRect(Rect::fromLTWH(-3, -2, kW + 5, kH + 4), Paint::fill(Color(0xC01A2A3C)));
       })},
      {"a gradient covering the clip", scene({}, [](Canvas& c) {
         Paint p;
         p.shader = LinearGradient{Alignment::topCenter(), Alignment::bottomCenter(), {kCoral, Color(0x801A2A3C)}}
                        .createShader(Rect::fromLTWH(0, 0, kW, kH));
         c.drawRect(Rect::fromLTWH(0, 0, kW, kH), p);
       })},
  };
  for (double dpr : {1.0, 2.625, 3.0}) {
    for (const auto& [name, make] : reaching) {
      const RasterImage general = generalDrawing([&] { return draw(kW, kH, make(true), dpr); });
      const RasterImage fast = draw(kW, kH, make(true), dpr), open = draw(kW, kH, make(false), dpr);
      int worst = 0;
      for (size_t i = 0; i < fast.pixels.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
          worst = std::max(worst, std::abs(int((fast.pixels[i] >> shift) & 0xFF) - int((general.pixels[i] >> shift) & 0xFF)));
        }
      }
      EXPECT_LE(worst, 1) << name << " at " << dpr << "x";
      EXPECT_FALSE(fast.pixels == open.pixels) << name << " at " << dpr << "x: the clip cut nothing";
    }
  }
}

}  // namespace
}  // namespace ui::raster
