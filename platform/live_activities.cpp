#include "platform/live_activities.h"

#include <algorithm>
#include <mutex>

#include "core/date_time.h"
#include "core/errors.h"
#include "core/json.h"
#include "platform/app_group_items.h"
#include "platform/crypto.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/user_defaults.h"

namespace platform {

namespace {

constexpr const char* kSource = "platform.live_activities";
constexpr const char* kEnabledKey = "enabled";
constexpr const char* kNextSequenceKey = "nextSequence";
constexpr const char* kActivityPrefix = "activity.";

// The system's state beside the main group's suites; null (logged by AppGroup) without a
// container. One handle per process: its reads refresh when another process wrote.
std::shared_ptr<UserDefaults> state() {
  static std::mutex mutex;
  static std::shared_ptr<UserDefaults> handle;
  static std::string forDirectory;
  std::lock_guard lock(mutex);
  auto container = AppGroup::containerPath();
  if (!container) return nullptr;
  std::string dir = container->string();
  if (!handle || forDirectory != dir) {
    handle = std::make_shared<UserDefaults>(*container / "Library" / "LiveActivities" / "activities.json");
    forDirectory = dir;
  }
  return handle;
}

std::optional<LiveActivityRecord> recordOf(const std::string& id, const DefaultsValue& v) {
  const auto* d = v.asDictionary();
  if (!d) return std::nullopt;
  auto field = [&](const char* k) -> const DefaultsValue* {
    auto it = d->find(k);
    return it == d->end() ? nullptr : &it->second;
  };
  LiveActivityRecord r;
  r.id = id;
  if (const auto* s = field("state"); s && s->asString()) {
    r.state = liveActivityStateFromString(*s->asString()).value_or(LiveActivityState::unknown);
  } else {
    r.state = LiveActivityState::unknown;
  }
  auto integer = [&](const char* k) { return field(k) ? field(k)->asInt().value_or(0) : 0; };
  r.sequence = integer("sequence");
  r.startedAtMs = integer("startedAtMs");
  r.updatedAtMs = integer("updatedAtMs");
  r.updates = integer("updates");
  if (const auto* b = field("removeWhenAppIsKilled")) r.removeWhenAppIsKilled = b->asBool().value_or(false);
  if (const auto* s = field("values"); s && s->asString()) r.valuesJson = *s->asString();
  return r;
}

DefaultsValue valueOf(const LiveActivityRecord& r) {
  return DefaultsValue(DefaultsValue::Dictionary{
      {"state", std::string(toString(r.state))},
      {"sequence", r.sequence},
      {"startedAtMs", r.startedAtMs},
      {"updatedAtMs", r.updatedAtMs},
      {"updates", r.updates},
      {"removeWhenAppIsKilled", r.removeWhenAppIsKilled},
      {"values", r.valuesJson},
  });
}

bool store(const LiveActivityRecord& r) {
  auto s = state();
  return s && s->set(kActivityPrefix + r.id, valueOf(r));
}

int64_t nowMs() { return core::DateTime::now().millisecondsSinceEpoch(); }

bool isOver(LiveActivityState s) { return s == LiveActivityState::ended || s == LiveActivityState::dismissed; }

}  // namespace

std::string_view toString(LiveActivityState state) {
  switch (state) {
    case LiveActivityState::active: return "active";
    case LiveActivityState::ended: return "ended";
    case LiveActivityState::dismissed: return "dismissed";
    case LiveActivityState::stale: return "stale";
    case LiveActivityState::unknown: return "unknown";
  }
  return "unknown";
}

std::optional<LiveActivityState> liveActivityStateFromString(std::string_view text) {
  for (auto s : {LiveActivityState::active, LiveActivityState::ended, LiveActivityState::dismissed,
                 LiveActivityState::stale, LiveActivityState::unknown}) {
    if (toString(s) == text) return s;
  }
  return std::nullopt;
}

// --- the system ---

std::vector<LiveActivityRecord> LiveActivitySystem::list() {
  std::vector<LiveActivityRecord> out;
  auto s = state();
  if (!s) return out;
  s->synchronize();
  for (const auto& [key, value] : s->dictionaryRepresentation()) {
    if (key.rfind(kActivityPrefix, 0) != 0) continue;
    if (auto r = recordOf(key.substr(std::string_view(kActivityPrefix).size()), value)) out.push_back(std::move(*r));
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.sequence < b.sequence; });
  return out;
}

std::optional<LiveActivityRecord> LiveActivitySystem::find(const std::string& id) {
  auto s = state();
  if (!s) return std::nullopt;
  s->synchronize();
  auto v = s->object(kActivityPrefix + id);
  if (!v) return std::nullopt;
  return recordOf(id, *v);
}

bool LiveActivitySystem::setState(const std::string& id, LiveActivityState st) {
  auto r = find(id);
  if (!r) return false;
  r->state = st;
  r->updatedAtMs = nowMs();
  return store(*r);
}

bool LiveActivitySystem::enabled() {
  auto s = state();
  if (!s) return false;
  s->synchronize();
  return s->getBool(kEnabledKey).value_or(true);
}

bool LiveActivitySystem::setEnabled(bool enabled) {
  auto s = state();
  return s && s->set(kEnabledKey, enabled);
}

std::optional<std::string> LiveActivitySystem::create(const std::string& valuesJson, bool removeWhenAppIsKilled) {
  auto s = state();
  if (!s || !enabled()) return std::nullopt;
  LiveActivityRecord r;
  r.id = uuidV4();
  r.sequence = s->getInt(kNextSequenceKey).value_or(1);
  if (!s->set(kNextSequenceKey, r.sequence + 1)) return std::nullopt;
  r.startedAtMs = r.updatedAtMs = nowMs();
  r.removeWhenAppIsKilled = removeWhenAppIsKilled;
  r.valuesJson = valuesJson;
  if (!store(r)) return std::nullopt;
  return r.id;
}

bool LiveActivitySystem::update(const std::string& id, const std::string& valuesJson) {
  auto r = find(id);
  if (!r || isOver(r->state)) return false;
  r->valuesJson = valuesJson;
  r->updatedAtMs = nowMs();
  ++r->updates;
  if (r->state == LiveActivityState::stale) r->state = LiveActivityState::active;
  return store(*r);
}

bool LiveActivitySystem::end(const std::string& id) {
  auto r = find(id);
  if (!r || isOver(r->state)) return false;
  r->state = LiveActivityState::ended;
  r->updatedAtMs = nowMs();
  return store(*r);
}

bool LiveActivitySystem::clear() {
  auto s = state();
  if (!s) return false;
  bool ok = true;
  for (const auto& key : s->keys()) ok = s->remove(key) && ok;
  return ok;
}

// --- the bridge ---

namespace {
std::shared_ptr<LiveActivityBridge>& bridgeSlot() {
  static std::shared_ptr<LiveActivityBridge> b = std::make_shared<SystemLiveActivityBridge>();
  return b;
}
}  // namespace

LiveActivityBridge& LiveActivityBridge::instance() { return *bridgeSlot(); }

void LiveActivityBridge::setInstance(std::shared_ptr<LiveActivityBridge> bridge) {
  bridgeSlot() = bridge ? std::move(bridge) : std::make_shared<SystemLiveActivityBridge>();
}

runtime::Future<void> SystemLiveActivityBridge::init(std::string appGroupId, std::optional<std::string>) {
  if (!AppGroup::isValidGroupId(appGroupId)) {
    return runtime::Future<void>::error(std::make_exception_ptr(core::ArgumentError("Unknown app group " + appGroupId)));
  }
  appGroup_ = std::move(appGroupId);
  return runtime::Future<void>::done();
}

runtime::Future<void> SystemLiveActivityBridge::writeValues(const std::string& id, const core::Json& values) {
  if (!values.is_object()) throw core::ArgumentError("Live Activity values must be a map");
  std::string suite = *appGroup_;
  for (const auto& [key, value] : values.items()) {
    bool ok = co_await AppGroupItemWriter::instance().setItem(id + "_" + key, value, suite);
    if (!ok) throw core::StateError("The Live Activity value " + key + " could not be stored");
  }
}

runtime::Future<std::optional<std::string>> SystemLiveActivityBridge::createActivity(core::Json values,
                                                                                     bool removeWhenAppIsKilled,
                                                                                     std::optional<core::Duration>) {
  if (!appGroup_) throw core::StateError("Live Activities are not initialized");
  std::optional<std::string> id = LiveActivitySystem::create(values.dump(), removeWhenAppIsKilled);
  if (!id) {
    log(LogLevel::warning, kSource, "The system did not start the activity");
    co_return std::nullopt;
  }
  co_await writeValues(*id, values);
  co_return id;
}

runtime::Future<void> SystemLiveActivityBridge::updateActivity(std::string id, core::Json values) {
  if (!appGroup_) throw core::StateError("Live Activities are not initialized");
  co_await writeValues(id, values);
  LiveActivitySystem::update(id, values.dump());
}

runtime::Future<core::Json> SystemLiveActivityBridge::endActivity(std::string id) {
  if (!appGroup_) {
    return runtime::Future<core::Json>::error(std::make_exception_ptr(core::StateError("Live Activities are not initialized")));
  }
  return runtime::Future<core::Json>::value(core::Json(LiveActivitySystem::end(id)));
}

runtime::Future<std::vector<std::pair<std::string, LiveActivityState>>> SystemLiveActivityBridge::getAllActivities() {
  std::vector<std::pair<std::string, LiveActivityState>> out;
  for (const auto& r : LiveActivitySystem::list()) out.emplace_back(r.id, r.state);
  return runtime::Future<std::vector<std::pair<std::string, LiveActivityState>>>::value(std::move(out));
}

runtime::Future<std::optional<bool>> SystemLiveActivityBridge::areActivitiesEnabled() {
  return runtime::Future<std::optional<bool>>::value(LiveActivitySystem::enabled());
}

}  // namespace platform
