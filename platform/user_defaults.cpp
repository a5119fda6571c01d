/*
 * Serves typed reads from a copy of the file in memory and sends writes to the file as locked
 * read-modify-writes. A read first compares the file's stamp with the one kept from the last load
 * and reloads on a difference. A write outside a batch takes over the content and stamp the file
 * update returns, so memory also picks up other writers' keys. In a batch, changes gather in held_
 * and are laid over whatever is loaded until a commit writes them. The methods whose names end in
 * Locked expect the caller to hold mutex_.
 */
#include "platform/user_defaults.h"

#include <system_error>

#include "core/errors.h"
#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace platform {

namespace {

// The name becomes a file name, so no path separator gets through and a leading dot is refused.
bool isSafeName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name == "." || name == ".." || name.front() == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {}

std::shared_ptr<UserDefaults> UserDefaults::standard() {
  try {
    return std::make_shared<UserDefaults>(Paths::preferencesDirectory() / "standard.json");
  } catch (const core::StateError& e) {
    log(LogLevel::error, "platform.defaults", e.message());
    return nullptr;
  }
}

std::shared_ptr<UserDefaults> UserDefaults::suite(std::string_view suiteName) {
  // "standard" would lead to standard.json, the file of the standard store.
  if (!isSafeName(suiteName) || suiteName == "standard") {
    log(LogLevel::warning, "platform.defaults", "Not a suite name: " + std::string(suiteName));
    return nullptr;
  }
  std::string name(suiteName);
  if (suiteName.substr(0, 6) == "group.") {
    auto container = AppGroup::containerPath(suiteName);
    if (!container) return nullptr;
    return std::make_shared<UserDefaults>(*container / "Library" / "Preferences" / (name + ".json"));
  }
  try {
    return std::make_shared<UserDefaults>(Paths::preferencesDirectory() / (name + ".json"));
  } catch (const core::StateError& e) {
    log(LogLevel::error, "platform.defaults", e.message());
    return nullptr;
  }
}

namespace {

// No value means removal; erasing an absent key does nothing.
void applyTo(DefaultsValue::Dictionary& values, const std::string& key, const std::optional<DefaultsValue>& value) {
  if (value) {
    values.insert_or_assign(key, *value);
  } else {
    values.erase(key);
  }
}

}  // namespace

void UserDefaults::refreshLocked() {
  // Until a load has succeeded, or after a failed write, loaded_ is false and the stamp is not
  // consulted.
  if (loaded_ && file_.stamp() == stamp_) return;
  try {
    auto c = file_.read();
    values_ = std::move(c.values);
    // The file does not have the batch's changes yet, so a reload would hide them from this
    // handle's reads without this.
    for (const auto& [key, value] : held_) applyTo(values_, key, value);
    stamp_ = c.stamp;
    loaded_ = true;
  } catch (const std::system_error& e) {
    // Keep what was read before; the next read tries again.
    log(LogLevel::error, "platform.defaults", std::string("Cannot read ") + path().filename().string() + ": " + e.what());
  }
}

std::optional<DefaultsValue> UserDefaults::object(const std::string& key) {
  std::lock_guard lock(mutex_);
  refreshLocked();
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  // A copy, since values_ may be replaced once the lock is released.
  return it->second;
}

std::optional<bool> UserDefaults::getBool(const std::string& key) {
  auto v = object(key);
  return v ? v->asBool() : std::nullopt;
}

std::optional<int64_t> UserDefaults::getInt(const std::string& key) {
  auto v = object(key);
  return v ? v->asInt() : std::nullopt;
}

std::optional<double> UserDefaults::getDouble(const std::string& key) {
  auto v = object(key);
  return v ? v->asReal() : std::nullopt;
}

std::optional<std::string> UserDefaults::getString(const std::string& key) {
  auto v = object(key);
  // Absent and of another kind both give nothing; the result is copied because v ends with this
  // call.
  if (!v || !v->asString()) return std::nullopt;
  return *v->asString();
}

std::optional<DefaultsValue::Data> UserDefaults::getData(const std::string& key) {
  auto v = object(key);
  if (!v || !v->asData()) return std::nullopt;
  return *v->asData();
}

std::optional<core::DateTime> UserDefaults::getDate(const std::string& key) {
  auto v = object(key);
  return v ? v->asDate() : std::nullopt;
}

std::optional<DefaultsValue::Array> UserDefaults::getArray(const std::string& key) {
  auto v = object(key);
  if (!v || !v->asArray()) return std::nullopt;
  return *v->asArray();
}

std::optional<DefaultsValue::Dictionary> UserDefaults::getDictionary(const std::string& key) {
  auto v = object(key);
  if (!v || !v->asDictionary()) return std::nullopt;
  return *v->asDictionary();
}

bool UserDefaults::contains(const std::string& key) { return object(key).has_value(); }

std::vector<std::string> UserDefaults::keys() {
  std::lock_guard lock(mutex_);
  refreshLocked();
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& [k, v] : values_) out.push_back(k);
  return out;
}

DefaultsValue::Dictionary UserDefaults::dictionaryRepresentation() {
  std::lock_guard lock(mutex_);
  refreshLocked();
  return values_;
}

bool UserDefaults::set(const std::string& key, DefaultsValue value) {
  // Checked before anything is written, so a bad value fails alone.
  DefaultsFile::check(key, value);
  std::lock_guard lock(mutex_);
  if (batching_) {
    holdLocked(key, std::move(value));
    return true;
  }
  return writeLocked({{key, std::move(value)}});
}

bool UserDefaults::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (batching_) {
    holdLocked(key, std::nullopt);
    return true;
  }
  return writeLocked({{key, std::nullopt}});
}

bool UserDefaults::apply(const std::vector<Change>& changes) {
  // All values are checked before the first is held or written, so a bad third change does not
  // leave two behind.
  for (const auto& c : changes) {
    if (c.value) DefaultsFile::check(c.key, *c.value);
  }
  std::lock_guard lock(mutex_);
  if (batching_) {
    for (const auto& c : changes) holdLocked(c.key, c.value);
    return true;
  }
  return writeLocked(changes);
}

bool UserDefaults::update(const std::string& key, const Edit& edit) {
  // The lock stays held while edit runs, so edit must not call back into this handle: mutex_ is
  // not recursive.
  std::lock_guard lock(mutex_);
  if (batching_) throw core::StateError("A locked update cannot run inside a batch");
  try {
    auto c = file_.update([&](DefaultsValue::Dictionary& values) {
      std::optional<DefaultsValue> current;
      if (auto it = values.find(key); it != values.end()) current = it->second;
      applyTo(values, key, edit(std::move(current)));
    });
    values_ = std::move(c.values);
    stamp_ = c.stamp;
    loaded_ = true;
    return true;
  } catch (const std::system_error& e) {
    noteFailedWrite(path(), e.code().message());
    if (!failedWritesToldByProgram())
      log(LogLevel::error, "platform.defaults", "Cannot write " + key + " to " + path().filename().string() + ": " + e.what());
  }
  // Forces the next read to load the file even if its stamp looks unchanged.
  loaded_ = false;
  return false;
}

void UserDefaults::holdLocked(const std::string& key, std::optional<DefaultsValue> value) {
  refreshLocked();
  applyTo(values_, key, value);
  // Only the last change of a key is kept: set to 1, set to 2, then removed leaves one removal.
  held_.insert_or_assign(key, std::move(value));
}

bool UserDefaults::writeLocked(const std::vector<Change>& changes) {
  // For the log: one change gives its key, three give "3 keys".
  const std::string what = changes.size() == 1 ? changes.front().key : std::to_string(changes.size()) + " keys";
  try {
    auto c = file_.update([&](DefaultsValue::Dictionary& values) {
      for (const auto& change : changes) applyTo(values, change.key, change.value);
    });
    values_ = std::move(c.values);
    stamp_ = c.stamp;
    loaded_ = true;
    return true;
  } catch (const std::system_error& e) {
    noteFailedWrite(path(), e.code().message());
    if (!failedWritesToldByProgram())
      log(LogLevel::error, "platform.defaults",
          "Cannot write " + what + " to " + path().filename().string() + ": " + e.what());
  } catch (const std::exception& e) {
    log(LogLevel::error, "platform.defaults", "Cannot write " + what + ": " + e.what());
  }
  loaded_ = false;  // memory may be behind the file now; read it afresh next time
  return false;
}

bool UserDefaults::commitLocked() {
  if (held_.empty()) return true;
  std::vector<Change> changes;
  changes.reserve(held_.size());
  for (auto& [key, value] : held_) changes.push_back({key, std::move(value)});
  // Emptied before the write, so a failed write drops the changes and a later reload does not lay
  // them over the file again.
  held_.clear();
  return writeLocked(changes);
}

UserDefaults::Batch::Batch(std::shared_ptr<UserDefaults> defaults) : defaults_(std::move(defaults)) {
  if (!defaults_) return;
  std::lock_guard lock(defaults_->mutex_);
  // A flag and not a count: the end of one batch ends holding for the handle, so batches must not
  // overlap.
  defaults_->batching_ = true;
}

UserDefaults::Batch::~Batch() {
  if (!defaults_) return;
  std::lock_guard lock(defaults_->mutex_);
  // The result is dropped here; call commit() first to learn of a failure. Both steps share one
  // lock, so no other thread's change can be held after the commit and then left unwritten.
  defaults_->commitLocked();
  defaults_->batching_ = false;
}

bool UserDefaults::Batch::commit() {
  if (!defaults_) return true;
  std::lock_guard lock(defaults_->mutex_);
  // batching_ stays on, so later changes are held for the next commit.
  return defaults_->commitLocked();
}

bool UserDefaults::synchronize() {
  std::lock_guard lock(mutex_);
  try {
    // Reads without comparing stamps, unlike refreshLocked; a failure leaves memory as it was.
    auto c = file_.read();
    values_ = std::move(c.values);
    for (const auto& [key, value] : held_) applyTo(values_, key, value);
    stamp_ = c.stamp;
    loaded_ = true;
    return true;
  } catch (const std::system_error& e) {
    log(LogLevel::error, "platform.defaults", std::string("Cannot read ") + path().filename().string() + ": " + e.what());
    return false;
  }
}

}  // namespace platform
