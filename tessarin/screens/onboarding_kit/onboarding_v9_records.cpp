/*
 * Keeps the picked mosques in preferences as JSON texts and hands them to the mosque manager once
 * it has an access epoch. A commit is tried at once; if it cannot be done, a listener tries again
 * on the manager's changes, and one process-wide record tells which manager is being listened to.
 */
#include "tessarin/screens/onboarding_kit/onboarding_v9_records.h"

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"

namespace tessarin {
namespace {

struct Watch {
  MasjidManager* manager = nullptr;
  std::weak_ptr<void> alive;
  runtime::ChangeNotifier::ListenerId listener = 0;
};

Watch& watched() {
  static Watch w;
  return w;
}

// The commit: false while the mosque platform cannot take the mosques.
bool tryCommit(platform::SharedPreferences& prefs, MasjidManager& manager) {
  auto epoch = manager.activeAccessEpoch();
  if (!epoch) return false;
  auto mosques = OnboardingV9AddedMosques::read(prefs);
  // The list is read before the removal, and the removal is started before the first add.
  runtime::unawaited(prefs.remove(OnboardingV9AddedMosques::kKey), "onboarding mosques");
  for (const auto& m : mosques) manager.addMasjid(m, *epoch);
  return true;
}

}  // namespace

std::vector<MasjidSummary> OnboardingV9AddedMosques::read(platform::SharedPreferences& prefs) {
  std::vector<MasjidSummary> out;
  auto list = prefs.getStringList(kKey);
  if (!list) return out;
  for (const auto& text : *list) {
    // The false argument turns parse exceptions off, so a malformed text comes back as discarded
    // and is skipped.
    core::Json j = core::Json::parse(text, nullptr, false);
    if (j.is_discarded()) continue;
    if (auto m = MasjidSummary::fromJson(j)) out.push_back(std::move(*m));
  }
  return out;
}

runtime::Future<bool> OnboardingV9AddedMosques::write(platform::SharedPreferences& prefs,
                                                      const std::vector<MasjidSummary>& mosques) {
  if (mosques.empty()) return prefs.remove(kKey);
  std::vector<std::string> texts;
  for (const auto& m : mosques) texts.push_back(m.toJson().dump());
  return prefs.setStringList(kKey, std::move(texts));
}

void OnboardingV9AddedMosques::commitWhenAccessible(const OnboardingServices& services, MasjidManager& manager) {
  Watch& w = watched();
  // The address alone is not enough, as a new manager may stand where a dead one stood; its
  // lifetime token must be live too.
  if (w.manager == &manager && !w.alive.expired()) return;
  if (!services.prefs().containsKey(kKey)) return;
  if (tryCommit(services.prefs(), manager)) return;
  // The expiry test comes before the pointer is followed.
  if (w.manager && !w.alive.expired() && !w.manager->isDisposed()) w.manager->removeListener(w.listener);
  w.manager = &manager;
  w.alive = manager.lifetime();
  // The store reached when the manager changes, not now: it may be another by then.
  w.listener = manager.addListener([&manager, prefs = services.prefs] {
    Watch& now = watched();
    if (!tryCommit(prefs(), manager)) return;
    if (now.manager == &manager) {
      manager.removeListener(now.listener);
      now = Watch{};
    }
  });
}

void OnboardingV9AddedMosques::resetForTesting() { watched() = Watch{}; }

}  // namespace tessarin
