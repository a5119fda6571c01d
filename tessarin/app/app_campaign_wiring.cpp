#include "tessarin/app/app_campaign_wiring.h"

#include "platform/remote_config.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/remote_modal_display_manager.h"
#include "tessarin/components/campaigns/partner_banners.h"
#include "tessarin/components/campaigns/iftar_modal.h"
#include "tessarin/components/campaigns/introducing_badges_modal.h"
#include "tessarin/components/campaigns/partner_campaign_modals.h"
#include "tessarin/components/campaigns/welcome_new_country_modal.h"
#include "tessarin/components/campaigns/whats_new_modal.h"
#include "tessarin/components/mtn/mtn_banners.h"
#include "tessarin/screens/habits_screen/habits_screen_services.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/screens/main_scaffold/tab_helper.h"
#include "tessarin/screens/settings_screen/settings_screen.h"
#include "tessarin/utils/notifications/iftar_navigation.h"
#include "ui/widgets/navigator.h"

namespace tessarin {
namespace {

// The phone's remote configuration keeps the values it last activated from one launch to the
// next; here they arrive with the process's first fetch, which the start runs after the first
// frame. The start's campaign check waits for that fetch (at most its timeout and a little).
runtime::Future<void> remoteValuesFetched() {
  const auto deadline = core::DateTime::now() + FeatureFlagManager::kFetchTimeout + core::Duration::seconds(2);
  while (core::DateTime::now() < deadline) {
    const auto* remote = platform::Vendors::remoteConfigIfStarted();
    if (remote && remote->lastFetchStatus() != platform::RemoteFetchStatus::noFetchYet) co_return;
    co_await runtime::delay(core::Duration::milliseconds(100));
  }
}

}  // namespace

void installCampaignScaffoldHooks(MainScaffoldHooks& h) {
  h.campaignDue = [](const std::string& key) {
    return [](std::string key) -> runtime::Future<bool> {
      co_await remoteValuesFetched();
      co_return co_await ModalDisplayManager::shouldShowModal(key);
    }(key);
  };
  h.nextCampaignModal = [](const std::string& key) { return ModalDisplayManager::getNextModalToShow(key); };
  h.openCampaignModal = [](ui::BuildContext& c, const std::string& name) { return showCampaignPopup(c, name); };
  h.campaignShown = [](const std::string& key) { ModalDisplayManager::updateModalShown(key); };
  h.openNewCountryModal = [](ui::BuildContext& c, const std::string& code, const std::string& name) {
    return showWelcomeNewCountryModal(c, name, code.empty() ? std::nullopt : std::optional<std::string>(code));
  };
}

void installCampaignSettingsHooks() {
  auto& shared = SettingsScreenHooks::shared();
  if (!shared) shared = std::make_shared<SettingsScreenHooks>();
  auto& h = *shared;
  if (!h.remoteConfigBanner) h.remoteConfigBanner = [](ui::BuildContext&) { return ui::WidgetPtr(RemoteConfigBanner()); };
  if (!h.partnerBanners) h.partnerBanners = [](ui::BuildContext&) { return ui::WidgetPtr(PartnerBanners()); };
  if (!h.whatsNewModal) h.whatsNewModal = [](ui::BuildContext&) { return ui::WidgetPtr(WhatsNewModal()); };
  if (!h.mtnBannerLaylatulQadr)
    h.mtnBannerLaylatulQadr = [](ui::BuildContext&) { return ui::WidgetPtr(MtnBannerLaylatulQadr({.placement = "settings"})); };
}

void installCampaignSheets() {
  auto& tracker = HabitsScreenServices::shared();
  if (!tracker) tracker = std::make_shared<HabitsScreenServices>();
  if (!tracker->openIntroducingBadges) tracker->openIntroducingBadges = showIntroducingBadgesModal;
  iftarSheet() = [](std::string source) -> ui::WidgetPtr { return IftarModal(std::move(source)); };
  // The tracker tab wherever it stands: index 3 only while the Qibla and Ramadan tabs are both
  // shown (without one of them 3 is settings, without both it is past the end).
  IftarModal::openTrackerTab() = [](ui::BuildContext& context, std::function<void(ui::BuildContext&)> onStart) {
    auto* nav = ui::Navigator::maybeOf(context);
    if (!nav) return;
    const int index = TabHelper::indexOf(ZandrelTab::trackerScreen);
    auto route = std::make_unique<ui::MaterialPageRoute>([index, onStart](ui::BuildContext&) -> ui::WidgetPtr {
      return MainScaffold({.initialIndex = index, .onStart = onStart});
    });
    runtime::unawaited(nav->pushAndRemoveUntil(std::move(route), [](const ui::Route&) { return false; }), "main tabs");
  };
}

}  // namespace tessarin
