/*
 * Decides once per install whether it is new or a reinstall, and sends the result as one event.
 * The service object has no fields: progress lives in four preferences (pending, payload,
 * reported, marker written), so a later start can pick up where an earlier one stopped.
 * detectFreshLaunch must set the pending mark before classifyAndReportInstall runs, since a
 * missing mark is treated like an old install. From there the host's answer is classified, stored
 * as a payload, followed by the keychain marker, and sent once analytics is up.
 */
#include "tessarin/services/telemetry/install_classification_service.h"

#include "core/errors.h"
#include "core/json.h"
#include "platform/channels.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_filter.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/utils/text.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

// Only an exact true counts for the host's flags.
bool flag(const core::Json& info, const char* key) {
  auto it = info.find(key);
  return it != info.end() && it->is_boolean() && it->get<bool>();
}

// A value of another type reads as absent, so a numeric transaction id is left out of the event
// instead of being converted.
std::optional<std::string> text(const core::Json& info, const char* key) {
  auto it = info.find(key);
  if (it != info.end() && it->is_string()) return it->get<std::string>();
  return std::nullopt;
}

// A number with a fraction part reads as absent too; without a first download date, classify falls
// back to an assumed first install unless the marker was found.
std::optional<int64_t> integer(const core::Json& info, const char* key) {
  auto it = info.find(key);
  if (it != info.end() && it->is_number_integer()) return it->get<int64_t>();
  return std::nullopt;
}

// Used for the log line: strings come without JSON quotes, and a property that was left out shows
// as null.
std::string describeValue(const core::Json& props, const char* key) {
  auto it = props.find(key);
  if (it == props.end() || it->is_null()) return "null";
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

}  // namespace

std::string_view toString(InstallType type) {
  return type == InstallType::firstInstall ? "first_install" : "reinstall";
}

std::string_view toString(InstallDetectionMethod method) {
  switch (method) {
    case InstallDetectionMethod::keychain: return "keychain";
    case InstallDetectionMethod::appTransaction: return "app_transaction";
    case InstallDetectionMethod::assumed: return "assumed";
  }
  // Reached only for a value outside the enumerators.
  return "assumed";
}

InstallClassificationService& InstallClassificationService::instance() {
  static InstallClassificationService service;
  return service;
}

void InstallClassificationService::detectFreshLaunch() {
  auto& prefs = platform::SharedPrefs::instance();
  // The pending key is tested for presence, not for true: a stored false already means an older
  // install. Recomputing a stored true on a later start would turn it into false once a device id
  // exists, and the install would go unreported.
  if (prefs.getBool(kReportedKey) == true || prefs.containsKey(kPendingKey)) return;
  runtime::unawaited(prefs.setBool(kPendingKey, !prefs.containsKey(AnalyticsFilter::kDeviceIdKey)),
                     "storing the install classification mark");
}

InstallClassification InstallClassificationService::classify(bool verified, std::optional<std::string> environment,
                                                             bool markerPresent, core::DateTime now,
                                                             std::optional<int64_t> firstDownloadMs) {
  // The marker outranks the store record: even a first download one hour ago is a reinstall when
  // the marker is there.
  if (markerPresent) return {InstallType::reinstall, InstallDetectionMethod::keychain};
  // The store date is used only from a verified production record, compared without regard to
  // case. Anything else, including the empty information left by a failed host call, ends as an
  // assumed first install.
  if (!verified || !environment || asciiLower(*environment) != "production" || !firstDownloadMs) {
    return {InstallType::firstInstall, InstallDetectionMethod::assumed};
  }
  auto firstDownload = core::DateTime::fromMillisecondsSinceEpoch(*firstDownloadMs, true);
  // The bound is inclusive: exactly 24 hours is still a first install, 25 hours is a reinstall. A
  // date later than now gives a negative difference and so counts as fresh.
  bool fresh = now.difference(firstDownload) <= kFreshPurchaseWindow;
  return {fresh ? InstallType::firstInstall : InstallType::reinstall, InstallDetectionMethod::appTransaction};
}

core::Json InstallClassificationService::eventProperties(const InstallClassification& c, const core::Json& info,
                                                         core::DateTime now) {
  core::Json p{{"install_type", toString(c.type)},
               {"detection_method", toString(c.method)},
               {"keychain_marker_found", flag(info, "keychainMarkerPresent")},
               {"app_transaction_supported", flag(info, "appTransactionSupported")},
               {"app_transaction_verified", flag(info, "appTransactionVerified")}};
  if (auto env = text(info, "environment")) p["app_transaction_environment"] = *env;
  // Independent of the classification: a sandbox record's date is reported even though classify
  // did not use it.
  if (auto ms = integer(info, "originalPurchaseDateMs")) {
    auto purchase = core::DateTime::fromMillisecondsSinceEpoch(*ms, true);
    p["original_purchase_date"] = purchase.toIso8601String();
    // Whole days only: 3 days and 5 hours gives 3.
    p["days_since_original_purchase"] = now.difference(purchase).inDays();
  }
  for (auto [from, to] : {std::pair{"originalAppVersion", "original_app_version"},
                          std::pair{"appTransactionId", "app_transaction_id"},
                          std::pair{"appTransactionError", "app_transaction_error"}}) {
    if (auto v = text(info, from)) p[to] = *v;
  }
  return p;
}

runtime::Future<core::Json> InstallClassificationService::readInstallInfo() {
  try {
    auto asking = platform::MethodChannel(kChannel).invokeMethod("readInstallInfo");
    core::Json info = co_await asking;
    // An answer that is not a map is replaced by an empty one, so the helpers above can look up
    // keys in whatever this returns.
    co_return info.is_object() ? info : core::Json::object();
  } catch (const platform::MissingPluginException&) {
    ZandrelLogger::error("InstallClassification: channel not registered on native side");
  } catch (...) {
    ZandrelLogger::error("InstallClassification: readInstallInfo failed: " + describeError(std::current_exception()));
  }
  // A failed call does not defer the work. The caller goes on with empty information, in which all
  // flags are false; only an explicit keychainUnavailable from the host postpones the
  // classification.
  co_return core::Json::object();
}

runtime::Future<void> InstallClassificationService::ensureMarker() {
  auto& prefs = platform::SharedPrefs::instance();
  if (prefs.getBool(kMarkerWrittenKey) == true) co_return;
  try {
    auto asking = platform::MethodChannel(kChannel).invokeMethod("writeInstallMarker");
    core::Json written = co_await asking;
    // Only an exact true is remembered. After a false or an error the preference stays unset, and
    // the next call asks the host again.
    if (written.is_boolean() && written.get<bool>()) {
      auto storing = platform::SharedPrefs::instance().setBool(kMarkerWrittenKey, true);
      co_await storing;
    }
  } catch (const platform::MissingPluginException&) {
    // No host side: asked again at the next start.
  } catch (...) {
    ZandrelLogger::error("InstallClassification: writeInstallMarker failed: " + describeError(std::current_exception()));
  }
}

runtime::Future<bool> InstallClassificationService::waitForAnalytics() {
  auto& loop = runtime::Loop::current();
  int64_t began = loop.monotonicMicros();
  for (;;) {
    // Tested before the time limit, so analytics that is ready at once costs no wait, and
    // analytics that comes up during the last wait still counts.
    if (AnalyticsService::instance().isInitialized()) co_return true;
    if (loop.monotonicMicros() - began >= kAnalyticsWaitLimit.inMicroseconds()) co_return false;
    auto waiting = runtime::delay(kPollInterval);
    co_await waiting;
  }
}

runtime::Future<void> InstallClassificationService::classifyAndReportInstall() {
  auto& prefs = platform::SharedPrefs::instance();
  if (prefs.getBool(kReportedKey) != true) {
    // Covers both a stored false and a missing mark.
    if (prefs.getBool(kPendingKey) != true) {
      // An install from before this logic: nothing to report.
      auto marking = prefs.setBool(kReportedKey, true);
      co_await marking;
      auto clearing = platform::SharedPrefs::instance().remove(kPendingKey);
      co_await clearing;
    } else {
      std::optional<core::Json> payload;
      if (auto stored = prefs.getString(kPayloadKey)) {
        try {
          core::Json decoded = core::Json::parse(*stored);
          // Text that parses but is not an object, such as a bare number, is handled like broken
          // JSON: it is logged, and the payload is computed afresh below.
          if (!decoded.is_object()) throw core::FormatError("not a JSON object");
          payload = std::move(decoded);
        } catch (const std::exception& e) {
          ZandrelLogger::error(std::string("InstallClassification: stored payload corrupt: ") + e.what());
        }
      }
      if (!payload) {
        auto reading = readInstallInfo();
        core::Json info = co_await reading;
        // Without the keychain, a missing marker proves nothing. Returning here leaves pending
        // true, stores no payload and skips the marker write, so the next start begins again from
        // the host's answer.
        if (flag(info, "keychainUnavailable")) {
          ZandrelLogger::debug("InstallClassification: keychain unavailable, deferring");
          co_return;
        }
        auto now = core::DateTime::now();
        auto c = classify(flag(info, "appTransactionVerified"), text(info, "environment"),
                          flag(info, "keychainMarkerPresent"), now, integer(info, "originalPurchaseDateMs"));
        payload = eventProperties(c, info, now);
        // The payload must be stored before the marker is written. In the other order, a start cut
        // off in between would leave a marker but no payload, and the next start would find this
        // install's own marker and call it a reinstall.
        auto storing = platform::SharedPrefs::instance().setString(kPayloadKey, payload->dump());
        co_await storing;
        auto marking = ensureMarker();
        co_await marking;
        ZandrelLogger::debug("InstallClassification: " + describeValue(*payload, "install_type") +
                             " (method=" + describeValue(*payload, "detection_method") +
                             ", keychain=" + describeValue(*payload, "keychain_marker_found") +
                             ", txnVerified=" + describeValue(*payload, "app_transaction_verified") +
                             ", env=" + describeValue(*payload, "app_transaction_environment") + ")");
      }
      auto waiting = waitForAnalytics();
      // On a time-out the pending mark and the payload both stay, so the next start skips the host
      // and goes straight to this wait.
      if (!co_await waiting) {
        ZandrelLogger::debug("InstallClassification: analytics not ready, deferring emit");
        co_return;
      }
      auto tracking = AnalyticsService::instance().trackWithMap(AnalyticsEvent::appInstalled, *payload);
      co_await tracking;
      auto& store = platform::SharedPrefs::instance();
      // Reported is stored before the other two keys go, because it alone stops a second event. If
      // the payload went first and the start ended there, pending would still be true and the host
      // would be read again, now with this install's marker in place.
      auto marking = store.setBool(kReportedKey, true);
      co_await marking;
      auto clearingPending = platform::SharedPrefs::instance().remove(kPendingKey);
      co_await clearingPending;
      auto clearingPayload = platform::SharedPrefs::instance().remove(kPayloadKey);
      co_await clearingPayload;
    }
  }
  // Also reached by installs that were reported earlier or predate the mark, so they get a marker
  // too. After a successful write above it returns at once; after a failed one it is a second try
  // in the same start.
  auto marking = ensureMarker();
  co_await marking;
}

}  // namespace tessarin
