#pragma once
// The prayers screen's nearest-mosque page: the introduction on the first visit, the radar while
// the nearby session searches (held until the shown mosque's day is cached or failed), then that
// mosque's timetable for the shown day revealed row by row with its pills, or why nothing was
// found and "Try Again". It keeps no state of its own: the session (the app's providers) decides
// what shows and keeps it while the user swipes away and back. Adding a mosque here leaves the
// prayer-time source as it was. `NearbyMosquesBottomSheet` picks among the session's results.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/future.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class NearbyMasjidPage : public ui::StatefulWidget {
 public:
  static constexpr double kRadarSize = 80;  // at the 852-point reference
  static constexpr core::Duration kCrossFade = core::Duration::milliseconds(220);
  struct Args {
    int dayOffset = 0;  // the shown day from today, on the day pager
    bool isNight = true;
    bool isLargeScreen = false;
    bool militaryTime = false;
    ui::Color ink{0xFFFFFFFF};
    std::array<std::string, 6> prayerNames{};
    int64_t epoch = 0;
    double bottomInset = 0;
    bool isActive = false;  // the source pager's shown page
    // The one-time introduction: unseen, and what marks it seen.
    bool introUnseen = false;
    std::function<void()> onIntroSeen{};
    // The location-permission sheet, for "Try Again" with a location set by hand.
    std::function<runtime::Future<void>(ui::BuildContext&)> openPermissionSheet{};
    ui::Key key{};
  };
  explicit NearbyMasjidPage(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  // The location is the device's unless the user set it by hand ("manualMode").
  static bool locationIsLive();
};

// The picker of the nearby results: tracks "masjid_selector_viewed" and opens a sheet of one
// card per result; a tap selects it and closes the sheet. Nothing opens without a session.
class NearbyMosquesBottomSheet : public ui::StatelessWidget {
 public:
  explicit NearbyMosquesBottomSheet(bool isNight, ui::Key key = {}) : StatelessWidget(std::move(key)), isNight(isNight) {}
  bool isNight;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  static runtime::Future<void> show(ui::BuildContext& context, bool isNight);
};

}  // namespace tessarin
