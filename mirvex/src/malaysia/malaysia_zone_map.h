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
  // The extensions' reader of the same text, all or nothing: nothing for a text it refuses,
  // and the empty map for empty bytes. It is lenient where the app's parser is strict: the
  // kind is the first byte of field 0, fields beyond the needed ones are ignored, a day is
  // any three integers joined by "-", blank-separated lists drop empty pieces, a polyline
  // value still open at the end is dropped, a comparison's number is any floating-point
  // text, a repeated zone code replaces the earlier one in the index, successors are not
  // checked, and text fields are UTF-8 with invalid sequences replaced. It refuses an unknown
  // or empty kind, a short record, a bad number or day, a comparison it cannot read, an arc
  // index not among the arcs before it, and a vertex off the globe.
  static std::optional<MalaysiaZoneMap> parseExtension(std::string_view bytes);
  // The embedded map, parsed on first use, once, whichever thread asks first. A damaged
  // resource throws its format error at every use.
  static const MalaysiaZoneMap& embedded();
  static std::string_view embeddedText();

  // The code of the zone in force at the point on the day, or absent.
  std::optional<std::string_view> zoneAt(const DateComponents& day, double latitude, double longitude) const {
    return zoneAt(day.dayKey(), latitude, longitude);
  }
  // The same for a day key, year·10000 + month·100 + day.
  std::optional<std::string_view> zoneAt(int64_t dayKey, double latitude, double longitude) const;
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
  // One arc: `count` vertices from `first` in vertices_.
  struct ArcSpan {
    uint32_t first, count;
  };
  struct Region {
    std::vector<uint32_t> arcs;  // indices into arcs_
    std::vector<ZoneRow> rows;
    // The bounding box in 0.00001 degree; inverted until the arcs are scanned.
    int64_t minLat = int64_t{1} << 40, maxLat = -(int64_t{1} << 40);
    int64_t minLon = int64_t{1} << 40, maxLon = -(int64_t{1} << 40);
    // The region's segments (each named by the vertex it starts at) in bands of latitude: a
    // segment is listed in every band its latitudes reach, so the bands at a latitude hold
    // every segment that can cross it or lie near it. The answers are those of a full scan.
    int64_t bandHeight = 1;
    std::vector<uint32_t> bandStart;  // band b's segments: bandSegments[bandStart[b]..bandStart[b+1])
    std::vector<uint32_t> bandSegments;
  };
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  static ZoneRow parseRow(std::string_view text);
  void indexSegments(Region& region) const;
  bool contains(const Region& region, int64_t qlat, int64_t qlon) const;
  // `cosLat` is the cosine of the point's quantized latitude, shared by every region.
  bool nearBounds(const Region& region, int64_t qlat, int64_t qlon, double metres, double cosLat) const;
  // Exact when the distance is at most `limitMetres`; otherwise some value above it.
  double distanceMetres(const Region& region, int64_t qlat, int64_t qlon, double limitMetres,
                        double cosLat) const;
  Region regionOf(std::vector<uint32_t> arcs, std::vector<ZoneRow> rows) const;

  std::vector<MalaysiaZoneRecord> zones_;
  std::vector<MalaysiaSpecialArea> specialAreas_;
  std::vector<int32_t> vertices_;  // latitude, longitude, ... in 0.00001 degree, arc after arc
  std::vector<ArcSpan> arcs_;
  std::vector<Region> regions_;
  std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> byCode_;
  // The extensions write the longitude's metres per unit in another order (Δ·c·111320/100000
  // against Δ·(c·111320/100000)); the two agree to the last bits of a distance.
  bool extensionDistances_ = false;
};

}  // namespace mirvex
