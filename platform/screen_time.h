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

// A set of tokens of one kind; absent is "none" (nothing of that kind is shielded), which is
// not the same as an empty set.
using ShieldTokens = std::optional<std::set<std::string>>;

// Which categories a store shields: `specific` ones (with applications excepted from them), or
// `all` categories but some (a policy the system knows; this app never sets it).
struct ShieldCategoryPolicy {
  enum class Kind { specific, all };
  Kind kind = Kind::specific;
  std::set<std::string> categories;          // specific: the shielded categories
  std::set<std::string> exceptApplications;  // applications let through either way
  bool operator==(const ShieldCategoryPolicy&) const = default;

  static ShieldCategoryPolicy specific(std::set<std::string> categories, std::set<std::string> except = {}) {
    return {Kind::specific, std::move(categories), std::move(except)};
  }
};

struct Shield {
  ShieldTokens applications;
  std::optional<ShieldCategoryPolicy> applicationCategories;  // absent: none
  ShieldTokens webDomains;
  bool operator==(const Shield&) const = default;
};

// The opaque token of one app, category or web domain, and the user's selection of them, in
// our own JSON (the system has its own): a token is {"token":"<text>"}, a selection
// {"applicationTokens":[token...],"categoryTokens":[...],"webDomainTokens":[...]}. The shield
// keeps token texts. Decoding is strict: nothing for anything else.
std::string encodeToken(const std::string& token);
std::optional<std::string> decodeToken(std::string_view json);

struct FamilyActivitySelection {
  std::set<std::string> applicationTokens{}, categoryTokens{}, webDomainTokens{};
  bool operator==(const FamilyActivitySelection&) const = default;
  size_t size() const { return applicationTokens.size() + categoryTokens.size() + webDomainTokens.size(); }

  std::string encode() const;
  static std::optional<FamilyActivitySelection> decode(std::string_view json);
  // Why `decode` refused the text, for logs.
  static std::string decodeError(std::string_view json);
};

// One exclusive lock over the Screen Time state and the feature's keys of the app group, for a
// read-change-write that other processes must not interleave (the bypass store, a text log,
// the shield). Nested in one process it is taken once. Waits at most `budget`; `held()` is
// false when the lock could not be had (no container, or another process kept it that long),
// and the caller then goes on unlocked, as the system's processes do.
class ScreenTimeLock {
 public:
  explicit ScreenTimeLock(int64_t budgetMilliseconds = 2000);
  ~ScreenTimeLock();
  ScreenTimeLock(const ScreenTimeLock&) = delete;
  ScreenTimeLock& operator=(const ScreenTimeLock&) = delete;
  bool held() const { return held_; }

 private:
  bool held_ = false;
  bool outer_ = false;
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
  bool setApplicationCategories(const std::optional<ShieldCategoryPolicy>& policy);
  bool setWebDomains(const ShieldTokens& tokens);
  // All three lists at once, in one write.
  bool setShield(const Shield& shield);
  // Every list set to none.
  bool clearAllSettings();

 private:
  bool set(std::string_view list, const ShieldTokens& tokens);
  std::string name_;
  std::shared_ptr<UserDefaults> state_;
};

// A moment of a schedule's interval as Gregorian date components: a time of day, on a given
// day when year, month and day are set (all three or none).
struct ScheduleTime {
  int hour = 0, minute = 0, second = 0;
  std::optional<int> year = std::nullopt, month = std::nullopt, day = std::nullopt;
  bool operator==(const ScheduleTime&) const = default;
  bool hasDate() const { return year && month && day; }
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
  // (logged) for an empty name, a time outside the day, a day that does not exist, or when the
  // state cannot be written.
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
