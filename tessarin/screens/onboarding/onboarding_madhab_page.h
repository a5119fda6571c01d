#pragma once
// The legacy v1 flow's madhab page, in the v1 frame: earlier or later Asr, stored and applied to
// the prayer-time manager at once; the v1 shell's footer moves on. No view event.

#include <memory>

#include "ui/widgets/framework.h"

namespace tessarin {

class OnBoardingMadhabPage : public ui::StatefulWidget {
 public:
  explicit OnBoardingMadhabPage(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
