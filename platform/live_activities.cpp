/*
 * Keeps Live Activities as records in one JSON file inside the app group's container and lets the
 * app drive them through a replaceable bridge. Each activity is a dictionary keyed by its id,
 * beside an on/off switch and a creation counter in the same file. Reads decode a record and then
 * age it by the clock, so ended can turn into dismissed without a write. Changes to an existing
 * record run as a callback inside one locked update. The bridge needs init before it creates,
 * updates or ends anything, because values are also written as items of that app group.
 */
#include "platform/live_activities.h"

#include <algorithm>
#include <cctype>
#include <functional>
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
  // Guards the cached handle and the path it was opened for, since callers may arrive on several
  // threads.
  static std::mutex mutex;
  static std::shared_ptr<UserDefaults> handle;
  static std::string forDirectory;
  std::lock_guard lock(mutex);
  auto container = AppGroup::containerPath();
  if (!container) return nullptr;
  std::string dir = container->string();
  // A changed container path gets a new handle; callers still holding the old one keep it alive
  // through their shared_ptr.
  if (!handle || forDirectory != dir) {
    handle = std::make_shared<UserDefaults>(*container / "Library" / "LiveActivities" / "activities.json");
    forDirectory = dir;
  }
  return handle;
}

// Lenient decoding: only a value that is no dictionary is refused. A missing or wrongly typed
// field takes a default, so a partial record still shows up in lists.
std::optional<LiveActivityRecord> recordOf(const std::string& id, const DefaultsValue& v) {
  const auto* d = v.asDictionary();
  if (!d) return std::nullopt;
  auto field = [&](const char* k) -> const DefaultsValue* {
    auto it = d->find(k);
    return it == d->end() ? nullptr : &it->second;
  };
  auto text = [&](const char* k) -> std::optional<std::string> {
    const auto* f = field(k);
    return f && f->asString() ? std::optional<std::string>(*f->asString()) : std::nullopt;
  };
  LiveActivityRecord r;
  r.id = id;
  if (auto s = text("state")) {
    // Text that names no state becomes unknown, which isOver counts as still running, so such a
    // record can be updated and ended.
    r.state = liveActivityStateFromString(*s).value_or(LiveActivityState::unknown);
  } else {
    r.state = LiveActivityState::unknown;
  }
  auto integer = [&](const char* k) { return field(k) ? field(k)->asInt().value_or(0) : 0; };
  r.sequence = integer("sequence");
  r.startedAtMs = integer("startedAtMs");
  r.updatedAtMs = integer("updatedAtMs");
  r.updates = integer("updates");
  if (const auto* b = field("removeWhenAppIsKilled")) r.removeWhenAppIsKilled = b->asBool().value_or(false);
  r.valuesJson = text("values").value_or("{}");
  // Records written before activities had types are the app's.
  r.type = text("type").value_or(std::string(kAppActivityAttributesType));
  // Depends on r.type being settled just above: the app's own type falls back to an object holding
  // the id, other types to an empty object.
  r.attributesJson = text("attributes").value_or(r.type == kAppActivityAttributesType ? core::Json{{"id", id}}.dump() : "{}");
  r.contentJson = text("content").value_or("{}");
  if (const auto* f = field("dismissAtMs"); f && f->asInt()) r.dismissAtMs = *f->asInt();
  return r;
}

// The counterpart of recordOf. The id is left out because the key carries it. changeRecord
// rewrites the whole dictionary from this, so a field added to the record must be added here and
// in recordOf, or it is lost on the next change.
DefaultsValue valueOf(const LiveActivityRecord& r) {
  DefaultsValue::Dictionary d{
      {"state", std::string(toString(r.state))},
      {"sequence", r.sequence},
      {"startedAtMs", r.startedAtMs},
      {"updatedAtMs", r.updatedAtMs},
      {"updates", r.updates},
      {"removeWhenAppIsKilled", r.removeWhenAppIsKilled},
      {"values", r.valuesJson},
      {"type", r.type},
      {"attributes", r.attributesJson},
      {"content", r.contentJson},
  };
  // Stored only when set, so that reading it back keeps "no dismissal date" distinct from a date
  // of 0.
  if (r.dismissAtMs) d.insert_or_assign("dismissAtMs", *r.dismissAtMs);
  return DefaultsValue(std::move(d));
}

int64_t nowMs() { return core::DateTime::now().millisecondsSinceEpoch(); }

// Stale and unknown are not over: they still accept updates and an end.
bool isOver(LiveActivityState s) { return s == LiveActivityState::ended || s == LiveActivityState::dismissed; }

// The state as the system shows it now: an ended activity past its dismissal date is gone.
LiveActivityRecord seenNow(LiveActivityRecord r) {
  // The date itself counts as past: with dismissAtMs 5000 the record is ended at 4999 and
  // dismissed at 5000. Without a date it stays ended.
  if (r.state == LiveActivityState::ended && r.dismissAtMs && *r.dismissAtMs <= nowMs()) {
    r.state = LiveActivityState::dismissed;
  }
  return r;
}

// One record changed in one locked read-modify-write of the state file: `change` gets the
// record as the file holds it now and answers whether to store it. False when there is no
// such record, `change` declines, or the file cannot be written.
bool changeRecord(const std::string& id, const std::function<bool(LiveActivityRecord&)>& change) {
  auto s = state();
  if (!s) return false;
  bool changed = false;
  bool written = s->update(kActivityPrefix + id, [&](std::optional<DefaultsValue> current) -> std::optional<DefaultsValue> {
    // Reset on entry so the flag describes the latest run of the callback, should update run it
    // more than once.
    changed = false;
    if (!current) return std::nullopt;
    auto r = recordOf(id, *current);
    if (!r) return current;
    // The change judges the aged state, not the stored one; when it accepts, the aged record is
    // what gets saved.
    LiveActivityRecord seen = seenNow(*r);
    if (!change(seen)) return current;
    changed = true;
    return valueOf(seen);
  });
  // Both are needed: a declined change hands back the current value, so a successful write alone
  // does not mean the record changed.
  return written && changed;
}

// A new active record under a fresh id and the next creation number, both taken under the
// file's lock.
std::optional<std::string> createRecord(LiveActivityRecord r) {
  auto s = state();
  if (!s || !LiveActivitySystem::enabled()) return std::nullopt;
  std::string id = uuidV4();
  // The cast keeps toupper's argument in the range of unsigned char, as the C library requires.
  for (auto& c : id) c = char(std::toupper(static_cast<unsigned char>(c)));
  int64_t sequence = 0;
  bool numbered = s->update(kNextSequenceKey, [&](std::optional<DefaultsValue> current) -> std::optional<DefaultsValue> {
    // Hands out the stored number and saves the following one: an empty file gives 1 and stores 2,
    // the next call gives 2 and stores 3. If the record then fails to save, its number is skipped,
    // which leaves the order intact.
    sequence = current && current->asInt() ? *current->asInt() : 1;
    return DefaultsValue(sequence + 1);
  });
  if (!numbered) return std::nullopt;
  r.id = id;
  r.sequence = sequence;
  r.state = LiveActivityState::active;
  r.startedAtMs = r.updatedAtMs = nowMs();
  // The app's attributes contain the id, which exists only from this point, so whatever the caller
  // passed is replaced.
  if (r.type == kAppActivityAttributesType) r.attributesJson = core::Json{{"id", id}}.dump();
  if (!s->set(kActivityPrefix + id, valueOf(r))) return std::nullopt;
  return id;
}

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
  // Searches through toString so the names live in one place; a new enumerator must join this list
  // to be readable. The match is exact, case included.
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
    // The switch and the counter share the file and are not activities.
    if (key.rfind(kActivityPrefix, 0) != 0) continue;
    // The key minus its nine-character prefix is the id: "activity.AB" gives "AB".
    if (auto r = recordOf(key.substr(std::string_view(kActivityPrefix).size()), value)) out.push_back(seenNow(std::move(*r)));
  }
  // Creation order, whatever order the dictionary yields; records with equal numbers keep their
  // dictionary order.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.sequence < b.sequence; });
  return out;
}

std::optional<LiveActivityRecord> LiveActivitySystem::find(const std::string& id) {
  auto s = state();
  if (!s) return std::nullopt;
  s->synchronize();
  auto v = s->object(kActivityPrefix + id);
  if (!v) return std::nullopt;
  auto r = recordOf(id, *v);
  if (!r) return std::nullopt;
  return seenNow(std::move(*r));
}

// Sets the state without the isOver check that update and end make, so it can also bring a
// finished activity back. The update count stays as it was.
bool LiveActivitySystem::setState(const std::string& id, LiveActivityState st) {
  return changeRecord(id, [&](LiveActivityRecord& r) {
    r.state = st;
    r.updatedAtMs = nowMs();
    return true;
  });
}

bool LiveActivitySystem::enabled() {
  auto s = state();
  if (!s) return false;
  s->synchronize();
  // On unless switched off: a missing key or a value that is no bool reads as true.
  return s->getBool(kEnabledKey).value_or(true);
}

// The switch is consulted when a record is created; running activities can still be updated and
// ended while it is off.
bool LiveActivitySystem::setEnabled(bool enabled) {
  auto s = state();
  return s && s->set(kEnabledKey, enabled);
}

std::optional<std::string> LiveActivitySystem::create(const std::string& valuesJson, bool removeWhenAppIsKilled) {
  LiveActivityRecord r;
  r.removeWhenAppIsKilled = removeWhenAppIsKilled;
  r.valuesJson = valuesJson;
  return createRecord(std::move(r));
}

bool LiveActivitySystem::update(const std::string& id, const std::string& valuesJson) {
  return changeRecord(id, [&](LiveActivityRecord& r) {
    if (isOver(r.state)) return false;
    r.valuesJson = valuesJson;
    r.updatedAtMs = nowMs();
    ++r.updates;
    // Fresh values make a stale activity current again.
    if (r.state == LiveActivityState::stale) r.state = LiveActivityState::active;
    return true;
  });
}

// Sets no dismissal date, so by itself it leaves the activity ended rather than dismissed. A
// second call returns false.
bool LiveActivitySystem::end(const std::string& id) {
  return changeRecord(id, [&](LiveActivityRecord& r) {
    if (isOver(r.state)) return false;
    r.state = LiveActivityState::ended;
    r.updatedAtMs = nowMs();
    return true;
  });
}

std::optional<std::string> LiveActivitySystem::start(std::string_view type, const core::Json& attributes,
                                                     const core::Json& content) {
  LiveActivityRecord r;
  r.type = std::string(type);
  r.attributesJson = attributes.dump();
  r.contentJson = content.dump();
  return createRecord(std::move(r));
}

bool LiveActivitySystem::updateContent(const std::string& id, const core::Json& content) {
  return changeRecord(id, [&](LiveActivityRecord& r) {
    if (isOver(r.state)) return false;
    r.contentJson = content.dump();
    r.updatedAtMs = nowMs();
    ++r.updates;
    if (r.state == LiveActivityState::stale) r.state = LiveActivityState::active;
    return true;
  });
}

std::vector<LiveActivityRecord> ActivityStore::activities(std::string_view type) {
  std::vector<LiveActivityRecord> out;
  for (auto& r : LiveActivitySystem::list()) {
    if (r.type == type && !isOver(r.state)) out.push_back(std::move(r));
  }
  return out;
}

// A dismissAt of now or earlier stores ended, yet the next read already reports dismissed.
bool ActivityStore::end(const std::string& id, const core::Json& finalContent, const core::DateTime& dismissAt) {
  return changeRecord(id, [&](LiveActivityRecord& r) {
    if (isOver(r.state)) return false;
    r.state = LiveActivityState::ended;
    r.contentJson = finalContent.dump();
    r.dismissAtMs = dismissAt.millisecondsSinceEpoch();
    r.updatedAtMs = nowMs();
    return true;
  });
}

bool LiveActivitySystem::clear() {
  auto s = state();
  if (!s) return false;
  bool ok = true;
  // Removes the switch and the counter too, so afterwards activities are enabled and numbering
  // restarts at 1. The remove comes before "&& ok" so that one failure does not stop the rest.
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
  // Null restores a fresh system bridge, which needs its own init. References obtained from
  // instance() earlier stay valid only while someone still owns the old bridge.
  bridgeSlot() = bridge ? std::move(bridge) : std::make_shared<SystemLiveActivityBridge>();
}

runtime::Future<void> SystemLiveActivityBridge::init(std::string appGroupId, std::optional<std::string>) {
  // A bad group arrives as a failed future, not as an exception at the call.
  if (!AppGroup::isValidGroupId(appGroupId)) {
    return runtime::Future<void>::error(std::make_exception_ptr(core::ArgumentError("Unknown app group " + appGroupId)));
  }
  appGroup_ = std::move(appGroupId);
  return runtime::Future<void>::done();
}

// Expects appGroup_ to be set, which the callers check. The reference parameters must outlive the
// suspensions, so callers await this with objects from their own frames.
runtime::Future<void> SystemLiveActivityBridge::writeValues(const std::string& id, const core::Json& values) {
  if (!values.is_object()) throw core::ArgumentError("Live Activity values must be a map");
  // Copied before the first await so that all values go to one group even if init runs in between.
  std::string suite = *appGroup_;
  for (const auto& [key, value] : values.items()) {
    // Items are named by activity and key: id "AB" with key "title" becomes "AB_title". They are
    // written one after another, and those stored before a failure remain.
    bool ok = co_await AppGroupItemWriter::instance().setItem(id + "_" + key, value, suite);
    if (!ok) throw core::StateError("The Live Activity value " + key + " could not be stored");
  }
}

runtime::Future<std::optional<std::string>> SystemLiveActivityBridge::createActivity(core::Json values,
                                                                                     bool removeWhenAppIsKilled,
                                                                                     std::optional<core::Duration>) {
  if (!appGroup_) throw core::StateError("Live Activities are not initialized");
  // The record comes first because the item names need its id. No id means no container,
  // activities switched off, or a failed write.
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
  // Items land before the record's update count moves, so a reader that notices the new count
  // finds the new values.
  co_await writeValues(id, values);
  LiveActivitySystem::update(id, values.dump());
}

runtime::Future<core::Json> SystemLiveActivityBridge::endActivity(std::string id) {
  if (!appGroup_) {
    return runtime::Future<core::Json>::error(std::make_exception_ptr(core::StateError("Live Activities are not initialized")));
  }
  // The JSON value is true when this call ended the activity, false when it was unknown, already
  // over or could not be saved.
  return runtime::Future<core::Json>::value(core::Json(LiveActivitySystem::end(id)));
}

runtime::Future<std::vector<std::pair<std::string, LiveActivityState>>> SystemLiveActivityBridge::getAllActivities() {
  std::vector<std::pair<std::string, LiveActivityState>> out;
  // The app's own activities: the plug-in knows only its attributes type.
  for (const auto& r : LiveActivitySystem::list()) {
    // Ended and dismissed activities are reported too, with their state, unlike
    // ActivityStore::activities, which leaves them out.
    if (r.type == kAppActivityAttributesType) out.emplace_back(r.id, r.state);
  }
  return runtime::Future<std::vector<std::pair<std::string, LiveActivityState>>>::value(std::move(out));
}

runtime::Future<std::optional<bool>> SystemLiveActivityBridge::areActivitiesEnabled() {
  return runtime::Future<std::optional<bool>>::value(LiveActivitySystem::enabled());
}

}  // namespace platform
