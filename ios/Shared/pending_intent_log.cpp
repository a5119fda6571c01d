/*
 * Edits one list inside a user-defaults value. `append` and `acknowledge` hand `update` a callback
 * that receives the current value and returns its whole replacement, so what to keep is decided on
 * the very value being replaced, while `peek` synchronises and then just reads. The generated id
 * ties them together: it leaves with `peek` and comes back to `acknowledge`.
 */
#include "ios/Shared/pending_intent_log.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "core/json.h"
#include "platform/crypto.h"
#include "platform/user_defaults.h"

namespace ios {

namespace {

using platform::DefaultsValue;

bool isText(const DefaultsValue::Dictionary& d, const char* key, std::string_view value) {
  auto it = d.find(key);
  return it != d.end() && it->second.asString() && *it->second.asString() == value;
}

}  // namespace

std::optional<bool> PendingIntentLog::append(platform::UserDefaults& suite, std::string_view prayer, std::string_view day,
                                             const core::DateTime& now) {
  // Two runs in one process queue here; other processes wait on the file's lock.
  static std::mutex pendingIntentLogLock;
  std::lock_guard lock(pendingIntentLogLock);
  std::string id = platform::uuidV4();
  // `acknowledge` compares ids exactly, so the letter case chosen here is the one that must come
  // back.
  for (auto& c : id) c = char(std::toupper(static_cast<unsigned char>(c)));
  bool removed = false;
  bool written = suite.update(kPendingIntentLogsKey, [&](std::optional<DefaultsValue> current) -> std::optional<DefaultsValue> {
    DefaultsValue::Array list;
    if (current && current->asArray()) {
      list = *current->asArray();
      // One element that is not a dictionary discards the whole list. The erase below dereferences
      // `asDictionary()` unchecked and relies on this.
      if (!std::all_of(list.begin(), list.end(), [](const DefaultsValue& e) { return e.asDictionary() != nullptr; })) {
        list.clear();
      }
    }
    const size_t before = list.size();
    std::erase_if(list, [&](const DefaultsValue& e) {
      const auto& d = *e.asDictionary();
      return isText(d, "prayer", prayer) && isText(d, "day", day);
    });
    // Measured before the new entry is added, since the push would hide the change in size.
    removed = list.size() != before;
    list.push_back(DefaultsValue(DefaultsValue::Dictionary{
        {"id", id},
        {"prayer", std::string(prayer)},
        {"day", std::string(day)},
        {"loggedAtEpoch", int64_t(now.microsecondsSinceEpoch() / 1'000'000)},
    }));
    return DefaultsValue(std::move(list));
  });
  if (!written) return std::nullopt;
  return !removed;
}

core::Json PendingIntentLog::peek(platform::UserDefaults& suite) {
  core::Json out = core::Json::array();
  suite.synchronize();
  auto v = suite.object(kPendingIntentLogsKey);
  if (v && v->asArray()) {
    for (const auto& e : *v->asArray()) {
      if (e.asDictionary()) out.push_back(e.toJson());
    }
  }
  return out;
}

bool PendingIntentLog::acknowledge(platform::UserDefaults& suite, const std::vector<std::string>& ids) {
  if (ids.empty()) return true;
  return suite.update(kPendingIntentLogsKey, [&](std::optional<DefaultsValue> current) -> std::optional<DefaultsValue> {
    // An absent value, or one that is not an array, is handed back as it was.
    if (!current || !current->asArray()) return current;
    DefaultsValue::Array list = *current->asArray();
    std::erase_if(list, [&](const DefaultsValue& e) {
      const auto* d = e.asDictionary();
      // Elements without a text id stay in the list, whereas `append` drops a list with foreign
      // elements.
      if (!d) return false;
      auto it = d->find("id");
      if (it == d->end() || !it->second.asString()) return false;
      return std::find(ids.begin(), ids.end(), *it->second.asString()) != ids.end();
    });
    return DefaultsValue(std::move(list));
  });
}

}  // namespace ios
