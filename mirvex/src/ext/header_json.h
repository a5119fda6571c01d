#pragma once
// The extensions' name of the one "OTT 1" header reader (published/header_json.h): a JSON
// object on one line read strictly into a tree whose numbers keep their literal text;
// HeaderJSON::parse throws the first fault in the extensions' words, "header.json: line 2 is
// not valid JSON: <detail> at byte <n>" and the rest, the structure fault (nesting, repeated
// key) before the value fault (number, surrogate). Bytes after the object hide every fault.

#include <optional>
#include <string_view>

#include "mirvex/src/published/header_json.h"
#include "mirvex/src/published/published_rule.h"

namespace mirvex::ext {

using FormatError = mirvex::PublishedFormatError;
using mirvex::allPublishedRules;
using mirvex::PublishedRule;
using mirvex::rawValue;
using ott::HeaderJSON;

template <class E>
std::optional<E> fromRawValue(std::string_view rawValue);
template <>
inline std::optional<PublishedRule> fromRawValue<PublishedRule>(std::string_view raw) {
  return publishedRuleNamed(raw);
}

}  // namespace mirvex::ext
