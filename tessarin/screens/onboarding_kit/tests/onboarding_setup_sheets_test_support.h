#pragma once
// What the set-up sheets' tests share: preferences in memory, analytics recorded (captured
// events by name), a phone-sized tester whose time is pumped in steps (the demos loop, so
// nothing settles), and a page shown in the v9 app with the onboarding answer store.

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/testing/test_environment.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/app.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"

namespace tessarin::testing {

class SetupSheetsV9Test : public ::testing::Test {
 protected:
  platform::testing::ScopedDataDir dataDir;
  std::unique_ptr<ui::WidgetTester> tester;
  std::optional<TestEnvironment> env;
  std::shared_ptr<OnboardingProviderV3> answers;

  void SetUp() override {
    env.emplace();
    tester = std::make_unique<ui::WidgetTester>();
    TestEnvironment::phone(*tester);
    env->startAnalytics(tester->loop());
    answers = std::make_shared<OnboardingProviderV3>("v4", OnboardingServices::process());
  }
  void TearDown() override {
    tester->pumpWidget(ui::SizedBox({}));
    tester->loop().runUntilIdle();
    tester.reset();
    answers->dispose();
    platform::ChannelRegistry::instance().reset();
    env.reset();
  }

  platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

  // `wrap` adds providers around the app (the page's managers).
  void show(ui::WidgetPtr page, bool reduceMotion = false, std::function<ui::WidgetPtr(ui::WidgetPtr)> wrap = {}) {
    ui::WidgetPtr app = ui::App({.home = ui::MediaQuery({.data = ui::MediaQueryData{.size = {393, 852}, .disableAnimations = reduceMotion},
                                                         .child = std::move(page)}),
                                 .locale = ui::Locale("en"),
                                 .localizationsDelegates = {appLocalizationsDelegate()},
                                 .debugShowCheckedModeBanner = false});
    app = ui::ChangeNotifierProvider<OnboardingProviderV3>::value(answers, app);
    if (wrap) app = wrap(app);
    tester->pumpWidget(app);
    settle();
  }
  // A second of frames, not a settled tree.
  void settle() {
    for (int i = 0; i < 20; ++i) tester->pump(core::Duration::milliseconds(50));
  }
  void tapText(const std::string& text) {
    tester->tap(ui::find::text(text).last());
    tester->pump(core::Duration::milliseconds(50));
  }
  std::vector<core::Json> captured(const std::string& event) {
    runtime::unawaited(AnalyticsService::instance().flush());
    tester->loop().runUntilIdle();
    return env->captured(event);
  }
};

}  // namespace tessarin::testing
