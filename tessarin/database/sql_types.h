#pragma once
// What crosses between the tracker database's worker and the app: SQL values, result rows and
// the errors of the SQL layer. No SQLite header here; sqlite3.h stays in the .cpp files.

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tessarin/database/sqlite_errors.h"

namespace tessarin {

// NULL, INTEGER, REAL or TEXT. Every statement binds its values as these; no SQL text is built
// from data.
using SqlValue = std::variant<std::monostate, int64_t, double, std::string>;
using SqlParams = std::vector<SqlValue>;

inline bool isNull(const SqlValue& v) { return std::holds_alternative<std::monostate>(v); }
std::string describeSqlValue(const SqlValue& v);  // "NULL", "12", "1.5", "'text'"

// The rows of one query, with the result's column names.
struct SqlRows {
  std::vector<std::string> columns;
  std::vector<std::vector<SqlValue>> rows;

  size_t size() const { return rows.size(); }
  bool empty() const { return rows.empty(); }
};

// One row of a result, read by column name.
class SqlRowView {
 public:
  SqlRowView(const SqlRows& rows, size_t index) : rows_(&rows), index_(index) {}
  // The value of the named column, or nullptr when the result has no such column.
  const SqlValue* find(std::string_view column) const;
  const SqlValue& at(size_t column) const { return rows_->rows[index_][column]; }

 private:
  const SqlRows* rows_;
  size_t index_;
};

// Column name to value, in column order: what an insert or update writes.
using ColumnValues = std::vector<std::pair<std::string, SqlValue>>;

// A write refused before SQLite is reached: a value set that names NULL for a NOT NULL column
// or leaves out a required one (the integrity check of every insert and update), or a stored
// row that cannot be decoded.
class InvalidDataException : public std::runtime_error {
 public:
  explicit InvalidDataException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tessarin
