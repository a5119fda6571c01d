/*
 * Answers whether there is a connection from a value fixed for testing, or else from the setting,
 * where just "none" means offline.
 */
#include "platform/connectivity.h"

#include "platform/settings.h"

namespace platform {
namespace {

std::optional<bool>& fixed() {
  static std::optional<bool> v;
  return v;
}

}  // namespace

runtime::Future<bool> Connectivity::hasConnection() {
  if (fixed()) co_return *fixed();
  co_return Settings::get(kSetting) != "none";
}

void Connectivity::setForTesting(std::optional<bool> connected) { fixed() = connected; }

}  // namespace platform
