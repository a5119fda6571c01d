#pragma once
// Language codes as the app's name tables are keyed: lower case, with deprecated codes replaced
// by their current ones ("iw" → "he", "in" → "id", "mo" → "ro", "aam" → "aas") and three-letter
// codes that have a two-letter one shortened ("heb" → "he"), from ICU's tables.

#include <string>
#include <string_view>

namespace tessarin {

// A text that is not a language subtag (2 to 8 ASCII letters) comes back lower-cased and
// otherwise unchanged; the empty text stays empty.
std::string canonicalLanguageCode(std::string_view code);

}  // namespace tessarin
