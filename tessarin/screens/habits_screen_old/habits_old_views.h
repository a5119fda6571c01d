#pragma once
// The previous tracker design's sheets: every one is a modal bottom sheet with a transparent
// background and no elevation.

#include <functional>
#include <memory>
#include <string>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

void showOldTrackerSheet(ui::BuildContext& context, std::function<ui::WidgetPtr(ui::BuildContext&)> builder);
// The same; the future ends when the sheet closes.
runtime::Future<void> showOldTrackerSheetAwaited(ui::BuildContext& context,
                                                 std::function<ui::WidgetPtr(ui::BuildContext&)> builder);

// The day's celebration: a dark rounded box over a blur with the celebration picture; it tracks
// "celebration_shown" when built and closes its route after one second.
class OldTrackerCelebration : public ui::StatefulWidget {
 public:
  explicit OldTrackerCelebration(std::string date) : date(std::move(date)) {}
  std::string date;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
