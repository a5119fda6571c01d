#pragma once
// The onboarding decisions' tests: the telemetry fixture on production, in the foreground, with
// the foldable detection and the foreground gate fresh, and a helper that moves virtual time
// until a decision is done (remote reads that never answer wait out their deadlines).

#include <map>
#include <set>
#include <string>

#include "foldable/src/platform/foldable_platform.h"
#include "platform/app_lifecycle.h"
#include "tessarin/testing/telemetry_test_support.h"
#include "tessarin/utils/environment.h"
#include "tessarin/utils/foreground_gate.h"

namespace tessarin::testing {

class OnboardingTest : public TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    setCurrentEnvironment(Environment::production);
    // Production keeps its log lines only with production logging on.
    prefs->setBool("enableProductionLogging", true).onComplete([](auto&) {});
    platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  }
  void resetSingletons() override {
    TelemetryTest::resetSingletons();
    foldable::FoldableDevice::resetForTesting();
    foldable::MethodChannelFoldable::resetForTesting();
    ForegroundGate::resetForTesting();
  }

  // Runs the loop, moving virtual time in 100 ms steps (at most a minute) until `f` is done.
  template <class T>
  T settle(runtime::Future<T> f) {
    loop.runUntilIdle();
    for (int i = 0; i < 600 && !f.isDone(); ++i) loop.advance(core::Duration::milliseconds(100));
    EXPECT_TRUE(f.isDone());
    if constexpr (std::is_void_v<T>) {
      f.get();
    } else {
      return f.get();
    }
  }

  // The flags the analytics client answers; with `loaded` the payload sentinel answers too, so
  // an absent flag resolves at once.
  void flags(std::map<std::string, std::string> values, bool loaded = true) {
    for (auto& [k, v] : values) analytics->setFeatureFlag(k, v);
    if (loaded) analytics->setFeatureFlag("client-flags-loaded-sentinel", true);
  }
  void foldableDevice() { prefs->setBool("foldable_device_held_out", true).onComplete([](auto&) {}); }

  // The stored preferences whose key starts with "onboarding".
  std::map<std::string, std::string> onboardingKeys() const {
    std::map<std::string, std::string> out;
    for (const auto& key : prefs->getKeys()) {
      if (key.rfind("onboarding", 0) != 0) continue;
      auto text = prefs->getString(key);
      out[key] = text ? *text : "(not a text)";
    }
    return out;
  }
  size_t flagReads() const { return analytics->callsNamed("getFeatureFlag").size(); }
  size_t reloads() const { return analytics->callsNamed("reloadFeatureFlags").size(); }
};

}  // namespace tessarin::testing
