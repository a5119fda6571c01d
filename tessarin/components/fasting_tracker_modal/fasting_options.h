#pragma once
// The fasting tracker's reason options and its rows of missed fasts:
// - `fastingOptionLabel`: the label of a stored reason or Sunnah kind;
// - `FastingReasonChip`: one reason chip (label, then its icon), selected coral or plain navy;
// - `MissedFastOptions`: on a Ramadan page, the five reasons a fast was missed for;
// - `MissedFastingDayWidget`: one missed fast as seen from a page: tapping it makes the fast up
//   on the page's date, moves the day's make-up to it, or undoes its make-up.
// All writes go through the provided FastingTrackerManager; the views redraw when it notifies.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "tessarin/models/fasting_day.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;
class FastingTrackerManager;

// The five missed-fast reasons, in the options' order, with their icons.
struct FastingReason {
  const char* storedValue;
  const char* icon;
};
const std::vector<FastingReason>& fastingReasons();
// The icon of a stored reason; any other value has the icon of "Other".
std::string fastingReasonIcon(const std::string& storedValue);

// Exact (case-sensitive) matches of the five reasons, "White Days" and "Shawwal"; any other value
// comes back unchanged.
std::string fastingOptionLabel(const AppLocalizations& l10n, const std::string& storedValue);

class FastingReasonChip : public ui::StatelessWidget {
 public:
  struct Args {
    std::string label;
    std::string icon;  // relative to "assets/"; a name holding "svg" is drawn as a vector
    bool selected = false;
    ui::Key key{};
  };
  explicit FastingReasonChip(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class MissedFastOptions : public ui::StatefulWidget {
 public:
  struct Args {
    FastingTrackerManager* manager = nullptr;
    int64_t currentDayPage = 0;
    std::function<void(const std::string& reason)> onOptionTap{};
    int64_t hijriOffset = 0;
    ui::Key key{};
  };
  explicit MissedFastOptions(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class MissedFastingDayWidget : public ui::StatefulWidget {
 public:
  struct Args {
    FastingDay fastingDay;
    std::vector<FastingDay> fastingDays;  // every missed fast as the sheet loaded them
    bool isMissedOnPageDay = false;
    core::DateTime pageDate;
    int64_t currentDayPage = 0;
    ui::Key key{};
  };
  explicit MissedFastingDayWidget(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  // Same year, month and day in local time.
  static bool sameDate(const core::DateTime& a, const core::DateTime& b);
  // Some fast of `fasts` was made up on `pageDate`.
  static bool didWeMakeUpAFastToday(const std::vector<FastingDay>& fasts, const core::DateTime& pageDate);
};

}  // namespace tessarin
