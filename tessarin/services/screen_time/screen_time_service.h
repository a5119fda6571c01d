#pragma once
// ScreenTimeService: the app's one way to the phone's Screen Time facilities, every operation a
// call on the channel "com.zandrel.zandrel.screen_time" to the native host, which owns the
// authorisation, the stored app selection, the shield, the prayer-window schedules and the
// bypasses. The app never writes a Screen Time key of the app group itself.
//
// The public calls catch only the host's error reply (PlatformException): it is logged as
// "[ScreenTimeService] Failed to <action>: <message>" and turned into the call's default. A
// missing host handler or a reply of the wrong type reaches the caller, except for
// `syncPrayerCompletion` (a background worker has no channel; the native side syncs there)
// and `getOrvessaDiagnostics` (everything caught, 5 s).
//
// The `...Outcome` variants make the same calls but also say whether the host answered with an
// error, for the state manager, which must not record what the host refused.
//
// Process-wide, loop-bound; calls are not serialised.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "runtime/future.h"

namespace tessarin {

// Attributes screenshots to a native presentation (the system's app picker) while it is up:
// called with the labels when it appears; the returned function ends it. The app's screenshot
// context installs one; by default nothing is recorded.
using NativePresentationRegistrar =
    std::function<std::function<void()>(const std::map<std::string, std::string>& labels)>;

// A host answer together with whether the host answered with an error (the value is then the
// call's default).
template <class T>
struct ScreenTimeOutcome {
  T value{};
  bool hostError = false;
};

class ScreenTimeService {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel.screen_time";
  static constexpr const char* kLogPrefix = "[ScreenTimeService] ";
  static constexpr core::Duration kDiagnosticsBudget = core::Duration::seconds(5);

  static ScreenTimeService& instance();
  // A fresh instance (request ids from 1 again, the default registrar); tests, between cases.
  static void resetForTesting();

  void setPresentationRegistrar(NativePresentationRegistrar registrar);

  runtime::Future<bool> isAuthorized();
  runtime::Future<bool> requestAuthorization();
  runtime::Future<bool> revokeAuthorization();
  runtime::Future<bool> isFeatureEnabled();
  // True once the host took the switch, false on its error.
  runtime::Future<bool> setFeatureEnabled(bool enabled);
  // Presents the system's picker; true when a selection was saved. Completing `cancelSignal`
  // while the picker is up withdraws it ("cancelAppSelection" with this request's id).
  runtime::Future<bool> selectAppsToBlock(std::optional<runtime::Future<void>> cancelSignal = std::nullopt);
  runtime::Future<void> cancelAppSelection(int64_t requestId);
  runtime::Future<bool> hasSelectedApps();
  runtime::Future<int64_t> getSelectedAppsCount();
  runtime::Future<void> clearSelectedApps();
  // Without a name (developer menu) the host blocks for the prayer it holds as current, and
  // the call carries no arguments at all.
  runtime::Future<void> startBlocking(std::optional<std::string> prayerName = std::nullopt);
  runtime::Future<void> stopBlocking();
  runtime::Future<bool> isBlocking();
  runtime::Future<bool> isBypassActive();
  runtime::Future<void> clearBypass();
  // True once the host took the request, false on its error.
  runtime::Future<bool> schedulePrayerActivities();
  runtime::Future<void> stopAllSchedules();
  // An empty name clears the override (developer menu).
  runtime::Future<void> setCurrentPrayer(std::string prayerName);
  // One prayer's tracker status (0-3) for the day of `prayerDate`, sent as the epoch
  // milliseconds of that day's local midnight. A missing host handler is logged, not thrown.
  runtime::Future<void> syncPrayerCompletion(std::string prayerName, int64_t status, core::DateTime prayerDate);
  runtime::Future<std::optional<std::string>> getShieldActionDebug();
  // The host's map made JSON-safe, or none (not a map, a failure, 5 s without an answer).
  runtime::Future<std::optional<core::Json>> getOrvessaDiagnostics();

  runtime::Future<ScreenTimeOutcome<bool>> isFeatureEnabledOutcome();
  // True when the host took the call.
  runtime::Future<bool> startBlockingOutcome(std::optional<std::string> prayerName);
  runtime::Future<bool> stopBlockingOutcome();
  runtime::Future<bool> clearBypassOutcome();
  runtime::Future<bool> clearSelectedAppsOutcome();

  // The JSON-safe copy of a host value: maps keyed by the text of their keys, lists copied,
  // everything else kept.
  static core::Json jsonSafe(const core::Json& value);
  // Local midnight of the date's own calendar day.
  static core::DateTime localMidnight(const core::DateTime& date);

 private:
  int64_t requestCounter_ = 0;
  NativePresentationRegistrar registrar_;
};

}  // namespace tessarin
