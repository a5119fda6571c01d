/*
 * Lower-cases a language code and has ICU replace it with its current short form, keeping the
 * lower-cased text whenever ICU gives nothing usable.
 */
#include "tessarin/backend/prayer/language_code.h"

#include <unicode/uloc.h>

#include <algorithm>
#include <cctype>

namespace tessarin {

std::string canonicalLanguageCode(std::string_view code) {
  std::string lower(code);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool isSubtag = lower.size() >= 2 && lower.size() <= 8 &&
                        std::all_of(lower.begin(), lower.end(), [](unsigned char c) { return c >= 'a' && c <= 'z'; });
  if (!isSubtag) return lower;
  // ICU's language-tag writer applies its deprecated-code table to the language subtag.
  char tag[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = uloc_toLanguageTag(lower.c_str(), tag, sizeof tag, /*strict=*/true, &status);
  // A tag that exactly fills the buffer is left unterminated with only a warning, which U_FAILURE
  // does not catch.
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0) return lower;
  std::string_view result(tag, static_cast<size_t>(length));
  result = result.substr(0, result.find('-'));
  // "und" is the tag for an undetermined language; returning it would merge different unknown
  // codes into one key.
  if (result.empty() || result == "und") return lower;
  return std::string(result);
}

}  // namespace tessarin
