#pragma once
// The ISO 3166-1 table of alpha-3 to alpha-2 country codes ("GBR" to "GB"), for the App Store
// storefront. The table is ICU's region data (CLDR, under the Unicode licence): every region
// with an ISO 3166-1 numeric code, without the user-assigned codes (X..) ICU also lists, so the
// 249 countries and territories of the standard.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessarin {

// The alpha-2 code of an alpha-3 code, after trimming and upper-casing; none when the table
// does not know it.
std::optional<std::string> storefrontAlpha2(std::string_view alpha3);

// The whole table, alpha-3 order.
const std::vector<std::pair<std::string, std::string>>& iso3166Alpha3ToAlpha2();

}  // namespace tessarin
