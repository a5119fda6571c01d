#pragma once
// Reading JSON values the way the official-times formats define their types. Private to this
// folder's .cpp files: it includes the full JSON header.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace tessarin::json_values {

// An integer that fits in 64 signed bits; a float (even 1.0) is not an integer.
inline std::optional<int64_t> asInt64(const core::Json& v) {
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  return std::nullopt;
}

inline std::optional<int64_t> intMember(const core::Json& object, std::string_view key) {
  const core::Json* v = core::jsonMember(object, key);
  return v ? asInt64(*v) : std::nullopt;
}

inline const std::string* textMember(const core::Json& object, std::string_view key) {
  const core::Json* v = core::jsonMember(object, key);
  return v && v->is_string() ? v->get_ptr<const std::string*>() : nullptr;
}

// The decoded value, or a discarded value for text that is not JSON. Never throws.
inline core::Json decode(std::string_view text) {
  return core::Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

}  // namespace tessarin::json_values
