#pragma once
// Base64 (RFC 4648, standard alphabet, padded), for bytes inside text formats.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string base64Encode(const uint8_t* data, size_t size);
inline std::string base64Encode(const std::vector<uint8_t>& bytes) { return base64Encode(bytes.data(), bytes.size()); }
// Nothing for text that is not canonical padded base64 (no blanks, no missing padding).
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

}  // namespace platform
