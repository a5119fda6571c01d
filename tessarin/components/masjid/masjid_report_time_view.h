#pragma once
// The report wizard's time page: one prayer's iqama or one Friday session on one day. The
// primary button confirms what is listed; the strip of times, the three chips and the
// earlier-or-later question correct it. Every choice sends at once through `onSend`.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "tessarin/components/masjid/masjid_report_text.h"
#include "tessarin/services/masjid/masjid_report_day.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class MasjidReportTimeView : public ui::StatefulWidget {
 public:
  enum class Mode { none, unsure, two };

  struct Receipt {
    ReportStance stance = ReportStance::confirm;
    core::Json claim;  // null for a confirmation
  };

  struct Args {
    MasjidReportTarget target;
    std::string displayName;
    MasjidReportText text;
    bool dhuhrToo = false;
    std::optional<Receipt> receipt{};
    std::function<void(MasjidReportBodyPtr)> onSend;
    std::function<void()> onClose;
    std::function<void()> onBack{};  // none on the sheet's first page
    bool changing = false;
    std::optional<std::vector<MasjidReportSlot>> slots{};  // the prayer switcher
    std::map<std::string, ReportStance> todayStances{};
    std::function<void(const MasjidReportSlot&)> onSwitch{};
    Mode initialMode = Mode::none;
  };
  explicit MasjidReportTimeView(Args a, ui::Key key = {}) : StatefulWidget(std::move(key)), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  // One chip of the strip.
  struct Chip {
    enum class Kind { time, listed, athan, hourEarlier, hourLater } kind = Kind::time;
    std::string time;  // "HH:MM"; empty for the end chips
    int offset = 0;    // minutes from the listed time, or after the athan
    bool inert = false;
    bool selected = false;
  };
  // The strip for the listed time and the athan, in the mode, with the receipt claim's choice
  // selected.
  static std::vector<Chip> strip(const std::optional<std::string>& listed, const std::optional<std::string>& athan,
                                 Mode mode, const core::Json& claim);
  // What tapping the chip claims; none for the listed chip (it confirms).
  static std::shared_ptr<const TimeClaim> claimFor(const Chip& chip, bool listed, Mode mode);
  static double heightRatio(bool hasSlots, bool showsReceiptOnly);
  // The strip's first scroll offset: the listed chip centred where the strip allows it.
  static double stripOffset(const std::vector<Chip>& chips, double viewport);
  static double switcherOffset(int selected, int count, double viewport);
};

}  // namespace tessarin
