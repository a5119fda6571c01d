// The demos' drawn phone and fingertip: the finger's phases and when it draws nothing, a tap's
// press, dot and ring, a swipe mirrored in right-to-left text, the phone's screen area; and the
// demo stage's greying.

#include <gtest/gtest.h>

#include "tessarin/screens/onboarding_v9/components/onboarding_premium_feature_v9.h"
#include "tessarin/screens/onboarding_v9/components/premium_demos/onboarding_demo_phone_v9.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"

namespace tessarin {
namespace {

using testing::inV9App;

class OnboardingDemoPhoneV9 : public testing::V9Test {};

std::vector<ui::DrawCommand> circles(const OnboardingDemoTouchPoseV9& pose, double unit) {
  ui::RecordingCanvas canvas;
  OnboardingFingertipPainterV9(pose, ui::Color(0xFF00193E), unit).paint(canvas, {pose.size, pose.size});
  return canvas.draws(ui::DrawOp::circle);
}

TEST_F(OnboardingDemoPhoneV9, TheFingerDrawsNothingOutsideItsProgressOrUnderReducedMotion) {
  for (double p : {0.0, 1.0, -0.1, 1.2}) {
    SCOPED_TRACE(p);
    EXPECT_FALSE(onboardingDemoTouchPoseV9(p, 24, 1, {}, false, false));
    EXPECT_FALSE(onboardingDemoTouchPoseV9(p, 24, 1, {179, 0}, true, false));
  }
  EXPECT_FALSE(onboardingDemoTouchPoseV9(0.5, 24, 1, {}, false, true));
  EXPECT_TRUE(onboardingDemoTouchPoseV9(0.5, 24, 1, {}, false, false));

  // The view: no painter at all outside the window or under reduced motion.
  for (bool reduce : {false, true}) {
    ui::WidgetTester t;
    t.pumpWidget(inV9App(ui::Builder([reduce](ui::BuildContext& c) -> ui::WidgetPtr {
      auto data = ui::MediaQuery::of(c);
      data.disableAnimations = reduce;
      return ui::MediaQuery({.data = data, .child = ui::Center({.child = OnboardingDemoTouchV9({.progress = 0.5})})});
    })));
    EXPECT_EQ(t.any(ui::find::byType<ui::CustomPaint>()), !reduce);
  }
}

TEST_F(OnboardingDemoPhoneV9, ATapAtHalfWayIsFullyPressedWithItsDotAndRing) {
  const double unit = 2, size = 24, s = size * unit;
  auto pose = onboardingDemoTouchPoseV9(0.5, size, unit, {}, false, false);
  ASSERT_TRUE(pose);
  EXPECT_DOUBLE_EQ(pose->press, 1);
  EXPECT_DOUBLE_EQ(pose->angle, 0.36);
  EXPECT_EQ(pose->travel, ui::Offset{});
  auto drawn = circles(*pose, unit);
  ASSERT_EQ(drawn.size(), 2u);  // the ring, then the dot
  EXPECT_NEAR(drawn[0].radius / s, 0.83, 0.01);
  EXPECT_NEAR(drawn[0].paint.color.opacity(), 0.22, 0.01);
  EXPECT_DOUBLE_EQ(drawn[0].paint.strokeWidth, 1.4 * unit);
  EXPECT_DOUBLE_EQ(drawn[1].radius, 0.42 * s);
  // The dot sits at the touched point, whatever the finger's lift and tilt.
  EXPECT_EQ(drawn[1].p1, (ui::Offset{s / 2, s / 2}));
  EXPECT_EQ(drawn[1].matrix, ui::Transform2D{});

  // Before the press and after the release there is no dot; the ring has gone by 0.9.
  EXPECT_EQ(circles(*onboardingDemoTouchPoseV9(0.2, size, unit, {}, false, false), unit).size(), 0u);
  EXPECT_EQ(circles(*onboardingDemoTouchPoseV9(0.95, size, unit, {}, false, false), unit).size(), 0u);
}

TEST_F(OnboardingDemoPhoneV9, ASwipeTravelsItsPathAndMirrorsInRightToLeftText) {
  struct Case {
    bool rtl;
    double progress, dx, angle;
  };
  const Case cases[] = {{false, 0.69, 179, 0.36}, {true, 0.69, -179, -0.36}, {true, 0.44, 0, -0.36}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.progress) + (c.rtl ? " rtl" : " ltr"));
    auto pose = onboardingDemoTouchPoseV9(c.progress, 22, 1, {179, 0}, c.rtl, false);
    ASSERT_TRUE(pose);
    EXPECT_NEAR(pose->travel.dx, c.dx, 1e-9);
    EXPECT_DOUBLE_EQ(pose->angle, c.angle);
    EXPECT_DOUBLE_EQ(pose->ripple, 0);  // a swipe has no ripple
  }
  // A swipe lets go later than a tap: still pressed at 0.6, where a tap is letting go.
  EXPECT_DOUBLE_EQ(onboardingDemoTouchPoseV9(0.6, 22, 1, {179, 0}, false, false)->press, 1);
  EXPECT_LT(onboardingDemoTouchPoseV9(0.6, 22, 1, {}, false, false)->press, 1);
}

TEST_F(OnboardingDemoPhoneV9, ThePhonesScreenIsInsideTheBezelAndClippedOnlyWhenAsked) {
  for (double unit : {1.0, 1.5}) {
    for (bool clip : {false, true}) {
      ui::WidgetTester t;
      t.setSurfaceSize({800, 1000});
      t.pumpWidget(inV9App(ui::Center({.child = OnboardingDemoPhoneFrameV9(
                                           {.unit = unit, .clip = clip, .child = ui::SizedBox({.width = ui::kInfinity, .height = ui::kInfinity, .key = ui::Key("screen")})})})));
      EXPECT_EQ(t.getSize(ui::find::byKey(ui::Key("screen"))), (ui::Size{250 * unit, 322 * unit}));
      EXPECT_EQ(t.getSize(ui::find::byType<OnboardingDemoPhoneFrameV9>()), (ui::Size{264 * unit, 336 * unit}));
      EXPECT_EQ(t.count(ui::find::byType<ui::ClipRRect>()), clip ? 1u : 0u);
      if (clip) EXPECT_EQ(t.widget<ui::ClipRRect>(ui::find::byType<ui::ClipRRect>()).borderRadius, ui::BorderRadius::circular(37 * unit));
    }
  }
}

TEST_F(OnboardingDemoPhoneV9, TheStageGreysToThirtyPercentOver400msAndStartsAtItsTarget) {
  ui::WidgetTester t;
  auto stage = [](bool greyed) {
    return inV9App(ui::Align({.alignment = ui::Alignment::topCenter(),
                              .child = OnboardingDemoStageV9({.child = ui::SizedBox::expand(), .greyed = greyed})}));
  };
  auto opacity = [&]() -> double {
    auto f = ui::find::descendant(ui::find::byType<OnboardingDemoStageV9>(), ui::find::byType<ui::Opacity>());
    return t.any(f) ? t.widget<ui::Opacity>(f.first()).opacity : 1.0;
  };
  // First shown greyed: grey at once.
  t.pumpWidget(stage(true));
  EXPECT_DOUBLE_EQ(opacity(), 0.3);
  t.pumpWidget(stage(false));
  t.pump(core::Duration::milliseconds(200));
  EXPECT_GT(opacity(), 0.3);
  EXPECT_LT(opacity(), 1);
  t.pump(core::Duration::milliseconds(250));
  EXPECT_DOUBLE_EQ(opacity(), 1);
  t.pumpWidget(stage(true));
  t.pump(core::Duration::milliseconds(400));
  t.pump();
  EXPECT_DOUBLE_EQ(opacity(), 0.3);
  const auto& filter = t.widget<ui::ColorFiltered>(ui::find::byType<ui::ColorFiltered>()).colorFilter;
  ASSERT_TRUE(filter);
  EXPECT_EQ(*filter, ui::ColorFilter::saturation(0));
  // The stage is 302 high (the design scale's factor is 1 here).
  EXPECT_DOUBLE_EQ(t.getSize(ui::find::byType<OnboardingDemoStageV9>()).height, 302);
}

}  // namespace
}  // namespace tessarin
