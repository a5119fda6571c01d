#pragma once
// What the two legacy flows (v1 "/onboarding", v2 "/onboarding_v2") share: the start marks, the
// chrome over their pagers (the progress bar, the back arrow from page 1 on), the confetti burst
// and the completion behind their Bismillah buttons.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/future.h"
#include "tessarin/components/confetti/confetti.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "ui/widgets/framework.h"

namespace platform {
struct Placemark;
}

namespace tessarin {

class NotificationManager;

namespace legacy_onboarding {

// The onboarding guard marks the flow started (the app group then reads "false"); analytics is
// switched on unless a stored "isAnalyticsEnabled" false says the user opted out (v2 only).
void markFlowStarted(const OnboardingServices& services, bool enableAnalytics);

// The burst in every direction: 50 pieces, force 5 to 20, drag 0.05, 20 × 10 to 30 × 15, four
// colours; `gravity` 0.2 (v1) or 0.3 (v2).
ConfettiSettings confettiBurst(double gravity);

// The bar ((index + 1) / count, coral on grey at 10 %, scaled 10 high, inset scaled 70 and 20)
// and, from index 1 on, the coral back chevron (scaled 34) at the top start.
ui::WidgetList chrome(int index, int count, std::function<void()> onBack);

// The pages' parts: the white semi-bold title (35 on large screens, else 22 scaled), the
// location card (the eyebrow "LOCATION", an icon when given, the place: white, or white at 70 %
// when `dim`) and the switch card ("Enable Notifications").
ui::WidgetPtr title(const std::string& text);
ui::WidgetPtr locationCard(ui::WidgetPtr icon, const std::string& place, bool dim);
ui::WidgetPtr switchCard(bool on, std::function<void(bool)> onChanged);

// The locality unless empty, else the sub-administrative area unless empty, else the
// sub-locality (untrimmed; none when all three are empty).
std::optional<std::string> placemarkCity(const platform::Placemark& placemark);

// The system's answer to the notification permission for alerts, badges and sounds (all `flags`):
// true only for a grant; no answer (no plug-in) or a failed request (logged) is a refusal, so the
// page shows "Next" rather than asking for good.
runtime::Future<bool> requestNotificationPermission(const OnboardingServices& services, bool flags = true);

// Fajr to Isha: "<name>Notifications" = `on` (each awaited) and the manager's switch; then
// "allNotifications" = `on`.
runtime::Future<void> setDailyNotifications(platform::SharedPreferences& prefs, NotificationManager& manager, bool on);

// Completion: the confetti, the six prayer switches and "allNotifications" false unless
// "allNotifications" is true, "onboardingComplete", the app group's "true", the post-onboarding
// bookkeeping; v2 also the session-replay mark and the Ramadan Live Activity (started when
// supported and none runs). After 2 s, while `shown` holds, the night check and the splash.
// No completion event, no rescheduling, no resume point cleared.
struct Completion {
  ConfettiController* confetti = nullptr;
  std::function<ui::BuildContext*()> shown;  // none once the page has gone
  bool sessionAndLiveActivity = false;
  OnboardingServices services;  // the page's
};
runtime::Future<void> complete(Completion completion);

}  // namespace legacy_onboarding

}  // namespace tessarin
