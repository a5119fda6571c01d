#pragma once
// The share-the-app sheet, as small as the feedback prompt needs until the campaign modals bring
// the full one: the reward line and a share button that hands the app's message to the share
// sheet ("share_tapped" with the entry point).

#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

class ShareAppModal : public ui::StatelessWidget {
 public:
  struct Args {
    std::string entryPoint;  // "tracker_feedback"
    ui::Key key{};
  };
  explicit ShareAppModal(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
