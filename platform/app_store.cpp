#include "platform/app_store.h"

namespace platform {

namespace {

struct Held {
  std::optional<InstallSource> source;
  std::optional<std::string> storefront;
  AppStore::InstallSourceQuery sourceQuery;
  AppStore::StorefrontQuery storefrontQuery;
};

Held& held() {
  static Held h;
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
  for (auto s : {InstallSource::appStore, InstallSource::testFlight, InstallSource::debug}) {
    if (toString(s) == name) return s;
  }
  return std::nullopt;
}

runtime::Future<std::optional<InstallSource>> AppStore::installSource() {
  if (held().sourceQuery) return held().sourceQuery();
  return runtime::Future<std::optional<InstallSource>>::value(held().source);
}

runtime::Future<std::optional<std::string>> AppStore::storefrontCountryCode() {
  if (held().storefrontQuery) return held().storefrontQuery();
  return runtime::Future<std::optional<std::string>>::value(held().storefront);
}

void AppStore::setInstallSource(std::optional<InstallSource> source) { held().source = source; }
void AppStore::setStorefrontCountryCode(std::optional<std::string> alpha3) { held().storefront = std::move(alpha3); }
void AppStore::setInstallSourceQuery(InstallSourceQuery query) { held().sourceQuery = std::move(query); }
void AppStore::setStorefrontQuery(StorefrontQuery query) { held().storefrontQuery = std::move(query); }
void AppStore::reset() { held() = {}; }

}  // namespace platform
