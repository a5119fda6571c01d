#pragma once
// FastingTrackerModal: the fasting tracker, a tall sheet that pages through days (page
// calendarStartIndex is today). On a Ramadan day the user records a missed fast with its
// reason, on a Shawwal day or a white day a Sunnah fast, and on any day makes one of the
// missed fasts up. Everything is read from and written through the app's
// FastingTrackerManager, which must be provided above the sheet.
//
// FastingOptionsRow: the reason chip of the prayer tracker's fasting row; a tap opens the
// sheet on the row's day.

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class FastingTrackerModal : public ui::StatefulWidget {
 public:
  explicit FastingTrackerModal(int64_t initialPage, ui::Key key = {})
      : StatefulWidget(std::move(key)), initialPage(initialPage) {}
  int64_t initialPage;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Opens the sheet on `page` as a modal bottom sheet (transparent, no elevation); completes when
// it closes.
runtime::Future<void> showFastingTrackerModal(ui::BuildContext& context, int64_t page);

class FastingOptionsRow : public ui::StatelessWidget {
 public:
  struct Args {
    int64_t currentDayPage = 0;
    std::string reason;  // the stored reason of that day's missed fast
    ui::Key key{};
  };
  explicit FastingOptionsRow(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
