#pragma once
// Bytes read as UTF-8 text with every invalid sequence replaced by U+FFFD, as the extensions'
// readers take ids, codes and names; valid text comes back unchanged.

#include <string>
#include <string_view>

namespace mirvex {

std::string utf8Repaired(std::string_view bytes);
// No replacement was needed.
bool isValidUtf8(std::string_view bytes);

}  // namespace mirvex
