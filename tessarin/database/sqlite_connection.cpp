#include "tessarin/database/sqlite_connection.h"

#include <sqlite3.h>

#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "core/errors.h"

namespace tessarin {

namespace {

constexpr size_t kStatementCacheCap = 64;

// SQLite's temporary-files directory is one setting for the process. It changes only when the
// directory does (tests give each case its own); earlier texts are kept, not freed, because a
// connection on another worker may still be reading the one it found.
void useTemporaryDirectory(const std::filesystem::path& dir) {
  static std::mutex mutex;
  static auto* earlier = new std::vector<char*>();  // kept for the process, never destroyed
  std::lock_guard lock(mutex);
  std::string text = dir.string();
  if (sqlite3_temp_directory && text == sqlite3_temp_directory) return;
  char* copy = sqlite3_mprintf("%s", text.c_str());
  if (!copy) throw SqliteException(SQLITE_NOMEM, "out of memory");
  if (sqlite3_temp_directory) earlier->push_back(sqlite3_temp_directory);
  sqlite3_temp_directory = copy;
}

}  // namespace

// Everything the worker owns. Only the worker's jobs touch it, one at a time; the loop sets the
// location before it hands over the first job.
struct SqliteConnectionCore {
  std::string name;
  int busyTimeoutMs = 0;
  SqliteConnection::Opener opener;
  SqliteConnection::Location location;
  std::exception_ptr openError;
  bool closed = false;
  SqliteSession session{*this};
  std::unordered_map<std::string, sqlite3_stmt*> statements;

  ~SqliteConnectionCore() { closeHandle(); }

  sqlite3* db() const { return session.db_; }

  [[noreturn]] void fail(int rc, std::string_view sql) const {
    int code = db() ? sqlite3_extended_errcode(db()) : rc;
    std::string message = db() ? sqlite3_errmsg(db()) : sqlite3_errstr(rc);
    throw SqliteException(code, std::move(message), std::string(sql));
  }

  void open(bool create = true) {
    try {
      if (openError) std::rethrow_exception(openError);
      std::error_code ec;
      if (create) {
        std::filesystem::create_directories(location.file.parent_path(), ec);
        std::filesystem::create_directories(location.temporaryDirectory, ec);
        useTemporaryDirectory(location.temporaryDirectory);
      }
      // A link in the file's place is refused, never followed (SQLite follows none to its
      // journals either); the file is named by its folder's own path, so that a link above the
      // data directory is no refusal.
      std::filesystem::path file = location.file;
      if (auto folder = std::filesystem::canonical(file.parent_path(), ec); !ec) file = folder / file.filename();
      sqlite3* handle = nullptr;
      int rc = sqlite3_open_v2(file.c_str(), &handle,
                               SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX |
                                   SQLITE_OPEN_NOFOLLOW,
                               nullptr);
      session.db_ = handle;
      if (rc != SQLITE_OK) fail(rc, "");
      sqlite3_extended_result_codes(handle, 1);
      if (opener) opener(session);
    } catch (...) {
      closeHandle();
      openError = std::current_exception();
      throw;
    }
  }

  void closeHandle() {
    for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
    statements.clear();
    if (session.db_) sqlite3_close_v2(session.db_);
    session.db_ = nullptr;
  }

  sqlite3_stmt* prepare(std::string_view sql) {
    auto it = statements.find(std::string(sql));
    if (it != statements.end()) return it->second;
    if (statements.size() >= kStatementCacheCap) {
      for (auto& [text, stmt] : statements) sqlite3_finalize(stmt);
      statements.clear();
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(db(), sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK) fail(rc, sql);
    if (!stmt) throw SqliteException(SQLITE_MISUSE, "empty statement", std::string(sql));
    if (tail && tail != sql.data() + sql.size() && std::string_view(tail).find_first_not_of(" \t\n;") != std::string_view::npos) {
      sqlite3_finalize(stmt);
      throw SqliteException(SQLITE_MISUSE, "one statement at a time", std::string(sql));
    }
    statements.emplace(std::string(sql), stmt);
    return stmt;
  }

  // Binds, steps to the end and resets; `row` sees each result row.
  template <class OnRow>
  void run(std::string_view sql, const SqlParams& params, OnRow&& row) {
    sqlite3_stmt* stmt = prepare(sql);
    struct Reset {
      sqlite3_stmt* s;
      ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
      }
    } reset{stmt};
    for (size_t i = 0; i < params.size(); ++i) {
      int at = int(i + 1);
      int rc = std::visit(
          [&](const auto& v) -> int {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
              return sqlite3_bind_null(stmt, at);
            } else if constexpr (std::is_same_v<V, int64_t>) {
              return sqlite3_bind_int64(stmt, at, v);
            } else if constexpr (std::is_same_v<V, double>) {
              return sqlite3_bind_double(stmt, at, v);
            } else {
              return sqlite3_bind_text64(stmt, at, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            }
          },
          params[i]);
      if (rc != SQLITE_OK) fail(rc, sql);
    }
    for (;;) {
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) return;
      if (rc != SQLITE_ROW) fail(rc, sql);
      row(stmt);
    }
  }
};

namespace {

SqlValue columnValue(sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return SqlValue(int64_t(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return SqlValue(sqlite3_column_double(stmt, i));
    case SQLITE_NULL: return SqlValue();
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      return SqlValue(std::string(text ? text : "", size_t(sqlite3_column_bytes(stmt, i))));
    }
  }
}

}  // namespace

void SqliteSession::execute(std::string_view sql, const SqlParams& params) {
  core_->run(sql, params, [](sqlite3_stmt*) {});
}

SqlRows SqliteSession::query(std::string_view sql, const SqlParams& params) {
  SqlRows out;
  bool named = false;
  core_->run(sql, params, [&](sqlite3_stmt* stmt) {
    int n = sqlite3_column_count(stmt);
    if (!named) {
      for (int i = 0; i < n; ++i) out.columns.emplace_back(sqlite3_column_name(stmt, i));
      named = true;
    }
    auto& row = out.rows.emplace_back();
    row.reserve(size_t(n));
    for (int i = 0; i < n; ++i) row.push_back(columnValue(stmt, i));
  });
  return out;
}

std::optional<int64_t> SqliteSession::queryInt(std::string_view sql, const SqlParams& params) {
  std::optional<int64_t> out;
  bool first = true;
  core_->run(sql, params, [&](sqlite3_stmt* stmt) {
    if (!first) return;
    first = false;
    if (sqlite3_column_count(stmt) > 0 && sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
      out = sqlite3_column_int64(stmt, 0);
    }
  });
  return out;
}

int64_t SqliteSession::changes() const { return sqlite3_changes64(db_); }

bool SqliteSession::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

SqliteConnection::SqliteConnection(std::string name, Locator locator, int busyTimeoutMs, Opener opener)
    : name_(std::move(name)), locator_(std::move(locator)), busyTimeoutMs_(busyTimeoutMs), opener_(std::move(opener)) {}

SqliteConnection::~SqliteConnection() { retire(); }

std::shared_ptr<SqliteConnectionCore> SqliteConnection::prepare() {
  if (!worker_) {
    core_ = std::make_shared<SqliteConnectionCore>();
    core_->name = name_;
    core_->busyTimeoutMs = busyTimeoutMs_;
    core_->opener = opener_;
    try {
      core_->location = locator_();
    } catch (...) {
      core_->openError = std::current_exception();
    }
    worker_ = std::make_unique<runtime::Worker>(name_);
  }
  return core_;
}

SqliteSession& SqliteConnection::session(SqliteConnectionCore& core) {
  if (core.closed) std::rethrow_exception(closedError());
  if (!core.db()) core.open();
  return core.session;
}

void SqliteConnection::readNow(const std::filesystem::path& file, int busyTimeoutMs,
                               const std::function<void(SqliteSession&)>& read) {
  SqliteConnectionCore core;
  core.name = "read now";
  core.busyTimeoutMs = busyTimeoutMs;
  core.location.file = file;
  core.opener = [busyTimeoutMs](SqliteSession& s) { sqlite3_busy_timeout(s.handle(), busyTimeoutMs); };
  core.open(false);
  read(core.session);
}

std::exception_ptr SqliteConnection::closedError() {
  return std::make_exception_ptr(core::StateError("The tracker database is closed"));
}

runtime::Future<void> SqliteConnection::close() {
  if (closed_) co_return;
  runtime::AsyncLock::Guard guard;
  try {
    auto acquiring = lock_.acquire();
    guard = co_await acquiring;
  } catch (...) {
    // Called from inside the holder's own transaction: close behind the jobs it handed over.
  }
  if (closed_) co_return;
  closed_ = true;
  if (worker_) {
    auto job = worker_->run([core = core_] {
      core->closeHandle();
      core->closed = true;
    });
    try {
      co_await job;
    } catch (...) {
      // Closing never fails.
    }
  }
  retire();
}

void SqliteConnection::retire() {
  closed_ = true;
  if (!worker_) return;
  // The worker finishes what it was handed and is joined off the loop, so the loop never waits
  // on a statement; the handle closes with the last reference to the core. The caller waits for
  // that thread to have started, no more: a process that ends right after (a connection kept to
  // the end is retired as the process exits) then never ends with a thread still starting, whose
  // start's own allocations LeakSanitizer would take for leaks (it reads no stack of such a
  // thread).
  std::promise<void> started;
  std::future<void> running = started.get_future();
  std::thread([started = std::move(started), worker = std::move(worker_), core = std::move(core_)]() mutable {
    started.set_value();
    worker.reset();
    core.reset();
  }).detach();
  running.wait();
}

}  // namespace tessarin
