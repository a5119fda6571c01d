#pragma once
// The v3 flow's set-up pages: the notification permission (the answer becomes the master
// switch, the stored flags and every per-prayer switch; a missing iOS part or a failed request
// counts as a refusal), the reminder lead time (the three reminder slots and the lead times the
// scheduler reads), the notification message, and the madhab (earlier or later Asr, applied to
// the prayer-time manager at once).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tessarin/widgets/mock_notification_card/mock_notification_card.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

class OnboardingPageNotificationsV3 : public ui::StatefulWidget {
 public:
  explicit OnboardingPageNotificationsV3(std::function<void()> onNext, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;
  std::unique_ptr<ui::StateBase> createState() const override;
};

struct ReminderOption {
  int minutes;
  std::string imagePath;
  MockNotification mockNotification;
};

class OnboardingPickReminder : public ui::StatefulWidget {
 public:
  explicit OnboardingPickReminder(std::function<void()> onNext, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;
  static const std::vector<ReminderOption>& options();
  // The option of a stored "minsOption1" ("20 mins": the minutes before its first space).
  static std::optional<int> restoredIndex(const std::optional<std::string>& stored);
  std::unique_ptr<ui::StateBase> createState() const override;
};

struct OnboardingNotificationOption {
  std::function<std::string(const AppLocalizations&)> label;
  std::string value;  // as stored in "notif_message"
  std::string imagePath;
};

class OnboardingPickNotification : public ui::StatefulWidget {
 public:
  explicit OnboardingPickNotification(std::function<void()> onNext, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;
  static const std::vector<OnboardingNotificationOption>& options();
  static constexpr int kRandomise = 4;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingPageMadhabV3 : public ui::StatefulWidget {
 public:
  explicit OnboardingPageMadhabV3(std::function<void()> onNext, ui::Key key = {})
      : StatefulWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// One madhab option: its name and schools on the first line, its mithl below; the border and
// first line in peach when selected. What the three flows' pages share.
struct MadhabOptionLook {
  double nameSize, schoolsSize, mithlSize;
  ui::Color mithlColor;
  double verticalPadding;
  std::optional<double> width;  // none: the width given
};
// The v2 and v1 pages' option look (second lines white at 50 %, scaled 10).
MadhabOptionLook legacyMadhabOptionLook();
// The choice applied to the context's prayer-time manager (shafi for the earlier Asr).
void applyMadhab(ui::BuildContext& context, bool earlier);
ui::WidgetPtr madhabOption(const std::string& name, const std::string& schools, const std::string& mithl,
                           bool selected, const MadhabOptionLook& look, std::function<void()> onTap);

}  // namespace tessarin
