#pragma once
// The small busy overlay of the v8 and v9 stages: nothing at first, then, once its delay has
// passed, a full-area overlay that absorbs every touch (black at 38 %, a coral ring in the
// middle). Keyed by its delay: a new delay is a new spinner with a new timer; a spinner removed
// before its time shows nothing. The stages use 250 ms while a step prepares and 300 ms while the
// flow completes.

#include <memory>

#include "core/duration.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class DelayedSpinner : public ui::StatefulWidget {
 public:
  static constexpr ui::Color kScrim = ui::Colors::black.withAlpha(0x61);
  static constexpr ui::Color kRing = ZandrelColor::coral;

  explicit DelayedSpinner(core::Duration delay);
  core::Duration delay;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
