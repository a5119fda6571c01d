#pragma once
// What the host tells the app about this copy of it, as the command line gives it: how it was
// installed (`--install-source appstore|testflight|debug`) and the product-analytics stand-in's
// experiment answers (`--experiment KEY=VARIANT`, repeatable). The stand-in answers those flags
// and the payload sentinel and its flag reload succeeds, so a flag it was not given resolves at
// once as absent; it records every call in <data>/vendor-calls/analytics.jsonl as the embedded
// default does. `app` installs it, with the host's credentials for it and for crash reporting,
// unless told `--no-vendors`.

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

// Installs the stand-in with these answers (nothing when there are none: the embedded default,
// no flags and a reload that fails, stays).
void installExperimentAnswers(const std::vector<ExperimentAnswer>& answers);

// The host's vendors for the app: the analytics stand-in (with these answers, or none) and,
// unless the settings already name a service, the product-analytics key and host and the
// crash-reporting address of the host's own recording clients (vendor-calls/), so the app's
// analytics and crash reporting start as on a configured phone and a start logs no error.
void installVendorStandIns(const std::vector<ExperimentAnswer>& answers);
// The settings part alone (the key, the host and the address), for a run that installs its own
// analytics stand-in (the onboarding walk's experiment answers).
void installVendorSettings();

}  // namespace host
