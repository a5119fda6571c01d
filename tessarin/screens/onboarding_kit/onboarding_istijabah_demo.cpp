/*
 * Looks up the localized title and body through the app navigator's context and awaits one local
 * notification, with exceptions swallowed inside the coroutine.
 */
#include "tessarin/screens/onboarding_kit/onboarding_istijabah_demo.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/exits/onboarding_v9_exits.h"
#include "tessarin/utils/notifications/notification_service.h"

namespace tessarin {

runtime::Future<void> showIstijabahConfirmationNotification() {
  try {
    auto& navigator = onboardingAppNavigatorContext();
    auto* context = navigator ? navigator() : nullptr;
    const auto* l10n = context ? AppLocalizations::of(*context) : nullptr;
    // No navigator, context or localizations ends here quietly, with nothing shown.
    if (!l10n) co_return;
    const std::string title = l10n->onboardingIstijabahDemoTitle();
    const std::string body = l10n->onboardingIstijabahDemoBody();
    NotificationService service;
    // The body goes first and the title last.
    co_await service.showLocalNotificationNow(body, 128, title);
  } catch (...) {
    // A demo: nothing to report.
  }
}

}  // namespace tessarin
