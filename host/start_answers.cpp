#include "host/start_answers.h"

#include "tessarin/app/onboarding_walk/walk_phone.h"

namespace host {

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
  tessarin::onboarding_walk::installExperimentAnswers(answers);
}

}  // namespace host
