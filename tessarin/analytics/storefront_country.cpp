#include "tessarin/analytics/storefront_country.h"

#include <unicode/uloc.h>
#include <unicode/uregion.h>

#include <algorithm>

#include "tessarin/utils/text.h"

namespace tessarin {

namespace {

std::vector<std::pair<std::string, std::string>> buildTable() {
  std::vector<std::pair<std::string, std::string>> table;
  for (const char* const* code = uloc_getISOCountries(); *code; ++code) {
    UErrorCode status = U_ZERO_ERROR;
    const URegion* region = uregion_getRegionFromCode(*code, &status);
    // Codes ICU keeps for other reasons (Diego Garcia, Ceuta and Melilla, the Canaries) have no
    // ISO numeric code.
    if (U_FAILURE(status) || !region || uregion_getNumericCode(region) <= 0) continue;
    std::string locale = std::string("und_") + *code;
    std::string alpha3 = uloc_getISO3Country(locale.c_str());
    // Kosovo's "XKK" lies in the user-assigned range, not in the standard.
    if (alpha3.size() != 3 || alpha3[0] == 'X') continue;
    table.emplace_back(std::move(alpha3), *code);
  }
  std::sort(table.begin(), table.end());
  return table;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& iso3166Alpha3ToAlpha2() {
  static const auto table = buildTable();
  return table;
}

std::optional<std::string> storefrontAlpha2(std::string_view alpha3) {
  std::string key = asciiUpper(trimmedView(alpha3));
  const auto& table = iso3166Alpha3ToAlpha2();
  auto it = std::lower_bound(table.begin(), table.end(), key, [](const auto& row, const std::string& k) { return row.first < k; });
  if (it == table.end() || it->first != key) return std::nullopt;
  return it->second;
}

}  // namespace tessarin
