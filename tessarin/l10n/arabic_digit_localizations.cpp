/*
 * Decides key by key whether a finished text has its digits rewritten, at read time, so a changed
 * digit setting shows without reloading the catalogue.
 */
#include "tessarin/l10n/arabic_digit_localizations.h"

#include <algorithm>

#include "tessarin/l10n/arabic_digits.h"
#include "tessarin/l10n/catalogue_tables.h"

namespace tessarin {

std::span<const uint16_t> ArabicDigitLocalizations::overriddenKeys() {
  return {l10n::tables::kArabicDigitKey, l10n::tables::kArabicDigitKeyCount};
}

bool ArabicDigitLocalizations::overrides(uint16_t key) {
  auto keys = overriddenKeys();
  // The search needs the key table in ascending order; otherwise it would miss keys.
  return std::binary_search(keys.begin(), keys.end(), key);
}

std::string ArabicDigitLocalizations::digits(std::string_view text) {
  return ArabicDigitSetting::current().localize(text);
}

std::string ArabicDigitLocalizations::finish(uint16_t key, std::string text) const {
  return overrides(key) ? digits(text) : text;
}

}  // namespace tessarin
