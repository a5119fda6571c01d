#pragma once
// The delta-cells text: a run of consecutive days of one locality, n columns a day. The first
// day is written in full, four digits HHMM per column; every later day has one cell per
// column, a letter "a".."g" for a change of -3..+3 minutes from the day before, or "~" and a
// full HHMM time. Both the embedded Malaysian timetable and the "OTT 1" rows are stored so.
//
// Decoding is strict: a malformation is a core::FormatError whose message is the rule's code,
// ": ", the rule's text, " at offset " and the 0-based character offset (also in offset()).

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirvex {

enum class CellRule { truncatedTime, digits, minute, hour, letter, delta, truncatedDay };

std::string_view name(CellRule r);      // "truncatedTime"
std::string toString(CellRule r);       // "CellRule.truncatedTime"
std::ostream& operator<<(std::ostream& out, CellRule r);
std::string_view code(CellRule r);      // "cell.truncatedTime"

// The latest value a cell may hold: 47:59, so a time after midnight stays on its day's row.
inline constexpr int kMaxCellMinutes = 2879;

// The decoded days, n values per day (minutes after local midnight, 0..2879), kept in one
// block: day(i) is the i-th day's n values in column order.
class CellDays {
 public:
  CellDays() = default;
  CellDays(size_t columns, std::vector<int> values) : columns_(columns), values_(std::move(values)) {}

  size_t columns() const { return columns_; }
  size_t dayCount() const { return columns_ == 0 ? 0 : values_.size() / columns_; }
  bool empty() const { return values_.empty(); }
  std::span<const int> day(size_t i) const { return {values_.data() + i * columns_, columns_}; }
  std::span<const int> values() const { return values_; }

  bool operator==(const CellDays&) const = default;

 private:
  size_t columns_ = 0;
  std::vector<int> values_;
};

// The first rule a cells text breaks, and where: both faces word their messages from it.
struct CellFault {
  CellRule rule;
  size_t offset;           // of the time, the cell, or the end where the text broke
  size_t count = 0;        // truncatedTime: characters left; truncatedDay: cells read of the day
  int minute = 0;          // minute: the MM that was read
  unsigned char byte = 0;  // letter: the byte
};

// The decoder both faces share: appends the days' values to `out` (columns ≥ 1) and answers
// the first fault, after which `out` holds a partial decoding the caller drops. Instantiated
// for int and uint16_t.
template <class T>
std::optional<CellFault> decodeCellValues(std::string_view text, size_t columns, std::vector<T>& out);
// Cells are read one byte to one character: a byte above 127 stands for the Latin-1
// character of that value, written in UTF-8 ("é" for 0xE9).
std::string latin1Character(unsigned char c);
// The extensions' words for a fault, without rule or position: "x is not a cell".
std::string cellDetail(const CellFault& fault);
// The app's words for a fault: "cell.letter: a cell is \"x\" at offset 40".
std::string cellMessage(const CellFault& fault, size_t columns);

// The days of a cells text with `columns` values a day, the first day included. Throws
// core::FormatError on the first rule broken (nothing partial), core::ArgumentError when
// `columns` is 0 (a day of no cells would never advance through the text).
// Memory is bounded by the text: at most one value per character.
CellDays decodeCells(std::string_view text, size_t columns);

// The HHMM time at `offset` as minutes (HH up to 47). Throws core::FormatError.
int readHhmm(std::string_view text, size_t offset);

}  // namespace mirvex
