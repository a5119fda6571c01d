#include "tessarin/services/support/other_diagnostics.h"

#include <algorithm>

#include "core/errors.h"
#include "core/json.h"
#include "platform/app_lifecycle.h"
#include "platform/app_store.h"
#include "platform/device.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "tessarin/backend/managers/app_locale.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

template <typename F>
core::Json safeCall(F&& probe) {
  try {
    return probe();
  } catch (...) {
    return core::Json{{"error", describeErrorType(std::current_exception())}};
  }
}

core::Json optionalText(const std::optional<std::string>& v) { return v ? core::Json(*v) : core::Json(nullptr); }

std::string languageTag(std::string locale) {
  std::replace(locale.begin(), locale.end(), '_', '-');
  return locale;
}

std::string_view fetchStatusName(platform::RemoteFetchStatus s) {
  switch (s) {
    case platform::RemoteFetchStatus::noFetchYet: return "noFetchYet";
    case platform::RemoteFetchStatus::success: return "success";
    case platform::RemoteFetchStatus::failure: return "failure";
    case platform::RemoteFetchStatus::throttle: return "throttle";
  }
  return "noFetchYet";
}

platform::RemoteConfigClient& startedRemoteConfig() {
  auto* client = platform::Vendors::remoteConfigIfStarted();
  if (!client) throw core::StateError("Remote config is not available before the remote services start");
  return *client;
}

// The configuration and onboarding reads are not contained: a value of another type fails the section,
// so the report shows the damage instead of a default.
bool boolPref(platform::SharedPreferences& p, const char* k) { return platform::strictValue<bool>(p, k).value_or(false); }
int64_t intPref(platform::SharedPreferences& p, const char* k) { return platform::strictValue<int64_t>(p, k).value_or(0); }
std::optional<std::string> stringPref(platform::SharedPreferences& p, const char* k) {
  return platform::strictValue<std::string>(p, k);
}
core::Json textPref(platform::SharedPreferences& p, const char* k) { return optionalText(stringPref(p, k)); }

}  // namespace

OtherDiagnosticsProbes OtherDiagnosticsProbes::defaults() {
  OtherDiagnosticsProbes p;
  p.platformLocale = [] {
    const auto& locales = platform::Device::info().preferredLocales;
    std::string name = locales.empty() ? std::string("en_US") : locales.front();
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
  };
  p.lifecycleState = []() -> std::optional<std::string> {
    auto s = platform::AppLifecycle::instance().state();
    if (!s) return std::nullopt;
    return std::string(platform::toString(*s));
  };
  p.environment = [] { return std::string(environmentName(EnvironmentManager::instance().environment())); };
  p.installSource = []() -> std::optional<std::string> {
    auto s = EnvironmentManager::instance().installReferrer();
    if (!s) return std::nullopt;
    return std::string(platform::toString(*s));
  };
  p.featureFlags = [] {
    core::Json out = core::Json::object();
    for (FeatureFlag f : allFeatureFlags()) out[std::string(FeatureFlagManager::featureAsString(f))] = FeatureFlagManager::isEnabled(f);
    return out;
  };
  p.deviceLocales = [] { return platform::Device::info().preferredLocales; };
  p.lastFetchStatus = [] { return startedRemoteConfig().lastFetchStatus(); };
  p.lastFetchTime = [] { return startedRemoteConfig().lastFetchTime(); };
  p.flagSources = [] {
    auto& client = startedRemoteConfig();
    std::vector<std::pair<std::string, platform::RemoteValueSource>> out;
    for (FeatureFlag f : allFeatureFlags()) {
      std::string key(FeatureFlagManager::featureAsString(f));
      out.emplace_back(key, client.getValue(key).source);
    }
    return out;
  };
  p.flagOverrides = [] {
    auto& prefs = platform::SharedPrefs::instance();
    core::Json out = core::Json::object();
    for (FeatureFlag f : allFeatureFlags()) {
      auto v = prefs.get(FeatureFlagManager::overrideKey(f));
      if (v && std::holds_alternative<bool>(*v)) out[std::string(FeatureFlagManager::featureAsString(f))] = std::get<bool>(*v);
    }
    return out;
  };
  return p;
}

std::string OtherDiagnosticsService::formatFetchTime(core::DateTime time) {
  int64_t ms = time.millisecondsSinceEpoch();
  if (ms <= 0) return "never";
  if (ms < 100'000'000'000LL) ms *= 1000;
  return core::DateTime::fromMillisecondsSinceEpoch(ms, true).toIso8601String();
}

runtime::Future<core::Json> OtherDiagnosticsService::buildLog(core::DateTime generatedAt,
                                                              platform::SharedPreferences& prefs) const {
  const OtherDiagnosticsProbes& p = probes_;
  core::Json runtimeBlock = core::Json::object();
  runtimeBlock["lifecycle_state"] = safeCall([&] { return optionalText(p.lifecycleState()); });
  runtimeBlock["platform_locale"] = safeCall([&] { return core::Json(p.platformLocale()); });
  runtimeBlock["environment"] = safeCall([&] { return core::Json(p.environment()); });
  runtimeBlock["install_source"] = safeCall([&] { return optionalText(p.installSource()); });
  runtimeBlock["device_languages"] = safeCall([&] {
    core::Json tags = core::Json::array();
    for (const auto& l : p.deviceLocales()) tags.push_back(languageTag(l));
    return tags;
  });
  runtimeBlock["effective_language"] = safeCall([&] {
    auto selection = AppLocales::byCode(prefs.getString("selectedLanguageCode"));
    return core::Json(AppLocales::resolveEffective(selection, p.deviceLocales()).code);
  });

  core::Json configuration = core::Json::object();
  configuration["chosen_language_index"] = intPref(prefs, "chosenLanguage");
  configuration["selected_language_code"] = textPref(prefs, "selectedLanguageCode");
  configuration["hijri_offset"] = intPref(prefs, "hijri_offset");
  configuration["manual_location_mode"] = boolPref(prefs, "manualMode");
  configuration["auto_pilot"] = boolPref(prefs, "autoPilot");
  configuration["background_location_mode"] = boolPref(prefs, "backgroundLocationMode");
  auto transitions = platform::strictValue<bool>(prefs, "themeTransitionsEnabled");
  configuration["theme_transitions_enabled"] = transitions ? core::Json(*transitions) : core::Json(nullptr);
  configuration["fajr_smart_alarm_enabled"] = boolPref(prefs, "fajrSmartAlarmEnabled");

  core::Json onboarding = core::Json::object();
  onboarding["complete"] = boolPref(prefs, "onboardingComplete");
  onboarding["completed_v3"] = boolPref(prefs, "hasCompletedOnboardingV3");
  onboarding["completed_v4"] = boolPref(prefs, "hasCompletedOnboardingV4");
  onboarding["completed_v5"] = boolPref(prefs, "hasCompletedOnboardingV5");
  onboarding["v8_decision"] = textPref(prefs, "onboardingV8Decision");
  auto v9 = stringPref(prefs, "onboardingV9Decision");
  onboarding["v9_decision"] = optionalText(v9);
  if (auto engine = stringPref(prefs, "onboardingV8LastEngine")) {
    onboarding["engine"] = *engine;
  } else {
    onboarding["engine"] = v9 == "test" ? core::Json("v9") : core::Json(nullptr);
  }
  onboarding["app_launch_count"] = intPref(prefs, "post_onboarding_experience_app_launch_count");
  onboarding["premium_tour_armed"] = boolPref(prefs, "premium_onboarding_flow_armed");

  core::Json remote = core::Json::object();
  remote["last_fetch_status"] = safeCall([&] { return core::Json(std::string(fetchStatusName(p.lastFetchStatus()))); });
  remote["last_successful_fetch_time"] = safeCall([&] { return core::Json(formatFetchTime(p.lastFetchTime())); });
  try {
    auto sources = p.flagSources();
    int64_t remoteCount = 0, defaultCount = 0, staticCount = 0;
    core::Json notRemote = core::Json::object();
    for (const auto& [key, source] : sources) {
      switch (source) {
        case platform::RemoteValueSource::remote: ++remoteCount; break;
        case platform::RemoteValueSource::defaultValue: ++defaultCount; notRemote[key] = "default"; break;
        case platform::RemoteValueSource::staticValue: ++staticCount; notRemote[key] = "static"; break;
      }
    }
    remote["flag_source_counts"] = core::Json{{"remote", remoteCount}, {"default", defaultCount}, {"static", staticCount}};
    remote["flags_not_from_remote"] = std::move(notRemote);
  } catch (...) {
    core::Json error{{"error", describeErrorType(std::current_exception())}};
    remote["flag_source_counts"] = error;
    remote["flags_not_from_remote"] = error;
  }
  remote["local_overrides"] = safeCall([&] { return p.flagOverrides(); });

  core::Json out = core::Json::object();
  out["generated_at"] = generatedAt.toIso8601String();
  out["runtime"] = std::move(runtimeBlock);
  out["configuration"] = std::move(configuration);
  out["onboarding"] = std::move(onboarding);
  out["feature_flags"] = safeCall([&] { return p.featureFlags(); });
  out["remote_config"] = std::move(remote);
  out["privacy"] = core::Json{{"account_identifiers_included", false},
                              {"purchase_identifiers_included", false},
                              {"precise_location_included", false},
                              {"raw_logs_included", false}};
  co_return out;
}

runtime::Future<core::Json> OtherDiagnosticsAdapter::collect(const SupportDiagnosticsContext& context) {
  platform::SharedPreferences& prefs = context.prefs();
  co_return co_await service_.buildLog(context.generatedAt, prefs);
}

}  // namespace tessarin
