/*
 * Builds an application's widget tree around one navigator and turns route names into page routes.
 * The state observes the binding, and a change of locales or platform brightness triggers a
 * rebuild in which locale, theme and text style are worked out again and wrapped around the
 * navigator. The navigator calls back into generate, which tries the home widget, then the route
 * table, then the caller's own factory. Pages made here look up the current arguments when they
 * build, guarded by a lifetime token in case the state has gone.
 */
#include "ui/controls/app.h"

#include "ui/controls/snack_bar.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace ui {

WidgetPtr NamedPageRoute::buildTransitions(BuildContext&, AnimationPtr<double> a, AnimationPtr<double>, WidgetPtr child) {
  auto slideFrom = [&](Offset from) -> WidgetPtr {
    auto curved = CurvedAnimation::create(a, Curves::linearToEaseOut, Curves::easeInToLinear);
    return SlideTransition({.position = Tween<Offset>(from, Offset(0, 0)).animate(curved), .child = child});
  };
  switch (transition_) {
    case RouteTransition::platform:
    case RouteTransition::rightToLeft: return slideFrom(Offset(1, 0));
    case RouteTransition::leftToRight: return slideFrom(Offset(-1, 0));
    case RouteTransition::downToUp: return slideFrom(Offset(0, 1));
    case RouteTransition::upToDown: return slideFrom(Offset(0, -1));
    case RouteTransition::fade:
    case RouteTransition::fadeIn:
      return FadeTransition({.opacity = a, .child = child});
    case RouteTransition::zoom:
      return ScaleTransition({.scale = CurvedAnimation::create(a, Curves::fastOutSlowIn), .child = child});
    case RouteTransition::none: return child;
  }
  // Each case above returns, so this is reached only by a value outside the enumerators; the page
  // then shows without a transition.
  return child;
}

namespace {

class AppState final : public State<App>, public WidgetsBindingObserver {
 public:
  void initState() override {
    Binding::instance().addObserver(this);
    if (widget().args.navigatorKey) {
      // Without a key from the caller, the state's own navigatorKey_ stays in use, so rebuilds
      // pass the navigator the same key.
      navigatorKey_ = *widget().args.navigatorKey;
    }
  }
  void didUpdateWidget(const App&) override {
    // An update that brings no key leaves the previous one in place instead of resetting it.
    if (widget().args.navigatorKey) navigatorKey_ = *widget().args.navigatorKey;
  }
  void dispose() override {
    // The binding may already be gone at teardown, hence the pointer test instead of instance().
    if (auto* b = Binding::maybeInstance()) b->removeObserver(this);
  }
  void didChangeLocales(const std::vector<Locale>&) override { setState(); }
  void didChangePlatformBrightness() override { setState(); }

  WidgetPtr build(BuildContext&) override {
    // The Builder gives buildApp a context below the MediaQuery, which the platform brightness
    // lookup there depends on.
    return MediaQuery::fromView(Builder([this](BuildContext& context) -> WidgetPtr { return buildApp(context); }));
  }

 private:
  std::unique_ptr<Route> generate(const RouteSettings& s) {
    const auto& a = widget().args;
    // The pages read the app's current home and route table, so that a rebuilt app shows
    // what it holds now (the navigator rebuilds its pages when the app rebuilds).
    auto alive = lifetime();
    // A home widget takes "/" before the route table is searched; a table entry named "/" counts
    // only when no home is set.
    if (s.name == "/" && a.home) {
      return std::make_unique<NamedPageRoute>(
          [this, alive](BuildContext&) -> WidgetPtr { return alive.expired() ? nullptr : widget().args.home; }, s,
          a.defaultTransition, a.defaultTransitionDuration);
    }
    for (const auto& r : a.routes) {
      // The first entry with the name wins, so a later duplicate is not reached.
      if (r.name == s.name) {
        WidgetBuilder first = r.builder;
        std::string name = r.name;
        WidgetBuilder current = [this, alive, first, name](BuildContext& c) -> WidgetPtr {
          if (!alive.expired()) {
            for (const auto& now : widget().args.routes)
              if (now.name == name) return now.builder(c);
          }
          // Used when the state has gone or the entry was dropped from the table: the builder
          // captured at creation still draws the page.
          return first(c);
        };
        // Transition and duration are fixed here, when the route is made; a later change to the
        // table affects only what the page builds.
        return std::make_unique<NamedPageRoute>(current, s, r.transition.value_or(a.defaultTransition),
                                                r.transitionDuration.value_or(a.defaultTransitionDuration));
      }
    }
    if (a.onGenerateRoute) return a.onGenerateRoute(s);
    return nullptr;
  }

  WidgetPtr buildApp(BuildContext& context) {
    const auto& a = widget().args;
    Locale locale = a.locale ? *a.locale : resolveLocale(Binding::instance().view().locales, a.supportedLocales);
    std::vector<LocalizationsDelegatePtr> delegates = a.localizationsDelegates;
    delegates.push_back(GlobalWidgetsLocalizations::delegate());
    delegates.push_back(GlobalMaterialLocalizations::delegate());
    bool dark = a.themeMode == ThemeMode::dark ||
                (a.themeMode == ThemeMode::system && MediaQuery::platformBrightnessOf(context) == Brightness::dark);
    // A dark request without a dark theme falls back to the normal theme, and without that to the
    // light default.
    ThemeData theme = (dark && a.darkTheme) ? *a.darkTheme : a.theme.value_or(ThemeData::light());
    WidgetPtr navigator =
        Navigator({.initialRoute = a.initialRoute,
                   .onGenerateRoute = [this](const RouteSettings& s) { return generate(s); },
                   .onUnknownRoute = a.onUnknownRoute,
                   .observers = a.navigatorObservers,
                   .key = navigatorKey_});
    // Copied so that the closure below does not refer to the widget's arguments, which an update
    // can replace.
    TransitionBuilder userBuilder = a.builder;
    WidgetPtr content = Builder([userBuilder, navigator](BuildContext& c) -> WidgetPtr {
      return userBuilder ? userBuilder(c, navigator) : navigator;
    });
    TextStyle base = theme.textTheme.bodyMedium;
    if (theme.fontFamily) base.fontFamily = theme.fontFamily;
    return Localizations(
        {.locale = locale,
         .delegates = delegates,
         .child = Theme({.data = theme,
                         .child = DefaultTextStyle({.style = base, .child = ScaffoldMessenger(content)})})});
  }

  GlobalKey<NavigatorState> navigatorKey_;
};

}  // namespace

std::unique_ptr<StateBase> App::createState() const { return std::make_unique<AppState>(); }

}  // namespace ui
