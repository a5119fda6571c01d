/*
 * Carries out the side effects a flow asks for: storing marks, sending events, loading assets and
 * waiting for a still frame. Store writes and events are started and not awaited, so their outcome
 * does not reach the caller; the watch check does hand back an answer. The quiet-frame wait
 * re-arms itself frame by frame. The early-notifications gate is built on it and keeps its flags
 * in shared state, which the waiting callback holds only weakly.
 */
#include "tessarin/screens/onboarding_kit/onboarding_flow_effects.h"

#include <cstring>
#include <exception>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/screens/onboarding_kit/onboarding_v3_step_properties.h"
#include "tessarin/utils/onboarding_guard.h"
#include "tessarin/utils/prefs_store_gate.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/foundation/error_sink.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/image_precache.h"

namespace tessarin::onboarding_route {

void markOnboardingFlowStarted(const OnboardingServices& services, const char* generationKey) {
  auto& prefs = services.prefs();
  if (OnboardingGuard::markFlowStarted(prefs, !PrefsStoreGate::isStoreTrusted())) {
    runtime::unawaited(WidgetDataManager::syncOnboardingState(false), "onboarding state for the widgets");
  }
  runtime::unawaited(prefs.setBool("hasCompletedOnboardingV3", true), "onboarding generation mark");
  // For the v3 flow both keys are the same, and the write above has already set it.
  if (std::strcmp(generationKey, "hasCompletedOnboardingV3") != 0) {
    runtime::unawaited(prefs.setBool(generationKey, true), "onboarding generation mark");
  }
  // A user who turned analytics off before (and is sent back into onboarding) keeps it off.
  if (prefs.getBool(AnalyticsService::kConsentKey) == false) return;
  // Reached with no stored choice as well as with a stored true, since an empty optional does not
  // equal false.
  runtime::unawaited(prefs.setBool(AnalyticsService::kConsentKey, true), "analytics consent");
  runtime::unawaited(services.analytics().enable(), "enabling analytics");
}

runtime::Future<bool> watchPairedWithin(std::function<runtime::Future<bool>()> check, core::Duration limit) {
  try {
    // Awaiting inside the try catches a throw from check() itself and a failure of its future
    // alike. A time-out is no exception here: it yields the false passed in, without a log line.
    co_return co_await runtime::withTimeout(check(), limit, false);
  } catch (...) {
    ZandrelLogger::error("Failed to check watch pairing status: " + ui::describeError(std::current_exception()), "onboarding");
    co_return false;
  }
}

core::Json onboardingStartedProperties(const std::optional<std::string>& storedStep) {
  core::Json properties = {{"resumed", storedStep.has_value()}};
  if (storedStep) properties["resumed_step_id"] = *storedStep;
  return properties;
}

void trackOnboardingStarted(AnalyticsService& analytics, const std::optional<std::string>& storedStep) {
  runtime::unawaited(analytics.trackWithMap(AnalyticsEvent::onboardingV4Started, onboardingStartedProperties(storedStep)),
                     "onboarding started");
}

void trackOnboardingStepViewed(AnalyticsService& analytics, const std::string& stepWire, std::pair<int, int> position) {
  runtime::unawaited(analytics.trackWithProperties(
                         AnalyticsEvent::onboardingV4StepViewed,
                         std::make_shared<OnboardingV3StepProperties>(stepWire, position.first, position.second)),
                     "onboarding step viewed");
}

runtime::Future<void> warmAssets(std::vector<WarmAsset> assets, bool screenExists) {
  for (const auto& asset : assets) {
    if (asset.kind == WarmAsset::Kind::lottie) {
      if (!ui::raster::VectorAnimationCache::contains(asset.path)) ui::raster::VectorAnimationCache::get(asset.path);
    } else if (screenExists) {
      ui::precacheImage(asset.path);
    }
  }
  // Nothing above is awaited, so completion means the loads were asked for, not that an image is
  // ready.
  co_return;
}

void whenNothingAnimates(std::function<void()> action) {
  auto& binding = ui::Binding::instance();
  binding.addPostFrameCallback([action = std::move(action)](core::Duration) mutable {
    // A ticker asked for the next frame: something still animates.
    if (ui::Binding::instance().hasTransientCallbacks()) {
      // A post-frame callback runs once, so each busy frame registers the next wait and hands the
      // action on.
      whenNothingAnimates(std::move(action));
    } else {
      action();
    }
  });
  // Registering a callback does not request a frame; on an idle screen the action would otherwise
  // wait for some unrelated change.
  binding.scheduleFrame();
}

EarlyNotificationsGate::EarlyNotificationsGate(std::function<bool()> screenExists, Start start)
    : state_(std::make_shared<State>()) {
  state_->screenExists = std::move(screenExists);
  state_->start = std::move(start);
}

bool EarlyNotificationsGate::request() {
  if (state_->started) return true;
  if (!state_->pending) {
    state_->pending = true;
    whenNothingAnimates([weak = std::weak_ptr<State>(state_)] {
      auto state = weak.lock();
      if (!state) return;
      // Cleared before the checks, so a missing screen or a start that yields nothing leaves room
      // for a later request.
      state->pending = false;
      if (!state->screenExists()) return;
      if (auto work = state->start()) {
        state->started = true;
        runtime::unawaited(std::move(*work), "early notifications");
      }
    });
  }
  // Also the answer to the call that set up the wait: true can come only from a request made after
  // the start.
  return false;
}

}  // namespace tessarin::onboarding_route
