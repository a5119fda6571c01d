#pragma once
// One SQLite connection served by one worker thread (runtime::Worker): statements are jobs run
// in the order they were handed over, each on the worker, with results posted back to the loop
// that asked. The loop never touches SQLite.
//
// - The connection opens lazily, with the first job: the file is opened on the worker, then the
//   opener given at construction runs (pragmas, schema versioning). Later jobs run after it; when
//   the opening failed, every job fails with that same error and the handle is closed.
// - lock() is held by a transaction from BEGIN to COMMIT, across waits on the loop; a statement
//   issued alone takes it only to hand its job over, so it queues behind an open transaction.
// - close() lets the jobs already handed over finish, then closes the handle; a later job fails
//   with core::StateError("The tracker database is closed"). Destruction closes without waiting
//   on the loop (the worker is joined on a thread of its own).
//
// Loop-bound, except SqliteSession, which lives on the worker.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/async_lock.h"
#include "runtime/future.h"
#include "runtime/worker.h"
#include "tessarin/database/sql_types.h"

struct sqlite3;

namespace tessarin {

struct SqliteConnectionCore;

// The open handle, as the worker's jobs see it.
class SqliteSession {
 public:
  // Runs one statement to its end; its rows, if any, are dropped.
  void execute(std::string_view sql, const SqlParams& params = {});
  SqlRows query(std::string_view sql, const SqlParams& params = {});
  // The first column of the first row, or nothing when there is no row or it is NULL.
  std::optional<int64_t> queryInt(std::string_view sql, const SqlParams& params = {});
  // Rows changed by the last INSERT, UPDATE or DELETE.
  int64_t changes() const;
  // Whether a transaction is open on the handle (SQLite may end one by itself after a failure).
  bool inTransaction() const;

  sqlite3* handle() const { return db_; }

 private:
  friend struct SqliteConnectionCore;
  explicit SqliteSession(SqliteConnectionCore& core) : core_(&core) {}
  SqliteConnectionCore* core_;
  sqlite3* db_ = nullptr;
};

class SqliteConnection {
 public:
  // Runs on the worker right after the file is opened; a failure fails the opening.
  using Opener = std::function<void(SqliteSession&)>;
  // Where the file and SQLite's temporary files go; asked on the loop, at the first job.
  struct Location {
    std::filesystem::path file;
    std::filesystem::path temporaryDirectory;
  };
  using Locator = std::function<Location()>;

  SqliteConnection(std::string name, Locator locator, int busyTimeoutMs, Opener opener);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  int busyTimeoutMs() const { return busyTimeoutMs_; }
  runtime::AsyncLock& lock() { return lock_; }
  bool isClosed() const { return closed_; }

  // `fn(SqliteSession&)` on the worker, after the opening, without the lock. Captures by value.
  // `background`: a background job of the loop (runtime::Loop::beginExternal).
  template <class F, class R = std::invoke_result_t<F&, SqliteSession&>>
  runtime::Future<R> run(F fn, bool background = false) {
    if (closed_) return runtime::Future<R>::error(closedError());
    auto core = prepare();
    return worker_->run([core, fn = std::move(fn)]() mutable -> R { return fn(session(*core)); }, background);
  }

  // Waits for the lock (unless the caller holds it), lets the queued jobs finish and closes the
  // handle. Never fails; a second call does nothing.
  runtime::Future<void> close();

  // `read(SqliteSession&)` now, on the calling thread, over a handle of its own on an existing
  // `file` (never created) with the busy time-out, closed before it returns; for a reader that
  // cannot wait on a loop. What it reads it must copy out; throws SqliteException.
  static void readNow(const std::filesystem::path& file, int busyTimeoutMs,
                      const std::function<void(SqliteSession&)>& read);

 private:
  std::shared_ptr<SqliteConnectionCore> prepare();
  static SqliteSession& session(SqliteConnectionCore& core);
  static std::exception_ptr closedError();
  void retire();

  std::string name_;
  Locator locator_;
  int busyTimeoutMs_;
  Opener opener_;
  bool closed_ = false;
  std::shared_ptr<SqliteConnectionCore> core_;
  std::unique_ptr<runtime::Worker> worker_;
  runtime::AsyncLock lock_;
};

}  // namespace tessarin
