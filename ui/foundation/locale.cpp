/*
 * Builds locales from subtags or tags, prints them, and picks a supported locale for a list of
 * preferred ones. Parsing ends in fromSubtags and so in the constructor, where language and region
 * go through the replacement tables; the script is stored as given. The comparisons in
 * resolveLocale thus see replaced codes on both sides. Lookups and comparisons are case-sensitive.
 */
#include "ui/foundation/locale.h"

#include <map>

namespace ui {

std::string canonicalLanguageCode(const std::string& code) {
  static const std::map<std::string, std::string> replaced = {
      {"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"}, {"aam", "aas"}, {"adp", "dz"},
      {"aue", "ktz"}, {"ayx", "nun"}, {"bgm", "bcg"}, {"bjd", "drl"}, {"ccq", "rki"}, {"cjr", "mom"},
      {"cka", "cmr"}, {"cmk", "xch"}, {"coy", "pij"}, {"cqu", "quh"}, {"drh", "khk"}, {"drw", "prs"},
      {"gav", "dev"}, {"gfx", "vaj"}, {"ggn", "gvr"}, {"gti", "nyc"}, {"guv", "duz"}, {"hrr", "jal"},
      {"ibi", "opa"}, {"ilw", "gal"}, {"jeg", "oyb"}, {"kgc", "tdf"}, {"kgh", "kml"}, {"koj", "kwv"},
      {"krm", "bmf"}, {"ktr", "dtp"}, {"kvs", "gdj"}, {"kwq", "yam"}, {"kxe", "tvd"}, {"kzj", "dtp"},
      {"kzt", "dtp"}, {"lii", "raq"}, {"lmm", "rmx"}, {"meg", "cir"}, {"mst", "mry"}, {"mwj", "vaj"},
      {"myt", "mry"}, {"nad", "xny"}, {"ncp", "kdz"}, {"nnx", "ngv"}, {"nts", "pij"}, {"oun", "vaj"},
      {"pcr", "adx"}, {"pmc", "huw"}, {"pmu", "phr"}, {"ppa", "bfy"}, {"ppr", "lcq"}, {"pry", "prt"},
      {"puz", "pub"}, {"sca", "hle"}, {"skk", "oyb"}, {"tdu", "dtp"}, {"thc", "tpo"}, {"thx", "oyb"},
      {"tie", "ras"}, {"tkk", "twm"}, {"tlw", "weo"}, {"tmp", "tyj"}, {"tne", "kak"}, {"tnf", "prs"},
      {"tsf", "taj"}, {"uok", "ema"}, {"xba", "cax"}, {"xia", "acn"}, {"xkh", "waw"}, {"xsj", "suj"},
      {"ybd", "rki"}, {"yma", "lrr"}, {"ymt", "mtm"}, {"yos", "zom"}, {"yuu", "yug"}};
  // One lookup only: the result is not looked up again, and an unlisted code, such as "en" or a
  // capital "IW", comes back unchanged.
  auto it = replaced.find(code);
  return it == replaced.end() ? code : it->second;
}

std::string canonicalRegionCode(const std::string& code) {
  static const std::map<std::string, std::string> replaced = {
      {"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"}, {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"}};
  auto it = replaced.find(code);
  return it == replaced.end() ? code : it->second;
}

Locale::Locale(std::string languageCode, std::string countryCode)
    : languageCode_(canonicalLanguageCode(languageCode)), countryCode_(canonicalRegionCode(countryCode)) {}

Locale Locale::fromSubtags(std::string languageCode, std::string scriptCode, std::string countryCode) {
  Locale l(std::move(languageCode), std::move(countryCode));
  l.scriptCode_ = std::move(scriptCode);
  return l;
}

Locale Locale::parse(const std::string& tag) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : tag) {
    if (c == '-' || c == '_') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  std::string lang = parts.empty() ? "und" : parts[0], script, region;
  for (size_t i = 1; i < parts.size(); ++i) {
    // Subtags are told apart by length. In "zh-Hant-TW" the four letters give the script and the
    // two give the region; "419" in "es-419" is a region too. A script counts only before the
    // region, so "1996" in "de-DE-1996" is ignored.
    if (parts[i].size() == 4 && script.empty() && region.empty()) {
      script = parts[i];
    } else if ((parts[i].size() == 2 || parts[i].size() == 3) && region.empty()) {
      region = parts[i];
    }
  }
  return fromSubtags(lang, script, region);
}

std::string Locale::toLanguageTag() const {
  std::string s = languageCode_;
  if (!scriptCode_.empty()) s += "-" + scriptCode_;
  if (!countryCode_.empty()) s += "-" + countryCode_;
  return s;
}

std::string Locale::toString() const {
  std::string s = languageCode_;
  if (!scriptCode_.empty()) s += "_" + scriptCode_;
  if (!countryCode_.empty()) s += "_" + countryCode_;
  return s;
}

Locale resolveLocale(const std::vector<Locale>& preferred, const std::vector<Locale>& supported) {
  if (supported.empty()) return preferred.empty() ? Locale("en", "US") : preferred.front();
  // The passes run per preferred locale, so a weak match for an earlier one beats an exact match
  // for a later one: [fr-CA, en-US] against [en-US, fr-FR] gives fr-FR.
  for (const auto& p : preferred) {
    for (const auto& s : supported)
      if (s == p) return s;
    // Finds locales that differ only in script, as zh-Hant-TW and zh-TW do. Two empty regions do
    // not count as a match here.
    for (const auto& s : supported)
      if (s.languageCode() == p.languageCode() && s.countryCode() == p.countryCode() && !p.countryCode().empty()) return s;
    for (const auto& s : supported)
      if (s.languageCode() == p.languageCode()) return s;
  }
  // No language matched, so the order of the supported list decides the default.
  return supported.front();
}

}  // namespace ui
