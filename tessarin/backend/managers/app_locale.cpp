/*
 * Keeps the table of app languages and decides which one applies. Lookups reduce a language tag to
 * its lowercase first part and search the table, while resolution accepts only shippable entries.
 * A user's selection comes first, then the device's languages in their order, and English is the
 * last resort.
 */
#include "tessarin/backend/managers/app_locale.h"

#include <algorithm>

#include "tessarin/utils/text.h"

namespace tessarin {

const std::vector<AppLocale>& AppLocales::all() {
  static const std::vector<AppLocale> table = {
      {"en", "English", "🇬🇧", 1, true, false, false},   {"ar", "العربية", "🇸🇦", 3, true, true, false},
      {"de", "Deutsch", "🇩🇪", std::nullopt, true, false, false}, {"es", "Español", "🇪🇸", std::nullopt, true, false, false},
      {"fr", "Français", "🇫🇷", 4, true, false, false},  {"it", "Italiano", "🇮🇹", std::nullopt, true, false, false},
      {"nl", "Nederlands", "🇳🇱", std::nullopt, true, false, false}, {"tr", "Türkçe", "🇹🇷", 2, true, false, true},
  };
  return table;
}

const std::vector<AppLocale>& AppLocales::supported() {
  static const std::vector<AppLocale> list = [] {
    std::vector<AppLocale> out;
    for (const auto& l : all()) {
      if (l.shippable) out.push_back(l);
    }
    return out;
  }();
  return list;
}

// Relies on English being the first row of the table.
const AppLocale& AppLocales::english() { return all().front(); }

std::optional<AppLocale> AppLocales::byCode(std::optional<std::string_view> tag) {
  if (!tag || tag->empty()) return std::nullopt;
  // Region and script are dropped, so "de_AT" and "DE-at" both become "de".
  std::string first = asciiLower(tag->substr(0, tag->find_first_of("_-")));
  for (const auto& l : all()) {
    if (l.code == first) return l;
  }
  return std::nullopt;
}

std::optional<AppLocale> AppLocales::byLegacyId(std::optional<int64_t> id) {
  // Zero means no language was chosen, just like an absent id.
  if (!id || *id == 0) return std::nullopt;
  for (const auto& l : all()) {
    if (l.legacyId && *l.legacyId == *id) return l;
  }
  return std::nullopt;
}

bool AppLocales::isShippable(const std::optional<AppLocale>& locale) {
  if (!locale) return false;
  const auto& s = supported();
  return std::find(s.begin(), s.end(), *locale) != s.end();
}

std::string AppLocales::canonicalLanguage(std::string_view tag) {
  return ui::canonicalLanguageCode(asciiLower(tag.substr(0, tag.find_first_of("_-"))));
}

const AppLocale& AppLocales::resolveDeviceLocales(const std::vector<std::string>& deviceLocales) {
  for (const auto& tag : deviceLocales) {
    auto entry = byCode(canonicalLanguage(tag));
    if (!entry) continue;
    // Returns the element of the static list, because entry is a local copy and a reference to it
    // would not outlive the call.
    for (const auto& l : supported()) {
      if (l == *entry) return l;
    }
  }
  return english();
}

AppLocale AppLocales::resolveEffective(const std::optional<AppLocale>& selection,
                                       const std::vector<std::string>& deviceLocales) {
  if (!selection) return resolveDeviceLocales(deviceLocales);
  // An explicit selection that is not shippable gives English; the device languages are not
  // consulted.
  return isShippable(selection) ? *selection : english();
}

std::vector<ui::Locale> AppLocales::supportedHostLocales() {
  std::vector<ui::Locale> out;
  for (const auto& l : supported()) out.push_back(l.locale());
  return out;
}

}  // namespace tessarin
