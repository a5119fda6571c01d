#pragma once
// One "OTT 1" official timetable as the extensions open it: strict but cheap (the header is
// parsed and checked, the row lines indexed; a line's cells are decoded when first needed and
// the outcome kept), safe to share between threads (a lock guards the decoded lines), and an
// OfficialTimetableSource. Copies share one timetable.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "mirvex/src/ext/official.h"
#include "mirvex/src/ext/published_header.h"

namespace mirvex::ott {
class Timetable;
}

namespace mirvex::ext {

class PublishedTimetable final : public OfficialTimetableSource {
 public:
  using FormatError = mirvex::PublishedFormatError;

  // The timetable of a complete file. Throws FormatError for the first rule the bytes, the
  // header or a row line's fields break (nothing is kept).
  explicit PublishedTimetable(std::string data);

  std::string authority() const override;
  std::string revision() const override;  // decimal text
  // The timetable's row-line core, which answers lookups in the library's words: localityAt
  // gives the nearest point locality in force whose circle holds the point, else the first
  // area in header order that holds it or lies within its tolerance; a lookup throws the
  // FormatError of a broken row.
  const mirvex::OfficialTimetableSource& shared() const override;
  std::span<const PublishedColumn> columns() const;
  int asrShadow() const;
  // The first and last day, year, month and day only.
  std::pair<DateComponents, DateComponents> coverage() const;
  // Decodes every row line and checks that the lines of a locality do not overlap; throws
  // the first FormatError.
  void validateAllRows() const;

 private:
  std::shared_ptr<const ott::Timetable> core_;
};

}  // namespace mirvex::ext
