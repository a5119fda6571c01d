#pragma once
// The tracker page's fasting button: a navy disc with the fasting icon and a red count of the
// missed fasts still to be made up (none while loading, at 0, or when the count cannot be
// read). A tap opens the fasting tracker sheet for the page; the first time, and again once 90
// days have passed, the fasting tracker's guide opens first and the tracker after it. The
// current design's button is one labelled button and reports the opening; the previous
// design's has no label of its own and reports nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "core/date_time.h"
#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class FastingTrackerIconWidget : public ui::StatefulWidget {
 public:
  struct Args {
    int64_t pageIndex = 0;
    bool infoDue = false;
    bool previousDesign = false;
    ui::Key key{};
  };
  explicit FastingTrackerIconWidget(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Whether the guide is due: never shown ("shownFastingTrackerInfoModalDate" absent or ""), or
// 90 whole days or more since; a date in the future is not due. An unreadable date fails.
bool fastingTrackerInfoDue(const std::string& stored, const core::DateTime& now);

// Where the button stands on a tracker page (design units from the top and the right edge).
inline constexpr double kFastingIconTop = 10.0 / 1.5;
inline constexpr double kFastingIconRight = 4 * 19.0;

}  // namespace tessarin
