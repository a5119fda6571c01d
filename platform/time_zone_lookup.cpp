#include "platform/time_zone_lookup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/time_zone.h"
#include "platform/log.h"

// The index make_tz_index writes (its header comment gives the layout), embedded by the build.
extern "C" const unsigned char zandrel_tz_index[];
extern "C" const unsigned long zandrel_tz_index_size;

namespace platform {
namespace {

constexpr uint32_t kKindShift = 30;
constexpr uint32_t kNode = 0, kZone = 1, kLeaf = 2;
constexpr uint16_t kSeaZone = 0xFFFF;

// geo-tz's quadtree spans this box, and its cells are halves of it; the index keeps its cells.
constexpr double kTop = 89.9999, kRight = 179.9999;

struct Index {
  uint32_t zoneCount = 0, nodeCount = 0, leafWords = 0;
  const uint32_t* nameOffsets = nullptr;
  const char* names = nullptr;
  uint32_t nameBytes = 0;
  const uint32_t* nodes = nullptr;
  const uint16_t* leaf = nullptr;
  bool valid = false;

  Index() {
    const unsigned char* p = zandrel_tz_index;
    size_t size = zandrel_tz_index_size;
    uint32_t head[5];
    if (size < sizeof head || std::memcmp(p, "ZTZ1", 4) != 0) return;
    std::memcpy(head, p, sizeof head);
    zoneCount = head[1], nodeCount = head[2], leafWords = head[3], nameBytes = head[4];
    size_t need = sizeof head + 4ull * zoneCount + nameBytes + 16ull * nodeCount + 2ull * leafWords;
    if (need != size || nodeCount == 0 || nameBytes % 4 != 0) return;
    // The words below are read in place: the blob must start on a word (the build aligns it).
    if (reinterpret_cast<uintptr_t>(p) % alignof(uint32_t) != 0) return;
    // The blob is 16-byte aligned and every section a multiple of four bytes long.
    nameOffsets = reinterpret_cast<const uint32_t*>(p + sizeof head);
    names = reinterpret_cast<const char*>(nameOffsets + zoneCount);
    nodes = reinterpret_cast<const uint32_t*>(names + nameBytes);
    leaf = reinterpret_cast<const uint16_t*>(nodes + 4ull * nodeCount);
    for (uint32_t i = 0; i < zoneCount; ++i) {
      if (nameOffsets[i] >= nameBytes) return;
    }
    if (names[nameBytes - 1] != '\0') return;
    valid = true;
  }

  std::string_view name(uint32_t zone) const { return zone < zoneCount ? names + nameOffsets[zone] : std::string_view(); }

  // The zone of a leaf's stored rings holding (x, y), in the leaf's 16-bit units; else the
  // leaf's default. kSeaZone for the sea; a malformed leaf reads as the sea.
  uint32_t leafZone(uint32_t at, double x, double y) const {
    auto word = [&](uint32_t i, uint16_t& out) {
      if (i >= leafWords) return false;
      out = leaf[i];
      return true;
    };
    uint16_t def, zones;
    if (!word(at, def) || !word(at + 1, zones)) return kSeaZone;
    uint32_t i = at + 2;
    for (uint16_t z = 0; z < zones; ++z) {
      uint16_t zone, rings;
      if (!word(i, zone) || !word(i + 1, rings)) return kSeaZone;
      i += 2;
      bool inside = false;
      for (uint16_t r = 0; r < rings; ++r) {
        uint16_t n;
        if (!word(i, n)) return kSeaZone;
        ++i;
        if (n == 0 || uint64_t(i) + 2ull * n > leafWords) return kSeaZone;
        const uint16_t* v = leaf + i;
        double px = v[2 * (n - 1)], py = v[2 * (n - 1) + 1];
        for (uint16_t k = 0; k < n; ++k) {
          double cx = v[2 * k], cy = v[2 * k + 1];
          if ((cy > y) != (py > y) && x < (px - cx) * (y - cy) / (py - cy) + cx) inside = !inside;
          px = cx, py = cy;
        }
        i += 2u * n;
      }
      if (inside) return zone;
    }
    return def;
  }
};

const Index& index() {
  static const Index i;
  return i;
}

}  // namespace

std::string TimeZoneLookup::nauticalZoneName(double longitude) {
  // Bands of 15° centred on the hour meridians; the eastern side of a band edge wins, and the
  // 180th meridian belongs to Etc/GMT-12.
  double hours = std::floor((longitude + 7.5) / 15.0);
  int h = int(std::clamp(hours, -12.0, 12.0));
  if (h == 0) return "Etc/GMT";
  // IANA's Etc zones carry the inverted sign: Etc/GMT-3 is three hours east of Greenwich.
  return h > 0 ? "Etc/GMT-" + std::to_string(h) : "Etc/GMT+" + std::to_string(-h);
}

std::optional<std::string_view> TimeZoneLookup::zoneNameAt(double latitude, double longitude) {
  if (!(latitude >= -90 && latitude <= 90) || !(longitude >= -180 && longitude <= 180)) return std::nullopt;
  const Index& ix = index();
  static const std::array<std::string, 25> seas = [] {
    std::array<std::string, 25> a;
    for (int h = -12; h <= 12; ++h) a[size_t(h + 12)] = nauticalZoneName(h * 15.0);
    return a;
  }();
  auto nautical = [&]() -> std::string_view {
    int h = int(std::clamp(std::floor((longitude + 7.5) / 15.0), -12.0, 12.0));
    return seas[size_t(h + 12)];
  };
  if (!ix.valid) return nautical();
  double lat = std::clamp(latitude, -kTop, kTop), lon = std::clamp(longitude, -kRight, kRight);
  double top = kTop, bottom = -kTop, left = -kRight, right = kRight;
  uint32_t node = 0;
  // Every level halves the cell; 64 levels is past any index this build writes.
  for (int depth = 0; depth < 64; ++depth) {
    double midLat = (top + bottom) / 2, midLon = (left + right) / 2;
    int q;
    if (lat >= midLat && lon >= midLon) q = 0, bottom = midLat, left = midLon;
    else if (lat >= midLat) q = 1, bottom = midLat, right = midLon;
    else if (lon < midLon) q = 2, top = midLat, right = midLon;
    else q = 3, top = midLat, left = midLon;
    uint32_t ref = ix.nodes[4ull * node + q];
    uint32_t kind = ref >> kKindShift, value = ref & ((1u << kKindShift) - 1);
    if (kind == kNode) {
      if (value >= ix.nodeCount || value <= node) return nautical();  // the writer only points forward
      node = value;
      continue;
    }
    uint32_t zone = kSeaZone;
    if (kind == kZone) zone = value;
    else if (kind == kLeaf) zone = ix.leafZone(value, (lon - left) / (right - left) * 65535.0, (lat - bottom) / (top - bottom) * 65535.0);
    if (zone == kSeaZone || zone >= ix.zoneCount) return nautical();
    return ix.name(zone);
  }
  return nautical();
}

const core::TimeZone& TimeZoneLookup::zoneAt(double latitude, double longitude) {
  auto name = zoneNameAt(latitude, longitude);
  if (name) {
    if (const core::TimeZone* zone = core::TimeZone::find(*name)) return *zone;
  }
  const core::TimeZone& device = core::TimeZone::device();
  log(LogLevel::warning, "time_zone",
      (name ? "The time-zone database has no zone " + std::string(*name) : std::string("No time zone at the coordinates")) +
          ", using the device's " + device.name());
  return device;
}

size_t TimeZoneLookup::indexBytes() { return zandrel_tz_index_size; }

std::vector<std::string_view> TimeZoneLookup::zoneNames() {
  std::vector<std::string_view> out;
  for (uint32_t z = 0; z < index().zoneCount; ++z) out.push_back(index().name(z));
  return out;
}

}  // namespace platform
