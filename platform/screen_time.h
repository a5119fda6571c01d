#pragma once
// The phone's Screen Time state, as the system keeps it for the app and its Screen Time
// extensions: the shield of a managed-settings store (the apps, categories and web domains
// that are blocked) and the device-activity schedules being monitored. The system holds this
// state outside every process; here it lives in the main app group's container
// (Library/ScreenTime/), in user-defaults files, so several processes read and change it at
// once without losing each other's changes. Synchronous, like the system's interfaces.
//
// Tokens are opaque: the system hands out one per app, category or web domain of the user's
// selection, and callers keep their JSON text. Events of the schedules (an interval starting,
// ending or about to end) are delivered by the host, which plays the system.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class UserDefaults;

// Whether the system offers the Screen Time interfaces the extensions use for lifting a shield
// and stopping schedules (a phone system of version 16 or later; the host plays one).
bool screenTimeAvailable();

// A set of tokens of one kind; absent is "none" (nothing of that kind is shielded).
using ShieldTokens = std::optional<std::set<std::string>>;

struct Shield {
  ShieldTokens applications, applicationCategories, webDomains;
  bool operator==(const Shield&) const = default;
};

class ManagedSettingsStore {
 public:
  static constexpr std::string_view kDefaultName = "default";

  // The store of that name; the default store without a name.
  explicit ManagedSettingsStore(std::string name = std::string(kDefaultName));

  const std::string& name() const { return name_; }
  // What the store shields now; nothing shielded when the state cannot be read.
  Shield shield() const;
  // Each sets one list and keeps the others; false (logged) when the state cannot be written.
  bool setApplications(const ShieldTokens& tokens);
  bool setApplicationCategories(const ShieldTokens& tokens);
  bool setWebDomains(const ShieldTokens& tokens);
  // Every list set to none.
  bool clearAllSettings();

 private:
  bool set(std::string_view list, const ShieldTokens& tokens);
  std::string name_;
  std::shared_ptr<UserDefaults> state_;
};

// A time of day of a schedule's interval, as date components of hours, minutes and seconds.
struct ScheduleTime {
  int hour = 0, minute = 0, second = 0;
  bool operator==(const ScheduleTime&) const = default;
};

struct DeviceActivitySchedule {
  ScheduleTime intervalStart, intervalEnd;
  bool repeats = false;
  std::optional<int64_t> warningSeconds;  // the warning before the end, when asked for
  bool operator==(const DeviceActivitySchedule&) const = default;
};

class DeviceActivityCenter {
 public:
  DeviceActivityCenter();

  // Starts monitoring the named activity, replacing a schedule of the same name. False
  // (logged) for an empty name, a time outside the day, or when the state cannot be written.
  bool startMonitoring(const std::string& name, const DeviceActivitySchedule& schedule);
  // Stops the named activities; unknown names are passed over.
  void stopMonitoring(const std::vector<std::string>& names);
  void stopMonitoringAll();
  // The monitored activities, by name.
  std::vector<std::string> activities() const;
  std::optional<DeviceActivitySchedule> schedule(const std::string& name) const;

 private:
  std::shared_ptr<UserDefaults> state_;
};

}  // namespace platform
