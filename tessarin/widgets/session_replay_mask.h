#pragma once
// The analytics service's screen-replay mask: what it wraps is hidden in session replays (the
// replay's capture covers its box). Drawn on screen as it is. The host's capture records no
// picture, so here the mask only marks the place.

#include "ui/widgets/framework.h"

namespace tessarin {

class SessionReplayMask : public ui::StatelessWidget {
 public:
  explicit SessionReplayMask(ui::WidgetPtr child, ui::Key key = {}) : StatelessWidget(std::move(key)), child(std::move(child)) {}
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext&) const override { return child; }
};

}  // namespace tessarin
