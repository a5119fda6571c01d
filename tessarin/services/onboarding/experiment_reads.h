#pragma once
// What the onboarding experiments share when they read remote answers: one flag reload per
// decision, started by the first read that needs it; the debug line of a resolved read; the
// crash report of a failure.

#include <exception>
#include <string>

#include "tessarin/services/telemetry/experiment_variant_fetcher.h"

namespace tessarin::onboarding_reads {

// A reload started at most once: the first call runs `reload`, later calls get the same wait.
// None stays none (no reload at all).
ExperimentVariantFetcher::FlagReloader startedOnce(ExperimentVariantFetcher::FlagReloader reload);

// "PostHog experiment <key>: variant=<variant> -> <outcome>".
void logResolved(const std::string& key, const std::string& variant, const std::string& outcome);

// The failure to crash reporting (not awaited).
void reportFailure(const std::exception_ptr& error);
// Logged as an error ("<what>: <error>", the failure's type as its trace) and reported.
void logAndReport(const std::string& what, const std::exception_ptr& error);

}  // namespace tessarin::onboarding_reads
