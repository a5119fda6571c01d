#pragma once
// Light declaration of core::Json for headers; include core/json.h where values are used.
#include <nlohmann/json_fwd.hpp>

namespace core {
// Key order is kept: several stored and sent texts are compared as written.
using Json = nlohmann::ordered_json;
}  // namespace core
