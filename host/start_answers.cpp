/*
 * Turns command-line text into typed answers and sets up what the app's vendor code finds at
 * start. The two readers touch no state and give an empty optional for text they cannot use,
 * leaving the message to the caller. The installers change the whole process, through its
 * environment variables and through the experiment answers handed to the onboarding walk.
 */
#include "host/start_answers.h"

#include <cstdlib>
#include <string>

#include "platform/settings.h"
#include "platform/vendors.h"
#include "tessarin/app/onboarding_walk/walk_phone.h"

namespace host {

std::optional<platform::InstallSource> readInstallSource(std::string_view text) {
  if (text == "appstore") return platform::InstallSource::appStore;
  if (text == "testflight") return platform::InstallSource::testFlight;
  if (text == "debug") return platform::InstallSource::debug;
  return std::nullopt;
}

// Splits at the first '=', so "a=b=c" gives the key "a" and the variant "b=c", while "a", "=b" and
// "a=" give none.
std::optional<ExperimentAnswer> readExperiment(std::string_view text) {
  size_t eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0 || eq + 1 == text.size()) return std::nullopt;
  return ExperimentAnswer{std::string(text.substr(0, eq)), std::string(text.substr(eq + 1))};
}

void installExperimentAnswers(const std::vector<ExperimentAnswer>& answers) {
  tessarin::onboarding_walk::installExperimentAnswers(answers);
}

void installVendorSettings() {
  // The recording clients send nothing: these values only tell the app a service is configured
  // (the call logs write them as "set").
  if (!platform::Settings::isSet(platform::VendorSettings::kPosthogApiKey) &&
      !platform::Settings::isSet(platform::VendorSettings::kPosthogHost)) {
    // Key and host go in as a pair, and only when neither is set.
    setenv(std::string(platform::VendorSettings::kPosthogApiKey).c_str(), "zandrel-host-stand-in", 1);
    setenv(std::string(platform::VendorSettings::kPosthogHost).c_str(), "https://analytics.host.invalid", 1);
  }
  if (!platform::Settings::isSet(platform::VendorSettings::kSentryDsn)) {
    setenv(std::string(platform::VendorSettings::kSentryDsn).c_str(), "https://stand-in@crashes.host.invalid/1", 1);
  }
  // Comes after the last setenv, so one reload covers all three variables.
  platform::Settings::reload();
}

void installVendorStandIns(const std::vector<ExperimentAnswer>& answers) {
  installVendorSettings();
  tessarin::onboarding_walk::installAnalyticsStandIn(answers);
}

}  // namespace host
