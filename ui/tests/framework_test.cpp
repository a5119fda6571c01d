/*
 * Pumps small widget trees through a WidgetTester, swaps or rebuilds them, and checks which state
 * callbacks ran, what text is on screen and which errors came out. The helper widgets report
 * through raw pointers to logs, counters and notifiers that belong to the test, because the State
 * objects die with the tree. Those targets are declared ahead of the tester so that they are
 * destroyed after it. Many tests clear the log between steps, so that an expectation covers one
 * frame's callbacks and not the history before it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "runtime/change_notifier.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "runtime/timer.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// A stateful widget that logs its lifecycle and shows a label and its own counter.
class Probe : public StatefulWidget {
 public:
  Probe(std::string label, Log* log, Key key = {}) : StatefulWidget(std::move(key)), label(std::move(label)), log(log) {}
  std::string label;
  // Borrowed from the test. deactivate and dispose still write to it, so it must outlive the
  // mounted state.
  Log* log;
  // Defined below ProbeState, since make_unique needs the complete type.
  std::unique_ptr<StateBase> createState() const override;
};

// Log entries take the label from widget(), so after an update they carry the new widget's label
// although the state object is the same.
class ProbeState : public State<Probe> {
 public:
  // Public so that a test holding a GlobalKey can set it directly.
  int taps = 0;
  void initState() override { widget().log->push_back("initState " + widget().label); }
  void didChangeDependencies() override { widget().log->push_back("didChangeDependencies " + widget().label); }
  // By the time this runs widget() is already the new configuration and the previous one arrives
  // as the argument, which gives entries such as "a->b".
  void didUpdateWidget(const Probe& old) override { widget().log->push_back("didUpdateWidget " + old.label + "->" + widget().label); }
  void deactivate() override { widget().log->push_back("deactivate " + widget().label); }
  void dispose() override { widget().log->push_back("dispose " + widget().label); }
  WidgetPtr build(BuildContext&) override {
    widget().log->push_back("build " + widget().label);
    // The text joins label and count, as in "b:0", so one lookup shows both which widget
    // configures the state and which state it is.
    return GestureDetector(
        {.onTap = [this] { setState([this] { ++taps; }); },
         .child = SizedBox(
             {.width = 100.0, .height = 40.0, .child = Text(widget().label + ":" + std::to_string(taps))})});
  }
};

std::unique_ptr<StateBase> Probe::createState() const { return std::make_unique<ProbeState>(); }

// Gives the trees a root of the same type, so a second pumpWidget updates the root and compares
// the child beneath it instead of starting afresh.
WidgetPtr ltr(WidgetPtr child) {
  return Directionality({.textDirection = TextDirection::ltr, .child = std::move(child)});
}

TEST(Framework, StateLifecycleFollowsTheToolkitOrder) {
  Log log;
  WidgetTester t;
  t.pumpWidget(ltr(Probe("a", &log)));
  EXPECT_EQ(log, (Log{"initState a", "didChangeDependencies a", "build a"}));
  log.clear();

  // Same type, same position and no key: the existing state takes the new widget, so neither
  // initState nor didChangeDependencies runs again.
  t.pumpWidget(ltr(Probe("b", &log)));
  EXPECT_EQ(log, (Log{"didUpdateWidget a->b", "build b"}));
  log.clear();

  // The handler has already raised taps to 1 here, but the screen still reads "b:0" until the next
  // pump rebuilds.
  t.tap(find::text("b:0"));
  EXPECT_TRUE(log.empty()) << "a tap only marks the state dirty";
  t.pump();
  EXPECT_EQ(log, (Log{"build b"}));
  EXPECT_TRUE(t.any(find::text("b:1")));
  log.clear();

  // A widget of another type cannot reuse the state, so it is deactivated and disposed within this
  // one pump.
  t.pumpWidget(ltr(SizedBox::shrink()));
  EXPECT_EQ(log, (Log{"deactivate b", "dispose b"}));
}

TEST(Framework, SetStateAfterDisposeIsRefused) {
  Log log;
  WidgetTester t;
  t.pumpWidget(ltr(Probe("a", &log)));
  auto& s = t.state<ProbeState>(find::byType<Probe>());
  ProbeState* raw = &s;
  // Taken while the state is alive. After the next pumpWidget the raw pointer must not be
  // followed, and this handle can still be asked whether the object exists.
  auto alive = raw->lifetime();
  t.pumpWidget(ltr(SizedBox::shrink()));
  EXPECT_TRUE(alive.expired()) << "the state is freed at the end of the frame it left in";
}

// A state that ticks every second through a timer tied to its scope.
class Ticking : public StatefulWidget {
 public:
  explicit Ticking(int* ticks) : ticks(ticks) {}
  int* ticks;
  std::unique_ptr<StateBase> createState() const override {
    // Has no dispose override: cancelling the timer is left entirely to the scope, which is what
    // the test below relies on.
    struct S final : State<Ticking> {
      void initState() override {
        // Adding the timer to the scope ties it to the state. The callback captures this, so a
        // timer that outlived the state would call into freed memory.
        scope().add(runtime::Timer::periodic(core::Duration::seconds(1), [this](runtime::Timer&) {
          setState([this] { ++*widget().ticks; });
        }));
      }
      WidgetPtr build(BuildContext&) override { return SizedBox::shrink(); }
    };
    return std::make_unique<S>();
  }
};

TEST(Framework, AStatesScopeEndsAtDispose) {
  int ticks = 0;
  WidgetTester t;
  t.pumpWidget(ltr(Ticking(&ticks)));
  // The ticks fall due at 1 s and 2 s, and the one landing exactly on the end of the pumped span
  // counts, hence 2.
  t.pump(core::Duration::seconds(2));
  EXPECT_EQ(ticks, 2);
  t.pumpWidget(ltr(SizedBox::shrink()));
  t.pump(core::Duration::seconds(5));  // no tick reaches the disposed state (the pump would throw)
  EXPECT_EQ(ticks, 2);
}

// A State whose member coroutine waits on something outside it (a sheet, a store) and then
// uses the State: written with no check, as the view code of a modal often is.
class Waiter : public StatefulWidget {
 public:
  Waiter(runtime::Completer<int>* gate, Log* log) : gate(gate), log(log) {}
  runtime::Completer<int>* gate;
  Log* log;
  std::unique_ptr<StateBase> createState() const override;
};

class WaiterState : public State<Waiter> {
 public:
  // initState cannot wait, so the coroutine is started and detached. From here on nothing in this
  // class keeps a handle to cancel it with.
  void initState() override { runtime::unawaited(waitThenUse(widget().gate->future()), "waiter"); }
  // Takes the future by value, so the coroutine frame keeps its own while suspended, long after
  // initState has returned.
  runtime::Future<void> waitThenUse(runtime::Future<int> gate) {
    int value = co_await gate;
    // Everything after the wait goes through this: widget() is read and seen_ is written. Both
    // need the State to exist still.
    widget().log->push_back("resumed with " + std::to_string(value) + ", seen " + std::to_string(++seen_));
  }
  WidgetPtr build(BuildContext&) override { return SizedBox::shrink(); }

 private:
  int seen_ = 0;
};

std::unique_ptr<StateBase> Waiter::createState() const { return std::make_unique<WaiterState>(); }

TEST(Framework, AStatesCoroutinesNeverResumeAfterItsDisposal) {
  Log log;
  {
    // The control case: with the state mounted the coroutine does resume, so the empty log in the
    // second half cannot come from a coroutine that never runs.
    runtime::Completer<int> gate;
    WidgetTester t;
    t.pumpWidget(ltr(Waiter(&gate, &log)));
    gate.complete(1);
    t.pump();
    EXPECT_EQ(log, Log{"resumed with 1, seen 1"});
  }
  log.clear();
  runtime::Completer<int> gate;
  WidgetTester t;
  t.pumpWidget(ltr(Waiter(&gate, &log)));
  t.pumpWidget(ltr(SizedBox::shrink()));  // the state is disposed and freed with this frame
  t.pump();
  gate.complete(2);  // resuming now would write through a freed State
  t.pump();
  // The streamed part is evaluated only when the expectation fails, so log[0] is not read from an
  // empty log.
  EXPECT_TRUE(log.empty()) << log[0];
}

// A state that calls setState from its own dispose, or on a state that went before it.
class LateSetter : public StatefulWidget {
 public:
  LateSetter(Log* log, StateBase** earlier, Key key = {}) : StatefulWidget(std::move(key)), log(log), earlier(earlier) {}
  Log* log;
  // A pointer to a pointer, because the other state does not exist yet when this widget is
  // constructed. The test fills the variable in after the first pump and dispose reads it then.
  StateBase** earlier;  // set: call setState on *earlier in dispose; else on itself
  std::unique_ptr<StateBase> createState() const override;
};

class LateSetterState : public State<LateSetter> {
 public:
  void dispose() override {
    StateBase* target = widget().earlier ? *widget().earlier : this;
    // Caught here so that the outcome becomes a log entry and no exception leaves dispose.
    try {
      target->setState([] {});
      widget().log->push_back("no error");
    } catch (const core::StateError&) {
      widget().log->push_back("StateError");
    }
  }
  WidgetPtr build(BuildContext&) override { return SizedBox::shrink(); }
};

std::unique_ptr<StateBase> LateSetter::createState() const { return std::make_unique<LateSetterState>(); }

TEST(Framework, SetStateInsideOrAfterDisposeFailsWithStateError) {
  // Inside its own dispose, and on a sibling disposed just before (siblings leave in order;
  // the sibling's State object still exists until the frame ends).
  for (bool onSibling : {false, true}) {
    SCOPED_TRACE(onSibling ? "after dispose" : "inside dispose");
    // The Probe writes to its own log, which leaves the other with just the single result of the
    // setState attempt.
    Log log, ignored;
    StateBase* sibling = nullptr;
    WidgetTester t;
    t.pumpWidget(
        ltr(Column({.children = {Probe("s", &ignored), LateSetter(&log, onSibling ? &sibling : nullptr)}})));
    // Must come after the first pump, which creates the state, and before the second, during which
    // dispose follows the pointer.
    sibling = &t.state<StateBase>(find::byType<Probe>());
    t.pumpWidget(ltr(SizedBox::shrink()));
    EXPECT_EQ(log, (Log{"StateError"}));
  }
}

TEST(Framework, KeyedChildrenKeepTheirStateWhenReordered) {
  Log log;
  WidgetTester t;
  auto column = [&](std::vector<std::string> order, bool keyed) {
    WidgetList kids;
    // The key is made from the label, so a child's identity follows its label and not its
    // position.
    for (auto& l : order) kids.push_back(Probe(l, &log, keyed ? Key(l) : Key()));
    return ltr(Column({.children = kids}));
  };
  t.pumpWidget(column({"x", "y", "z"}, true));
  // Two taps without a pump between them: the text still reads "z:0" for the second lookup, and
  // both increments land in the same state, giving "z:2" after the pump.
  t.tap(find::text("z:0"));
  t.tap(find::text("z:0"));
  t.pump();
  ASSERT_TRUE(t.any(find::text("z:2")));
  log.clear();

  t.pumpWidget(column({"z", "x", "y"}, true));
  EXPECT_TRUE(t.any(find::text("z:2"))) << "moved with its key";
  EXPECT_EQ(t.texts(), (std::vector<std::string>{"z:2", "x:0", "y:0"}));
  // Update and build entries are allowed here. An initState would mean that a child was recreated
  // instead of moved.
  for (const auto& entry : log) EXPECT_EQ(entry.find("initState"), std::string::npos) << entry;
  // Checks geometry as well as the order of the texts, since the children could be reordered in
  // the tree and still be painted in their old places.
  EXPECT_TRUE(t.getRect(find::text("z:2")).top < t.getRect(find::text("x:0")).top) << "laid out in the new order";
}

TEST(Framework, SiblingsSharingAKeyAreAllDisposedWhenReplaced) {
  Log log;
  WidgetTester t;
  // Errors are kept for the test to collect instead of being thrown out of pumpWidget, so the test
  // can go on to the replacement.
  t.collectErrors = true;
  t.pumpWidget(ltr(Column({.children = {Probe("p", &log, Key("k")), Probe("q", &log, Key("k"))}})));
  log.clear();
  // Neither new key equals "k", so both old children have to leave, including the one that a
  // lookup by key alone would miss.
  t.pumpWidget(ltr(Column({.children = {Probe("y", &log, Key("y")), Probe("z", &log, Key("z"))}})));
  EXPECT_TRUE(t.takeException()) << "the duplicate key is reported";
  // Searches for the entries instead of comparing the whole log, which also holds the callbacks of
  // the new y and z.
  for (const char* gone : {"dispose p", "dispose q"}) {
    EXPECT_NE(std::find(log.begin(), log.end(), gone), log.end()) << gone;
  }
  EXPECT_EQ(t.texts(), (std::vector<std::string>{"y:0", "z:0"}));
}

TEST(Framework, UnkeyedChildrenAreMatchedByPosition) {
  Log log;
  WidgetTester t;
  auto column = [&](std::vector<std::string> order) {
    WidgetList kids;
    for (auto& l : order) kids.push_back(Probe(l, &log));
    return ltr(Column({.children = kids}));
  };
  t.pumpWidget(column({"x", "y"}));
  t.tap(find::text("x:0"));
  t.pump();
  // Position 0 holds the state with one tap and now gets label "y", giving "y:1"; position 1 holds
  // an untouched state and gets "x", giving "x:0".
  t.pumpWidget(column({"y", "x"}));
  // The first state (1 tap) now shows the configuration "y".
  EXPECT_EQ(t.texts(), (std::vector<std::string>{"y:1", "x:0"}));
}

// An inherited counter with a flag saying whether dependents must rebuild.
class Scope : public InheritedWidget {
 public:
  Scope(int value, int version, WidgetPtr child) : InheritedWidget(std::move(child)), value(value), version(version) {}
  // value is what readers display and version is what decides notification. Keeping them apart
  // lets a test change one without the other.
  int value, version;
  // The cast is valid only while old is a Scope too.
  bool updateShouldNotify(const InheritedWidget& old) const override { return static_cast<const Scope&>(old).version != version; }
};

class ScopeReader : public StatelessWidget {
 public:
  ScopeReader(int* builds, bool depend) : builds(builds), depend(depend) {}
  int* builds;
  bool depend;
  WidgetPtr build(BuildContext& context) const override {
    ++*builds;
    // Both lookups find the same Scope. They differ in that the first also registers this reader
    // to be rebuilt when the Scope notifies.
    const Scope* s = depend ? context.dependOnInheritedWidgetOfExactType<Scope>() : context.getInheritedWidgetOfExactType<Scope>();
    // Shows -1 when there is no Scope above.
    return Text(std::to_string(s ? s->value : -1));
  }
};

TEST(Framework, InheritedDependentsRebuildOnlyWhenTheScopeSaysSo) {
  int dependent = 0, reader = 0;
  WidgetTester t;
  // The children are the same widget objects each time, so only dependencies rebuild them.
  WidgetPtr kids =
      Column({.children = WidgetList{ScopeReader(&dependent, true), ScopeReader(&reader, false)}});
  t.pumpWidget(ltr(Scope(1, 1, kids)));
  EXPECT_EQ(dependent, 1);
  EXPECT_EQ(reader, 1);

  // The value goes from 1 to 2 but the version stays 1, so even the dependent keeps showing "1"
  // after this pump.
  t.pumpWidget(ltr(Scope(2, 1, kids)));
  EXPECT_EQ(dependent, 1) << "same version: no notification";

  // The version moves from 1 to 2: the dependent rebuilds and shows "3", skipping the 2 it was
  // never told about.
  t.pumpWidget(ltr(Scope(3, 2, kids)));
  EXPECT_EQ(dependent, 2);
  EXPECT_EQ(reader, 1) << "a plain read registers no dependency";
  EXPECT_EQ(t.texts(), (std::vector<std::string>{"3", "1"})) << "the plain reader still shows what it first read";
}

// Rebuilds a scope (and a lazy list) around the same reader when its value changes.
class ScopeHolder : public StatefulWidget {
 public:
  ScopeHolder(WidgetPtr reader, const int* value, bool listFirst) : reader(std::move(reader)), value(value), listFirst(listFirst) {}
  // The same widget object is handed back on every build, so a rebuild of the holder does not by
  // itself rebuild the reader; its dependency on the Scope has to.
  WidgetPtr reader;
  // A pointer, so the test can change the number while the ScopeHolder widget stays the same
  // object, leaving setState as the one trigger.
  const int* value;
  bool listFirst;
  std::unique_ptr<StateBase> createState() const override {
    struct S : State<ScopeHolder> {
      WidgetPtr build(BuildContext&) override {
        WidgetPtr list = SizedBox({.width = 100.0,
                                   .height = 100.0,
                                   .child = ListView({.itemBuilder = [](BuildContext&, int i) -> WidgetPtr {
                                     // Returning null at index 3 ends the list after three items.
                                     // The explicit WidgetPtr gives both branches a common type.
                                     return i < 3 ? WidgetPtr(Text("item")) : nullptr;
                                   }})});
        // The value doubles as the version, so a changed value also notifies dependents.
        WidgetPtr scope = Scope(*widget().value, *widget().value, widget().reader);
        return Column({.children = widget().listFirst ? WidgetList{list, scope} : WidgetList{scope, list}});
      }
    };
    return std::make_unique<S>();
  }
};

TEST(Framework, ADependentRebuildsWhateverIsBuiltBesideItsScope) {
  for (bool listFirst : {true, false}) {
    SCOPED_TRACE(listFirst ? "a lazy list built before the scope" : "the scope built before a lazy list");
    int builds = 0, value = 1;
    WidgetTester t;
    WidgetPtr reader = ScopeReader(&builds, true);
    t.pumpWidget(ltr(ScopeHolder(reader, &value, listFirst)));
    t.state<StateBase>(find::byType<ScopeHolder>()).setState([&] { value = 2; });
    t.pump();
    // One build for the first frame and one for the change: the reader is neither missed nor built
    // twice, whichever sibling comes first.
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(t.any(find::text("2")));
  }
}

enum class Part { left, right };

// Notification has two stages: updateShouldNotify says whether anything changed, then
// updateShouldNotifyDependent filters by the parts a dependent asked for.
class Pair : public InheritedModel<Part> {
 public:
  Pair(int l, int r, WidgetPtr child) : InheritedModel(std::move(child)), l(l), r(r) {}
  int l, r;
  bool updateShouldNotify(const InheritedWidget& old) const override {
    auto& o = static_cast<const Pair&>(old);
    return o.l != l || o.r != r;
  }
  bool updateShouldNotifyDependent(const InheritedModel& old, const std::set<Part>& aspects) const override {
    auto& o = static_cast<const Pair&>(old);
    // From Pair(1, 1) to Pair(1, 5), a dependent on left compares 1 with 1 and stays, while a
    // dependent on right compares 1 with 5 and rebuilds.
    return (aspects.count(Part::left) && o.l != l) || (aspects.count(Part::right) && o.r != r);
  }
};

class PairReader : public StatelessWidget {
 public:
  PairReader(Part part, int* builds) : part(part), builds(builds) {}
  Part part;
  int* builds;
  WidgetPtr build(BuildContext& context) const override {
    ++*builds;
    // Passing the part registers the dependency for that aspect alone. The result is used at once,
    // so the reader has to sit below a Pair.
    auto* p = context.dependOnInheritedWidgetOfExactType<Pair>(part);
    return Text(std::to_string(part == Part::left ? p->l : p->r));
  }
};

TEST(Framework, ModelDependentsRebuildOnlyForTheirAspect) {
  int left = 0, right = 0;
  WidgetTester t;
  WidgetPtr kids =
      Column({.children = WidgetList{PairReader(Part::left, &left), PairReader(Part::right, &right)}});
  t.pumpWidget(ltr(Pair(1, 1, kids)));
  t.pumpWidget(ltr(Pair(1, 5, kids)));
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 2);
  EXPECT_EQ(t.texts(), (std::vector<std::string>{"1", "5"}));
}

TEST(Framework, GlobalKeyReachesTheStateAndMovesItWithTheKey) {
  Log log;
  WidgetTester t;
  GlobalKey<ProbeState> key;
  t.pumpWidget(ltr(Column({.children = WidgetList{Probe("g", &log, key)}})));
  ASSERT_NE(key.currentState(), nullptr);
  // Changes the state from outside the tree. The 7 then serves as a mark: a recreated state would
  // show "g:0".
  key.currentState()->setState([&] { key.currentState()->taps = 7; });
  t.pump();
  log.clear();
  // Reparented under another parent in the same frame: the state survives.
  t.pumpWidget(
      ltr(Center({.child = Padding({.padding = EdgeInsets::all(4), .child = Probe("g", &log, key)})})));
  EXPECT_TRUE(t.any(find::text("g:7")));
  // The move may log other callbacks, but an initState or dispose would mean that the state was
  // replaced.
  for (const auto& entry : log) {
    EXPECT_EQ(entry.find("initState"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("dispose"), std::string::npos) << entry;
  }
  t.pumpWidget(ltr(SizedBox::shrink()));
  EXPECT_EQ(key.currentState(), nullptr);
}

TEST(Framework, AGlobalKeyMovesAChildIntoASiblingsSubtree) {
  struct Case {
    const char* name;
    // Each builder places the same keyed child, first in its old position and then in its new one.
    std::function<WidgetPtr(WidgetPtr moved)> before, after;
  };
  const Case cases[] = {
      {"into a new sibling",
       [](WidgetPtr g) {
         return Column({.children = WidgetList{SizedBox({.width = 10.0, .height = 10.0}), g}});
       },
       [](WidgetPtr g) {
         // The Padding takes the place of a SizedBox, so it is created new and has to claim the
         // child from its old position as the second child of the Column.
         return Column({.children = WidgetList{Padding({.padding = EdgeInsets::all(20), .child = g}),
                                               SizedBox({.width = 10.0, .height = 10.0})}});
       }},
      {"into the sibling before it",
       [](WidgetPtr g) {
         return Column({.children = WidgetList{Padding({.padding = EdgeInsets::all(20),
                                                        .child = SizedBox({.width = 10.0, .height = 10.0})}),
                                               g}});
       },
       [](WidgetPtr g) {
         // Here the Padding already exists and is updated, while the Column drops from two
         // children to one. The child's old slot disappears in the same frame in which the Padding
         // takes it over.
         return Column({.children = WidgetList{Padding({.padding = EdgeInsets::all(20), .child = g})}});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Log log;
    WidgetTester t;
    GlobalKey<ProbeState> key;
    t.pumpWidget(ltr(c.before(Probe("g", &log, key))));
    t.tap(find::text("g:0"));
    t.pump();
    log.clear();
    t.pumpWidget(ltr(c.after(Probe("g", &log, key))));
    EXPECT_TRUE(t.any(find::text("g:1"))) << "the state moved with its key";
    for (const auto& entry : log) EXPECT_EQ(entry.find("initState"), std::string::npos) << entry;
    // The new top is the padding of 20. Before the move it was 10 in the first case and 50 (20 +
    // 10 + 20) in the second, so a stale layout cannot pass.
    EXPECT_DOUBLE_EQ(t.getRect(find::text("g:1")).top, 20) << "laid out in its new place";
  }
}

// A state that listens to a notifier for its whole life.
class Listening : public StatefulWidget {
 public:
  explicit Listening(runtime::ChangeNotifier* n) : n(n) {}
  runtime::ChangeNotifier* n;
  std::unique_ptr<StateBase> createState() const override {
    struct S : State<Listening> {
      runtime::ChangeNotifier::ListenerId id = 0;
      int heard = 0;
      void initState() override { id = widget().n->addListener([this] { setState([this] { ++heard; }); }); }
      // The listener captures this and the notifier outlives the state, so the registration has to
      // end here.
      void dispose() override { widget().n->removeListener(id); }
      WidgetPtr build(BuildContext&) override { return Text(std::to_string(heard)); }
    };
    return std::make_unique<S>();
  }
};

TEST(Framework, ADisposedStateLeavesNoListenerBehind) {
  runtime::ChangeNotifier n;
  WidgetTester t;
  t.pumpWidget(ltr(Listening(&n)));
  n.notifyListeners();
  t.pump();
  EXPECT_TRUE(t.any(find::text("1")));
  t.pumpWidget(ltr(SizedBox::shrink()));
  EXPECT_FALSE(n.hasListeners());
  n.notifyListeners();  // would touch a freed state (the sanitizers catch it) if it were still there
  t.pump();
}

class Throwing : public StatelessWidget {
 public:
  WidgetPtr build(BuildContext&) const override { throw std::runtime_error("broken build"); }
};

TEST(Framework, ABuildErrorShowsTheErrorWidgetAndReachesTheTest) {
  WidgetTester t;
  // Without collectErrors the pump itself throws, and the runtime_error from build arrives as a
  // StateError. The tree is still usable afterwards, with an ErrorWidget in place of the failed
  // child.
  EXPECT_THROW(t.pumpWidget(ltr(Throwing())), core::StateError);
  EXPECT_TRUE(t.any(find::byType<ErrorWidget>()));
  t.collectErrors = true;
  // The failure stays within its own child: the Text beside it is built as usual.
  t.pumpWidget(ltr(Column({.children = WidgetList{Throwing(), Text("ok")}})));
  EXPECT_TRUE(t.any(find::text("ok")));
  EXPECT_NE(t.takeException(), nullptr);
}

// A state whose set-up throws half-way, after it began to listen to a notifier.
class HalfSetUp : public StatefulWidget {
 public:
  HalfSetUp(std::string label, Log* log, runtime::ChangeNotifier* n) : label(std::move(label)), log(log), n(n) {}
  std::string label;
  Log* log;
  runtime::ChangeNotifier* n;
  std::unique_ptr<StateBase> createState() const override;
};

class HalfSetUpState : public State<HalfSetUp> {
 public:
  // Empty until addListener has returned, so dispose can tell whether there is a registration to
  // undo after a set-up that stopped early.
  std::optional<runtime::ChangeNotifier::ListenerId> listening;
  void initState() override {
    // Registers before throwing, so the failed set-up leaves something behind that only dispose
    // can release.
    listening = widget().n->addListener([this] { setState(); });
    throw std::runtime_error("no data for " + widget().label);
  }
  void didUpdateWidget(const HalfSetUp& old) override { widget().log->push_back("didUpdateWidget " + old.label); }
  void deactivate() override { widget().log->push_back("deactivate " + widget().label); }
  void dispose() override {
    widget().log->push_back("dispose " + widget().label);
    if (listening) widget().n->removeListener(*listening);
  }
  WidgetPtr build(BuildContext&) override {
    widget().log->push_back("build " + widget().label);
    return Text(widget().label);
  }
};

std::unique_ptr<StateBase> HalfSetUp::createState() const { return std::make_unique<HalfSetUpState>(); }

TEST(Framework, AStateWhoseSetUpThrewIsNeverBuiltAndStillDisposed) {
  Log log;
  runtime::ChangeNotifier n;
  WidgetTester t;
  t.collectErrors = true;
  auto tree = [&](const std::string& label) {
    // The plain Text beside the failing widget shows that the parent's rebuild went through, and
    // with which label.
    return ltr(Column({.children = WidgetList{HalfSetUp(label, &log, &n), Text("ok " + label)}}));
  };
  t.pumpWidget(tree("a"));
  EXPECT_TRUE(t.any(find::byType<ErrorWidget>()));
  EXPECT_TRUE(t.any(find::text("ok a")));
  // Taking the messages also empties the list, so the later checks see only errors reported after
  // this point.
  auto errors = t.takeErrorMessages();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("initialising the state of"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("no data for a"), std::string::npos) << errors[0];

  // The parent rebuilds with a new widget, and the half-made state asks for a build: the
  // error stays, reported once, and the state is neither updated nor built.
  t.pumpWidget(tree("b"));
  // The registration made before the throw is still in place, so this calls setState on the state
  // that never finished its set-up.
  n.notifyListeners();
  t.pump();
  EXPECT_TRUE(t.any(find::text("ok b")));
  EXPECT_TRUE(t.any(find::byType<ErrorWidget>()));
  // The lookup matches whole texts, so "ok b" does not count. A hit would mean that the state had
  // been built.
  EXPECT_FALSE(t.any(find::text("b")));
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_TRUE(t.takeErrorMessages().empty());

  // Leaving, it is disposed (its listener let go) and nothing more is reported.
  t.pumpWidget(ltr(SizedBox::shrink()));
  // No deactivate comes first, unlike for a state that was set up fully. The label is "b" although
  // didUpdateWidget never ran, so the state did receive the newer widget.
  EXPECT_EQ(log, (Log{"dispose b"}));
  EXPECT_FALSE(n.hasListeners());
  EXPECT_TRUE(t.takeErrorMessages().empty());
}

// A state whose update and disposal throw: each is reported with what the element was doing
// and its widget's type, and the tree goes on.
class Fragile : public StatefulWidget {
 public:
  explicit Fragile(int n) : n(n) {}
  int n;
  std::unique_ptr<StateBase> createState() const override;
};

class FragileState : public State<Fragile> {
 public:
  void didUpdateWidget(const Fragile&) override { throw std::runtime_error("cannot update"); }
  void dispose() override { throw std::runtime_error("cannot let go"); }
  // Shows the number from the current widget, so "n 2" proves that a build followed the failed
  // update.
  WidgetPtr build(BuildContext&) override { return Text("n " + std::to_string(widget().n)); }
};

std::unique_ptr<StateBase> Fragile::createState() const { return std::make_unique<FragileState>(); }

TEST(Framework, AStatesFailedUpdateAndDisposalAreReportedWithItsType) {
  WidgetTester t;
  t.collectErrors = true;
  t.pumpWidget(ltr(Fragile(1)));
  EXPECT_TRUE(t.takeErrorMessages().empty());
  t.pumpWidget(ltr(Fragile(2)));
  EXPECT_TRUE(t.any(find::text("n 2"))) << "built with the new widget all the same";
  // Pairs an action with the two phrases its report must contain. The first action is empty
  // because the pump above has already caused that error and its message is waiting to be taken.
  const struct {
    std::function<void()> step;
    std::string doing, why;
  } steps[] = {{[] {}, "didUpdateWidget of", "cannot update"},
               {[&t] { t.pumpWidget(ltr(SizedBox::shrink())); }, "dispose of", "cannot let go"}};
  for (const auto& s : steps) {
    s.step();
    const auto errors = t.takeErrorMessages();
    // Asserts instead of expecting, since the checks below read errors[0].
    ASSERT_EQ(errors.size(), 1u) << s.doing;
    EXPECT_NE(errors[0].find(s.doing), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Fragile"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(s.why), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace ui
