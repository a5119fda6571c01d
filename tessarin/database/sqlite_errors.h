#pragma once
// The failures of the SQL tracker store as its callers see them: an SQLite error with its
// extended result code, and a worker's wrapper of an error raised on its thread.

#include <exception>
#include <stdexcept>
#include <string>

namespace tessarin {

// SQLite's extended result code and message, and the statement it came from when known.
class SqliteException : public std::runtime_error {
 public:
  SqliteException(int extendedResultCode, const std::string& message, std::string statement = {})
      : std::runtime_error("SqliteException(" + std::to_string(extendedResultCode) + "): " + message +
                           (statement.empty() ? "" : ", while running: " + statement)),
        extendedResultCode_(extendedResultCode),
        message_(message),
        statement_(std::move(statement)) {}
  int extendedResultCode() const { return extendedResultCode_; }
  // The low 8 bits: 5 busy, 6 locked, 19 constraint, 26 not a database, ...
  int primaryResultCode() const { return extendedResultCode_ & 0xff; }
  const std::string& sqliteMessage() const { return message_; }
  const std::string& statement() const { return statement_; }

 private:
  int extendedResultCode_;
  std::string message_, statement_;
};

// An error of the database worker's thread, handed back to the caller's loop.
class DatabaseWorkerException : public std::runtime_error {
 public:
  DatabaseWorkerException(const std::string& message, std::exception_ptr remoteCause)
      : std::runtime_error(message), remoteCause_(std::move(remoteCause)) {}
  const std::exception_ptr& remoteCause() const { return remoteCause_; }

 private:
  std::exception_ptr remoteCause_;
};

// True when `error` is an SQLite failure whose primary result code is 5 (busy) or 6 (locked),
// also when it comes wrapped: a DatabaseWorkerException's cause, or a cause carried the standard
// way (std::throw_with_nested), is looked through. The tracker database's own worker hands its
// errors back unwrapped. Defined with the tracker database (tessarin_database).
bool isSqliteBusyOrLocked(const std::exception_ptr& error);

}  // namespace tessarin
