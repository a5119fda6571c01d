#include "mirvex/src/data/delta_cells.h"

#include <ostream>

#include "core/errors.h"
#include "mirvex/src/enum_names.h"

namespace mirvex {

namespace {

constexpr std::string_view kRuleNames[] = {"truncatedTime", "digits", "minute", "hour",
                                           "letter",        "delta",  "truncatedDay"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string latin1Character(unsigned char c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
}

MIRVEX_ENUM_TEXT(CellRule, kRuleNames)

std::string_view code(CellRule r) {
  static constexpr std::string_view kCodes[] = {"cell.truncatedTime", "cell.digits", "cell.minute", "cell.hour",
                                                "cell.letter",        "cell.delta",  "cell.truncatedDay"};
  return detail::enumName(r, kCodes);
}

namespace {

// The HHMM time at `offset`, or its fault.
std::optional<CellFault> readTime(std::string_view text, size_t offset, int& value) {
  if (offset > text.size() || text.size() - offset < 4) {
    return CellFault{CellRule::truncatedTime, offset, offset > text.size() ? 0 : text.size() - offset};
  }
  const char* t = text.data() + offset;
  for (int i = 0; i < 4; ++i) {
    if (!isDigit(t[i])) return CellFault{CellRule::digits, offset};
  }
  int mm = (t[2] - '0') * 10 + (t[3] - '0');
  if (mm > 59) return CellFault{CellRule::minute, offset, 0, mm};
  value = (t[0] - '0') * 600 + (t[1] - '0') * 60 + mm;
  if (value > kMaxCellMinutes) return CellFault{CellRule::hour, offset};
  return std::nullopt;
}

}  // namespace

template <class T>
std::optional<CellFault> decodeCellValues(std::string_view text, size_t columns, std::vector<T>& out) {
  // A first-day value takes four characters and every later one at least one: the most
  // values the text can hold, so the reservation never exceeds the text's length.
  if (text.size() / 4 >= columns) out.reserve(out.size() + columns + (text.size() - 4 * columns));
  size_t offset = 0;
  for (size_t i = 0; i < columns; ++i, offset += 4) {
    int value = 0;
    if (auto fault = readTime(text, offset, value)) return fault;
    out.push_back(static_cast<T>(value));
  }
  while (offset < text.size()) {
    size_t previous = out.size() - columns;
    for (size_t i = 0; i < columns; ++i) {
      if (offset >= text.size()) return CellFault{CellRule::truncatedDay, offset, i};
      unsigned char c = static_cast<unsigned char>(text[offset]);
      if (c == '~') {
        int value = 0;
        if (auto fault = readTime(text, offset + 1, value)) return fault;
        out.push_back(static_cast<T>(value));
        offset += 5;
        continue;
      }
      if (c < 'a' || c > 'g') return CellFault{CellRule::letter, offset, 0, 0, c};
      int value = static_cast<int>(out[previous + i]) + (c - 'a') - 3;
      if (value < 0 || value > kMaxCellMinutes) return CellFault{CellRule::delta, offset};
      out.push_back(static_cast<T>(value));
      offset += 1;
    }
  }
  return std::nullopt;
}

template std::optional<CellFault> decodeCellValues<int>(std::string_view, size_t, std::vector<int>&);
template std::optional<CellFault> decodeCellValues<uint16_t>(std::string_view, size_t, std::vector<uint16_t>&);

std::string cellMessage(const CellFault& f, size_t columns) {
  std::string text;
  switch (f.rule) {
    case CellRule::truncatedTime:
      text = "a time has " + std::to_string(f.count) + " of four digits";
      break;
    case CellRule::digits:
      text = "a time has a byte that is not a digit";
      break;
    case CellRule::minute:
      text = "a time has minute " + std::to_string(f.minute);
      break;
    case CellRule::hour:
      text = "a time is after 47:59";
      break;
    case CellRule::letter:
      text = "a cell is \"" + latin1Character(f.byte) + "\"";
      break;
    case CellRule::delta:
      text = "a delta leaves 0 to 47:59";
      break;
    case CellRule::truncatedDay:
      text = "a day has " + std::to_string(f.count) + " of " + std::to_string(columns) + " cells";
      break;
  }
  std::string message;
  message.append(code(f.rule)).append(": ").append(text);
  message.append(" at offset ").append(std::to_string(f.offset));
  return message;
}

std::string cellDetail(const CellFault& f) {
  switch (f.rule) {
    case CellRule::truncatedTime:
      return "a time is truncated";
    case CellRule::digits:
      return "a time is not four digits";
    case CellRule::minute:
      return "a time has a minute above 59";
    case CellRule::hour:
      return "a time is after 47:59";
    case CellRule::truncatedDay:
      return "a day is truncated";
    case CellRule::letter:
      return latin1Character(f.byte) + " is not a cell";
    case CellRule::delta:
      break;
  }
  return "a delta leaves the day";
}

int readHhmm(std::string_view text, size_t offset) {
  int value = 0;
  if (auto fault = readTime(text, offset, value)) throw core::FormatError(cellMessage(*fault, 0), fault->offset);
  return value;
}

CellDays decodeCells(std::string_view text, size_t columns) {
  if (columns == 0) throw core::ArgumentError("must be at least 1", "columns", "0");
  std::vector<int> values;
  if (auto fault = decodeCellValues(text, columns, values)) {
    throw core::FormatError(cellMessage(*fault, columns), fault->offset);
  }
  return CellDays(columns, std::move(values));
}

}  // namespace mirvex
