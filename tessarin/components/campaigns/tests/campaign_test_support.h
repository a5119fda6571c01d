/*
 * Gives each campaign test a widget tester over process-wide services, installed before the test
 * body and cleared after it. A call that returns a future is started unawaited, the tester's loop
 * is then drained or pumped, and the outcome is read from the recording objects or the widget
 * tree. Tests that check events call recordAnalytics before opening anything. After that, mount
 * sets home and a sheet is opened from that context; show does both steps for a popup named by its
 * string.
 */
#pragma once
// The campaign modules' tests share this: an in-memory store, the recording browser and
// analytics, the remote configuration served on demand, and a phone-sized tester whose home
// opens the sheets.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "core/json.h"
#include "platform/in_app_browser.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "platform/testing/recording_vendors.h"
#include "platform/testing/test_home.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/remote_modal_display_manager.h"
#include "tessarin/components/campaigns/partner_campaign_modals.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/testing/test_environment.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/app.h"
#include "ui/controls/text_field.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin::testing {

using core::DateTime;
using core::Duration;

class RecordingBrowser : public platform::InAppBrowser {
 public:
  std::vector<std::string> urls;
  // Filled by the two-argument overload alone, while urls grows on either call, so equal indices
  // match only if no plain open was made.
  std::vector<platform::InAppBrowserOptions> options;
  runtime::Future<void> open(std::string url) override {
    urls.push_back(std::move(url));
    return runtime::Future<void>::done();
  }
  runtime::Future<void> open(std::string url, platform::InAppBrowserOptions o) override {
    // Forwards to the one-argument overload so that the address is recorded in one place.
    options.push_back(o);
    return open(std::move(url));
  }
};

class CampaignTest : public ::testing::Test {
 protected:
  platform::testing::ScopedDataDir dataDir;
  std::unique_ptr<ui::WidgetTester> tester;
  std::shared_ptr<RecordingBrowser> browser = std::make_shared<RecordingBrowser>();
  // Empty until recordAnalytics runs; analytics stays null for as long.
  std::optional<tessarin::testing::TestEnvironment> env;
  std::shared_ptr<platform::testing::RecordingAnalyticsClient> analytics;
  std::shared_ptr<platform::testing::FakeRemoteConfig> remote = std::make_shared<platform::testing::FakeRemoteConfig>();
  // Set by the builder in mount, so it is null before the first mount. It belongs to the current
  // tree and must not be used after another tree has replaced it.
  ui::BuildContext* home = nullptr;

  void SetUp() override {
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    FeatureFlagManager::resetForTesting();
    AnalyticsService::resetForTesting();
    Dimensions::resetForTesting();
    platform::InAppBrowser::setInstance(browser);
    platform::Vendors::setRemoteConfig(remote);
    tester = std::make_unique<ui::WidgetTester>();
    tester->setSurfaceSize({393, 852});
    // Pins the date to 10 March 2026, 09:00 UTC, so results that depend on today do not change
    // with the day of the run.
    tester->loop().setWallClock(DateTime::utc(2026, 3, 10, 9));
  }
  void TearDown() override {
    // Swapping in an empty tree disposes the sheets while the loop, browser and analytics still
    // exist. Draining the loop then finishes pending work before the tester and the services go.
    tester->pumpWidget(ui::SizedBox({}));
    tester->loop().runUntilIdle();
    tester.reset();
    platform::InAppBrowser::setInstance(nullptr);
    FeatureFlagManager::resetForTesting();
    env.reset();
    AnalyticsService::resetForTesting();
    platform::Vendors::reset();
    platform::SharedPrefs::reset();
  }

  void recordAnalytics() {
    // The fixture has already reset the singletons in SetUp, so the environment is told not to
    // renew them.
    env.emplace(tessarin::testing::TestEnvironmentOptions{.prefs = std::nullopt, .freshSingletons = false});
    analytics = env->analytics;
    env->startAnalytics(tester->loop());
  }
  // Dereferences env, so recordAnalytics must have been called first.
  std::vector<core::Json> captured(const std::string& event) const { return env->captured(event); }

  // The server's values, fetched.
  void serve(std::map<std::string, std::string> values) {
    runtime::unawaited(platform::Vendors::startRemoteServices());
    tester->loop().runUntilIdle();
    remote->setServerValues(std::move(values));
    runtime::unawaited(FeatureFlagManager::init());
    tester->loop().runUntilIdle();
  }

  // The sheet keeps the default height limit (9/16 of the screen); a popup taller than that
  // would be scrolled to its button.
  void tapButton(const std::string& label) {
    tester->drag(ui::find::byType<ui::SingleChildScrollView>(), {0, -600});
    tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(5));
    tester->tap(ui::find::bySemanticsLabel(label));
  }

  platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }
  bool due(const std::string& key) {
    // The loop has to run before get, because the answer arrives through a future that nothing
    // else drives.
    auto f = ModalDisplayManager::shouldShowModal(key);
    tester->loop().runUntilIdle();
    return f.get();
  }
  void at(DateTime t) { tester->loop().setWallClock(t); }
  int64_t nowMs() { return DateTime::now().millisecondsSinceEpoch(); }

  // The app around `body` (an empty page by default), in `lang`.
  void mount(ui::WidgetPtr body = nullptr, const std::string& lang = "en") {
    // The body is captured by value, so a rebuild can return the same widget again, and home is
    // refreshed on each build.
    tester->pumpWidget(ui::App({.home = ui::Builder([this, body](ui::BuildContext& c) -> ui::WidgetPtr {
                                  home = &c;
                                  return body ? body : ui::WidgetPtr(ui::SizedBox::expand());
                                }),
                                .locale = ui::Locale(lang),
                                .supportedLocales = {ui::Locale("en"), ui::Locale("ar"), ui::Locale("de")},
                                .localizationsDelegates = {appLocalizationsDelegate()},
                                .debugShowCheckedModeBanner = false}));
    tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(5));
  }
  void show(const std::string& popup, const std::string& lang = "en") {
    mount(nullptr, lang);
    runtime::unawaited(showCampaignPopup(*home, popup));
    tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(5));
  }
};

}  // namespace tessarin::testing
