/*
 * Decides which zone a coordinate belongs to on a given day, from a tab-separated text of zones,
 * special areas, arcs and regions. parse reads the records, and each region gets a bounding box
 * and its segments sorted into latitude bands, which both the containment and the distance test
 * rely on. zoneAt first finds the region, by containment or else by nearness, then tries the
 * special areas and last the region's rows. Coordinates are compared as integers of 0.00001
 * degree, while rules and special areas use the degrees as given.
 */
#include "mirvex/src/malaysia/malaysia_zone_map.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/errors.h"
#include "mirvex/src/internal/split.h"

extern "C" const unsigned char mirvex_malaysia_zone_map[];
extern "C" const unsigned long mirvex_malaysia_zone_map_size;

namespace mirvex {

namespace {

constexpr double kPi = 3.14159265358979323846;
// One unit of 0.00001 degree is thus about 1.1 m north to south.
constexpr double kMetresPerDegreeLat = 110574;
constexpr double kMetresPerDegreeLon = 111320;  // at the equator
constexpr double kUnitsPerDegree = 100000;
constexpr double kNearMetres = 500;
// Vertices stay on the globe, so every product in the containment test fits in 64 bits.
constexpr int64_t kMaxLatUnits = 9000000;
// Both limits also fit the int32_t in which vertices are stored.
constexpr int64_t kMaxLonUnits = 18000000;
// More chunks than this cannot hold a value on the globe (and would shift past 64 bits).
constexpr int kMaxChunks = 7;

double cosDegrees(double degrees) { return std::cos(degrees * kPi / 180); }

// Stricter than from_chars alone: trailing characters, infinities and NaN are refused, so what
// comes back is a finite number that filled the whole field.
double parseDouble(std::string_view text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    throw core::FormatError("Invalid double: " + std::string(text));
  }
  return value;
}

int64_t parseInteger(std::string_view text) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    throw core::FormatError("Invalid integer: " + std::string(text));
  }
  return value;
}

// "YYYY-MM-DD" as year·10000 + month·100 + day; empty gives `open`.
int64_t parseDay(std::string_view text, int64_t open) {
  if (text.empty()) return open;
  auto digits = [&](size_t from, size_t count) {
    int64_t v = 0;
    for (size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') throw core::FormatError("Invalid day: " + std::string(text));
      v = v * 10 + (text[i] - '0');
    }
    return v;
  };
  // The length must be checked before digits runs, as it indexes the text without a bound of its
  // own.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
    throw core::FormatError("Invalid day: " + std::string(text));
  }
  // "2026-01-05" becomes 20260105, so comparing two such integers compares the dates.
  return digits(0, 4) * 10000 + digits(5, 2) * 100 + digits(8, 2);
}

// Reading fields[0] for the message relies on splitKeepingEmpty, which gives at least one piece
// even for an empty text.
void requireFields(const std::vector<std::string_view>& fields, size_t count) {
  if (fields.size() != count) {
    throw core::FormatError("a " + std::string(fields[0]) + " record has " + std::to_string(fields.size()) +
                            " fields, not " + std::to_string(count));
  }
}

[[noreturn]] void badPolyline(size_t arc, std::string_view why) {
  throw core::FormatError("malformed polyline of arc " + std::to_string(arc) + ": " + std::string(why));
}

// Encoded Polyline Algorithm Format, precision 5: zig-zag deltas in 5-bit chunks (a chunk with
// 0x20 set has another after it), latitude and longitude alternating, each from 0. Appends the
// vertices to `out` and answers how many there were.
uint32_t decodePolyline(std::string_view text, size_t arc, std::vector<int32_t>& out) {
  const size_t before = out.size();
  // The latitude and longitude sums, picked by the parity of the values read so far. They start at
  // 0 for each arc, so an arc decodes without its predecessors.
  int64_t running[2] = {0, 0};
  size_t i = 0;
  while (i < text.size()) {
    uint64_t value = 0;
    int chunk = 0;
    while (true) {
      if (i >= text.size()) badPolyline(arc, "a value is cut short");
      int c = static_cast<unsigned char>(text[i++]) - 63;
      if (c < 0 || c > 63) badPolyline(arc, "a character is outside ? to ~");
      // Tested before the shift: seven chunks fill 35 bits, and the first chunk beyond them ends
      // the parse.
      if (chunk == kMaxChunks) badPolyline(arc, "a value has more than 7 chunks");
      value |= static_cast<uint64_t>(c & 0x1F) << (5 * chunk++);
      if (c < 0x20) break;
    }
    const size_t n = out.size() - before;
    int64_t shifted = static_cast<int64_t>(value >> 1);
    int64_t& sum = running[n % 2];
    // The low bit carries the sign. "A" is 65 - 63 = 2, which gives +1; "@" is 64 - 63 = 1, whose
    // shifted part is 0, and ~0 is -1.
    sum += (value & 1) ? ~shifted : shifted;
    int64_t limit = n % 2 == 0 ? kMaxLatUnits : kMaxLonUnits;
    if (sum < -limit || sum > limit) badPolyline(arc, "a vertex is off the globe");
    out.push_back(static_cast<int32_t>(sum));
  }
  if ((out.size() - before) % 2 != 0) badPolyline(arc, "a latitude has no longitude");
  return static_cast<uint32_t>((out.size() - before) / 2);
}

}  // namespace

std::string_view MalaysiaZoneMap::embeddedText() {
  return {reinterpret_cast<const char*>(mirvex_malaysia_zone_map), mirvex_malaysia_zone_map_size};
}

const MalaysiaZoneMap& MalaysiaZoneMap::embedded() {
  // A throwing initialiser leaves the static unset, so every use reports the damage again.
  static const MalaysiaZoneMap map = parse(embeddedText());
  return map;
}

bool MalaysiaZoneMap::Comparison::matches(double lat, double lon) const {
  double value = latitude ? lat : lon;
  switch (op) {
    case Op::less:
      return value < number;
    case Op::lessEqual:
      return value <= number;
    case Op::greater:
      return value > number;
    case Op::greaterEqual:
      break;
  }
  return value >= number;
}

// "KTN01" or "SBH01:lat>=5.38&lon>=119.0"; each comparison must read
// (lat|lon)(<=|>=|<|>)-?digits(.digits)?
MalaysiaZoneMap::ZoneRow MalaysiaZoneMap::parseRow(std::string_view text) {
  ZoneRow row;
  // Without a colon the whole text is the code and the row has no comparisons, so it holds at
  // every point.
  size_t colon = text.find(':');
  row.code = std::string(text.substr(0, colon));
  if (colon == std::string_view::npos) return row;
  for (std::string_view part : splitKeepingEmpty(text.substr(colon + 1), '&')) {
    auto malformed = [&] { return core::FormatError("malformed rule " + std::string(part)); };
    Comparison c{};
    std::string_view rest = part;
    if (rest.starts_with("lat")) {
      c.latitude = true;
    } else if (!rest.starts_with("lon")) {
      throw malformed();
    }
    rest.remove_prefix(3);
    // The two-character operators are tried first; otherwise "<=" would be read as "<" and the "="
    // left over would fail as a number.
    if (rest.starts_with("<=")) {
      c.op = Comparison::Op::lessEqual, rest.remove_prefix(2);
    } else if (rest.starts_with(">=")) {
      c.op = Comparison::Op::greaterEqual, rest.remove_prefix(2);
    } else if (rest.starts_with("<")) {
      c.op = Comparison::Op::less, rest.remove_prefix(1);
    } else if (rest.starts_with(">")) {
      c.op = Comparison::Op::greater, rest.remove_prefix(1);
    } else {
      throw malformed();
    }
    std::string_view number = rest;
    // The walk over the digits enforces a narrower form than parseDouble takes: "1e3", ".5" and
    // "5." are all refused here.
    size_t i = rest.starts_with("-") ? 1 : 0;
    auto digits = [&] {
      size_t from = i;
      while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') ++i;
      return i > from;
    };
    if (!digits()) throw malformed();
    if (i < rest.size() && rest[i] == '.') {
      ++i;
      if (!digits()) throw malformed();
    }
    if (i != rest.size()) throw malformed();
    c.number = parseDouble(number);
    row.comparisons.push_back(c);
  }
  return row;
}

// Record order matters in one place: an arc must come before the regions that use it, because a
// region's box and bands are computed as soon as its line is read. Zones and special areas may
// stand anywhere. The first bad record throws, so a map is returned whole or not at all.
MalaysiaZoneMap MalaysiaZoneMap::parse(std::string_view text) {
  MalaysiaZoneMap map;
  for (std::string_view line : splitKeepingEmpty(text, '\n')) {
    if (line.empty()) continue;
    std::vector<std::string_view> f = splitKeepingEmpty(line, '\t');
    std::string_view kind = f[0];
    if (kind == "Z") {
      requireFields(f, 9);
      MalaysiaZoneRecord z;
      z.code = std::string(f[1]);
      z.state = std::string(f[2]);
      z.areas = std::string(f[3]);
      z.validFrom = parseDay(f[4], MalaysiaZoneRecord::kOpenFrom);
      z.validTo = parseDay(f[5], MalaysiaZoneRecord::kOpenTo);
      // An empty field would split into one empty piece and so add a successor with no code.
      if (!f[6].empty()) {
        for (std::string_view s : splitKeepingEmpty(f[6], ' ')) z.successors.emplace_back(s);
      }
      z.latitude = parseDouble(f[7]);
      z.longitude = parseDouble(f[8]);
      // byCode_ keeps positions rather than pointers, so zones_ may grow. The size is taken before
      // the push and is therefore the new record's index; a failed emplace means the code is
      // already there.
      if (!map.byCode_.emplace(z.code, map.zones_.size()).second) {
        throw core::FormatError("zone " + z.code + " is given twice");
      }
      map.zones_.push_back(std::move(z));
    } else if (kind == "S") {
      requireFields(f, 7);
      // The third field counts towards the seven but is not kept.
      map.specialAreas_.push_back(
          {std::string(f[1]), parseDouble(f[3]), parseDouble(f[4]), parseInteger(f[5]), parseInteger(f[6])});
    } else if (kind == "A") {
      requireFields(f, 2);
      // Taken before decoding appends to vertices_, which holds two integers per vertex;
      // afterwards it would point past the arc.
      auto first = static_cast<uint32_t>(map.vertices_.size() / 2);
      map.arcs_.push_back({first, decodePolyline(f[1], map.arcs_.size(), map.vertices_)});
    } else if (kind == "R") {
      requireFields(f, 3);
      std::vector<uint32_t> arcs;
      if (!f[1].empty()) {
        for (std::string_view index : splitKeepingEmpty(f[1], ' ')) {
          int64_t i = parseInteger(index);
          // regionOf and indexSegments index arcs_ with these numbers and do not check them again.
          if (i < 0 || static_cast<size_t>(i) >= map.arcs_.size()) {
            throw core::FormatError("arc " + std::string(index) + " of region " +
                                    std::to_string(map.regions_.size()) + " is not among the arcs before it");
          }
          arcs.push_back(static_cast<uint32_t>(i));
        }
      }
      std::vector<ZoneRow> rows;
      for (std::string_view row : splitKeepingEmpty(f[2], ' ')) rows.push_back(parseRow(row));
      map.regions_.push_back(map.regionOf(std::move(arcs), std::move(rows)));
    } else {
      throw core::FormatError("unknown record type " + std::string(kind));
    }
  }
  // Checked only after the last line, so that a zone may name a successor that is listed further
  // down.
  for (const MalaysiaZoneRecord& z : map.zones_) {
    for (const std::string& s : z.successors) {
      if (!map.zone(s)) throw core::FormatError("successor " + s + " of " + z.code + " names no zone");
    }
  }
  return map;
}

MalaysiaZoneMap::Region MalaysiaZoneMap::regionOf(std::vector<uint32_t> arcs, std::vector<ZoneRow> rows) const {
  Region region;
  region.arcs = std::move(arcs);
  region.rows = std::move(rows);
  for (uint32_t a : region.arcs) {
    const ArcSpan arc = arcs_[a];
    for (uint32_t v = arc.first; v < arc.first + arc.count; ++v) {
      region.minLat = std::min<int64_t>(region.minLat, vertices_[2 * v]);
      region.maxLat = std::max<int64_t>(region.maxLat, vertices_[2 * v]);
      region.minLon = std::min<int64_t>(region.minLon, vertices_[2 * v + 1]);
      region.maxLon = std::max<int64_t>(region.maxLon, vertices_[2 * v + 1]);
    }
  }
  // Must follow the loop above: the bands are laid out between the finished minLat and maxLat.
  indexSegments(region);
  return region;
}

const MalaysiaZoneRecord* MalaysiaZoneMap::zone(std::string_view code) const {
  auto it = byCode_.find(code);
  return it == byCode_.end() ? nullptr : &zones_[it->second];
}

// Sorts the region's segments into equal latitude bands by counting. A segment is named by its
// first vertex and listed in every band it touches; band b owns the entries of bandSegments from
// bandStart[b] up to bandStart[b + 1].
void MalaysiaZoneMap::indexSegments(Region& region) const {
  std::vector<uint32_t> segments;
  for (uint32_t a : region.arcs) {
    const ArcSpan arc = arcs_[a];
    // An arc's last vertex starts no segment, so the end of one arc is not joined to the start of
    // the next.
    for (uint32_t v = arc.first; v + 1 < arc.first + arc.count; ++v) segments.push_back(v);
  }
  region.bandStart.assign(1, 0);
  if (segments.empty()) return;
  // About four segments a band keeps each test to a handful of segments.
  const int64_t bands = std::clamp<int64_t>(static_cast<int64_t>(segments.size() / 4), 1, 1024);
  const int64_t span = region.maxLat - region.minLat + 1;
  // Rounded up so that maxLat still falls in the last band. With 40 segments there are 10 bands; a
  // box from 100000 to 100104 spans 105 units, the height is 11, and the top latitude lands in
  // band 104 / 11 = 9.
  region.bandHeight = (span + bands - 1) / bands;
  auto bandOf = [&](int64_t lat) { return static_cast<size_t>((lat - region.minLat) / region.bandHeight); };
  auto range = [&](uint32_t v) {
    int64_t a = vertices_[2 * v], b = vertices_[2 * v + 2];
    return std::pair(bandOf(std::min(a, b)), bandOf(std::max(a, b)));
  };
  // Counting one place to the right lets the running sum below turn counts into starts: 2 and 3
  // entries are held as 0, 2, 3 and become 0, 2, 5.
  std::vector<uint32_t> count(static_cast<size_t>(bands) + 1, 0);
  for (uint32_t v : segments) {
    auto [lo, hi] = range(v);
    for (size_t b = lo; b <= hi; ++b) ++count[b + 1];
  }
  for (size_t b = 1; b < count.size(); ++b) count[b] += count[b - 1];
  // Copied before the second pass, which uses count as write positions and moves each start to the
  // end of its band.
  region.bandStart = count;
  region.bandSegments.resize(count.back());
  for (uint32_t v : segments) {
    auto [lo, hi] = range(v);
    for (size_t b = lo; b <= hi; ++b) region.bandSegments[count[b]++] = v;
  }
}

// The box is inclusive on all sides and rejects most far points cheaply; it also guarantees that
// the band computed below exists.
bool MalaysiaZoneMap::contains(const Region& region, int64_t qlat, int64_t qlon) const {
  if (qlat < region.minLat || qlat > region.maxLat || qlon < region.minLon || qlon > region.maxLon) return false;
  // Arcs of one vertex give a box but no segment, and no bands to look in.
  if (region.bandSegments.empty()) return false;
  // Even-odd over every segment of every arc together: the arcs close the region between them.
  // A segment can only be crossed at a latitude it reaches, so the point's band has them all.
  const size_t band = static_cast<size_t>((qlat - region.minLat) / region.bandHeight);
  bool inside = false;
  for (uint32_t i = region.bandStart[band]; i < region.bandStart[band + 1]; ++i) {
    const int32_t* s = &vertices_[2 * size_t{region.bandSegments[i]}];
    int64_t lat1 = s[0], lon1 = s[1], lat2 = s[2], lon2 = s[3];
    // A vertex exactly at the point's latitude counts as not above it. An outline passing through
    // such a vertex is therefore crossed once and not twice, and a horizontal segment is not
    // crossed at all.
    if ((qlat < lat1) == (qlat < lat2)) continue;
    int64_t m = (qlon - lon1) * (lat2 - lat1);
    int64_t l = (lon2 - lon1) * (qlat - lat1);
    // Toggles when the crossing lies east of the point, without dividing; the comparison turns
    // round for a segment that runs south. From latitude 0, longitude 0 to 10, 10, a point at 4, 1
    // gives m = 10 and l = 40, so it toggles: the crossing is at longitude 4.
    if ((lat1 >= lat2 && l < m) || (lat1 < lat2 && m < l)) inside = !inside;
  }
  return inside;
}

// A cheap filter before distanceMetres: the box is widened by the distance, rounded up to whole
// units, so 500 m becomes 453 units of latitude. Passing it does not mean the region is that near.
bool MalaysiaZoneMap::nearBounds(const Region& region, int64_t qlat, int64_t qlon, double metres,
                                 double cosLat) const {
  double dLat = std::ceil(metres / kMetresPerDegreeLat * kUnitsPerDegree);
  double dLon = std::ceil(metres / (cosLat * kMetresPerDegreeLon) * kUnitsPerDegree);
  auto lat = static_cast<double>(qlat), lon = static_cast<double>(qlon);
  return lat >= static_cast<double>(region.minLat) - dLat && lat <= static_cast<double>(region.maxLat) + dLat &&
         lon >= static_cast<double>(region.minLon) - dLon && lon <= static_cast<double>(region.maxLon) + dLon;
}

// The shortest distance to the region's outline. A result above limitMetres only says that the
// region is too far, because bands beyond the limit are skipped and may hold something closer than
// the value returned.
double MalaysiaZoneMap::distanceMetres(const Region& region, int64_t qlat, int64_t qlon, double limitMetres,
                                       double cosLat) const {
  // A flat projection around the point, metres per unit of 0.00001 degree.
  const double kx = cosLat * kMetresPerDegreeLon / kUnitsPerDegree;
  const double ky = kMetresPerDegreeLat / kUnitsPerDegree;
  double best = std::numeric_limits<double>::infinity();
  // Infinity fails the caller's comparison, so a region without segments is not chosen.
  if (region.bandSegments.empty()) return best;
  // A segment entirely more than the limit north or south of the point is farther than the
  // limit, so only the bands within it need measuring.
  const auto reach = static_cast<int64_t>(std::ceil(limitMetres / ky)) + 1;
  // bandStart has one entry more than there are bands, hence the 2. The clamps are needed because
  // the point may lie north or south of the box.
  const int64_t lastBand = static_cast<int64_t>(region.bandStart.size()) - 2;
  const int64_t from = std::clamp<int64_t>((qlat - reach - region.minLat) / region.bandHeight, 0, lastBand);
  const int64_t to = std::clamp<int64_t>((qlat + reach - region.minLat) / region.bandHeight, 0, lastBand);
  for (auto band = static_cast<size_t>(from); band <= static_cast<size_t>(to); ++band) {
    for (uint32_t i = region.bandStart[band]; i < region.bandStart[band + 1]; ++i) {
      const int32_t* s = &vertices_[2 * size_t{region.bandSegments[i]}];
      double x1, x2;
      // Both branches compute the same product in a different order of operations. The results can
      // differ in their last bits, which can decide between two regions at nearly equal distance,
      // so they are not interchangeable.
      if (extensionDistances_) {
        x1 = static_cast<double>(s[1] - qlon) * cosLat * kMetresPerDegreeLon / kUnitsPerDegree;
        x2 = static_cast<double>(s[3] - qlon) * cosLat * kMetresPerDegreeLon / kUnitsPerDegree;
      } else {
        x1 = static_cast<double>(s[1] - qlon) * kx;
        x2 = static_cast<double>(s[3] - qlon) * kx;
      }
      double y1 = static_cast<double>(s[0] - qlat) * ky;
      double dx = x2 - x1;
      double dy = static_cast<double>(s[2] - qlat) * ky - y1;
      double n = dx * dx + dy * dy;
      // The point is the origin, and t places the nearest spot on the segment between its ends.
      // From (-3, 4) to (7, 4) t is 30 / 100 = 0.3, the spot is (0, 4) and the distance 4. Two
      // equal vertices give n = 0, where the division is avoided.
      double t = n == 0 ? 0 : std::clamp(-(x1 * dx + y1 * dy) / n, 0.0, 1.0);
      double ex = x1 + t * dx, ey = y1 + t * dy;
      // Squares are compared, so one root at the end is enough.
      best = std::min(best, ex * ex + ey * ey);
    }
  }
  return std::sqrt(best);
}

std::optional<size_t> MalaysiaZoneMap::regionIndexAt(double latitude, double longitude) const {
  // Off the globe nothing can be near; this also keeps the integer products in range.
  if (!(std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180)) return std::nullopt;
  // NaN does not get this far either, since the range test above is written as a negation.
  const int64_t qlat = std::llround(latitude * kUnitsPerDegree);
  const int64_t qlon = std::llround(longitude * kUnitsPerDegree);
  // Containment goes by file order and the first region wins, unlike the nearness pass below,
  // where a tie goes to the last.
  for (size_t r = 0; r < regions_.size(); ++r) {
    if (contains(regions_[r], qlat, qlon)) return r;
  }
  std::optional<size_t> candidate;
  // Both the limit and the best distance so far: it starts at 500 m and shrinks with each hit, so
  // later regions are filtered more sharply and a region at exactly 500 m still counts.
  double best = kNearMetres;
  const double cosLat = cosDegrees(qlat / kUnitsPerDegree);
  for (size_t r = 0; r < regions_.size(); ++r) {
    if (!nearBounds(regions_[r], qlat, qlon, best, cosLat)) continue;
    double d = distanceMetres(regions_[r], qlat, qlon, best, cosLat);
    if (d <= best) {  // a later region at the same distance replaces an earlier one
      candidate = r;
      best = d;
    }
  }
  return candidate;
}

// The region is settled before the day is looked at. The returned view points into the map's own
// zone record, so it is valid only while the map lives.
std::optional<std::string_view> MalaysiaZoneMap::zoneAt(int64_t d, double latitude, double longitude) const {
  std::optional<size_t> r = regionIndexAt(latitude, longitude);
  if (!r) return std::nullopt;
  for (const MalaysiaSpecialArea& area : specialAreas_) {
    // The sign is tested first, as a negative region number would otherwise be cast to a large
    // index.
    if (area.region < 0 || static_cast<size_t>(area.region) != *r) continue;
    const MalaysiaZoneRecord* z = zone(area.zone);
    // A zone that is unknown or not in force on the day is passed over, leaving the point to the
    // next area or to the rows.
    if (!z || !z->inForceOn(d)) continue;
    // Longitude is scaled at the mean of the two latitudes, which is close enough over a radius
    // given in metres.
    double dx = (area.longitude - longitude) * kMetresPerDegreeLon * cosDegrees((latitude + area.latitude) / 2);
    double dy = (area.latitude - latitude) * kMetresPerDegreeLat;
    if (std::sqrt(dx * dx + dy * dy) <= static_cast<double>(area.radiusMetres)) return z->code;
  }
  // The first row that is in force and whose comparisons all hold wins, so specific rows must
  // precede a general one. "SBH01:lat>=5.38&lon>=119.0" passes over a point at 5.4, 118.9 because
  // its longitude fails.
  for (const ZoneRow& row : regions_[*r].rows) {
    const MalaysiaZoneRecord* z = zone(row.code);
    if (!z || !z->inForceOn(d)) continue;
    bool holds = true;
    for (const Comparison& c : row.comparisons) holds = holds && c.matches(latitude, longitude);
    if (holds) return z->code;
  }
  // No other region is tried, even if a neighbour is also within reach.
  return std::nullopt;
}

}  // namespace mirvex
