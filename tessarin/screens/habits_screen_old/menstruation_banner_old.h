#pragma once
// The previous tracker design's "Menstruation Mode On" banner: the status banner with the
// menstruation icon, its default colours and the tighter margin every banner of this design
// uses (`oldBannerMargin`).

#include <functional>

#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace tessarin {

ui::EdgeInsets oldBannerMargin();

class MenstruationBanner : public ui::StatelessWidget {
 public:
  explicit MenstruationBanner(std::function<void()> onTap, ui::Key key = {})
      : StatelessWidget(std::move(key)), onTap(std::move(onTap)) {}
  std::function<void()> onTap;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
