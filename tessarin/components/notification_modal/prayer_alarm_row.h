#pragma once
// The fourth way to be told of a prayer: a system alarm. The row shows whether the prayer's
// alarm is on, explains once more what an alarm does before asking for the authorization the
// first time, and sends the user to the system settings once the authorization was refused.

#include "runtime/future.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerAlarmRow : public ui::StatefulWidget {
 public:
  struct Args {
    PrayerTime prayer = PrayerTime::fajr;
    bool enabled = false;  // the system notification permission is granted
    ui::Key key{};
  };
  explicit PrayerAlarmRow(Args a) : StatefulWidget(a.key), prayer(a.prayer), enabled(a.enabled) {}
  PrayerTime prayer;
  bool enabled;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The notice before the first request: true only when the user confirms.
struct AlarmNoticeSheet {
  static runtime::Future<bool> show(ui::BuildContext& context);
  static ui::WidgetPtr panel(ui::BuildContext& context);
};

}  // namespace tessarin
