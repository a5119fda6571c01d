#pragma once
// What the Ramadan tab shows of the partner campaigns, which are built later: the donation
// banners chosen for a screen (none yet, so the group is empty) and the duas sheet (its title
// and close control until the duas' texts come with it).

#include <string>
#include <string_view>

#include "ui/widgets/framework.h"

namespace tessarin {

class RamadanBannerGroup : public ui::StatelessWidget {
 public:
  explicit RamadanBannerGroup(std::string screen, ui::Key key = {}) : StatelessWidget(std::move(key)), screen(std::move(screen)) {}
  std::string screen;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
  // Whether the screen has banners to show (the campaigns' content is not built yet: none), so
  // that their heading stands only over banners.
  static bool hasBanners(std::string_view screen);
};

class DuahListModal : public ui::StatelessWidget {
 public:
  DuahListModal() = default;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
