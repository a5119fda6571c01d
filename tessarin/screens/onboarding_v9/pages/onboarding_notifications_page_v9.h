#pragma once
// The v9 notification pages: the permission page (the five prayer rows that light up on a
// grant, each with its bell) and the round status mark it shares with the location page.
//
// What they store, read by the completion and the notification manager:
// "onboardingV9NotificationPermissionAsked" (true once the system was asked, whatever it said),
// "hasNotificationsPermission", "notificationsEnabled", "allNotifications", the prayers'
// "<name>Notifications" and their mutes "onboardingV9Muted_<name>" (absent = not muted).
// A refusal switches off all twelve prayer times; a failed request counts as a refusal.

#include <array>
#include <functional>
#include <string>

#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

enum class PrayerTime;

// "onboardingV9Muted_" and the prayer's name ("fajr" … "isha").
std::string onboardingV9MutedKey(PrayerTime prayer);
// The five prayers of the reminder rows, in order.
const std::array<PrayerTime, 5>& onboardingV9ReminderPrayers();

// A filled circle with a bold tick (positive) or cross centred in it.
class OnboardingStatusCircleV9 : public ui::StatelessWidget {
 public:
  OnboardingStatusCircleV9(bool positive, double size, ui::Color color, ui::Color markColor, ui::Key key = {})
      : StatelessWidget(std::move(key)), positive(positive), size(size), color(color), markColor(markColor) {}
  bool positive;
  double size;
  ui::Color color;
  ui::Color markColor;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The permission page of the step `notificationPermission`. Its state asks the system once
// (alert, badge, sound), and on every resume of the app picks up what the user changed in the
// system's settings (only "granted" grants; the change shows without animation). The bells
// mute a prayer only after a grant.
class OnboardingNotificationPermissionPageV9 : public ui::StatefulWidget {
 public:
  explicit OnboardingNotificationPermissionPageV9(std::function<void()> onContinue, ui::Key key = {})
      : StatefulWidget(std::move(key)), onContinue(std::move(onContinue)) {}
  std::function<void()> onContinue;

  static constexpr const char* kRowImage = "assets/crescent_logo.png";
  static constexpr int kOutcomeMs = 2800;
  // The i-th row lights (and its haptic plays) this long after the grant.
  static constexpr int rowDelayMs(int index) { return 300 + 220 * index; }
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
