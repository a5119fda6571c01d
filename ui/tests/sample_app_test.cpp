// The sample app: a provider-owned counter, a named route popped with a result, a modal
// sheet, a keyed cross-fade and a repeating animation that stops for reduced motion.

#include <gtest/gtest.h>

#include <any>
#include <string>

#include "runtime/change_notifier.h"
#include "runtime/future_utils.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/app.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/bottom_sheet.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace ui {
namespace {

class CounterModel : public runtime::ChangeNotifier {
 public:
  int count = 0;
  void increment() {
    ++count;
    notifyListeners();
  }
};

// A labelled button: the detector's tap action and the label merge into one node.
WidgetPtr button(std::string label, std::function<void()> onTap) {
  return GestureDetector({.onTap = std::move(onTap),
                          .child = Semantics({.label = label,
                                              .button = true,
                                              .excludeSemantics = true,
                                              .child = SizedBox(120.0, 44.0, Center(Text(label)))})});
}

// Twinkles for ever (5.5 s a cycle) unless the platform asks for reduced motion.
class Starfield : public StatefulWidget {
 public:
  std::unique_ptr<StateBase> createState() const override;
};

class StarfieldState : public State<Starfield> {
 public:
  AnimationControllerPtr controller;
  void initState() override {
    controller = AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(5500)});
  }
  void didChangeDependencies() override {
    bool reduced = MediaQuery::disableAnimationsOf(context()) || MediaQuery::accessibleNavigationOf(context());
    if (reduced) {
      controller->stop();
      controller->setValue(0);
    } else if (!controller->isAnimating()) {
      controller->repeat().onComplete([](const runtime::Future<void>&) {});
    }
  }
  void dispose() override { controller->dispose(); }
  WidgetPtr build(BuildContext&) override { return SizedBox(10.0, 10.0); }
};
std::unique_ptr<StateBase> Starfield::createState() const { return std::make_unique<StarfieldState>(); }

class CounterScreen : public StatefulWidget {
 public:
  std::unique_ptr<StateBase> createState() const override;
};

class CounterScreenState : public State<CounterScreen> {
 public:
  std::string result = "none";
  bool first = true;

  runtime::Future<void> openDetails(int count) {
    auto alive = lifetime();
    std::any r = co_await Navigator::pushNamed(context(), "/details", count);
    if (alive.expired() || !mounted()) co_return;
    setState([&] { result = r.has_value() ? std::any_cast<std::string>(r) : "nothing"; });
  }

  WidgetPtr build(BuildContext& context) override {
    auto& model = watch<CounterModel>(context);
    return Column({
        Text("Count: " + std::to_string(model.count)),
        button("Increment", [&model] { model.increment(); }),
        button("Details", [this, &model] { runtime::unawaited(openDetails(model.count)); }),
        Text("Result: " + result),
        button("Open sheet",
               [this] {
                 runtime::unawaited(showModalBottomSheet(this->context(), {.builder = [](BuildContext&) -> WidgetPtr {
                   return SizedBox(393.0, 200.0, Column({Text("Sheet"), button("Close", [] {})}));
                 }, .backgroundColor = Colors::transparent}));
               }),
        button("Switch", [this] { setState([this] { first = !first; }); }),
        AnimatedSwitcher({.child = first ? WidgetPtr(Text("A", {.key = Key("a")})) : WidgetPtr(Text("B", {.key = Key("b")})),
                          .duration = core::Duration::milliseconds(250)}),
        button("Stars", [this] { runtime::unawaited(Navigator::pushNamed(this->context(), "/stars")); }),
    });
  }
};
std::unique_ptr<StateBase> CounterScreen::createState() const { return std::make_unique<CounterScreenState>(); }

class DetailsScreen : public StatelessWidget {
 public:
  WidgetPtr build(BuildContext& context) const override {
    int n = std::any_cast<int>(ModalRoute::of(context)->settings().arguments);
    return Column({Text("Details for " + std::to_string(n)),
                   button("Done", [&context, n] { Navigator::pop(context, std::string("done " + std::to_string(n))); })});
  }
};

WidgetPtr sampleApp() {
  return ChangeNotifierProvider<CounterModel>({
      .create = [](BuildContext&) { return std::make_shared<CounterModel>(); },
      .child = App({.routes = {{"/", [](BuildContext&) -> WidgetPtr { return CounterScreen(); }},
                               {"/details", [](BuildContext&) -> WidgetPtr { return DetailsScreen(); },
                                RouteTransition::fadeIn, core::Duration::milliseconds(450)},
                               {"/stars", [](BuildContext&) -> WidgetPtr { return Center(Starfield()); }}}}),
  });
}

TEST(SampleApp, ATapFoundBySemanticsIncrementsTheProviderCounter) {
  WidgetTester t;
  t.pumpWidget(sampleApp());
  EXPECT_TRUE(t.any(find::text("Count: 0")));
  t.tap(find::bySemanticsLabel("Increment"));
  t.pump();
  EXPECT_TRUE(t.any(find::text("Count: 1")));
  SemanticsNode tree = t.semantics();
  const SemanticsNode* node = tree.findByLabel("Increment");
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->flags.isButton);
  EXPECT_TRUE(node->hasAction(SemanticsAction::tap));
  node->performAction(SemanticsAction::tap);  // as a screen reader would
  t.pump();
  EXPECT_TRUE(t.any(find::text("Count: 2")));
}

TEST(SampleApp, ANamedRouteIsPushedAndPoppedWithAResult) {
  WidgetTester t;
  t.pumpWidget(sampleApp());
  t.tap(find::bySemanticsLabel("Increment"));
  t.pump();
  t.tap(find::bySemanticsLabel("Details"));
  t.pump();
  ASSERT_EQ(t.routes().size(), 2u);
  EXPECT_EQ(t.routes().back().name, "/details");
  EXPECT_TRUE(t.routes().back().isCurrent);
  t.pump(core::Duration::milliseconds(450));  // the route's own fade-in
  EXPECT_TRUE(t.any(find::text("Details for 1")));
  EXPECT_FALSE(t.any(find::text("Count: 1"))) << "the page below is offstage once the new one is in";

  t.tap(find::bySemanticsLabel("Done"));
  t.pumpAndSettle();
  EXPECT_EQ(t.routes().size(), 1u);
  EXPECT_TRUE(t.any(find::text("Result: done 1")));
}

TEST(SampleApp, AModalSheetOpensAndClosesByTheBarrierAndByDragging) {
  WidgetTester t;
  t.pumpWidget(sampleApp());
  t.tap(find::bySemanticsLabel("Open sheet"));
  t.pumpAndSettle();
  ASSERT_EQ(t.openSheets().size(), 1u);
  EXPECT_TRUE(t.any(find::text("Sheet")));
  t.tapAt(Offset(200, 100));  // the barrier, above the sheet
  t.pumpAndSettle();
  EXPECT_TRUE(t.openSheets().empty());
  EXPECT_FALSE(t.any(find::text("Sheet")));

  t.tap(find::bySemanticsLabel("Open sheet"));
  t.pumpAndSettle();
  ASSERT_EQ(t.openSheets().size(), 1u);
  t.drag(find::text("Sheet"), Offset(0, 150));
  t.pumpAndSettle();
  EXPECT_TRUE(t.openSheets().empty());
}

TEST(SampleApp, AKeyedCrossFadeSwitchesAfterItsDuration) {
  WidgetTester t;
  t.pumpWidget(sampleApp());
  EXPECT_TRUE(t.any(find::text("A")));
  t.tap(find::bySemanticsLabel("Switch"));
  t.pump();
  EXPECT_TRUE(t.any(find::text("A")) && t.any(find::text("B"))) << "both during the cross-fade";
  t.pump(core::Duration::milliseconds(250));
  EXPECT_FALSE(t.any(find::text("A")));
  EXPECT_TRUE(t.any(find::text("B")));
}

TEST(SampleApp, TheRepeatingAnimationStopsForReducedMotion) {
  WidgetTester t;
  t.pumpWidget(sampleApp());
  t.tap(find::bySemanticsLabel("Stars"));
  t.pump();
  auto& star = t.state<StarfieldState>(find::byType<Starfield>());
  t.pump(core::Duration::milliseconds(2750));
  EXPECT_TRUE(star.controller->isAnimating());
  EXPECT_NEAR(star.controller->value(), 0.5, 1e-9);
  EXPECT_THROW(t.pumpAndSettle(core::Duration::milliseconds(100), core::Duration::seconds(30)), core::StateError)
      << "a repeating animation never settles";

  t.updateView([](ViewConfiguration& v) { v.disableAnimations = true; });
  t.pump();
  EXPECT_FALSE(star.controller->isAnimating());
  EXPECT_EQ(star.controller->value(), 0.0);
  EXPECT_EQ(t.pumpAndSettle(), 1);

  t.updateView([](ViewConfiguration& v) { v.disableAnimations = false; });
  t.pump();
  EXPECT_TRUE(star.controller->isAnimating());
}

}  // namespace
}  // namespace ui
