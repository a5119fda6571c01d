#pragma once
// How the extensions' readers take numbers out of JSON: an integer is a JSON number that holds
// a whole value within 64 bits (7 and 7.0 alike, as the platform's decoder takes them).

#include <cstdint>
#include <optional>

#include "core/json_fwd.h"

namespace ios {

std::optional<int64_t> exactInteger(const core::Json& value);

}  // namespace ios
