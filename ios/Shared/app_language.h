#pragma once
// The language the extensions show their texts, dates and numbers in: the one the user chose
// in the app (the record's "appLanguageCode") when the extensions are localised for it, else
// the first of their preferred localizations; with a formatting locale in that language (the
// Gregorian calendar whenever it is not the device's own language, Arabic-Indic digits only for
// Arabic on a device that uses them) and the language's writing direction. Resolved afresh on
// every access; never fails ("en", left to right, at the end of every fallback).
//
// Locales are ICU identifiers: "fr_GB@calendar=gregorian;hours=h23".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ios/Shared/localized_strings.h"

namespace ios {

enum class LayoutDirection { leftToRight, rightToLeft };

struct AppLanguage {
  std::string code;              // "en", "ar", "tr": lower case, no region
  std::string formattingLocale;  // for dates, times and numbers
  LayoutDirection layoutDirection = LayoutDirection::leftToRight;

  bool operator==(const AppLanguage&) const = default;

  // What a resolution reads.
  struct Inputs {
    std::optional<std::string> widgetData;            // the record's text, if any
    std::vector<std::string> localizations;           // of the extension's string tables
    std::vector<std::string> preferredLocalizations;  // those, by the user's languages
    std::string currentLocale;                        // the device's locale
    std::optional<std::string> appleLocale;           // the standard store's "AppleLocale"
    bool systemAtLeast16 = true;                      // the phone system's version
  };

  // From the suite, the main bundle, the device and the standard store.
  static AppLanguage current();
  // Where a build keeps the record it reads the choice from: "widgetData" of the suite
  // "group.com.zandrel" unless its program says otherwise at its start (the watch: "SharedDefaults"
  // of "group.com.zandrel.watchapp").
  static void setRecordSource(std::string suiteName, std::string key);
  static Inputs currentInputs();
  static AppLanguage resolve(const Inputs& inputs);

  // The key's text: from the table of this language on system 16 and later, from the
  // device's language before.
  std::string localizedAppString(std::string_view key, const std::vector<std::string>& arguments = {},
                                 const ExtensionBundle& bundle = ExtensionBundle::main()) const;
  // The same, in the plural forms of the language: the table's variant "KEY#c1#c2…" for the
  // plural categories of the counts, in order ("There's %lld hours left!#one"), else the key.
  std::string localizedPluralString(std::string_view key, const std::vector<int64_t>& counts,
                                    const std::vector<std::string>& arguments,
                                    const ExtensionBundle& bundle = ExtensionBundle::main()) const;

 private:
  bool systemAtLeast16_ = true;
  std::string deviceLocalization_ = "en";
};

// The language piece of a language text: the first piece between "-" and "_", trimmed and
// lower-cased ("pt-BR" is "pt", "zh_Hant_TW" "zh", "EN" "en"); nothing when empty.
std::optional<std::string> languagePiece(std::string_view text);
// The device's locale: the standard store's "AppleLocale", else the first preferred locale.
std::string currentLocaleIdentifier();

}  // namespace ios
