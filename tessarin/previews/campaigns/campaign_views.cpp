#include "tessarin/previews/campaigns/campaign_views.h"

#include <memory>

#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/components/campaigns/partner_campaign_modals.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"

namespace tessarin {
namespace {

struct Popup {
  const char* view;
  const char* name;
  const char* description;
};

constexpr Popup kPopups[] = {
    {"mtn-laylatul-qadr-main", "MtnLaylatulQadrPopupMain", "My Ten Nights: never miss Laylatul Qadr, the three steps"},
    {"mtn-laylatul-qadr-calculator", "MtnLaylatulQadrPopupCalculator", "My Ten Nights: the reward calculator"},
    {"mtn-gaza", "MtnGazaPopUpBottomSheet", "My Ten Nights: emergency medical aid for Gaza"},
    {"mtn-ramadan-done-right", "MtnRamadanDoneRightPopUpBottomSheet", "My Ten Nights: Ramadan done right, every night"},
    {"launchgood-30-days", "LaunchGood30DaysModal", "LaunchGood: 30 days, 30 causes"},
    {"launchgood-ramadan-challenge", "LaunchGoodRamadanChallengeModal", "LaunchGood: the Ramadan challenge"},
    {"launchgood-donate-last-10", "LaunchGoodDonateLast10Modal", "LaunchGood: donate across the last 10 nights"},
    {"launchgood-rewarded-every-night", "LaunchGoodRewardedEveryNightModal", "LaunchGood: rewarded every night"},
    {"nzf-give-locally", "NZFGiveLocallyModal", "NZF (Charity Right): purify your wealth, feed children"},
    {"nzf-support-neighbours", "NZFSupportNeighboursModal", "NZF (Charity Right): support your neighbours"},
};

ui::WidgetPtr popupView(const std::string& name, const std::vector<std::string>& args) {
  PreviewLanguage lang = readPreviewOptions(args);
  usePreviewStore();
  // The popups read their texts from the remote configuration: its in-app defaults here.
  runtime::unawaited(
      []() -> runtime::Future<void> {
        co_await platform::Vendors::startRemoteServices();
        co_await FeatureFlagManager::installDefaults();
      }(),
      "remote defaults");
  auto opened = std::make_shared<bool>(false);
  auto home = ui::Builder([name, opened](ui::BuildContext& c) -> ui::WidgetPtr {
    if (!*opened) {
      *opened = true;
      ui::BuildContext* context = &c;
      ui::Binding::instance().addPostFrameCallback(
          [context, name](core::Duration) { runtime::unawaited(showCampaignPopup(*context, name), "campaign popup"); });
    }
    return ui::ColoredBox({.color = ui::Color(0xFF002449)});
  });
  return previewApp(home, {.lang = lang.lang.empty() ? std::nullopt : std::optional<std::string>(lang.lang), .rtl = lang.rtl});
}

}  // namespace

void registerCampaignViews(ui::raster::RenderRegistry& registry) {
  for (const auto& p : kPopups) {
    ui::raster::RenderableView view;
    view.name = p.view;
    view.description = std::string("the campaign popup ") + p.name + ": " + p.description;
    view.optionsUsage = "      --rtl  --lang CODE\n";
    const std::string name = p.name;
    view.build = [name] { return popupView(name, {}); };
    view.buildWithOptions = [name](const std::vector<std::string>& args) { return popupView(name, args); };
    onPhone(view.defaults);
    view.defaults.advance = core::Duration::milliseconds(400);  // the sheet's rise
    registry.add(std::move(view));
  }
}

}  // namespace tessarin
