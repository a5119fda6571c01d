#pragma once
// The live countdown to a mosque's next iqama, on the mosque's own clock: "m:ss", or "h:mm:ss"
// from an hour on, always left to right, each digit in a cell as wide as the widest digit so
// the text does not move sideways as it ticks. Hidden once the iqama has come.

#include <optional>
#include <string>

#include "core/date_time.h"
#include "runtime/timer.h"
#include "tessarin/services/masjid/masjid_records.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

class IqamaCountdown : public ui::StatefulWidget {
 public:
  struct Args {
    MasjidSummary summary;
    int iqamaMinutes = 0;  // since the mosque's midnight
    core::DateTime now{};  // mosque-local (a wall reading flagged UTC) when built
    ui::TextStyle style{};
    ui::Key key{};
  };
  explicit IqamaCountdown(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  // Negative after the iqama.
  static int secondsLeft(int iqamaMinutes, const core::DateTime& now);
  static std::string clockText(int seconds);
  // The spoken remaining time, in whole minutes rounded up.
  static std::string durationText(const AppLocalizations& l10n, int seconds);
};

}  // namespace tessarin
