#pragma once
// The mosque preview as a sheet. Until the preview's own screen lands (its timetable day by
// day and its map) this stand-in shows the mosque's name and address with "Add Mosque" and
// "Cancel"; like every mosque sheet it is bound to the access epoch it opened in and closes
// itself, adding nothing, once that epoch ends.

#include <cstdint>
#include <functional>

#include "runtime/future.h"
#include "tessarin/services/masjid/masjid_records.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class MasjidPreviewSheet : public ui::StatefulWidget {
 public:
  struct Args {
    MasjidSummary mosque;
    int64_t epoch = 0;
    // The choice: true to add. Unset, the sheet pops itself with the choice.
    std::function<void(bool add)> onChoice{};
    ui::Key key{};
  };
  explicit MasjidPreviewSheet(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  // Opens the sheet: true when the user chose to add the mosque while the epoch lasted.
  static runtime::Future<bool> show(ui::BuildContext& context, const MasjidSummary& mosque, int64_t epoch);
};

}  // namespace tessarin
