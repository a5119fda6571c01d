/*
 * Drives the navigator of a pumped app and checks its route stack, the futures its routes complete
 * and what can be seen, tapped or read out while dialogs, sheets and snack bars come and go. Apart
 * from two tests that build their own pages, the tests share a route table whose pages print their
 * name, whether they are current and their argument, so a text finder tells which route is on top.
 * Pushing or showing a route gives a future, which completes once that route is popped, replaced
 * or removed. Between such steps the tests pump frames, either to settle a transition or to stop
 * partway through it.
 */
#include <gtest/gtest.h>

#include <any>

#include "runtime/future_utils.h"
#include "ui/controls/app.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/snack_bar.h"
#include "ui/testing/screen_checks.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace ui {
namespace {

struct Recorder : NavigatorObserver {
  std::vector<std::string> log;
  // The first route has nothing beneath it, so prev is null and the log shows "-", as in "push /
  // over -".
  void didPush(Route& r, Route* prev) override { log.push_back("push " + r.settings().name + " over " + (prev ? prev->settings().name : "-")); }
  void didPop(Route& r, Route* prev) override { log.push_back("pop " + r.settings().name + " to " + (prev ? prev->settings().name : "-")); }
  void didRemove(Route& r, Route*) override { log.push_back("remove " + r.settings().name); }
  // Both routes are read without a null check, so this recorder suits only replacements that have
  // an old and a new route.
  void didReplace(Route* n, Route* o) override { log.push_back("replace " + o->settings().name + " by " + n->settings().name); }
};

// A page that shows its route name, whether it is current, and its argument.
class Page : public StatelessWidget {
 public:
  // The route is used without a null check, so a Page must be built inside one. With the argument
  // "hello" the top route reads "/a current hello"; once covered, the root reads just "/", which
  // the tests use to tell the two states apart.
  WidgetPtr build(BuildContext& c) const override {
    ModalRoute* r = ModalRoute::of(c);
    // The cast throws std::bad_any_cast for anything but a std::string. Callers therefore wrap
    // their argument in std::string, since a bare literal would be stored as a const char*.
    std::string arg = r->settings().arguments.has_value() ? std::any_cast<std::string>(r->settings().arguments) : "";
    return Text(r->settings().name + (r->isCurrent() ? " current" : "") + (arg.empty() ? "" : " " + arg));
  }
};

std::vector<AppRoute> table() {
  std::vector<AppRoute> routes;
  for (const char* n : {"/", "/a", "/b", "/c"}) routes.push_back({n, [](BuildContext&) -> WidgetPtr { return Page(); }});
  // The one route with its own transition and duration; a full second leaves room to look at it
  // halfway.
  routes.push_back({"/slow", [](BuildContext&) -> WidgetPtr { return Page(); }, RouteTransition::downToUp, core::Duration::milliseconds(1000)});
  return routes;
}

// Lists the stack from the bottom up, so the root comes first and the top route last.
std::vector<std::string> names(WidgetTester& t) {
  std::vector<std::string> out;
  for (auto& r : t.routes()) out.push_back(r.name);
  return out;
}

// Looks the state up afresh on each call, so an app with a navigator must have been pumped before.
NavigatorState& nav(WidgetTester& t) { return t.state<NavigatorState>(find::byType<Navigator>()); }

TEST(Navigator, PushPopReplaceAndRemoveUntilWithObservers) {
  Recorder rec;  // outlives the navigator
  WidgetTester t;
  t.pumpWidget(App({.routes = table(), .navigatorObservers = {&rec}}));
  auto a = nav(t).pushNamed("/a", std::string("hello"));
  t.pumpAndSettle();
  EXPECT_TRUE(t.any(find::text("/a current hello")));
  // The second argument is the new route's own, left empty here; the third is the result handed to
  // the route being replaced, so a completes with "replaced" although nobody popped it.
  auto b = nav(t).pushReplacementNamed("/b", {}, std::string("replaced"));
  t.pumpAndSettle();
  EXPECT_EQ(names(t), (std::vector<std::string>{"/", "/b"}));
  ASSERT_TRUE(a.isDone());
  EXPECT_EQ(std::any_cast<std::string>(a.get()), "replaced");
  auto c = nav(t).pushNamed("/c");
  t.pumpAndSettle();
  // Removal runs down from the old top until the predicate holds, so /c and /b go and the root
  // stays.
  auto d = nav(t).pushNamedAndRemoveUntil("/a", withName("/"));
  t.pumpAndSettle();
  EXPECT_EQ(names(t), (std::vector<std::string>{"/", "/a"}));
  EXPECT_TRUE(b.isDone() && c.isDone()) << "removed routes complete with nothing";
  nav(t).pop(std::string("x"));
  t.pumpAndSettle();
  EXPECT_EQ(std::any_cast<std::string>(d.get()), "x");
  // The order matters here: a replacement is logged as one event, not as a push and a remove, and
  // pushNamedAndRemoveUntil reports the new route first, then the removed ones from the top down.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"push / over -", "push /a over /", "replace /a by /b", "push /c over /b",
                                               "push /a over /c", "remove /c", "remove /b", "pop /a to /"}));
}

TEST(Navigator, PopUntilRemoveRouteAndCurrentFlags) {
  WidgetTester t;
  t.pumpWidget(App({.routes = table()}));
  auto f1 = nav(t).pushNamed("/a");
  auto f2 = nav(t).pushNamed("/b");
  auto f3 = nav(t).pushNamed("/c");
  t.pumpAndSettle();
  EXPECT_FALSE(t.any(find::text("/b"))) << "routes under an opaque page are offstage";
  EXPECT_TRUE(t.any(find::text("/b").includingOffstage()));
  // Index 2 counts from the root: /, /a, /b, /c. This takes /b out of the middle, and the list is
  // right at once, before another frame is pumped.
  nav(t).removeRoute(*t.routes()[2].route);
  EXPECT_EQ(names(t), (std::vector<std::string>{"/", "/a", "/c"}));
  nav(t).popUntil(withName("/"));
  t.pumpAndSettle();
  EXPECT_EQ(names(t), (std::vector<std::string>{"/"}));
  EXPECT_TRUE(t.any(find::text("/ current")));
  // The root is the last route left, so canPop is false and maybePop refuses instead of emptying
  // the stack.
  EXPECT_FALSE(nav(t).canPop());
  EXPECT_FALSE(nav(t).maybePop());
}

TEST(Navigator, EachRouteAnimatesWithItsOwnTransitionAndDuration) {
  WidgetTester t;
  t.pumpWidget(App({.routes = table()}));
  auto f = nav(t).pushNamed("/slow");
  // The first pump starts the transition; the next one moves its clock to 500 of 1000 ms.
  t.pump();
  t.pump(core::Duration::milliseconds(500));
  double half = t.getRect(find::text("/slow current")).top;
  EXPECT_GT(half, 0) << "still sliding up";
  // While the new page is still moving, the one below has to stay on stage, or the uncovered part
  // of the view would be blank. It goes offstage when the second is over.
  EXPECT_TRUE(t.any(find::text("/")));
  t.pump(core::Duration::milliseconds(500));
  EXPECT_DOUBLE_EQ(t.getRect(find::text("/slow current")).top, 0);
  EXPECT_FALSE(t.any(find::text("/")));
}

TEST(Navigator, AnUnknownRouteIsAnError) {
  WidgetTester t;
  t.pumpWidget(App({.routes = table()}));
  // The error is thrown by the call itself and does not arrive through the future, which is why
  // the result can be discarded.
  EXPECT_THROW((void)nav(t).pushNamed("/nowhere"), core::StateError);
}

TEST(Dialogs, ADialogReturnsItsResultAndItsBarrierDismisses) {
  WidgetTester t;
  t.pumpWidget(App({.routes = table()}));
  // This context belongs to the page, which stays mounted beneath the dialog, so it serves for the
  // second dialog too.
  BuildContext& ctx = t.element(find::byType<Page>());
  auto r = showDialog(ctx, {.builder = [](BuildContext& c) -> WidgetPtr {
    // The button pops with the dialog's own context, so its true becomes the result of this
    // dialog's future.
    return AlertDialog({.title = Text("Sure?"),
                        .actions = {GestureDetector({.onTap = [&c] { Navigator::pop(c, true); }, .child = Text("Yes")})}});
  }});
  t.pumpAndSettle();
  ASSERT_EQ(t.routes().back().kind, "dialog");
  EXPECT_TRUE(t.any(find::text("/"))) << "the page stays on stage (not current) under a popup";
  t.tap(find::text("Yes"));
  t.pumpAndSettle();
  EXPECT_TRUE(std::any_cast<bool>(r.get()));

  auto r2 = showDialog(ctx, {.builder = [](BuildContext&) -> WidgetPtr { return AlertDialog({.content = Text("Note")}); }});
  t.pumpAndSettle();
  // The dialog has no button this time. The corner lies outside it, so the tap lands on the
  // barrier.
  t.tapAt(Offset(10, 10));
  t.pumpAndSettle();
  EXPECT_TRUE(r2.isDone());
  // Closing by the barrier still completes the future, but with an empty std::any. A caller must
  // check has_value before casting.
  EXPECT_FALSE(r2.get().has_value());
  EXPECT_EQ(t.routes().size(), 1u);
}

TEST(Dialogs, AGeneralDialogShowsAtOnceWithoutTransitionAndIgnoresATapOutside) {
  WidgetTester t;
  t.pumpWidget(App({.routes = table()}));
  BuildContext& ctx = t.element(find::byType<Page>());
  auto r = showGeneralDialog(ctx, {.pageBuilder = [](BuildContext&, AnimationPtr<double>, AnimationPtr<double>) -> WidgetPtr {
                                     return Center({.child = SizedBox({.width = 100.0, .height = 100.0, .child = Text("Ring")})});
                                   },
                                   .transitionDuration = core::Duration::zero()});
  // With a zero duration one pump is enough, both here and after the pop below.
  t.pump();
  ASSERT_EQ(t.routes().back().kind, "dialog");
  EXPECT_TRUE(t.any(find::text("Ring"))) << "no entry transition: there on the first frame";
  t.tapAt(Offset(5, 5));
  t.pumpAndSettle();
  EXPECT_FALSE(r.isDone()) << "a tap outside does not close it";
  // The context is taken from inside the dialog, and the result is an int, so the cast below must
  // name int as well.
  Navigator::pop(t.element(find::text("Ring")), 3);
  t.pump();
  EXPECT_FALSE(t.any(find::text("Ring")));
  EXPECT_EQ(std::any_cast<int>(r.get()), 3);
}

TEST(Dialogs, AGeneralDialogRunsItsOwnTransition) {
  WidgetTester t;
  t.pumpWidget(App({.routes = table()}));
  BuildContext& ctx = t.element(find::byType<Page>());
  AnimationPtr<double> seen;
  (void)showGeneralDialog(
      ctx, {.pageBuilder = [](BuildContext&, AnimationPtr<double>, AnimationPtr<double>) -> WidgetPtr { return Center({.child = Text("Grow")}); },
            .barrierDismissible = true,
            .transitionDuration = core::Duration::milliseconds(400),
            .transitionBuilder = [&seen](BuildContext&, AnimationPtr<double> a, AnimationPtr<double>, WidgetPtr child) -> WidgetPtr {
              // Keeps the animation given to the transition builder, so the test can read its
              // progress directly instead of judging it from the fade.
              seen = a;
              return FadeTransition({.opacity = a, .child = child});
            }});
  t.pump();
  t.pump(core::Duration::milliseconds(200));
  ASSERT_TRUE(seen);
  // 200 of 400 ms gives 0.5; the tolerance accepts values from 0.45 to 0.55.
  EXPECT_NEAR(seen->value(), 0.5, 0.05) << "half way through its 400 ms";
  t.pumpAndSettle();
  // The text is small and centred, so this point is beside it and the tap reaches the barrier.
  t.tapAt(Offset(300, 500));
  t.pumpAndSettle();
  EXPECT_EQ(t.routes().size(), 1u) << "dismissible when asked";
}

TEST(Sheets, ANonDismissibleSheetKeepsItsBarrierAndReturnsItsValue) {
  WidgetTester t;
  t.pumpWidget(App({.routes = table()}));
  BuildContext& ctx = t.element(find::byType<Page>());
  auto r = showModalBottomSheet(
      ctx, {.builder = [](BuildContext& c) -> WidgetPtr {
              return GestureDetector(
                  {.onTap = [&c] { Navigator::pop(c, 7); },
                   .child = SizedBox({.width = 393.0, .height = 300.0, .child = Text("Pick")})});
            },
            .isDismissible = false,
            .enableDrag = false});
  t.pumpAndSettle();
  // The sheet stands on the bottom edge of a view 852 high, so content 300 high starts at 552.
  EXPECT_DOUBLE_EQ(t.getRect(find::text("Pick")).top, 852 - 300);
  t.tapAt(Offset(10, 10));
  t.pumpAndSettle();
  // The tap on the barrier left the sheet open, so only its own button can close it below, with 7
  // as the result.
  EXPECT_EQ(t.openSheets().size(), 1u);
  t.tap(find::text("Pick"));
  t.pumpAndSettle();
  EXPECT_EQ(std::any_cast<int>(r.get()), 7);
  EXPECT_TRUE(t.openSheets().empty());
}

// A screen reader cannot reach what a modal route covers: the page's button is gone from the
// tree (so its action cannot run) while a sheet or a dialog is up or coming in, and is back once
// the route has started to leave. What stands beside the navigator stays readable throughout.
TEST(Sheets, AModalRouteHidesTheRoutesBelowFromTheScreenReader) {
  // The dismissible flag also decides how the test closes the route: by a tap on the barrier, or
  // through the sheet's own button.
  struct Case {
    const char* name;
    bool dialog;
    bool dismissible;
  };
  for (const Case& c : {Case{"sheet", false, true}, Case{"fixed sheet", false, false}, Case{"dialog", true, true}}) {
    SCOPED_TRACE(c.name);
    WidgetTester t;
    int pressed = 0;
    std::vector<AppRoute> routes{{"/", [&pressed](BuildContext&) -> WidgetPtr {
                                    return Center({.child = Semantics({.label = "Languages",
                                                                       .button = true,
                                                                       .onTap = [&pressed] { ++pressed; },
                                                                       .child = SizedBox({.width = 100.0, .height = 40.0})})});
                                  }}};
    // The "Beside" label is outside the app and so outside its navigator, which makes it the
    // control that must stay readable while the route is up.
    t.pumpWidget(Column({.children = {Semantics({.label = "Beside", .child = SizedBox({.height = 20.0})}),
                                      Expanded({.child = App({.routes = routes})})}}));
    BuildContext& ctx = t.element(find::bySemanticsLabel("Languages"));
    // Measured while the page is uncovered, because the label leaves the semantics tree once the
    // route opens and the later tap needs the bare position.
    const Offset languagesAt = t.getCenter(find::bySemanticsLabel("Languages"));
    runtime::Future<std::any> shown;
    auto body = [](BuildContext& sc) -> WidgetPtr {
      return Semantics({.label = "Themes", .button = true, .onTap = [&sc] { Navigator::pop(sc); },
                        .child = SizedBox({.width = 393.0, .height = 300.0})});
    };
    if (c.dialog) {
      shown = showDialog(ctx, {.builder = body, .barrierDismissible = c.dismissible});
    } else {
      shown = showModalBottomSheet(ctx, {.builder = body, .isDismissible = c.dismissible});
    }
    t.pump();
    // Only 50 ms into the entry: the page must already be hidden, not just when the route has
    // settled.
    t.pump(core::Duration::milliseconds(50));
    EXPECT_EQ(t.semantics().findByLabel("Languages"), nullptr) << "coming in\n" << t.dumpSemantics();
    t.pumpAndSettle();
    SemanticsNode tree = t.semantics();
    EXPECT_EQ(tree.findByLabel("Languages"), nullptr) << tree.dump();
    EXPECT_NE(tree.findByLabel("Themes"), nullptr) << tree.dump();
    EXPECT_NE(tree.findByLabel("Beside"), nullptr) << tree.dump();
    // A finger on the covered button meets the barrier (which closes a dismissible route).
    t.tapAt(languagesAt);
    // The finger did not get through to the button either, so the count is still zero whichever
    // case runs.
    EXPECT_EQ(pressed, 0);
    // In the dismissible cases the tap above has already closed the route. The fixed sheet ignored
    // it, so it is closed through the semantics action of "Themes", whose callback pops it.
    if (!c.dismissible) {
      ASSERT_TRUE(t.semantics().findByLabel("Themes")->performAction(SemanticsAction::tap));
    }
    t.pump();
    // Checked 20 ms into the exit, since the page must be readable again before the transition has
    // finished.
    t.pump(core::Duration::milliseconds(20));
    EXPECT_NE(t.semantics().findByLabel("Languages"), nullptr) << "leaving\n" << t.dumpSemantics();
    t.pumpAndSettle();
    EXPECT_TRUE(shown.isDone());
    SemanticsNode after = t.semantics();
    // The pointer refers to a node of the snapshot, which is why the tree is held in a local for
    // as long as the node is used.
    const SemanticsNode* back = after.findByLabel("Languages");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->performAction(SemanticsAction::tap));
    // Exactly one press, which comes from the semantics action; the earlier tap added none.
    EXPECT_EQ(pressed, 1);
  }
}

TEST(SnackBars, ShowOneAtATimeForTheirDuration) {
  WidgetTester t;
  t.pumpWidget(App({.routes = table()}));
  auto& messenger = ScaffoldMessenger::of(t.element(find::byType<Page>()));
  auto first = messenger.showSnackBar(SnackBar({.content = Text("Saved"), .duration = core::Duration::seconds(2)}));
  // Shown while the first is up, this one waits in a queue instead of replacing it.
  auto second = messenger.showSnackBar(SnackBar({.content = Text("Synced")}));
  t.pump();
  t.pump(core::Duration::milliseconds(250));
  EXPECT_TRUE(t.any(find::text("Saved")));
  EXPECT_FALSE(t.any(find::text("Synced")));
  SemanticsNode tree = t.semantics();
  ASSERT_NE(tree.findByLabel("Saved"), nullptr);
  // Two seconds use up the first bar's duration and the next 250 ms let it leave; only then is its
  // closed future done.
  t.pump(core::Duration::seconds(2));
  t.pump(core::Duration::milliseconds(250));
  ASSERT_TRUE(first.closed.isDone());
  EXPECT_EQ(first.closed.get(), SnackBarClosedReason::timeout);
  // One more frame brings in the waiting bar.
  t.pump();
  EXPECT_TRUE(t.any(find::text("Synced")));
  // Closed by hand ahead of its time, the bar reports the reason passed in, not a timeout.
  second.close(SnackBarClosedReason::dismiss);
  t.pumpAndSettle();
  EXPECT_EQ(second.closed.get(), SnackBarClosedReason::dismiss);
  EXPECT_FALSE(t.any(find::text("Synced")));
}

// A messenger whose owner draws a bar along its bottom (the tabs' scaffold) shows its snack bars
// above that bar, so neither the message nor its action covers the bar's controls.
TEST(SnackBars, StandAboveTheBarTheirMessengerIsToldOf) {
  // Zero stands for an owner without a bar; the view is 852 high, so the message must end at or
  // above 852, 769 and 732.
  for (double barHeight : {0.0, 83.0, 120.0}) {
    SCOPED_TRACE(barHeight);
    WidgetTester t;
    t.pumpWidget(App({.routes = {{"/", [barHeight](BuildContext&) -> WidgetPtr {
                        // The messenger learns the bar's height from the callback in its last
                        // argument; it gets the same number as the bar drawn in the stack, and the
                        // two must agree for the snack bar to clear it.
                        return ScaffoldMessenger(
                            Stack({.children = {Positioned({.left = 0.0, .right = 0.0, .bottom = 0.0, .height = barHeight,
                                                            .child = Semantics({.label = "Settings", .button = true,
                                                                                .onTap = [] {}, .child = SizedBox::expand()})}),
                                                Center({.child = Text("Page")})},
                                   .fit = StackFit::expand}),
                            Key("tabs"), [barHeight] { return barHeight; });
                      }}}}));
    ScaffoldMessenger::of(t.element(find::text("Page")))
        .showSnackBar(SnackBar({.content = Text("Could not open the support form."),
                                .action = SnackBarAction{.label = "Retry", .onPressed = [] {}}}));
    t.pump();
    t.pump(core::Duration::milliseconds(300));
    EXPECT_LE(t.getRect(find::text("Could not open the support form.")).bottom, 852 - barHeight);
    // An empty list means that no control is cut off or covered, neither "Settings" in the bar nor
    // "Retry" in the message.
    EXPECT_EQ(cutOrCoveredControls(t), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace ui
