/*
 * Exposes the byte tables linked into the library as named resources: module builds the one
 * bundle, and data finds an entry by its joined name.
 */
#include "mirvex/src/ext/resource_bundle.h"

extern "C" const unsigned char mirvex_london_prayer_times[];
extern "C" const unsigned long mirvex_london_prayer_times_size;
extern "C" const unsigned char mirvex_malaysia_zone_map[];
extern "C" const unsigned long mirvex_malaysia_zone_map_size;
extern "C" const unsigned char mirvex_malaysia_official_times[];
extern "C" const unsigned long mirvex_malaysia_official_times_size;

namespace mirvex::ext {

namespace {

// Only a view is made, with no copy and no promise of a closing zero byte, so readers must go by
// the size.
std::string_view bytes(const unsigned char* data, unsigned long size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace

const ResourceBundle& ResourceBundle::module() {
  // Built on the first call and kept; the language makes that first call safe across threads.
  static const ResourceBundle bundle(
      "Mirvex_Mirvex.bundle",
      {
          {"LondonPrayerTimes.json", bytes(mirvex_london_prayer_times, mirvex_london_prayer_times_size)},
          {"malaysia_zones.txt", bytes(mirvex_malaysia_zone_map, mirvex_malaysia_zone_map_size)},
          {"malaysia_times.txt", bytes(mirvex_malaysia_official_times, mirvex_malaysia_official_times_size)},
      });
  return bundle;
}

std::optional<std::string_view> ResourceBundle::data(std::string_view resource, std::string_view extension) const {
  // "malaysia_zones" and "txt" join to "malaysia_zones.txt", the form of the map's keys.
  std::string key;
  key.reserve(resource.size() + 1 + extension.size());
  key.append(resource).append(".").append(extension);
  auto it = resources_.find(key);
  if (it == resources_.end()) return std::nullopt;
  return it->second;
}

}  // namespace mirvex::ext
