#pragma once
// What the v8 and v9 effects share: the flow-start marks, the bounded watch check, the start
// and step-view events, the warm-up of assets and the early-notifications gate that waits for
// a frame in which nothing animates. Loop-bound.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/duration.h"
#include "core/json_fwd.h"
#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/onboarding_route_engine.h"
#include "tessarin/screens/onboarding_kit/onboarding_accessibility.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"

namespace tessarin::onboarding_route {

inline constexpr core::Duration kWatchCheckLimit = core::Duration::seconds(3);

// The onboarding guard marks the flow started (the app group's "onboardingComplete" then reads
// "false", for the widgets); "hasCompletedOnboardingV3" and the flow's own generation key
// ("hasCompletedOnboardingV4", the v5 flow's "hasCompletedOnboardingV5"; the v3 flow's is the first) become true, and analytics is switched on unless the user opted out earlier (a stored false in
// "isAnalyticsEnabled" stays, and analytics stays off). Throws "SharedPrefs not initialized"
// before the store is ready.
void markOnboardingFlowStarted(const OnboardingServices& services,
                               const char* generationKey = "hasCompletedOnboardingV4");

// Whether a watch is paired, within 3 s: a time-out or an error (logged) is false.
runtime::Future<bool> watchPairedWithin(std::function<runtime::Future<bool>()> check,
                                        core::Duration limit = kWatchCheckLimit);

// "onboarding_v4_started" with "resumed" and, when stored, "resumed_step_id".
void trackOnboardingStarted(AnalyticsService& analytics, const std::optional<std::string>& storedStep);
core::Json onboardingStartedProperties(const std::optional<std::string>& storedStep);
// "onboarding_v4_step_viewed" with the step's wire text and its (position, total).
void trackOnboardingStepViewed(AnalyticsService& analytics, const std::string& stepWire, std::pair<int, int> position);

// Animations into the shared cache unless there; images precached only while the screen exists.
runtime::Future<void> warmAssets(std::vector<WarmAsset> assets, bool screenExists);

// Runs `action` after the first frame in which no frame callback (no animation) was registered.
void whenNothingAnimates(std::function<void()> action);

// At most one early-notifications start per flow: one request waits for a quiet frame at a
// time; once a start yielded work, every later request answers true at once.
class EarlyNotificationsGate {
 public:
  // `screenExists` is asked when the quiet frame comes; `start` yields work when it started.
  using Start = std::function<std::optional<runtime::Future<void>>()>;
  EarlyNotificationsGate(std::function<bool()> screenExists, Start start);
  bool request();
  bool started() const { return state_->started; }
  bool pending() const { return state_->pending; }

 private:
  struct State {
    bool pending = false;
    bool started = false;
    std::function<bool()> screenExists;
    Start start;
  };
  std::shared_ptr<State> state_;
};

// The effects both flows have alike, over the screen's context (none once it is gone) and
// the flow's early-notifications start, with the services the flow was handed.
template <class Flow>
class CommonFlowEffects : public RouteEffects<Flow> {
 public:
  using Step = typename Flow::Step;
  using Position = std::pair<int, int>;
  CommonFlowEffects(std::function<ui::BuildContext*()> context, EarlyNotificationsGate::Start startEarly,
                    OnboardingServices services)
      : context_(std::move(context)),
        early_([c = context_] { return c() != nullptr; }, std::move(startEarly)),
        services_(std::move(services)) {}

  void markFlowStarted() override { markOnboardingFlowStarted(services_); }
  void trackStarted(const std::optional<std::string>& storedStep) override {
    trackOnboardingStarted(services_.analytics(), storedStep);
  }
  void trackStepViewed(Step step, Position position) override {
    trackOnboardingStepViewed(services_.analytics(), Flow::wire(step), position);
  }
  void announceStep(Position position) override {
    if (auto* context = context_()) announceOnboardingStepChange(*context, position.first, position.second);
  }
  runtime::Future<void> warm(std::vector<WarmAsset> assets) override {
    return warmAssets(std::move(assets), context_() != nullptr);
  }
  bool scheduleEarlyNotifications() override { return early_.request(); }
  bool earlyNotificationsPending() const { return early_.pending(); }

 protected:
  ui::BuildContext* context() const { return context_(); }
  const std::function<ui::BuildContext*()>& contextGetter() const { return context_; }
  OnboardingServices services() const override { return services_; }

 private:
  std::function<ui::BuildContext*()> context_;
  EarlyNotificationsGate early_;
  OnboardingServices services_;
};

}  // namespace tessarin::onboarding_route
