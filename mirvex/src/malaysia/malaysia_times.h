#pragma once
// The embedded zone timetables (mirvex/data/malaysia_official_times.txt): one line per zone and
// year, "ZONE YEAR CELLS" ended by LF. The cells are delta cells with eight columns (imsak,
// fajr, sunrise, dhuha, dhuhr, asr, maghrib, isha) in minutes after midnight, Malaysian time
// (UTC+8); the line's first day is 1 January of its year, one day per decoded row.
//
// The text is indexed in one pass without decoding; a line is decoded the first time one of
// its days is asked for, and kept. A malformed line raises its format error at each lookup
// that needs it and stays undecoded; the other lines are not affected.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mirvex/src/data/delta_cells.h"

namespace mirvex {

// The decoded days of one line; the zone and the year are not kept.
struct MalaysiaZoneYear {
  CellDays days;
};

// Every non-empty line of `text` as one MalaysiaZoneYear. Throws core::FormatError: a line
// that is not three parts separated by single blanks ('Expected "<zone> <year> <days>"'), or
// a bad year or bad cells, the message then ending " in <zone> <year>" ("cell.letter: a cell
// is "x" at offset 40 in JHR01 2026").
std::vector<MalaysiaZoneYear> decodeMalaysiaTimes(std::string_view text);

class MalaysiaTimesIndex {
 public:
  // Indexes `text`, which must outlive the index; nothing is decoded yet. A line is keyed by
  // its text up to the second blank ("JHR01 2026"); when two lines share a key the later one
  // wins; a line with fewer than two blanks can never be asked for and is left out.
  explicit MalaysiaTimesIndex(std::string_view text);
  MalaysiaTimesIndex(const MalaysiaTimesIndex&) = delete;
  MalaysiaTimesIndex& operator=(const MalaysiaTimesIndex&) = delete;

  // The embedded timetable's index, built on first use, once.
  static const MalaysiaTimesIndex& embedded();
  static std::string_view embeddedText();

  // The days of the zone's line for the year, decoded on first need (safe from any thread);
  // nullptr when there is no such line. Throws core::FormatError for a malformed line.
  const CellDays* days(std::string_view zone, int year) const;
  size_t lineCount() const { return lines_.size(); }

 private:
  struct Line {
    std::string_view text;
    mutable std::atomic<const CellDays*> days{nullptr};
    mutable std::unique_ptr<const CellDays> owned;  // set once, under decodeLock_
  };
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  std::vector<std::unique_ptr<Line>> lines_;
  std::unordered_map<std::string_view, Line*, StringHash, std::equal_to<>> byKey_;
  mutable std::mutex decodeLock_;
};

}  // namespace mirvex
