/*
 * Finds the populated place nearest to a coordinate in a table embedded in the program, and names
 * countries through ICU. The first call that needs the table checks the whole blob and turns each
 * coordinate into a point on the unit sphere. The records are stored in k-d tree order, so
 * nearest() searches index ranges without any node links, then measures the winner again along the
 * surface. A blob that fails a check leaves the count at 0, which lookups treat as an empty table.
 */
#include "platform/gazetteer.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log.h"

// The table make_gazetteer writes (its header comment gives the layout), embedded by the build.
extern "C" const unsigned char zandrel_gazetteer[];
extern "C" const unsigned long zandrel_gazetteer_size;

namespace platform {
namespace {

constexpr double kEarthRadiusMeters = 6371008.8;
constexpr double kDegrees = M_PI / 180;

// The raw pointers look into the embedded blob and own nothing; the vectors are built from it. All
// per-place data share one index.
struct Table {
  uint32_t count = 0;
  std::vector<std::array<char, 2>> countries;
  const int32_t* lat = nullptr;
  const int32_t* lon = nullptr;
  const uint8_t* country = nullptr;
  std::vector<uint32_t> nameOffsets;
  const char* names = nullptr;
  std::vector<std::array<float, 3>> xyz;  // unit vectors, the k-d tree's keys

  Table() {
    const unsigned char* p = zandrel_gazetteer;
    size_t size = zandrel_gazetteer_size;
    if (size < 16 || std::memcmp(p, "ZGZ1", 4) != 0) {
      fail("not a gazetteer");
      return;
    }
    // Copied out byte by byte, because the blob's alignment has not been checked yet.
    uint32_t n, nameBytes;
    uint16_t countryCount;
    std::memcpy(&n, p + 4, 4);
    std::memcpy(&countryCount, p + 8, 2);
    std::memcpy(&nameBytes, p + 12, 4);
    // Two bytes per country, rounded up to a multiple of four so that the coordinates after them
    // are aligned: 3 countries take 6 bytes and are padded to 8.
    size_t countryBytes = (2ull * countryCount + 3) & ~size_t(3);
    // Nine bytes per place: four each for latitude and longitude, one for the country index. With
    // 2 places, 3 countries and 10 bytes of names that is 16 + 8 + 18 + 10 = 52.
    size_t need = 16 + countryBytes + 9ull * n + nameBytes;
    if (need != size || n == 0 || countryCount == 0 || nameBytes == 0) {
      fail("sizes do not add up");
      return;
    }
    // The words below are read in place: the blob must start on a word (the build aligns it).
    if (reinterpret_cast<uintptr_t>(p) % alignof(int32_t) != 0) {
      fail("not aligned");
      return;
    }
    const unsigned char* at = p + 16;
    for (uint16_t i = 0; i < countryCount; ++i) countries.push_back({char(at[2 * i]), char(at[2 * i + 1])});
    at += countryBytes;
    // The blob is 16-byte aligned and the coordinates start on a multiple of four.
    lat = reinterpret_cast<const int32_t*>(at);
    lon = lat + n;
    country = at + 8ull * n;
    names = reinterpret_cast<const char*>(country + n);
    // With a zero as the last byte, strlen below cannot run past the blob.
    if (names[nameBytes - 1] != '\0') {
      fail("names are not terminated");
      return;
    }
    nameOffsets.reserve(n);
    // Names lie end to end, each closed by a zero: "Rome" then "Oslo" gives the offsets 0 and 5.
    for (uint32_t off = 0; off < nameBytes && nameOffsets.size() < n;) {
      nameOffsets.push_back(off);
      off += uint32_t(std::strlen(names + off)) + 1;
    }
    if (nameOffsets.size() != n) {
      fail("fewer names than places");
      return;
    }
    xyz.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
      // Checked once here, so that placeAt can index `countries` without a test.
      if (country[i] >= countryCount) {
        fail("a country index is out of range");
        return;
      }
      // Coordinates are stored in units of 1e-5 degree: 4190000 is 41.9 degrees.
      double phi = lat[i] * 1e-5 * kDegrees, lambda = lon[i] * 1e-5 * kDegrees;
      xyz[i] = {float(std::cos(phi) * std::cos(lambda)), float(std::cos(phi) * std::sin(lambda)), float(std::sin(phi))};
    }
    // Set last: after any early return above it is still 0, and the half-filled members are never
    // used.
    count = n;
  }

  void fail(const char* why) {
    log(LogLevel::error, "gazetteer", std::string("The embedded gazetteer is unusable: ") + why);
    count = 0;
  }
};

const Table& table() {
  // The language runs a local static's constructor once, even when several threads arrive
  // together.
  static const Table t;
  return t;
}

}  // namespace

double surfaceDistanceMeters(double lat1, double lon1, double lat2, double lon2) {
  double dphi = (lat2 - lat1) * kDegrees, dlambda = (lon2 - lon1) * kDegrees;
  double a = std::sin(dphi / 2) * std::sin(dphi / 2) +
             std::cos(lat1 * kDegrees) * std::cos(lat2 * kDegrees) * std::sin(dlambda / 2) * std::sin(dlambda / 2);
  // The haversine formula. Rounding can push the root just above 1 for opposite points, where asin
  // would give NaN, hence the min. One degree of latitude comes to about 111,195 m.
  return 2 * kEarthRadiusMeters * std::asin(std::min(1.0, std::sqrt(a)));
}


std::optional<GazetteerPlace> Gazetteer::nearest(double latitude, double longitude) {
  // Written as negated ranges because every comparison with NaN is false, so NaN is turned away
  // too.
  if (!(latitude >= -90 && latitude <= 90) || !(longitude >= -180 && longitude <= 180)) return std::nullopt;
  const Table& t = table();
  if (t.count == 0) return std::nullopt;
  double phi = latitude * kDegrees, lambda = longitude * kDegrees;
  const float q[3] = {float(std::cos(phi) * std::cos(lambda)), float(std::cos(phi) * std::sin(lambda)), float(std::sin(phi))};

  // The implicit tree: [lo, hi) is split by its middle record on axis depth % 3. Chord length
  // orders points as the distance along the surface does.
  struct Range {
    uint32_t lo, hi;
    uint8_t depth;
    float gap;  // the least squared distance any point of the range can have on the split axes
  };
  Range stack[64];
  int top = 0;
  stack[top++] = {0, t.count, 0, 0};
  uint32_t best = 0;
  float bestD = INFINITY;
  while (top > 0) {
    Range r = stack[--top];
    // The gap is tested when a range is taken off the stack, since `bestD` may have shrunk after
    // it was pushed.
    if (r.lo >= r.hi || r.gap >= bestD) continue;
    uint32_t mid = r.lo + (r.hi - r.lo) / 2;
    const auto& p = t.xyz[mid];
    float dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
    float d = dx * dx + dy * dy + dz * dz;
    if (d < bestD) bestD = d, best = mid;
    int axis = r.depth % 3;
    float diff = q[axis] - p[axis];
    // The far half lies beyond the splitting plane, so nothing in it is closer than `diff` on this
    // axis. With the point at 0.5 and the split at 0.25, its gap is 0.0625. The ranges are set up
    // for a point below the split; the swap handles one above it.
    Range nearSide{r.lo, mid, uint8_t(r.depth + 1), r.gap}, farSide{mid + 1, r.hi, uint8_t(r.depth + 1), diff * diff};
    if (diff > 0) std::swap(nearSide.lo, farSide.lo), std::swap(nearSide.hi, farSide.hi);
    // The far side is visited after the near one, when it can still hold something closer.
    if (top + 2 > 64) break;
    // Last in, first out: the near half is pushed second so that it is searched first.
    stack[top++] = farSide;
    stack[top++] = nearSide;
  }

  GazetteerPlace place = placeAt(best);
  place.distanceMeters = surfaceDistanceMeters(latitude, longitude, place.latitude, place.longitude);
  return place;
}

GazetteerPlace Gazetteer::placeAt(size_t index) {
  const Table& t = table();
  if (index >= t.count) throw std::out_of_range("gazetteer: no place " + std::to_string(index));
  GazetteerPlace place;
  // Both texts are views into static data, so a place stays valid after the call without copying.
  place.name = t.names + t.nameOffsets[index];
  place.countryCode = std::string_view(t.countries[t.country[index]].data(), 2);
  place.latitude = t.lat[index] * 1e-5;
  place.longitude = t.lon[index] * 1e-5;
  return place;
}

size_t Gazetteer::placeCount() { return table().count; }
size_t Gazetteer::embeddedBytes() { return zandrel_gazetteer_size; }

std::string countryDisplayName(std::string_view isoCode, std::string_view localeId) {
  // The casts matter: passing a negative char to isalpha or toupper is undefined.
  if (isoCode.size() != 2 || !std::isalpha(uint8_t(isoCode[0])) || !std::isalpha(uint8_t(isoCode[1]))) return {};
  std::string region{char(std::toupper(uint8_t(isoCode[0]))), char(std::toupper(uint8_t(isoCode[1])))};
  icu::Locale place("", region.c_str());
  icu::Locale language(std::string(localeId).c_str());
  icu::UnicodeString name;
  place.getDisplayCountry(language, name);
  std::string out;
  name.toUTF8String(out);
  return out.empty() ? region : out;
}

}  // namespace platform
