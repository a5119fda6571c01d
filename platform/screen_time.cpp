/*
 * Keeps shields and monitoring schedules as entries of two user-defaults files in the app group's
 * container, and converts between those entries and the typed structs. Setters turn a struct into
 * changes and hand them to UserDefaults; getters read the entries back and treat a malformed one
 * as absent. Token and selection JSON is handled separately and more strictly. The store and the
 * activity center do not take ScreenTimeLock themselves, so a caller whose read and later write
 * belong together holds one around both. Without a container their state pointer is null, and
 * their methods then fail or return nothing.
 */
#include "platform/screen_time.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "core/civil.h"
#include "core/json.h"
#include "platform/device.h"
#include "platform/locked_change.h"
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

// Stores share one file and are kept apart by this prefix: the list "applications" of the store
// "default" is under "default.shield.applications".
std::string listKey(std::string_view store, std::string_view list) {
  return std::string(store) + ".shield." + std::string(list);
}

// An absent or non-array value gives no set, while an empty array gives an empty set, which keeps
// the two meanings of ShieldTokens apart. Elements that are not strings are skipped, and the rest
// still count.
ShieldTokens tokensOf(const std::optional<DefaultsValue>& value) {
  if (!value || !value->asArray()) return std::nullopt;
  std::set<std::string> out;
  for (const auto& v : *value->asArray()) {
    if (const auto* s = v.asString()) out.insert(*s);
  }
  return out;
}

// A date needs its three parts or none of them. The month is checked before daysInMonth() is
// asked, so that call gets a month from 1 to 12. 29 February passes for 2024 and is refused for
// 2023.
bool validTime(const ScheduleTime& t) {
  if (t.hour < 0 || t.hour >= 24 || t.minute < 0 || t.minute >= 60 || t.second < 0 || t.second >= 60) return false;
  if (!t.year && !t.month && !t.day) return true;
  if (!t.hasDate()) return false;
  return *t.year >= 1 && *t.year <= 9999 && *t.month >= 1 && *t.month <= 12 && *t.day >= 1 &&
         *t.day <= core::civil::daysInMonth(*t.year, *t.month);
}

// The length of the array tells whether there is a date: 22:30 is [22,30,0], and the same time on
// 1 May 2024 is [22,30,0,2024,5,1]. timeOf() relies on this order and on the sizes 3 and 6.
DefaultsValue timeValue(const ScheduleTime& t) {
  DefaultsValue::Array a{int64_t(t.hour), int64_t(t.minute), int64_t(t.second)};
  if (t.hasDate()) {
    a.emplace_back(int64_t(*t.year));
    a.emplace_back(int64_t(*t.month));
    a.emplace_back(int64_t(*t.day));
  }
  return DefaultsValue(std::move(a));
}

std::optional<ScheduleTime> timeOf(const DefaultsValue::Dictionary& d, const char* key) {
  auto it = d.find(key);
  if (it == d.end() || !it->second.asArray()) return std::nullopt;
  const auto& a = *it->second.asArray();
  if (a.size() != 3 && a.size() != 6) return std::nullopt;
  std::vector<int64_t> n;
  for (const auto& v : a) {
    auto i = v.asInt();
    // The bound comes before the narrowing to int; without it 4294967298 could become 2 and pass
    // as a valid hour.
    if (!i || *i < -100000 || *i > 100000) return std::nullopt;
    n.push_back(*i);
  }
  ScheduleTime t{int(n[0]), int(n[1]), int(n[2])};
  if (n.size() == 6) {
    t.year = int(n[3]);
    t.month = int(n[4]);
    t.day = int(n[5]);
  }
  // The range and calendar checks are repeated on reading, because other processes write this file
  // too.
  if (!validTime(t)) return std::nullopt;
  return t;
}

DefaultsValue arrayOf(const std::set<std::string>& tokens) {
  DefaultsValue::Array values;
  for (const auto& t : tokens) values.emplace_back(t);
  return DefaultsValue(std::move(values));
}

// A missing key and a value of the wrong type both read as an empty set; callers that must tell
// none from empty use tokensOf().
std::set<std::string> setOf(const DefaultsValue::Dictionary& d, const char* key) {
  auto it = d.find(key);
  return it == d.end() ? std::set<std::string>{} : tokensOf(it->second).value_or(std::set<std::string>{});
}

// Reads what policyChange() writes, so the key names and the two policy texts must stay the same
// in both. A policy text that is neither "all" nor "specific" gives no policy, while a missing
// list is taken as empty.
std::optional<ShieldCategoryPolicy> policyOf(const std::optional<DefaultsValue>& value) {
  if (!value || !value->asDictionary()) return std::nullopt;
  const auto& d = *value->asDictionary();
  auto kind = d.find("policy");
  if (kind == d.end() || !kind->second.asString()) return std::nullopt;
  ShieldCategoryPolicy p;
  if (*kind->second.asString() == "all") {
    p.kind = ShieldCategoryPolicy::Kind::all;
  } else if (*kind->second.asString() != "specific") {
    return std::nullopt;
  }
  p.categories = setOf(d, "categories");
  p.exceptApplications = setOf(d, "except");
  return p;
}

// Stricter than tokensOf(): one entry that is not exactly an object with a "token" string refuses
// the whole list. The contains() test has to come before the lookup, since indexing a const object
// by a missing key is undefined.
std::optional<std::set<std::string>> tokenList(const core::Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return std::nullopt;
  std::set<std::string> out;
  for (const auto& t : *it) {
    if (!t.is_object() || t.size() != 1 || !t.contains("token") || !t["token"].is_string()) return std::nullopt;
    out.insert(t["token"].get<std::string>());
  }
  return out;
}

core::Json tokenArray(const std::set<std::string>& tokens) {
  core::Json out = core::Json::array();
  for (const auto& t : tokens) out.push_back(core::Json{{"token", t}});
  return out;
}

// The lock's process side: one file description per process, taken once however deep.
std::mutex& lockMutex() {
  static std::mutex m;
  return m;
}
// Both are guarded by lockMutex(). The depth counts the live ScreenTimeLock objects that hold the
// lock, and the descriptor is -1 while there are none.
int lockDepth = 0;
int lockFd = -1;

}  // namespace

std::string encodeToken(const std::string& token) { return core::Json{{"token", token}}.dump(); }

// An extra key is refused as well: {"token":"a","x":1} decodes to nothing.
std::optional<std::string> decodeToken(std::string_view json) {
  auto j = core::Json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object() || j.size() != 1 || !j.contains("token") || !j["token"].is_string()) {
    return std::nullopt;
  }
  return j["token"].get<std::string>();
}

// Empty sets are written as empty arrays, because decode() refuses a selection that lacks one of
// the three keys.
std::string FamilyActivitySelection::encode() const {
  return core::Json{{"applicationTokens", tokenArray(applicationTokens)},
                    {"categoryTokens", tokenArray(categoryTokens)},
                    {"webDomainTokens", tokenArray(webDomainTokens)}}
      .dump();
}

// Keys beyond the three are ignored here, unlike in a token, and repeated tokens merge into one.
std::optional<FamilyActivitySelection> FamilyActivitySelection::decode(std::string_view json) {
  auto j = core::Json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto apps = tokenList(j, "applicationTokens");
  auto categories = tokenList(j, "categoryTokens");
  auto domains = tokenList(j, "webDomainTokens");
  if (!apps || !categories || !domains) return std::nullopt;
  return FamilyActivitySelection{std::move(*apps), std::move(*categories), std::move(*domains)};
}

// Makes the same tests as decode() and names the first that fails, so a change to one belongs in
// the other. Empty text means decode() would accept the input.
std::string FamilyActivitySelection::decodeError(std::string_view json) {
  auto j = core::Json::parse(json, nullptr, false);
  if (j.is_discarded()) return "The data couldn't be read because it isn't in the correct format.";
  if (!j.is_object()) return "Expected to decode a dictionary but found another value instead.";
  for (const char* key : {"applicationTokens", "categoryTokens", "webDomainTokens"}) {
    if (!tokenList(j, key)) return std::string("The value of \"") + key + "\" is missing or not a list of tokens.";
  }
  return "";
}

ScreenTimeLock::ScreenTimeLock(int64_t budgetMilliseconds) {
  std::lock_guard<std::mutex> guard(lockMutex());
  // The depth belongs to the process, so a lock made while another is held, on whichever thread,
  // joins it at once and opens no second descriptor. A second descriptor would conflict with the
  // first under flock(), even within one process.
  if (lockDepth > 0) {
    ++lockDepth;
    held_ = true;
    return;
  }
  auto container = AppGroup::containerPath();
  if (!container) return;
  std::error_code ec;
  auto dir = *container / "Library" / "ScreenTime";
  // The error is not looked at here: if the directory is missing afterwards, opening the lock file
  // fails and the object stays unheld.
  std::filesystem::create_directories(dir, ec);
  const auto lockFile = dir / "state.lock";
  try {
    setAsideLockOfAnotherKind(lockFile, kSource);
  } catch (const std::system_error& e) {
    log(LogLevel::warning, kSource, std::string("The Screen Time lock could not be set aside: ") + e.what());
  }
  // A link that could not be set aside is still never followed: nothing is made where it points.
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) return;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMilliseconds);
  // Polled, so the wait has its bound.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // EWOULDBLOCK means another holder and EINTR an interrupted call, both worth another try;
    // other errors would not pass by waiting.
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    // Checked after a failed attempt, so a budget of 0 still tries the lock.
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Asking again tells how the loop ended. If the lock was won, repeating the request on the same
  // descriptor succeeds; after a timeout or an error this is the last attempt.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    log(LogLevel::warning, kSource, "The Screen Time state stayed locked; going on without the lock");
    return;
  }
  // The shared state changes only after success, so a failed attempt leaves the depth at 0 and the
  // next object tries afresh.
  lockFd = fd;
  lockDepth = 1;
  held_ = true;
  outer_ = true;
}

ScreenTimeLock::~ScreenTimeLock() {
  // An object that never got the lock must not lower the count that others rely on.
  if (!held_) return;
  std::lock_guard<std::mutex> guard(lockMutex());
  // With two nested locks the depth goes from 2 to 1 and the lock stays; at 0 it is released. The
  // file itself is left in place, since removing it could let two processes lock different files
  // of the same name.
  if (--lockDepth == 0 && lockFd >= 0) {
    ::flock(lockFd, LOCK_UN);
    ::close(lockFd);
    lockFd = -1;
  }
}

bool screenTimeAvailable() { return Device::systemVersionAtLeast(16); }

ManagedSettingsStore::ManagedSettingsStore(std::string name)
    : name_(std::move(name)), state_(stateFile("managed_settings.json")) {}

Shield ManagedSettingsStore::shield() const {
  if (!state_) return {};
  return Shield{tokensOf(state_->object(listKey(name_, "applications"))),
                policyOf(state_->object(listKey(name_, "applicationCategories"))),
                tokensOf(state_->object(listKey(name_, "webDomains")))};
}

namespace {

// No set becomes a change without a value, and an empty set becomes an empty array, the
// distinction tokensOf() reads back.
UserDefaults::Change listChange(const std::string& store, std::string_view list, const ShieldTokens& tokens) {
  if (!tokens) return {listKey(store, list), std::nullopt};
  return {listKey(store, list), arrayOf(*tokens)};
}

UserDefaults::Change policyChange(const std::string& store, const std::optional<ShieldCategoryPolicy>& policy) {
  const auto key = listKey(store, "applicationCategories");
  if (!policy) return {key, std::nullopt};
  DefaultsValue::Dictionary d{
      {"policy", DefaultsValue(policy->kind == ShieldCategoryPolicy::Kind::all ? "all" : "specific")},
      {"categories", arrayOf(policy->categories)},
      {"except", arrayOf(policy->exceptApplications)}};
  return {key, DefaultsValue(std::move(d))};
}

}  // namespace

// The list name must be one that shield() reads; the change touches that one key.
bool ManagedSettingsStore::set(std::string_view list, const ShieldTokens& tokens) {
  if (!state_) {
    log(LogLevel::error, kSource, "No Screen Time state without the app group");
    return false;
  }
  return state_->apply({listChange(name_, list, tokens)});
}

bool ManagedSettingsStore::setApplications(const ShieldTokens& tokens) { return set("applications", tokens); }
bool ManagedSettingsStore::setApplicationCategories(const std::optional<ShieldCategoryPolicy>& policy) {
  if (!state_) {
    log(LogLevel::error, kSource, "No Screen Time state without the app group");
    return false;
  }
  return state_->apply({policyChange(name_, policy)});
}
bool ManagedSettingsStore::setWebDomains(const ShieldTokens& tokens) { return set("webDomains", tokens); }

bool ManagedSettingsStore::setShield(const Shield& shield) {
  if (!state_) {
    log(LogLevel::error, kSource, "No Screen Time state without the app group");
    return false;
  }
  return state_->apply({listChange(name_, "applications", shield.applications),
                        policyChange(name_, shield.applicationCategories),
                        listChange(name_, "webDomains", shield.webDomains)});
}

// An empty Shield still produces three changes, each without a value, so this store's lists become
// none while other stores in the file keep theirs.
bool ManagedSettingsStore::clearAllSettings() { return setShield({}); }

DeviceActivityCenter::DeviceActivityCenter() : state_(stateFile("device_activity.json")) {}

bool DeviceActivityCenter::startMonitoring(const std::string& name, const DeviceActivitySchedule& schedule) {
  if (!state_) {
    log(LogLevel::error, kSource, "No Screen Time state without the app group");
    return false;
  }
  // The order of start and end is not checked, so an interval over midnight such as 22:00 to 06:00
  // is accepted. A warning of 0 seconds is accepted too.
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
  std::vector<UserDefaults::Change> changes;
  for (const auto& n : names) {
    // Unknown names are filtered out first, so a call that would stop nothing writes nothing.
    if (state_->contains(n)) changes.push_back({n, std::nullopt});
  }
  if (!changes.empty()) state_->apply(changes);
}

void DeviceActivityCenter::stopMonitoringAll() { stopMonitoring(activities()); }

std::vector<std::string> DeviceActivityCenter::activities() const {
  if (!state_) return {};
  // Activity names are the file's top-level keys, without a prefix, so another kind of entry in
  // this file would show up as an activity.
  return state_->keys();
}

std::optional<DeviceActivitySchedule> DeviceActivityCenter::schedule(const std::string& name) const {
  if (!state_) return std::nullopt;
  auto d = state_->getDictionary(name);
  if (!d) return std::nullopt;
  auto start = timeOf(*d, "start"), end = timeOf(*d, "end");
  // An unreadable start or end gives no schedule even though activities() still lists the name, so
  // callers must handle that pair. A bad "repeats" merely reads as false, and a bad warning as
  // none.
  if (!start || !end) return std::nullopt;
  DeviceActivitySchedule s{*start, *end, false, std::nullopt};
  if (auto it = d->find("repeats"); it != d->end()) s.repeats = it->second.asBool().value_or(false);
  if (auto it = d->find("warningSeconds"); it != d->end()) s.warningSeconds = it->second.asInt();
  return s;
}

}  // namespace platform
