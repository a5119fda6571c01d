/*
 * Gives a test its environment, tester and banner state, puts a sheet on a mounted settings page
 * and lets the test act on it by text or label. SetUp starts analytics on the tester's loop, the
 * same loop that captured() drains before it reads events. A test calls mount() first, then taps;
 * the tap helpers settle before they return, so an expectation can follow directly.
 */
#pragma once
// What the feature sheets' tests share: the settings fixture's page (Makkah's prayers at 10:00)
// with the banner state provided, a recording analytics client behind the analytics service,
// a settle in virtual time and the usual finders.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/settings.h"
#include "platform/testing/recording_vendors.h"
#include "platform/testing/test_home.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/premium_features_setup_status.h"
#include "tessarin/components/prayer_settings/tests/sheet_test_support.h"
#include "tessarin/testing/test_environment.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/provider.h"

namespace tessarin::feature_sheet_testing {

class FeatureSheetTest : public ::testing::Test {
 protected:
  platform::testing::ScopedDataDir dataDir;
  std::unique_ptr<ui::WidgetTester> tester;
  std::unique_ptr<SettingsSheetFixture> fixture;
  std::shared_ptr<BannerStateManager> banners;
  // Optional so that it is built only after sheet_testing::start() and the status reset, and
  // destroyed before sheet_testing::finish().
  std::optional<tessarin::testing::TestEnvironment> env;
  std::shared_ptr<platform::testing::RecordingAnalyticsClient> analytics;

  void SetUp() override {
    sheet_testing::start();
    PremiumFeaturesSetupStatusNotifier::resetForTesting();
    env.emplace(tessarin::testing::TestEnvironmentOptions{.prefs = std::nullopt, .freshSingletons = false});
    analytics = env->analytics;
    tester = std::make_unique<ui::WidgetTester>();
    tessarin::testing::TestEnvironment::phone(*tester, core::DateTime::local(2025, 4, 3, 10, 0));
    env->startAnalytics(tester->loop());
    banners = std::make_shared<BannerStateManager>();
  }
  void TearDown() override {
    // The tree goes first, while the banners, the tester and the environment that its widgets may
    // use still exist.
    sheet_testing::unmount(tester.get());
    fixture.reset();
    banners.reset();
    tester.reset();
    PremiumFeaturesSetupStatusNotifier::resetForTesting();
    env.reset();
    sheet_testing::finish();
  }

  // The page with `view` at its bottom (none: the page alone), in `lang`.
  void mount(std::function<ui::WidgetPtr()> view = nullptr, std::string lang = "en") {
    fixture = std::make_unique<SettingsSheetFixture>(SettingsViewOptions{.lang = lang});
    // Copied so that the builder below holds its own reference and does not reach back into the
    // test object on a rebuild.
    auto b = banners;
    std::function<ui::WidgetPtr()> wrapped;
    if (view)
      wrapped = [b, view] {
        return ui::WidgetPtr(ui::ChangeNotifierProvider<BannerStateManager>::value(b, view()));
      };
    tester->pumpWidget(fixture->app(wrapped));
    settle();
  }
  void settle() { sheet_testing::settle(*tester); }
  bool shows(const std::string& text) { return tester->any(ui::find::text(text)); }
  void tap(const std::string& text) {
    tester->tap(ui::find::text(text));
    settle();
  }
  void tapLabel(const std::string& label) {
    tester->tap(ui::find::bySemanticsLabel(label));
    settle();
  }
  platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }
  // Starts the work and lets settle() carry it forward. The result is not awaited, so a caller
  // checks the effect, not the future.
  void run(runtime::Future<void> f) {
    runtime::unawaited(std::move(f), "test");
    settle();
  }
  // The events captured, with the properties of each.
  std::vector<core::Json> captured(const std::string& event) {
    // Runs what is already queued, so that events sent by earlier steps have arrived before the
    // read.
    tester->loop().runUntilIdle();
    return env->captured(event);
  }
};

}  // namespace tessarin::feature_sheet_testing
