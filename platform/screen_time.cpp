#include "platform/screen_time.h"

#include "platform/device.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/user_defaults.h"

namespace platform {

namespace {

constexpr const char* kSource = "platform.screen_time";

// The system's Screen Time state beside the main group's suites; null (logged by AppGroup)
// without a container.
std::shared_ptr<UserDefaults> stateFile(const char* name) {
  auto container = AppGroup::containerPath();
  if (!container) return nullptr;
  return std::make_shared<UserDefaults>(*container / "Library" / "ScreenTime" / name);
}

std::string listKey(std::string_view store, std::string_view list) {
  return std::string(store) + ".shield." + std::string(list);
}

ShieldTokens tokensOf(const std::optional<DefaultsValue>& value) {
  if (!value || !value->asArray()) return std::nullopt;
  std::set<std::string> out;
  for (const auto& v : *value->asArray()) {
    if (const auto* s = v.asString()) out.insert(*s);
  }
  return out;
}

bool validTime(const ScheduleTime& t) {
  return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60;
}

DefaultsValue timeValue(const ScheduleTime& t) {
  return DefaultsValue(DefaultsValue::Array{int64_t(t.hour), int64_t(t.minute), int64_t(t.second)});
}

std::optional<ScheduleTime> timeOf(const DefaultsValue::Dictionary& d, const char* key) {
  auto it = d.find(key);
  if (it == d.end() || !it->second.asArray() || it->second.asArray()->size() != 3) return std::nullopt;
  const auto& a = *it->second.asArray();
  auto h = a[0].asInt(), m = a[1].asInt(), s = a[2].asInt();
  if (!h || !m || !s) return std::nullopt;
  ScheduleTime t{int(*h), int(*m), int(*s)};
  if (!validTime(t)) return std::nullopt;
  return t;
}

}  // namespace

bool screenTimeAvailable() { return Device::systemVersionAtLeast(16); }

ManagedSettingsStore::ManagedSettingsStore(std::string name)
    : name_(std::move(name)), state_(stateFile("managed_settings.json")) {}

Shield ManagedSettingsStore::shield() const {
  if (!state_) return {};
  return Shield{tokensOf(state_->object(listKey(name_, "applications"))),
                tokensOf(state_->object(listKey(name_, "applicationCategories"))),
                tokensOf(state_->object(listKey(name_, "webDomains")))};
}

bool ManagedSettingsStore::set(std::string_view list, const ShieldTokens& tokens) {
  if (!state_) {
    log(LogLevel::error, kSource, "No Screen Time state without the app group");
    return false;
  }
  if (!tokens) return state_->remove(listKey(name_, list));
  DefaultsValue::Array values;
  for (const auto& t : *tokens) values.emplace_back(t);
  return state_->set(listKey(name_, list), DefaultsValue(std::move(values)));
}

bool ManagedSettingsStore::setApplications(const ShieldTokens& tokens) { return set("applications", tokens); }
bool ManagedSettingsStore::setApplicationCategories(const ShieldTokens& tokens) {
  return set("applicationCategories", tokens);
}
bool ManagedSettingsStore::setWebDomains(const ShieldTokens& tokens) { return set("webDomains", tokens); }

bool ManagedSettingsStore::clearAllSettings() {
  bool ok = set("applications", std::nullopt);
  ok = set("applicationCategories", std::nullopt) && ok;
  return set("webDomains", std::nullopt) && ok;
}

DeviceActivityCenter::DeviceActivityCenter() : state_(stateFile("device_activity.json")) {}

bool DeviceActivityCenter::startMonitoring(const std::string& name, const DeviceActivitySchedule& schedule) {
  if (!state_) {
    log(LogLevel::error, kSource, "No Screen Time state without the app group");
    return false;
  }
  if (name.empty() || !validTime(schedule.intervalStart) || !validTime(schedule.intervalEnd) ||
      (schedule.warningSeconds && *schedule.warningSeconds < 0)) {
    log(LogLevel::error, kSource, "Not a schedule to monitor: " + name);
    return false;
  }
  DefaultsValue::Dictionary d{{"start", timeValue(schedule.intervalStart)},
                              {"end", timeValue(schedule.intervalEnd)},
                              {"repeats", DefaultsValue(schedule.repeats)}};
  if (schedule.warningSeconds) d.emplace("warningSeconds", DefaultsValue(*schedule.warningSeconds));
  return state_->set(name, DefaultsValue(std::move(d)));
}

void DeviceActivityCenter::stopMonitoring(const std::vector<std::string>& names) {
  if (!state_) return;
  for (const auto& n : names) {
    if (state_->contains(n)) state_->remove(n);
  }
}

void DeviceActivityCenter::stopMonitoringAll() { stopMonitoring(activities()); }

std::vector<std::string> DeviceActivityCenter::activities() const {
  if (!state_) return {};
  return state_->keys();
}

std::optional<DeviceActivitySchedule> DeviceActivityCenter::schedule(const std::string& name) const {
  if (!state_) return std::nullopt;
  auto d = state_->getDictionary(name);
  if (!d) return std::nullopt;
  auto start = timeOf(*d, "start"), end = timeOf(*d, "end");
  if (!start || !end) return std::nullopt;
  DeviceActivitySchedule s{*start, *end, false, std::nullopt};
  if (auto it = d->find("repeats"); it != d->end()) s.repeats = it->second.asBool().value_or(false);
  if (auto it = d->find("warningSeconds"); it != d->end()) s.warningSeconds = it->second.asInt();
  return s;
}

}  // namespace platform
