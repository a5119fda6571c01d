#include "host/start_answers.h"

#include <cstdlib>
#include <map>
#include <memory>

#include "core/json.h"
#include "platform/settings.h"
#include "platform/vendors.h"
#include "tessarin/services/telemetry/experiment_variant_fetcher.h"

namespace host {
namespace {

class ExperimentAnswers : public platform::LoggingAnalyticsClient {
 public:
  explicit ExperimentAnswers(std::map<std::string, std::string> flags) : flags_(std::move(flags)) {}

  runtime::Future<core::Json> getFeatureFlag(std::string key) override {
    record("getFeatureFlag", {{"key", key}});
    if (key == tessarin::ExperimentVariantFetcher::kSentinelFlag) return runtime::Future<core::Json>::value(true);
    auto it = flags_.find(key);
    return runtime::Future<core::Json>::value(it == flags_.end() ? core::Json(nullptr) : core::Json(it->second));
  }
  runtime::Future<void> reloadFeatureFlags() override {
    record("reloadFeatureFlags", core::Json::object());
    return runtime::Future<void>::done();
  }

 private:
  std::map<std::string, std::string> flags_;
};

}  // namespace

std::optional<platform::InstallSource> readInstallSource(std::string_view text) {
  if (text == "appstore") return platform::InstallSource::appStore;
  if (text == "testflight") return platform::InstallSource::testFlight;
  if (text == "debug") return platform::InstallSource::debug;
  return std::nullopt;
}

std::optional<ExperimentAnswer> readExperiment(std::string_view text) {
  size_t eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0 || eq + 1 == text.size()) return std::nullopt;
  return ExperimentAnswer{std::string(text.substr(0, eq)), std::string(text.substr(eq + 1))};
}

void installExperimentAnswers(const std::vector<ExperimentAnswer>& answers) {
  if (answers.empty()) return;
  std::map<std::string, std::string> flags;
  for (const auto& [key, variant] : answers) flags[key] = variant;
  platform::Vendors::setAnalytics(std::make_shared<ExperimentAnswers>(std::move(flags)));
}

void installVendorStandIns(const std::vector<ExperimentAnswer>& answers) {
  // The recording clients send nothing: these values only tell the app a service is configured
  // (the call logs write them as "set").
  if (!platform::Settings::isSet(platform::VendorSettings::kPosthogApiKey) &&
      !platform::Settings::isSet(platform::VendorSettings::kPosthogHost)) {
    setenv(std::string(platform::VendorSettings::kPosthogApiKey).c_str(), "zandrel-host-stand-in", 1);
    setenv(std::string(platform::VendorSettings::kPosthogHost).c_str(), "https://analytics.host.invalid", 1);
  }
  if (!platform::Settings::isSet(platform::VendorSettings::kSentryDsn)) {
    setenv(std::string(platform::VendorSettings::kSentryDsn).c_str(), "https://stand-in@crashes.host.invalid/1", 1);
  }
  platform::Settings::reload();
  std::map<std::string, std::string> flags;
  for (const auto& [key, variant] : answers) flags[key] = variant;
  platform::Vendors::setAnalytics(std::make_shared<ExperimentAnswers>(std::move(flags)));
}

}  // namespace host
