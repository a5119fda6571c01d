#pragma once
// The process globals a screen or page test stands on, opened in one line and put back when it
// closes: an in-memory preference store, the recording analytics client behind a test PostHog
// key (so the analytics service sends to it), fresh analytics and dimensions singletons, and
// the phone a tester draws on (its surface and wall clock).
//
//   tessarin::testing::TestEnvironment env;                          // a member of the fixture
//   std::optional<TestEnvironment> env; ... env.emplace({.prefs = std::nullopt});  // timed by hand
//
// Close it before the globals it set are read by what the test tears down after it.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <stdlib.h>

#include "core/date_time.h"
#include "core/json.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "platform/testing/recording_vendors.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/utils/dimensions.h"
#include "ui/testing/widget_tester.h"

namespace tessarin::testing {

struct TestEnvironmentOptions {
  // The store installed as the process's preferences; nullopt leaves the one in place (a base
  // fixture's) alone.
  std::optional<std::map<std::string, platform::PrefValue>> prefs = std::map<std::string, platform::PrefValue>{};
  // The test PostHog key and host (in the settings, reloaded); without them the service stays
  // silent and the recorder hears nothing.
  bool analyticsKey = true;
  // Fresh analytics and dimensions singletons at open (false for one opened mid-case, over
  // what the case has drawn); they are fresh again after close either way.
  bool freshSingletons = true;
};

class TestEnvironment {
 public:
  explicit TestEnvironment(TestEnvironmentOptions options = {}) : options_(std::move(options)) {
    if (options_.analyticsKey) {
      setenv("ZANDREL_POSTHOG_API_KEY", "phc_test_key", 1);
      setenv("ZANDREL_POSTHOG_HOST", "https://analytics.test", 1);
      platform::Settings::reload();
    }
    if (options_.prefs) {
      prefs = platform::SharedPreferences::inMemory(*options_.prefs);
      platform::SharedPrefs::setInstance(prefs);
    }
    analytics = std::make_shared<platform::testing::RecordingAnalyticsClient>();
    platform::Vendors::setAnalytics(analytics);
    if (options_.freshSingletons) resetSingletons();
  }
  TestEnvironment(const TestEnvironment&) = delete;
  TestEnvironment& operator=(const TestEnvironment&) = delete;

  ~TestEnvironment() {
    resetSingletons();
    platform::Vendors::reset();
    if (options_.analyticsKey) {
      unsetenv("ZANDREL_POSTHOG_API_KEY");
      unsetenv("ZANDREL_POSTHOG_HOST");
      platform::Settings::reload();
    }
    if (options_.prefs) platform::SharedPrefs::reset();
  }

  // Starts the analytics service on the recorder and runs `loop` until it is up.
  void startAnalytics(runtime::TestLoop& loop) {
    runtime::unawaited(AnalyticsService::instance().initialize(true), "analytics");
    loop.runUntilIdle();
  }

  // The phone a screen test draws on: its surface and, when given, the wall clock.
  static void phone(ui::WidgetTester& tester, std::optional<core::DateTime> clock = std::nullopt,
                    ui::Size surface = {393, 852}) {
    tester.setSurfaceSize(surface);
    if (clock) tester.loop().setWallClock(*clock);
  }

  // The properties of every `event` the recorder captured, in order.
  std::vector<core::Json> captured(const std::string& event) const {
    std::vector<core::Json> out;
    for (const auto& c : analytics->callsNamed("capture")) {
      if (c.args["event"] == event) out.push_back(c.args["properties"]);
    }
    return out;
  }
  // The names of the events captured, in order.
  std::vector<std::string> capturedNames() const {
    std::vector<std::string> out;
    for (const auto& c : analytics->callsNamed("capture")) out.push_back(c.args["event"].get<std::string>());
    return out;
  }

  std::shared_ptr<platform::SharedPreferences> prefs;
  std::shared_ptr<platform::testing::RecordingAnalyticsClient> analytics;

 private:
  static void resetSingletons() {
    AnalyticsService::resetForTesting();
    Dimensions::resetForTesting();
  }

  TestEnvironmentOptions options_;
};

}  // namespace tessarin::testing
