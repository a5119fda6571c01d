#pragma once
// RamadanLiveActivityBanner: the switch row of the fasting Live Activity at the foot of the
// Ramadan tab's countdown card. It offers the switch only where the system supports Live
// Activities, shows the service's state (an activity remembered is "on"), follows the system
// after its first frame and whenever its dependencies change, and starts or ends the activity
// on a tap — one toggle at a time — storing whether the app should start it at its next launch.

#include <functional>
#include <memory>

#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerTimeManager;

class RamadanLiveActivityBanner : public ui::StatefulWidget {
 public:
  struct Args {
    PrayerTimeManager* prayerTimeManager = nullptr;
    std::function<void()> onToggle{};  // after every completed toggle
    ui::Key key{};
  };
  explicit RamadanLiveActivityBanner(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
