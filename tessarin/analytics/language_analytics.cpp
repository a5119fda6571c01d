/*
 * Turns language facts into super properties and, for a change, into an event holding both the old
 * and the new side. Both go through the shared AnalyticsService.
 */
#include "tessarin/analytics/language_analytics.h"

#include "core/json.h"
#include "tessarin/analytics/analytics_service.h"

namespace tessarin {

runtime::Future<void> LanguageAnalytics::registerFacts(LanguageFacts facts) {
  core::Json props{{"app_language", facts.appLanguage}, {"app_language_source", facts.source}};
  if (facts.deviceLanguage) props["device_language"] = *facts.deviceLanguage;
  return AnalyticsService::instance().registerSuperProperties(std::move(props));
}

runtime::Future<void> LanguageAnalytics::recordChange(LanguageFacts before, LanguageFacts after) {
  // Awaited before tracking so that the change event follows the new super properties. Should
  // registering throw, the change is not tracked.
  auto registering = registerFacts(after);
  co_await registering;
  core::Json props{{"from_language", before.appLanguage},
                   {"to_language", after.appLanguage},
                   {"from_source", before.source},
                   {"to_source", after.source}};
  if (after.deviceLanguage) props["device_language"] = *after.deviceLanguage;
  auto tracking = AnalyticsService::instance().trackWithMap(AnalyticsEvent::appLanguageChanged, std::move(props));
  co_await tracking;
}

}  // namespace tessarin
