/*
 * Decides whether the premium tour opens, with which pages and in what order. Both entry points
 * read the Orvessa state, build the pages, require an unfinished page besides welcome and load the
 * first animation before opening the sheet. The automatic one also obeys the show history kept in
 * preferences and a check against cached answers, which buildPages stores as it runs. The
 * navigator can go away during a wait, so both test their conditions again before going on.
 */
#include "tessarin/components/premium_onboarding/premium_post_onboarding_flow.h"

#include <algorithm>
#include <set>

#include "core/json.h"
#include "platform/alternate_icons.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/premium_features_setup_status.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/components/premium_onboarding/premium_post_onboarding_sheet.h"
#include "tessarin/services/prayer_alarm/pre_fajr_alarm_resolver.h"
#include "tessarin/services/weather/weather_service.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"

namespace tessarin {

using F = PremiumOnboardingFeature;
using Flow = PremiumPostOnboardingFlow;

bool PremiumPostOnboardingFlow::isPresenting = false;

namespace {

platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }
// A missing key reads as false, so a feature with no record of being set up is treated as still to
// do.
bool flag(const char* key) { return prefs().getBool(key).value_or(false); }
std::string nowText() { return core::DateTime::now().toLocal().toIso8601String(); }

Flow::Dependencies productionDependencies() {
  return {
      .isWatchPaired = [] { return ProductionWatchConnectivityChecker().isPaired(); },
      .smartAlarmCanShow = [] { return FajrSmartAlarmAccessPolicy::canShow(); },
      .fetchInstalledWidgets = [] { return ProductionInstalledWidgetsChecker().fetch(); },
      .supportsAlternateIcons = [] { return platform::AlternateIcons::supportsAlternateIcons(); },
      .notificationsGranted = []() -> runtime::Future<bool> {
        auto s = co_await platform::Permissions::status(platform::Permission::notification);
        co_return s == platform::PermissionStatus::granted;
      },
      .weatherAvailable = [] { return WeatherService::instance().isWeatherFeatureAvailable(); },
      .weatherEnabled = [] { return WeatherService::instance().weatherServiceEnabled(); },
      .weatherOverride = [] { return WeatherService::instance().weatherOverrideEnabled(); },
  };
}

}  // namespace

std::string premiumOnboardingFeatureKey(PremiumOnboardingFeature f) {
  switch (f) {
    case F::welcome: return "welcome";
    case F::appleWatch: return "apple_watch";
    case F::orvessa: return "orvessa";
    case F::smartAlarm: return "smart_alarm";
    case F::widgets: return "widgets";
    case F::streaks: return "streaks";
    case F::reminders: return "reminders";
    case F::appIcon: return "app_icon";
    case F::weatherThemes: return "weather_themes";
  }
  return "";
}

std::optional<std::string> premiumOnboardingAnimationAsset(PremiumOnboardingFeature f) {
  switch (f) {
    case F::welcome: return "assets/premium/premium_globe_thank_you_animation.json";
    case F::appleWatch: return "assets/onboarding/apple_watch_onboarding_demo.json";
    case F::orvessa: return "assets/onboarding/orvessa_demo.json";
    case F::smartAlarm: return "assets/onboarding/fajr-full-story.json";
    case F::widgets: return "assets/premium/lock_screen_widget_animation.json";
    case F::streaks: return "assets/premium/day_streak_lockscreen_notification.json";
    case F::reminders: return "assets/premium/premium_onboarding_notifications_list.json";
    case F::appIcon: return std::nullopt;
    case F::weatherThemes: return "assets/premium/zandrel_weather_animation.json";
  }
  return std::nullopt;
}

// Returns a reference to a table built on first use, so an assignment to it, as in
// resetForTesting, changes what the whole flow asks from then on.
Flow::Dependencies& PremiumPostOnboardingFlow::dependencies() {
  static Dependencies d = productionDependencies();
  return d;
}

void PremiumPostOnboardingFlow::resetForTesting() {
  dependencies() = productionDependencies();
  isPresenting = false;
}

// The wait doubles and then stays at four days: one show gives 1 day, two give 1 << 1 = 2, three
// give 1 << 2 = 4, and ten still 4, because the shift is capped at 2.
core::Duration PremiumPostOnboardingFlow::reshowIntervalAfterShows(int64_t n) {
  if (n <= 1) return core::Duration::days(1);
  return core::Duration::days(1 << std::min<int64_t>(n - 1, 2));
}

// No value means no cool-down: shouldShow goes on when the tour was never shown or the stored text
// does not parse. A time without a count is treated as one show. After two shows, the last at noon
// on Monday, the wait ends at noon on Wednesday.
std::optional<core::DateTime> PremiumPostOnboardingFlow::coolDownEndsAt() {
  auto text = prefs().getString(kLastShownAtKey);
  if (!text) return std::nullopt;
  auto last = core::DateTime::tryParse(*text);
  if (!last) return std::nullopt;
  return *last + reshowIntervalAfterShows(prefs().getInt(kShownCountKey).value_or(1));
}

bool PremiumPostOnboardingFlow::hasCompletedTour() { return prefs().getString(kOutcomeKey) == "completed"; }

runtime::Future<bool> PremiumPostOnboardingFlow::shouldShow() {
  if (!FeatureFlagManager::isEnabled(FeatureFlag::premiumOnboardingTour)) co_return false;
  if (hasCompletedTour()) co_return false;
  if (auto count = prefs().getInt(kShownCountKey); count && *count >= kMaxShows) co_return false;
  if (auto ends = coolDownEndsAt(); ends && core::DateTime::now() < *ends) co_return false;
  co_return true;
}

// The time is written first, so the cool-down has started even if the later writes do not happen.
// Clearing the outcome keeps the result of an earlier show from standing for this one.
runtime::Future<void> PremiumPostOnboardingFlow::markShown() {
  co_await prefs().setString(kLastShownAtKey, nowText());
  co_await prefs().setInt(kShownCountKey, prefs().getCount(kShownCountKey) + 1);
  co_await prefs().remove(kOutcomeKey);
}

// Clears only the history, so shouldShow then depends on the feature flag alone. The setup flags
// and the cached answers stay.
runtime::Future<void> PremiumPostOnboardingFlow::reset() {
  for (const char* key : {kOutcomeKey, kDismissedAtKey, kLastShownAtKey, kShownCountKey}) co_await prefs().remove(key);
}

// upgradeOnly sets widget flags but does not clear them; a tour evaluation writes both values, so
// a removed widget turns its flag off. Without a snapshot nothing is reported and the flags keep
// their last values.
runtime::Future<std::optional<InstalledWidgetsSnapshot>> PremiumPostOnboardingFlow::syncWidgetSetupFlags(bool upgradeOnly) {
  auto snapshot = co_await dependencies().fetchInstalledWidgets();
  if (!snapshot) co_return std::nullopt;
  std::vector<std::string> widgets;
  // The kinds are unique and sorted by the set, while widgets keeps duplicates: two widgets of one
  // kind and family count as two widgets and one kind.
  std::set<std::string> kinds;
  int home = 0, lock = 0;
  for (const auto& w : snapshot->widgets) {
    widgets.push_back(w.kind + ":" + w.family);
    kinds.insert(w.kind);
    home += w.isHomeScreenFamily();
    lock += w.isLockScreenFamily();
  }
  std::sort(widgets.begin(), widgets.end());
  core::Json props = {{"trigger", upgradeOnly ? "setup_sheet_closed" : "tour_evaluation"},
                      {"widget_count", snapshot->widgets.size()},
                      {"widgets", widgets},
                      {"widget_kinds", std::vector<std::string>(kinds.begin(), kinds.end())},
                      {"home_screen_widget_count", home},
                      {"lock_screen_widget_count", lock},
                      {"has_streak_widget", snapshot->hasStreakWidget()}};
  if (snapshot->iosMajorVersion) props["ios_major_version"] = *snapshot->iosMajorVersion;
  runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::installedWidgetsDetected, props),
                     "installed widgets");
  auto& status = PremiumFeaturesSetupStatusNotifier::instance();
  for (auto [key, value] : {std::pair{PremiumFeaturesSetupStatusNotifier::kStreakWidgetSetup, snapshot->hasStreakWidget()},
                            std::pair{PremiumFeaturesSetupStatusNotifier::kHomeScreenWidgetSetup, snapshot->hasHomeScreenWidget()},
                            std::pair{PremiumFeaturesSetupStatusNotifier::kLockScreenWidgetSetup, snapshot->hasLockScreenWidget()}}) {
    if (upgradeOnly && !value) continue;
    co_await status.setComplete(key, value);
  }
  co_return snapshot;
}

runtime::Future<bool> PremiumPostOnboardingFlow::isFeatureSetUp(PremiumOnboardingFeature f, bool orvessaConfigured) {
  switch (f) {
    case F::welcome: co_return false;
    case F::appleWatch: co_return flag(PremiumFeaturesSetupStatusNotifier::kWatchSetupComplete);
    case F::orvessa: co_return orvessaConfigured;
    case F::smartAlarm: co_return flag("fajrSmartAlarmEnabled");
    case F::widgets:
      co_return flag(PremiumFeaturesSetupStatusNotifier::kHomeScreenWidgetSetup) ||
          flag(PremiumFeaturesSetupStatusNotifier::kLockScreenWidgetSetup);
    case F::streaks: co_return flag(PremiumFeaturesSetupStatusNotifier::kStreakWidgetSetup);
    case F::reminders: {
      bool granted = false;
      try {
        granted = co_await dependencies().notificationsGranted();
      } catch (...) {
        // A failed check counts as not set up but leaves the cached value from an earlier run
        // alone.
        ZandrelLogger::debug("Notification permission check failed: " + describeError(std::current_exception()));
        co_return false;
      }
      co_await prefs().setBool(kCacheNotificationsGranted, granted);
      co_return granted;
    }
    case F::appIcon: co_return flag(kIconSelectedKey);
    case F::weatherThemes: co_return dependencies().weatherEnabled();
  }
  co_return false;
}

// Features that the device or the flags do not offer get no page; those already set up keep
// theirs, at the end. The device answers are stored on the way for isFullySetUpPerCachedState.
runtime::Future<std::vector<PremiumOnboardingPage>> PremiumPostOnboardingFlow::buildPages(bool orvessaConfigured) {
  auto& d = dependencies();
  std::vector<F> features{F::welcome};
  bool paired = co_await d.isWatchPaired();
  co_await prefs().setBool(kCacheWatchPaired, paired);
  if (paired) features.push_back(F::appleWatch);
  if (FeatureFlagManager::isEnabled(FeatureFlag::orvessa)) features.push_back(F::orvessa);
  if (d.smartAlarmCanShow()) features.push_back(F::smartAlarm);
  // This must come before the loop over isFeatureSetUp, which reads the widget flags refreshed
  // here.
  auto snapshot = co_await syncWidgetSetupFlags();
  // When the widgets cannot be read, the streak page is offered rather than dropped, and that
  // answer is cached too.
  bool streaks = snapshot ? snapshot->supportsStreakWidget() : true;
  co_await prefs().setBool(kCacheSupportsStreakWidget, streaks);
  features.push_back(F::widgets);
  if (streaks) features.push_back(F::streaks);
  features.push_back(F::reminders);
  bool icons = false;
  try {
    icons = co_await d.supportsAlternateIcons();
  } catch (...) {
    // icons keeps its false here, so a failed check drops the icon page and is cached as no
    // support.
    ZandrelLogger::debug("Alternate icon support check failed: " + describeError(std::current_exception()));
  }
  co_await prefs().setBool(kCacheSupportsAltIcons, icons);
  if (icons) features.push_back(F::appIcon);
  if (d.weatherAvailable()) features.push_back(F::weatherThemes);

  std::vector<PremiumOnboardingPage> pages;
  for (F f : features) pages.push_back({f, co_await isFeatureSetUp(f, orvessaConfigured)});
  // Three passes keep the list order within each group. Welcome, watch (done), widgets (open),
  // reminders (done), weather (open) becomes welcome, widgets, weather, watch, reminders.
  std::vector<PremiumOnboardingPage> ordered;
  for (const auto& p : pages) if (p.feature == F::welcome) ordered.push_back(p);
  for (const auto& p : pages) if (p.feature != F::welcome && !p.alreadySetUp) ordered.push_back(p);
  for (const auto& p : pages) if (p.feature != F::welcome && p.alreadySetUp) ordered.push_back(p);
  co_return ordered;
}

// Answers without waiting for a device query, from preferences, flags and what buildPages last
// stored, so a user who has finished costs no page build. A missing cached answer gives false,
// which sends the caller on to the full check.
bool PremiumPostOnboardingFlow::isFullySetUpPerCachedState() {
  auto& p = prefs();
  for (const char* key : {kCacheWatchPaired, kCacheNotificationsGranted, kCacheSupportsAltIcons, kCacheSupportsStreakWidget})
    if (!p.getBool(key)) return false;
  for (F f : kAllPremiumOnboardingFeatures) {
    switch (f) {
      case F::welcome: break;
      case F::appleWatch:
        // A feature counts against completion only if it is offered: a watch cached as unpaired
        // needs no setup, a paired one needs its flag.
        if (flag(kCacheWatchPaired) && !flag(PremiumFeaturesSetupStatusNotifier::kWatchSetupComplete)) return false;
        break;
      case F::orvessa:
        if (FeatureFlagManager::isEnabled(FeatureFlag::orvessa) && !flag(OrvessaStateManager::kSnapshotKey)) return false;
        break;
      case F::smartAlarm:
        if (!flag("fajrSmartAlarmEnabled") && FeatureFlagManager::isEnabled(FeatureFlag::fajrSmartAlarm)) return false;
        break;
      case F::widgets:
        if (!flag(PremiumFeaturesSetupStatusNotifier::kHomeScreenWidgetSetup) &&
            !flag(PremiumFeaturesSetupStatusNotifier::kLockScreenWidgetSetup))
          return false;
        break;
      case F::streaks:
        if (flag(kCacheSupportsStreakWidget) && !flag(PremiumFeaturesSetupStatusNotifier::kStreakWidgetSetup)) return false;
        break;
      case F::reminders:
        if (!flag(kCacheNotificationsGranted)) return false;
        break;
      case F::appIcon:
        if (flag(kCacheSupportsAltIcons) && !flag(kIconSelectedKey)) return false;
        break;
      case F::weatherThemes:
        if ((dependencies().weatherOverride() || FeatureFlagManager::isEnabled(FeatureFlag::weatherThemes)) &&
            !dependencies().weatherEnabled())
          return false;
        break;
    }
  }
  return true;
}

bool PremiumPostOnboardingFlow::shouldPresent(const std::vector<PremiumOnboardingPage>& pages) {
  // Welcome is always marked as not set up, so counting it would make every list worth showing.
  return std::any_of(pages.begin(), pages.end(),
                     [](const PremiumOnboardingPage& p) { return p.feature != F::welcome && !p.alreadySetUp; });
}

bool PremiumPostOnboardingFlow::resolveOrvessaConfigured(const OrvessaStateManager* manager) {
  // Until the manager has loaded, its own answer is not used; the stored snapshot flag stands in,
  // also when there is no manager.
  if (manager && manager->loadedOnce()) return manager->isConfigured();
  return flag(OrvessaStateManager::kSnapshotKey);
}

runtime::Future<void> PremiumPostOnboardingFlow::precacheLotties(const std::vector<PremiumOnboardingPage>& pages) {
  bool first = true;
  for (const auto& p : pages) {
    auto asset = premiumOnboardingAnimationAsset(p.feature);
    if (!asset) continue;
    // Loads run on this loop; only the first is needed before the sheet opens, the others are
    // loaded after it.
    auto load = [a = *asset]() -> runtime::Future<void> {
      if (!ui::raster::VectorAnimationCache::get(a))
        ZandrelLogger::debug("Failed to precache tour lottie " + a + ": the file cannot be loaded");
      co_return;
    };
    if (first) {
      co_await load();
      first = false;
    } else {
      // The loader is passed as a parameter because a coroutine keeps copies of its parameters but
      // not of a lambda's captures, and load itself is gone when the loop moves on. The zero delay
      // gives the loop a turn before the file is loaded.
      runtime::unawaited(
          [](std::function<runtime::Future<void>()> l) -> runtime::Future<void> {
            co_await runtime::delay(core::Duration::zero());
            co_await l();
          }(load),
          "tour lottie");
    }
  }
}

namespace {
// Clears the flag on each way out of presentOnDemand, early returns and exceptions included.
struct ClearPresenting {
  ~ClearPresenting() { Flow::isPresenting = false; }
};
}  // namespace

// Skips the show count and the cool-down and records no show itself. When the sheet opens, the
// result arrives only after it has closed.
runtime::Future<bool> PremiumPostOnboardingFlow::presentOnDemand(ui::BuildContext& context, std::string entrySource) {
  if (!FeatureFlagManager::isEnabled(FeatureFlag::premiumOnboardingTour) || isPresenting) co_return false;
  // There is no wait between the test above and this line, so a second call on the same loop
  // cannot slip in between.
  isPresenting = true;
  ClearPresenting clear;
  // The sheet opens on the navigator: it outlives the caller's element across the waits.
  auto& navigator = ui::Navigator::of(context);
  auto alive = navigator.lifetime();
  bool configured = resolveOrvessaConfigured(ui::maybeRead<OrvessaStateManager>(context));
  auto pages = co_await buildPages(configured);
  if (alive.expired() || !context.mounted() || !shouldPresent(pages)) co_return false;
  co_await precacheLotties(pages);
  if (alive.expired() || !context.mounted()) co_return false;
  co_await showPremiumPostOnboardingSheet(navigator.context(), std::move(pages), std::move(entrySource));
  co_return true;
}

// Unlike presentOnDemand, this does not wait for the sheet to close: true means it was opened, and
// onClosed runs later.
runtime::Future<bool> PremiumPostOnboardingFlow::presentAutomatically(ui::BuildContext& context,
                                                                     std::function<bool()> stillWanted,
                                                                     std::function<void()> onClosed) {
  auto& navigator = ui::Navigator::of(context);
  auto alive = navigator.lifetime();
  // Run again after each wait: an on-demand tour started while buildPages is waiting, for
  // instance, sets isPresenting and ends this attempt.
  auto go = [&] { return !alive.expired() && !isPresenting && (!stillWanted || stillWanted()); };
  bool configured = resolveOrvessaConfigured(ui::maybeRead<OrvessaStateManager>(context));
  if (!go() || !co_await shouldShow()) co_return false;
  if (!go() || isFullySetUpPerCachedState()) co_return false;
  auto pages = co_await buildPages(configured);
  if (!go() || !shouldPresent(pages)) co_return false;
  co_await precacheLotties(pages);
  if (!go()) co_return false;
  // Recorded before the sheet opens, so a tour cut short by the app ending still counts toward the
  // limit and the cool-down.
  co_await markShown();
  if (!go()) co_return false;
  auto closing = showPremiumPostOnboardingSheet(navigator.context(), std::move(pages), "auto");
  // onClosed is copied into the handler, since this coroutine has returned by the time the sheet
  // closes.
  closing.onComplete([onClosed](const runtime::Future<void>&) {
    if (onClosed) onClosed();
  });
  co_return true;
}

}  // namespace tessarin
