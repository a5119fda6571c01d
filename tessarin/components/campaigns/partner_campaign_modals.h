#pragma once
// The LaunchGood and NZF (Charity Right) campaign sheets and their six popups, and the campaign
// sheet the main scaffold opens for a popup name. A sheet sends its viewed event when built,
// its dismissed event when closed without its button; the button marks its campaigns ended
// (LaunchGood both of its campaigns), closes the sheet and after the next frame opens the
// remote address ("ramadan2026LaunchGoodURL", "ramadan2026NZFURL"; empty: the settings
// ZANDREL_LAUNCHGOOD_CAMPAIGN_URL, ZANDREL_NZF_CAMPAIGN_URL).

#include <optional>
#include <string>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class LaunchGoodModal : public ui::StatefulWidget {
 public:
  struct Args {
    std::string title, body;
    ui::WidgetPtr image{};
    std::optional<std::string> ctaLabel{};
    std::string modalType;
    ui::Key key{};
  };
  explicit LaunchGoodModal(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class NZFModal : public ui::StatefulWidget {
 public:
  struct Args {
    std::string title, body;
    ui::WidgetPtr image{};
    std::string modalType;
    ui::Key key{};
  };
  explicit NZFModal(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

#define TESSARIN_CAMPAIGN_POPUP(Name)                              \
  class Name : public ui::StatelessWidget {                        \
   public:                                                         \
    Name() = default;                                              \
    ui::WidgetPtr build(ui::BuildContext& context) const override; \
  };
TESSARIN_CAMPAIGN_POPUP(LaunchGood30DaysModal)
TESSARIN_CAMPAIGN_POPUP(LaunchGoodRamadanChallengeModal)
TESSARIN_CAMPAIGN_POPUP(LaunchGoodDonateLast10Modal)
TESSARIN_CAMPAIGN_POPUP(LaunchGoodRewardedEveryNightModal)
TESSARIN_CAMPAIGN_POPUP(NZFGiveLocallyModal)
TESSARIN_CAMPAIGN_POPUP(NZFSupportNeighboursModal)
#undef TESSARIN_CAMPAIGN_POPUP

// The popup of a name of the campaign table; any other name an empty box.
ui::WidgetPtr campaignPopupNamed(const std::string& name);

// Opens the popup as the scaffold does (transparent, no elevation, the default height limit
// and dismissal); ends when the sheet closes. The developer menu's launchers use it too.
runtime::Future<void> showCampaignPopup(ui::BuildContext& context, const std::string& name);

}  // namespace tessarin
