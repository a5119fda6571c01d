#pragma once
// The mark beside a row the user has answered for. Until the report screens land it is a plain
// dot: green for a confirmation, coral for a report.

#include "tessarin/services/masjid/masjid_report.h"
#include "ui/widgets/framework.h"

namespace tessarin {

ui::WidgetPtr MasjidReportMark(ReportStance stance, bool isNight);

}  // namespace tessarin
