// Scopes and the frame pipeline: media metrics, direction, localizations, theme,
// post-frame callbacks, the first frame, forced rebuilds, lifecycle observers, haptics,
// ticker muting and the async builders.

#include <gtest/gtest.h>

#include "platform/haptics.h"
#include "runtime/future_utils.h"
#include "runtime/stream.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/async.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/haptics.h"
#include "ui/rendering/paragraph.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/ticker_mode.h"
#include "ui/widgets/transitions.h"

namespace ui {
namespace {

// Counts its builds through a counter the test owns, so a test can tell a rebuilt widget from one
// left alone. The read callback runs inside build with this widget's own context, so what it looks
// up there makes this widget, and not its parent, the dependent.
class Counting : public StatelessWidget {
 public:
  Counting(int* builds, std::function<std::string(BuildContext&)> read) : builds(builds), read(std::move(read)) {}
  int* builds;
  std::function<std::string(BuildContext&)> read;
  WidgetPtr build(BuildContext& c) const override {
    ++*builds;
    return Text(read(c));
  }
};

TEST(Scopes, MediaQueryDependentsOfOneAspectIgnoreTheOthers) {
  WidgetTester t;
  int sizeBuilds = 0, paddingBuilds = 0;
  WidgetPtr kids =
      Column({.children = {
                  Counting(&sizeBuilds,
                           [](BuildContext& c) { return std::to_string(int(MediaQuery::sizeOf(c).width)); }),
                  Counting(&paddingBuilds, [](BuildContext& c) {
                    return std::to_string(int(MediaQuery::paddingOf(c).top));
                  })}});
  // This test calls pumpWidget just this once. Later builds therefore come from the changed view
  // data reaching the dependents of MediaQuery::fromView, not from a new tree.
  t.pumpWidget(Directionality({.textDirection = TextDirection::ltr, .child = MediaQuery::fromView(kids)}));
  t.updateView([](ViewConfiguration& v) { v.padding.top = 20; });
  t.pump();
  // The padding change leaves the reader of the width at its first build, while the reader of the
  // top padding goes from 1 to 2.
  EXPECT_EQ(sizeBuilds, 1);
  EXPECT_EQ(paddingBuilds, 2);
  t.setSurfaceSize(Size(400, 800));
  t.pump();
  EXPECT_EQ(sizeBuilds, 2);
  // The new width shows as 400, and the padding set earlier survives the resize as 20.
  EXPECT_EQ(t.texts(), (std::vector<std::string>{"400", "20"}));
}

TEST(Scopes, ArabicLocaleGivesRightToLeftLayout) {
  WidgetTester t;
  // Both locales use the same tree shape and list the same supported locales. The second
  // pumpWidget thus updates the running app, and the test covers a change of direction as well as
  // a first layout.
  auto app = [](Locale l) {
    return App({.home = Row({.children = {SizedBox({.width = 10.0, .height = 10.0, .key = Key("first")}),
                                          SizedBox({.width = 10.0, .height = 10.0})}}),
                .locale = l,
                .supportedLocales = {Locale("en"), Locale("ar")}});
  };
  t.pumpWidget(app(Locale("en")));
  EXPECT_DOUBLE_EQ(t.getRect(find::byKey(Key("first"))).left, 0);
  t.pumpWidget(app(Locale("ar")));
  t.pumpAndSettle();
  // 393 is the width of the default test surface. The keyed box is 10 wide, so it now spans 383 to
  // 393, where left to right it spanned 0 to 10.
  EXPECT_DOUBLE_EQ(t.getRect(find::byKey(Key("first"))).right, 393) << "the first child starts at the right";
}

struct Catalogue {
  std::string hello;
};

// Loads in one of two ways. Without a completer the future is already complete when load returns;
// with one, load hands out the completer's future and the test decides when the strings arrive.
// The completer is not owned and must outlive the delegate's use of it.
class CatalogueDelegate final : public LocalizationsDelegate<Catalogue> {
 public:
  explicit CatalogueDelegate(runtime::Completer<std::shared_ptr<Catalogue>>* pending = nullptr) : pending(pending) {}
  runtime::Completer<std::shared_ptr<Catalogue>>* pending;
  bool isSupported(const Locale& l) const override { return l.languageCode() == "de" || l.languageCode() == "en"; }
  runtime::Future<std::shared_ptr<Catalogue>> load(const Locale& l) const override {
    if (pending) return pending->future();
    return runtime::Future<std::shared_ptr<Catalogue>>::value(std::make_shared<Catalogue>(Catalogue{l.languageCode() == "de" ? "Hallo" : "Hello"}));
  }
  // A delegate swapped for another asks for no reload by itself. A new locale still leads to a
  // load, as the step from "Hello" to "Hallo" below shows.
  bool shouldReload(const LocalizationsDelegateBase&) const override { return false; }
};

class Greeting : public StatelessWidget {
 public:
  WidgetPtr build(BuildContext& c) const override {
    // The lookup can give null, so a missing catalogue shows as "?" rather than being
    // dereferenced.
    auto* cat = Localizations::of<Catalogue>(c);
    return Text(cat ? cat->hello : "?");
  }
};

TEST(Scopes, LocalizationsLoadThroughDelegatesAndFollowTheLocale) {
  WidgetTester t;
  auto delegate = std::make_shared<CatalogueDelegate>();
  auto app = [&](Locale l) { return App({.home = Greeting(), .locale = l, .localizationsDelegates = {delegate}}); };
  t.pumpWidget(app(Locale("en")));
  // There is no pump between pumpWidget and this check: a future that is already complete has to
  // show its strings within the same frame. The same holds for the switch to German.
  EXPECT_TRUE(t.any(find::text("Hello")));
  t.pumpWidget(app(Locale("de")));
  EXPECT_TRUE(t.any(find::text("Hallo")));
}

TEST(Scopes, TheToolkitsControlsAreNamedInTheAppsLanguages) {
  struct Case {
    const char* language;
    const char* back;
    const char* close;
    const char* dismiss;
    const char* sheet;
  };
  // The columns are the language, then the texts for back, close, dismiss and the bottom sheet.
  // Some languages use one word for close and dismiss. The "ur" row expects the same strings as
  // "en", so that locale falls back to English.
  const Case cases[] = {{"en", "Back", "Close", "Dismiss", "Bottom Sheet"},
                        {"ar", "رجوع", "إغلاق", "رفض", "ورقة سفلية"},
                        {"de", "Zurück", "Schließen", "Schließen", "Ansicht am unteren Rand"},
                        {"es", "Atrás", "Cerrar", "Cerrar", "Hoja inferior"},
                        {"fr", "Retour", "Fermer", "Ignorer", "Feuille inférieure"},
                        {"it", "Indietro", "Chiudi", "Ignora", "Riquadro inferiore"},
                        {"nl", "Terug", "Sluiten", "Sluiten", "Blad onderaan"},
                        {"tr", "Geri", "Kapat", "Kapat", "Alt sayfa"},
                        {"ur", "Back", "Close", "Dismiss", "Bottom Sheet"}};
  for (const auto& c : cases) {
    // A new tester for each language keeps the app of one locale from being updated into the next.
    WidgetTester t;
    MaterialLocalizations seen;
    t.pumpWidget(App({.home = Builder([&](BuildContext& context) -> WidgetPtr {
                        // The strings are copied out during build, because the context is at hand
                        // there while the checks run after the frame.
                        if (auto* m = Localizations::of<MaterialLocalizations>(context)) seen = *m;
                        return SizedBox::shrink();
                      }),
                      .locale = Locale(c.language)}));
    EXPECT_EQ(seen.backButtonTooltip, c.back) << c.language;
    EXPECT_EQ(seen.closeButtonTooltip, c.close) << c.language;
    // The close text is expected twice, as the button's tooltip and as its label, so the table has
    // one column for both.
    EXPECT_EQ(seen.closeButtonLabel, c.close) << c.language;
    EXPECT_EQ(seen.modalBarrierDismissLabel, c.dismiss) << c.language;
    EXPECT_EQ(seen.bottomSheetLabel, c.sheet) << c.language;
    // These three are checked for being present, not for their wording.
    EXPECT_FALSE(seen.dialogLabel.empty() || seen.okButtonLabel.empty() || seen.cancelButtonLabel.empty()) << c.language;
  }
}

TEST(Scopes, AsynchronousLocalizationsShowNothingUntilLoaded) {
  WidgetTester t;
  runtime::Completer<std::shared_ptr<Catalogue>> pending;
  t.pumpWidget(App({.home = Greeting(), .locale = Locale("en"), .localizationsDelegates = {std::make_shared<CatalogueDelegate>(&pending)}}));
  // While the load is pending the home widget is not in the tree at all. Looking for the type, not
  // for the "?" text, tells this apart from a Greeting built without its catalogue.
  EXPECT_FALSE(t.any(find::byType<Greeting>()));
  // Completing the future shows nothing by itself here; the pump after it builds the frame in
  // which the home appears.
  pending.complete(std::make_shared<Catalogue>(Catalogue{"Loaded"}));
  t.pump();
  EXPECT_TRUE(t.any(find::text("Loaded")));
}

TEST(Scopes, PostFrameCallbacksRunOnceInOrderAfterTheFrame) {
  WidgetTester t;
  std::vector<std::string> log;
  // The future is taken before any frame has run, so the test can see it go from pending to done
  // across one pumpWidget.
  auto first = t.binding().firstFrame();
  // Both callbacks are registered ahead of the frame, yet "build" must come first in the log: they
  // wait for the end of the frame and then run in the order they were added.
  t.binding().addPostFrameCallback([&](core::Duration) { log.push_back("a"); });
  t.binding().addPostFrameCallback([&](core::Duration) { log.push_back("b"); });
  EXPECT_FALSE(first.isDone());
  t.pumpWidget(
      Directionality({.textDirection = TextDirection::ltr, .child = Builder([&](BuildContext&) -> WidgetPtr {
                                                             log.push_back("build");
                                                             return SizedBox::shrink();
                                                           })}));
  EXPECT_EQ(log, (std::vector<std::string>{"build", "a", "b"}));
  EXPECT_TRUE(first.isDone());
  t.pump();
  // The size stays at 3 after a second frame. That rules out a repeated callback and also a
  // needless rebuild of the Builder, which would have logged "build" again.
  EXPECT_EQ(log.size(), 3u) << "each callback runs once";
}

TEST(Scopes, ForcedUpdateRebuildsEveryElement) {
  WidgetTester t;
  int builds = 0;
  // The leaf is one widget object, kept for the whole test, and its read callback looks nothing
  // up. Neither a new configuration nor a dependency can explain a second build.
  WidgetPtr leaf = Counting(&builds, [](BuildContext&) { return std::string("x"); });
  t.pumpWidget(Directionality({.textDirection = TextDirection::ltr, .child = Center({.child = leaf})}));
  t.pump();
  // The plain pump before this check had nothing to rebuild, so the count is still 1. This is the
  // baseline for the forced update.
  EXPECT_EQ(builds, 1);
  // The returned future is done after the next frame, so the pump has to come before the check on
  // it.
  auto done = t.binding().forceAppUpdate();
  t.pump();
  EXPECT_EQ(builds, 2);
  EXPECT_TRUE(done.isDone());
}

// Nests one observer in another: the widget named "outer" builds one named "inner", which builds
// nothing, and that ends the recursion. Both write to the same log, which the test owns, so the
// entries show the order in which they were told.
class LifecycleLog : public StatefulWidget {
 public:
  LifecycleLog(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
  std::string name;
  std::vector<std::string>* log;
  std::unique_ptr<StateBase> createState() const override {
    struct S : State<LifecycleLog>, WidgetsBindingObserver {
      // The observer is registered as a plain pointer to this state. The removal in dispose must
      // match it, or the binding would be left with a pointer to a destroyed object.
      void initState() override { Binding::instance().addObserver(this); }
      void dispose() override { Binding::instance().removeObserver(this); }
      void didChangeAppLifecycleState(AppLifecycleState s) override {
        widget().log->push_back(widget().name + " " + std::string(platform::toString(s)));
      }
      // By the time build creates the inner widget, the outer state's initState has already run.
      // That makes outer the first to register and fixes the order the test expects.
      WidgetPtr build(BuildContext&) override { return widget().name == "outer" ? WidgetPtr(LifecycleLog("inner", widget().log)) : nullptr; }
    };
    return std::make_unique<S>();
  }
};

TEST(Scopes, LifecycleObserversHearThePlatformInRegistrationOrder) {
  WidgetTester t;
  std::vector<std::string> log;
  t.pumpWidget(LifecycleLog("outer", &log));
  // The first change goes straight to the platform's singleton and the second through the tester.
  // Both have to reach the same observers.
  platform::AppLifecycle::instance().setState(AppLifecycleState::paused);  // as the host reports it
  t.setAppLifecycleState(AppLifecycleState::resumed);
  EXPECT_EQ(log, (std::vector<std::string>{"outer paused", "inner paused", "outer resumed", "inner resumed"}));
  EXPECT_EQ(t.binding().lifecycleState(), AppLifecycleState::resumed);
  t.pumpWidget(SizedBox::shrink());
  t.setAppLifecycleState(AppLifecycleState::paused);
  // Two observers and two changes made four entries. Replacing the tree disposed both states, so
  // the later pause adds none.
  EXPECT_EQ(log.size(), 4u) << "disposed observers are gone";
}

TEST(Scopes, HapticsGoThroughThePlatform) {
  WidgetTester t;
  HapticFeedback::lightImpact();
  HapticFeedback::mediumImpact();
  EXPECT_EQ(t.haptics(), (std::vector{HapticFeedbackType::lightImpact, HapticFeedbackType::mediumImpact}));
  // The two calls must also be found in the platform's own singleton, not just in the tester's
  // list.
  EXPECT_EQ(platform::Haptics::instance().kinds().size(), 2u);
}

// Runs an endless animation but draws nothing, so a scheduled frame in the test can be put down to
// its ticker alone.
class Spinner : public StatefulWidget {
 public:
  std::unique_ptr<StateBase> createState() const override {
    struct S : State<Spinner> {
      AnimationControllerPtr c;
      void initState() override {
        c = AnimationController::create(vsync(), {.duration = core::Duration::seconds(1)});
        // A repeating animation has no end to wait for, so its future is dropped explicitly.
        runtime::unawaited(c->repeat());
      }
      // The controller belongs to this state and has to be disposed with it, which ends its
      // ticker.
      void dispose() override { c->dispose(); }
      WidgetPtr build(BuildContext&) override { return SizedBox::shrink(); }
    };
    return std::make_unique<S>();
  }
};

TEST(Scopes, TickerModeMutesTheAnimationsOfASubtree) {
  WidgetTester t;
  t.pumpWidget(TickerMode({.enabled = true, .child = Spinner()}));
  t.pump();
  EXPECT_TRUE(t.hasScheduledFrame());
  // The widget types at each place are unchanged, so the same state and controller live on. It is
  // the mode that silences the ticker, not the removal of the spinner.
  t.pumpWidget(TickerMode({.enabled = false, .child = Spinner()}));
  t.pump();
  EXPECT_FALSE(t.hasScheduledFrame()) << "a muted ticker asks for no frames";
  t.pumpWidget(TickerMode({.enabled = true, .child = Spinner()}));
  // No pump comes before this check: turning the mode back on has to make the ticker ask for a
  // frame within pumpWidget itself.
  EXPECT_TRUE(t.hasScheduledFrame());
}

TEST(Scopes, BuildersFollowNotifiersFuturesAndStreams) {
  // The notifiers outlive the views that listen to them, as managers do.
  runtime::ValueNotifier<int> counter(1);
  WidgetTester t;
  runtime::Completer<std::string> answer;
  runtime::StreamController<int> ticks;
  t.pumpWidget(Directionality(
      {.textDirection = TextDirection::ltr,
       .child = Column(
           {.children = {
                ValueListenableBuilder<int>({.valueListenable = &counter,
                                             .builder = [](BuildContext&, const int& v, const WidgetPtr&)
                                                 -> WidgetPtr { return Text("v" + std::to_string(v)); }}),
                FutureBuilder<std::string>(
                    {.future = answer.future(),
                     .builder = [](BuildContext&, const AsyncSnapshot<std::string>& s) -> WidgetPtr {
                       // The future has no initial data, so the snapshot is tested for data before
                       // it is read.
                       return Text(s.hasData() ? *s.data : "waiting");
                     }}),
                StreamBuilder<int>({.stream = ticks.stream(),
                                    .initialData = 0,
                                    .builder = [](BuildContext&, const AsyncSnapshot<int>& s) -> WidgetPtr {
                                      // The data is read without a test because there is a value
                                      // at each stage here: initialData gives 0, the event gives
                                      // 5, and closing the stream keeps the 5, so the text ends as
                                      // "s5 done".
                                      return Text(
                                          "s" + std::to_string(*s.data) +
                                          (s.connectionState == ConnectionState::done ? " done" : ""));
                                    }}),
            }})}));
  EXPECT_EQ(t.texts(), (std::vector<std::string>{"v1", "waiting", "s0"}));
  // The three sources change before a single pump, so one frame has to bring all of the new
  // values.
  counter.setValue(2);
  answer.complete("yes");
  ticks.add(5);
  t.pump();
  EXPECT_EQ(t.texts(), (std::vector<std::string>{"v2", "yes", "s5"}));
  ticks.close();
  t.pump();
  EXPECT_TRUE(t.any(find::text("s5 done")));
}


TEST(Scopes, AnErrorSnapshotCarriesNoData) {
  // Both builders start with data, then their source fails.
  struct Case {
    const char* name;
    bool stream;
  };
  for (const Case& c : {Case{"future", false}, Case{"stream", true}}) {
    SCOPED_TRACE(c.name);
    WidgetTester t;
    runtime::Completer<int> answer;
    runtime::StreamController<int> ticks;
    // Puts both flags of the snapshot into one string. "- error" can appear only if the data is
    // gone and the error is set; an error that kept the old data would read "data error".
    auto show = [](BuildContext&, const AsyncSnapshot<int>& s) -> WidgetPtr {
      return Text(std::string(s.hasData() ? "data" : "-") + (s.hasError() ? " error" : ""));
    };
    WidgetPtr builder = c.stream ? WidgetPtr(StreamBuilder<int>({.stream = ticks.stream(), .initialData = 1, .builder = show}))
                                 : WidgetPtr(FutureBuilder<int>({.future = answer.future(), .initialData = 1, .builder = show}));
    t.pumpWidget(Directionality({.textDirection = TextDirection::ltr, .child = builder}));
    // The initial value has to show first. Otherwise the missing data after the failure would
    // prove nothing.
    EXPECT_TRUE(t.any(find::text("data")));
    auto failure = std::make_exception_ptr(std::runtime_error("offline"));
    if (c.stream) {
      ticks.addError(failure);
    } else {
      answer.completeError(failure);
    }
    t.pump();
    EXPECT_TRUE(t.any(find::text("- error")));
  }
}

// The system's letter spacing reaches every span of every text (a span's own spacing too), a
// subtree's override replaces it, and a change of the setting lays the text out again.
TEST(Scopes, TheLetterSpacingSettingReachesEverySpan) {
  WidgetTester t;
  // Collects the letter spacing of each piece of text, in tree order, from the laid-out paragraphs
  // and not from the widgets. The setting is applied on the way between the two, so the widgets
  // would not show it.
  auto spacings = [&t] {
    std::vector<std::optional<double>> out;
    // Each text's spacing as laid out: its own, else the nearest span above's.
    std::function<void(const InlineSpan&, std::optional<double>)> walk = [&](const InlineSpan& span,
                                                                            std::optional<double> above) {
      auto* text = dynamic_cast<const TextSpan*>(&span);
      if (!text) return;
      // A span without its own spacing takes that of the span above. In the first tree "a" has
      // none and its child "b" has 5, which gives an empty entry and then 5.
      std::optional<double> own = text->style && text->style->letterSpacing ? text->style->letterSpacing : above;
      // A span with no text adds no entry, but its spacing is still handed down to its children.
      if (!text->text.empty()) out.push_back(own);
      for (const auto& c : text->children) walk(*c, own);
    };
    for (Element* e : t.elements(find::byType<RichText>())) {
      // The cast is unchecked and relies on the render object of a RichText being a
      // RenderParagraph.
      walk(*static_cast<RenderParagraph&>(*e->findRenderObject()).config().text, std::nullopt);
    }
    return out;
  };
  auto texts = [](std::optional<double> inner) {
    WidgetPtr rich = Text::rich(textSpan("a", {}, {textSpan("b", TextStyle{.letterSpacing = 5.0})}));
    WidgetPtr plain = Text("c");
    if (inner) {
      // The Builder supplies a context below MediaQuery::fromView. The data copied there holds the
      // current view's values, and just the override differs in the copy given to the subtree.
      plain = Builder([plain, inner](BuildContext& c) -> WidgetPtr {
        MediaQueryData d = MediaQuery::of(c);
        d.letterSpacingOverride = inner;
        return MediaQuery({.data = d, .child = plain});
      });
    }
    return Directionality(
        {.textDirection = TextDirection::ltr, .child = MediaQuery::fromView(Column({.children = {rich, plain}}))});
  };
  t.pumpWidget(texts(std::nullopt));
  EXPECT_EQ(spacings(), (std::vector<std::optional<double>>{std::nullopt, 5.0, std::nullopt}));
  t.updateView([](ViewConfiguration& v) { v.letterSpacing = 2.0; });
  t.pump();
  // The system's 2 replaces the 5 that "b" set for itself as well as filling in the two that had
  // none.
  EXPECT_EQ(spacings(), (std::vector<std::optional<double>>{2.0, 2.0, 2.0}));
  t.pumpWidget(texts(0.0));
  // An override of 0 is a value and not an absence: "c" gets 0 instead of falling back to the
  // system's 2, and the texts outside the subtree keep 2.
  EXPECT_EQ(spacings(), (std::vector<std::optional<double>>{2.0, 2.0, 0.0}));
}

}  // namespace
}  // namespace ui
