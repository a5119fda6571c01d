#pragma once
// The report sheet's entry points. Until the report wizard lands, the sheet is a plain one
// naming the mosque and what is reported; it is counted among the open report sheets while it
// shows (the pills offer no undo meanwhile). Row taps exist only while reports are on.

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "tessarin/services/masjid/masjid_records.h"
#include "tessarin/services/masjid/masjid_report.h"
#include "tessarin/services/masjid/masjid_report_day.h"
#include "ui/widgets/framework.h"

namespace tessarin {

struct MasjidReportSheet {
  MasjidReportSheet() = delete;
  using RowTap = std::function<runtime::Future<void>(MasjidReportTarget)>;

  // Opens nothing when the epoch is not the active one. `entry`: "pill" or "row".
  static runtime::Future<void> show(ui::BuildContext& context, int64_t epoch, std::string entry,
                                    const MasjidSummary& mosque, MasjidReportSurface surface,
                                    std::optional<MasjidReportTarget> target = std::nullopt);
  // The timetable's row tap for the surface; none while the "masjidReports" flag is off. The
  // context must outlive the list it is given to (the surface's own).
  static RowTap rowTap(ui::BuildContext& context, int64_t epoch, const MasjidSummary& mosque,
                       MasjidReportSurface surface);
  // The report sheets open now, and what notifies when that count changes (while a sheet
  // mounts or is disposed: listeners that rebuild wait for the frame).
  static int openSheets();
  static runtime::ChangeNotifier& openSheetsChanged();
};

}  // namespace tessarin
