#pragma once
// What the Ramadan tab shows of the partner campaigns: the donation banners
// (RamadanBannerGroup, components/campaigns) and the duas sheet (its title and close control
// until the duas' texts come with it).

#include <string>
#include <string_view>

#include "tessarin/components/campaigns/ramadan_partner_banner.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class DuahListModal : public ui::StatelessWidget {
 public:
  DuahListModal() = default;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
