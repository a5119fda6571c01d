#pragma once
// MenstruationInfoModal: the four-page guide to menstruation mode (the "pause button" of prayer
// tracking: switching it on, off, and fading out missed prayers by hand). Callers place it in
// a modal bottom sheet; it stores nothing.

#include <memory>

#include "ui/widgets/framework.h"

namespace tessarin {

class MenstruationInfoModal : public ui::StatelessWidget {
 public:
  // `initialPage`: the page shown first (0; the host draws the others).
  explicit MenstruationInfoModal(int initialPage = 0) : initialPage(initialPage) {}
  int initialPage;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
