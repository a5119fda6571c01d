#pragma once
// A locale: language, optional script and region. Deprecated subtags are replaced by their
// current ones ("iw" → "he", "in" → "id", region "BU" → "MM"), as the toolkit does, so that
// comparisons see the canonical codes.

#include <string>
#include <vector>

namespace ui {

std::string canonicalLanguageCode(const std::string& code);
std::string canonicalRegionCode(const std::string& code);

class Locale {
 public:
  Locale() : languageCode_("und") {}
  explicit Locale(std::string languageCode, std::string countryCode = {});
  static Locale fromSubtags(std::string languageCode, std::string scriptCode = {}, std::string countryCode = {});
  // "en", "en-US", "en_US", "zh-Hant-TW".
  static Locale parse(const std::string& tag);

  const std::string& languageCode() const { return languageCode_; }
  const std::string& scriptCode() const { return scriptCode_; }
  const std::string& countryCode() const { return countryCode_; }
  std::string toLanguageTag() const;  // "en-US"
  std::string toString() const;       // "en_US"
  bool operator==(const Locale& o) const {
    return languageCode_ == o.languageCode_ && scriptCode_ == o.scriptCode_ && countryCode_ == o.countryCode_;
  }

 private:
  std::string languageCode_, scriptCode_, countryCode_;
};

// Picks the supported locale for the preferred list: an exact match, then one with the same
// language and region, then the same language, then the first supported.
Locale resolveLocale(const std::vector<Locale>& preferred, const std::vector<Locale>& supported);

}  // namespace ui
