// The Fajr alarm demo: its still confirmation frame and resuming from it, the drag's 5-minute
// steps in the offset line and the pill, the seamless loop, the rolling clock's cells, and
// clock times read left to right in Arabic.

#include <gtest/gtest.h>

#include <algorithm>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_v9/components/premium_demos/onboarding_alarm_phone_v9.h"
#include "tessarin/screens/onboarding_v9/components/premium_demos/onboarding_demo_phone_v9.h"
#include "tessarin/screens/onboarding_v9/components/premium_demos/onboarding_fajr_alarm_demo_v9.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"

namespace tessarin {
namespace {

using testing::inV9App;
using Demo = OnboardingFajrAlarmDemoV9;
using Story = OnboardingFajrAlarmStoryV9;

class OnboardingFajrAlarmDemoV9Test : public testing::V9Test {
 protected:
  // Direction and language are set separately, so an Arabic case has to pass both.
  static ui::WidgetPtr boxed(ui::WidgetPtr demo, bool reduceMotion = false, bool rtl = false, std::string lang = "en") {
    return testing::inDemoBox(std::move(demo), 264, 302, reduceMotion, rtl, std::move(lang));
  }
  // Matches part of a text, so a time is found inside a longer sentence, and an EXPECT_FALSE
  // requires that no text contains the string anywhere.
  static bool shows(ui::WidgetTester& t, const std::string& text) {
    auto texts = t.texts();
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& s) { return s.find(text) != std::string::npos; });
  }
};

TEST_F(OnboardingFajrAlarmDemoV9Test, StoppedItShowsTheConfirmationWithoutAFingerAndResumesThere) {
  auto l10nPtr = lookupAppLocalizations("en");
  const auto& l10n = *l10nPtr;
  ui::WidgetTester t;
  t.pumpWidget(boxed(Demo(false)));
  EXPECT_TRUE(shows(t, l10n.smartAlarmScheduled()));
  EXPECT_TRUE(shows(t, "06:16"));
  EXPECT_FALSE(shows(t, l10n.smartAlarmSchedule()));
  EXPECT_EQ(t.count(ui::find::byType<OnboardingDemoTouchV9>()), 0u);
  // With no frame scheduled, the stopped demo is really at rest and not just looking the same.
  EXPECT_FALSE(t.hasScheduledFrame());
  // Played, it runs on from 5.4 s: still the confirmation, not the setting scene of 0 s.
  t.pumpWidget(boxed(Demo(true)));
  t.pump(core::Duration::milliseconds(200));
  EXPECT_TRUE(t.hasScheduledFrame());
  EXPECT_TRUE(shows(t, l10n.smartAlarmScheduled()));
  EXPECT_FALSE(shows(t, l10n.smartAlarmWakeMe()));

  // Reduced motion wins over the play flag: 3 s later the demo is still on the confirmation and
  // asks for no frame.
  ui::WidgetTester still;
  still.pumpWidget(boxed(Demo(true), /*reduceMotion=*/true));
  still.pump(core::Duration::milliseconds(3000));
  EXPECT_TRUE(shows(still, l10n.smartAlarmScheduled()));
  EXPECT_FALSE(still.hasScheduledFrame());
}

TEST_F(OnboardingFajrAlarmDemoV9Test, TheDragStepsFiveMinutesAtATime) {
  auto l10nPtr = lookupAppLocalizations("en");
  const auto& l10n = *l10nPtr;
  struct Case {
    double t;
    int steps;
    const char* alarm;
  };
  // The drag runs 1.756–2.356 s; half-way in time (2.056 s) it is about half-way along.
  const Case cases[] = {{1.0, 0, "05:46"}, {1.756, 0, "05:46"}, {2.056, 3, "06:01"}, {2.356, 6, "06:16"}, {3.0, 6, "06:16"}};
  // Each step adds 5 minutes to 05:46, so 3 steps give 06:01 and 6 give 06:16. The times before
  // and after the drag check that the count holds at 0 and at 6.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(Story::stepsAt(c.t), c.steps);
    ui::WidgetTester t;
    t.pumpWidget(boxed(Story(c.t, 1)));
    // Zero steps has its own wording in place of an offset of 0 minutes.
    EXPECT_TRUE(shows(t, c.steps == 0 ? l10n.smartAlarmAtFajr() : l10n.smartAlarmAfterFajr(5 * c.steps)));
    EXPECT_TRUE(shows(t, l10n.smartAlarmPreviewTomorrow(c.alarm)));
  }
  // Samples every 0.01 s from just before the drag until after it. The count may stay or rise by
  // one, so a skipped step or a step backwards fails. Starting at 0 is right because 1.7 s is
  // before the drag begins.
  int last = 0;
  for (double s = 1.7; s < 2.5; s += 0.01) {
    const int n = Story::stepsAt(s);
    EXPECT_TRUE(n == last || n == last + 1) << s;
    last = n;
  }
  // 375 is 6 × 60 + 15, and the hour is padded to two digits.
  EXPECT_EQ(onboardingFajrDemoClockV9(375), "06:15");
  EXPECT_NEAR(Story::kRailFajr, 156.24, 0.01);
  EXPECT_NEAR(Story::kRailThirty, 24.30, 0.01);
}

TEST_F(OnboardingFajrAlarmDemoV9Test, TheLoopHasNoSeam) {
  // Opacity is 0 at both ends of the 12 s loop, so the jump from the last scene to the first
  // happens while nothing can be seen.
  EXPECT_DOUBLE_EQ(Story::opacityAt(0), 0);
  EXPECT_DOUBLE_EQ(Story::opacityAt(12), 0);
  EXPECT_DOUBLE_EQ(Story::opacityAt(6), 1);
  ui::WidgetTester t;
  t.pumpWidget(boxed(Story(0, 1)));
  EXPECT_TRUE(t.texts().empty());
}

TEST_F(OnboardingFajrAlarmDemoV9Test, ARollingTimeClipsOnlyTheCharactersThatChange) {
  const auto style = onboardingDemoTextStyleV9(58, {.weight = ui::FontWeight::w600});
  struct Case {
    const char *from, *to;
    double progress;
    size_t clips;
  };
  // Clips are expected only in mid-roll, so progress 0 and 1 give none. From 06:15 to 06:16 one
  // digit differs; from 8:59 to 9:00 all three digits do, while the colon stays still.
  const Case cases[] = {{"06:16", "06:16", 0.5, 0}, {"06:15", "06:16", 0.5, 1}, {"06:15", "06:16", 0, 0}, {"06:15", "06:16", 1, 0},
                        {"8:59", "9:00", 0.3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + std::to_string(c.progress));
    ui::WidgetTester t;
    t.pumpWidget(boxed(OnboardingDemoRollingTimeV9({.from = c.from, .to = c.to, .progress = c.progress, .style = style})));
    // Counting only below the rolling clock keeps clips of the surrounding app out of the result.
    EXPECT_EQ(t.count(ui::find::descendant(ui::find::byType<OnboardingDemoRollingTimeV9>(), ui::find::byType<ui::ClipRect>())), c.clips);
  }
}

TEST_F(OnboardingFajrAlarmDemoV9Test, InArabicClockTimesReadLeftToRight) {
  ui::WidgetTester t;
  t.pumpWidget(boxed(Demo(false), false, true, "ar"));
  // The nearest Directionality around the text decides how it reads, so the first ancestor is the
  // one to check, inside a page that is right to left.
  auto dir = ui::find::ancestor(ui::find::text("06:16"), ui::find::byType<ui::Directionality>());
  EXPECT_EQ(t.widget<ui::Directionality>(dir.first()).textDirection, ui::TextDirection::ltr);
  // The lock screen's rolling clock, at 7.4 s, too.
  ui::WidgetTester lock;
  lock.pumpWidget(boxed(Story(7.4, 1), false, true, "ar"));
  auto roll = ui::find::ancestor(ui::find::byType<OnboardingDemoRollingTimeV9>(), ui::find::byType<ui::Directionality>());
  EXPECT_EQ(lock.widget<ui::Directionality>(roll.first()).textDirection, ui::TextDirection::ltr);
}

}  // namespace
}  // namespace tessarin
