#pragma once
// App: the top of an application. It puts, around a navigator, the screen metrics from the
// platform view, the localizations of the chosen locale (with the text direction), the theme,
// the default text style and the snack-bar messenger. Named routes come from a route table
// (each with its own transition and duration) or from onGenerateRoute.

#include <optional>
#include <string>
#include <vector>

#include "ui/controls/theme.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/navigator.h"

namespace ui {

enum class RouteTransition { platform, fade, fadeIn, rightToLeft, leftToRight, upToDown, downToUp, zoom, none };

struct AppRoute {
  std::string name{};
  WidgetBuilder builder{};
  std::optional<RouteTransition> transition{};
  std::optional<core::Duration> transitionDuration{};
};

// A page route of a named route table entry.
class NamedPageRoute final : public PageRoute {
 public:
  NamedPageRoute(WidgetBuilder builder, RouteSettings settings, RouteTransition transition, core::Duration duration)
      : PageRoute(std::move(settings)), builder_(std::move(builder)), transition_(transition), duration_(duration) {}
  core::Duration transitionDuration() const override { return transition_ == RouteTransition::none ? core::Duration::zero() : duration_; }
  WidgetPtr buildPage(BuildContext& c, AnimationPtr<double>, AnimationPtr<double>) override { return builder_(c); }
  WidgetPtr buildTransitions(BuildContext& c, AnimationPtr<double> a, AnimationPtr<double> s, WidgetPtr child) override;
  RouteTransition transition() const { return transition_; }

 private:
  WidgetBuilder builder_;
  RouteTransition transition_;
  core::Duration duration_;
};

class App : public StatefulWidget {
 public:
  struct Args {
    std::string title{};
    std::vector<AppRoute> routes{};
    std::string initialRoute = "/";
    WidgetPtr home{};
    RouteFactory onGenerateRoute{};
    RouteFactory onUnknownRoute{};
    std::vector<NavigatorObserver*> navigatorObservers{};
    std::optional<GlobalKey<NavigatorState>> navigatorKey{};
    // Wraps the navigator (the page frame of every page).
    TransitionBuilder builder{};
    std::optional<ThemeData> theme{};
    std::optional<ThemeData> darkTheme{};
    ThemeMode themeMode = ThemeMode::system;
    // Unset: resolved from the platform's preferred locales against supportedLocales.
    std::optional<Locale> locale{};
    std::vector<Locale> supportedLocales{Locale("en", "US")};
    std::vector<LocalizationsDelegatePtr> localizationsDelegates{};
    RouteTransition defaultTransition = RouteTransition::platform;
    core::Duration defaultTransitionDuration = core::Duration::milliseconds(300);
    bool debugShowCheckedModeBanner = true;
    Key key{};
  };
  explicit App(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
