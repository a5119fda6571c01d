/*
 * Works out the language and formatting locale the texts use. `currentInputs` gathers the stored
 * record, the bundle's localizations and the device's settings, and `resolve` decides from those
 * inputs, so a given set of inputs can be resolved without reading the stores. The one piece of
 * state kept here is the record source, which has to be set before the first read that should use
 * it. The string lookups then use the table picked during the resolution.
 */
#include "ios/Shared/app_language.h"

#include <algorithm>
#include <map>

#include "core/json.h"
#include "ios/Shared/app_group.h"
#include "ios/Shared/text.h"
#include "platform/device.h"
#include "platform/intl.h"
#include "platform/user_defaults.h"

namespace ios {

namespace {

// An identifier taken apart: "fr_Latn_GB@calendar=gregorian;numbers=latn".
struct LocaleParts {
  std::string language, script, region;
  // Sorted by key, so the rebuilt identifier lists its keywords in one fixed order, such as
  // calendar, hours, numbers.
  std::map<std::string, std::string> keywords;

  // Takes the pieces in order: language, then a script if the next piece has four letters, then a
  // region of two or three. "zh-Hant-TW" gives zh, Hant and TW. Further pieces, such as variants,
  // are dropped and do not come back in `identifier()`.
  static LocaleParts of(std::string_view identifier) {
    LocaleParts p;
    std::string id(identifier);
    std::string keywordText;
    if (auto at = id.find('@'); at != std::string::npos) {
      keywordText = id.substr(at + 1);
      id.resize(at);
    }
    // Done after the keywords are cut off, so a dash inside a keyword's value stays.
    std::replace(id.begin(), id.end(), '-', '_');
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= id.size()) {
      const auto cut = id.find('_', start);
      pieces.push_back(id.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
      if (cut == std::string::npos) break;
      start = cut + 1;
    }
    size_t i = 0;
    if (i < pieces.size()) p.language = pieces[i++];
    if (i < pieces.size() && pieces[i].size() == 4) p.script = pieces[i++];
    if (i < pieces.size() && (pieces[i].size() == 2 || pieces[i].size() == 3)) p.region = pieces[i++];
    size_t k = 0;
    while (k < keywordText.size()) {
      const auto semi = keywordText.find(';', k);
      const auto kv = keywordText.substr(k, semi == std::string::npos ? std::string::npos : semi - k);
      // An entry without "=" is skipped, and the last of two with the same key wins.
      if (auto eq = kv.find('='); eq != std::string::npos) p.keywords[kv.substr(0, eq)] = kv.substr(eq + 1);
      if (semi == std::string::npos) break;
      k = semi + 1;
    }
    return p;
  }

  std::string identifier() const {
    std::string id = language;
    if (!script.empty()) id += "_" + script;
    if (!region.empty()) id += "_" + region;
    std::string sep = "@";
    for (const auto& [k, v] : keywords) {
      id += sep + k + "=" + v;
      sep = ";";
    }
    return id;
  }
};

// An absent record, broken JSON, a value that is not text and a blank one all count as no choice,
// which sends `codeOf` on to the device's languages.
std::optional<std::string> appChoice(const std::optional<std::string>& widgetData) {
  if (!widgetData) return std::nullopt;
  try {
    const auto json = core::Json::parse(*widgetData);
    if (!json.is_object()) return std::nullopt;
    auto it = json.find("appLanguageCode");
    if (it == json.end() || !it->is_string()) return std::nullopt;
    std::string choice(trimmedWhitespaceAndNewlines(it->get<std::string>()));
    if (choice.empty()) return std::nullopt;
    return choice;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string codeOf(const AppLanguage::Inputs& in) {
  if (auto choice = appChoice(in.widgetData)) {
    if (auto piece = languagePiece(*choice)) {
      for (const auto& l : in.localizations) {
        auto p = languagePiece(l);
        // Compares language pieces only, so a choice of "pt-BR" matches a "pt-PT" table. "Base" is
        // the name of a table, not a language, and is passed over.
        if (p && *p != "base" && *p == *piece) return *piece;
      }
      return "en";  // an unsupported choice does not fall back to the device's languages
    }
  }
  for (const auto& l : in.preferredLocalizations) {
    if (auto p = languagePiece(l); p && *p != "base") return *p;
  }
  return "en";
}

// The numbering system as each system version reads it.
std::string numberingOf(const std::string& locale, bool systemAtLeast16) {
  const auto system = platform::numberingSystemOf(locale);
  if (systemAtLeast16) return system;
  // Any other system counts as Latin here: "arabext", whose zero is a different character, becomes
  // "latn".
  return system == "arab" ? "arab" : "latn";  // whether zero is written U+0660
}

}  // namespace

std::optional<std::string> languagePiece(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    const auto cut = text.find_first_of("-_", start);
    const auto piece =
        text.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start);
    // Empty pieces are skipped, so "-en" gives "en"; a first piece of nothing but blanks ends the
    // search with no result.
    if (!piece.empty()) {
      std::string p(trimmedWhitespaceAndNewlines(piece));
      std::transform(p.begin(), p.end(), p.begin(), [](unsigned char c) { return std::tolower(c); });
      if (p.empty()) return std::nullopt;
      return p;
    }
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  return std::nullopt;
}

std::string currentLocaleIdentifier() {
  std::string tag;
  if (auto standard = platform::UserDefaults::standard()) {
    if (auto apple = standard->getString("AppleLocale"); apple && !apple->empty()) tag = *apple;
  }
  if (tag.empty()) {
    tag = platform::Device::info().preferredLocales.front();
    // Brings a language tag to the underscore form that "AppleLocale" has.
    std::replace(tag.begin(), tag.end(), '-', '_');
  }
  // The phone's 24-hour switch is part of its current locale, as the system hands it out.
  if (const auto set = platform::Device::info().use24HourTime) {
    auto p = LocaleParts::of(tag);
    // Replaces an hours keyword the tag may already carry and keeps the others: "en_GB" with the
    // switch on becomes "en_GB@hours=h23". A switch that is not reported leaves the tag as it is.
    p.keywords["hours"] = *set ? "h23" : "h12";
    tag = p.identifier();
  }
  return tag;
}

namespace {
struct RecordSource {
  std::string suite, key;
};
std::optional<RecordSource>& recordSource() {
  static std::optional<RecordSource> source;
  return source;
}
}  // namespace

void AppLanguage::setRecordSource(std::string suiteName, std::string key) {
  recordSource() = RecordSource{std::move(suiteName), std::move(key)};
}

AppLanguage::Inputs AppLanguage::currentInputs() {
  Inputs in;
  if (const auto& source = recordSource()) {
    // Once a source is set, only that suite is read; if it does not open, the record stays absent
    // and the default suite is not tried.
    if (auto suite = platform::UserDefaults::suite(source->suite)) in.widgetData = suite->getString(source->key);
  } else if (auto suite = openSuite()) {
    in.widgetData = suite->getString("widgetData");
  }
  const auto& bundle = ExtensionBundle::main();
  in.localizations = bundle.localizations();
  in.preferredLocalizations = bundle.preferredLocalizations();
  in.currentLocale = currentLocaleIdentifier();
  if (auto standard = platform::UserDefaults::standard()) in.appleLocale = standard->getString("AppleLocale");
  in.systemAtLeast16 = platform::Device::systemVersionAtLeast(16);
  return in;
}

AppLanguage AppLanguage::current() { return resolve(currentInputs()); }

AppLanguage AppLanguage::resolve(const Inputs& in) {
  AppLanguage out;
  out.code = codeOf(in);
  out.layoutDirection =
      platform::isRightToLeft(out.code) ? LayoutDirection::rightToLeft : LayoutDirection::leftToRight;
  out.systemAtLeast16_ = in.systemAtLeast16;
  out.deviceLocalization_ = in.preferredLocalizations.empty() ? "en" : in.preferredLocalizations.front();

  // The base locale: the device's own when it is in this language, else this language in the
  // device's region, counted in the Gregorian calendar.
  const auto current = LocaleParts::of(in.currentLocale);
  std::string base;
  // Only the language is compared, so "en_GB" serves "en" and keeps its own calendar and keywords.
  if (languagePiece(current.language) == out.code) {
    base = in.currentLocale;
  } else {
    LocaleParts p;
    p.language = out.code;
    p.region = current.region;
    p.keywords["calendar"] = "gregorian";
    // The hour cycle is copied from the device's locale, since the new language might bring
    // another. French on a device set to "en_GB@hours=h23" gives
    // "fr_GB@calendar=gregorian;hours=h23".
    if (in.systemAtLeast16) p.keywords["hours"] = platform::hourCycleOf(in.currentLocale);
    base = p.identifier();
  }

  // Only Arabic gets Arabic-Indic digits, and only when the device itself writes them.
  const std::string device = numberingOf(in.appleLocale.value_or(in.currentLocale), in.systemAtLeast16);
  const std::string wanted = out.code == "ar" && device == "arab" ? "arab" : "latn";
  // A base that already writes the wanted digits is kept untouched; otherwise the numbers keyword
  // is added or replaced.
  if (numberingOf(base, in.systemAtLeast16) == wanted) {
    out.formattingLocale = base;
  } else {
    auto p = LocaleParts::of(base);
    p.keywords["numbers"] = wanted;
    if (in.systemAtLeast16) p.keywords["hours"] = platform::hourCycleOf(base);
    out.formattingLocale = p.identifier();
  }
  return out;
}

// A key missing from the table stands in as its own text, and the arguments are filled into it all
// the same.
std::string AppLanguage::localizedAppString(std::string_view key, const std::vector<std::string>& arguments,
                                            const ExtensionBundle& bundle) const {
  const std::string& table = systemAtLeast16_ ? code : deviceLocalization_;
  return formatted(bundle.string(key, table).value_or(std::string(key)), arguments);
}

// The counts only choose the form; the numbers shown come from the arguments. Counts of 1 and 5 in
// English look up the key followed by "#one#other", and a table without that variant falls back to
// the plain key.
std::string AppLanguage::localizedPluralString(std::string_view key, const std::vector<int64_t>& counts,
                                               const std::vector<std::string>& arguments,
                                               const ExtensionBundle& bundle) const {
  const std::string& table = systemAtLeast16_ ? code : deviceLocalization_;
  std::string variant(key);
  for (int64_t n : counts) variant += "#" + std::string(platform::toString(platform::pluralCategory(table, n)));
  if (auto text = bundle.string(variant, table)) return formatted(*text, arguments);
  return localizedAppString(key, arguments, bundle);
}

}  // namespace ios
