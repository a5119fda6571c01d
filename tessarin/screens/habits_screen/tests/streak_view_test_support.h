#pragma once
// Shared by the streak views' tests: the haptic fixture with the tuning loaded (the practice
// slots' base), analytics recorded by the vendor's test client, a phone-sized app in English or
// Arabic whose home pushes the view under test, 10 ms frames.

#include <cstdlib>
#include <string>
#include <vector>

#include "core/json.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/screens/habits_screen/tests/slot_test_support.h"
#include "tessarin/testing/test_environment.h"
#include "tessarin/utils/environment_manager.h"
#include "ui/controls/app.h"
#include "ui/testing/finders.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin::testing {

class StreakViewTest : public SlotTestBase {
 protected:
  void SetUp() override {
    SlotTestBase::SetUp();
    env.emplace(TestEnvironmentOptions{.prefs = std::nullopt});
    analytics = env->analytics;
    EnvironmentManager::resetForTesting();
    FeatureFlagManager::resetForTesting();
    TestEnvironment::phone(t);
  }
  void TearDown() override {
    SlotTestBase::TearDown();
    FeatureFlagManager::resetForTesting();
    env.reset();
  }

  // An app whose home page pushes `route()` on "Open".
  void showOver(std::function<std::unique_ptr<ui::Route>()> route, const std::string& lang = "en") {
    std::vector<ui::Locale> locales;
    for (const char* l : {"en", "ar", "de", "es", "fr", "it", "nl", "tr"}) locales.emplace_back(l);
    ui::WidgetPtr home = ui::Builder([route](ui::BuildContext& context) -> ui::WidgetPtr {
      ui::BuildContext* c = &context;
      return ui::Center({.child = ui::GestureDetector({.onTap = [c, route] { runtime::unawaited(ui::Navigator::push(*c, route())); },
                                                       .child = ui::Text("Open")})});
    });
    ui::WidgetPtr tree = ui::App({.home = home,
                                  .locale = ui::Locale(lang),
                                  .supportedLocales = locales,
                                  .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                                  .debugShowCheckedModeBanner = false});
    if (prayers) tree = ui::ChangeNotifierProvider<PrayerTimeManager>::value(prayers, tree);
    t.pumpWidget(tree);
    t.tap(ui::find::text("Open"));
    t.pump();
  }
  bool shows(const std::string& text) { return t.any(ui::find::text(text)); }

  // The events tracked so far, without the stamps every event carries (analytics started on the first call, which sends the queue).
  std::vector<core::Json> events(const std::string& name) {
    if (!analyticsStarted_) {
      analyticsStarted_ = true;
      runtime::unawaited(AnalyticsService::instance().initialize(true));
    }
    t.loop().runUntilIdle();
    std::vector<core::Json> out = env->captured(name);
    for (core::Json& props : out) {
      props.erase("device_utc_offset_minutes");  // stamped on every event
      props.erase("event_occurred_at");
    }
    return out;
  }

  std::optional<TestEnvironment> env;
  std::shared_ptr<platform::testing::RecordingAnalyticsClient> analytics;

 private:
  bool analyticsStarted_ = false;
};

}  // namespace tessarin::testing
