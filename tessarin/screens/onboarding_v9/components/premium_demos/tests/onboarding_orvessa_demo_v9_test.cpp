// The Orvessa demo: its still frame (six padlocks, the Dhuhr card, no shield), the cross-fades
// between the scenes, the tiles' lock timing in each scene, reduced motion, and the app icons'
// muted colour matrix.

#include <gtest/gtest.h>

#include <algorithm>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_v9/components/premium_demos/onboarding_orvessa_demo_v9.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"

namespace tessarin {
namespace {

using testing::inV9App;
using Demo = OnboardingOrvessaDemoV9;
using Phone = OnboardingOrvessaPhoneV9;

// These tests pump the demo, its phone or a single app icon into a box and read back texts, icon
// arguments and filters. Time reaches the code in two ways. The playing demo runs on the tester's
// clock, moved by pump, while the phone and its static functions take a moment of the loop in
// seconds, so a scene or a lock can be checked at an exact time without running anything.
class OnboardingOrvessaDemoV9Test : public testing::V9Test {
 protected:
  static ui::WidgetPtr boxed(ui::WidgetPtr demo, bool reduceMotion = false, double w = 264, double h = 302) {
    return testing::inDemoBox(std::move(demo), w, h, reduceMotion);
  }
  static bool shows(ui::WidgetTester& t, const std::string& text) {
    auto texts = t.texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // Reads the value each icon was given, not what it paints. The list's length is the number of
  // icons built, which is how the tests tell whether one scene or two are in the tree.
  static std::vector<double> mutedIcons(ui::WidgetTester& t) {
    std::vector<double> muted;
    for (auto* e : t.elements(ui::find::byType<DistractingAppIconV9>())) muted.push_back(static_cast<const DistractingAppIconV9&>(e->widget()).args.muted);
    return muted;
  }
};

TEST_F(OnboardingOrvessaDemoV9Test, StoppedItShowsSixPadlocksAndTheDhuhrCardWithoutTheShield) {
  auto l10n = lookupAppLocalizations("en");
  ui::WidgetTester t;
  t.pumpWidget(boxed(Demo(false)));
  // One comparison checks both that there are exactly six icons and that each is fully muted.
  EXPECT_EQ(mutedIcons(t), std::vector<double>(6, 1.0));
  EXPECT_TRUE(shows(t, l10n->onboardingV9OrvessaDemoTitle(l10n->dhuhr())));
  EXPECT_TRUE(shows(t, l10n->onboardingV9OrvessaDemoBody()));
  EXPECT_FALSE(shows(t, l10n->onboardingV9OrvessaDemoPrayNow()));
  EXPECT_FALSE(t.hasScheduledFrame());

  // Playing is asked for here, so reduced motion alone must hold the still frame and leave no
  // frame scheduled.
  ui::WidgetTester still;
  still.pumpWidget(boxed(Demo(true), /*reduceMotion=*/true));
  still.pump(core::Duration::milliseconds(3000));
  EXPECT_FALSE(shows(still, l10n->onboardingV9OrvessaDemoPrayNow()));
  EXPECT_FALSE(still.hasScheduledFrame());

  // Playing: the shield is up at 3.5 s of the loop.
  ui::WidgetTester run;
  run.pumpWidget(boxed(Demo(true)));
  for (int i = 0; i < 35; ++i) run.pump(core::Duration::milliseconds(100));
  EXPECT_TRUE(shows(run, l10n->onboardingV9OrvessaDemoPrayNow()));
}

TEST_F(OnboardingOrvessaDemoV9Test, ScenesCrossFadeAndAreNotBuiltAtZero) {
  struct Case {
    double t, first, second;
  };
  // The fades run from 0 to 0.5 s and from 9 to 9.5 s. The values at 19.9 s equal those at 0, so
  // the loop restarts without a jump.
  const Case cases[] = {{0, 0, 1}, {0.25, 0.5, 0.5}, {0.5, 1, 0}, {5, 1, 0}, {9.25, 0.5, 0.5}, {9.5, 0, 1}, {19.9, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    const auto [a, b] = Phone::sceneOpacitiesAt(c.t);
    // Half-way through a fade the two stand level (the ease is nearly symmetric) and sum to 1.
    EXPECT_NEAR(a, c.first, 0.02);
    EXPECT_NEAR(b, c.second, 0.02);
    EXPECT_NEAR(a + b, 1, 1e-9);
  }
  // At 5 s only the first scene is built: its six tiles alone.
  ui::WidgetTester t;
  t.pumpWidget(boxed(Phone(5, 1)));
  EXPECT_EQ(mutedIcons(t).size(), 6u);
  // In the middle of a fade both scenes are in the tree, so 6 + 6 icons are found.
  t.pumpWidget(boxed(Phone(9.25, 1)));
  EXPECT_EQ(mutedIcons(t).size(), 12u);
}

TEST_F(OnboardingOrvessaDemoV9Test, TilesLockOneAfterAnotherFirstAndAllAtOnceSecond) {
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // Tile 0 starts at 0.7 s and tile 5 at 1.1 s. Each takes 0.45 s, so the last settles at 1.55 s
    // and neighbouring tiles overlap.
    const double start = 0.7 + 0.08 * i;
    EXPECT_EQ(Phone::tileLockAt(1, i, start), 0);
    EXPECT_GT(Phone::tileLockAt(1, i, start + 0.01), 0);
    if (i < 5) EXPECT_EQ(Phone::tileLockAt(1, i + 1, start + 0.01), 0);
    EXPECT_EQ(Phone::tileLockAt(1, i, start + 0.45), 1);
    // The second scene has no easing: a millisecond before 5.9 s every tile is open, and at 5.9 s
    // it is fully locked.
    EXPECT_EQ(Phone::tileLockAt(2, i, 5.899), 0);
    EXPECT_EQ(Phone::tileLockAt(2, i, 5.9), 1);
  }
  // Ease-out back overshoots before settling.
  double peak = 0;
  for (double a = 0.7; a < 1.15; a += 0.01) peak = std::max(peak, Phone::tileLockAt(1, 0, a));
  EXPECT_GT(peak, 1);
}

TEST_F(OnboardingOrvessaDemoV9Test, TheMutedMatrixKeepsEightPercentSaturationAndThirtySixBrightness) {
  const auto identity = DistractingAppIconV9::mutedMatrix(0);
  // The matrix is stored row by row, four rows of five, so entry (r, c) is at r * 5 + c and the
  // fifth column is the constant offset.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_NEAR(identity[r * 5 + c], r == c ? 1 : 0, 1e-12);
  const auto locked = DistractingAppIconV9::mutedMatrix(1);
  for (int r = 0; r < 3; ++r) EXPECT_NEAR(locked[r * 5] + locked[r * 5 + 1] + locked[r * 5 + 2], 0.36, 1e-12);  // white → 36 %
  // Red keeps 0.08 of itself plus 0.92 of its 0.2126 share of the grey, 0.2756 in all, and the
  // brightness then brings it to about 0.0992.
  EXPECT_NEAR(locked[0], (0.92 * 0.2126 + 0.08) * 0.36, 1e-12);
  // Index 18 is row 3, column 3: alpha passes through unchanged, so dimming doesn't make the icon
  // transparent.
  EXPECT_EQ(locked[18], 1);
  // No filter at 0; out-of-range values clamp.
  struct Case {
    double muted;
    size_t filters;
  };
  for (const Case c : {Case{0, 0}, Case{-0.5, 0}, Case{0.5, 1}, Case{1.5, 1}}) {
    SCOPED_TRACE(c.muted);
    ui::WidgetTester t;
    t.pumpWidget(boxed(DistractingAppIconV9({.app = DistractingAppV9::whatsapp, .muted = c.muted})));
    EXPECT_EQ(t.count(ui::find::byType<ui::ColorFiltered>()), c.filters);
    if (c.muted > 1) {
      const auto& f = t.widget<ui::ColorFiltered>(ui::find::byType<ui::ColorFiltered>().first());
      EXPECT_EQ(f.colorFilter->matrix, std::vector<double>(locked.begin(), locked.end()));
    }
  }
}

TEST_F(OnboardingOrvessaDemoV9Test, AWideShortSpaceKeepsThePhonesProportions) {
  ui::WidgetTester t;
  // The height of 151 is half the default 302 and sets the scale, though the width of 600 would
  // allow more than twice the default size.
  t.pumpWidget(boxed(Demo(false), false, 600, 151));
  const auto icon = t.getRect(ui::find::byType<DistractingAppIconV9>().first());
  EXPECT_NEAR(icon.width(), 28, 0.01);  // 56 units at scale 0.5
}

}  // namespace
}  // namespace tessarin
