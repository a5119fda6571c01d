// Pictures of views: the sample app, PNG output, images of the asset bundle (PNG, WebP, SVG,
// tinted), custom painters.

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstring>

#include "ui/painting/asset_bundle.h"
#include "ui/raster/renderer.h"
#include "ui/samples/sample_app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace ui::raster {
namespace {

::testing::AssertionResult near(Color got, Color want, int tolerance = 3) {
  if (colorDistance(got, want) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got.toString() << " is not " << want.toString();
}

// Whether some pixel of a rectangle (points) is within `tolerance` of a colour.
bool anyPixel(const RasterImage& img, Rect r, double dpr, Color want, int tolerance = 40) {
  for (int y = int(r.top * dpr); y < int(r.bottom * dpr); ++y)
    for (int x = int(r.left * dpr); x < int(r.right * dpr); ++x)
      if (colorDistance(img.pixel(x, y), want) <= tolerance) return true;
  return false;
}

uint32_t be32(const std::string& s, size_t at) {
  return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) | (uint32_t(uint8_t(s[at + 2])) << 8) |
         uint32_t(uint8_t(s[at + 3]));
}

TEST(Pictures, TheSampleAppIsLaidOutAndColouredAsBuilt) {
  WidgetTester t;
  t.updateView([](ViewConfiguration& v) { v.padding = v.viewPadding = EdgeInsets::only(0, 59, 0, 34); });
  t.pumpWidget(samples::sampleApp());
  const double dpr = 2;
  RasterImage img = t.renderToImage(dpr);
  ASSERT_EQ(img.width, 786);
  ASSERT_EQ(img.height, 1704);
  EXPECT_TRUE(near(img.pixel(4, 4), samples::kSampleBackground)) << "the screen's background";
  Rect button = t.getRect(find::bySemanticsLabel("Increment"));
  EXPECT_NEAR(button.width(), 120, 0.01);
  EXPECT_NEAR(button.center().dx, 393 / 2.0, 0.5) << "centred by the column";
  EXPECT_GE(button.top, 59) << "below the safe area";
  // The corner lies outside the rounded fill; a little way in it is coral; the label is navy.
  EXPECT_TRUE(near(img.pixel(int(button.left * dpr) + 1, int(button.top * dpr) + 1), samples::kSampleBackground, 12));
  EXPECT_TRUE(near(img.pixel(int((button.left + 6) * dpr), int(button.center().dy * dpr)), samples::kSampleButton));
  EXPECT_TRUE(anyPixel(img, button.deflate(8), dpr, Color(0xFF00193E)));
  Rect count = t.getRect(find::text("Count: 0"));
  EXPECT_TRUE(anyPixel(img, count, dpr, Colors::white)) << "the count in white";
  EXPECT_LT(count.bottom, button.top + 0.01);

  t.tap(find::bySemanticsLabel("Increment"));
  t.pump();
  EXPECT_TRUE(anyPixel(t.renderToImage(1.0), t.getRect(find::text("Count: 1")), 1, Colors::white));
}

TEST(Pictures, RenderToPngWritesAPngOfTheGivenSize) {
  std::string png = renderToPng(samples::sampleApp(), Size(393, 852), 3);
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(be32(png, 16), 1179u);
  EXPECT_EQ(be32(png, 20), 2556u);

  WidgetTester t;
  std::string viaTester = t.renderToPng(ColoredBox({.color = Color(0xFF00FF00)}), Size(20, 10), 2);
  EXPECT_EQ(be32(viaTester, 16), 40u);
  EXPECT_EQ(be32(viaTester, 20), 20u);
}

// Test images, made here: a 4 × 2 PNG (red left, blue right), a WebP of the same, an SVG disc.
const std::string& pngBytes() {
  static const std::string bytes = [] {
    RasterImage img(4, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) img.pixels[size_t(y * 4 + x)] = x < 2 ? 0xFFFF0000 : 0xFF0000FF;
    return img.encodePng();
  }();
  return bytes;
}
const std::string& webpBytes() {
  static const std::string bytes = [] {
    uint8_t rgba[4 * 2 * 4];
    for (int i = 0; i < 8; ++i) {
      bool left = (i % 4) < 2;
      rgba[i * 4 + 0] = left ? 255 : 0;
      rgba[i * 4 + 1] = 0;
      rgba[i * 4 + 2] = left ? 0 : 255;
      rgba[i * 4 + 3] = 255;
    }
    uint8_t* out = nullptr;
    size_t n = WebPEncodeLosslessRGBA(rgba, 4, 2, 16, &out);
    std::string s(reinterpret_cast<char*>(out), n);
    WebPFree(out);
    return s;
  }();
  return bytes;
}
const std::string kSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20' viewBox='0 0 20 20'>"
    "<circle cx='10' cy='10' r='8' fill='#00ff00'/></svg>";

void registerTestImages() {
  registerEmbeddedAsset("test/halves.png", reinterpret_cast<const unsigned char*>(pngBytes().data()), pngBytes().size());
  registerEmbeddedAsset("test/halves.webp", reinterpret_cast<const unsigned char*>(webpBytes().data()), webpBytes().size());
  registerEmbeddedAsset("test/disc.svg", reinterpret_cast<const unsigned char*>(kSvg.data()), kSvg.size());
}

WidgetPtr topLeft(WidgetPtr child) {
  return Align({.alignment = Alignment::topLeft(), .child = std::move(child)});
}

TEST(Pictures, ImagesOfTheBundleDecodeAtTheirNaturalSizeAndScale) {
  registerTestImages();
  installRasterBackend();
  for (const char* asset : {"test/halves.png", "test/halves.webp"}) {
    WidgetTester t;
    t.pumpWidget(topLeft(Image::asset(asset, {.width = 40.0, .height = 20.0, .filterQuality = FilterQuality::none})));
    RasterImage img = t.renderToImage(1.0);
    EXPECT_TRUE(near(img.pixel(5, 10), Color(0xFFFF0000))) << asset;
    EXPECT_TRUE(near(img.pixel(35, 10), Color(0xFF0000FF))) << asset;
    EXPECT_EQ(img.pixel(45, 10).alpha(), 0) << asset;

    t.pumpWidget(topLeft(Image::asset(asset)));
    EXPECT_EQ(t.getSize(find::byType<Image>()), Size(4, 2)) << "the natural size comes from the decoder";
  }
}

TEST(Pictures, TintedImagesAndSvgDrawingsTakeTheColourInTheirShape) {
  registerTestImages();
  WidgetTester t;
  t.pumpWidget(topLeft(Row({.children = {Image::asset("test/disc.svg", {.width = 40.0, .height = 40.0}),
                                         Image::asset("test/disc.svg", {.width = 40.0, .height = 40.0, .color = Color(0xFFFF8F6E)}),
                                         Image::asset("test/halves.png", {.width = 40.0, .height = 40.0, .color = Color(0xFF00193E)})},
                            .mainAxisSize = MainAxisSize::min})));
  EXPECT_EQ(t.getSize(find::byType<Row>()), Size(120, 40));
  RasterImage img = t.renderToImage(1.0);
  EXPECT_TRUE(near(img.pixel(20, 20), Color(0xFF00FF00)));
  EXPECT_EQ(img.pixel(2, 2).alpha(), 0) << "outside the disc";
  EXPECT_TRUE(near(img.pixel(60, 20), Color(0xFFFF8F6E)));
  EXPECT_EQ(img.pixel(42, 2).alpha(), 0) << "the tint keeps the drawing's shape";
  // The 4 × 2 picture is fitted into 40 × 20 in the middle of its 40 × 40 box.
  EXPECT_TRUE(near(img.pixel(90, 15), Color(0xFF00193E)));
  EXPECT_TRUE(near(img.pixel(110, 25), Color(0xFF00193E)));
  EXPECT_EQ(img.pixel(110, 5).alpha(), 0);
}

class Cross : public CustomPainter {
 public:
  void paint(Canvas& canvas, Size size) const override {
    canvas.drawLine({0, size.height / 2}, {size.width, size.height / 2}, Paint::stroke(Color(0xFFFF0000), 4));
    canvas.drawLine({size.width / 2, 0}, {size.width / 2, size.height}, Paint::stroke(Color(0xFF0000FF), 4));
  }
  bool shouldRepaint(const CustomPainter&) const override { return false; }
};

TEST(Pictures, ACustomPaintersCanvasIsDrawn) {
  WidgetTester t;
  t.pumpWidget(
      topLeft(Padding({.padding = EdgeInsets::all(10),
                       .child = CustomPaint({.painter = std::make_shared<Cross>(), .size = Size(40, 40)})})));
  RasterImage img = t.renderToImage(1.0);
  EXPECT_TRUE(near(img.pixel(15, 30), Color(0xFFFF0000)));
  EXPECT_TRUE(near(img.pixel(30, 15), Color(0xFF0000FF)));
  EXPECT_EQ(img.pixel(15, 15).alpha(), 0);
  EXPECT_EQ(img.pixel(55, 30).alpha(), 0);
}

}  // namespace
}  // namespace ui::raster
