#pragma once
// The mosque report wizard: a modal sheet that opens on the grid of topics, the Friday router
// or one row's time page, walks a page or two, hands one report to the outbox and ends on the
// thanks page. It lives only within the access epoch it was opened under; the open sheets are
// counted (the mosque pages' pills offer no undo meanwhile). Row taps exist only while the
// "masjidReports" flag is on.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "tessarin/services/masjid/masjid_records.h"
#include "tessarin/services/masjid/masjid_report.h"
#include "tessarin/components/masjid/masjid_report_time_view.h"
#include "tessarin/services/masjid/masjid_report_day.h"
#include "ui/widgets/framework.h"

namespace platform {
struct Position;
}

namespace tessarin {

class MasjidReportSheet : public ui::StatefulWidget {
 public:
  using RowTap = std::function<runtime::Future<void>(MasjidReportTarget)>;
  static constexpr int kSwitchMs = 260;
  static constexpr int kHeightMs = 320;
  static constexpr double kSlide = 0.28;

  enum class Page { opening, grid, router, time, access, status, place, facilities, note, thanks };

  struct Args {
    MasjidSummary mosque;
    std::optional<MasjidReportTarget> target{};
    int64_t epoch = 0;
    MasjidReportEntry entry = MasjidReportEntry::pill;
    MasjidReportSurface surface = MasjidReportSurface::saved;
    // The host's views start on any page: a page the grid opens then has the grid behind it,
    // the time page without a target is the Iqama tile's.
    Page startOn = Page::opening;
    // The first time page's mode (two congregations, or unsure).
    MasjidReportTimeView::Mode startMode = MasjidReportTimeView::Mode::none;
    // With startOn thanks: the report sent after the first frame (on the target's day when
    // there is a target).
    MasjidReportBodyPtr startReport{};
    // One fix of the device for the entrance pin; empty: deviceLocationOnce.
    std::function<runtime::Future<std::optional<MasjidPoint>>(ui::BuildContext&)> deviceLocationOnce{};
  };
  explicit MasjidReportSheet(Args a) : StatefulWidget(ui::Key("masjid_report_sheet")), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  // Opens nothing when the epoch is not the active one; completes when the sheet closes.
  static runtime::Future<void> show(ui::BuildContext& context, int64_t epoch, MasjidReportEntry entry,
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

  // The device's position now when it is fit to mark the entrance; none without one.
  static runtime::Future<std::optional<MasjidPoint>> deviceLocationOnce(ui::BuildContext& context);
  // A fix fit to mark the entrance: within 50 m and at most 60 s old at `now`.
  static std::optional<MasjidPoint> entranceFixOf(const platform::Position& position, const core::DateTime& now);
};

}  // namespace tessarin
