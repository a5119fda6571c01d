/*
 * Each call moves its arguments into a lambda, hands that to one shared worker and returns the
 * future of its result. On the worker the suite is opened by name anew for that call, and one that
 * does not open gives false or null. Values cross between JSON and the user-defaults form here, so
 * callers see JSON only.
 */
#include "platform/app_group_items.h"

#include "core/json.h"
#include "platform/defaults_file.h"
#include "platform/log.h"
#include "platform/user_defaults.h"
#include "runtime/worker.h"

namespace platform {

namespace {

runtime::Worker& worker() {
  static runtime::Worker w("app-group");
  return w;
}

}  // namespace

AppGroupItemWriter& AppGroupItemWriter::instance() {
  static AppGroupItemWriter writer;
  return writer;
}

runtime::Future<bool> AppGroupItemWriter::setItem(std::string key, core::Json value, std::string suite) {
  return worker().run([key = std::move(key), value = std::move(value), suite = std::move(suite)]() -> bool {
    auto defaults = UserDefaults::suite(suite);
    if (!defaults) return false;
    // Null is handled before the conversion because it means removal; the result is then the one
    // remove() gives.
    if (value.is_null()) return defaults->remove(key);
    try {
      return defaults->set(key, DefaultsValue::fromJson(value));
    } catch (const std::exception& e) {
      log(LogLevel::error, "platform.appgroup", "Item " + key + " not stored: " + e.what());
      return false;
    }
  });
}

runtime::Future<core::Json> AppGroupItemWriter::getItem(std::string key, std::string suite) {
  return worker().run([key = std::move(key), suite = std::move(suite)]() -> core::Json {
    auto defaults = UserDefaults::suite(suite);
    if (!defaults) return nullptr;
    auto v = defaults->object(key);
    return v ? v->toJson() : core::Json(nullptr);
  });
}

runtime::Future<bool> AppGroupItemWriter::updateItem(std::string key, ItemEdit edit, std::string suite) {
  return worker().run([key = std::move(key), edit = std::move(edit), suite = std::move(suite)]() -> bool {
    auto defaults = UserDefaults::suite(suite);
    if (!defaults) return false;
    try {
      // The suite file's own locked read-modify-write: no other process writes in between.
      DefaultsFile(defaults->path()).update([&](DefaultsValue::Dictionary& values) {
        auto it = values.find(key);
        // With 4 stored, an `edit` that adds one gets 4 and its 5 replaces it; with no such key it
        // gets null. When it throws, neither branch below runs, and the catch outside turns a
        // std::exception into false.
        core::Json next = edit(it == values.end() ? core::Json(nullptr) : it->second.toJson());
        if (next.is_null()) {
          values.erase(key);
        } else {
          values.insert_or_assign(key, DefaultsValue::fromJson(next));
        }
      });
      return true;
    } catch (const std::exception& e) {
      log(LogLevel::error, "platform.appgroup", "Item " + key + " not updated: " + e.what());
      return false;
    }
  });
}

}  // namespace platform
