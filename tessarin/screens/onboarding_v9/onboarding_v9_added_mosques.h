#pragma once
// The mosques picked on the v9 mosque page, held in "onboardingV9AddedMosques" (one JSON object
// text per mosque, in the mosque summary's JSON form) until the mosque platform can take them,
// then handed to the saved-mosques manager once and the key removed.
//
// The mosque types are the mosques room's: `Summary` is MasjidSummary (a static
// `std::optional<Summary> fromJson(const core::Json&)` that refuses an entry without "id" and
// "name" texts and numeric "lat" and "lng", and `core::Json toJson() const`); `Manager` is
// MasjidManager (a runtime::ChangeNotifier with `activeAccessEpoch()`, an optional integer, and
// `addMasjid(summary, epoch)`, which skips a mosque already saved). The caller's translation
// unit includes core/json.h.
//
// Static members only; loop-bound. Fail with "SharedPrefs not initialized" before the store is
// ready.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/json_fwd.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "runtime/future_utils.h"

namespace tessarin {

class OnboardingV9AddedMosques {
 public:
  static constexpr const char* kKey = "onboardingV9AddedMosques";

  // The stored mosques in stored order; an entry that is not JSON, not an object or refused by
  // the reader is skipped.
  template <class Summary>
  static std::vector<Summary> read() {
    std::vector<Summary> out;
    forEachStoredObject([&out](const core::Json& object) {
      if (auto mosque = Summary::fromJson(object)) out.push_back(std::move(*mosque));
    });
    return out;
  }

  // Replaces the stored list; an empty one removes the key.
  template <class Summary>
  static runtime::Future<void> write(const std::vector<Summary>& mosques) {
    std::vector<std::string> texts;
    texts.reserve(mosques.size());
    for (const auto& mosque : mosques) texts.push_back(mosque.toJson().dump());
    return storeTexts(std::move(texts));
  }

  // Commits the stored mosques once the manager's access epoch is present: at once when it is,
  // else at the first change notification after it becomes present. One manager is watched at a
  // time; a second call for the watched one does nothing, and nothing is stored: nothing to do.
  template <class Summary, class Manager>
  static void commitWhenAccessible(Manager& manager) {
    static_assert(std::is_base_of_v<runtime::ChangeNotifier, Manager>, "the mosque manager notifies its changes");
    Manager* target = &manager;
    commitWhenAccessible(manager, [target]() -> bool {
      std::optional<int64_t> epoch = target->activeAccessEpoch();
      if (!epoch) return false;
      std::vector<Summary> mosques = read<Summary>();
      forgetStored();
      for (const auto& mosque : mosques) settle(target->addMasjid(mosque, *epoch));
      return true;
    });
  }

  // Whether a manager is being watched for a pending commit.
  static bool isWatching();
  // Stops watching (tests, before the manager goes).
  static void resetForTesting();

 private:
  static void forEachStoredObject(const std::function<void(const core::Json&)>& each);
  static runtime::Future<void> storeTexts(std::vector<std::string> texts);
  static void forgetStored();  // removes the key, not awaited
  // `tryCommit` answers whether it committed.
  static void commitWhenAccessible(runtime::ChangeNotifier& manager, std::function<bool()> tryCommit);

  // What addMasjid answers is not needed here: a pending answer runs on by itself.
  template <class T>
  static void settle(runtime::Future<T> pending) {
    runtime::unawaited(std::move(pending), "adding an onboarding mosque");
  }
  template <class T>
  static void settle(const T&) {}
};

}  // namespace tessarin
