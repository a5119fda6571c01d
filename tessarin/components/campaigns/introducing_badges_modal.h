#pragma once
// The streak badges' one-time introduction (65 % of the safe height): the heading, the line, the
// six badge pictures in a grid of three, and "Build My Streak", which only closes the sheet.

#include <string>
#include <vector>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class IntroducingBadgesModal : public ui::StatelessWidget {
 public:
  IntroducingBadgesModal();
  std::vector<std::string> badgeImages;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// Opens the sheet (transparent, as high as it wants); ends when it closes.
runtime::Future<void> showIntroducingBadgesModal(ui::BuildContext& context);

}  // namespace tessarin
