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
#include <string_view>
#include <vector>

#include "core/duration.h"
#include "runtime/future.h"

#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

enum class PrayerTime;
class NotificationManager;

// "<name>Notifications": a prayer's notification switch.
std::string onboardingV9NotificationsKey(PrayerTime prayer);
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

// What the user hears at prayer time, stored by name in "onboardingV9ReminderType".
enum class OnboardingReminderTypeV9 { notification, partialAthan, fullAthan };
inline constexpr const char* kOnboardingV9ReminderTypeKey = "onboardingV9ReminderType";

namespace onboarding_v9 {
std::string_view storedName(OnboardingReminderTypeV9 type);  // "notification", "partialAthan", "fullAthan"
std::string_view wireValue(OnboardingReminderTypeV9 type);   // "notification", "partial_athan", "full_athan"
bool playsAthan(OnboardingReminderTypeV9 type);
// The heights (design units) of the type's wave bars, from the start side.
const std::vector<double>& waveBars(OnboardingReminderTypeV9 type);
// The app's sound the preview plays: the notification sound, "Athan.aiff", "athan_long.mp3".
std::string previewAsset(OnboardingReminderTypeV9 type);
// The stored type; the notification when absent or unknown.
OnboardingReminderTypeV9 savedReminderType(platform::SharedPreferences& prefs);

// The choice applied to the notification settings: each athan prayer's athan (never its alarm),
// the six switches (granted and not muted; sunrise by the permission alone), the full-athan
// record ("Yes", the unmuted prayers and "not_requested" only where unset; else the three keys
// removed), and last the type.
runtime::Future<void> applyReminderType(platform::SharedPreferences& prefs, NotificationManager* manager,
                                        OnboardingReminderTypeV9 type);
}  // namespace onboarding_v9

// The reminder-type page of the step `notifications`: three cards, each with a preview of its
// sound under an example banner (at least 4 s; a full athan stops at 30 s; the later tap wins).
// The full-athan card opens its set-up sheet; a completed sheet continues the flow.
class OnboardingNotificationsSetupPageV9 : public ui::StatefulWidget {
 public:
  OnboardingNotificationsSetupPageV9(std::function<void()> onContinue, bool alarmAvailable, ui::Key key = {})
      : StatefulWidget(std::move(key)), onContinue(std::move(onContinue)), alarmAvailable(alarmAvailable) {}
  std::function<void()> onContinue;
  bool alarmAvailable;

  static constexpr core::Duration kBannerAtLeast = core::Duration::seconds(4);
  static constexpr core::Duration kFullAthanPreview = core::Duration::seconds(30);
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
