#pragma once
// What the reveal and profile pages' tests share: a fresh analytics service and preference
// store per case, the answer store with its events recorded, and a page under reduced motion.

#include <memory>
#include <vector>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "tessarin/analytics/analytics_properties.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"

namespace tessarin::testing {

// The page as the platform shows it when animations are disabled.
inline ui::WidgetPtr withReducedMotion(ui::WidgetPtr page) {
  return ui::Builder([page](ui::BuildContext& c) {
    auto data = ui::MediaQuery::of(c);
    data.disableAnimations = true;
    return ui::MediaQuery({.data = data, .child = page});
  });
}

class ProfilePageTest : public V9Test {
 protected:
  void SetUp() override {
    V9Test::SetUp();
    AnalyticsService::resetForTesting();
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
    answers = std::make_shared<OnboardingProviderV3>(
        "v4", OnboardingServices::process(),
        [this](AnalyticsEvent, std::shared_ptr<const AnalyticsProperties> p) {
          events.push_back(p ? p->toMap() : core::Json());
        });
  }
  void TearDown() override {
    answers->dispose();
    platform::SharedPrefs::reset();
    AnalyticsService::resetForTesting();
    V9Test::TearDown();
  }
  // The wire events the analytics service holds under a name, their properties.
  static std::vector<core::Json> sent(const std::string& wireName) {
    std::vector<core::Json> out;
    for (const auto& e : AnalyticsService::instance().pendingEvents())
      if (e["event"] == wireName) out.push_back(e["properties"]);
    return out;
  }
  std::shared_ptr<platform::SharedPreferences> prefs;
  std::shared_ptr<OnboardingProviderV3> answers;
  std::vector<core::Json> events;  // the answer store's quiz events
};

}  // namespace tessarin::testing
