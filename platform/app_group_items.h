#pragma once
// The app's way to the app-group suites: set and get items off the main loop (a user-defaults
// write is blocking file I/O). One worker for the process, so items land in the order they
// were set. Values are JSON-like: strings, numbers, booleans, lists and maps; null removes.

#include <functional>
#include <string>

#include "core/json_fwd.h"
#include "runtime/future.h"

namespace platform {

class AppGroupItemWriter {
 public:
  static AppGroupItemWriter& instance();

  // Completes with true once the item is stored; false (logged) when the suite cannot be
  // opened or written or the value has no user-defaults form.
  runtime::Future<bool> setItem(std::string key, core::Json value, std::string suite = "group.com.zandrel");
  // The stored value, or null when absent or the suite cannot be read. Data and dates come
  // back as text (DefaultsValue::toJson).
  runtime::Future<core::Json> getItem(std::string key, std::string suite = "group.com.zandrel");
  // One read-modify-write of the item under the suite file's lock: `edit` runs on the worker
  // with the stored value (null when absent) and returns the new one (null removes). Completes
  // with false (logged) when the suite cannot be opened or written or `edit` throws.
  using ItemEdit = std::function<core::Json(const core::Json& current)>;
  runtime::Future<bool> updateItem(std::string key, ItemEdit edit, std::string suite = "group.com.zandrel");
};

}  // namespace platform
