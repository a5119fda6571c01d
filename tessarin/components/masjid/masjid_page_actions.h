#pragma once
// The pills under a mosque's timetable on every mosque surface: report (or, for the 5 s a sent
// report is held back, undo it), add where adding makes sense, and share. No undo is offered
// while any report sheet is open. A row too narrow for every label drops the report pill's
// label first, then the share pill's.

#include <cstdint>
#include <functional>
#include <string>

#include "core/duration.h"
#include "tessarin/services/masjid/masjid_records.h"
#include "tessarin/services/masjid/masjid_report.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class MasjidPageActions : public ui::StatefulWidget {
 public:
  struct Args {
    MasjidSummary mosque;
    int64_t epoch = 0;
    MasjidReportSurface surface = MasjidReportSurface::saved;
    bool isNight = false;
    bool active = true;  // pills react only while active
    std::function<void()> onAdd{};  // none: no add pill
    bool isSaved = false;
    ui::Key key{};
  };
  explicit MasjidPageActions(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  static constexpr int64_t kAddedMs = 2'500;
  // The seconds an undo label names: rounded up, at least 1.
  static int undoSeconds(core::Duration left);
  // Which labels fit `width` for pills that need `report`, `share` and, when non-zero, `add`
  // points with their labels, and `reportBare` without.
  struct Fit {
    bool reportLabel = true, shareLabel = true;
    bool operator==(const Fit&) const = default;
  };
  static Fit fit(double width, double report, double reportBare, double share, double add);
};

}  // namespace tessarin
