#pragma once
// One row of the prayers screen's list (PrayerTimeSlot) and its accessibility node
// (PrayerTimeSemantics): the name, the time and the notification icon, the current row's
// border, the finished rows dimmed, the separators.

#include <functional>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class NotificationManager;

// What a row's icon box shows.
enum class PrayerRowIcon { none, mutedBell, bell, megaphone, doubleBell, smartAlarm };

// The icon of a row of notification index n (Part of the row rules: reminders, alarms, the
// muted bell whenever the system or the app keeps notifications off).
PrayerRowIcon prayerRowIcon(const NotificationManager& notifications, int n, bool inertRow, bool systemAllowed,
                            bool appAllowed);

class PrayerTimeSlot : public ui::StatelessWidget {
 public:
  struct Args {
    core::DateTime prayerTime;
    // Shown in place of the time where the row has none (an Asr a madhab does not have that
    // day); such a row is never the current one.
    std::optional<std::string> noTimeText;
    core::DateTime currentPrayerTime;
    bool isFinished = false;
    bool isAdditionalTime = false;
    bool isNight = false;
    bool fajrTheme = false;
    int64_t pageIndex = 0;
    bool militaryTime = true;
    bool isTablet = false;
    std::string prayerName;
    // The Asr suffix of the both-Asr rows ("" for the others).
    std::string mithlSuffix;
    int rowNumber = 0;
    bool isDuhaRow = false;
    bool bannerShown = false;
    // The row just above the highlighted one (it leaves out its bottom separator).
    bool beforeCurrent = false;
    PrayerRowIcon icon = PrayerRowIcon::none;
    ui::Color color = ZandrelColor::navy;
    ui::Key key{};
  };
  explicit PrayerTimeSlot(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  bool isCurrent() const;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
  static ui::Color separatorColor();
};

class PrayerTimeSemantics : public ui::StatelessWidget {
 public:
  struct Args {
    std::string label;
    std::string timeText;
    std::optional<std::string> notificationStatus{};
    bool isCurrentPrayer = false;
    std::string currentPrayerText;
    std::optional<std::string> hint{};
    std::function<void()> onTap{};
    ui::WidgetPtr child{};
    ui::Key key{};
  };
  explicit PrayerTimeSemantics(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  // The time, the notification status and the current-prayer text, joined by ", ".
  std::string value() const;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
