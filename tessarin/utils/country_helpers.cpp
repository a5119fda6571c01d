/*
 * Reduces country codes and names to comparable forms, with IL and PS folded into one region, and
 * builds flags and country codes from them. isPalestineRegion is the shared test: identity and
 * displayCountryCode both call it, and countryFlagEmoji reaches it through displayCountryCode. The
 * two placemark functions stand apart from that rule: one picks a code out of geocoding results,
 * the other can fall back to a stored code. Nothing here keeps state.
 */
#include "tessarin/utils/country_helpers.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/utf8.h"
#include "tessarin/utils/text.h"

namespace tessarin {
namespace {

std::string lower(std::string_view s) { return asciiLower(s); }
std::string upper(std::string_view s) { return asciiUpper(s); }

// Entries must be lower case, because the input is lower-cased and then compared by exact match.
constexpr std::array<std::string_view, 12> kPalestineNames = {
    "israel",          "state of israel",         "palestine", "state of palestine", "palestinian territories",
    "palestinian territory", "occupied palestinian territory", "occupied palestinian territories",
    "palestinian authority", "west bank", "gaza", "gaza strip"};

// Keys must be lower case to match the lookup key. The names of the Palestine region are absent
// because the region rule supplies their code.
constexpr std::pair<std::string_view, std::string_view> kCountryNames[] = {
    {"united kingdom", "GB"}, {"great britain", "GB"}, {"england", "GB"}, {"scotland", "GB"}, {"wales", "GB"},
    {"northern ireland", "GB"}, {"united states", "US"}, {"united states of america", "US"}, {"usa", "US"},
    {"canada", "CA"}, {"australia", "AU"}, {"new zealand", "NZ"}, {"ireland", "IE"}, {"south africa", "ZA"},
    {"india", "IN"}, {"pakistan", "PK"}, {"bangladesh", "BD"}, {"sri lanka", "LK"}, {"indonesia", "ID"},
    {"malaysia", "MY"}, {"singapore", "SG"}, {"thailand", "TH"}, {"philippines", "PH"}, {"hong kong", "HK"},
    {"china", "CN"}, {"japan", "JP"}, {"russia", "RU"}, {"turkey", "TR"}, {"saudi arabia", "SA"},
    {"united arab emirates", "AE"}, {"qatar", "QA"}, {"kuwait", "KW"}, {"bahrain", "BH"}, {"oman", "OM"},
    {"jordan", "JO"}, {"egypt", "EG"}, {"morocco", "MA"}, {"algeria", "DZ"}, {"tunisia", "TN"}, {"nigeria", "NG"},
    {"kenya", "KE"}, {"tanzania", "TZ"}, {"somalia", "SO"}, {"germany", "DE"}, {"france", "FR"},
    {"netherlands", "NL"}, {"belgium", "BE"}, {"spain", "ES"}, {"italy", "IT"}, {"sweden", "SE"}, {"norway", "NO"},
    {"denmark", "DK"}, {"finland", "FI"}, {"switzerland", "CH"}, {"austria", "AT"}, {"poland", "PL"},
    {"bosnia and herzegovina", "BA"}, {"albania", "AL"}, {"kosovo", "XK"},
};

// The identity of a code for change detection: none when empty, the region's "ps" for IL and PS.
std::optional<std::string> identity(std::optional<std::string_view> code) {
  if (!code) return std::nullopt;
  std::string c = lower(trimmed(*code));
  if (c.empty()) return std::nullopt;
  return isPalestineRegion(c, "") ? "ps" : c;
}

}  // namespace

bool isPalestineRegion(std::string_view code, std::string_view countryName) {
  std::string c = lower(trimmed(code));
  if (c == "il" || c == "ps") return true;
  std::string n = lower(trimmed(countryName));
  return std::find(kPalestineNames.begin(), kPalestineNames.end(), n) != kPalestineNames.end();
}

std::string displayCountryCode(std::string_view code, std::string_view countryName) {
  return isPalestineRegion(code, countryName) ? "ps" : std::string(code);
}

bool isCountryChange(std::optional<std::string_view> newCode, std::optional<std::string_view> oldCode) {
  auto a = identity(newCode), b = identity(oldCode);
  // An unknown code on either side gives false, so a first reading with no old code is not a
  // change. "IL" against "PS" is not one either, since both become "ps".
  return a && b && *a != *b;
}

std::optional<std::string> countryFlagEmoji(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  std::string input(*text);
  if (trimmed(input).empty()) return std::nullopt;
  std::string code;
  if (input.size() == 2) {  // two letters of a code
    code = upper(input);
  } else {
    // A name outside the table leaves no code; the region rule below may still give one.
    std::string key = lower(trimmed(input));
    for (const auto& [name, c] : kCountryNames) {
      if (name == key) code = std::string(c);
    }
  }
  // The input is passed as the country name too, so "Gaza" becomes "ps" here although the table
  // gave no code. Upper case is needed by the A to Z test that follows.
  code = upper(trimmed(displayCountryCode(code, input)));
  // Stops names that found no code and two-byte inputs that are not ASCII letters, such as "12".
  // The offset arithmetic below relies on this range.
  if (code.size() != 2 || !std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
    return std::nullopt;
  }
  std::string flag;
  // Each letter maps to its regional indicator symbol, with A at U+1F1E6: "GB" gives U+1F1EC and
  // U+1F1E7, a pair that is drawn as one flag.
  for (char c : code) core::appendUtf8(flag, char32_t(0x1F1E6 + (c - 'A')));
  return flag;
}

std::optional<std::string> isoCountryCodeFromPlacemarks(const std::vector<Placemark>& placemarks) {
  for (const auto& p : placemarks) {
    if (!p.isoCountryCode) continue;
    std::string code = trimmed(*p.isoCountryCode);
    if (!code.empty()) return lower(code);
  }
  return std::nullopt;
}

std::optional<std::string> resolvedCountryCode(std::optional<std::string_view> isoCode,
                                               std::optional<std::string_view> placemarkCountry,
                                               std::optional<std::string_view> storedCountryName,
                                               std::optional<std::string_view> storedCountryCode) {
  // A non-empty ISO code wins and is returned as given, with no trimming or change of case.
  if (isoCode && !isoCode->empty()) return std::string(*isoCode);
  if (placemarkCountry && storedCountryName) {
    std::string country = trimmed(*placemarkCountry);
    // The stored code belongs to the stored name, so it is reused only when the trimmed names are
    // equal, case included. A blank placemark country never matches.
    if (!country.empty() && country == trimmed(*storedCountryName) && storedCountryCode) {
      return std::string(*storedCountryCode);
    }
  }
  return std::nullopt;
}

}  // namespace tessarin
