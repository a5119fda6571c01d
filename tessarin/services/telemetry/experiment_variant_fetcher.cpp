/*
 * Looks up an experiment's variant by polling a flag source until a value, proof of its absence,
 * or a deadline ends the wait, and separately keeps the client's flags fresh. A lookup without its
 * own fetcher first reloads the flags, and that reload writes the same preference that the daily
 * refresh reads, so it also postpones the next daily refresh. Errors from the flag source, the
 * reload and the tracking are logged here and become an absent variant, a false or a plain return;
 * reloadAndRecord and recordRefresh pass theirs on.
 */
#include "tessarin/services/telemetry/experiment_variant_fetcher.h"

#include <memory>

#include "core/json.h"
#include "platform/app_lifecycle.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

int64_t monotonicNow() { return runtime::Loop::current().monotonicMicros(); }

// A string is returned as it is because dump would add JSON quotes: "test" stays test, while a
// boolean true becomes the text true.
std::string variantText(const core::Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// Whether the flag payload has loaded: the sentinel has a value before the deadline.
runtime::Future<bool> payloadLoaded(const ExperimentVariantFetcher::FlagFetcher& fetcher, int64_t deadline) {
  int64_t left = deadline - monotonicNow();
  // The flag lookup before this call may have used up the time, so no sentinel lookup is started
  // with a zero or negative time-out.
  if (left <= 0) co_return false;
  try {
    // A lookup that runs out of time yields the null fallback, which counts as not loaded, just
    // like a sentinel without a value.
    auto asking = runtime::withTimeout(fetcher(ExperimentVariantFetcher::kSentinelFlag), core::Duration::microseconds(left),
                                       core::Json(nullptr));
    core::Json v = co_await asking;
    co_return !v.is_null();
  } catch (...) {
    co_return false;
  }
}

}  // namespace

runtime::Future<std::optional<std::string>> ExperimentVariantFetcher::fetchVariant(std::string key,
                                                                                  core::Duration timeout,
                                                                                  FlagFetcher fetcher,
                                                                                  FlagReloader reloader) {
  // Fixed before the reload starts, so reload and polls share one budget: with 5 s and a reload of
  // 2 s, 3 s are left for polling.
  const int64_t deadline = monotonicNow() + timeout.inMicroseconds();
  if (!fetcher) {
    fetcher = [](const std::string& k) { return platform::Vendors::analytics().getFeatureFlag(k); };
    if (!reloader) reloader = [] { return reloadAndRecord(); };
  }

  if (reloader) {
    try {
      // The whole time-out, not what is left of it: a reload that takes it all leaves no polls.
      auto reloading = runtime::withTimeout(reloader(), timeout);
      co_await reloading;
    } catch (const runtime::TimeoutError&) {
    } catch (...) {
      ZandrelLogger::error("Failed to reload PostHog feature flags for " + key + ": " +
                           describeError(std::current_exception()));
    }
  }

  constexpr int64_t kMinWait = 1;  // microseconds
  while (monotonicNow() < deadline) {
    int64_t remaining = deadline - monotonicNow();
    if (remaining < kMinWait) break;
    try {
      // Bounded by the time left, so a lookup that hangs cannot outlast the deadline; its null
      // fallback then takes the same path as a flag without a value.
      auto asking = runtime::withTimeout(fetcher(key), core::Duration::microseconds(remaining), core::Json(nullptr));
      core::Json v = co_await asking;
      if (!v.is_null()) co_return variantText(v);
      auto checking = payloadLoaded(fetcher, deadline);
      // A null alone is ambiguous: the flags may not have arrived yet, or this flag may not exist.
      // Only a sentinel with a value settles it and ends the wait early; otherwise polling goes
      // on.
      if (co_await checking) {
        ZandrelLogger::debug("PostHog flag " + key +
                             " absent from the loaded flags payload (draft/paused experiment), failing fast to control");
        co_return std::nullopt;
      }
    } catch (...) {
      ZandrelLogger::error("Failed to get PostHog feature flag " + key + ": " + describeError(std::current_exception()));
    }
    remaining = deadline - monotonicNow();
    if (remaining < kMinWait) break;
    // The last wait is cut to the time left. With 100 ms remaining it waits 100 ms instead of 150,
    // and the loop condition then ends the polling at the deadline.
    auto wait = remaining <= kPollInterval.inMicroseconds() - 1 ? core::Duration::microseconds(remaining) : kPollInterval;
    auto waiting = runtime::delay(wait);
    co_await waiting;
  }
  co_return std::nullopt;
}

runtime::Future<void> ExperimentVariantFetcher::reloadAndRecord() {
  auto reloading = platform::Vendors::analytics().reloadFeatureFlags();
  // A failed reload throws here, before anything is recorded, so the daily refresh is not held
  // back by it.
  co_await reloading;
  auto recording = PosthogFlagRefreshService::recordRefresh();
  co_await recording;
}

runtime::Future<void> ExperimentVariantFetcher::trackExposure(std::string experimentName, std::string variant,
                                                              std::shared_ptr<const core::Json> extraProperties) {
  try {
    std::optional<std::string> lifecycle;
    if (auto s = platform::AppLifecycle::instance().state()) lifecycle = std::string(platform::toString(*s));
    auto props = std::make_shared<ExperimentExposureProperties>(experimentName, variant, lifecycle, extraProperties);
    auto& analytics = AnalyticsService::instance();
    auto tracking = analytics.trackWithProperties(AnalyticsEvent::experimentExposure, props);
    co_await tracking;
    // Flushed only once tracking has finished, so the exposure is part of what is flushed.
    auto flushing = AnalyticsService::instance().flush();
    co_await flushing;
  } catch (...) {
    ZandrelLogger::error("Failed to track " + experimentName + " exposure: " + describeError(std::current_exception()));
  }
}

runtime::Future<bool> PosthogFlagRefreshService::maybeRefresh(bool analyticsEnabled, bool experimentsActive,
                                                              bool onboardingComplete) {
  if (!analyticsEnabled || !experimentsActive || !onboardingComplete) co_return false;
  try {
    auto now = core::DateTime::now();
    if (auto last = platform::SharedPrefs::instance().getInt(kLastRefreshKey)) {
      // Negative when the clock now stands before the stored time. An hour back gives -3,600,000,
      // which fails the first test below and lets the reload run; exactly 86,400,000 also reloads,
      // as the upper bound is exclusive.
      int64_t since = now.millisecondsSinceEpoch() - *last;
      if (since >= 0 && since < kRefreshIntervalMs) co_return false;
    }
    // If this throws, the stored time stays as it was and the next call may try again.
    auto reloading = platform::Vendors::analytics().reloadFeatureFlags();
    co_await reloading;
    auto recording = recordRefresh(now);  // the time before the reload
    co_await recording;
    ZandrelLogger::debug("PostHog feature flags refreshed");
    co_return true;
  } catch (...) {
    ZandrelLogger::error("Failed to refresh PostHog feature flags: " + describeError(std::current_exception()));
  }
  co_return false;
}

runtime::Future<void> PosthogFlagRefreshService::recordRefresh(std::optional<core::DateTime> now) {
  auto at = now.value_or(core::DateTime::now());
  auto storing = platform::SharedPrefs::instance().setInt(kLastRefreshKey, at.millisecondsSinceEpoch());
  co_await storing;
}

}  // namespace tessarin
