#pragma once
// The failures of the SQL tracker store as its callers see them: an SQLite error with its
// extended result code, and the database worker's wrapper of an error raised on its thread.

#include <exception>
#include <stdexcept>
#include <string>

namespace tessarin {

class SqliteException : public std::runtime_error {
 public:
  SqliteException(int extendedResultCode, const std::string& message)
      : std::runtime_error(message), extendedResultCode_(extendedResultCode) {}
  int extendedResultCode() const { return extendedResultCode_; }
  // The low 8 bits: 5 busy, 6 locked, ...
  int primaryResultCode() const { return extendedResultCode_ & 0xff; }

 private:
  int extendedResultCode_;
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

}  // namespace tessarin
