#pragma once
// InstallClassificationService: on the first start of an install, whether it is a first install
// or a reinstall on this store account, reported once as "app_installed". The host keeps a marker
// in the device keychain (which outlives the app) and can read the store's signed record of the
// app, with the account's first download. The work resumes across starts: a locked keychain
// repeats the classification, analytics that never came up repeats only the sending.
//
// Channel "com.zandrel.zandrel/install_classification": "readInstallInfo" (a map; none is
// empty), "writeInstallMarker" (true when written). Process-wide, loop-bound; preference access
// fails with "SharedPrefs not initialized" before the store is ready.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "runtime/future.h"

namespace tessarin {

enum class InstallType { firstInstall, reinstall };
enum class InstallDetectionMethod { keychain, appTransaction, assumed };

std::string_view toString(InstallType type);                // "first_install", "reinstall"
std::string_view toString(InstallDetectionMethod method);  // "keychain", "app_transaction", "assumed"

struct InstallClassification {
  InstallType type;
  InstallDetectionMethod method;
  bool operator==(const InstallClassification&) const = default;
};

class InstallClassificationService {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/install_classification";
  static constexpr const char* kPendingKey = "install_classification_pending";
  static constexpr const char* kReportedKey = "install_classification_reported";
  static constexpr const char* kPayloadKey = "install_classification_payload";
  static constexpr const char* kMarkerWrittenKey = "install_marker_written";
  static constexpr core::Duration kAnalyticsWaitLimit = core::Duration::seconds(90);
  static constexpr core::Duration kPollInterval = core::Duration::milliseconds(250);
  // A first download at most this long ago is this install's own.
  static constexpr core::Duration kFreshPurchaseWindow = core::Duration::hours(24);

  static InstallClassificationService& instance();

  // Once per start, before the device id is read or created: a fresh install has none yet.
  void detectFreshLaunch();
  // The start-up task "install_classification" (15 s, not awaited). Channel failures are logged.
  runtime::Future<void> classifyAndReportInstall();

  static InstallClassification classify(bool verified, std::optional<std::string> environment, bool markerPresent,
                                        core::DateTime now, std::optional<int64_t> firstDownloadMs);
  // The "app_installed" properties of the host's install information, in their order.
  static core::Json eventProperties(const InstallClassification& classification, const core::Json& info,
                                    core::DateTime now);

 private:
  runtime::Future<core::Json> readInstallInfo();
  runtime::Future<void> ensureMarker();
  runtime::Future<bool> waitForAnalytics();
};

}  // namespace tessarin
