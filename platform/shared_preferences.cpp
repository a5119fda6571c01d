#include "platform/shared_preferences.h"

#include <atomic>
#include <functional>
#include <limits>
#include <mutex>
#include <system_error>

#include "core/errors.h"
#include "platform/atomic_file.h"
#include "platform/defaults_file.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/preference_write_failures.h"
#include "runtime/future_utils.h"
#include "runtime/worker.h"

namespace platform {

namespace {

constexpr std::string_view kPrefsLogSource = "platform.prefs";

std::string stored(const std::string& key) { return std::string(SharedPreferences::kKeyPrefix) + key; }

// "a String", "an int", "an array".
std::string withArticle(std::string_view name) {
  const bool vowel = !name.empty() && std::string_view("aeiouAEIOU").find(name[0]) != std::string_view::npos;
  return (vowel ? "an " : "a ") + std::string(name);
}

// What was said about a stored value: once per process for each store's file (or in-memory store)
// and key, whatever reads it, until the key changes; the app opens and reloads one file many
// times, and several readers read a key.
struct Reported {
  std::mutex mutex;
  std::set<std::string> said;
  static Reported& instance() {
    static Reported r;
    return r;
  }
  static std::string entry(const std::string& scope, const std::string& key) { return scope + '\0' + key; }
};

void warnOnce(const std::string& scope, const std::string& key, const std::string& message) {
  auto& r = Reported::instance();
  {
    std::lock_guard lock(r.mutex);
    if (!r.said.insert(Reported::entry(scope, key)).second) return;
  }
  log(LogLevel::warning, kPrefsLogSource, message);
}

// A change of the key: what it holds next is reported again.
void forgetReports(const std::string& scope, const std::string& key) {
  auto& r = Reported::instance();
  std::lock_guard lock(r.mutex);
  r.said.erase(Reported::entry(scope, key));
}

DefaultsValue toDefaults(const PrefValue& v) {
  switch (v.index()) {
    case 0: return DefaultsValue(std::get<bool>(v));
    case 1: return DefaultsValue(std::get<int64_t>(v));
    case 2: return DefaultsValue(std::get<double>(v));
    case 3: return DefaultsValue(std::get<std::string>(v));
    default: {
      DefaultsValue::Array a;
      for (const auto& s : std::get<std::vector<std::string>>(v)) a.emplace_back(s);
      return DefaultsValue(std::move(a));
    }
  }
}

std::optional<PrefValue> fromDefaults(const DefaultsValue& v) {
  using Kind = DefaultsValue::Kind;
  switch (v.kind()) {
    case Kind::boolean: return PrefValue(*v.asBool());
    case Kind::integer: return PrefValue(*v.asInt());
    case Kind::real: return PrefValue(*v.asReal());
    case Kind::string: return PrefValue(*v.asString());
    case Kind::array: {
      std::vector<std::string> list;
      for (const auto& e : *v.asArray()) {
        if (!e.asString()) return std::nullopt;
        list.push_back(*e.asString());
      }
      return PrefValue(std::move(list));
    }
    default: return std::nullopt;
  }
}

struct Loaded {
  std::map<std::string, PrefValue> values;
  std::optional<std::filesystem::path> setAside;
};

// On a worker.
Loaded loadPrefs(const std::filesystem::path& file) {
  auto contents = DefaultsFile(file).read();
  Loaded out;
  out.setAside = std::move(contents.setAside);
  for (auto& [k, v] : contents.values) {
    if (k.rfind(SharedPreferences::kKeyPrefix, 0) != 0) continue;
    auto key = k.substr(SharedPreferences::kKeyPrefix.size());
    if (auto pv = fromDefaults(v)) {
      out.values.emplace(std::move(key), std::move(*pv));
    } else {
      warnOnce(file.string(), key,
               "Key " + key + " holds " + withArticle(toString(v.kind())) + "; not a preference");
    }
  }
  return out;
}

}  // namespace

namespace {

// One sequence for every store of the process, so that a stamp of one store never matches a
// stamp of another that replaced it.
uint64_t nextStamp() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

struct SharedPreferences::State {
  struct Batch {
    bool clear = false;
    std::map<std::string, std::optional<PrefValue>> changes;
    bool empty() const { return !clear && changes.empty(); }
  };

  std::filesystem::path file;  // empty: in memory only
  std::unique_ptr<runtime::Worker> worker;
  std::map<std::string, PrefValue> values;
  uint64_t stamp = nextStamp();  // of `values`
  std::optional<std::filesystem::path> setAside;

  // Where reports about its values are kept apart: the file, else this store alone.
  std::string reportScope() const { return file.empty() ? "memory:" + std::to_string(id) : file.string(); }
  const uint64_t id = nextStamp();

  Batch pending;
  std::vector<runtime::Completer<bool>> waiters;  // of the pending changes and of flush()
  bool flushing = false;
  bool lastOk = true;
  uint64_t jobSeq = 0;                             // jobs handed to the worker, in order
  std::optional<std::pair<uint64_t, Batch>> inFlight;

  static void overlay(std::map<std::string, PrefValue>& values, const Batch& b) {
    if (b.clear) values.clear();
    for (const auto& [k, v] : b.changes) {
      if (v) {
        values.insert_or_assign(k, *v);
      } else {
        values.erase(k);
      }
    }
  }
};

namespace {

using State = SharedPreferences::State;

void applyBatchTo(DefaultsValue::Dictionary& values, const State::Batch& batch) {
  if (batch.clear) {
    std::erase_if(values, [](const auto& kv) { return kv.first.rfind(SharedPreferences::kKeyPrefix, 0) == 0; });
  }
  for (const auto& [k, v] : batch.changes) {
    if (v) {
      values.insert_or_assign(stored(k), toDefaults(*v));
    } else {
      values.erase(stored(k));
    }
  }
}

// Whether `values` already hold every change of `batch` (a clear is taken as a change).
bool holdsBatch(const DefaultsValue::Dictionary& values, const State::Batch& batch) {
  if (batch.clear) return false;
  for (const auto& [k, v] : batch.changes) {
    auto it = values.find(stored(k));
    if (v ? it == values.end() || !(it->second == toDefaults(*v)) : it != values.end()) return false;
  }
  return true;
}

// On a worker. A batch the file already holds (values set to what they are) writes nothing and
// takes no lock: a run that only reads, on a home it may not write, does not fail for it.
void applyBatch(const std::filesystem::path& file, const State::Batch& batch) {
  DefaultsFile store(file);
  if (holdsBatch(store.read().values, batch)) return;
  store.update([&](DefaultsValue::Dictionary& values) { applyBatchTo(values, batch); });
}

struct WriteFailures {
  std::mutex mutex;
  uint64_t count = 0;
  std::optional<std::filesystem::path> last;
  static WriteFailures& instance() {
    static WriteFailures f;
    return f;
  }
};

// The first failure of each file is said; the next ones are the same fault again. True for it.
bool noteWriteFailure(const std::filesystem::path& file, const std::string& reason) {
  auto& f = WriteFailures::instance();
  std::lock_guard lock(f.mutex);
  const bool first = !f.last || *f.last != file;
  ++f.count;
  f.last = file;
  // A lock that could not be taken fails the write too, before the writer itself is reached.
  noteFailedWrite(file, reason);
  return first;
}

// One write in flight at a time; what is asked meanwhile goes to disk in the next one. The
// frame owns the state, so writes finish even when the store itself is dropped.
runtime::Future<void> flushLoop(std::shared_ptr<State> s) {
  while (!s->pending.empty() || !s->waiters.empty()) {
    auto batch = std::move(s->pending);
    s->pending = {};
    auto waiters = std::move(s->waiters);
    s->waiters.clear();
    if (!batch.empty()) {
      uint64_t seq = ++s->jobSeq;
      s->inFlight.emplace(seq, batch);
      std::optional<std::string> failure, reason;
      try {
        // The job is made before the co_await: g++ 12 destroys lambda temporaries of a
        // co_await expression twice.
        auto job = s->worker->run([file = s->file, batch] { applyBatch(file, batch); });
        co_await job;
      } catch (const std::system_error& e) {
        failure = e.what();
        reason = e.code().message();
      } catch (const std::exception& e) {
        failure = e.what();
      } catch (...) {
        failure = "";
      }
      s->inFlight.reset();
      s->lastOk = !failure;
      if (failure && noteWriteFailure(s->file, reason.value_or(*failure)) && !failedWritesToldByProgram())
        log(LogLevel::error, kPrefsLogSource,
            "Preference write failed" + (failure->empty() ? std::string() : ": " + *failure));
    }
    for (auto& w : waiters) w.complete(s->lastOk);
  }
  s->flushing = false;
}

void startFlush(const std::shared_ptr<State>& s) {
  if (s->flushing) return;
  s->flushing = true;
  runtime::unawaited(flushLoop(s), "preference write");
}

runtime::Future<bool> waitForDisk(const std::shared_ptr<State>& s) {
  runtime::Completer<bool> c;
  auto f = c.future();
  s->waiters.push_back(std::move(c));
  startFlush(s);
  return f;
}

}  // namespace

uint64_t preferenceWriteFailures() {
  auto& f = WriteFailures::instance();
  std::lock_guard lock(f.mutex);
  return f.count;
}

std::optional<std::filesystem::path> lastFailedPreferenceFile() {
  auto& f = WriteFailures::instance();
  std::lock_guard lock(f.mutex);
  return f.last;
}

std::string_view prefTypeName(const PrefValue& value) {
  switch (value.index()) {
    case 0: return "bool";
    case 1: return "int";
    case 2: return "double";
    case 3: return "String";
    default: return "List<String>";
  }
}

PreferenceTypeError::PreferenceTypeError(const std::string& key, std::string_view expected,
                                         std::string_view actual)
    : std::runtime_error("Preference \"" + key + "\" holds " + withArticle(actual) + ", not " +
                         withArticle(expected)),
      key_(key) {}

std::vector<std::string> stringListIn(const std::optional<PrefValue>& value) {
  const auto* list = value ? std::get_if<std::vector<std::string>>(&*value) : nullptr;
  return list ? *list : std::vector<std::string>{};
}

std::optional<std::string> stringIn(const std::optional<PrefValue>& value) {
  const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::string SharedPreferences::fileKey(const std::string& key) { return stored(key); }
DefaultsValue SharedPreferences::fileValue(const PrefValue& value) { return toDefaults(value); }

SharedPreferences::SharedPreferences(std::shared_ptr<State> state) : state_(std::move(state)) {}
SharedPreferences::~SharedPreferences() = default;

runtime::Future<std::shared_ptr<SharedPreferences>> SharedPreferences::open() {
  // A coroutine, so that a missing data directory fails the future rather than the call.
  auto opening = open(Paths::preferencesDirectory() / "standard.json");
  co_return co_await opening;
}

runtime::Future<std::shared_ptr<SharedPreferences>> SharedPreferences::open(std::filesystem::path file) {
  auto s = std::make_shared<State>();
  s->file = file;
  s->worker = std::make_unique<runtime::Worker>("preferences");
  auto job = s->worker->run([file] { return loadPrefs(file); });
  auto loaded = co_await job;
  s->values = std::move(loaded.values);
  s->setAside = std::move(loaded.setAside);
  co_return std::shared_ptr<SharedPreferences>(new SharedPreferences(std::move(s)));
}

std::shared_ptr<SharedPreferences> SharedPreferences::inMemory(std::map<std::string, PrefValue> values) {
  auto s = std::make_shared<State>();
  s->values = std::move(values);
  return std::shared_ptr<SharedPreferences>(new SharedPreferences(std::move(s)));
}

std::optional<PrefValue> SharedPreferences::get(const std::string& key) const {
  auto it = state_->values.find(key);
  if (it == state_->values.end()) return std::nullopt;
  return it->second;
}

namespace {

// A value of another type reads as absent: whoever wrote it, no reader fails on it. Reported once
// per key until the key changes.
template <class T>
std::optional<T> typed(const State& s, const std::string& key, std::string_view name) {
  auto it = s.values.find(key);
  if (it == s.values.end()) return std::nullopt;
  if (auto* v = std::get_if<T>(&it->second)) return *v;
  warnOnce(s.reportScope(), key,
           std::string(PreferenceTypeError(key, name, prefTypeName(it->second)).what()) + "; read as absent");
  return std::nullopt;
}

}  // namespace

std::optional<bool> SharedPreferences::getBool(const std::string& key) const { return typed<bool>(*state_, key, "bool"); }
std::optional<int64_t> SharedPreferences::getInt(const std::string& key) const {
  return typed<int64_t>(*state_, key, "int");
}
std::optional<double> SharedPreferences::getDouble(const std::string& key) const {
  return typed<double>(*state_, key, "double");
}
std::optional<std::string> SharedPreferences::getString(const std::string& key) const {
  return typed<std::string>(*state_, key, "String");
}
std::optional<std::vector<std::string>> SharedPreferences::getStringList(const std::string& key) const {
  return typed<std::vector<std::string>>(*state_, key, "List<String>");
}

int64_t SharedPreferences::getCount(const std::string& key) const {
  auto n = getInt(key);
  if (!n) return 0;
  if (*n >= 0 && *n < std::numeric_limits<int64_t>::max()) return *n;
  warnOnce(state_->reportScope(), key,
           "Preference \"" + key + "\" holds the count " + std::to_string(*n) + "; read as 0");
  return 0;
}

bool SharedPreferences::containsKey(const std::string& key) const { return state_->values.count(key) > 0; }

std::set<std::string> SharedPreferences::getKeys() const {
  std::set<std::string> out;
  for (const auto& [k, v] : state_->values) out.insert(k);
  return out;
}

runtime::Future<bool> SharedPreferences::setBool(const std::string& key, bool value) { return change(key, PrefValue(value)); }
runtime::Future<bool> SharedPreferences::setInt(const std::string& key, int64_t value) { return change(key, PrefValue(value)); }
runtime::Future<bool> SharedPreferences::setDouble(const std::string& key, double value) { return change(key, PrefValue(value)); }
runtime::Future<bool> SharedPreferences::setString(const std::string& key, std::string value) {
  return change(key, PrefValue(std::move(value)));
}
runtime::Future<bool> SharedPreferences::setStringList(const std::string& key, std::vector<std::string> value) {
  return change(key, PrefValue(std::move(value)));
}
runtime::Future<bool> SharedPreferences::set(const std::string& key, PrefValue value) { return change(key, std::move(value)); }
runtime::Future<bool> SharedPreferences::remove(const std::string& key) { return change(key, std::nullopt); }

runtime::Future<bool> SharedPreferences::change(const std::string& key, std::optional<PrefValue> value) {
  auto& s = state_;
  // Refused before memory changes, so memory and disk cannot disagree about a bad value.
  if (value) DefaultsFile::check(stored(key), toDefaults(*value));
  if (value) {
    s->values.insert_or_assign(key, *value);
  } else {
    s->values.erase(key);
  }
  forgetReports(s->reportScope(), key);
  s->stamp = nextStamp();
  if (s->file.empty()) return runtime::Future<bool>::value(true);
  s->pending.changes.insert_or_assign(key, std::move(value));
  return waitForDisk(s);
}

runtime::Future<bool> SharedPreferences::clear() {
  auto& s = state_;
  s->values.clear();
  s->stamp = nextStamp();
  if (s->file.empty()) return runtime::Future<bool>::value(true);
  s->pending = {};
  s->pending.clear = true;
  return waitForDisk(s);
}

runtime::Future<bool> SharedPreferences::flush() {
  auto& s = state_;
  if (s->file.empty() || (!s->flushing && s->pending.empty())) return runtime::Future<bool>::value(s->lastOk);
  return waitForDisk(s);
}

runtime::Future<void> SharedPreferences::reload() {
  auto s = state_;
  if (s->file.empty()) co_return;
  uint64_t seq = ++s->jobSeq;
  Loaded loaded;
  try {
    auto job = s->worker->run([file = s->file] { return loadPrefs(file); });
    loaded = co_await job;
  } catch (const std::exception& e) {
    log(LogLevel::error, kPrefsLogSource, std::string("Preference reload failed: ") + e.what());
    co_return;
  }
  // What was handed to the worker after this read, or not handed over yet, is newer.
  if (s->inFlight && s->inFlight->first > seq) State::overlay(loaded.values, s->inFlight->second);
  State::overlay(loaded.values, s->pending);
  if (loaded.values != s->values) {
    s->stamp = nextStamp();
    for (const auto& [k, v] : s->values) {
      auto after = loaded.values.find(k);
      if (after == loaded.values.end() || after->second != v) forgetReports(s->reportScope(), k);
    }
  }
  s->values = std::move(loaded.values);
  if (loaded.setAside) s->setAside = std::move(loaded.setAside);
}

runtime::Future<bool> SharedPreferences::update(std::function<void(std::map<std::string, PrefValue>&)> edit) {
  auto s = state_;
  if (s->file.empty()) {
    auto values = s->values;
    edit(values);
    // The removed keys first: a removal changes the map being walked.
    std::vector<std::string> removed;
    for (const auto& [k, v] : s->values) {
      if (!values.count(k)) removed.push_back(k);
    }
    for (const auto& k : removed) runtime::unawaited(change(k, std::nullopt), "preference update");
    for (const auto& [k, v] : values) {
      auto it = s->values.find(k);
      if (it == s->values.end() || it->second != v) runtime::unawaited(change(k, v), "preference update");
    }
    co_return true;
  }
  // What this store has not written yet goes first, so the edit sees it in the file.
  auto flushing = flush();
  co_await flushing;
  bool ok = true;
  try {
    auto job = s->worker->run([file = s->file, edit = std::move(edit)] {
      DefaultsFile(file).update([&](DefaultsValue::Dictionary& content) {
        std::map<std::string, PrefValue> values;
        for (const auto& [k, v] : content) {
          if (k.rfind(kKeyPrefix, 0) != 0) continue;
          if (auto pv = fromDefaults(v)) values.emplace(k.substr(kKeyPrefix.size()), std::move(*pv));
        }
        const auto before = values;
        edit(values);
        for (const auto& [k, v] : before) {
          if (!values.count(k)) content.erase(stored(k));
        }
        for (const auto& [k, v] : values) {
          auto it = before.find(k);
          if (it == before.end() || it->second != v) {
            auto d = toDefaults(v);
            DefaultsFile::check(stored(k), d);
            content.insert_or_assign(stored(k), std::move(d));
          }
        }
      });
    });
    co_await job;
  } catch (const std::system_error& e) {
    // Counted and said as a set's failure is: once, and not at all where the program says it.
    if (noteWriteFailure(s->file, e.code().message()) && !failedWritesToldByProgram())
      log(LogLevel::error, kPrefsLogSource, std::string("Preference update failed: ") + e.what());
    ok = false;
  }
  auto reloading = reload();
  co_await reloading;
  co_return ok;
}

runtime::Future<bool> SharedPreferences::updateValue(std::string key,
                                                     std::function<std::optional<PrefValue>(std::optional<PrefValue>)> edit) {
  return update([key = std::move(key), edit = std::move(edit)](std::map<std::string, PrefValue>& values) {
    auto it = values.find(key);
    std::optional<PrefValue> current;
    if (it != values.end()) current = it->second;
    auto next = edit(std::move(current));
    if (next) {
      values.insert_or_assign(key, std::move(*next));
    } else {
      values.erase(key);
    }
  });
}

runtime::Future<bool> SharedPreferences::updateStringList(std::string key,
                                                          std::function<void(std::vector<std::string>&)> edit) {
  return updateValue(std::move(key), [edit = std::move(edit)](std::optional<PrefValue> current) {
    std::vector<std::string> list = stringListIn(current);
    edit(list);
    return std::optional<PrefValue>(std::move(list));
  });
}

uint64_t SharedPreferences::changeStamp() const { return state_->stamp; }

const std::optional<std::filesystem::path>& SharedPreferences::setAsideFile() const { return state_->setAside; }
const std::filesystem::path& SharedPreferences::path() const { return state_->file; }

// --- the process-wide holder ---

namespace {

std::shared_ptr<SharedPreferences>& held() {
  static std::shared_ptr<SharedPreferences> prefs;
  return prefs;
}

std::optional<runtime::Future<void>>& opening() {
  static std::optional<runtime::Future<void>> f;
  return f;
}

runtime::Future<void> openHeld() {
  auto prefs = co_await SharedPreferences::open();
  if (!held()) held() = std::move(prefs);
}

}  // namespace

runtime::Future<void> SharedPrefs::init() {
  if (held()) return runtime::Future<void>::done();
  if (opening() && !opening()->isDone()) return *opening();
  opening() = openHeld();
  return *opening();
}

bool SharedPrefs::isInitialized() { return held() != nullptr; }

SharedPreferences& SharedPrefs::instance() {
  if (!held()) throw core::StateError("SharedPrefs not initialized");
  return *held();
}

std::shared_ptr<SharedPreferences> SharedPrefs::shared() {
  if (!held()) throw core::StateError("SharedPrefs not initialized");
  return held();
}

std::optional<PrefValue> SharedPrefs::getValue(const std::string& key) { return instance().get(key); }

void SharedPrefs::setInstance(std::shared_ptr<SharedPreferences> prefs) {
  held() = std::move(prefs);
  opening().reset();
}

}  // namespace platform
