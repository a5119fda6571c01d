#pragma once
// The device-activity monitor: the Screen Time extension the system starts whenever a
// monitored schedule starts, ends or nears its end. At a prayer window's start it shields the
// user's selection unless the feature is off or the prayer is already logged for its block
// day; at the window's end it lifts the shield (unless a later window holds it); when a
// 15-minute bypass ends it puts the bypassed token back while blocking is on.
//
// Prayer windows are "com.zandrel.prayer.<prayer>" with an optional suffix from "_day"; bypass
// ends "com.zandrel.bypass.end.<id>". Nothing stays in memory between callbacks: the state is
// the default store's shield and the suite "group.com.zandrel", which the host, the log-prayer
// intent and the shield action change from their own processes. Each read-change-write of the
// shield, the bypass store or the log holds the Screen Time lock. A callback holds the lock
// throughout, reads the suite once and stores its changes to it in one write at its end (the
// helpers called alone write at once). No callback throws.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ios/OrvessaKit/orvessa_keys.h"
#include "platform/screen_time.h"

namespace platform {
class UserDefaults;
}

namespace ios {

class DeviceActivityMonitorExtension {
 public:
  static constexpr std::string_view kPrayerPrefix = "com.zandrel.prayer.";

  DeviceActivityMonitorExtension();

  void intervalDidStart(const std::string& activity);
  void intervalDidEnd(const std::string& activity);
  void eventDidReachThreshold(const std::string& event, const std::string& activity);
  void intervalWillStartWarning(const std::string& activity);
  void intervalWillEndWarning(const std::string& activity);
  void eventWillReachThresholdWarning(const std::string& event, const std::string& activity);

  // "Fajr" ... "Isha" for a prayer window (cut at the last "_day"), else "Prayer".
  static std::string prayerDisplayName(std::string_view activity);
  // The completion key of the block day, else the record's tracker data, says 1 or more.
  bool isPrayerCompleted(const std::string& prayer);
  std::optional<platform::FamilyActivitySelection> loadSelection();
  void startBlocking();
  void stopBlocking(const std::string& reason);
  void reshieldBypass(const std::string& activity);
  void cleanUpExpiredBypasses();
  void appendMonitorLog(const std::string& message);

 private:
  struct Callback;
  // The running callback's handle on the suite; a new one outside a callback.
  std::shared_ptr<platform::UserDefaults> suite();
  // Adds a bypassed token back to the shield; false when the token does not decode.
  bool putBack(orvessa::BypassKind kind, const std::vector<uint8_t>& tokenData);

  platform::ManagedSettingsStore store_;
  Callback* callback_ = nullptr;
};

// The program's entry: "<callback> <activity> [event]", as the system starts it. Exit 0 after
// any callback, 2 for arguments it does not know.
int runDeviceActivityMonitor(int argc, char** argv);

}  // namespace ios
