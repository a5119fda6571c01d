#pragma once
// Shared by the tracker database's and the tracker stores' tests: a fresh data directory per case
// (the database file lives in its Documents/), a test loop, and a raw SQLite connection for
// building fixture files and for looking at what the database wrote.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/loop.h"
#include "tessarin/database/tracker_database.h"
#include "platform/testing/test_home.h"

namespace tessarin {

struct TrackerDatabaseTestPeer {
  template <class F>
  static auto run(TrackerDatabaseAccess& db, F fn) {
    return db.statement(std::move(fn));
  }
  // The busy time-out in force on the connection.
  static runtime::Future<int64_t> busyTimeout(TrackerDatabaseAccess& db) {
    return run(db, [](SqliteSession& s) { return s.queryInt("PRAGMA busy_timeout").value_or(-1); });
  }
};

namespace testing {

// A plain connection to a file, outside the app's worker.
class RawDb {
 public:
  explicit RawDb(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db_);
  }
  ~RawDb() { close(); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  void close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  int execRc(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
  void exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      ADD_FAILURE() << (error ? error : "?") << " in " << sql;
    }
    sqlite3_free(error);
  }
  // Every row as texts ("NULL" for NULL).
  std::vector<std::vector<std::string>> rows(const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(db_) << " in " << sql;
      return out;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      auto& row = out.emplace_back();
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        row.emplace_back(t ? t : "NULL");
      }
    }
    sqlite3_finalize(stmt);
    return out;
  }
  std::string one(const std::string& sql) {
    auto r = rows(sql);
    return r.empty() || r[0].empty() ? std::string("<none>") : r[0][0];
  }
  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> out;
    for (auto& r : rows(sql)) out.push_back(r.empty() ? "" : r[0]);
    return out;
  }
  int64_t userVersion() { return std::stoll(one("PRAGMA user_version")); }
  sqlite3* handle() { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

inline std::string fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TrackerDatabaseTest : public ::testing::Test {
 protected:
  // Where the case's data directory is made.
  virtual std::filesystem::path temporaryRoot() const {
    const char* base = std::getenv("ZANDREL_TEST_TMP");
    return base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
  }

  void SetUp() override {
    std::filesystem::path root = temporaryRoot();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "tracker-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    setenv("ZANDREL_HOME", dir_.c_str(), 1);
    TrackerDatabase::resetForTesting();
  }

  void TearDown() override {
    TrackerDatabase::resetForTesting();
    loop.runUntilIdle();
    platform::testing::restoreStartingDataDir();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Runs the loop (and the workers it waits for) until `f` is done, and gives its result.
  template <class T>
  T await(runtime::Future<T> f) {
    loop.runUntilIdle();
    EXPECT_TRUE(f.isDone());
    if constexpr (std::is_void_v<T>) {
      f.get();
    } else {
      return f.get();
    }
  }
  // The error `f` failed with (nullptr when it did not).
  template <class T>
  std::exception_ptr failureOf(runtime::Future<T> f) {
    loop.runUntilIdle();
    EXPECT_TRUE(f.isDone());
    return f.errorOrNull();
  }

  const std::filesystem::path& dataDir() const { return dir_; }
  std::filesystem::path dbFile() const { return dir_ / "Documents" / "tracker_database.sqlite"; }

  runtime::TestLoop loop;

 private:
  std::filesystem::path dir_;
};

template <class E>
bool failsWith(const std::exception_ptr& error, const std::string& part = {}) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const E& e) {
    return std::string(e.what()).find(part) != std::string::npos;
  } catch (...) {
    return false;
  }
}

}  // namespace testing
}  // namespace tessarin
