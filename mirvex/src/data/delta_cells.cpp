#include "mirvex/src/data/delta_cells.h"

#include <ostream>

#include "core/errors.h"
#include "mirvex/src/enum_names.h"

namespace mirvex {

namespace {

constexpr std::string_view kRuleNames[] = {"truncatedTime", "digits", "minute", "hour",
                                           "letter",        "delta",  "truncatedDay"};

[[noreturn]] void fail(CellRule rule, const std::string& text, size_t offset) {
  std::string message;
  message.append("cell.").append(name(rule)).append(": ").append(text);
  message.append(" at offset ").append(std::to_string(offset));
  throw core::FormatError(std::move(message), offset);
}

// The character as its own text: cells are read one byte to one character, so a byte above
// 127 stands for the Latin-1 character of that value (written here in UTF-8).
std::string characterText(unsigned char c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

MIRVEX_ENUM_TEXT(CellRule, kRuleNames)

std::string_view code(CellRule r) {
  static constexpr std::string_view kCodes[] = {"cell.truncatedTime", "cell.digits", "cell.minute", "cell.hour",
                                                "cell.letter",        "cell.delta",  "cell.truncatedDay"};
  return detail::enumName(r, kCodes);
}

int readHhmm(std::string_view text, size_t offset) {
  if (offset > text.size() || text.size() - offset < 4) {
    size_t left = offset > text.size() ? 0 : text.size() - offset;
    fail(CellRule::truncatedTime, "a time has " + std::to_string(left) + " of four digits", offset);
  }
  const char* t = text.data() + offset;
  for (int i = 0; i < 4; ++i) {
    if (!isDigit(t[i])) fail(CellRule::digits, "a time has a byte that is not a digit", offset);
  }
  int mm = (t[2] - '0') * 10 + (t[3] - '0');
  if (mm > 59) fail(CellRule::minute, "a time has minute " + std::to_string(mm), offset);
  int value = (t[0] - '0') * 600 + (t[1] - '0') * 60 + mm;
  if (value > kMaxCellMinutes) fail(CellRule::hour, "a time is after 47:59", offset);
  return value;
}

CellDays decodeCells(std::string_view text, size_t columns) {
  if (columns == 0) throw core::ArgumentError("must be at least 1", "columns", "0");
  std::vector<int> values;
  // A first-day value takes four characters and every later one at least one: the most
  // values the text can hold, so the reservation never exceeds the text's length.
  if (text.size() / 4 >= columns) values.reserve(columns + (text.size() - 4 * columns));
  size_t offset = 0;
  for (size_t i = 0; i < columns; ++i, offset += 4) values.push_back(readHhmm(text, offset));
  while (offset < text.size()) {
    size_t previous = values.size() - columns;
    for (size_t i = 0; i < columns; ++i) {
      if (offset >= text.size()) {
        fail(CellRule::truncatedDay,
             "a day has " + std::to_string(i) + " of " + std::to_string(columns) + " cells", offset);
      }
      unsigned char c = static_cast<unsigned char>(text[offset]);
      if (c == '~') {
        values.push_back(readHhmm(text, offset + 1));
        offset += 5;
        continue;
      }
      if (c < 'a' || c > 'g') fail(CellRule::letter, "a cell is \"" + characterText(c) + "\"", offset);
      int value = values[previous + i] + (c - 'a') - 3;
      if (value < 0 || value > kMaxCellMinutes) fail(CellRule::delta, "a delta leaves 0 to 47:59", offset);
      values.push_back(value);
      offset += 1;
    }
  }
  return CellDays(columns, std::move(values));
}

}  // namespace mirvex
