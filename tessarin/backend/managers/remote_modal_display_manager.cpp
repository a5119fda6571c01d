/*
 * Decides whether a campaign popup may show and which one is next, from the remote flag and the
 * preference store. The methods meet only in the store: shouldShowModal reads what
 * updateModalShown and setDonationClicked write, and records nothing itself. A caller that shows a
 * popup must therefore report it, or the waiting time never starts.
 */
#include "tessarin/backend/managers/remote_modal_display_manager.h"

#include "core/date_time.h"
#include "platform/log.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/feature_flag_manager.h"

namespace tessarin {
namespace {

void console(const std::string& line) { platform::log(platform::LogLevel::debug, "campaigns", line); }

const std::vector<std::string>* modalsOf(const std::string& key) {
  for (const auto& [campaign, modals] : FeatureFlagManager::featureFlagModalMap()) {
    if (campaign == key) return &modals;
  }
  return nullptr;
}

}  // namespace

runtime::Future<bool> ModalDisplayManager::shouldShowModal(const std::string& key) {
  auto& prefs = platform::SharedPrefs::instance();
  auto flag = FeatureFlagManager::featureFlagFromString(key);
  console("Feature flag: " +
          (flag ? "FeatureFlag." + std::string(FeatureFlagManager::featureAsString(*flag)) : "null"));
  const bool enabled = flag && FeatureFlagManager::isEnabled(*flag);
  console(std::string("isEnabled: ") + (enabled ? "true" : "false"));
  // A key that names no flag ends here too, before its stored state is read.
  if (!enabled) co_return false;
  const int64_t lastShown = prefs.getInt(key + "_lastShown").value_or(0);
  const bool donated = prefs.getBool(key + "_donationClicked").value_or(false);
  console(std::string("donationClicked: ") + (donated ? "true" : "false"));
  console("lastShown: " + std::to_string(lastShown));
  if (donated) co_return false;
  const int64_t now = core::DateTime::now().millisecondsSinceEpoch();
  // A last showing in the future (clock set back) gives a negative difference: not yet.
  co_return now - lastShown > kCooldownMs || lastShown == 0;
}

std::string ModalDisplayManager::getNextModalToShow(const std::string& key) {
  auto& prefs = platform::SharedPrefs::instance();
  const auto* modals = modalsOf(key);
  if (!modals || modals->empty()) return "";
  const int64_t size = int64_t(modals->size());
  const int64_t stored = prefs.getInt(key + "_currentModal").value_or(0);
  // The second modulo brings a negative stored index into range: with 3 popups, -1 gives -1, then
  // 2, and 2 is used; a stored 7 gives 1.
  const int64_t index = ((stored % size) + size) % size;
  const std::string& name = (*modals)[size_t(index)];
  console(name);
  // The rotation moves on when a name is handed out, not when the popup appears. The write is not
  // awaited, so the name returns without waiting for it.
  runtime::unawaited(prefs.setInt(key + "_currentModal", (index + 1) % size), "campaign rotation");
  return name;
}

void ModalDisplayManager::updateModalShown(const std::string& key) {
  auto& prefs = platform::SharedPrefs::instance();
  // The time is taken at the call, not when the write completes.
  runtime::unawaited(prefs.setInt(key + "_lastShown", core::DateTime::now().millisecondsSinceEpoch()),
                     "campaign shown");
}

void ModalDisplayManager::setDonationClicked(const std::string& key) {
  auto& prefs = platform::SharedPrefs::instance();
  runtime::unawaited(prefs.setBool(key + "_donationClicked", true), "campaign donation");
}

}  // namespace tessarin
