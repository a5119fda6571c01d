#pragma once
// One day of one mosque's timetable: a row per prayer (sunrise included) with its athan and
// iqama times, on Fridays a row per Jumuah session after Dhuhr, the current prayer outlined,
// past rows faded, one live countdown to the first iqama still ahead, and, where reports are
// taken (today and the six days before), a tap on a row for the report wizard. Stateless: it
// rebuilds when the mosque manager (and the report outbox, when provided) notifies.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "runtime/future.h"
#include "tessarin/services/masjid/masjid_records.h"
#include "tessarin/services/masjid/masjid_report_day.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class MasjidTimetableList : public ui::StatelessWidget {
 public:
  using RowWrapper = std::function<ui::WidgetPtr(int group, int groups, ui::WidgetPtr view)>;
  struct Args {
    MasjidSummary masjid{};
    core::DateTime date{};  // the day shown, mosque-local
    bool isToday = false;
    bool isNight = false;
    bool isLargeScreen = false;
    bool militaryTime = false;
    ui::Color ink{0xFFFFFFFF};
    core::DateTime now{};  // the mosque's clock
    std::optional<int64_t> accessEpoch{};  // none: never fetches
    std::optional<MasjidDay> day{};        // given: nothing is fetched
    std::optional<bool> timesReliable{};
    std::array<std::string, 6> prayerNames{};  // Fajr, sunrise, Dhuhr, Asr, Maghrib, Isha
    RowWrapper rowWrapper{};
    bool separatorAfterLast = false;
    bool showCountdown = true;
    std::function<runtime::Future<void>(MasjidReportTarget)> onRowTap{};
    ui::Key key{};
  };
  explicit MasjidTimetableList(Args a) : ui::StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // The last row whose athan is at or before now (−1 when none, or not today).
  static int currentIndex(const MasjidDay& day, bool isToday, const core::DateTime& now);
  // "—" for a missing time, else the app's prayer-time form.
  static std::string display(const std::optional<std::string>& time, bool militaryTime);
  // The time columns' width: 64 in 24-hour mode, 86 otherwise, scaled with the screen.
  static double columnWidth(bool militaryTime);
};

}  // namespace tessarin
