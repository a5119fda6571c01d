#pragma once
// What the platform's store tells the app about itself: how it was installed (the App Store,
// TestFlight or a development build) and the storefront it is bought from. The host plays both;
// until it says otherwise the install source is unknown and there is no storefront (the store
// interface is not ready). Tests may install a query of their own (one that hangs or fails).
// Loop-bound.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/future.h"

namespace platform {

enum class InstallSource { appStore, testFlight, debug };

// The query's own names: "iosAppStore", "iosTestFlight", "iosDebug".
std::string_view toString(InstallSource source);
std::optional<InstallSource> installSourceFromString(std::string_view name);

class AppStore {
 public:
  using InstallSourceQuery = std::function<runtime::Future<std::optional<InstallSource>>()>;
  using StorefrontQuery = std::function<runtime::Future<std::optional<std::string>>()>;

  // How this copy was installed; absent when the platform cannot tell.
  static runtime::Future<std::optional<InstallSource>> installSource();
  // The storefront's country as an ISO 3166-1 alpha-3 code ("GBR"); absent when the store
  // interface is not ready or has no storefront.
  static runtime::Future<std::optional<std::string>> storefrontCountryCode();

  // The host's answers.
  static void setInstallSource(std::optional<InstallSource> source);
  static void setStorefrontCountryCode(std::optional<std::string> alpha3);
  // A query of its own in place of the host's answer; nullptr goes back to the answer.
  static void setInstallSourceQuery(InstallSourceQuery query);
  static void setStorefrontQuery(StorefrontQuery query);
  // Unknown source, no storefront, no queries (tests, between cases).
  static void reset();
};

}  // namespace platform
