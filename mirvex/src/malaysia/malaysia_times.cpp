/*
 * Finds a zone's line for a year in the timetable text and decodes it on demand. The constructor
 * only records where each line lies and what its key is; days() looks the key up, decodes under a
 * lock the first time and publishes the result through an atomic pointer, so later calls take no
 * lock. decodeMalaysiaTimes decodes a whole text eagerly and also serves days() for its single
 * line.
 */
#include "mirvex/src/malaysia/malaysia_times.h"

#include <charconv>

#include "core/errors.h"

extern "C" const unsigned char mirvex_malaysia_official_times[];
extern "C" const unsigned long mirvex_malaysia_official_times_size;

namespace mirvex {

namespace {

constexpr size_t kCellsPerDay = 8;

// The number must fill the text: "2026x" parses as far as the x and is refused because the end is
// not reached.
int parseYear(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    throw core::FormatError("Invalid integer: " + std::string(text));
  }
  return value;
}

MalaysiaZoneYear decodeLine(std::string_view line, size_t offset) {
  size_t a = line.find(' ');
  size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
  if (b == std::string_view::npos || line.find(' ', b + 1) != std::string_view::npos) {
    throw core::FormatError("Expected \"<zone> <year> <days>\"", offset);
  }
  std::string_view zone = line.substr(0, a), year = line.substr(a + 1, b - a - 1);
  try {
    parseYear(year);
    return {decodeCells(line.substr(b + 1), kCellsPerDay)};
  } catch (const core::FormatError& e) {
    // The cell or year error knows nothing of its line, so the zone and year are added here; its
    // offset is passed on unchanged.
    std::string message = e.message();
    message.append(" in ").append(zone).append(" ").append(year);
    throw core::FormatError(std::move(message), e.offset());
  }
}

}  // namespace

std::vector<MalaysiaZoneYear> decodeMalaysiaTimes(std::string_view text) {
  std::vector<MalaysiaZoneYear> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) out.push_back(decodeLine(text.substr(start, end - start), start));
    start = end + 1;
  }
  return out;
}

std::string_view MalaysiaTimesIndex::embeddedText() {
  return {reinterpret_cast<const char*>(mirvex_malaysia_official_times), mirvex_malaysia_official_times_size};
}

const MalaysiaTimesIndex& MalaysiaTimesIndex::embedded() {
  static const MalaysiaTimesIndex index(embeddedText());
  return index;
}

MalaysiaTimesIndex::MalaysiaTimesIndex(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    size_t first = line.find(' ');
    size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos) continue;
    // Each Line has its own allocation, so the pointers in byKey_ stay valid while lines_ grows.
    auto entry = std::make_unique<Line>();
    entry->text = line;
    byKey_.insert_or_assign(line.substr(0, second), entry.get());
    lines_.push_back(std::move(entry));
  }
}

const CellDays* MalaysiaTimesIndex::days(std::string_view zone, int year) const {
  std::string key;
  // Five more characters hold the blank and a four-digit year.
  key.reserve(zone.size() + 5);
  key.append(zone).append(" ").append(std::to_string(year));
  auto it = byKey_.find(key);
  if (it == byKey_.end()) return nullptr;
  Line& line = *it->second;
  // Pairs with the release store below: a thread that sees the pointer also sees the finished
  // days.
  if (const CellDays* done = line.days.load(std::memory_order_acquire)) return done;
  std::lock_guard lock(decodeLock_);
  // Another thread may have decoded the line while this one waited; the mutex already orders the
  // two, so a relaxed load is enough.
  if (const CellDays* done = line.days.load(std::memory_order_relaxed)) return done;
  std::vector<MalaysiaZoneYear> years = decodeMalaysiaTimes(line.text);  // may throw: stays undecoded
  if (years.size() != 1) throw core::FormatError("a timetable line of " + key + " holds no single zone-year");
  line.owned = std::make_unique<const CellDays>(std::move(years[0].days));
  line.days.store(line.owned.get(), std::memory_order_release);
  return line.owned.get();
}

}  // namespace mirvex
