#pragma once
// The file behind a user-defaults store, shared by processes (the app, the host, the
// extensions). A whole-file JSON document:
//
//   {"format": "zandrel-defaults", "version": 1, "values": {"<key>": <value>, ...}}
//
// with booleans, integers, reals, strings and arrays as themselves and the other kinds
// tagged: {"$data": "<base64>"}, {"$date": <microseconds since the epoch>}, {"$dict": {...}}
// and {"$real": "nan" | "inf" | "-inf"} for the reals JSON cannot write.
//
// A change is a read-modify-write under the file's lock and an atomic replace (atomic_file.h), so
// two processes writing different keys lose neither, and a crash or a power cut at any point
// leaves the old or the new content, never a torn file. Readers take no lock.
//
// A stored value the reader cannot take (a null, an unknown tag, an integer out of range) costs
// only its own entry: under the lock the entry is added to the sidecar "<file>.dropped" (one JSON
// line: "at", "key", the value's text, "problem"; kept for support, its newest 1 MiB), then the
// file is written without it, and the rest loads (logged per key). Only a file that is not JSON or
// not a defaults file at all is set aside as "<file>.corrupt-<UTC time>" (reported through the
// log): the store then starts from what the set-aside recovery gives (setSetAsideRecovery), else
// empty, rather than overwrite what may still be recovered by hand.
//
// Blocking file I/O: call it from a worker, or from an extension process that has no loop.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/defaults_value.h"

namespace platform {

class DefaultsFile {
 public:
  explicit DefaultsFile(std::filesystem::path file) : file_(std::move(file)) {}
  const std::filesystem::path& path() const { return file_; }

  struct Contents {
    DefaultsValue::Dictionary values;
    FileStamp stamp;
    // Where an unreadable file was moved to, when this read found one.
    std::optional<std::filesystem::path> setAside;
  };

  // The current content; an absent file is empty. Throws std::system_error when the file
  // exists but cannot be read.
  Contents read() const;
  // Applies `edit` to the current content and stores the result. Throws std::system_error
  // on an I/O failure (the file then keeps its previous content) and core::ArgumentError
  // when a string is not valid UTF-8.
  Contents update(const std::function<void(DefaultsValue::Dictionary&)>& edit) const;
  FileStamp stamp() const;

  // Throws core::ArgumentError when a key or a string is not valid UTF-8, or a value nests
  // deeper than the reader takes (512 levels of the file's objects and arrays).
  static std::string encode(const DefaultsValue::Dictionary& values);
  // What encode would refuse of this one entry, without writing it.
  static void check(const std::string& key, const DefaultsValue& value);
  // An entry the reader left out: its key, its value's text as the file held it, why.
  struct Dropped {
    std::string key;
    std::string text;
    std::string problem;
  };
  struct Decoded {
    DefaultsValue::Dictionary values;
    std::vector<Dropped> dropped;  // in key order
  };
  // Throws core::FormatError only when the text is not JSON or not a defaults file.
  static Decoded decodeEntries(std::string_view text);
  // The same, all or nothing: throws core::FormatError for a faulty entry too (the first key's).
  static DefaultsValue::Dictionary decode(std::string_view text);
  // Where the entries a read left out are kept.
  static std::filesystem::path droppedValuesFile(const std::filesystem::path& file);

  // Called with the file's lock held right after an unreadable `file` was set aside as `setAside`:
  // the values it gives are the new file's content, written before the lock is released, so no
  // process reads the store empty in between. What it throws is logged; the store starts empty.
  // Process-wide; any thread.
  using SetAsideRecovery =
      std::function<DefaultsValue::Dictionary(const std::filesystem::path& file, const std::filesystem::path& setAside)>;
  static void setSetAsideRecovery(SetAsideRecovery recovery);

  // Test seam: called at each step of a write ("write", "sync", "rename", "sync directory");
  // what it throws fails the write there.
  using FaultHook = std::function<void(std::string_view stage)>;
  static void setFaultHook(FaultHook hook);

  // How long a writer waits for another process's lock before it gives up.
  static constexpr int kLockTimeoutMs = FileLock::kTimeoutMs;

 private:
  std::filesystem::path file_;
};

}  // namespace platform
