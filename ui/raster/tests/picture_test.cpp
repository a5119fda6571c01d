// Pictures of views: the sample app, PNG output, images of the asset bundle (PNG, WebP, SVG,
// tinted), custom painters.

#include <gtest/gtest.h>
#include <librsvg/rsvg.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <optional>

#include "core/errors.h"
#include "runtime/worker.h"
#include "ui/painting/asset_bundle.h"
#include "ui/painting/warm_up.h"
#include "ui/raster/pixels/shortcuts.h"
#include "ui/raster/raster_internal.h"
#include "ui/raster/renderer.h"
#include "ui/rendering/paint_record.h"
#include "ui/samples/sample_app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/image_precache.h"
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

// One painting for a picture and its record (what the screen review reads), and a painting kept
// as its calls and drawn later: the same pixels and the same record as painting each alone.
TEST(Pictures, APictureDrawnWithItsRecordOrFromItsKeptCallsIsTheSame) {
  WidgetTester t;
  t.pumpWidget(samples::sampleApp());
  RenderView& view = *t.binding().renderView();
  const RasterImage alone = paintRenderView(view, 3, Color(0xFF000000));
  const auto record = PaintRecord::of(view);
  std::unique_ptr<PaintRecord> recorded;
  const RasterImage withRecord = paintRenderView(view, 3, Color(0xFF000000), &recorded);
  CanvasCalls calls;
  const auto keptRecord = PaintRecord::of(view, &calls);
  const RasterImage kept = paintCanvasCalls(calls, view.size(), 3, Color(0xFF000000));
  ASSERT_EQ(alone.width, 1179);
  EXPECT_TRUE(withRecord.width == alone.width && withRecord.height == alone.height && withRecord.pixels == alone.pixels);
  EXPECT_TRUE(kept.width == alone.width && kept.height == alone.height && kept.pixels == alone.pixels);
  for (const PaintRecord* r : {recorded.get(), keptRecord.get()}) {
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->canvas.texts(), record->canvas.texts());
    ASSERT_EQ(r->commands().size(), record->commands().size());
    EXPECT_EQ(r->owners, record->owners);
    EXPECT_EQ(r->ranges, record->ranges);
    for (size_t k = 0; k < r->commands().size(); ++k) {
      EXPECT_EQ(r->commands()[k].op, record->commands()[k].op) << k;
      EXPECT_TRUE(r->commands()[k].rect == record->commands()[k].rect) << k;
    }
  }
  EXPECT_FALSE(record->canvas.texts().empty());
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

// A layout-only picture: the tree is inspected, nothing is painted, the size is the painted
// one's, and a size no picture can have is refused as when painting.
TEST(Pictures, ALayoutOnlyPictureIsInspectedAndSizedButNotPainted) {
  RenderOptions o;
  o.view.size = {393, 852};
  o.view.devicePixelRatio = 3;
  o.paint = false;
  bool inspected = false, painted = false;
  o.inspect = [&inspected](RenderObject&) { inspected = true; };
  o.painted = [&painted] { painted = true; };
  const RasterImage img = renderToImage(samples::sampleApp(), o);
  EXPECT_TRUE(inspected);
  EXPECT_FALSE(painted);
  EXPECT_EQ(img.width, 1179);
  EXPECT_EQ(img.height, 2556);
  EXPECT_TRUE(img.pixels.empty());
  o.view.devicePixelRatio = 0;
  EXPECT_THROW(renderToImage(samples::sampleApp(), o), core::ArgumentError);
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

TEST(Pictures, PrecachingDecodesIntoTheCacheAndRefusesWhatIsNotThere) {
  registerTestImages();
  installRasterBackend();
  EXPECT_TRUE(precacheImage("test/halves.png"));
  EXPECT_TRUE(precacheVectorImage("test/disc.svg"));
  EXPECT_TRUE(precacheVectorImage("test/disc.svg"));  // already there
  EXPECT_FALSE(precacheImage("test/no-such-image.png"));
  EXPECT_FALSE(precacheVectorImage("test/no-such-drawing.svg"));
  // A WebP cut after its header: sized by the header (its pixels are decoded when first drawn
  // or warmed), refused when warmed, drawn as nothing.
  static const std::string cut = webpBytes().substr(0, 30);
  registerEmbeddedAsset("test/cut.webp", reinterpret_cast<const unsigned char*>(cut.data()), cut.size());
  EXPECT_TRUE(precacheImage("test/halves.webp"));
  EXPECT_FALSE(precacheImage("test/cut.webp"));
  // What was warmed draws as it would have.
  WidgetTester t;
  t.pumpWidget(topLeft(Row({.children = {Image::asset("test/halves.png", {.width = 40.0, .height = 20.0, .filterQuality = FilterQuality::none}),
                                         Image::asset("test/halves.webp", {.width = 40.0, .height = 20.0, .filterQuality = FilterQuality::none}),
                                         Image::asset("test/cut.webp", {.filterQuality = FilterQuality::none})},
                            .mainAxisSize = MainAxisSize::min})));
  EXPECT_EQ(t.getSize(find::byType<Row>()), Size(84, 20));
  RasterImage img = t.renderToImage(1.0);
  EXPECT_TRUE(near(img.pixel(5, 10), Color(0xFFFF0000)));
  EXPECT_TRUE(near(img.pixel(75, 10), Color(0xFF0000FF)));
  EXPECT_EQ(img.pixel(81, 10).alpha(), 0) << "the cut WebP draws nothing";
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

// Large picture memory: a block fresh from the system is all zero and said so once; given back
// and taken again it is a picture's, and not said to be; one prepared ahead is in place and zero.
TEST(PixelMemory, FreshAndPreparedBlocksAreTheOnlyOnesTakenAsClear) {
  auto allZero = [](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    return std::all_of(b, b + n, [](unsigned char c) { return c == 0; });
  };
  for (size_t bytes : {(size_t(3) << 20) + 4 * 4097, (size_t(9) << 20) + 4 * 4099}) {  // sizes no other test takes
    void* a = takePixelMemory(bytes);
    EXPECT_TRUE(takeFreshPixelMemory(a));
    EXPECT_FALSE(takeFreshPixelMemory(a));
    EXPECT_TRUE(allZero(a, bytes));
    std::memset(a, 0xAB, bytes);
    givePixelMemory(a, bytes);
    void* b = takePixelMemory(bytes);
    EXPECT_EQ(b, a) << "pooled";
    EXPECT_FALSE(takeFreshPixelMemory(b));
    givePixelMemory(b, bytes);
    const size_t other = bytes + 4 * 1024;
    preparePixelMemory(other);
    void* c = takePixelMemory(other);
    EXPECT_TRUE(takeFreshPixelMemory(c));
    EXPECT_TRUE(allZero(c, other));
    givePixelMemory(c, other);
  }
  EXPECT_FALSE(takeFreshPixelMemory(nullptr));
}

// A picture is the same whether its memory came fresh from the system, was a picture's before,
// or was prepared by a warm-up, which changes nothing of what follows it.
TEST(Pictures, TheSamePictureOverFreshReusedAndPreparedMemoryAndAfterAWarmUp) {
  registerTestImages();
  installRasterBackend();
  auto view = [] {
    return topLeft(Column({.children = {Text("Fajr 05:12", {.style = TextStyle{.fontSize = 17.0, .fontWeight = FontWeight::w500}}),
                                        Image::asset("test/disc.svg", {.width = 40.0, .height = 40.0})}}));
  };
  RenderOptions o;
  o.view.size = {421, 643};  // 1263 x 1929 at 3x: a size of its own
  o.view.devicePixelRatio = 3;
  const RasterImage fresh = renderToImage(view(), o);
  const RasterImage reused = renderToImage(view(), o);
  EXPECT_TRUE(fresh.pixels == reused.pixels);
  warmUpFrame({.devicePixelRatio = 3,
               .pictureSize = {421, 644},
               .styles = {TextStyle{.fontSize = 17.0, .fontWeight = FontWeight::w500}},
               .sample = "0123456789: Fajr",
               .texts = {{TextStyle{.fontSize = 26.0, .fontWeight = FontWeight::w600}, "Salaam 👋🏼"}, {TextStyle{}, ""}},
               .images = {"test/disc.svg", "test/missing.svg"},
               .imagesAt = {{"test/disc.svg", {12, 12}}, {"test/missing.svg", {12, 12}}}});
  o.view.size = {421, 644};
  const RasterImage prepared = renderToImage(view(), o);
  const RasterImage after = renderToImage(view(), o);
  EXPECT_TRUE(prepared.pixels == after.pixels);
  for (int y = 0; y < fresh.height; ++y) {
    ASSERT_TRUE(std::equal(fresh.pixels.begin() + ptrdiff_t(y) * fresh.width,
                           fresh.pixels.begin() + ptrdiff_t(y + 1) * fresh.width,
                           prepared.pixels.begin() + ptrdiff_t(y) * prepared.width))
        << "row " << y;
  }
}

// A picture's frames do not wait for background work (its answer shows nowhere): the picture is
// painted while it still runs, and the picture's loop ends only after it.
TEST(Pictures, FramesDoNotWaitForBackgroundWorkThePicturesLoopDoes) {
  runtime::Worker worker("background");
  std::promise<void> gate;
  std::optional<runtime::Future<int>> job;
  bool doneAtPaint = true;
  RenderOptions o;
  o.view.size = {40, 40};
  o.prepare = [&] { job = worker.run([open = gate.get_future().share()] { open.wait(); return 7; }, true); };
  o.painted = [&] {
    doneAtPaint = job->isDone();
    gate.set_value();
  };
  (void)renderToImage(topLeft(Text("Fajr")), o);
  EXPECT_FALSE(doneAtPaint);
  ASSERT_TRUE(job->isDone());
  EXPECT_EQ(job->get(), 7);
}

// A box's shadow is not drawn where the box's own opaque fill or its child then covers it
// whatever lies there (the onboarding's phone under its screen): the pictures stay byte for
// byte those drawn with the whole shadow. Cases where nothing covers it (a translucent child, a
// child that first blurs what lies under it, one narrower than the box) and where a clip, a
// scale or a layer decides which pixels are whole; each drawn over memory left holding another
// colour, which a pixel wrongly passed over would keep.
TEST(Pictures, AShadowLeftOutUnderWhatCoversItLeavesThePictureAsDrawnWhole) {
  const Color ink(0xFF203040), coral(0xFFE08060);
  auto sky = [] {
    return DecoratedBox({.decoration = {.gradient = Gradient(LinearGradient{
                                            Alignment::topCenter(), Alignment::bottomCenter(),
                                            {Color(0xFFCFE3F5), Color(0xFFF7FBFE)}})}});
  };
  const BoxShadow drop{.color = Color(0x40000000), .offset = {0, 4}, .blurRadius = 18};
  const BorderRadius round = BorderRadius::circular(12);
  auto card = [](BoxDecoration d, WidgetPtr child) {
    return DecoratedBox({.decoration = std::move(d), .child = std::move(child)});
  };
  auto screen = [&](WidgetList layers) {
    return ClipRRect({.borderRadius = round, .child = Stack({.children = std::move(layers)})});
  };
  struct Case {
    std::string name;
    std::function<WidgetPtr()> box;
    std::function<WidgetPtr(WidgetPtr)> around = [](WidgetPtr w) { return w; };
  };
  const std::vector<Case> cases = {
      {"a screen under a rounded clip",
       [&] {
         return card({.borderRadius = round, .boxShadow = {drop}},
                     screen({Positioned::fill(sky()), Positioned({.left = 8, .top = 9, .child = Text("Fajr")})}));
       }},
      {"its own opaque fill",
       [&] { return card({.color = Color(0xFFFFFFFF), .borderRadius = round, .boxShadow = {drop}}, nullptr); }},
      {"square, a wide blur",
       [&] {
         return card({.color = Color(0xFFF0F0F0), .boxShadow = {BoxShadow{.color = Color(0x60000000), .blurRadius = 40}}},
                     nullptr);
       }},
      {"a translucent child",
       [&] {
         return card({.borderRadius = round, .boxShadow = {drop}},
                     screen({Positioned::fill(ColoredBox({.color = Color(0x80FFFFFF)}))}));
       }},
      {"a translucent fill",
       [&] { return card({.color = Color(0xC0FFFFFF), .borderRadius = round, .boxShadow = {drop}}, nullptr); }},
      {"a child that blurs what lies under it first",
       [&] {
         return card({.borderRadius = round, .boxShadow = {drop}},
                     screen({Positioned::fill(BackdropBlur({.sigma = 6, .child = ColoredBox({.color = Color(0x30FFFFFF)})})),
                             Positioned::fill(sky())}));
       }},
      {"a child narrower than the box",
       [&] {
         return card({.borderRadius = round, .boxShadow = {drop}},
                     Center({.child = SizedBox({.width = 30, .height = 20, .child = ColoredBox({.color = ink})})}));
       }},
      {"scaled off the pixel grid",
       [&] { return card({.borderRadius = round, .boxShadow = {drop}}, screen({Positioned::fill(sky())})); },
       [](WidgetPtr w) {
         return Transform({.transform = Transform2D::scaling(0.77, 0.77), .origin = {0.3, 0.45}, .child = std::move(w)});
       }},
      {"under a rounded clip that cuts it",
       [&] {
         return ClipRRect({.borderRadius = BorderRadius::circular(30),
                           .child = card({.borderRadius = round, .boxShadow = {drop}}, screen({Positioned::fill(sky())}))});
       }},
      {"in a faded layer",
       [&] {
         return card({.color = Color(0xFFFFFFFF), .borderRadius = round, .boxShadow = {drop}}, screen({Positioned::fill(sky())}));
       },
       [](WidgetPtr w) { return Opacity({.opacity = 0.6, .child = std::move(w)}); }},
  };
  // Over stripes, or first on the picture (whose clear the shadow's drawing settles).
  auto scene = [&](const Case& k, bool stripes) {
    WidgetList layers;
    for (int i = 0; i < (stripes ? 14 : 0); ++i) {
      layers.push_back(Positioned({.left = i * 10.3, .top = 0, .bottom = 0, .width = 5.1,
                                   .child = ColoredBox({.color = i % 2 ? ink : coral})}));
    }
    layers.push_back(Positioned({.left = 23.4, .top = 21.7, .width = 93.3, .height = 71.9, .child = k.box()}));
    return k.around(Stack({.children = std::move(layers)}));
  };
  for (double dpr : {1.0, 2.625, 3.0}) {
    for (const auto& [k, stripes] : [&] {
           std::vector<std::pair<Case, bool>> all;
           for (const Case& c : cases) all.insert(all.end(), {{c, true}, {c, false}});
           return all;
         }()) {
      SCOPED_TRACE(k.name + (stripes ? " over stripes" : " first") + " at " + std::to_string(dpr) + "x");
      RenderOptions o;
      o.view.size = {140, 120};
      o.view.devicePixelRatio = dpr;
      auto picture = [&](bool shortcut) {
        // The memory the picture is drawn over held magenta.
        if (shortcut) (void)renderToImage(ColoredBox({.color = Color(0xFFFF00FF)}), o);
        const pixels::Switched leftOut(pixels::Shortcut::coveredShadow, shortcut);
        return renderToImage(scene(k, stripes), o);
      };
      const RasterImage whole = picture(false), leftOut = picture(true);
      EXPECT_TRUE(leftOut.pixels == whole.pixels);
    }
  }
}

}  // namespace

// --- SVG documents: their size, and the drawings compiled from them at build time ---

TEST(SvgDocuments, TheSizeInPixelsIsReadFromTheRootAsLibrsvgReadsIt) {
  struct Case {
    const char* svg;
    std::optional<Size> size;
  } cases[] = {
      {"<svg xmlns='http://www.w3.org/2000/svg' width='64' height='32'/>", Size(64, 32)},
      {"<?xml version=\"1.0\"?><!-- <svg width=\"1\" height=\"1\"> --><svg\n width=\" 10.5px\" height=\"12\"/>",
       Size(10.5, 12)},
      {"<svg stroke-width='3' width='5' height='6'/>", Size(5, 6)},
      // Other units, percentages and view boxes alone are librsvg's to read.
      {"<svg width='100%' height='100%' viewBox='0 0 5 5'/>", std::nullopt},
      {"<svg width='2cm' height='2cm'/>", std::nullopt},
      {"<svg viewBox='0 0 5 5'/>", std::nullopt},
      {"<svgx width='1' height='1'/>", std::nullopt},
      {"<svg width='0' height='3'/>", std::nullopt},
      {"<svg width='4' height='3'", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::string text = c.svg;
    EXPECT_EQ(svgDocumentSize(text), c.size) << text;
    if (!c.size) continue;
    RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), nullptr);
    ASSERT_NE(h, nullptr) << text;
    double w = 0, hh = 0;
    EXPECT_TRUE(rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hh));
    EXPECT_EQ(Size(w, hh), *c.size) << "as librsvg reads " << text;
    g_object_unref(h);
  }
}

TEST(SvgDocuments, ADrawingReadsBackExactlyAndRefusesWhatItDoesNotKnow) {
  auto d = parseDrawing("drawing 0x1.4p+4 0x1.4p+4\nsave\ntransform 1 0 0 1 0.5 0\nrgba 1 0 0 0x1p-1\nm 0 0\n"
                        "c 0x1.999999999999ap-4 2 3 4 5 6\nz\nfill\nn\nrestore\n");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->size, Size(20, 20));
  ASSERT_EQ(d->ops.size(), 9u);
  EXPECT_EQ(d->ops[2].v[3], 0.5);
  EXPECT_EQ(d->ops[4].v[0], 0.1) << "hexadecimal floats read back to the bit";
  for (const char* bad : {"", "drawing 20\nfill\n", "drawing 0 20\n", "picture 20 20\n", "drawing 20 20\npaint\n",
                          "drawing 20 20\nm 1\n", "drawing 20 20\nm 1 2 3\n", "drawing 20 20\nrgba 1 0 0 nan\n"}) {
    EXPECT_FALSE(parseDrawing(bad)) << bad;
  }
}

TEST(SvgDocuments, AnElementsMatrixFollowsTheTransformTheDrawingIsDrawnUnder) {
  // librsvg scales for an element, then sets back the matrix it was drawn under: replayed inside
  // a picture moved 10 to the right, the square after it is moved too, and not scaled.
  auto d = parseDrawing("drawing 20 20\ntransform 2 0 0 2 0 0\nmatrix 1 0 0 1 0 0\nrgba 1 0 0 1\n"
                        "m 0 0\nl 5 0\nl 5 5\nl 0 5\nz\nfill\nn\n");
  ASSERT_TRUE(d);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 20);
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, 10, 0);
  replayDrawing(cr, *d);
  cairo_matrix_t after;
  cairo_get_matrix(cr, &after);
  EXPECT_EQ(after.x0, 10) << "the drawing restores the transform it found";
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  auto alphaAt = [&](int x, int y) {
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x] >> 24;
  };
  EXPECT_EQ(alphaAt(12, 2), 255u);
  EXPECT_EQ(alphaAt(2, 2), 0u);
  EXPECT_EQ(alphaAt(17, 2), 0u);
  cairo_surface_destroy(surface);
}

TEST(SvgDocuments, ADocumentsCompiledDrawingIsDrawnAndAnEmptyOrBadOneLeavesItToLibrsvg) {
  installRasterBackend();
  // A drawing that fills its whole square red, beside documents of a green disc.
  static const std::string square =
      "drawing 20 20\nsave\nrgba 1 0 0 1\nm 0 0\nl 20 0\nl 20 20\nl 0 20\nz\nfill\nn\nrestore\n";
  static const std::string empty, bad = "drawing 20 20\npaint\n";
  struct Case {
    const char* key;
    const std::string* drawing;
    bool compiled;
  } cases[] = {{"test/compiled.svg", &square, true}, {"test/uncompiled.svg", &empty, false},
               {"test/badly-compiled.svg", &bad, false}};
  for (const auto& c : cases) {
    registerEmbeddedAsset(c.key, reinterpret_cast<const unsigned char*>(kSvg.data()), kSvg.size());
    registerEmbeddedAsset(std::string(c.key) + ".drawing", reinterpret_cast<const unsigned char*>(c.drawing->data()),
                          c.drawing->size());
    WidgetTester t;
    t.pumpWidget(topLeft(Image::asset(c.key, {.width = 40.0, .height = 40.0})));
    RasterImage img = t.renderToImage(1.0);
    if (c.compiled) {
      EXPECT_TRUE(near(img.pixel(2, 2), Color(0xFFFF0000))) << c.key << ": the drawing's square";
    } else {
      EXPECT_TRUE(near(img.pixel(20, 20), Color(0xFF00FF00))) << c.key << ": librsvg's disc";
      EXPECT_EQ(img.pixel(2, 2).alpha(), 0) << c.key;
    }
  }
}

}  // namespace ui::raster
