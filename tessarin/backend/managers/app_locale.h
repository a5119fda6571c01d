#pragma once
// The app's eight languages and how the effective one is resolved: a stored selection when it is
// shippable, else the first device locale whose language is one of them, else English.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/foundation/locale.h"

namespace tessarin {

struct AppLocale {
  std::string code;        // "en", "ar", ...
  std::string nativeName;  // "English", "العربية", ...
  std::string flag;        // one flag emoji
  std::optional<int> legacyId;  // the older "chosenLanguage" value
  bool shippable = true;
  bool rightToLeft = false;
  bool directionWordFirst = false;  // the Qibla turn hint puts "left"/"right" first

  ui::Locale locale() const { return ui::Locale(code); }
  bool operator==(const AppLocale& o) const { return code == o.code; }
};

class AppLocales {
 public:
  // The table, in its order: en, ar, de, es, fr, it, nl, tr.
  static const std::vector<AppLocale>& all();
  // The shippable entries, in table order.
  static const std::vector<AppLocale>& supported();
  static const AppLocale& english();
  // The entry of the tag's first subtag, lower-cased ("AR_sa" and "ar-SA" are Arabic).
  static std::optional<AppLocale> byCode(std::optional<std::string_view> tag);
  static std::optional<AppLocale> byLegacyId(std::optional<int64_t> id);
  static bool isShippable(const std::optional<AppLocale>& locale);
  // The first device locale whose canonical language is supported; English when none is.
  static const AppLocale& resolveDeviceLocales(const std::vector<std::string>& deviceLocales);
  static AppLocale resolveEffective(const std::optional<AppLocale>& selection,
                                    const std::vector<std::string>& deviceLocales);
  // The supported list as the toolkit's locales.
  static std::vector<ui::Locale> supportedHostLocales();
  // A tag's language, lower-cased, with deprecated codes replaced ("iw-IL" → "he").
  static std::string canonicalLanguage(std::string_view tag);
};

}  // namespace tessarin
