#pragma once
// The prayer sources sheet: where the prayers screen takes its times from (the user's location
// or a saved mosque), removing saved mosques, adding one through the search view, the page the
// prayers tab opens on, and the support form. It owns mosque access while its epoch is the
// active one: every action is refused after that, and the sheet removes its own route after
// that frame, once.

#include <cstdint>
#include <string>

#include "core/date_time.h"
#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerTimetablesBottomSheet : public ui::StatefulWidget {
 public:
  static constexpr core::Duration kSwitch = core::Duration::milliseconds(260);
  struct Args {
    int64_t epoch = 0;
    bool startInSearch = false;
    std::string initialQuery{};  // the search view's, searched at once (the views)
    ui::Key key{};
  };
  explicit PrayerTimetablesBottomSheet(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  // Opens nothing and tracks nothing while mosque access is inactive; else tracks
  // "masjid_selector_viewed" and opens the sheet under the current epoch until it closes.
  static runtime::Future<void> show(ui::BuildContext& context, bool startInSearch = false);
};

}  // namespace tessarin
