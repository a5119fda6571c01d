/*
 * Drives flags and other remote values from one constant table, whose rows tie an enum value to
 * its remote key and in-app default. init feeds the defaults made from that table to the remote
 * client, subscribes to updates, fetches, then copies the results into preferences, analytics and
 * a stored banner; a live update repeats the copying part. Lookups go straight to the preferences
 * and the client, so the copies are not part of an isEnabled answer. The subscription, banner,
 * revision counter and installed marker live in one process-wide state without a lock, so calls
 * belong on one loop. Publishing bumps the counter after the new values can be read.
 */
#include "tessarin/backend/managers/feature_flag_manager.h"

#include <set>

#include "core/json.h"
#include "platform/crash_reporter.h"
#include "platform/log.h"
#include "platform/remote_config.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "runtime/stream.h"
#include "tessarin/analytics/analytics_config.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

// How a row becomes an in-app default: staging takes the value of the argument given to
// inAppDefaults, and none leaves the key out of the defaults altogether.
enum class Default { on, off, staging, none };

// The key does several jobs: it names the remote value, the mirror preference and the entry in
// encodedMap, and it forms the tail of the override preference. Changing one therefore leaves
// values stored under the old name unread.
struct FlagRow {
  FeatureFlag flag;
  const char* key;
  Default inAppDefault;
};

// Rows must stand in the order of the FeatureFlag enum, because rowOf uses the enum value as an
// index. A new flag needs an enum value, a row at the same position and a higher
// kFeatureFlagCount.
constexpr FlagRow kFlags[] = {
    {FeatureFlag::mosquePlatform, "mosquePlatform", Default::staging},
    {FeatureFlag::mosqueSignUpPage, "mosqueSignUpPage", Default::on},
    {FeatureFlag::supportBox, "supportBox", Default::on},
    {FeatureFlag::calibrationModal, "calibrationModal", Default::off},
    {FeatureFlag::feedbackModal, "feedbackModal", Default::off},
    {FeatureFlag::actionableNotifs, "actionableNotifs", Default::off},
    {FeatureFlag::ramadanPage, "ramadanPage", Default::off},
    {FeatureFlag::gazaPopup, "gazaPopup", Default::off},
    {FeatureFlag::ramadanDoneRightPopup, "ramadanDoneRightPopup", Default::none},
    {FeatureFlag::testPopup, "testPopup", Default::off},
    {FeatureFlag::widgetIssueWarningBanner, "widgetIssueWarningBanner", Default::off},
    {FeatureFlag::mtnBannerSettings, "mtnBannerSettings", Default::off},
    {FeatureFlag::mtnBannerQibla, "mtnBannerQibla", Default::off},
    {FeatureFlag::mtnBannerPrayer, "mtnBannerPrayer", Default::off},
    {FeatureFlag::mtnBannerTracker, "mtnBannerTracker", Default::off},
    {FeatureFlag::laylatulQadrPopupsDuo, "laylatulQadrPopupsDuo", Default::off},
    {FeatureFlag::notifRedirectTest, "notifRedirectTest", Default::off},
    {FeatureFlag::smartSpeakerBox, "smartSpeakerBox", Default::off},
    {FeatureFlag::featureAnalytics, "featureAnalytics", Default::staging},
    {FeatureFlag::streakBadges, "streakBadges", Default::off},
    {FeatureFlag::iftarModalNotification, "iftarModalNotification", Default::off},
    {FeatureFlag::ramadanPage2025, "ramadanPage2025", Default::off},
    {FeatureFlag::laylatulQadrPopupsDuo_2025, "laylatulQadrPopupsDuo_2025", Default::off},
    {FeatureFlag::fastingLiveActivity, "fastingLiveActivity", Default::off},
    {FeatureFlag::fastingLiveActivityEst2026, "fastingLiveActivityEst2026", Default::off},
    {FeatureFlag::ramadanLiveActivityModal, "ramadanLiveActivityModal", Default::off},
    {FeatureFlag::ramadanPageAppStartup, "ramadanPageAppStartup", Default::off},
    {FeatureFlag::onboardingV2, "onboardingV2", Default::off},
    {FeatureFlag::activateLiveActivityOnLaunch, "activateLiveActivityOnLaunch", Default::off},
    {FeatureFlag::shortcuts, "shortcuts", Default::off},
    {FeatureFlag::weatherThemes, "weatherThemes", Default::on},
    {FeatureFlag::newCountryModal, "newCountryModal", Default::on},
    {FeatureFlag::appleWatchSetupBanner, "appleWatchSetupBanner", Default::on},
    {FeatureFlag::lockScreenCalendarVariation, "lockScreenCalendarVariation", Default::off},
    {FeatureFlag::isWidgetProviderFetchingLocation, "isWidgetProviderFetchingLocation", Default::on},
    {FeatureFlag::orvessa, "orvessa", Default::on},
    {FeatureFlag::labs, "labs", Default::on},
    {FeatureFlag::trackerLiveActivity, "trackerLiveActivity", Default::staging},
    {FeatureFlag::useOldTracker, "useOldTracker", Default::off},
    {FeatureFlag::hijriExplainerModal, "hijriExplainerModal", Default::on},
    {FeatureFlag::themeTransitions, "themeTransitions", Default::off},
    {FeatureFlag::testFlightDataTools, "testFlightDataTools", Default::off},
    {FeatureFlag::ramadanPage2026, "ramadanPage2026", Default::off},
    {FeatureFlag::iftarModalNotification2026, "iftarModalNotification2026", Default::off},
    {FeatureFlag::launchGood30dayPopup2026, "launchGood30dayPopup2026", Default::off},
    {FeatureFlag::launchGoodLast10NightsPopup2026, "launchGoodLast10NightsPopup2026", Default::off},
    {FeatureFlag::nzfPopup2026, "nzfPopup2026", Default::off},
    {FeatureFlag::ramadanMoonSighting, "ramadanMoonSighting", Default::off},
    {FeatureFlag::fajrSmartAlarm, "fajrSmartAlarm", Default::on},
    {FeatureFlag::enableFriendsFeature, "enableFriendsFeature", Default::off},
    {FeatureFlag::activityCentreEnabled, "activityCentreEnabled", Default::staging},
    {FeatureFlag::prayerAlarm, "prayerAlarm", Default::on},
    {FeatureFlag::premiumOnboardingTour, "premiumOnboardingTour", Default::on},
    {FeatureFlag::trackerDualWrites, "trackerDualWrites", Default::on},
    {FeatureFlag::trackerShadowQueries, "trackerShadowQueries", Default::on},
    {FeatureFlag::trackerSqliteReads, "trackerSqliteReads", Default::off},
    {FeatureFlag::posthogExperimentsActive, "posthogExperimentsActive", Default::on},
    {FeatureFlag::settingsSetupCarousel, "settingsSetupCarousel", Default::on},
    {FeatureFlag::dynamicIslandStreakCelebration, "dynamicIslandStreakCelebration", Default::staging},
    {FeatureFlag::prayerLaNudge, "prayerLaNudge", Default::staging},
    {FeatureFlag::liveActivitiesOffPrompt, "liveActivitiesOffPrompt", Default::staging},
    {FeatureFlag::masjidDiscoveryNotifications, "masjidDiscoveryNotifications", Default::staging},
    {FeatureFlag::nearbyMosqueSearch, "nearbyMosqueSearch", Default::staging},
    {FeatureFlag::quranMushaf, "quranMushaf", Default::staging},
    {FeatureFlag::masjidReports, "masjidReports", Default::off},
    {FeatureFlag::mirvexIterativeHourAngle, "mirvex_iterative_hour_angle", Default::off},
    {FeatureFlag::malaysiaOfficialTimetable, "malaysia_official_timetable", Default::off},
    {FeatureFlag::malaysiaOfficialTimetableKill, "malaysia_official_timetable_kill", Default::off},
    {FeatureFlag::omanCalculatedMethod, "oman_calculated_method", Default::off},
    {FeatureFlag::omanCalculatedMethodKill, "oman_calculated_method_kill", Default::off},
};
// This checks the number of rows, not their order. Two swapped rows would still compile, and each
// of the two flags would then answer with the other's key and default.
static_assert(std::size(kFlags) == kFeatureFlagCount);

// Constant-time lookup without a bounds check, so a flag cast from an arbitrary integer must not
// reach it.
const FlagRow& rowOf(FeatureFlag flag) { return kFlags[static_cast<size_t>(flag)]; }

// Settings that give the in-app defaults of the address keys.
constexpr const char* kMushafFontHostSetting = "ZANDREL_MUSHAF_FONT_HOST";
constexpr const char* kLaunchGoodUrlSetting = "ZANDREL_LAUNCHGOOD_CAMPAIGN_URL";
constexpr const char* kNzfUrlSetting = "ZANDREL_NZF_CAMPAIGN_URL";
// Appended directly to the host setting, so the leading slash here is the separator and the
// setting needs none at its end.
constexpr const char* kMushafFontPath = "/qcf4/1.1.0";
constexpr const char* kDeveloperLogSource = "FeatureFlagManager";

// The Ramadan 2026 campaign texts; "\\n" is the stored backslash-n that getRemoteString turns
// into a line break.
constexpr std::pair<const char*, const char*> kCampaignTexts[] = {
    {"ramadan2026LaunchGoodBannerHeading", "30 Days. 30 Causes.\\nEndless Rewards."},
    {"ramadan2026LaunchGoodBannerBody", "Be part of something bigger - support\\nmeaningful causes every single day."},
    {"ramadan2026LaunchGoodBannerCTA", "Schedule Your Giving"},
    {"ramadan2026LaunchGood30DaysTitle", "30 Days.\\n30 Causes.\\nEndless Rewards."},
    {"ramadan2026LaunchGood30DaysBody", "Join the Ramadan Challenge\\nand schedule your giving!"},
    {"ramadan2026LaunchGoodLast10Title", "Donate Across the\\nLast 10 Nights"},
    {"ramadan2026LaunchGoodLast10Body", "Schedule your donations for\\nthese blessed nights!"},
    {"ramadan2026LaunchGoodLast10CTA", "Schedule Your Donations"},
    {"ramadan2026LaunchGoodChallengeTitle", "Join the\\nRamadan Challenge"},
    {"ramadan2026LaunchGoodChallengeBody", "Schedule your donations this\\nRamadan - get endless rewards!"},
    {"ramadan2026LaunchGoodRewardedTitle", "Get Rewarded\\nEvery Night"},
    {"ramadan2026LaunchGoodRewardedBody", "Schedule your donations for\\nthese blessed nights!"},
    {"ramadan2026LaunchGoodRewardedCTA", "Schedule Your Donations"},
    {"ramadan2026NZFBannerHeading", "Purify your wealth.\\nFeed Children."},
    {"ramadan2026NZFBannerBody", "Your Zakat becomes daily school meals. 100% of it. No deductions."},
    {"ramadan2026NZFBannerCTA", "Give Zakat (Gift Aid Eligible)"},
    {"ramadan2026NZFGiveLocallyTitle", "Purify your wealth.\\nFeed Children."},
    {"ramadan2026NZFGiveLocallyBody", "Your Zakat becomes daily school meals."},
    {"ramadan2026NZFSupportNeighboursTitle", "Purify your wealth.\\nFeed Children."},
    {"ramadan2026NZFSupportNeighboursBody", "Your Zakat becomes daily school meals."},
};

struct FlagState {
  bool inAppDefaultsInstalled = false;
  // Created on first request by effectiveConfigurationRevision, so it stays null until something
  // observes or publishes.
  std::unique_ptr<runtime::ValueNotifier<int64_t>> revision;
  // Made once per process (here: per reset), kept as long as the process follows the updates.
  std::optional<runtime::StreamSubscription<std::set<std::string>>> liveUpdates;
  // Replaced as a whole and never edited in place. A caller that still holds the earlier pointer
  // keeps a complete, unchanged object.
  std::shared_ptr<const core::Json> banner;
};

// Built on first use, so code that runs during static initialization elsewhere can call in without
// depending on the order of initialization.
FlagState& state() {
  static FlagState s;
  return s;
}

// For callers that treat a missing client as an error. isEnabled and officialTimesPolicyJson ask
// Vendors directly instead, because for them absence is an ordinary case with its own answer.
platform::RemoteConfigClient& client() {
  auto* c = platform::Vendors::remoteConfigIfStarted();
  if (!c) throw core::StateError("Remote configuration is not available: the remote services have not started");
  return *c;
}

void developerLog(const std::string& what, const std::exception_ptr& error) {
  platform::log(platform::LogLevel::error, kDeveloperLogSource, what + ": " + describeError(error));
}

// Adding one makes the new value differ from the old one, so the number says that something
// changed but not what. Write the new state before calling this, since observers read flags again
// in response.
void publish() {
  auto& r = FeatureFlagManager::effectiveConfigurationRevision();
  r.setValue(r.value() + 1);
}

// Gives an empty string when the host setting is empty, rather than a bare path. inAppDefaults
// relies on that to leave the key out.
std::string mushafFontDefault() {
  auto host = platform::Settings::get(kMushafFontHostSetting);
  return host.empty() ? std::string() : host + kMushafFontPath;
}

// Writes under the plain remote key, apart from the prefixed override key, so mirroring cannot
// erase an override. It does replace a value put there by setLocalFeatureFlag. The write is not
// awaited.
void mirror(platform::RemoteConfigClient& c, FeatureFlag flag) {
  std::string key(FeatureFlagManager::featureAsString(flag));
  bool on = c.getBool(key);
  runtime::unawaited(platform::SharedPrefs::instance().setBool(key, on), "mirroring a feature flag");
  ZandrelLogger::debug("Feature '" + key + "' is " + (on ? "ON" : "OFF") + " and stored in SharedPrefs");
}

// The current configuration is passed in as the base along with the four remote texts. The
// sampling rate is read as text too, although its in-app default is a number.
void applyAnalyticsTuning(platform::RemoteConfigClient& c) {
  auto& analytics = AnalyticsService::instance();
  analytics.updateConfig(AnalyticsConfig::fromRemoteValues(
      analytics.config(), c.getString("analyticsDroppedEvents"), c.getString("analyticsEventSamplingRates"),
      c.getString("analyticsOncePerSessionEvents"), c.getString("analyticsGlobalSamplingRate")));
}

// Only a text that passes the checks replaces the stored banner; an empty or malformed one leaves
// the previous banner in place. Errors end here, so a bad banner cannot make init or a live update
// count as failed.
void applyBanner(platform::RemoteConfigClient& c) {
  try {
    std::string text = c.getString("remoteBanner");
    if (text.empty()) return;
    core::Json parsed = core::Json::parse(text);
    if (!parsed.is_object()) throw core::FormatError("remoteBanner is not a JSON object");
    // Absent and null are accepted, other non-boolean values are not. For example, isVisible set
    // to null passes, while isVisible set to the text "true" raises the FormatError and the banner
    // is not stored.
    for (const char* key : {"isVisible", "isDismissable"}) {
      auto it = parsed.find(key);
      if (it != parsed.end() && !it->is_null() && !it->is_boolean()) throw core::FormatError(std::string(key) + " is not a boolean");
    }
    state().banner = std::make_shared<const core::Json>(std::move(parsed));
  } catch (...) {
    developerLog("Error initializing banner config", std::current_exception());
  }
}

// Runs detached from the update stream, so it catches its own failures and logs them. If
// activation fails, nothing after it runs: the mirrors, banner and revision stay as they were.
runtime::Future<void> applyLiveUpdate() {
  try {
    auto activating = client().activate();
    co_await activating;
    // Looked up again after the suspension instead of carrying a reference across it.
    auto& c = client();
    auto& prefs = platform::SharedPrefs::instance();
    for (const auto& row : kFlags) {
      // A flag the developer overrode keeps its mirror as it was.
      if (!prefs.containsKey(FeatureFlagManager::overrideKey(row.flag))) mirror(c, row.flag);
    }
    state().inAppDefaultsInstalled = true;
    // Comes after the mirrors are written, so an observer that reads the preferences finds the new
    // values.
    publish();
    applyAnalyticsTuning(c);
    applyBanner(c);
  } catch (...) {
    developerLog("Unable to apply remote config update", std::current_exception());
  }
}

// The guard lets init run repeatedly with a single subscription; without it, one server update
// would be applied once per run. Keeping the subscription in the state is also what lets
// resetForTesting cancel it.
void followLiveUpdates(platform::RemoteConfigClient& c) {
  if (state().liveUpdates) return;
  state().liveUpdates = c.onConfigUpdated().listen(
      [](const std::set<std::string>&) { runtime::unawaited(applyLiveUpdate(), "applying a remote config update"); },
      [](std::exception_ptr e) { developerLog("Unable to apply remote config update", e); });
}

// Only an install that never fetched reports, so a device running on in-app defaults is seen.
void reportInitFailure(const std::exception_ptr& error) {
  try {
    // When the remote services have not started this throws, and the catch below ends the attempt.
    // That failure is then logged by init but not reported.
    auto& c = client();
    if (c.lastFetchTime().microsecondsSinceEpoch() != 0) return;
    platform::CrashScope scope;
    scope.tags["remote_config_on_in_app_defaults"] = "true";
    scope.setContext("remote_config", {{"last_fetch_status", std::string(platform::toString(c.lastFetchStatus()))},
                                       {"in_app_defaults_installed", state().inAppDefaultsInstalled}});
    // Not awaited, so init can finish without waiting for delivery of the report.
    runtime::unawaited(platform::Vendors::crashReporter().captureException(describeErrorType(error), describeError(error),
                                                                           "", std::move(scope)),
                       "reporting a remote config failure");
  } catch (...) {
    // Reporting is best effort.
  }
}

}  // namespace

// Built from the table on the first call and kept for the life of the process, so the returned
// reference can be held.
const std::vector<FeatureFlag>& allFeatureFlags() {
  static const std::vector<FeatureFlag> all = [] {
    std::vector<FeatureFlag> v;
    for (const auto& row : kFlags) v.push_back(row.flag);
    return v;
  }();
  return all;
}

// The view points at a string literal in the table and does not expire.
std::string_view FeatureFlagManager::featureAsString(FeatureFlag flag) { return rowOf(flag).key; }

// Matches the remote key, not the enum name. "mirvex_iterative_hour_angle" finds its flag, while
// "mirvexIterativeHourAngle" gives nullopt. The comparison is case-sensitive.
std::optional<FeatureFlag> FeatureFlagManager::featureFlagFromString(std::string_view key) {
  for (const auto& row : kFlags) {
    if (key == row.key) return row.flag;
  }
  return std::nullopt;
}

// Built on the remote key: mirvexIterativeHourAngle gives
// "feature_flag_override_mirvex_iterative_hour_angle".
std::string FeatureFlagManager::overrideKey(FeatureFlag flag) { return kOverridePrefix + std::string(featureAsString(flag)); }

// Separate from the in-app defaults, and the two may differ. labs is on by default, for instance,
// yet answers false here, so before the client starts it reads as off. A new flag falls to false
// unless it is listed.
bool FeatureFlagManager::failureFallback(FeatureFlag flag) {
  switch (flag) {
    case FeatureFlag::trackerDualWrites:
    case FeatureFlag::trackerShadowQueries:
    case FeatureFlag::orvessa:
    case FeatureFlag::premiumOnboardingTour:
      return true;
    default:
      return false;
  }
}

bool FeatureFlagManager::isEnabled(FeatureFlag flag) {
  // Read on every frame: the usual absences (no store yet, remote configuration not started)
  // give the fallback without an exception.
  if (!platform::SharedPrefs::isInitialized()) return failureFallback(flag);
  try {
    // Reads the untyped value so that a wrong type can be told from an absent one; only absence
    // goes on to the remote value.
    auto stored = platform::SharedPrefs::instance().get(overrideKey(flag));
    if (stored) {
      // A stored value of another type does not fall through to the server. With a text stored as
      // the override, orvessa answers true and labs answers false, whatever the remote value is.
      if (!std::holds_alternative<bool>(*stored)) return failureFallback(flag);
      return std::get<bool>(*stored);
    }
    const auto* remote = platform::Vendors::remoteConfigIfStarted();
    if (!remote) return failureFallback(flag);
    return remote->getBool(std::string(featureAsString(flag)));
  } catch (...) {
    return failureFallback(flag);
  }
}

// Three answers: true, false, or nullopt when no override is stored. Unlike isEnabled, it does not
// shield the caller from a store that is not ready.
std::optional<bool> FeatureFlagManager::getOverride(FeatureFlag flag) {
  return platform::SharedPrefs::instance().getBool(overrideKey(flag));
}

// Passing false stores an override that forces the flag off; passing nullopt removes the override,
// so the remote value applies again.
void FeatureFlagManager::setOverride(FeatureFlag flag, std::optional<bool> value) {
  auto& prefs = platform::SharedPrefs::instance();
  std::string key(featureAsString(flag));
  if (value) {
    runtime::unawaited(prefs.setBool(overrideKey(flag), *value), "storing a feature flag override");
    ZandrelLogger::debug("Feature flag override set: " + key + " = " + (*value ? "true" : "false"));
  } else {
    runtime::unawaited(prefs.remove(overrideKey(flag)), "clearing a feature flag override");
    ZandrelLogger::debug("Feature flag override cleared: " + key);
  }
  // Can run before the write has completed, because the store's memory already holds the new value
  // when observers ask again. It runs even if the override did not change.
  publish();
}

// Removes the override key of each row, stored or not, and publishes once at the end, so observers
// re-evaluate once and not once per flag.
void FeatureFlagManager::clearAllOverrides() {
  auto& prefs = platform::SharedPrefs::instance();
  for (const auto& row : kFlags) runtime::unawaited(prefs.remove(overrideKey(row.flag)), "clearing feature flag overrides");
  ZandrelLogger::debug("All feature flag overrides cleared");
  publish();
}

// Touches only the mirror: isEnabled does not read it and no revision is published. The value
// lasts until the next successful init, or until a live update if the flag has no override.
void FeatureFlagManager::setLocalFeatureFlag(FeatureFlag flag, bool value) {
  std::string key(featureAsString(flag));
  runtime::unawaited(platform::SharedPrefs::instance().setBool(key, value), "storing a feature flag");
  ZandrelLogger::debug("Feature '" + key + "' is " + (value ? "ON" : "OFF") + " and stored in SharedPrefs");
}

bool FeatureFlagManager::getRemoteValue(FeatureFlag flag) { return client().getBool(std::string(featureAsString(flag))); }

// Takes its values from isEnabled, so overrides and failure fallbacks are included. The result can
// therefore differ from what getRemoteValue gives for the same flag.
std::string FeatureFlagManager::encodedMap() {
  try {
    core::Json map = core::Json::object();
    for (const auto& row : kFlags) map[row.key] = isEnabled(row.flag);
    std::string text = map.dump();
    ZandrelLogger::debug("Feature flags encoded: " + text);
    return text;
  } catch (...) {
    ZandrelLogger::error("Error encoding feature flags");
    return "{}";
  }
}

std::map<std::string, core::Json> FeatureFlagManager::inAppDefaults(bool staging) {
  std::map<std::string, core::Json> d;
  for (const auto& row : kFlags) {
    switch (row.inAppDefault) {
      case Default::on: d[row.key] = true; break;
      case Default::off: d[row.key] = false; break;
      case Default::staging: d[row.key] = staging; break;
      // No entry is written, so the client holds no in-app value for this key. Writing false
      // instead would make it look like a configured default.
      case Default::none: break;
    }
  }
  // Only a placeholder for the client: officialTimesPolicyJson checks the source and does not hand
  // this default out.
  d["official_times"] = "{}";
  // An unset address is left out and not stored as an empty text. The campaign addresses below
  // follow the same rule.
  if (auto url = mushafFontDefault(); !url.empty()) d["mushafFontBaseUrl"] = url;
  // The same constant is the last resort in splashMinDuration, so the two agree when nothing else
  // is set.
  d[kSplashMinDurationKey] = kDefaultSplashMs;
  d["analyticsGlobalSamplingRate"] = 1.0;
  // The lists and rates are JSON kept as text, because applyAnalyticsTuning reads them with
  // getString.
  d["analyticsDroppedEvents"] = R"(["navigation_tap","habits_calendar_date_changed"])";
  d["analyticsEventSamplingRates"] = R"({"app_startup_timing":0.1})";
  d["analyticsOncePerSessionEvents"] = R"(["prayer_screen_viewed"])";
  for (const auto& [key, text] : kCampaignTexts) d[key] = text;
  if (auto url = platform::Settings::get(kLaunchGoodUrlSetting); !url.empty()) d["ramadan2026LaunchGoodURL"] = url;
  if (auto url = platform::Settings::get(kNzfUrlSetting); !url.empty()) d["ramadan2026NZFURL"] = url;
  d["ramadan2026LaunchGoodBannerPriority"] = 2;
  d["ramadan2026NZFBannerPriority"] = 1;
  d["ramadan2026LaunchGoodBannerVisible"] = true;
  d["ramadan2026NZFBannerVisible"] = true;
  d["ramadan2026LaunchGoodBannerDecorationVisible"] = true;
  d["ramadan2026NZFBannerDecorationVisible"] = true;
  return d;
}

// The environment is read at the time of the call. A missing client surfaces as a failed future,
// which init catches.
runtime::Future<void> FeatureFlagManager::installDefaults() {
  auto installing = client().setDefaults(inAppDefaults(EnvironmentManager::instance().isStaging()));
  co_await installing;
}

// The steps build on each other: signals come before the fetch so that it can be targeted by them,
// and defaults come before it so that a failed fetch still leaves usable values. An exception
// skips the remaining steps, but the closing publish is still considered.
runtime::Future<void> FeatureFlagManager::init() {
  try {
    Environment env = EnvironmentManager::instance().environment();
    auto signalling = client().setCustomSignals({{"isTestflight", env == Environment::staging ? "true" : "false"},
                                                 {"isDevelopment", env == Environment::development ? "true" : "false"}});
    co_await signalling;
    auto starting = client().ensureInitialized();
    co_await starting;
    // Placed before the fetch, so updates are followed even when this run's fetch fails or times
    // out.
    followLiveUpdates(client());
    auto setting = client().setConfigSettings({kFetchTimeout, core::Duration()});
    co_await setting;
    auto installing = installDefaults();
    co_await installing;
    state().inAppDefaultsInstalled = true;  // from here this run counts as having installed them
    // The client bounds its fetch at the same 10 s; this bound holds whatever the client does.
    auto fetching = runtime::withTimeout(client().fetchAndActivate(), kFetchTimeout);
    // A timeout or fetch error leaves through the catch, so the mirrors keep what an earlier run
    // or a live update stored and are not overwritten with defaults.
    co_await fetching;

    auto& c = client();
    // Overridden flags are mirrored here as well. Their override has its own key, so the answer of
    // isEnabled does not change.
    for (const auto& row : kFlags) mirror(c, row.flag);
    // Stored for the next launch, where splashMinDuration may be needed before the client exists.
    runtime::unawaited(platform::SharedPrefs::instance().setInt(kSplashMinDurationKey, c.getInt(kSplashMinDurationKey)),
                       "mirroring the splash minimum");
    applyAnalyticsTuning(c);
    applyBanner(c);
    ZandrelLogger::debug("Firebase Remote Config Initialized");
  } catch (...) {
    auto error = std::current_exception();
    developerLog("Unable to init firebase remote config", error);
    reportInitFailure(error);
  }
  // Outside the try, so a failed fetch still announces the installed defaults. Without a server
  // value or override, supportBox answers false before the client starts and true once its default
  // is in, and observers must learn of that.
  if (state().inAppDefaultsInstalled) publish();
}

// The fallback goes through the same conversion as the remote text. An empty remote value counts
// as missing, so the server cannot blank a text that has a fallback.
std::string FeatureFlagManager::getRemoteString(const std::string& key, const std::string& fallback) {
  std::string text = client().getString(key);
  if (text.empty()) text = fallback;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The bounds check keeps a lone backslash at the end as it is. Other pairs, such as
    // backslash-t, are copied unchanged. The stored characters A, backslash, n, B come out as A, a
    // line break and B.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      // Skips the n, which the line break has already replaced; otherwise it would appear at the
      // start of the new line.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The fallback is the same value as the in-app default, which covers an empty server text and a
// call made before the defaults are installed. The result is empty when the host setting is unset
// too.
std::string FeatureFlagManager::mushafFontBaseUrl() { return getRemoteString("mushafFontBaseUrl", mushafFontDefault()); }

std::optional<std::string> FeatureFlagManager::officialTimesPolicyJson() {
  const auto* remote = platform::Vendors::remoteConfigIfStarted();
  if (!remote) return std::nullopt;
  try {
    auto v = remote->getValue("official_times");
    // Without the source check, the in-app "{}" would look like a policy sent by the server.
    // Errors and other sources both end as nullopt.
    if (v.source == platform::RemoteValueSource::remote) return v.text;
  } catch (...) {
  }
  return std::nullopt;
}

std::optional<int64_t> FeatureFlagManager::splashMinDurationOverrideMs() {
  return platform::SharedPrefs::instance().getInt(kSplashOverrideKey);
}

// The number is stored as given, because the limits are applied on reading. Unlike setOverride, it
// returns the store's future for the caller to await and publishes no revision.
runtime::Future<bool> FeatureFlagManager::setSplashMinDurationOverride(std::optional<int64_t> milliseconds) {
  auto& prefs = platform::SharedPrefs::instance();
  return milliseconds ? prefs.setInt(kSplashOverrideKey, *milliseconds) : prefs.remove(kSplashOverrideKey);
}

core::Duration FeatureFlagManager::splashMinDuration() {
  auto& prefs = platform::SharedPrefs::instance();
  // An override of 0 is a value, not an absence, so it gives no minimum at all instead of falling
  // back to the mirror.
  int64_t ms = prefs.getInt(kSplashOverrideKey).value_or(prefs.getInt(kSplashMinDurationKey).value_or(kDefaultSplashMs));
  // A stored 25000 gives 10,000 ms and a stored -200 gives 0, while splashMinDurationOverrideMs
  // still returns the raw number.
  return core::Duration::milliseconds(std::clamp<int64_t>(ms, 0, kMaxSplashMs));
}

// The notifier starts at 0 and stays the same object until resetForTesting, so listeners can be
// attached before init has run.
runtime::ValueNotifier<int64_t>& FeatureFlagManager::effectiveConfigurationRevision() {
  auto& r = state().revision;
  if (!r) r = std::make_unique<runtime::ValueNotifier<int64_t>>(0);
  return *r;
}

// Remains true once set, even if a later init fails, so such a run still publishes at its end.
bool FeatureFlagManager::inAppDefaultsInstalled() { return state().inAppDefaultsInstalled; }

// Null until a banner has been accepted. The caller shares ownership, so a later update does not
// invalidate what it holds.
std::shared_ptr<const core::Json> FeatureFlagManager::remoteBannerConfig() { return state().banner; }

// The first strings must equal remote keys in the flag table, but nothing checks this at compile
// time, so a changed key has to be changed in both places. Vectors are used because their order
// carries meaning.
const std::vector<std::pair<std::string, std::vector<std::string>>>& FeatureFlagManager::featureFlagModalMap() {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> map{
      {"ramadanDoneRightPopup", {"MtnGazaPopUpBottomSheet", "MtnRamadanDoneRightPopUpBottomSheet"}},
      {"laylatulQadrPopupsDuo_2025", {"MtnLaylatulQadrPopupMain", "MtnLaylatulQadrPopupCalculator"}},
      {"launchGood30dayPopup2026", {"LaunchGood30DaysModal", "LaunchGoodRamadanChallengeModal"}},
      {"launchGoodLast10NightsPopup2026", {"LaunchGoodDonateLast10Modal", "LaunchGoodRewardedEveryNightModal"}},
      {"nzfPopup2026", {"NZFGiveLocallyModal", "NZFSupportNeighboursModal"}},
  };
  return map;
}

void FeatureFlagManager::resetForTesting() {
  auto& s = state();
  // Cancelled before the state is cleared, so the old subscription does not go on applying updates
  // to the fresh state.
  if (s.liveUpdates) s.liveUpdates->cancel();
  // Destroys the revision notifier too. References obtained from effectiveConfigurationRevision
  // before this point must not be used afterwards.
  s = {};
}

}  // namespace tessarin
