#pragma once
// The app's preference store, in the image of the UI toolkit's: typed values (bool, 64-bit
// int, double, string, list of strings) read from memory, written asynchronously.
//
// Its keys live in the host's standard user-defaults store (<data>/Library/Preferences/
// standard.json) with "pref." in front, where native code in the host process reads them too
// (a tracker key lies there as "pref.habit,2025,3,7,Fajr"). Keys of other prefixes in that
// store are the host's and are left alone; clear() removes only the "pref." keys.
//
// - A setter changes memory at once and completes when the value is on disk: true, or false
//   (logged) when the write failed, in which case memory keeps the new value.
// - Writes are queued in order and coalesced: while one write is in flight, later changes
//   wait and go to disk together. Each write is a locked read-modify-write of the whole file
//   with an atomic replace (defaults_file.h), so a crash leaves the old or the new content.
// - reload() re-reads the file, to see what the host or an extension wrote; changes not yet
//   on disk stay on top.
// - A file that is not readable at all is set aside at open (setAsideFile() says where) and the
//   store starts from what the set-aside recovery gave, else empty; the log has an error line. A
//   value the file's reader cannot take costs only its own entry (defaults_file.h).
// - A typed read of a key holding another type reads as absent, with one warning naming the key
//   (once until the key changes): no reader fails on what another process or an old version
//   stored.
// - update() changes what the file holds now, under its lock, for a change that must not lose
//   another process's keys of the same family.
//
// SharedPrefs is the process-wide holder: every use before SharedPrefs::init() has run throws
// core::StateError("SharedPrefs not initialized"). Loop-bound.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/defaults_value.h"
#include "runtime/future.h"

namespace platform {

using PrefValue = std::variant<bool, int64_t, double, std::string, std::vector<std::string>>;

std::string_view prefTypeName(const PrefValue& value);  // "bool", "int", "double", "String", "List<String>"
// What a stored value holds as a list of strings or a string, for an updateValue edit: empty or
// none when absent or of another type.
std::vector<std::string> stringListIn(const std::optional<PrefValue>& value);
std::optional<std::string> stringIn(const std::optional<PrefValue>& value);

class PreferenceTypeError : public std::runtime_error {
 public:
  PreferenceTypeError(const std::string& key, std::string_view expected, std::string_view actual);
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

class SharedPreferences {
 public:
  static constexpr std::string_view kKeyPrefix = "pref.";
  // How a preference lies in the defaults file: under "pref.<key>", as a defaults value.
  static std::string fileKey(const std::string& key);
  static DefaultsValue fileValue(const PrefValue& value);

  // The app's store in the standard user defaults of the data directory.
  static runtime::Future<std::shared_ptr<SharedPreferences>> open();
  // The same over another defaults file (tests, tools).
  static runtime::Future<std::shared_ptr<SharedPreferences>> open(std::filesystem::path file);
  // The test double: in memory only, starting with `values`; writes succeed at once.
  static std::shared_ptr<SharedPreferences> inMemory(std::map<std::string, PrefValue> values = {});

  ~SharedPreferences();
  SharedPreferences(const SharedPreferences&) = delete;
  SharedPreferences& operator=(const SharedPreferences&) = delete;

  std::optional<bool> getBool(const std::string& key) const;
  std::optional<int64_t> getInt(const std::string& key) const;
  std::optional<double> getDouble(const std::string& key) const;
  std::optional<std::string> getString(const std::string& key) const;
  std::optional<std::vector<std::string>> getStringList(const std::string& key) const;
  // A count the app keeps (launches, attempts, calls): the stored number when it is 0 or more and
  // one more still fits; otherwise 0 (absent, another type, negative, at the top), with one
  // warning naming the key for a value that is there.
  int64_t getCount(const std::string& key) const;
  // The raw value, of any type.
  std::optional<PrefValue> get(const std::string& key) const;
  bool containsKey(const std::string& key) const;
  std::set<std::string> getKeys() const;

  runtime::Future<bool> setBool(const std::string& key, bool value);
  runtime::Future<bool> setInt(const std::string& key, int64_t value);
  runtime::Future<bool> setDouble(const std::string& key, double value);
  // Throws core::ArgumentError for text that is not valid UTF-8 (memory unchanged).
  runtime::Future<bool> setString(const std::string& key, std::string value);
  runtime::Future<bool> setStringList(const std::string& key, std::vector<std::string> value);
  runtime::Future<bool> set(const std::string& key, PrefValue value);
  runtime::Future<bool> remove(const std::string& key);
  // One locked read-modify-write of the file: this store's changes are flushed first, then `edit`
  // gets every preference as the file holds it (other processes' writes included) and changes the
  // map on the store's worker (it must touch nothing else); the result is written and read back
  // into memory. False (logged) when the file could not be written; what `edit` throws fails the
  // future and writes nothing. The in-memory double edits memory.
  runtime::Future<bool> update(std::function<void(std::map<std::string, PrefValue>&)> edit);
  // The same for one key, for a stored list or map that other processes change too (read, changed
  // and written under the lock): `edit` gets the key's value as the file holds it (none when
  // absent) and answers the new one (none removes the key).
  runtime::Future<bool> updateValue(std::string key, std::function<std::optional<PrefValue>(std::optional<PrefValue>)> edit);
  // updateValue for a list of strings: `edit` changes the stored list (empty when absent or of
  // another type), which is then stored.
  runtime::Future<bool> updateStringList(std::string key, std::function<void(std::vector<std::string>&)> edit);
  runtime::Future<bool> clear();
  runtime::Future<void> reload();
  // Completes when every change made so far is on disk (true) or failed (false).
  runtime::Future<bool> flush();
  // Changes with every change of what memory holds (a set, a remove, a clear, a reload that
  // brought something new) and is never the same for two stores of the process: readers keep
  // what they derived while it stands still.
  uint64_t changeStamp() const;

  const std::optional<std::filesystem::path>& setAsideFile() const;
  // The defaults file; empty for the in-memory double.
  const std::filesystem::path& path() const;

  struct State;

 private:
  explicit SharedPreferences(std::shared_ptr<State> state);
  runtime::Future<bool> change(const std::string& key, std::optional<PrefValue> value);
  std::shared_ptr<State> state_;
};

// The value of `key` when it is a T; a value of another type throws PreferenceTypeError instead of
// reading as absent. For the few readers that must tell the two apart (the tracker's copy to SQL
// counts such a value as a record it could not copy, and reports it).
template <class T>
std::optional<T> strictValue(const SharedPreferences& prefs, const std::string& key) {
  auto v = prefs.get(key);
  if (!v) return std::nullopt;
  if (auto* x = std::get_if<T>(&*v)) return *x;
  throw PreferenceTypeError(key, prefTypeName(PrefValue(T{})), prefTypeName(*v));
}

class SharedPrefs {
 public:
  // Opens the app's store once; later and concurrent calls share that one opening. Fails only
  // when the store cannot be obtained at all (no data directory, an unreadable file).
  static runtime::Future<void> init();
  static bool isInitialized();
  // Throws core::StateError("SharedPrefs not initialized") before init has completed.
  static SharedPreferences& instance();
  // The same store as a shared handle (for owners that outlive a call); throws as instance().
  static std::shared_ptr<SharedPreferences> shared();
  // The raw stored value of `key` (any type); throws as instance() does.
  static std::optional<PrefValue> getValue(const std::string& key);

  // Tests: install a store (SharedPreferences::inMemory) or, with nullptr, none.
  static void setInstance(std::shared_ptr<SharedPreferences> prefs);
  static void reset() { setInstance(nullptr); }
};

}  // namespace platform
