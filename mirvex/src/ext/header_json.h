#pragma once
// The extensions' strict reader of an "OTT 1" header line: one JSON object on one line,
// parsed into a tree whose numbers stay as their literal text. Stricter than JSON in fixed
// ways: spaces and tabs are the only blanks, nesting stops at 32 levels (the top-level object
// counting as the first), no key appears twice in one object (compared after unescaping),
// every number is finite as a double, and every surrogate escape is a high-low pair.
//
// A syntax error is thrown at once: "header.json: line 2 is not valid JSON: <detail> at byte
// <n>". Faults do not stop the parse; the first structure fault (nesting, duplicate key) and
// the first value fault (number, surrogate) are kept and thrown after the whole line has
// parsed, the structure fault first. Bytes after the object hide every fault.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mirvex/src/published/published_rule.h"

namespace mirvex::ext {

using FormatError = mirvex::PublishedFormatError;
using mirvex::allPublishedRules;
using mirvex::PublishedRule;
using mirvex::rawValue;

template <class E>
std::optional<E> fromRawValue(std::string_view rawValue);
template <>
std::optional<PublishedRule> fromRawValue<PublishedRule>(std::string_view);

class HeaderJSON {
 public:
  enum class Kind { object, array, string, number, boolean, null };

  // The parse state of one line.
  struct Reader {
    std::string_view bytes;  // the line, without its LF
    size_t position = 0;
    std::optional<FormatError> structureFault;
    std::optional<FormatError> valueFault;
  };

  // The top-level value, always an object. Throws FormatError (header.json or
  // header.duplicateKey).
  static HeaderJSON parse(std::string_view bytes);

  HeaderJSON() = default;
  Kind kind() const { return kind_; }
  // The value of the first member whose key equals `name` (as UTF-8 bytes); nothing on a
  // missing key or for a value that is not an object.
  const HeaderJSON* member(std::string_view name) const;

  // object: the members in line order.
  size_t memberCount() const { return keys_.size(); }
  const std::string& key(size_t i) const { return keys_[i]; }
  const HeaderJSON& value(size_t i) const { return values_[i]; }
  // array: the elements.
  const std::vector<HeaderJSON>& elements() const { return values_; }
  // string: the decoded text; number: the literal as written ("-0.5e3").
  const std::string& text() const { return text_; }
  bool boolean() const { return boolean_; }

 private:
  friend struct HeaderJSONParser;
  Kind kind_ = Kind::null;
  bool boolean_ = false;
  std::string text_;
  std::vector<std::string> keys_;
  std::vector<HeaderJSON> values_;  // members' values or elements
};

}  // namespace mirvex::ext
