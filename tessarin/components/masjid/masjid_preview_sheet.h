#pragma once
// A mosque the user has not saved yet, shown before adding it: its map with the route, the
// day's timetable with arrows to other days (on the mosque's own clock and calendar), and
// Cancel or add. The sheet owns mosque access while its epoch is the active one: taps do
// nothing once it is over, and the sheet closes itself after that frame, adding nothing. The
// caller does the adding. Night colours follow the night at the mosque, or are forced.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/date_time.h"
#include "runtime/future.h"
#include "tessarin/services/masjid/masjid_records.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class MasjidPreviewSheet : public ui::StatefulWidget {
 public:
  struct Args {
    MasjidSummary mosque;
    int64_t epoch = 0;
    bool alwaysNight = false;
    // The choice: true to add. Unset, the sheet pops itself with the choice.
    std::function<void(bool add)> onChoice{};
    // The days shown, when given (the views and the benchmark): nothing is fetched then.
    std::function<std::optional<MasjidDay>(const core::DateTime& date)> dayOf{};
    ui::Key key{};
  };
  explicit MasjidPreviewSheet(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  // False at once, opening nothing, when the epoch is not the active one; else true only when
  // the user chose to add while the epoch lasted (a swipe or a barrier tap answers false).
  static runtime::Future<bool> show(ui::BuildContext& context, const MasjidSummary& mosque, int64_t epoch,
                                    bool alwaysNight = false);

  // The background: night from 0xFF031831 to 0xFF062447 (stops 0.3, 0.6), day from 0xFFC5DFF1
  // to white (0.1, 0.37).
  static const std::vector<ui::Color>& gradientColors(bool night);
  static const std::vector<double>& gradientStops(bool night);
  // Night at the mosque now, in its own zone (the app theme's night where the Sun gives no answer).
  static bool nightAt(const MasjidSummary& mosque, bool fallback);
};

}  // namespace tessarin
