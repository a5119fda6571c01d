#pragma once
// Keeps the design sizes of Dimensions in step with the window: fixed-reference mode on a
// foldable, the screen height stored on every size change, and one rebuild of the whole page
// after the frame when the design scale really changed.

#include "ui/widgets/framework.h"

namespace tessarin {

class DisplayChangeScope : public ui::StatefulWidget {
 public:
  explicit DisplayChangeScope(ui::WidgetPtr child) : child(std::move(child)) {}
  ui::WidgetPtr child;
  std::unique_ptr<ui::StateBase> createState() const override;

  // Full rebuilds done so far (tests and the benchmark read it).
  static int fullRebuilds();
};

}  // namespace tessarin
