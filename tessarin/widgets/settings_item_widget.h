#pragma once
// SettingsItemWidget: a settings-style row — an icon (an asset whose name holds "svg" is drawn
// as a vector image, any other as a raster one), the title and a chevron — that runs its action
// on a tap. One accessible button named by the title.

#include <functional>
#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

class SettingsItemWidget : public ui::StatelessWidget {
 public:
  struct Args {
    std::string title;
    std::string iconAsset;  // relative to "assets/"
    std::function<void()> onTap{};
    ui::Key key{};
  };
  explicit SettingsItemWidget(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
