#pragma once
// The feature tour after onboarding: whether it is offered, its pages (welcome, then the
// features not set up, then those set up), the record of showings and outcome, and its
// presentation. Offered automatically by the main tab scaffold after the reveal (counted,
// spaced by a cool-down of 1, 2, then 4 days, at most five times, never after a completion) and
// on demand from the prayers screen's set-up banner (uncounted, whenever something is left to
// set up). The platform queries go through `dependencies()` so tests can play them; every
// query that fails counts as not supported / not granted. Loop-bound.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/duration.h"
#include "runtime/future.h"
#include "tessarin/services/post_onboarding/installed_widgets_checker.h"

namespace ui {
class BuildContext;
}

namespace tessarin {

class OrvessaStateManager;

enum class PremiumOnboardingFeature { welcome, appleWatch, orvessa, smartAlarm, widgets, streaks, reminders, appIcon, weatherThemes };
inline constexpr PremiumOnboardingFeature kAllPremiumOnboardingFeatures[] = {
    PremiumOnboardingFeature::welcome,   PremiumOnboardingFeature::appleWatch, PremiumOnboardingFeature::orvessa,
    PremiumOnboardingFeature::smartAlarm, PremiumOnboardingFeature::widgets,   PremiumOnboardingFeature::streaks,
    PremiumOnboardingFeature::reminders, PremiumOnboardingFeature::appIcon,    PremiumOnboardingFeature::weatherThemes};

// "welcome", "apple_watch", "orvessa", "smart_alarm", "widgets", "streaks", "reminders", "app_icon", "weather_themes".
std::string premiumOnboardingFeatureKey(PremiumOnboardingFeature feature);
// The demo animation of a feature; none for the app icon.
std::optional<std::string> premiumOnboardingAnimationAsset(PremiumOnboardingFeature feature);

struct PremiumOnboardingPage {
  PremiumOnboardingFeature feature = PremiumOnboardingFeature::welcome;
  bool alreadySetUp = false;
  bool operator==(const PremiumOnboardingPage&) const = default;
};

class PremiumPostOnboardingFlow {
 public:
  static constexpr const char* kShownCountKey = "premium_onboarding_flow_shown_count";
  static constexpr const char* kLastShownAtKey = "premium_onboarding_flow_last_shown_at";
  static constexpr const char* kOutcomeKey = "premium_onboarding_flow_outcome";
  static constexpr const char* kDismissedAtKey = "premium_onboarding_flow_dismissed_at";
  static constexpr const char* kCacheWatchPaired = "premium_onboarding_cache_watch_paired";
  static constexpr const char* kCacheNotificationsGranted = "premium_onboarding_cache_notifications_granted";
  static constexpr const char* kCacheSupportsAltIcons = "premium_onboarding_cache_supports_alt_icons";
  static constexpr const char* kCacheSupportsStreakWidget = "premium_onboarding_cache_supports_streak_widget";
  static constexpr const char* kIconSelectedKey = "supporter_icon_selected";
  static constexpr int kMaxShows = 5;

  // The platform's answers; each defaults to the production query.
  struct Dependencies {
    std::function<runtime::Future<bool>()> isWatchPaired;
    std::function<bool()> smartAlarmCanShow;
    std::function<runtime::Future<std::optional<InstalledWidgetsSnapshot>>()> fetchInstalledWidgets;
    std::function<runtime::Future<bool>()> supportsAlternateIcons;
    std::function<runtime::Future<bool>()> notificationsGranted;
    std::function<bool()> weatherAvailable, weatherEnabled, weatherOverride;
  };
  static Dependencies& dependencies();

  static runtime::Future<bool> shouldShow();
  static std::optional<core::DateTime> coolDownEndsAt();
  static core::Duration reshowIntervalAfterShows(int64_t count);
  static bool hasCompletedTour();
  static runtime::Future<void> markShown();
  static runtime::Future<void> reset();
  static runtime::Future<std::vector<PremiumOnboardingPage>> buildPages(bool orvessaConfigured);
  static runtime::Future<bool> isFeatureSetUp(PremiumOnboardingFeature feature, bool orvessaConfigured);
  static bool isFullySetUpPerCachedState();
  static bool shouldPresent(const std::vector<PremiumOnboardingPage>& pages);
  static bool resolveOrvessaConfigured(const OrvessaStateManager* manager);
  static runtime::Future<std::optional<InstalledWidgetsSnapshot>> syncWidgetSetupFlags(bool upgradeOnly = false);
  static runtime::Future<void> precacheLotties(const std::vector<PremiumOnboardingPage>& pages);
  // True when the sheet was shown; done when it closed.
  static runtime::Future<bool> presentOnDemand(ui::BuildContext& context, std::string entrySource);
  // The scaffold's automatic presentation: true when the tour was opened (it is then left open,
  // and `onClosed` runs when it closes).
  static runtime::Future<bool> presentAutomatically(ui::BuildContext& context, std::function<bool()> stillWanted,
                                                    std::function<void()> onClosed);

  static bool isPresenting;
  static void resetForTesting();
};

}  // namespace tessarin
