/*
 * Formats SQL values for display, looks up row values by column name and recognises lock conflicts
 * inside wrapped errors.
 */
#include "tessarin/database/sql_types.h"

#include <fmt/format.h>

namespace tessarin {

std::string describeSqlValue(const SqlValue& v) {
  switch (v.index()) {
    case 0: return "NULL";
    case 1: return std::to_string(std::get<int64_t>(v));
    case 2: return fmt::format("{}", std::get<double>(v));
    default: return "'" + std::get<std::string>(v) + "'";
  }
}

const SqlValue* SqlRowView::find(std::string_view column) const {
  const auto& names = rows_->columns;
  for (size_t i = 0; i < names.size(); ++i) {
    // With duplicate column names the first match wins; the pointer is valid only while the viewed
    // rows live unchanged.
    if (names[i] == column) return &rows_->rows[index_][i];
  }
  return nullptr;
}

bool isSqliteBusyOrLocked(const std::exception_ptr& error) {
  std::exception_ptr current = error;
  // Unwraps worker and nested errors until a SQLite error decides: 5 is SQLITE_BUSY, 6
  // SQLITE_LOCKED. Null or more than 16 levels gives false.
  for (int depth = 0; current && depth < 16; ++depth) {
    try {
      std::rethrow_exception(current);
    } catch (const SqliteException& e) {
      return e.primaryResultCode() == 5 || e.primaryResultCode() == 6;
    } catch (const DatabaseWorkerException& wrapper) {
      current = wrapper.remoteCause();
    } catch (const std::nested_exception& wrapper) {
      current = wrapper.nested_ptr();
    } catch (...) {
      return false;
    }
  }
  return false;
}

}  // namespace tessarin
