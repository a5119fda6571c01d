#pragma once
// The v9 flow tests' effects: what the engine does to the world, recorded; the test decides
// when the environment, a warm-up and the completion finish.

#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "tessarin/screens/onboarding_v9/engine/onboarding_v9_engine.h"

namespace tessarin::onboarding_v9 {

class FakeEffects : public Effects {
 public:
  runtime::Completer<SessionFacts> environmentDone;
  RouteFacts answers{};  // the answer facts captured at each decision
  std::optional<std::string> stored;
  std::vector<std::string> log;
  std::optional<runtime::Completer<void>> warming;  // a warm-up that waits for the test
  int completions = 0;
  std::optional<runtime::Completer<void>> completing;
  int earlyRequests = 0;

  // The services the flow was handed: the process's own (whose store the tests install) unless
  // a test hands others.
  OnboardingServices handed = OnboardingServices::process();
  OnboardingServices services() const override { return handed; }
  runtime::Future<SessionFacts> environment() override { return environmentDone.future(); }
  RouteFacts captureFacts(const SessionFacts& session) override {
    auto f = answers;
    f.session = session;
    return f;
  }
  void markFlowStarted() override { log.push_back("started"); }
  std::optional<std::string> readLastStepId() override { return stored; }
  void saveLastStepId(StepId step) override { stored = wire(step); }
  void trackStarted(const std::optional<std::string>& s) override { log.push_back("track started " + s.value_or("-")); }
  void trackStepViewed(StepId step, Position p) override {
    log.push_back("viewed " + wire(step) + " " + std::to_string(p.first) + "/" + std::to_string(p.second));
  }
  void trackStepPageViewed(StepId step, int index, int count) override {
    log.push_back("page " + wire(step) + " " + std::to_string(index) + "/" + std::to_string(count));
  }
  void trackBack(StepId from, StepId to) override { log.push_back("back " + wire(from) + " > " + wire(to)); }
  void announceStep(Position) override {}
  runtime::Future<void> warm(std::vector<onboarding_route::WarmAsset>) override {
    if (warming) return warming->future();
    return done();
  }
  bool scheduleEarlyNotifications() override {
    ++earlyRequests;
    return true;
  }
  void crossed(Crossing) override { log.push_back("crossed"); }
  runtime::Future<void> complete() override {
    ++completions;
    completing.emplace();
    return completing->future();
  }

 private:
  static runtime::Future<void> done() { co_return; }
};

}  // namespace tessarin::onboarding_v9
