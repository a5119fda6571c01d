/*
 * Answers from a setting whether a review can be asked for and logs each request with its time;
 * both futures come back already completed.
 */
#include "platform/in_app_review.h"

#include "core/date_time.h"
#include "core/json.h"
#include "platform/json_lines_log.h"
#include "platform/settings.h"

namespace platform {
namespace {

class HostInAppReview final : public InAppReview {
 public:
  runtime::Future<bool> isAvailable() override {
    // Only the exact word "unavailable" says no; any other value, a misspelt one included, counts
    // as available.
    return runtime::Future<bool>::value(Settings::get(kSetting) != "unavailable");
  }
  runtime::Future<void> requestReview() override {
    JsonLinesLog::append("host", "in-app-review", core::Json{{"at", core::DateTime::now().toIso8601String()}});
    return runtime::Future<void>::done();
  }
};

std::shared_ptr<InAppReview>& slot() {
  static std::shared_ptr<InAppReview> r = std::make_shared<HostInAppReview>();
  return r;
}

}  // namespace

InAppReview& InAppReview::instance() { return *slot(); }
void InAppReview::setInstance(std::shared_ptr<InAppReview> review) {
  slot() = review ? std::move(review) : std::make_shared<HostInAppReview>();
}

}  // namespace platform
