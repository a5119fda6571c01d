#pragma once
// A decoded "OTT 1" file: one part of one authority's official timetable at one revision.
//
// decode() validates the bytes, the header and every row line's fields, and indexes the row
// lines; it decodes no times. A line's cells are decoded when a lookup first needs them and
// kept; a line that fails to decode fails again, in the same words, at every later use.
// validateAllRows() decodes every line and checks that the lines of a locality do not share
// a day. Every fault of the data is a core::FormatError (a PublishedFormatError, carrying
// its rule) whose message begins with the rule's dotted code (OttRule, or CellRule for a
// row's cells).
//
// Bounds: the work of decode() and of validateAllRows() is linear in the file's size (plus
// sorting each locality's lines); what they keep is a small multiple of it. A lookup scans
// the locality records and the edges of the area rings it tries.
//
// Lines are decoded under the timetable's lock (the row-line core it shares with the
// extensions' face), so workers may share one timetable.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mirvex/src/data/official_row.h"
#include "mirvex/src/published/ott_rule.h"

namespace mirvex {

class PublishedTimetable final : public OfficialTimetableSource {
 public:
  // The timetable of a complete file; the bytes are kept for the object's life. Throws
  // core::FormatError on the first rule the file breaks (nothing is kept).
  static PublishedTimetable decode(std::string bytes);

  PublishedTimetable(PublishedTimetable&&) noexcept;
  PublishedTimetable& operator=(PublishedTimetable&&) noexcept;
  ~PublishedTimetable() override;

  // Decodes every line and checks that no two lines of a locality share a day. Throws
  // core::FormatError for the first fault, localities in header order, lines by first day.
  void validateAllRows() const;

  const std::string& authority() const;
  std::string revision() const;  // decimal text, "0" for revision 0

  // The row of the locality in force at the coordinates on the day, or with a locality id
  // that locality's row whatever its validity and the coordinates (an unknown id answers
  // NoLocality). Throws core::ArgumentError for a date that is not a calendar day ("date") and,
  // without an id, for coordinates off the globe ("latitude", "longitude"); core::FormatError
  // when the covering line's cells are bad.
  OfficialLookup lookup(const Coordinates& coordinates, const DateComponents& date,
                        std::optional<std::string_view> localityId = std::nullopt) const override;
  // The nearest point locality whose radius holds the coordinates, else the first area (in
  // header order) that holds them or lies within its tolerance; only localities in force.
  std::optional<Locality> localityAt(const Coordinates& coordinates, const DateComponents& date) const override;
  std::vector<Locality> localities() const override;  // header order
  std::optional<Locality> locality(std::string_view id) const override;  // validity not tested

 private:
  struct Impl;
  explicit PublishedTimetable(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace mirvex
