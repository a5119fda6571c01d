#pragma once
// A test VFS over SQLite's own ("unix"), made the default while it lives, for the tracker
// database's fault tests:
//
// - failWrites(code): from then on every write (and sync) of a database file fails with `code`
//   (SQLITE_FULL for a full disk, SQLITE_IOERR_WRITE for a failing device); failReads likewise
//   for reads. heal() ends both.
// - Power loss: the content of each file is remembered as it was at its last sync (a file that
//   existed before the VFS was made counts as synced). cutPower() drops every later write, sync,
//   truncation and deletion, as a machine that lost power would; after the connections are
//   closed, restoreAfterPowerLoss() puts every file back to its synced content (a file never
//   synced goes) and the power is on again.
//
// One at a time; the counters are atomic (the database runs on its worker).

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace tessarin::testing {

class FaultVfs {
 public:
  FaultVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "zandrel-fault";
    vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &FaultVfs::open;
    vfs_.xDelete = &FaultVfs::remove;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FaultVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  void failWrites(int code) { writeFailure_ = code; }
  void failReads(int code) { readFailure_ = code; }
  void heal() {
    writeFailure_ = 0;
    readFailure_ = 0;
  }
  int failedWrites() const { return failedWrites_; }
  int failedReads() const { return failedReads_; }
  int syncs() const { return syncs_; }

  void cutPower() { powerCut_ = true; }
  // The power goes at the n-th sync from now (that sync does not happen).
  void cutPowerAtSync(int n) { cutAtSync_ = syncs_ + n; }
  bool powerIsCut() const { return powerCut_; }
  void restoreAfterPowerLoss() {
    std::lock_guard lock(mutex_);
    for (const auto& [path, content] : synced_) {
      // The shared-memory index lives in memory on a real machine: gone with the power.
      if (!path.ends_with("-wal") && !path.ends_with("-journal")) std::filesystem::remove(path + "-shm");
      if (!content) {
        std::filesystem::remove(path);
      } else {
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(content->data(), std::streamsize(content->size()));
      }
    }
    synced_.clear();
    powerCut_ = false;
    cutAtSync_ = 0;
  }

 private:
  struct File {
    sqlite3_file base;
    FaultVfs* vfs;
    const char* path;  // SQLite keeps the name alive while the file is open
    bool database;     // a main database or its journal, not a temporary file
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static FaultVfs& of(sqlite3_vfs* vfs) { return *static_cast<FaultVfs*>(vfs->pAppData); }
  static File& of(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }

  static std::optional<std::string> contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The first time a path is seen: what it holds now counts as on the disk.
  void track(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (!synced_.count(path)) synced_[path] = contentOf(path);
  }
  void remember(const std::string& path) {
    std::lock_guard lock(mutex_);
    synced_[path] = contentOf(path);
  }

  static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto& self = of(vfs);
    auto& f = of(file);
    f.vfs = &self;
    f.path = name;
    f.database = name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL));
    if (f.database) self.track(name);
    int rc = self.real_->xOpen(self.real_, name, f.real(), flags, outFlags);
    if (rc != SQLITE_OK) {
      f.base.pMethods = nullptr;
      return rc;
    }
    std::call_once(self.methodsMade_, [&] { self.makeMethods(*f.real()->pMethods); });
    f.base.pMethods = &self.methods_;
    return SQLITE_OK;
  }
  void makeMethods(const sqlite3_io_methods& real) {
    methods_ = real;
    methods_.xClose = &FaultVfs::close;
    methods_.xRead = &FaultVfs::read;
    methods_.xWrite = &FaultVfs::write;
    methods_.xTruncate = &FaultVfs::truncate;
    methods_.xSync = &FaultVfs::sync;
    methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return inner(f)->pMethods->xFileSize(inner(f), size); };
    methods_.xLock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xLock(inner(f), l); };
    methods_.xUnlock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xUnlock(inner(f), l); };
    methods_.xCheckReservedLock = [](sqlite3_file* f, int* r) {
      return inner(f)->pMethods->xCheckReservedLock(inner(f), r);
    };
    methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return inner(f)->pMethods->xFileControl(inner(f), op, arg);
    };
    methods_.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
    methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
      return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
    };
    methods_.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
      return inner(f)->pMethods->xShmMap(inner(f), page, size, extend, out);
    };
    methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
    };
    methods_.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
    methods_.xShmUnmap = [](sqlite3_file* f, int drop) { return inner(f)->pMethods->xShmUnmap(inner(f), drop); };
    methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
      // No memory-mapped reads: every read goes through xRead, where a fault can reach it.
      *out = nullptr;
      (void)f;
      (void)offset;
      (void)amount;
      return SQLITE_OK;
    };
    methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* p) {
      return inner(f)->pMethods->xUnfetch(inner(f), offset, p);
    };
  }
  static sqlite3_file* inner(sqlite3_file* f) { return of(f).real(); }

  static int remove(sqlite3_vfs* vfs, const char* name, int syncDir) {
    auto& self = of(vfs);
    if (self.powerCut_) return SQLITE_OK;
    self.track(name);
    int rc = self.real_->xDelete(self.real_, name, syncDir);
    // A deletion is taken as reaching the disk at once (SQLite flushes the directory for it).
    if (rc == SQLITE_OK) self.remember(name);
    return rc;
  }
  static int close(sqlite3_file* file) {
    auto& f = of(file);
    int rc = f.real()->pMethods->xClose(f.real());
    return rc;
  }
  static int read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    auto& f = of(file);
    if (f.database && f.vfs->readFailure_) {
      ++f.vfs->failedReads_;
      return f.vfs->readFailure_;
    }
    return f.real()->pMethods->xRead(f.real(), buffer, amount, offset);
  }
  static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    auto& f = of(file);
    if (f.vfs->powerCut_) return SQLITE_OK;
    if (f.database && f.vfs->writeFailure_) {
      ++f.vfs->failedWrites_;
      return f.vfs->writeFailure_;
    }
    return f.real()->pMethods->xWrite(f.real(), data, amount, offset);
  }
  static int truncate(sqlite3_file* file, sqlite3_int64 size) {
    auto& f = of(file);
    if (f.vfs->powerCut_) return SQLITE_OK;
    return f.real()->pMethods->xTruncate(f.real(), size);
  }
  static int sync(sqlite3_file* file, int flags) {
    auto& f = of(file);
    if (f.vfs->powerCut_) return SQLITE_OK;
    if (f.database && f.vfs->writeFailure_) {
      ++f.vfs->failedWrites_;
      return f.vfs->writeFailure_ == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_FSYNC;
    }
    if (f.database && f.vfs->cutAtSync_ > 0 && f.vfs->syncs_ + 1 >= f.vfs->cutAtSync_) {
      f.vfs->cutAtSync_ = 0;
      f.vfs->powerCut_ = true;
      return SQLITE_OK;
    }
    int rc = f.real()->pMethods->xSync(f.real(), flags);
    if (rc == SQLITE_OK && f.database) {
      ++f.vfs->syncs_;
      f.vfs->remember(f.path);
    }
    return rc;
  }

  sqlite3_vfs* real_;
  sqlite3_vfs vfs_;
  sqlite3_io_methods methods_{};
  std::once_flag methodsMade_;
  std::atomic<int> writeFailure_{0}, readFailure_{0}, failedWrites_{0}, failedReads_{0}, syncs_{0};
  std::atomic<bool> powerCut_{false};
  std::atomic<int> cutAtSync_{0};
  std::mutex mutex_;
  std::map<std::string, std::optional<std::string>> synced_;
};

}  // namespace tessarin::testing
