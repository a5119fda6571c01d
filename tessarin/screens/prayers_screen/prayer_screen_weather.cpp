// The prayers screen's weather: the refreshes it asks for, the generations their results must
// still match, the 800 ms cross-fade of a new condition, and the sky and day curve drawn with it.

#include <algorithm>

#include <fmt/format.h>

#include "runtime/future_utils.h"
#include "tessarin/animations/celestial.h"
#include "tessarin/animations/theme_background.h"
#include "tessarin/animations/weather_theme_orchestrator.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/day_curve/day_curve.h"
#include "tessarin/screens/prayers_screen/prayer_screen_state.h"
#include "tessarin/services/weather/weather_service.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

const std::string kTag = "\U0001F321\uFE0F [PrayerScreen] ";
// Strings at file scope are initialised from top to bottom, so this has to stay below kTag; above
// it, it would be built from a string that does not exist yet.
const std::string kFetchTag = kTag + "_tryFetchWeatherData: ";

void log(const std::string& line) { ZandrelLogger::debug(kTag + line); }
void fetchLog(const std::string& line) { ZandrelLogger::debug(kFetchTag + line); }

std::string name(WeatherCondition c) { return std::string(weatherConditionName(c)); }

WeatherService& weather() { return WeatherService::instance(); }

double weatherSize(double v) { return Dimensions::dynamicSizeOf(v); }

}  // namespace

// A hook set in services_ decides before the weather service does. The hook itself is tested too,
// so a services_ object that leaves it empty falls through to the service.
bool PrayerScreenState::weatherOn() const {
  if (services_ && services_->weatherFeatureEnabled) return services_->weatherFeatureEnabled();
  return weather().isWeatherFeatureEnabled();
}

// Leaves the fields in the state syncWeatherUi calls settled: target and displayed condition
// equal, no fade ends. The debug override wins over the cache, and an empty cache gives clear. It
// has to run before syncWeatherUi or maybeStartWeatherTransition, which use the controller without
// a null test.
void PrayerScreenState::initWeather() {
  if (weather().weatherOverrideEnabled())
    sky_.weatherCondition = weather().debugWeatherCondition();
  else
    sky_.weatherCondition = cachedWeatherCondition().value_or(WeatherCondition::clear);
  sky_.displayedWeather = sky_.weatherCondition;
  sky_.weatherFrom.reset();
  sky_.weatherTo.reset();
  sky_.weatherTransitionController = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(800)});
  // The completed status is what ends a fade. Without this listener weatherFrom and weatherTo
  // would stay set and displayedWeather would keep the old condition.
  sky_.weatherStatusListener =
      sky_.weatherTransitionController->addStatusListener([this](ui::AnimationStatus s) { onWeatherTransitionStatus(s); });
}

void PrayerScreenState::setupWeatherListener() {
  if (!weatherOn() || sky_.weatherListenerAdded) return;
  try {
    sky_.weatherListener = prayerTimeManager_->addListener([this] { onPrayerTimeManagerChanged(); });
    // Set after addListener has returned, so a throw leaves it false and the next call is not
    // turned away by the guard above.
    sky_.weatherListenerAdded = true;
  } catch (const std::exception& e) {
    // Tried again at the next dependency update.
    ZandrelLogger::debug(std::string("Error setting up weather listener: ") + e.what());
  }
}

// Fire and forget: callers get no result and no error. A hook in services_ replaces the whole
// path, including the queue and the error logging below.
void PrayerScreenState::requestWeatherRefresh() {
  if (services_ && services_->requestWeatherRefresh) {
    services_->requestWeatherRefresh();
    return;
  }
  // The future is a parameter and not a capture because a coroutine keeps its parameters in its
  // own frame. Captures would live in the lambda object, which is destroyed when this function
  // returns, possibly while the coroutine is still suspended.
  auto run = [](runtime::Future<void> f) -> runtime::Future<void> {
    try {
      co_await f;
    } catch (const std::exception& e) {
      log(std::string("Unhandled weather refresh error: ") + e.what());
    }
  };
  runtime::unawaited(run(tryFetchWeatherData()), "weather refresh");
}

// Not a coroutine itself: it tests the preconditions at once and hands the work to the queue. The
// returned future is already done when weather is off or the screen is not mounted.
runtime::Future<void> PrayerScreenState::tryFetchWeatherData() {
  bool on = weatherOn();
  fetchLog(std::string("Starting... (feature enabled: ") + (on ? "true" : "false") + ")");
  if (!on || !mounted()) {
    fetchLog("Early return - feature disabled or not mounted");
    return runtime::Future<void>::done();
  }
  const auto& c = prayerTimeManager_->coordinates();
  // The closure below holds a raw this, so it also carries this handle and tests it before
  // touching a member.
  auto alive = lifetime();
  // The override's condition and flag and the coordinates are read now and travel with the request
  // as its generation. isCurrentGeneration later compares them with the live values.
  return sky_.weatherRefreshQueue->request(
      [this, alive](WeatherRefreshGeneration g, WeatherRefreshQueue::IsLatest isLatest) -> runtime::Future<void> {
        // The screen may be gone by the time a queued fetch runs.
        if (alive.expired()) return runtime::Future<void>::done();
        return fetchWeatherForGeneration(g, std::move(isLatest));
      },
      weather().debugWeatherCondition(), weather().weatherOverrideEnabled(), c.latitude, c.longitude);
}

// Tells whether a result fetched for g may still change the screen. Being the latest request is
// not enough: if the coordinates move from latitude 51.5 to 52.0 before a new request is made,
// isLatest() can still be true, yet the old result is refused because the latitudes differ.
bool PrayerScreenState::isCurrentGeneration(const WeatherRefreshGeneration& g, const WeatherRefreshQueue::IsLatest& isLatest) const {
  if (!mounted() || !isLatest()) return false;
  const auto& c = prayerTimeManager_->coordinates();
  if (c.latitude != g.latitude || c.longitude != g.longitude) return false;
  if (weather().weatherOverrideEnabled() != g.overrideEnabled) return false;
  // The debug condition counts only while the override is on. With the override off on both sides,
  // changing it from rain to snow leaves the generation current.
  return !g.overrideEnabled || weather().debugWeatherCondition() == g.debugCondition;
}

// g and isLatest are taken by value so that they live in the coroutine frame across the awaits.
// After an await, gone() or current() has to be asked before a member is touched, because the
// screen can be destroyed in the meantime.
runtime::Future<void> PrayerScreenState::fetchWeatherForGeneration(WeatherRefreshGeneration g,
                                                                   WeatherRefreshQueue::IsLatest isLatest) {
  auto alive = lifetime();
  // The order matters: mounted() reads through this, so the lifetime handle has to be tested
  // first.
  auto gone = [&] { return alive.expired() || !mounted(); };
  auto current = [&] { return !gone() && isCurrentGeneration(g, isLatest); };
  // No weather is fetched while the Fajr look shows.
  if (gone() || createThemeSnapshot(false).showFajrTheme) co_return;
  try {
    fetchLog(fmt::format("Coordinates = ({}, {})", g.latitude, g.longitude));
    // At exactly (0, 0) nothing is fetched. With the override on, its condition is taken over;
    // otherwise the cache is read only while the condition is still clear, so a rain condition
    // already held is not replaced.
    if (g.latitude == 0 && g.longitude == 0) {
      fetchLog("Coords are 0,0 - loading cached/override weather");
      if (g.overrideEnabled) {
        fetchLog("Using override condition: " + name(g.debugCondition));
        if (current() && g.debugCondition != sky_.weatherCondition) setState([&] { sky_.weatherCondition = g.debugCondition; });
      } else if (sky_.weatherCondition == WeatherCondition::clear) {
        fetchLog("Loading cached weather condition");
        loadCachedWeatherCondition();
      }
      co_return;
    }
    // The source follows the flag stored in the generation, not the live one. If the flag is
    // switched while this run is under way, current() turns false and the result is dropped. The
    // source has to be in place before isAvailable and getCurrentWeather are called.
    if (g.overrideEnabled)
      weather().setDataSource(std::make_shared<MockWeatherDataSource>());
    else
      weather().setDataSource(std::make_shared<WeatherKitDataSource>());
    if (g.overrideEnabled) {
      fetchLog("Override enabled, skipping availability check");
    } else {
      fetchLog("Checking weather availability...");
      bool available = co_await weather().isAvailable();
      // First statement after the await: it must come before anything that reads through this, the
      // log lines excepted, as they are free functions.
      if (gone()) co_return;
      if (!available) {
        // An outdated run ends without touching the screen; the cache is loaded only on behalf of
        // the request that still counts.
        if (current()) {
          fetchLog("Weather not available for location, using cached");
          loadCachedWeatherCondition();
        }
        co_return;
      }
      fetchLog("Weather is available");
    }
    fetchLog("Fetching weather data...");
    // The availability check may have taken long enough for a newer request or other coordinates
    // to arrive, so the fetch is not started for an outdated generation.
    if (!current()) co_return;
    // Copies what it needs, unlike gone and current, which refer to locals of this coroutine. It
    // is handed to the service, so it must not depend on this frame.
    auto stillWanted = [this, alive, g, isLatest] { return !alive.expired() && mounted() && isCurrentGeneration(g, isLatest); };
    std::optional<WeatherData> data = co_await weather().getCurrentWeather(stillWanted, g.latitude, g.longitude);
    if (gone()) co_return;
    fetchLog("weatherData=" + (data ? "received (condition: " + name(data->conditionCode) + ")" : std::string("null")));
    if (data) {
      if (!current()) co_return;
      // Both branches go through syncWeatherUi. With an unchanged condition it brings lagging
      // fields into line without a fade, but leaves a running fade alone: halfway from clear to
      // rain the condition is already rain, so a fetched rain returns early there.
      if (data->conditionCode == sky_.weatherCondition) {
        fetchLog("Condition unchanged, reconciling UI state");
        syncWeatherUi(data->conditionCode, false);
      } else {
        fetchLog("Updating weather condition to " + name(data->conditionCode));
        syncWeatherUi(data->conditionCode, true);
      }
    } else if (current()) {
      fetchLog("Weather data null, loading cached");
      loadCachedWeatherCondition();
    }
  } catch (const std::exception& e) {
    fetchLog(std::string("ERROR - ") + e.what());
    // current() is false once the screen is gone, so a late failure ends here after the log line.
    // Otherwise a failed fetch is treated like an empty result and the cache is used.
    if (current()) loadCachedWeatherCondition();
  }
}

// A std::exception from the lookup counts as nothing cached. The callers in this file then fall
// back to clear.
std::optional<WeatherCondition> PrayerScreenState::cachedWeatherCondition() const {
  try {
    const auto& c = prayerTimeManager_->coordinates();
    return weather().getRenderableCachedWeatherCondition(c.latitude, c.longitude);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Fades only when the condition differs from the current target. An enabled override goes before
// the cache here as well.
void PrayerScreenState::loadCachedWeatherCondition() {
  WeatherCondition c = weather().weatherOverrideEnabled() ? weather().debugWeatherCondition()
                                                          : cachedWeatherCondition().value_or(WeatherCondition::clear);
  syncWeatherUi(c, c != sky_.weatherCondition);
}

// Brings the weather fields and the current theme's code to c. weatherCondition is the latest
// target, displayedWeather the condition drawn while no fade runs, and weatherFrom and weatherTo
// are the two ends of a fade, set and cleared together.
void PrayerScreenState::syncWeatherUi(WeatherCondition c, bool animate) {
  if (!mounted()) return;
  if (sky_.weatherTo == c && sky_.weatherTransitionController->isAnimating()) return;
  // Returning here spares a rebuild when nothing would change. The theme's code is part of the
  // test because it can lag behind: with rain displayed but a theme still saying clear, the code
  // goes on and corrects the theme.
  bool settled = sky_.weatherCondition == c && sky_.displayedWeather == c && !sky_.weatherFrom && !sky_.weatherTo &&
                 (!sky_.currentTheme || sky_.currentTheme->conditionCode == name(c));
  if (settled) return;
  // Also taken when c is still the displayed condition. Halfway through a fade from clear to rain,
  // a new clear finds displayedWeather unchanged at clear, so the fade is dropped and the clear
  // sky stands at once.
  if (!animate || sky_.displayedWeather == c) {
    sky_.weatherTransitionController->stop();
    setState([&] {
      sky_.weatherCondition = c;
      sky_.displayedWeather = c;
      sky_.weatherFrom.reset();
      sky_.weatherTo.reset();
      if (sky_.currentTheme) sky_.currentTheme->conditionCode = name(c);
    });
    return;
  }
  maybeStartWeatherTransition(c);
  // The target changes at the start of the fade, while displayedWeather and the theme's code
  // follow in onWeatherTransitionStatus when it completes.
  setState([&] { sky_.weatherCondition = c; });
}

// Repeats two of syncWeatherUi's tests, so a call from elsewhere does not restart a running fade
// to c or fade a condition into itself.
void PrayerScreenState::maybeStartWeatherTransition(WeatherCondition c) {
  if (sky_.displayedWeather == c) return;
  if (sky_.weatherTo == c && sky_.weatherTransitionController->isAnimating()) return;
  // A new condition starts from the displayed one, not from the half-faded picture.
  sky_.weatherTransitionController->stop();
  setState([&] {
    sky_.weatherFrom = sky_.displayedWeather;
    sky_.weatherTo = c;
  });
  // Starts from 0 whatever value the stopped fade had reached. Both ends are set before this, so
  // the first tick already finds them.
  runtime::unawaited(sky_.weatherTransitionController->forward(0.0), "weather cross-fade");
}

void PrayerScreenState::onWeatherTransitionStatus(ui::AnimationStatus status) {
  // An empty weatherTo means the fade was cancelled by syncWeatherUi, so there is nothing to take
  // over.
  if (status != ui::AnimationStatus::completed || !mounted() || !sky_.weatherTo) return;
  setState([&] {
    // weatherTo has to be read here and on the next line before it is cleared below; the other way
    // round displayedWeather would become empty.
    sky_.displayedWeather = sky_.weatherTo;
    if (sky_.currentTheme) sky_.currentTheme->conditionCode = name(*sky_.weatherTo);
    sky_.weatherFrom.reset();
    sky_.weatherTo.reset();
  });
}

// --- the sky ---

ui::WidgetPtr PrayerScreenState::buildWeatherAnimation(WeatherCondition c, bool night) const {
  WeatherThemeOrchestrator o{c, night, weatherOn()};
  return o.buildBackgroundAnimation(weather().weatherAnimationsEnabled());
}

// Chooses what is drawn in the sky: the Fajr animation regardless of weather, then a running fade,
// then a single condition.
ui::WidgetPtr PrayerScreenState::buildBackgroundAnimationForTheme(const PrayerThemeSnapshot& s) {
  if (s.showFajrTheme) return Fajr();
  auto snapshotCondition = weatherConditionNamed(s.conditionCode);
  if (sky_.weatherFrom && sky_.weatherTo) {
    // Both skies are built once, outside the builder, so a tick changes only their opacities and
    // does not rebuild them.
    auto from = buildWeatherAnimation(*sky_.weatherFrom, s.isNight);
    auto to = buildWeatherAnimation(*sky_.weatherTo, s.isNight);
    auto controller = sky_.weatherTransitionController;
    return ui::AnimatedBuilder(
        {.listenable = ui::Listenable(controller),
         .builder = [controller, from, to](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
           double v = controller->value();
           // The two halves of the 800 ms follow one another. At v = 0.25, a is 0.5 and b is 0, so
           // only the old sky shows; at v = 0.75, a is 1 and b is 0.5, so only the new one does.
           // At v = 0.5 both are out and the stack is empty.
           double a = std::clamp(v / 0.5, 0.0, 1.0), b = std::clamp((v - 0.5) / 0.5, 0.0, 1.0);
           double out = 1 - ui::Curves::easeIn->transform(a), in = ui::Curves::easeOut->transform(b);
           ui::WidgetList skies;
           if (out > 0.01) skies.push_back(ui::Opacity({.opacity = out, .child = from}));
           if (in > 0.01) skies.push_back(ui::Opacity({.opacity = in, .child = to}));
           return ui::Stack({.children = std::move(skies), .fit = ui::StackFit::expand});
         }});
  }
  // The displayed condition goes before the snapshot's; a snapshot code that names no known
  // condition ends as clear.
  WeatherCondition c = sky_.displayedWeather.value_or(snapshotCondition.value_or(WeatherCondition::clear));
  return buildWeatherAnimation(c, s.isNight);
}

ui::WidgetPtr PrayerScreenState::buildThemeBackground(const PrayerThemeSnapshot& s) {
  // Using the fade's target lets the identity change once. For clear to rain it becomes rain when
  // the fade starts and stays rain when displayedWeather catches up.
  std::optional<WeatherCondition> identity = sky_.weatherTo ? sky_.weatherTo : sky_.displayedWeather;
  if (!identity) identity = weatherConditionNamed(s.conditionCode);
  // The builder can run after this call has returned, when the reference s may no longer be valid,
  // so it captures a copy.
  PrayerThemeSnapshot snapshot = s;
  return ThemeBackgroundWidget({.isNight = s.isNight,
                                .showFajrTheme = s.showFajrTheme,
                                .weatherCondition = identity,
                                .weatherOn = weatherOn(),
                                .scrollOffset = scrollOffset_,
                                .builder = [this, snapshot] { return buildBackgroundAnimationForTheme(snapshot); }});
}

ui::WidgetPtr PrayerScreenState::buildSkyLayer() {
  // The old sky fades out, then (after the backdrop has blended) the new one fades in; each is
  // its own element so that its animations carry on through the screen's rebuilds.
  ui::WidgetList skies;
  // Outside a transition the frame's default exitOpacity is 0, which would hide the sky. The from
  // layer is then drawn at 1 instead, and PrayerThemeFrame::make has set from to the current
  // snapshot.
  double exit = sky_.frame.transitioning ? sky_.frame.values.exitOpacity : 1.0;
  if (exit > 0)
    skies.push_back(ui::Opacity({.opacity = exit, .child = buildThemeBackground(sky_.frame.from), .key = ui::Key("sky_from")}));
  // The two layers do not overlap: the first is gone at 260 ms and this one begins after 1,040 ms.
  // In between the stack is empty and the blended backdrop shows alone.
  if (sky_.frame.transitioning && sky_.frame.values.enterOpacity > 0)
    skies.push_back(
        ui::Opacity({.opacity = sky_.frame.values.enterOpacity, .child = buildThemeBackground(sky_.frame.to), .key = ui::Key("sky_to")}));
  return ui::IgnorePointer({.child = ui::Stack({.children = std::move(skies), .fit = ui::StackFit::expand})});
}

// Moves the sky along with the source pager. With nearby on and a viewport of 390, an offset of
// 390 gives dx = 0, an offset of 0 puts the sky 390 to the right, and 780 puts it 390 to the left.
// Without nearby the sky rests at offset 0.
ui::WidgetPtr PrayerScreenState::slidingSky(ui::WidgetPtr sky) {
  if (!isMasjidFeatureEnabled() || !pagers_.sourcePageController) return sky;
  bool nearby = sourceLayout().nearbyEnabled;
  // A raw pointer goes into the listener and the builder, so pagers_ must keep this controller
  // alive for as long as the returned widget is in use.
  ui::ScrollController* pager = pagers_.sourcePageController.get();
  return ui::AnimatedBuilder({.listenable = ui::Listenable(*pager),
                              .builder = [pager, nearby](ui::BuildContext&, const ui::WidgetPtr& child) -> ui::WidgetPtr {
                                // position() stands for a single attached view. With none attached
                                // yet, or several, the sky is returned unmoved.
                                if (!pager->hasClients() || pager->positions().size() != 1) return child;
                                const auto& p = pager->position();
                                double dx = (nearby ? p.viewportDimension() : 0) - p.pixels();
                                return ui::Transform::translate(ui::Offset(dx, 0), child);
                              },
                              .child = sky});
}

// --- the day curve ---

ui::WidgetPtr PrayerScreenState::buildCurveWidgets(ui::BuildContext& context) {
  // This local hides the weather() helper for the rest of the function.
  bool weather = weatherOn();
  using Look = DayCurveColors::Look;
  // An empty code counts as plain weather. With weather on, "rain" gives dimmedDay, and so does
  // "windy", which is not in the list; with weather off both give day.
  auto lookOf = [weather](const PrayerThemeSnapshot& s) {
    if (s.showFajrTheme) return Look::fajr;
    if (s.isNight) return Look::night;
    const std::string& c = s.conditionCode;
    bool plain = c.empty() || c == "clear" || c == "partlyCloudy" || c == "mostlyCloudy";
    return weather && !plain ? Look::dimmedDay : Look::day;
  };
  // The target's colours also serve outside a transition, where to is the current snapshot. During
  // one they blend with the backdrop's progress, not with the sky's.
  DayCurveColors colors = DayCurveColors::of(lookOf(sky_.frame.to));
  if (sky_.frame.transitioning)
    colors = DayCurveColors::lerp(DayCurveColors::of(lookOf(sky_.frame.from)), colors, sky_.frame.values.background);
  // A code that names no known condition keeps the trees.
  auto treesShown = [weather](const PrayerThemeSnapshot& s) {
    if (s.showFajrTheme || s.isNight) return false;
    if (!weather) return true;
    auto c = weatherConditionNamed(s.conditionCode);
    return !(c && WeatherThemeOrchestrator{*c, s.isNight, true}.shouldHideTreesForWeather());
  };
  const auto& media = ui::MediaQuery::of(context);
  double safeWidth = media.size.width - media.padding.left - media.padding.right;
  // The curve takes 4/11 of the height between the insets: 844 high with insets of 47 and 34
  // leaves 763, which gives about 277. The tree's position is a fraction of this area, so it moves
  // with it.
  double areaHeight = (media.size.height - media.padding.top - media.padding.bottom) * 4 / 11;
  auto tree = [&](double opacity) -> ui::WidgetPtr {
    ui::WidgetPtr image = ui::Image::asset("assets/tree_two.png",
                                           {.width = weatherSize(36), .height = weatherSize(63), .excludeFromSemantics = true});
    return ui::Positioned({.left = safeWidth * 0.02, .top = areaHeight * 0.47,
                           .child = opacity >= 1 ? image : ui::WidgetPtr(ui::Opacity({.opacity = opacity, .child = image}))});
  };
  ui::WidgetList layers;
  // The tree follows the sky's two opacities, so between two looks that both show it, it fades out
  // and in again.
  double exit = sky_.frame.transitioning ? sky_.frame.values.exitOpacity : 1.0;
  if (treesShown(sky_.frame.from) && exit > 0) layers.push_back(tree(exit));
  if (sky_.frame.transitioning && treesShown(sky_.frame.to) && sky_.frame.values.enterOpacity > 0)
    layers.push_back(tree(sky_.frame.values.enterOpacity));
  std::optional<std::string> condition;
  if (!sky_.frame.to.conditionCode.empty()) condition = sky_.frame.to.conditionCode;
  // The flags come from the target as soon as a transition starts; only the colours blend. The
  // order of the layers is the drawing order: trees, curve, then dots on top.
  layers.push_back(CurveWidget({.isNight = sky_.frame.to.isNight,
                                .weatherCondition = condition,
                                .color = colors.curve,
                                .weatherFeatureEnabled = weather,
                                .fajrTheme = sky_.frame.to.showFajrTheme}));
  layers.push_back(DotsWidget({.pageIndex = pagers_.dayPageIndex,
                               .isNight = sky_.frame.to.isNight,
                               .lineColor = colors.line,
                               .passedDotColor = colors.passed,
                               .upcomingDotColor = colors.upcoming,
                               .fajrTheme = sky_.frame.to.showFajrTheme}));
  // The bottom inset is not padded here, but it was already taken off areaHeight above, so the
  // curve's height still allows for it.
  return ui::SafeArea({.bottom = false,
                       .child = ui::Align({.alignment = ui::Alignment::topCenter(),
                                           .child = ui::SizedBox({.width = safeWidth, .height = areaHeight,
                                                                  .child = ui::ExcludeSemantics(
                                                                      {.child = ui::Stack({.children = std::move(layers)})})})})});
}

}  // namespace tessarin
