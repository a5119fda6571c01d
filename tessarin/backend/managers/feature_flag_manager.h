#pragma once
// Feature flags and remote configuration. The app's features are switched by named boolean
// flags from the remote configuration; FeatureFlagManager owns that client for the whole app:
// it installs the in-app defaults, sets the targeting signals, fetches and activates, follows
// live updates, mirrors every flag into the preference store, and answers isEnabled with a local
// override ("feature_flag_override_<remote key>") before the remote value. It also serves the
// other remote values (texts, numbers, JSON), hands the analytics tuning to the analytics
// service, and counts every change of the effective configuration (a revision that managers
// observe).
//
// The client is platform::Vendors::remoteConfigIfStarted(): none until the remote-service core
// has started, and isEnabled answers from the failure table meanwhile. Service and page
// addresses among the defaults are settings (ZANDREL_MUSHAF_FONT_HOST,
// ZANDREL_LAUNCHGOOD_CAMPAIGN_URL, ZANDREL_NZF_CAMPAIGN_URL); without them those keys have no
// in-app default.
//
// Static members only; loop-bound.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/duration.h"
#include "core/json_fwd.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"

namespace tessarin {

enum class FeatureFlag {
  mosquePlatform,
  mosqueSignUpPage,
  supportBox,
  calibrationModal,
  feedbackModal,
  actionableNotifs,
  ramadanPage,
  gazaPopup,
  ramadanDoneRightPopup,
  testPopup,
  widgetIssueWarningBanner,
  mtnBannerSettings,
  mtnBannerQibla,
  mtnBannerPrayer,
  mtnBannerTracker,
  laylatulQadrPopupsDuo,
  notifRedirectTest,
  smartSpeakerBox,
  featureAnalytics,
  streakBadges,
  iftarModalNotification,
  ramadanPage2025,
  laylatulQadrPopupsDuo_2025,
  fastingLiveActivity,
  fastingLiveActivityEst2026,
  ramadanLiveActivityModal,
  ramadanPageAppStartup,
  onboardingV2,
  activateLiveActivityOnLaunch,
  shortcuts,
  weatherThemes,
  newCountryModal,
  appleWatchSetupBanner,
  lockScreenCalendarVariation,
  isWidgetProviderFetchingLocation,
  orvessa,
  labs,
  trackerLiveActivity,
  useOldTracker,
  hijriExplainerModal,
  themeTransitions,
  testFlightDataTools,
  ramadanPage2026,
  iftarModalNotification2026,
  launchGood30dayPopup2026,
  launchGoodLast10NightsPopup2026,
  nzfPopup2026,
  ramadanMoonSighting,
  fajrSmartAlarm,
  enableFriendsFeature,
  activityCentreEnabled,
  prayerAlarm,
  premiumOnboardingTour,
  trackerDualWrites,
  trackerShadowQueries,
  trackerSqliteReads,
  posthogExperimentsActive,
  settingsSetupCarousel,
  dynamicIslandStreakCelebration,
  prayerLaNudge,
  liveActivitiesOffPrompt,
  masjidDiscoveryNotifications,
  nearbyMosqueSearch,
  quranMushaf,
  masjidReports,
  mirvexIterativeHourAngle,
  malaysiaOfficialTimetable,
  malaysiaOfficialTimetableKill,
  omanCalculatedMethod,
  omanCalculatedMethodKill,
};

inline constexpr size_t kFeatureFlagCount = 70;

// Every flag, in declaration order.
const std::vector<FeatureFlag>& allFeatureFlags();

class FeatureFlagManager {
 public:
  static constexpr const char* kOverridePrefix = "feature_flag_override_";
  static constexpr const char* kSplashMinDurationKey = "splashMinDurationMs";
  static constexpr const char* kSplashOverrideKey = "debugSplashMinDurationOverrideMs";
  static constexpr core::Duration kFetchTimeout = core::Duration::seconds(10);
  static constexpr int64_t kDefaultSplashMs = 1500;
  static constexpr int64_t kMaxSplashMs = 10'000;

  // The stored override, else the remote value (server, else in-app default, else false). The
  // failure table answers when a step fails: no preference store, no remote client, an override
  // that is not a boolean. Nothing is cached.
  static bool isEnabled(FeatureFlag flag);
  // The remote key: the value's name, or its own key for the five prayer-source flags.
  static std::string_view featureAsString(FeatureFlag flag);
  // The flag whose remote key is exactly `key`.
  static std::optional<FeatureFlag> featureFlagFromString(std::string_view key);
  // The answer of isEnabled when the lookup fails.
  static bool failureFallback(FeatureFlag flag);
  static std::string overrideKey(FeatureFlag flag);

  // Fail with "SharedPrefs not initialized" before the store is ready. Writes are not awaited;
  // memory changes at once. Setting or clearing publishes a revision; the mirror is untouched.
  static std::optional<bool> getOverride(FeatureFlag flag);
  static void setOverride(FeatureFlag flag, std::optional<bool> value);
  static void clearAllOverrides();
  // The mirror preference of a flag, as the developer tools set it.
  static void setLocalFeatureFlag(FeatureFlag flag, bool value);

  // The remote client's boolean, overrides ignored. Fails when there is no client.
  static bool getRemoteValue(FeatureFlag flag);
  // Every flag's isEnabled by remote key, in declaration order, as JSON text ("{}" on failure).
  static std::string encodedMap();

  // The in-app defaults for the current environment ("staging" entries are true only in
  // staging). Fails when there is no client.
  static runtime::Future<void> installDefaults();
  // The full start: signals, settings, defaults, fetch and activate (10 s), mirrors, analytics
  // tuning, banner. Never fails; a failure on an install that never fetched goes to crash
  // reporting. May run again (the developer menu); live updates are followed from the first.
  static runtime::Future<void> init();

  // The client's text, else `fallback` when it is empty; each backslash-n becomes a line break.
  // Fails when there is no client.
  static std::string getRemoteString(const std::string& key, const std::string& fallback);
  static std::string mushafFontBaseUrl();
  // The "official_times" text only when the server gave it.
  static std::optional<std::string> officialTimesPolicyJson();
  // The override, else the mirrored "splashMinDurationMs", else 1,500 ms; within 0..10,000 ms.
  // Preferences only, so it works before the client starts.
  static core::Duration splashMinDuration();
  static std::optional<int64_t> splashMinDurationOverrideMs();
  static runtime::Future<bool> setSplashMinDurationOverride(std::optional<int64_t> milliseconds);

  // Incremented at every publication; the prayer-time manager and the mosque timetables
  // re-evaluate their flags when it notifies.
  static runtime::ValueNotifier<int64_t>& effectiveConfigurationRevision();
  static bool inAppDefaultsInstalled();
  // The parsed "remoteBanner" object, or none.
  static std::shared_ptr<const core::Json> remoteBannerConfig();

  // Campaign flag key to its modals, in rotation order.
  static const std::vector<std::pair<std::string, std::vector<std::string>>>& featureFlagModalMap();

  // The in-app defaults as installed for `staging` (tests, diagnostics).
  static std::map<std::string, core::Json> inAppDefaults(bool staging);

  // No subscription, no revision, defaults not installed (tests, between cases).
  static void resetForTesting();
};

}  // namespace tessarin
