/*
 * Keeps the picked mosques as texts under one preferences key and watches at most one manager
 * until they are handed over. A commit is tried at once; if it fails, a listener on the manager
 * tries again at each notification and takes itself off after success. The watch is one static
 * record shared by the functions here.
 */
#include "tessarin/screens/onboarding_v9/onboarding_v9_added_mosques.h"

#include <memory>

#include "core/json.h"
#include "platform/shared_preferences.h"

namespace tessarin {
namespace {

struct Watch {
  runtime::ChangeNotifier* manager = nullptr;
  std::weak_ptr<void> alive;  // the manager's lifetime: a manager gone is forgotten
  runtime::ChangeNotifier::ListenerId listener = 0;
};

Watch& watched() {
  static Watch w;
  return w;
}

bool isWatched(const runtime::ChangeNotifier& manager) {
  const Watch& w = watched();
  // The lifetime check matters as well as the address, since a new manager can be created where a
  // dead one was.
  return w.manager == &manager && !w.alive.expired();
}

void stopWatching() {
  Watch& w = watched();
  // The raw pointer may be used only while the lifetime holds; the record is cleared either way.
  if (w.manager && !w.alive.expired()) w.manager->removeListener(w.listener);
  w = Watch{};
}

}  // namespace

void OnboardingV9AddedMosques::forEachStoredObject(const std::function<void(const core::Json&)>& each) {
  auto texts = platform::SharedPrefs::instance().getStringList(kKey);
  if (!texts) return;
  for (const auto& text : *texts) {
    core::Json object = core::Json::parse(text, nullptr, false);
    if (object.is_discarded() || !object.is_object()) continue;
    each(object);
  }
}

runtime::Future<void> OnboardingV9AddedMosques::storeTexts(std::vector<std::string> texts) {
  auto& prefs = platform::SharedPrefs::instance();
  // Removing the key for an empty list lets commitWhenAccessible return early on its key check.
  auto writing = texts.empty() ? prefs.remove(kKey) : prefs.setStringList(kKey, std::move(texts));
  co_await writing;
}

void OnboardingV9AddedMosques::forgetStored() {
  runtime::unawaited(platform::SharedPrefs::instance().remove(kKey), "removing the onboarding mosques");
}

void OnboardingV9AddedMosques::commitWhenAccessible(runtime::ChangeNotifier& manager, std::function<bool()> tryCommit) {
  if (isWatched(manager)) return;
  if (!platform::SharedPrefs::instance().containsKey(kKey)) return;
  if (tryCommit()) return;

  // The old listener's id is held only in this record, so it must be removed before the fields are
  // overwritten.
  stopWatching();  // a manager watched before this one
  Watch& w = watched();
  w.manager = &manager;
  w.alive = manager.lifetime();
  runtime::ChangeNotifier* target = &manager;
  w.listener = manager.addListener([target, tryCommit = std::move(tryCommit)] {
    if (!tryCommit()) return;
    // Leaves the record alone if it has since moved to another manager.
    if (isWatched(*target)) stopWatching();
  });
}

bool OnboardingV9AddedMosques::isWatching() {
  const Watch& w = watched();
  return w.manager && !w.alive.expired();
}

void OnboardingV9AddedMosques::resetForTesting() { stopWatching(); }

}  // namespace tessarin
