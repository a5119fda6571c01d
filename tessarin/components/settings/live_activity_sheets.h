#pragma once
// The two Live Activity sheets the main tabs open: the notice that the system has Live
// Activities off for the app (open the settings, or stop the prayer reminders), and the Ramadan
// countdown's presentation with its lock-screen preview (turn it on or off). Both close
// themselves after their action; a busy flag ignores repeated taps meanwhile.

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class LiveActivitiesOffSheet : public ui::StatefulWidget {
 public:
  explicit LiveActivitiesOffSheet(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class RamadanLiveActivityBottomSheet : public ui::StatefulWidget {
 public:
  explicit RamadanLiveActivityBottomSheet(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

runtime::Future<void> showLiveActivitiesOffSheet(ui::BuildContext& context);
runtime::Future<void> showRamadanLiveActivityBottomSheet(ui::BuildContext& context);

}  // namespace tessarin
