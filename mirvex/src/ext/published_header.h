#pragma once
// The extensions' view of an "OTT 1" header (line 2): the one reader and validator of both
// faces (ott::parseHeader) in the extensions' order and words, into the header both faces'
// timetables share. The first broken rule ends the parse with its FormatError; nothing of the
// header is kept.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "mirvex/src/ext/header_json.h"
#include "mirvex/src/ext/official.h"
#include "mirvex/src/published/ott_internal.h"

namespace mirvex::ext {

using ZoneOffsets = ott::ZoneOffsets;  // days strictly ascending, minutes east of UTC

struct LocalityGeometry {
  struct Point {
    int64_t radiusMm;
  };
  struct Area {
    std::vector<std::vector<int64_t>> rings;  // latitude, longitude, … in micro-degrees
    int64_t toleranceMm;
  };
  std::variant<Point, Area> shape;
};

struct LocalityRecord {
  Locality locality;
  size_t zone;  // index into the header's zones
  LocalityGeometry geometry;
};

class PublishedHeader {
 public:
  // Throws FormatError.
  static PublishedHeader parse(std::string_view bytes);

  const std::string& authority() const { return h_.authority; }
  int32_t revision() const { return static_cast<int32_t>(h_.revision); }
  const std::string& part() const { return h_.part; }
  int64_t firstDay() const { return h_.coverageFirst; }
  int64_t lastDay() const { return h_.coverageLast; }
  std::span<const PublishedColumn> columns() const { return h_.columns; }
  // The positions of fajr, sunrise, dhuhr, asr, maghrib and isha in columns.
  const std::array<size_t, 6>& coreIndices() const { return h_.corePositions; }
  int asrShadow() const { return h_.asrShadow; }
  const std::vector<ZoneOffsets>& zones() const { return h_.zones; }
  std::vector<LocalityRecord> localities() const;
  std::optional<size_t> localityIndex(std::string_view id) const;

  // The header a timetable keeps.
  const ott::Header& shared() const { return h_; }
  ott::Header release() && { return std::move(h_); }

 private:
  ott::Header h_;
};

}  // namespace mirvex::ext
