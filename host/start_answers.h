#pragma once
// What the host tells the app about this copy of it, as the command line gives it: how it was
// installed (`--install-source appstore|testflight|debug`) and the product-analytics stand-in's
// experiment answers (`--experiment KEY=VARIANT`, repeatable). With any answer the stand-in
// answers those flags and the payload sentinel and its flag reload succeeds, so a flag it was not
// given resolves at once as absent; without one the embedded default stays (no flags, a reload
// that fails).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/app_store.h"

namespace host {

using ExperimentAnswer = std::pair<std::string, std::string>;

// "appstore", "testflight" or "debug"; none for anything else.
std::optional<platform::InstallSource> readInstallSource(std::string_view text);

// KEY=VARIANT (neither side empty); none for anything else.
std::optional<ExperimentAnswer> readExperiment(std::string_view text);

// Installs the stand-in with these answers (nothing when there are none).
void installExperimentAnswers(const std::vector<ExperimentAnswer>& answers);

}  // namespace host
