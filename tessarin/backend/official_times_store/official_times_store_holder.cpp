/*
 * Hands out the run's one store owner, with an empty reader standing in until there is one.
 * Opening builds the client, picks the directory and returns a future; attachWhenOpened awaits
 * such a future and passes its owner to attach, which keeps it and calls the waiting listeners.
 * Subscribing looks at the same owner pointer, so a listener is either called at once or kept for
 * that attach.
 */
#include "tessarin/backend/official_times_store/official_times_store_holder.h"

#include "core/errors.h"
#include "platform/paths.h"

namespace tessarin {

StoreReader& OfficialTimesStoreHolder::reader() {
  if (owner_) return *owner_;
  return empty_;
}

void OfficialTimesStoreHolder::attach(std::shared_ptr<StoreOwner> owner) {
  if (!owner) throw core::ArgumentError("is required", "owner");
  if (owner_) throw core::StateError("The official-times store is already attached");
  // Set before any listener runs, so one that calls reader() or subscribe() from inside its call
  // already finds the owner.
  owner_ = std::move(owner);
  // Listeners may subscribe or unsubscribe others while being called; each runs once.
  std::map<ListenerId, Listener> waiting = std::move(listeners_);
  // A moved-from map is valid but its content is unspecified; clearing makes it surely empty.
  listeners_.clear();
  std::shared_ptr<StoreOwner> attached = owner_;
  for (auto& [id, listener] : waiting) listener(attached);
}

runtime::Future<std::shared_ptr<StoreOwner>> OfficialTimesStoreHolder::attachWhenOpened(
    runtime::Future<std::shared_ptr<StoreOwner>> opening) {
  std::shared_ptr<StoreOwner> owner = co_await opening;
  attach(owner);
  co_return owner;
}

OfficialTimesStoreHolder::ListenerId OfficialTimesStoreHolder::subscribe(Listener listener) {
  if (owner_) {
    listener(owner_);
    // Kept ids start at 1, so passing this 0 to unsubscribe erases nothing.
    return 0;
  }
  ListenerId id = next_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void OfficialTimesStoreHolder::unsubscribe(ListenerId id) { listeners_.erase(id); }

std::filesystem::path officialTimesStoreDirectory() {
  if (std::optional<std::filesystem::path> dir = platform::AppGroup::officialTimesDirectory()) return *dir;
  return platform::Paths::applicationSupportDirectory() / std::string(platform::AppGroup::kOfficialTimesPath);
}

runtime::Future<std::shared_ptr<StoreOwner>> openOfficialTimesOwner(Environment environment,
                                                                    std::shared_ptr<platform::SharedPreferences> prefs,
                                                                    std::shared_ptr<platform::HttpClient> http) {
  std::optional<OfficialTimesClient> client;
  std::filesystem::path directory;
  // A throw while building the client or finding the directory becomes a failed future, so callers
  // have one error path.
  try {
    client = OfficialTimesClient::forEnvironment(environment, std::move(http));
    directory = officialTimesStoreDirectory();
  } catch (...) {
    return runtime::Future<std::shared_ptr<StoreOwner>>::error(std::current_exception());
  }
  return OfficialTimesStore::openOwner(std::move(client), std::string(environmentName(environment)), std::move(prefs),
                                       std::move(directory));
}

}  // namespace tessarin
