#include "tessarin/app/app_campaign_wiring.h"

#include "platform/remote_config.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/remote_modal_display_manager.h"
#include "tessarin/components/campaigns/partner_campaign_modals.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"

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
}

}  // namespace tessarin
