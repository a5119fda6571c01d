#include "tessarin/services/onboarding/experiment_reads.h"

#include <memory>
#include <optional>

#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin::onboarding_reads {

ExperimentVariantFetcher::FlagReloader startedOnce(ExperimentVariantFetcher::FlagReloader reload) {
  if (!reload) return nullptr;
  auto pending = std::make_shared<std::optional<runtime::Future<void>>>();
  return [reload = std::move(reload), pending]() -> runtime::Future<void> {
    if (!*pending) *pending = reload();
    return **pending;
  };
}

void logResolved(const std::string& key, const std::string& variant, const std::string& outcome) {
  ZandrelLogger::debug("PostHog experiment " + key + ": variant=" + variant + " -> " + outcome);
}

void reportFailure(const std::exception_ptr& error) {
  runtime::unawaited(
      platform::Vendors::crashReporter().captureException(describeErrorType(error), describeError(error), ""),
      "reporting an onboarding decision failure");
}

void logAndReport(const std::string& what, const std::exception_ptr& error) {
  ZandrelLogger::error(what + ": " + describeError(error), ZandrelLogger::kErrorCategory, describeErrorType(error));
  reportFailure(error);
}

}  // namespace tessarin::onboarding_reads
