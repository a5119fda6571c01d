// Vector animations on librlottie: loading, duration, seeking, holding the last frame.

#include <gtest/gtest.h>

#include "ui/painting/asset_bundle.h"
#include "ui/raster/vector_animation.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

#ifndef ZANDREL_SOURCE_DIR
#define ZANDREL_SOURCE_DIR "."
#endif

namespace ui::raster {
namespace {

// The app's stand-in of the Orvessa demo: a phone outline, and a shield that grows in the
// middle from frame 10 to frame 40 of 60 (30 frames a second).
const char* kDemo = "assets/onboarding/orvessa_demo.json";

void registerAppAssets() { registerAssetDirectory("assets/", std::string(ZANDREL_SOURCE_DIR) + "/tessarin/assets"); }

TEST(VectorAnimation, LoadsFramesAndDurationAndDrawsTheFrameAsked) {
  registerAppAssets();
  auto anim = VectorAnimation::load(kDemo);
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->frameCount(), 60u);
  EXPECT_EQ(anim->duration(), core::Duration::seconds(2));
  EXPECT_EQ(anim->size(), Size(200, 200));
  EXPECT_EQ(anim->frameAt(0), 0u);
  EXPECT_EQ(anim->frameAt(1), 59u);
  EXPECT_EQ(anim->frameAt(2), 59u) << "clamped";
  RasterImage first = anim->renderFrame(0, 100, 100);
  RasterImage last = anim->renderFrame(anim->frameAt(1), 100, 100);
  EXPECT_EQ(first.pixel(50, 50).alpha(), 0) << "no shield yet";
  EXPECT_GT(last.pixel(50, 50).alpha(), 200) << "the shield has grown";
  EXPECT_GT(first.pixel(26, 50).alpha(), 200) << "the phone's outline is there from the start";

  EXPECT_EQ(VectorAnimation::load("assets/onboarding/missing.json"), nullptr);
  EXPECT_EQ(VectorAnimation::fromJson("{\"not\": \"an animation\"}", "bad"), nullptr);
}

TEST(VectorAnimation, TheCacheLoadsEachFileOnceAndForgetsNoneItCouldNotLoad) {
  VectorAnimationCache::clear();
  registerAssetDirectory("assets/late/", "/nonexistent");
  EXPECT_EQ(VectorAnimationCache::get("assets/late/orvessa_demo.json"), nullptr);
  EXPECT_FALSE(VectorAnimationCache::contains("assets/late/orvessa_demo.json"));
  registerAppAssets();
  auto first = VectorAnimationCache::get(kDemo);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(VectorAnimationCache::get(kDemo), first);
  // A view draws the cached animation.
  WidgetTester t;
  t.pumpWidget(VectorAnimationView({.asset = kDemo, .width = 50.0, .height = 50.0}));
  EXPECT_EQ(VectorAnimationCache::get(kDemo), first);
  EXPECT_TRUE(VectorAnimationCache::contains(kDemo));
  registerAssetDirectory("assets/late/", std::string(ZANDREL_SOURCE_DIR) + "/tessarin/assets/onboarding");
  EXPECT_NE(VectorAnimationCache::get("assets/late/orvessa_demo.json"), nullptr);
  VectorAnimationCache::clear();
}

TEST(VectorAnimation, AViewFollowsItsControllerAndHoldsTheLastFrame) {
  registerAppAssets();
  WidgetTester t;
  UnmutedTickerProvider vsync;
  auto controller = AnimationController::create(vsync, {.duration = core::Duration::seconds(2)});
  std::optional<core::Duration> loaded;
  bool failed = false;
  t.pumpWidget(Align({.alignment = Alignment::topLeft(),
                      .child = VectorAnimationView({.asset = kDemo,
                                                    .progress = controller,
                                                    .height = 100.0,
                                                    .onLoaded = [&](core::Duration d) { loaded = d; },
                                                    .onError = [&] { failed = true; }})}));
  EXPECT_EQ(loaded, core::Duration::seconds(2));
  EXPECT_FALSE(failed);
  EXPECT_EQ(t.getSize(find::byType<VectorAnimationView>()), Size(100, 100));
  EXPECT_EQ(t.renderToImage(1.0).pixel(50, 50).alpha(), 0);
  controller->setValue(1.0);  // seek to the end: the last frame stays
  t.pump();
  EXPECT_GT(t.renderToImage(1.0).pixel(50, 50).alpha(), 200);

  bool missing = false;
  t.pumpWidget(VectorAnimationView({.asset = "assets/onboarding/missing.json", .onError = [&] { missing = true; }}));
  EXPECT_TRUE(missing);
  controller->dispose();
}

}  // namespace
}  // namespace ui::raster
