#pragma once
// The prayers screen, the main tab: one day's prayer times at a time for the user's location,
// the current prayer highlighted, the count to the next, the date row with its calendar jump,
// pull to refresh, do-not-disturb; the mosque source pages while mosque timetables are active.
//
// It reads the app's managers from the providers above it (PrayerTimeManager,
// NotificationManager, ThemeManager, DateTimeManager, BannerStateManager, ShareManager,
// OrvessaStateManager; the ones it cannot do without are PrayerTimeManager and
// NotificationManager) and reaches the rest through PrayerScreenServices.

#include <functional>
#include <memory>

#include "tessarin/widgets/lifecycle_event_handler.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/view.h"

namespace tessarin {

struct PrayerScreenServices;

class PrayerScreen : public ui::StatefulWidget {
 public:
  struct Args {
    bool flag = false;  // the scaffold's flag, never read
    // Default: PrayerScreenServices::shared(), else plain defaults.
    std::shared_ptr<PrayerScreenServices> services{};
    // The day page opened on, in days from today (the host's pictures of another day).
    int initialDayOffset = 0;
    ui::Key key{};
  };
  explicit PrayerScreen(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  PrayerScreen() : PrayerScreen(Args{}) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
