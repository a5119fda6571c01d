#pragma once
// The share-the-app sheet (80 % of the safe height): the reward heading, the heart, and the
// button that hands the app's message to the share sheet anchored at the button ("share_tapped"
// with "app_referral", "share_app_modal" and the entry point: "launch_prompt",
// "settings_long_press" or "tracker_feedback"); a close button at the top end.

#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

class ShareAppModal : public ui::StatelessWidget {
 public:
  struct Args {
    std::string entryPoint;
    ui::Key key{};
  };
  explicit ShareAppModal(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
