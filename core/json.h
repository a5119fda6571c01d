#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/json_fwd.h"

namespace core {

// The value of the object's member `key`; null for a missing key and for a value that is not
// an object, so a reader asks for a member without first asking what it holds.
inline const Json* jsonMember(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

}  // namespace core
