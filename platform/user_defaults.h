#pragma once
// A user-defaults store: the process's standard store or an app-group suite
// ("group.com.zandrel", shared by the app and the phone extensions; "group.com.zandrel.watchapp"
// on the watch), each one file (defaults_file.h). Synchronous, as on the phone, and safe from
// any thread and any number of processes at once:
// - reads come from memory, refreshed whenever the file was replaced (by this or another
//   process) since the last look;
// - each set or remove is a locked read-modify-write of the file, so writers of different
//   keys never lose each other's values; of two writers of one key the later wins;
// - synchronize() re-reads the file now;
// - a Batch holds a handle's writes in memory and stores them in one read-modify-write, for a
//   job that changes several keys (an extension's callback) and should replace the file once.
// A failed write is logged and reported as false; memory then keeps the file's content.
// Blocking file I/O: the app calls it through AppGroupItemWriter, off the loop.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/defaults_file.h"
#include "platform/defaults_value.h"

namespace platform {

class UserDefaults {
 public:
  explicit UserDefaults(std::filesystem::path file);

  // The process's standard store: <data>/Library/Preferences/standard.json; nothing (logged)
  // without a data directory.
  static std::shared_ptr<UserDefaults> standard();
  // A suite: an app-group id keeps its file in that group's container
  // (<container>/Library/Preferences/<suite>.json); another name, of letters, digits, '.',
  // '-' and '_', in the data directory's preferences. Nothing (logged) for any other name or
  // when the container cannot be had.
  static std::shared_ptr<UserDefaults> suite(std::string_view suiteName);

  const std::filesystem::path& path() const { return file_.path(); }

  std::optional<DefaultsValue> object(const std::string& key);
  // Typed reads: nothing when absent or of another kind (double also reads an int).
  std::optional<bool> getBool(const std::string& key);
  std::optional<int64_t> getInt(const std::string& key);
  std::optional<double> getDouble(const std::string& key);
  std::optional<std::string> getString(const std::string& key);
  std::optional<DefaultsValue::Data> getData(const std::string& key);
  std::optional<core::DateTime> getDate(const std::string& key);
  std::optional<DefaultsValue::Array> getArray(const std::string& key);
  std::optional<DefaultsValue::Dictionary> getDictionary(const std::string& key);
  bool contains(const std::string& key);
  std::vector<std::string> keys();
  DefaultsValue::Dictionary dictionaryRepresentation();

  // True once the value is on disk (inside a Batch: once it is held). Throws
  // core::ArgumentError for a string that is not valid UTF-8 or a value nested too deeply for
  // the file (DefaultsFile::encode; nothing is written then).
  bool set(const std::string& key, DefaultsValue value);
  bool remove(const std::string& key);

  // One change of a key: the value to set, or nothing to remove the key.
  struct Change {
    std::string key;
    std::optional<DefaultsValue> value;
  };
  // The changes in their order, in one locked read-modify-write of the file: all or none.
  // Throws core::ArgumentError as set does (nothing is written then).
  bool apply(const std::vector<Change>& changes);

  // One key changed from its value in the file as it is at that moment, in one locked
  // read-modify-write, so a change made by another process in between is never lost:
  // `edit` gets the value (nothing when absent) and answers the new one (nothing removes the
  // key). What `edit` throws leaves the file as it was and goes on to the caller. False
  // (logged) when the file could not be written. Not inside a batch (core::StateError).
  using Edit = std::function<std::optional<DefaultsValue>(std::optional<DefaultsValue> current)>;
  bool update(const std::string& key, const Edit& edit);

  // While a batch is open, this handle's sets and removes are held: its reads see them at
  // once, other handles and processes see none until commit() (or the batch's end) writes
  // them all in one read-modify-write, each key's last change over the file as it is then,
  // so other writers' keys are kept. A handle has one batch at a time.
  class Batch {
   public:
    explicit Batch(std::shared_ptr<UserDefaults> defaults);  // null: a batch of nothing
    ~Batch();                                                // commits
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Writes what is held; false (logged) when the file could not be written: the held
    // changes are then dropped and memory follows the file again. True when nothing is held.
    bool commit();

   private:
    std::shared_ptr<UserDefaults> defaults_;
  };
  // Re-reads the file; false when it cannot be read.
  bool synchronize();

 private:
  void refreshLocked();
  bool writeLocked(const std::vector<Change>& changes);
  bool commitLocked();
  void holdLocked(const std::string& key, std::optional<DefaultsValue> value);

  DefaultsFile file_;
  std::mutex mutex_;
  DefaultsValue::Dictionary values_;
  FileStamp stamp_;
  bool loaded_ = false;
  bool batching_ = false;
  std::map<std::string, std::optional<DefaultsValue>> held_;  // a batch's changes, by key
};

}  // namespace platform
