/*
 * Answers two questions about the app's store from one process-wide struct. For each, an installed
 * query takes precedence and its future is returned as it is; otherwise the held answer comes back
 * in a completed future. The two are separate, so one can be replaced by a query while the other
 * still gives the host's answer.
 */
#include "platform/app_store.h"

namespace platform {

namespace {

struct HeldStore {
  std::optional<InstallSource> source;
  std::optional<std::string> storefront;
  AppStore::InstallSourceQuery sourceQuery;
  AppStore::StorefrontQuery storefrontQuery;
};

HeldStore& heldStore() {
  static HeldStore h;
  return h;
}

}  // namespace

std::string_view toString(InstallSource source) {
  switch (source) {
    case InstallSource::appStore: return "iosAppStore";
    case InstallSource::testFlight: return "iosTestFlight";
    case InstallSource::debug: return "iosDebug";
  }
  return "iosDebug";
}

std::optional<InstallSource> installSourceFromString(std::string_view name) {
  // Compares against toString, so the names stand in one place; a new source must also join this
  // list to be parsed.
  for (auto s : {InstallSource::appStore, InstallSource::testFlight, InstallSource::debug}) {
    if (toString(s) == name) return s;
  }
  return std::nullopt;
}

runtime::Future<std::optional<InstallSource>> AppStore::installSource() {
  // The query runs anew on each call and nothing is cached. An answer set meanwhile is kept but
  // shows only once the query is cleared.
  if (heldStore().sourceQuery) return heldStore().sourceQuery();
  return runtime::Future<std::optional<InstallSource>>::value(heldStore().source);
}

runtime::Future<std::optional<std::string>> AppStore::storefrontCountryCode() {
  if (heldStore().storefrontQuery) return heldStore().storefrontQuery();
  return runtime::Future<std::optional<std::string>>::value(heldStore().storefront);
}

void AppStore::setInstallSource(std::optional<InstallSource> source) { heldStore().source = source; }
void AppStore::setStorefrontCountryCode(std::optional<std::string> alpha3) {
  heldStore().storefront = std::move(alpha3);
}
void AppStore::setInstallSourceQuery(InstallSourceQuery query) { heldStore().sourceQuery = std::move(query); }
void AppStore::setStorefrontQuery(StorefrontQuery query) { heldStore().storefrontQuery = std::move(query); }
void AppStore::reset() { heldStore() = {}; }

}  // namespace platform
