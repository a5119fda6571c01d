#pragma once
// The map of JAKIM's prayer-time zones (mirvex/data/malaysia_zone_map.tsv): which zone is in
// force at a point on a day. The text holds TAB-separated records, one a line:
//
//   Z  code state areas validFrom validTo successors latitude longitude   one zone
//   S  zone name latitude longitude radius region    a circle that belongs to the zone
//                                                    when the point falls in that region
//   A  polyline                                      one boundary arc (precision 5)
//   R  arcs rows                                     one region: the arcs that bound it
//                                                    and its zone rows ("KTN01:lon>=102.1 KTN02")
//
// A point belongs to the first region that contains it (even-odd over all its arcs, exact in
// integers of 0.00001 degree), else to the nearest region within 500 m. Its zone is the first
// special area of that region whose circle holds it, else the region's first row in force on
// the day whose comparisons hold.
//
// Parsing is strict: a malformed text is refused whole with a core::FormatError, so no map
// built from part of a text ever answers.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mirvex/src/date_components.h"

namespace mirvex {

// One zone as the text gives it. Days are year·10000 + month·100 + day.
struct MalaysiaZoneRecord {
  static constexpr int64_t kOpenFrom = 0;
  static constexpr int64_t kOpenTo = 99999999;

  std::string code, state, areas;
  int64_t validFrom = kOpenFrom;
  int64_t validTo = kOpenTo;
  std::vector<std::string> successors;
  double latitude = 0, longitude = 0;

  bool inForceOn(int64_t day) const { return validFrom <= day && day <= validTo; }
};

struct MalaysiaSpecialArea {
  std::string zone;
  double latitude = 0, longitude = 0;
  int64_t radiusMetres = 0;
  int64_t region = 0;
};

class MalaysiaZoneMap {
 public:
  // Throws core::FormatError for anything but well-formed records: "unknown record type X",
  // "Invalid double: x", "Invalid integer: x", "malformed rule x", "Invalid day: x", and for
  // a record with the wrong number of fields, a polyline that is cut short or leaves the globe,
  // an arc index not among the arcs before it, a zone code given twice or a successor that
  // names no zone.
  static MalaysiaZoneMap parse(std::string_view text);
  // The embedded map, parsed on first use, once, whichever thread asks first. A damaged
  // resource throws its format error at every use.
  static const MalaysiaZoneMap& embedded();
  static std::string_view embeddedText();

  // The code of the zone in force at the point on the day, or absent.
  std::optional<std::string_view> zoneAt(const DateComponents& day, double latitude, double longitude) const;
  // The region holding the point (or the nearest within 500 m), in file order; absent if none.
  std::optional<size_t> regionIndexAt(double latitude, double longitude) const;

  const std::vector<MalaysiaZoneRecord>& zones() const { return zones_; }
  const std::vector<MalaysiaSpecialArea>& specialAreas() const { return specialAreas_; }
  const MalaysiaZoneRecord* zone(std::string_view code) const;
  size_t regionCount() const { return regions_.size(); }
  size_t arcCount() const { return arcs_.size(); }

 private:
  struct Comparison {
    bool latitude;  // else the longitude
    enum class Op { less, lessEqual, greater, greaterEqual } op;
    double number;
    bool matches(double lat, double lon) const;
  };
  struct ZoneRow {
    std::string code;
    std::vector<Comparison> comparisons;
  };
  // Vertices as latitude, longitude, latitude, ... in 0.00001 degree.
  using Arc = std::vector<int32_t>;
  struct Region {
    std::vector<uint32_t> arcs;  // indices into arcs_
    std::vector<ZoneRow> rows;
    int64_t minLat, maxLat, minLon, maxLon;
  };
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  static ZoneRow parseRow(std::string_view text);
  bool contains(const Region& region, int64_t qlat, int64_t qlon) const;
  bool nearBounds(const Region& region, int64_t qlat, int64_t qlon, double metres) const;
  double distanceMetres(const Region& region, int64_t qlat, int64_t qlon) const;

  std::vector<MalaysiaZoneRecord> zones_;
  std::vector<MalaysiaSpecialArea> specialAreas_;
  std::vector<Arc> arcs_;
  std::vector<Region> regions_;
  std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> byCode_;
};

}  // namespace mirvex
