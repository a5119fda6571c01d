// Vector animations on librlottie: loading, duration, seeking, holding the last frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "ui/painting/asset_bundle.h"
#include "ui/raster/vector_animation.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

#ifndef ZANDREL_SOURCE_DIR
// Used when the build defines no source directory: the assets are then looked up from the working
// directory, so the tests must run at the root of the source tree.
#define ZANDREL_SOURCE_DIR "."
#endif

namespace ui::raster {
namespace {

// A phone outline, and a shield that grows in the middle from frame 10 to frame 40 of 60 (30
// frames a second).
const char* kDemo = "assets/test/shield_demo.json";
// The numbers the tests lean on: 60 frames at 30 a second last 2 seconds. The shield is a 56 wide
// ellipse about (100, 100) whose scale stays 0 until frame 10. The phone is a 96 × 168 outline
// without a fill, so the middle stays transparent until the shield grows. Its 6 wide left stroke
// is centred on x = 100 - 48 = 52.
const char* kDemoJson = R"json(
{"v":"5.7.4","fr":30,"ip":0,"op":60,"w":200,"h":200,"nm":"shield demo","ddd":0,"assets":[],
"layers":[{"ddd":0,"ind":1,"ty":4,"nm":"shield","sr":1,"ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"p":{"a":0,
"k":[100,100,0]},"a":{"a":0,"k":[0,0,0]},"s":{"a":1,"k":[{"t":10,"s":[0,0,100],"e":[100,100,100],
"i":{"x":[0.4,0.4,0.4],"y":[1,1,1]},"o":{"x":[0.6,0.6,0.6],"y":[0,0,0]}},{"t":40,"s":[100,100,100]}]}},"ao":0,
"shapes":[{"ty":"gr","nm":"shield","it":[{"ty":"el","d":1,"s":{"a":0,"k":[56,56]},"p":{"a":0,"k":[0,0]},
"nm":"shield"},{"ty":"fl","c":{"a":0,"k":[0.984,0.737,0.569,1]},"o":{"a":0,"k":100},"r":1,"nm":"fill"},
{"ty":"tr","p":{"a":0,"k":[0,0]},"a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0},"o":{"a":0,
"k":100},"nm":"transform"}]}],"ip":0,"op":60,"st":0,"bm":0},{"ddd":0,"ind":2,"ty":4,"nm":"phone","sr":1,
"ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"p":{"a":0,"k":[100,100,0]},"a":{"a":0,"k":[0,0,0]},"s":{"a":0,
"k":[100,100,100]}},"ao":0,"shapes":[{"ty":"gr","nm":"phone","it":[{"ty":"rc","d":1,"s":{"a":0,"k":[96,168]},
"p":{"a":0,"k":[0,0]},"r":{"a":0,"k":16},"nm":"body"},{"ty":"st","c":{"a":0,"k":[1,0.561,0.431,1]},"o":{"a":0,
"k":100},"w":{"a":0,"k":6},"lc":2,"lj":2,"ml":4,"nm":"outline"},{"ty":"tr","p":{"a":0,"k":[0,0]},"a":{"a":0,
"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0},"o":{"a":0,"k":100},"nm":"transform"}]}],"ip":0,
"op":60,"st":0,"bm":0}]})json";
// An animation of the app's bundle.
const char* kAppDemo = "assets/onboarding/orvessa_demo.json";

// Tests that need the demo or the app's own files call this first. The demo is served from memory
// under a path that also falls below the "assets/" directory, so no file of that name is needed on
// disk.
void registerAppAssets() {
  registerAssetDirectory("assets/", std::string(ZANDREL_SOURCE_DIR) + "/tessarin/assets");
  registerAssetBytes(kDemo, std::make_shared<const std::string>(kDemoJson));
}

// Covers the animation without a widget: its metadata, the step from progress to frame, the pixels
// of two frames and the two ways loading can fail.
TEST(VectorAnimation, LoadsFramesAndDurationAndDrawsTheFrameAsked) {
  registerAppAssets();
  auto anim = VectorAnimation::load(kDemo);
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->frameCount(), 60u);
  EXPECT_EQ(anim->duration(), core::Duration::seconds(2));
  EXPECT_EQ(anim->size(), Size(200, 200));
  // Progress runs from 0 to 1 and frames count from 0, so the end is frame 59, not 60. Progress
  // past 1 stays on that frame.
  EXPECT_EQ(anim->frameAt(0), 0u);
  EXPECT_EQ(anim->frameAt(1), 59u);
  EXPECT_EQ(anim->frameAt(2), 59u) << "clamped";
  // Rendered at half the composition's size, so pixel (50, 50) is the centre (100, 100), and (26,
  // 50) is composition x = 52, the middle of the phone's left stroke.
  RasterImage first = anim->renderFrame(0, 100, 100);
  RasterImage last = anim->renderFrame(anim->frameAt(1), 100, 100);
  EXPECT_EQ(first.pixel(50, 50).alpha(), 0) << "no shield yet";
  EXPECT_GT(last.pixel(50, 50).alpha(), 200) << "the shield has grown";
  EXPECT_GT(first.pixel(26, 50).alpha(), 200) << "the phone's outline is there from the start";

  // Both entry points report failure with a null pointer: a path with no file, and valid JSON that
  // describes no animation.
  EXPECT_EQ(VectorAnimation::load("assets/onboarding/missing.json"), nullptr);
  EXPECT_EQ(VectorAnimation::fromJson("{\"not\": \"an animation\"}", "bad"), nullptr);
}

// The cache is shared by the whole process, so the test empties it before and after to depend on
// no other test and leave nothing behind. The pointer comparisons check that a second request
// gives the same object and not an equal copy.
TEST(VectorAnimation, TheCacheLoadsEachFileOnceAndForgetsNoneItCouldNotLoad) {
  VectorAnimationCache::clear();
  // The prefix first leads to a directory that does not exist, which makes the load fail. Further
  // down it is registered again with the real directory, and the same path must then load, which
  // it could not if the failure had been cached.
  registerAssetDirectory("assets/late/", "/nonexistent");
  EXPECT_EQ(VectorAnimationCache::get("assets/late/orvessa_demo.json"), nullptr);
  EXPECT_FALSE(VectorAnimationCache::contains("assets/late/orvessa_demo.json"));
  registerAppAssets();
  auto first = VectorAnimationCache::get(kAppDemo);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(VectorAnimationCache::get(kAppDemo), first);
  // A view draws the cached animation.
  WidgetTester t;
  t.pumpWidget(VectorAnimationView({.asset = kAppDemo, .width = 50.0, .height = 50.0}));
  EXPECT_EQ(VectorAnimationCache::get(kAppDemo), first);
  EXPECT_TRUE(VectorAnimationCache::contains(kAppDemo));
  registerAssetDirectory("assets/late/", std::string(ZANDREL_SOURCE_DIR) + "/tessarin/assets/onboarding");
  EXPECT_NE(VectorAnimationCache::get("assets/late/orvessa_demo.json"), nullptr);
  VectorAnimationCache::clear();
}

// The controller is never run: the test sets its value by hand, so the frame shown does not depend
// on elapsed time.
TEST(VectorAnimation, AViewFollowsItsControllerAndHoldsTheLastFrame) {
  registerAppAssets();
  WidgetTester t;
  UnmutedTickerProvider vsync;
  auto controller = AnimationController::create(vsync, {.duration = core::Duration::seconds(2)});
  std::optional<core::Duration> loaded;
  bool failed = false;
  // Height alone is given, and the width follows from the square composition, hence 100 × 100.
  // Aligned to the top left, the view's pixels share the image's origin, so (50, 50) is the
  // shield's centre.
  t.pumpWidget(Align({.alignment = Alignment::topLeft(),
                      .child = VectorAnimationView({.asset = kDemo,
                                                    .progress = controller,
                                                    .height = 100.0,
                                                    .onLoaded = [&](core::Duration d) { loaded = d; },
                                                    .onError = [&] { failed = true; }})}));
  // The callback must have run by the time pumpWidget returns; no further pump is made for it.
  EXPECT_EQ(loaded, core::Duration::seconds(2));
  EXPECT_FALSE(failed);
  EXPECT_EQ(t.getSize(find::byType<VectorAnimationView>()), Size(100, 100));
  EXPECT_EQ(t.renderToImage(1.0).pixel(50, 50).alpha(), 0);
  controller->setValue(1.0);  // seek to the end: the last frame stays
  // The new value has to go through a frame before the image is taken.
  t.pump();
  EXPECT_GT(t.renderToImage(1.0).pixel(50, 50).alpha(), 200);

  bool missing = false;
  t.pumpWidget(VectorAnimationView({.asset = "assets/onboarding/missing.json", .onError = [&] { missing = true; }}));
  EXPECT_TRUE(missing);
  controller->dispose();
}

// A 100 × 50 composition of 30 frames whose only drawing is text: a centred layer at (50, 30),
// twice its size, fading in over frames 0-10 and changing its text at frame 20; a right-aligned
// layer shown from frame 25; one with a parent and one turned (both left out).
const char* kTexts = R"({"v":"5.7.4","fr":30,"ip":0,"op":30,"w":100,"h":50,"assets":[],
 "fonts":{"list":[{"fName":"Poppins-SemiBold","fFamily":"Poppins","fStyle":"SemiBold"}]},
 "layers":[
  {"ty":5,"ind":4,"ip":0,"op":30,"st":0,"parent":1,"ks":{},"t":{"d":{"k":[{"s":{"t":"P","s":10,"f":"Poppins-SemiBold","fc":[1,1,1]},"t":0}]}}},
  {"ty":5,"ind":3,"ip":0,"op":30,"st":0,"ks":{"r":{"a":0,"k":30}},"t":{"d":{"k":[{"s":{"t":"R","s":10,"f":"Poppins-SemiBold","fc":[1,1,1]},"t":0}]}}},
  {"ty":5,"ind":2,"ip":25,"op":30,"st":0,"ks":{"p":{"a":0,"k":[90,45,0]}},
   "t":{"d":{"k":[{"s":{"t":"late","s":8,"f":"Nowhere-Regular","fc":[255,0,0],"j":1},"t":0}]}}},
  {"ty":5,"ind":1,"ip":0,"op":30,"st":0,
   "ks":{"o":{"a":1,"k":[{"t":0,"s":[0]},{"t":10,"s":[100]}]},"p":{"a":0,"k":[55,32,0]},"a":{"a":0,"k":[5,2,0]},"s":{"a":0,"k":[200,200,100]}},
   "t":{"d":{"k":[{"s":{"t":"AB","s":10,"f":"Poppins-SemiBold","fc":[1,1,1],"j":2},"t":0},
                  {"s":{"t":"C\rD","s":10,"f":"Poppins-SemiBold","fc":[1,1,1],"j":2},"t":20}]}}}]})";

// Checks the text layers as data, with no drawing: which are present at a frame, and the transform
// already applied to size, origin and colour.
TEST(VectorAnimation, ReadsTextLayersAtAFrameByTheirTransformAndDocuments) {
  auto anim = VectorAnimation::fromJson(kTexts, "texts");
  ASSERT_NE(anim, nullptr);
  EXPECT_TRUE(anim->textsAt(0).empty()) << "fully transparent at frame 0";
  // Frame 5 is halfway through the fade from 0 to 100, so alpha is about 127.5, hence the
  // tolerance of 1. One layer is left: the right-aligned one starts at frame 25, and the parented
  // and turned ones are skipped.
  auto half = anim->textsAt(5);
  ASSERT_EQ(half.size(), 1u);
  EXPECT_EQ(half[0].text, "AB");
  EXPECT_EQ(half[0].font, (VectorAnimationFont{"Poppins-SemiBold", "Poppins", "SemiBold"}));
  // Font size 10 at a scale of 200 percent.
  EXPECT_DOUBLE_EQ(half[0].size, 20);
  EXPECT_EQ(half[0].align, TextAlign::center);
  // The anchor (5, 2) doubles to (10, 4), and (55, 32) less that is (45, 28).
  EXPECT_EQ(half[0].origin, Offset(45, 28)) << "position less the anchor scaled";
  EXPECT_NEAR(half[0].fill.alpha(), 128, 1);
  // Frame 26 is past both the text change at 20 and the late layer's start at 25. The JSON lists
  // the top layer first, so the result runs in the opposite order.
  auto late = anim->textsAt(26);
  ASSERT_EQ(late.size(), 2u);
  EXPECT_EQ(late[0].text, "C\nD") << "bottom layer first, lines split";
  EXPECT_EQ(late[0].fill.alpha(), 255);
  EXPECT_EQ(late[1].text, "late");
  EXPECT_EQ(late[1].fill, Color(0xFFFF0000)) << "a 0…255 colour";
  EXPECT_EQ(late[1].font.name, "Nowhere-Regular") << "a font the list lacks keeps its name";
  EXPECT_EQ(late[1].align, TextAlign::right);
}

TEST(VectorAnimation, AViewDrawsTheTextLayersInTheStyleItsDelegateGives) {
  registerAssetBytes("assets/test/texts.json", std::make_shared<const std::string>(kTexts));
  WidgetTester t;
  UnmutedTickerProvider vsync;
  auto controller = AnimationController::create(vsync, {.duration = core::Duration::seconds(1)});
  std::vector<VectorAnimationFont> asked;
  // A width of 200 doubles the 100 × 50 composition, so the view covers 200 × 100 pixels.
  t.pumpWidget(Align({.alignment = Alignment::topLeft(),
                      .child = VectorAnimationView({.asset = "assets/test/texts.json",
                                                    .progress = controller,
                                                    .width = 200.0,
                                                    .textStyle = [&](const VectorAnimationFont& f) {
                                                      asked.push_back(f);
                                                      return TextStyle{.fontWeight = FontWeight::w600, .fontFamily = "Poppins"};
                                                    }})}));
  // Counts the pixels more than half opaque in a rectangle whose right and bottom edges are
  // excluded.
  auto inked = [](const RasterImage& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += img.pixel(x, y).alpha() > 128;
    return n;
  };
  EXPECT_EQ(inked(t.renderToImage(1.0), 0, 0, 200, 100), 0) << "transparent at frame 0";
  // A layer left out for being transparent does not reach the delegate, so no font has been asked
  // for yet.
  EXPECT_TRUE(asked.empty());
  // With 30 frames the last index is 29, so 15/29 lands on frame 15: after the fade ends at 10,
  // before the text changes at 20 and before the late layer appears at 25.
  controller->setValue(15.0 / 29);
  t.pump();
  RasterImage img = t.renderToImage(1.0);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front().style, "SemiBold");
  // "AB" at 40 px (the view is twice the composition) on the baseline at y = 56, centred on x = 90.
  EXPECT_GT(inked(img, 60, 28, 120, 57), 100);
  // Capitals have no descenders, so the rows from 60 down must be empty.
  EXPECT_EQ(inked(img, 0, 60, 200, 100), 0) << "nothing under the baseline";
  EXPECT_EQ(inked(img, 0, 0, 50, 100), 0) << "nothing far left of the centre";
  controller->dispose();
}

// A 200 × 100 card: a square on its left, and a left-aligned "17:48" starting at x = 110.
const char* kCard = R"({"v":"5.7.4","fr":30,"ip":0,"op":30,"w":200,"h":100,"assets":[],
 "fonts":{"list":[{"fName":"Poppins-SemiBold","fFamily":"Poppins","fStyle":"SemiBold"}]},
 "layers":[
  {"ty":5,"ind":1,"ip":0,"op":30,"st":0,"ks":{"p":{"a":0,"k":[110,60,0]}},
   "t":{"d":{"k":[{"s":{"t":"17:48","s":24,"f":"Poppins-SemiBold","fc":[1,1,1],"j":0},"t":0}]}}},
  {"ty":4,"ind":2,"ip":0,"op":30,"st":0,"ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"p":{"a":0,"k":[30,50,0]},
   "a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]}},
   "shapes":[{"ty":"gr","it":[{"ty":"rc","d":1,"s":{"a":0,"k":[20,20]},"p":{"a":0,"k":[0,0]},"r":{"a":0,"k":0}},
   {"ty":"fl","c":{"a":0,"k":[1,1,1,1]},"o":{"a":0,"k":100},"r":1},
   {"ty":"tr","p":{"a":0,"k":[0,0]},"a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0},"o":{"a":0,"k":100}}]}]}]})";

// Mirrored, the drawing turns left for right and the text layers stand at their turned places,
// aligned to the other side, their letters unturned.
TEST(VectorAnimation, AMirroredViewTurnsTheDrawingAndPlacesTheTextsWithoutTurningThem) {
  registerAssetBytes("assets/test/card.json", std::make_shared<const std::string>(kCard));
  // Draws the card in a tester of its own and counts the inked pixels of each column. At width 200
  // one pixel is one composition unit, so column numbers can be compared with the JSON's x values.
  // Nothing in the card is animated, so the frame shown does not matter.
  auto columns = [](bool mirrored) {
    WidgetTester t;
    t.pumpWidget(Align({.alignment = Alignment::topLeft(),
                        .child = VectorAnimationView({.asset = "assets/test/card.json", .width = 200.0, .mirrored = mirrored})}));
    const RasterImage img = t.renderToImage(1.0);
    std::vector<int> inked(200, 0);
    for (int x = 0; x < 200; ++x)
      for (int y = 0; y < 100; ++y) inked[size_t(x)] += img.pixel(x, y).alpha() > 128;
    return inked;
  };
  const auto plain = columns(false), turned = columns(true);
  // Gives the first and last inked columns from `from` up to but excluding `to`, both inclusive,
  // or -1 twice when there is no ink.
  auto span = [](const std::vector<int>& c, int from, int to) {
    int first = -1, last = -1;
    for (int x = from; x < to; ++x)
      if (c[size_t(x)] > 0) {
        if (first < 0) first = x;
        last = x;
      }
    return std::pair{first, last};
  };
  // The square: 20..40 plain, 160..180 turned.
  EXPECT_EQ(span(plain, 0, 60), (std::pair{20, 39}));
  // Mirroring sends column x to 199 - x, so 20 becomes 179 and 39 becomes 160.
  EXPECT_EQ(span(turned, 140, 200), (std::pair{160, 179}));
  EXPECT_EQ(span(turned, 0, 10), (std::pair{-1, -1}));
  // The text: from 110 plain; turned it ends at 90, the same columns in the same order.
  const auto [a, b] = span(plain, 100, 200);
  // The ranges keep the square out: it lies left of 100 when plain and right of it when turned.
  const auto [c, d] = span(turned, 0, 100);
  // These assertions also guard the indexing below. A plain span without ink fails here with -1; a
  // turned one has length 0 and fails the length check, since the plain span is longer than 20.
  ASSERT_GE(a, 110);
  ASSERT_GT(b, a + 20);
  // The text's start at 110 becomes its end at 200 - 110 = 90, with a few columns allowed for the
  // space beside the last glyph.
  EXPECT_LE(d, 90);
  EXPECT_GE(d, 85);
  ASSERT_NEAR(d - c, b - a, 1);
  // Its letters read as they do unturned: the columns match the plain ones far better in their
  // order than reversed ("17:48" is no palindrome).
  int same = 0, reversed = 0;
  // Runs over the shorter span so that no index leaves either one. `same` pairs columns from the
  // left ends, while `reversed` pairs the plain text's left end with the turned one's right end; a
  // smaller sum means a closer match.
  for (int k = 0; k <= std::min(b - a, d - c); ++k) {
    same += std::abs(turned[size_t(c + k)] - plain[size_t(a + k)]);
    reversed += std::abs(turned[size_t(d - k)] - plain[size_t(a + k)]);
  }
  EXPECT_LT(same * 3, reversed);
}

// An empty optional means the style leaves that field unset: Regular sets no weight, and an empty
// family gives no family instead of an empty name. "Extra Bold", written with a space, must give
// w800 and not the w700 of the "Bold" it contains.
TEST(VectorAnimation, WithoutADelegateTextsTakeTheFamilyAndWeightTheirFontNames) {
  const struct {
    VectorAnimationFont font;
    std::optional<std::string> family;
    std::optional<FontWeight> weight;
  } cases[] = {
      {{"Poppins-SemiBold", "Poppins", "SemiBold"}, "Poppins", FontWeight::w600},
      {{"Poppins-Bold", "Poppins", "Bold"}, "Poppins", FontWeight::w700},
      {{"Poppins-ExtraBold", "Poppins", "Extra Bold"}, "Poppins", FontWeight::w800},
      {{"Poppins-Medium", "Poppins", "Medium"}, "Poppins", FontWeight::w500},
      {{"Poppins-Light", "Poppins", "Light"}, "Poppins", FontWeight::w300},
      {{"Poppins-Regular", "Poppins", "Regular"}, "Poppins", std::nullopt},
      {{"Nowhere-SemiBold", "", ""}, std::nullopt, FontWeight::w600},  // a font the list lacks: its name
      {{"", "", ""}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // Names the font in a failure message, since the rows share the same two checks.
    SCOPED_TRACE(c.font.name);
    TextStyle s = vectorAnimationTextStyle(c.font);
    EXPECT_EQ(s.fontFamily, c.family);
    EXPECT_EQ(s.fontWeight, c.weight);
  }
}

}  // namespace
}  // namespace ui::raster
