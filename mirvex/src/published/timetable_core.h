#pragma once
// The "OTT 1" reader both faces' PublishedTimetable stand on: the file checks, the row-line
// index, decoding a line on first need, the overlap check, and the one official source of its
// rows (the app's face answers with it, the extensions' face checks in front of it). The header is
// read and checked by the one reader and validator (parseHeader); the few texts the two faces
// word differently follow the timetable's Side.
//
// Thread-safe: a line is decoded under the timetable's lock, once, and its values never
// change afterwards. A line that fails to decode keeps its fault on the extensions' face and
// is decoded again at each use on the app's; both raise the same words every time.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mirvex/src/data/delta_cells.h"
#include "mirvex/src/internal/side.h"
#include "mirvex/src/published/ott_internal.h"
#include "mirvex/src/published/published_rule.h"

namespace mirvex::ott {

class Timetable final : public OfficialTimetableSource {
 public:
  // The timetable of a complete file. Throws PublishedFormatError on the first rule the file,
  // its header or a row line's fields break.
  static std::unique_ptr<const Timetable> open(std::string bytes, Side side);

  const Header& header() const { return header_; }
  Side side() const { return side_; }

  // The day's values (one per column) of the locality's line that covers the day; empty when
  // no line does. Throws the line's PublishedFormatError. The values stay valid for the
  // timetable's life.
  std::span<const int> dayValues(size_t locality, int64_t day) const;
  // Decodes every line, localities in header order, and checks that no two lines of one
  // locality share a day.
  void validateAllRows() const;

  // The source: see PublishedTimetable (the app's face) for the words of its faults.
  OfficialLookup lookup(const Coordinates& coordinates, const DateComponents& date,
                        std::optional<std::string_view> localityId) const override;
  std::optional<Locality> localityAt(const Coordinates& coordinates,
                                     const DateComponents& date) const override;
  std::vector<Locality> localities() const override;
  std::optional<Locality> locality(std::string_view id) const override;

 private:
  struct RowLine {
    size_t index;       // among the row lines, from 0
    size_t locality;    // position in the header's localities
    int64_t firstDay;   // day number of the line's first date
    int year;           // its calendar year
    size_t cellsStart;  // byte offset of the cells field
    size_t lineEnd;     // byte offset of the line's LF
  };
  struct LineState {
    bool done = false;
    CellDays days;
    std::optional<PublishedFormatError> fault;
  };

  Timetable(std::string bytes, Side side) : side_(side), bytes_(std::move(bytes)) {}
  void indexLines(size_t start);
  const CellDays& days(const RowLine& line) const;
  CellDays decode(const RowLine& line) const;
  std::string label(const RowLine& line) const;

  Side side_;
  std::string bytes_;
  Header header_;
  std::vector<std::vector<RowLine>> lines_;  // per locality, by first day
  mutable std::mutex lock_;
  mutable std::vector<LineState> states_;  // by RowLine::index
};

}  // namespace mirvex::ott
