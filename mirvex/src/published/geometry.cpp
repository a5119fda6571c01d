// Locality geometry: encoded rings, distances and the resolution of a point and a day to the
// locality in force there.

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/errors.h"
#include "mirvex/src/internal/number_text.h"
#include "mirvex/src/published/ott_internal.h"

namespace mirvex::ott {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEarthDiameterM = 12742017.6;
constexpr double kMetresPerDegreeLat = 110574;
constexpr double kMetresPerDegreeLon = 111320;  // at the equator
constexpr int kMaxChunks = 7;
// Slack for the prefilters that pass over a locality without measuring it: far larger than
// any rounding in the measured distances, so the answer is never changed by them.
constexpr double kPrefilterSlackMm = 1000;

double radians(double degrees) { return degrees * kPi / 180; }

// The record is within its tolerance of the point: the edge distance, unless the rings' box
// alone is already farther than the tolerance.
bool withinTolerance(const AreaGeometry& area, double lat, double lon, Side side) {
  double limitMm = static_cast<double>(area.toleranceM) * 1000 + kPrefilterSlackMm;
  double k = std::cos(radians(lat));
  auto gap = [](double v, double lo, double hi) { return v < lo ? lo - v : v > hi ? v - hi : 0.0; };
  double dy = gap(lat, area.minLat / 1000000.0, area.maxLat / 1000000.0) * kMetresPerDegreeLat * 1000;
  double dx = gap(lon, area.minLon / 1000000.0, area.maxLon / 1000000.0) * k * kMetresPerDegreeLon * 1000;
  if (dy > limitMm || dx > limitMm) return false;
  return area.toleranceM * 1000 >= edgeDistanceMm(area.rings, lat, lon, side);
}

}  // namespace

std::optional<RingFault> decodeRing(std::string_view text, std::vector<int32_t>& values) {
  int64_t running[2] = {0, 0};
  size_t i = 0;
  while (i < text.size()) {
    uint64_t value = 0;
    int chunk = 0;
    bool more = true;
    while (more) {
      if (i >= text.size()) return RingFault::truncated;
      auto c = static_cast<unsigned char>(text[i++]);
      if (c < 63 || c > 126) return RingFault::notEncoded;
      if (chunk == kMaxChunks) return RingFault::moreThanSevenChunks;
      value |= static_cast<uint64_t>((c - 63) & 0x1F) << (5 * chunk);
      ++chunk;
      more = c > 94;
    }
    int64_t shifted = static_cast<int64_t>(value >> 1);
    int64_t delta = (value & 1) ? ~shifted : shifted;
    if (delta < std::numeric_limits<int32_t>::min() || delta > std::numeric_limits<int32_t>::max()) {
      return RingFault::over32Bits;
    }
    int64_t& sum = running[values.size() % 2];
    sum += delta;
    // Sums that leave the 32-bit range are off the globe and refused below; clamping keeps
    // them off it without overflowing.
    values.push_back(static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
  }
  if (values.size() % 2 != 0) return RingFault::oddCount;
  if (values.size() < 6) return RingFault::fewerThanThree;
  for (size_t v = 0; v < values.size(); v += 2) {
    if (values[v] < -90000000 || values[v] > 90000000 || values[v + 1] < -180000000 || values[v + 1] > 180000000) {
      return RingFault::vertexOutside;
    }
  }
  return std::nullopt;
}

int64_t haversineMm(double lat1, double lon1, double lat2, double lon2) {
  double p1 = radians(lat1), p2 = radians(lat2);
  double sLat = std::sin((p2 - p1) / 2), sLon = std::sin((radians(lon2) - radians(lon1)) / 2);
  double h = std::clamp(sLat * sLat + std::cos(p1) * std::cos(p2) * sLon * sLon, 0.0, 1.0);
  double metres = std::atan2(std::sqrt(h), std::sqrt(1 - h)) * kEarthDiameterM;
  return std::llround(metres * 1000);
}

int64_t edgeDistanceMm(const std::vector<std::vector<int32_t>>& rings, double lat, double lon, Side side) {
  double k = std::cos(radians(lat));
  double best = std::numeric_limits<double>::infinity();
  for (const auto& ring : rings) {
    size_t n = ring.size() / 2;
    // The two faces multiply in another order: (Δ·cos φ)·111320 against (Δ·111320)·cos φ.
    auto x = [&](size_t v) {
      double d = ring[2 * v + 1] / 1000000.0 - lon;
      return side == Side::app ? d * k * kMetresPerDegreeLon : d * kMetresPerDegreeLon * k;
    };
    auto y = [&](size_t v) { return (ring[2 * v] / 1000000.0 - lat) * kMetresPerDegreeLat; };
    for (size_t j = 0; j < n; ++j) {
      size_t next = (j + 1) % n;
      double xj = x(j), yj = y(j);
      double dx = x(next) - xj, dy = y(next) - yj;
      double t = dx * dx + dy * dy;
      double u = t == 0 ? 0 : -(xj * dx + yj * dy) / t;
      u = std::clamp(u, 0.0, 1.0);
      double ex = xj + u * dx, ey = yj + u * dy;
      best = std::min(best, std::sqrt(ex * ex + ey * ey));
    }
  }
  // An area without edges is never within a tolerance.
  double mm = std::round(best * 1000);
  if (!(mm < 9.2e18)) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(mm);
}

bool contains(const std::vector<std::vector<int32_t>>& rings, int64_t lat, int64_t lon) {
  bool inside = false;
  for (const auto& ring : rings) {
    size_t n = ring.size() / 2;
    for (size_t j = 0; j < n; ++j) {
      size_t next = (j + 1) % n;
      int64_t latJ = ring[2 * j], lonJ = ring[2 * j + 1];
      int64_t latK = ring[2 * next], lonK = ring[2 * next + 1];
      if ((lat < latJ) == (lat < latK)) continue;
      int64_t m = (lon - lonJ) * (latK - latJ);
      int64_t l = (lonK - lonJ) * (lat - latJ);
      if ((latJ >= latK && l < m) || (latJ < latK && m < l)) inside = !inside;
    }
  }
  return inside;
}

const LocalityRecord* resolveLocality(const std::vector<LocalityRecord>& records, const Coordinates& coordinates,
                                      const DateComponents& date, Side side) {
  const double lat = coordinates.latitude, lon = coordinates.longitude;
  const double latRad = radians(lat);

  const LocalityRecord* nearest = nullptr;
  int64_t nearestMm = 0;
  for (const LocalityRecord& r : records) {
    const auto* point = std::get_if<PointGeometry>(&r.geometry);
    if (!point || !r.locality.inForceOn(date)) continue;
    double radiusMm = static_cast<double>(point->radiusM) * 1000;
    // The distance is never shorter than the difference in latitude along a meridian.
    if (std::fabs(r.refLatRad - latRad) * (kEarthDiameterM / 2) * 1000 > radiusMm + kPrefilterSlackMm) continue;
    const Coordinates& ref = r.locality.ref();
    int64_t d = haversineMm(lat, lon, ref.latitude, ref.longitude);
    if (point->radiusM * 1000 < d) continue;
    if (!nearest || d < nearestMm || (d == nearestMm && r.locality.id() < nearest->locality.id())) {
      nearest = &r;
      nearestMm = d;
    }
  }
  if (nearest) return nearest;

  const int64_t latE6 = std::llround(lat * 1000000), lonE6 = std::llround(lon * 1000000);
  for (const LocalityRecord& r : records) {
    const auto* area = std::get_if<AreaGeometry>(&r.geometry);
    if (!area || !r.locality.inForceOn(date)) continue;
    bool inBox = latE6 >= area->minLat && latE6 <= area->maxLat && lonE6 >= area->minLon && lonE6 <= area->maxLon;
    if (inBox && contains(area->rings, latE6, lonE6)) return &r;
    if (withinTolerance(*area, lat, lon, side)) return &r;
  }
  return nullptr;
}

}  // namespace mirvex::ott
