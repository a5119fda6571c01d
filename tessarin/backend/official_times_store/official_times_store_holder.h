#pragma once
// Keeps the opened store owner for the run and tells who asks when it becomes available.
//
// The start-up task that opens the store has a budget (750 ms); a store that opens after it
// is still attached when it opens, and everyone who took the empty reader meanwhile (the
// prayer-time manager) learns of it here: each listener is called once, with the owner, when
// it is attached; one that subscribes after that is called before subscribe returns.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/http.h"
#include "platform/shared_preferences.h"
#include "runtime/future.h"
#include "tessarin/backend/official_times_store/official_times_store.h"

namespace tessarin {

class OfficialTimesStoreHolder {
 public:
  using Listener = std::function<void(const std::shared_ptr<StoreOwner>&)>;
  using ListenerId = uint64_t;

  // The owner once attached, else null.
  const std::shared_ptr<StoreOwner>& owner() const { return owner_; }
  // The owner, or an empty reader while there is none.
  StoreReader& reader();

  // Keeps `owner` for the run and calls every listener once, in the order they subscribed.
  // A second attach is refused (core::StateError): the store is opened once per run.
  void attach(std::shared_ptr<StoreOwner> owner);
  // Attaches the owner `opening` gives whenever it arrives, however late; its result (or
  // error) is passed on, for the start-up task to race against its budget.
  runtime::Future<std::shared_ptr<StoreOwner>> attachWhenOpened(runtime::Future<std::shared_ptr<StoreOwner>> opening);

  // `listener` runs once with the owner: when it is attached, or at once when it already is
  // (then 0 is returned and nothing is kept).
  ListenerId subscribe(Listener listener);
  void unsubscribe(ListenerId id);

 private:
  std::shared_ptr<StoreOwner> owner_;
  EmptyReader empty_;
  std::map<ListenerId, Listener> listeners_;
  ListenerId next_ = 1;
};

// The store's directory: the app group's official-times/v1, else (no container) the app's
// support directory followed by official-times/v1.
std::filesystem::path officialTimesStoreDirectory();

// Opens the store for the running environment (EnvironmentManager::instance().environment() in
// the app): the client from the service-address setting (none when unset: the pinned files
// still serve), the preference store and the directory.
runtime::Future<std::shared_ptr<StoreOwner>> openOfficialTimesOwner(
    Environment environment, std::shared_ptr<platform::SharedPreferences> prefs,
    std::shared_ptr<platform::HttpClient> http = nullptr);

}  // namespace tessarin
