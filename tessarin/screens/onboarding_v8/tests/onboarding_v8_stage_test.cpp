// The v8 look of the stage, its parts faked: the chrome on every step, the position told to
// the earlier flows' animator, the rewind only where its shortcut is on.

#include "tessarin/screens/onboarding_v8/stage/onboarding_v8_stage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_v8/engine/onboarding_v8_effects.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_components.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using namespace onboarding_v8;
using enum StepId;

// Answers false at once, so the stage's start waits on no device.
runtime::Future<bool> unpaired() { co_return false; }

// Belongs to the fixture and not to the fake animation, because the stage owns that one and may
// destroy it before the case reads the results.
struct Recorded {
  std::vector<std::pair<int, int>> pages;
  // Stays empty until the stage asks for an animator, so a case can tell "not asked" from a
  // position of zero.
  std::optional<double> initial;
  int rewinds = 0;
};

// Stands in for the earlier flows' animator: it notes the starting position and each page change,
// and holds its own value still at 0.5. Its notifier is not fired, so no frame comes from the
// progress itself.
class FakeAnimation final : public OnboardingV8ProgressAnimation {
 public:
  FakeAnimation(Recorded& r, double initial) : r_(r), notifier_(std::make_shared<runtime::ChangeNotifier>()) { r.initial = initial; }
  void onPageChanged(int index, int count) override { r_.pages.emplace_back(index, count); }
  double value() const override { return 0.5; }
  ui::Listenable listenable() const override { return *notifier_; }
  void dispose() override {}

 private:
  Recorded& r_;
  std::shared_ptr<runtime::ChangeNotifier> notifier_;
};

class OnboardingV8StageTest : public testing::V9Test {
 protected:
  // The base sets up first, then the empty store is installed; TearDown undoes the two in reverse
  // order.
  void SetUp() override {
    V9Test::SetUp();
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  }
  void TearDown() override {
    platform::SharedPrefs::reset();
    V9Test::TearDown();
  }
  // Mounts the stage with faked parts. The pump after mounting lets the configuration's future
  // resolve and the first page appear.
  void show(ui::WidgetTester& t, bool rewind) {
    OnboardingV8StageParts parts;
    // A plain text that carries both callbacks, so a case can find it by "back" and press it
    // either way.
    parts.backButton = [](std::function<void()> onPressed, std::function<void()> onLongPress) -> ui::WidgetPtr {
      return ui::GestureDetector({.onTap = onPressed, .onLongPress = onLongPress, .child = ui::Text("back")});
    };
    parts.progressAnimator = [this](ui::TickerProvider&, double initial) -> std::unique_ptr<OnboardingV8ProgressAnimation> {
      return std::make_unique<FakeAnimation>(recorded, initial);
    };
    parts.rewindShortcutEnabled = [rewind] { return rewind; };
    // The stage supplies the context getter, so the effects are built by a factory it calls, not
    // handed over ready-made.
    auto effectsFor = [](std::function<ui::BuildContext*()> context) -> std::shared_ptr<Effects> {
      OnboardingV8EffectsOptions o;
      o.watchPaired = unpaired;
      o.resolveConfiguration = [](bool, std::optional<std::string>) -> runtime::Future<OnboardingV8Configuration> {
        co_return OnboardingV8Configuration{};
      };
      o.alarmAvailable = [] { return false; };
      o.ageEligible = [] { return false; };
      o.laNudgeOptIn = [] { return false; };
      o.cross = [](Crossing) {};
      return std::make_shared<OnboardingV8Effects>(std::move(context), OnboardingServices::process(), o);
    };
    t.pumpWidget(testing::inV9App(OnboardingV8Stage({.effects = effectsFor,
                                                     .specFor = [this](StepId step) {
                                                       onboarding_route::StepSpec<Flow> entry;
                                                       entry.build = [this, step](ScopeHandle scope) -> ui::WidgetPtr {
                                                         // Keeps the scope of each page built, which lets
                                                         // next() move the flow from outside the page.
                                                         // Entries stay after their page has gone.
                                                         scopes[step] = scope;
                                                         return page ? page(step) : ui::Text(wire(step));
                                                       };
                                                       return entry;
                                                     },
                                                     .parts = parts})));
    t.pump();
  }
  // Throws from at() if the named step was not built, so a case that has lost its place stops
  // there. One frame starts the move, and 500 ms more in two frames let it run out.
  void next(ui::WidgetTester& t, StepId from) {
    scopes.at(from)->next();
    t.pump();
    t.pump(core::Duration::milliseconds(400));
    t.pump(core::Duration::milliseconds(100));
  }
  // The stage's callbacks write here through the fixture. The testers are locals of the test
  // bodies, so they go before these members do.
  Recorded recorded;
  std::map<StepId, ScopeHandle> scopes;
  std::function<ui::WidgetPtr(StepId)> page;  // the stand-in page (its step's wire name without one)
};

TEST_F(OnboardingV8StageTest, EveryStepHasTheChromeAndThePositionReachesTheAnimator) {
  ui::WidgetTester t;
  show(t, false);
  EXPECT_TRUE(t.any(ui::find::text("salaam")));
  EXPECT_FALSE(t.any(ui::find::text("back")));  // nothing before salaam
  ASSERT_TRUE(recorded.initial);
  // Even the first step shows some progress, so the bar does not start empty.
  EXPECT_GT(*recorded.initial, 0);
  // Pages sit 52 below the top of the safe area.
  EXPECT_GE(t.getRect(ui::find::text("salaam")).top, 52);
  next(t, salaam);
  EXPECT_TRUE(t.any(ui::find::text("quiz_factors")));
  EXPECT_TRUE(t.any(ui::find::text("back")));
  ASSERT_FALSE(recorded.pages.empty());
  // The animator's index counts from 0: quiz_factors is the second step and is told as 1.
  EXPECT_EQ(recorded.pages.back().first, 1);
}

TEST_F(OnboardingV8StageTest, TheLongPressRewindsOnlyWhereTheShortcutIsOn) {
  for (bool rewind : {false, true}) {
    SCOPED_TRACE(rewind ? "shortcut on" : "shortcut off");
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());  // no resume point
    // Drops the scopes of the previous pass, whose stage went with its tester.
    scopes.clear();
    ui::WidgetTester t;
    show(t, rewind);
    next(t, salaam);
    // Two moves in, a plain step back would land on quiz_factors, so seeing salaam can be put down
    // to the rewind alone.
    next(t, quizFactors);
    t.longPress(ui::find::text("back"));
    t.pump();
    t.pump(core::Duration::milliseconds(400));
    t.pump(core::Duration::milliseconds(100));
    EXPECT_EQ(t.any(ui::find::text("salaam")), rewind);
  }
}

// The v8 flow shows the v4 pages, so it lays them on the screen they are drawn for: one tone from
// the top of the screen to its foot, on which a card in the v4 cards' navy stands out.
TEST_F(OnboardingV8StageTest, ThePagesLieOnTheScreenTheV4PagesAreDrawnFor) {
  // A bare navy card with no background, so whatever colour surrounds it in the picture comes from
  // the stage.
  page = [](StepId) -> ui::WidgetPtr {
    return ui::Center({.child = ui::Container({.color = ZandrelColor::navy, .width = 200.0, .height = 80.0})});
  };
  ui::WidgetTester t;
  show(t, false);
  const auto picture = t.renderToImage(1.0);
  const int w = picture.width, h = picture.height;
  // Samples near the top, the foot and the left edge, and 60 above the middle. The card is 80
  // high, so its half of 40 does not reach that last point.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{w / 2, 2}, {w / 2, h - 2}, {4, h / 2}, {w / 2, h / 2 - 60}}) {
    EXPECT_EQ(picture.pixel(x, y), kOnboardingV4Background) << x << "," << y;
  }
  // The middle of the screen still lies on the card if the page starts 52 down: its centre then
  // moves by 26, less than the card's half height of 40.
  EXPECT_EQ(picture.pixel(w / 2, h / 2), ZandrelColor::navy);
  EXPECT_NE(kOnboardingV4Background, ZandrelColor::navy) << "the card stands out";
}

// A damaged resume point starts at salaam; a start that throws leaves the error view, and either
// stage goes cleanly.
TEST_F(OnboardingV8StageTest, ADamagedOrFailingResumePointNeverBreaksTheStage) {
  // The first pass leaves the default reader to meet a number where text is expected; the second
  // replaces the reader with one that throws.
  for (bool throws : {false, true}) {
    SCOPED_TRACE(throws ? "the read throws" : "a number is stored");
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory({{"onboardingV4LastStepId", int64_t(7)}}));
    auto effectsFor = [throws](std::function<ui::BuildContext*()> context) -> std::shared_ptr<Effects> {
      OnboardingV8EffectsOptions o;
      o.watchPaired = unpaired;
      o.resolveConfiguration = [](bool, std::optional<std::string>) -> runtime::Future<OnboardingV8Configuration> {
        co_return OnboardingV8Configuration{};
      };
      if (throws) o.readResumePoint = []() -> std::optional<std::string> { throw std::runtime_error("store gone"); };
      o.alarmAvailable = [] { return false; };
      o.ageEligible = [] { return false; };
      o.laNudgeOptIn = [] { return false; };
      o.cross = [](Crossing) {};
      return std::make_shared<OnboardingV8Effects>(std::move(context), OnboardingServices::process(), o);
    };
    ui::WidgetTester t;
    // Keeps an error raised while building or starting for takeException below, where each pass
    // says whether it expects one.
    t.collectErrors = true;
    t.pumpWidget(testing::inV9App(OnboardingV8Stage({.effects = effectsFor, .specFor = [](StepId step) {
                                                       onboarding_route::StepSpec<Flow> entry;
                                                       entry.build = [step](ScopeHandle) -> ui::WidgetPtr { return ui::Text(wire(step)); };
                                                       return entry;
                                                     }})));
    t.pump();
    EXPECT_EQ(t.any(ui::find::text("salaam")), !throws);
    EXPECT_EQ(static_cast<bool>(t.takeException()), throws);
    // Putting an empty box in its place unmounts the stage inside the test, so its teardown is run
    // after the failed start as well as after the good one.
    t.pumpWidget(ui::SizedBox({}));
    t.pump();
  }
}

}  // namespace
}  // namespace tessarin
