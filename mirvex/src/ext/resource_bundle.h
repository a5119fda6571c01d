#pragma once
// The library's resource bundle as the extensions look it up: "Mirvex_Mirvex.bundle", holding
// "LondonPrayerTimes.json", "malaysia_zones.txt" and "malaysia_times.txt". Here the bundle is
// the set of tables linked into the library (the same bytes the app's face reads under its own
// names), so it is always found; a resource missing from a bundle is answered with nothing,
// and each table's loader then leaves its table empty.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace mirvex::ext {

class ResourceBundle {
 public:
  using Resources = std::map<std::string, std::string_view, std::less<>>;  // "name.extension" → bytes

  // A bundle of other bytes (tests); they must outlive it.
  ResourceBundle(std::string name, Resources resources) : name_(std::move(name)), resources_(std::move(resources)) {}

  // The library's own bundle, found once per process.
  static const ResourceBundle& module();

  const std::string& name() const { return name_; }
  // The bytes of the resource, or nothing when the bundle has none of that name.
  std::optional<std::string_view> data(std::string_view resource, std::string_view extension) const;

 private:
  std::string name_;
  Resources resources_;
};

}  // namespace mirvex::ext
