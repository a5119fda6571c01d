#pragma once
// A frosted box: what lies behind it is blurred, then tinted, within rounded corners, with a
// soft shadow around it.

#include <optional>

#include "ui/foundation/color.h"
#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class BlurryContainer : public ui::StatelessWidget {
 public:
  struct Args {
    ui::Color color{0x00000000};  // the tint over the blur
    double blur = 5;              // logical pixels
    ui::EdgeInsets padding{};
    double borderRadius = 0;
    std::optional<ui::Color> shadowColor{};
    std::optional<double> width{}, height{};
    ui::WidgetPtr child{};
    ui::Key key{};
  };
  explicit BlurryContainer(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
