// Providers: lazy and eager creation, disposal with the scope, values made elsewhere,
// watch/read/select rebuilds, proxy providers, the missing-provider error and MultiProvider.

#include <gtest/gtest.h>

#include "runtime/change_notifier.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace ui {
namespace {

// Checks when provided values are created, updated and disposed, and which widgets rebuild when
// they change. Settings writes its creation and disposal into this log, so a test can compare
// whole lifetimes as a list of strings; Clock is a second notifier that proxy providers derive
// from Settings. Tests change a value, pump a frame and then compare build counts and texts, since
// rebuilds are looked for only after the pump. Many end by pumping a bare box, which takes the
// provider out of the tree while the locals its callbacks refer to still exist.
struct ProviderLog {
  std::vector<std::string> events;
};

// The log is borrowed and may be null. When given, it must outlive this object, because dispose()
// writes to it too.
class Settings : public runtime::ChangeNotifier {
 public:
  explicit Settings(ProviderLog* log = nullptr) : log(log) {
    if (log) log->events.push_back("created");
  }
  ProviderLog* log;
  bool use24h = false;
  int fontStep = 0;
  void set24h(bool v) {
    use24h = v;
    notifyListeners();
  }
  // Notifies even when the value is unchanged. The select test relies on this to tell a
  // notification from a real change of the selected part.
  void setFontStep(int v) {
    fontStep = v;
    notifyListeners();
  }
  // Each call adds an entry, so a second disposal would show up in the list comparisons.
  void dispose() override {
    if (log) log->events.push_back("disposed");
    ChangeNotifier::dispose();
  }
};

// Has no setter that notifies: the proxy callbacks below write its fields directly. The updates
// field counts the runs of the update callback in clockFollowingSettings.
class Clock : public runtime::ChangeNotifier {
 public:
  std::string label = "12:00";
  bool use24h = false;
  int updates = 0;
};

// Gives every tree pumped here its text direction, as no app widget stands above it. The root
// stays the same from pump to pump, so only what lies below it changes.
WidgetPtr providerLtr(WidgetPtr child) {
  return Directionality({.textDirection = TextDirection::ltr, .child = std::move(child)});
}

// A child that counts its builds and reads the settings through `read`.
class ProviderProbe : public StatelessWidget {
 public:
  // Inside this class the member hides the free function read<T>. The callbacks are lambdas
  // written outside it, where read<Settings>(c) still means the free function.
  ProviderProbe(int* builds, std::function<std::string(BuildContext&)> read, Key key = {})
      : StatelessWidget(std::move(key)), builds(builds), read(std::move(read)) {}
  int* builds;
  std::function<std::string(BuildContext&)> read;
  // build() is const, so the count is kept through a pointer to the test's own variable, which
  // also lets it carry on when a new probe widget replaces this one.
  WidgetPtr build(BuildContext& c) const override {
    ++*builds;
    return Text(read(c));
  }
};

TEST(Provider, ALazyProviderCreatesOnFirstReadAndDisposesWithTheScope) {
  ProviderLog log;
  WidgetTester t;
  bool showReader = false;
  int builds = 0;
  // Makes new widgets on each call and looks at showReader at that moment, so a second pump
  // changes only the child under the provider.
  auto tree = [&] {
    return providerLtr(ChangeNotifierProvider<Settings>(
        {.create = [&](BuildContext&) { return std::make_shared<Settings>(&log); },
         .child = showReader ? WidgetPtr(ProviderProbe(
                                   &builds,
                                   [](BuildContext& c) { return watch<Settings>(c).use24h ? "24h" : "12h"; }))
                             : WidgetPtr(SizedBox({.width = 1.0, .height = 1.0}))}));
  };
  t.pumpWidget(tree());
  EXPECT_TRUE(log.events.empty()) << "nobody asked yet";
  showReader = true;
  t.pumpWidget(tree());
  // The watch in the probe's build is the first request for the value, and that is what runs
  // create.
  EXPECT_EQ(log.events, (std::vector<std::string>{"created"}));
  EXPECT_TRUE(t.any(find::text("12h")));
  t.pumpWidget(providerLtr(SizedBox({.width = 1.0, .height = 1.0})));
  EXPECT_EQ(log.events, (std::vector<std::string>{"created", "disposed"}));
}

TEST(Provider, AnEagerProviderCreatesAtOnceAndAValueIsNotDisposed) {
  ProviderLog log;
  auto shared = std::make_shared<Settings>(&log);
  // Making the shared object logged "created" as well; clearing leaves only what the provider
  // itself does.
  log.events.clear();
  WidgetTester t;
  t.pumpWidget(providerLtr(ChangeNotifierProvider<Settings>(
      {.create = [&](BuildContext&) { return std::make_shared<Settings>(&log); },
       .lazy = false,
       .child = SizedBox({.width = 1.0, .height = 1.0})})));
  EXPECT_EQ(log.events, (std::vector<std::string>{"created"}));
  // A value provider takes the place of the creating one. The single "disposed" belongs to the
  // object the old scope made, not to the shared one.
  t.pumpWidget(providerLtr(ChangeNotifierProvider<Settings>::value(shared, Text("x"))));
  EXPECT_EQ(log.events, (std::vector<std::string>{"created", "disposed"})) << "the new scope replaced the eager one";
  t.pumpWidget(providerLtr(SizedBox({.width = 1.0, .height = 1.0})));
  EXPECT_EQ(log.events.size(), 2u) << "a value handed down is its maker's to dispose";
  EXPECT_FALSE(shared->isDisposed());
  // The scope also has to take its listener off, because the shared object lives on after the tree
  // that used it.
  EXPECT_FALSE(shared->hasListeners());
}

TEST(Provider, WatchRebuildsReadDoesNotAndSelectOnlyOnAChangeOfItsPart) {
  auto settings = std::make_shared<Settings>();
  WidgetTester t;
  int watching = 0, reading = 0, selecting = 0;
  // The tree is pumped once and then left alone, so every later build of a probe comes from a
  // notification.
  t.pumpWidget(providerLtr(ChangeNotifierProvider<Settings>::value(
      settings,
      Column(
          {.children = {
               ProviderProbe(&watching,
                     [](BuildContext& c) { return std::string(watch<Settings>(c).use24h ? "w24" : "w12"); }),
               ProviderProbe(&reading,
                     [](BuildContext& c) { return std::string(read<Settings>(c).use24h ? "r24" : "r12"); }),
               ProviderProbe(&selecting,
                     [](BuildContext& c) {
                       return "step " + std::to_string(select<Settings>(
                                            c, [](const Settings& s) { return s.fontStep; }));
                     }),
           }}))));
  EXPECT_EQ((std::vector<int>{watching, reading, selecting}), (std::vector<int>{1, 1, 1}));
  settings->set24h(true);
  t.pump();
  // Only use24h changed: the watcher goes from 1 to 2, while the selector still sees step 0 and
  // stays at 1.
  EXPECT_EQ((std::vector<int>{watching, reading, selecting}), (std::vector<int>{2, 1, 1}));
  // The reader keeps showing "r12" although the setting is now true, since read does not subscribe
  // to changes.
  EXPECT_EQ(t.texts(), (std::vector<std::string>{"w24", "r12", "step 0"}));
  settings->setFontStep(2);
  t.pump();
  // The font step went from 0 to 2, so the selector now rebuilds along with the watcher, which
  // rebuilds on any notification.
  EXPECT_EQ((std::vector<int>{watching, reading, selecting}), (std::vector<int>{3, 1, 2}));
  EXPECT_TRUE(t.any(find::text("step 2")));
  settings->setFontStep(2);  // notifies, but the selected part is the same
  t.pump();
  EXPECT_EQ(selecting, 2);
  t.pumpWidget(providerLtr(SizedBox({.width = 1.0, .height = 1.0})));
}

TEST(Provider, ConsumerAndSelectorBuildWithTheValue) {
  auto settings = std::make_shared<Settings>();
  WidgetTester t;
  int selectorBuilds = 0;
  t.pumpWidget(providerLtr(ChangeNotifierProvider<Settings>::value(
      settings,
      Column({.children = {
                  Consumer<Settings>(
                      {.builder = [](BuildContext&, Settings& s,
                                     const WidgetPtr&) { return Text(s.use24h ? "c24" : "c12"); }}),
                  Selector<Settings, bool>({.selector = [](const Settings& s) { return s.use24h; },
                                            .builder =
                                                [&](BuildContext&, const bool& v, const WidgetPtr&) {
                                                  ++selectorBuilds;
                                                  return Text(v ? "s24" : "s12");
                                                }}),
              }}))));
  settings->setFontStep(1);
  t.pump();
  // The font step notified, but the selected bool is still false, so the builder has run only for
  // the first frame.
  EXPECT_EQ(selectorBuilds, 1);
  settings->set24h(true);
  t.pump();
  EXPECT_EQ(selectorBuilds, 2);
  EXPECT_EQ(t.texts(), (std::vector<std::string>{"c24", "s24"}));
  t.pumpWidget(providerLtr(SizedBox({.width = 1.0, .height = 1.0})));
}

TEST(Provider, ASelectionComparesAgainstTheValueTheScopeHoldsNow) {
  // The selecting child is the same widget throughout, so only the scope's notice rebuilds it.
  struct Case {
    const char* name;
    bool proxy;  // else: the scope is handed another value
  };
  for (const Case& c : {Case{"a value swapped for another", false}, Case{"a proxy returning a new object", true}}) {
    SCOPED_TRACE(c.name);
    WidgetTester t;
    int builds = 0;
    // Made once and passed on as the same pointer, so pumping a new provider around it does not by
    // itself count as a changed child.
    WidgetPtr selecting = Selector<Clock, std::string>({.selector = [](const Clock& k) { return k.label; },
                                                         .builder = [&](BuildContext&, const std::string& v, const WidgetPtr&) {
                                                           ++builds;
                                                           return Text(v);
                                                         }});
    auto settings = std::make_shared<Settings>();
    auto first = std::make_shared<Clock>();
    auto second = std::make_shared<Clock>();
    second->label = "13:00";
    if (c.proxy) {
      t.pumpWidget(providerLtr(MultiProvider(
          {.providers = {ChangeNotifierProvider<Settings>::value(settings),
                         ChangeNotifierProxyProvider<Clock, Settings>(
                             {.update =
                                  [](BuildContext&, Settings& s, std::shared_ptr<Clock>) {
                                    auto fresh = std::make_shared<Clock>();  // the previous one is freed
                                    fresh->label = s.use24h ? "13:00" : "12:00";
                                    return fresh;
                                  }})},
           .child = selecting})));
      settings->set24h(true);
      t.pump();
    } else {
      t.pumpWidget(providerLtr(ChangeNotifierProvider<Clock>::value(first, selecting)));
      t.pumpWidget(providerLtr(ChangeNotifierProvider<Clock>::value(second, selecting)));
    }
    // One build for "12:00" and one for "13:00". A count of 1 would mean that the change was
    // missed.
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(t.any(find::text("13:00")));
    t.pumpWidget(providerLtr(SizedBox({.width = 1.0, .height = 1.0})));
  }
}

// A clock made once (counted in `creates`, kept in `made`) and updated from the settings.
ChangeNotifierProxyProvider<Clock, Settings> clockFollowingSettings(int& creates, Clock*& made, bool lazy = false) {
  // Both callbacks are kept by the provider. The counter and pointer are captured by reference and
  // must outlive it; made is only an observer, valid while something still owns the clock.
  return ChangeNotifierProxyProvider<Clock, Settings>({.create =
                                                           [&creates, &made](BuildContext&) {
                                                             ++creates;
                                                             auto c = std::make_shared<Clock>();
                                                             made = c.get();
                                                             return c;
                                                           },
                                                       .update =
                                                           [](BuildContext&, Settings& s, std::shared_ptr<Clock> previous) {
                                                             previous->use24h = s.use24h;
                                                             previous->label = s.use24h ? "00:00" : "12:00 AM";
                                                             ++previous->updates;
                                                             // Handing back the same object keeps one clock
                                                             // through all updates, so creates stays at 1 while
                                                             // updates rises.
                                                             return previous;
                                                           },
                                                       .lazy = lazy});
}

TEST(Provider, AProxyProviderUpdatesWhenItsDependencyNotifies) {
  auto settings = std::make_shared<Settings>();
  WidgetTester t;
  Clock* made = nullptr;
  int creates = 0;
  t.pumpWidget(providerLtr(MultiProvider(
      {.providers = {ChangeNotifierProvider<Settings>::value(settings),
                     clockFollowingSettings(creates, made)},
       .child = Consumer<Clock>(
           {.builder = [](BuildContext&, Clock& c, const WidgetPtr&) { return Text(c.label); }})})));
  EXPECT_EQ(creates, 1);
  ASSERT_NE(made, nullptr);
  // An update follows creation straight away, which is why the text below is "12:00 AM" and not
  // the clock's own default of "12:00".
  EXPECT_EQ(made->updates, 1);
  EXPECT_TRUE(t.any(find::text("12:00 AM")));
  settings->set24h(true);
  t.pump();
  EXPECT_EQ(creates, 1) << "the same clock, updated";
  EXPECT_EQ(made->updates, 2);
  EXPECT_TRUE(t.any(find::text("00:00")));
  t.pump();
  EXPECT_EQ(made->updates, 2) << "no update without a change of the dependency";
  t.pumpWidget(providerLtr(SizedBox({.width = 1.0, .height = 1.0})));
}

TEST(Provider, ALazyProxyProviderIsMadeOnItsFirstReadAndThenFollowsItsDependency) {
  ProviderLog log;
  // Filled in by the create callback, so it stays null until something reads the settings.
  Settings* settings = nullptr;
  int creates = 0;
  Clock* made = nullptr;
  auto tree = [&](WidgetPtr child) {
    return providerLtr(MultiProvider(
        {.providers = {ChangeNotifierProvider<Settings>({.create =
                                                             [&](BuildContext&) {
                                                               auto s = std::make_shared<Settings>(&log);
                                                               settings = s.get();
                                                               return s;
                                                             }}),
                       clockFollowingSettings(creates, made, true)},
         .child = std::move(child)}));
  };
  WidgetTester t;
  t.pumpWidget(tree(Text("nothing read")));
  // A second pump with new provider widgets must not force creation either.
  t.pumpWidget(tree(Text("still nothing")));
  EXPECT_EQ(creates, 0);
  EXPECT_TRUE(log.events.empty()) << "nor its dependency";
  // Reading the clock makes two objects: the clock itself, and the settings its first update
  // needs.
  t.pumpWidget(tree(Consumer<Clock>({.builder = [](BuildContext&, Clock& c, const WidgetPtr&) { return Text(c.label); }})));
  EXPECT_EQ(creates, 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->updates, 1);
  EXPECT_TRUE(t.any(find::text("12:00 AM")));
  ASSERT_NE(settings, nullptr);
  settings->set24h(true);
  t.pump();
  EXPECT_EQ(creates, 1) << "the same clock, updated";
  EXPECT_EQ(made->updates, 2);
  EXPECT_TRUE(t.any(find::text("00:00")));
  t.pumpWidget(providerLtr(SizedBox({.width = 1.0, .height = 1.0})));
  // Clock writes nothing to the log, so both entries are from the settings, made once and disposed
  // once.
  EXPECT_EQ(log.events, (std::vector<std::string>{"created", "disposed"}));
}

TEST(Provider, APlainProviderHandsDownAValueAndCallsItsDispose) {
  // A plain struct that cannot notify and has no dispose method of its own, so cleaning up is left
  // to the callback given to the provider.
  struct Config {
    std::string city;
  };
  WidgetTester t;
  std::vector<std::string> disposed;
  t.pumpWidget(providerLtr(Provider<Config>({.create = [](BuildContext&) { return std::make_shared<Config>(Config{"Kuala Lumpur"}); },
                                     .dispose = [&](Config& c) { disposed.push_back(c.city); },
                                     .child = Builder([](BuildContext& c) { return Text(read<Config>(c).city); })})));
  EXPECT_TRUE(t.any(find::text("Kuala Lumpur")));
  t.pumpWidget(providerLtr(SizedBox({.width = 1.0, .height = 1.0})));
  EXPECT_EQ(disposed, (std::vector<std::string>{"Kuala Lumpur"}));
}

TEST(Provider, AMissingProviderIsAnErrorThatNamesTheTypeAndTheWidget) {
  WidgetTester t;
  // Has to be set before the pump, so that the error thrown during the build can be taken from the
  // tester afterwards.
  t.collectErrors = true;
  t.pumpWidget(providerLtr(Builder([](BuildContext& c) {
    // Comes before the watch because maybeRead answers null and lets the build go on, while watch
    // throws and ends it.
    EXPECT_EQ(maybeRead<Settings>(c), nullptr);
    return Text(watch<Settings>(c).use24h ? "a" : "b");
  })));
  std::exception_ptr e = t.takeException();
  ASSERT_TRUE(e);
  try {
    // Rethrown so that the handler can read the fields of the exact type. An exception of another
    // type leaves the test body and fails it.
    std::rethrow_exception(e);
  } catch (const ProviderNotFoundException& x) {
    // Only the end is compared: Settings sits in an unnamed namespace, and compilers spell that
    // part of the name differently.
    EXPECT_TRUE(x.valueType.ends_with("::Settings")) << x.valueType;
    EXPECT_EQ(x.widgetType, "Builder");
    EXPECT_NE(std::string(x.what()).find("Could not find the correct Provider<"), std::string::npos);
  }
  EXPECT_TRUE(t.any(find::byType<ErrorWidget>())) << "the failed build shows the error box";
}

}  // namespace
}  // namespace ui
