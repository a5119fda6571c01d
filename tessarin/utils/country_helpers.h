#pragma once
// Country identity for change detection, the Palestine-region rule, flag emoji, and the country
// code of a reverse-geocoding result.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// True when the code ("il", "ps") or the name (trimmed, lower-cased) is of the Palestine region.
bool isPalestineRegion(std::string_view code, std::string_view countryName);
// "ps" for the Palestine region, else the code unchanged.
std::string displayCountryCode(std::string_view code, std::string_view countryName = "");
// A change only when both codes are known and name different countries (IL and PS are one).
bool isCountryChange(std::optional<std::string_view> newCode, std::optional<std::string_view> oldCode);
// The flag of a two-letter code or of a country name of the table, or none.
std::optional<std::string> countryFlagEmoji(std::optional<std::string_view> text);

struct Placemark {
  std::optional<std::string> isoCountryCode;
  std::optional<std::string> country;
};
// The first non-blank ISO code, trimmed and lower-cased.
std::optional<std::string> isoCountryCodeFromPlacemarks(const std::vector<Placemark>& placemarks);
// The ISO code; else the stored code when the placemark names the stored country; else none.
std::optional<std::string> resolvedCountryCode(std::optional<std::string_view> isoCode,
                                               std::optional<std::string_view> placemarkCountry,
                                               std::optional<std::string_view> storedCountryName,
                                               std::optional<std::string_view> storedCountryCode);

}  // namespace tessarin
