#pragma once
// The extra reminder cards at the end of a prayer's notification settings: for Dhuhr, Asr and
// Maghrib a reminder 15, 20 or 30 minutes before the prayer; for Isha a reminder 30 minutes
// before the middle of the night. They store their switches and minutes, keep the notification
// manager in step, send an example when a reminder is turned on, and start a scheduling run
// (which makes the reminders from the stored keys).

#include <optional>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerReminderWidget : public ui::StatefulWidget {
 public:
  struct Args {
    int option = 1;  // 1 Dhuhr, 2 Asr, 3 Maghrib
    ui::Key key{};
  };
  explicit PrayerReminderWidget(Args a) : StatefulWidget(a.key), option(a.option) {}
  int option;
  std::unique_ptr<ui::StateBase> createState() const override;

  static const std::vector<std::string>& chipOptions();  // "15 mins", "20 mins", "30 mins"
  // The integer before the first blank.
  static int minutesOf(const std::string& option);
  // 1 Dhuhr, 2 Asr, any other Maghrib.
  static PrayerTime prayerOf(int option);
  static std::string typeKeyOf(int option);        // "dhuhrReminder", …
  static std::string timeOptionKeyOf(int option);  // "dhuhrReminderTimeOption", …
  static constexpr int64_t kExampleId = 122;
};

class IshaReminderWidget : public ui::StatefulWidget {
 public:
  struct Args {
    bool isLargeScreen = false;
    ui::Key key{};
  };
  explicit IshaReminderWidget(Args a) : StatefulWidget(a.key), isLargeScreen(a.isLargeScreen) {}
  bool isLargeScreen;
  std::unique_ptr<ui::StateBase> createState() const override;
  static constexpr int64_t kExampleId = 123;
  static constexpr int kMinutes = 30;
};

// The reminders' shared chip: a small rounded label, peach when highlighted.
class ReminderChip : public ui::StatelessWidget {
 public:
  struct Args {
    std::string label;
    bool highlighted = false;
    std::function<void()> onTap{};
    ui::Key key{};
  };
  explicit ReminderChip(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
