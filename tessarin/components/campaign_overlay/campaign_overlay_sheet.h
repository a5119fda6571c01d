#pragma once
// The sheet two campaign links open over the tracker tab: as tall as the screen, a layer of
// black at 30 % over the screen blurred (sigma 5); a tap on the layer closes it. Whether its
// barrier and a drag close it too is fixed as it opens.

#include <functional>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class CampaignOverlaySheet : public ui::StatefulWidget {
 public:
  struct Args {
    // Told once, when the content is first built.
    std::function<void()> onFirstBuild{};
    ui::Key key{};
  };
  explicit CampaignOverlaySheet(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Opens the sheet; the future ends when it closes.
runtime::Future<void> showCampaignOverlaySheet(ui::BuildContext& context, bool dismissible,
                                               std::function<void()> onFirstBuild = {});

}  // namespace tessarin
