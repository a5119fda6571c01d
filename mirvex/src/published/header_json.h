#pragma once
// The one reader of an "OTT 1" header line (line 2), for both faces: one JSON value on one
// line, read into a tree whose numbers stay as their literal text. Stricter than JSON in fixed
// ways: spaces and tabs are the only blanks (the file refuses CR, and LF ends the line),
// nesting stops at 32 levels (the top-level value counting as the first), no key appears
// twice in one object (compared after unescaping), every number is finite as a double, and
// every surrogate escape is a high-low pair.
//
// The reader does not stop at those faults: it records the first of each kind with where it
// was found and reads on, so that each face can raise the one it names first, in its own
// words (docs/mirvex-sides.md, row 38). Only a break of the grammar stops the reading.
// Nothing here recurses deeper than the 32 levels; a container past them is scanned with a
// stack of its own.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mirvex/src/internal/side.h"

namespace mirvex::ott {

// What the reader found wrong with a line; each the first of its kind in text order.
struct HeaderJsonFaults {
  struct Found {
    enum class Kind { syntax, nesting, duplicateKey, loneSurrogate, nonFinite };
    Kind kind;
    size_t position;     // the byte offset the reader was at
    std::string detail;  // syntax: what broke; duplicateKey: the key, unescaped; nonFinite: the literal
  };
  bool notUtf8 = false;            // nothing else is read then
  bool notObject = false;          // the first byte after the blanks does not open an object
  std::optional<Found> syntax;     // reading stopped here
  std::optional<size_t> trailing;  // bytes follow the value from here
  std::optional<Found> structure;  // nesting or a repeated key, whichever came first
  std::optional<Found> value;      // a lone surrogate or a number that is not finite

  bool any() const { return notUtf8 || notObject || syntax || trailing || structure || value; }
  // The first fault in the face's order and words (header.json or header.duplicateKey).
  [[noreturn]] void raise(Side side) const;
};

class HeaderJSON {
 public:
  enum class Kind { object, array, string, number, boolean, null };

  // The line's value and what was wrong with it. The tree holds what was read before a
  // syntax fault; callers use it only when there is no fault.
  static HeaderJSON read(std::string_view line, HeaderJsonFaults& faults);
  // The top-level object; throws the first fault as a PublishedFormatError in the face's
  // words (the extensions' HeaderJSON::parse; the app's face reads through parseHeader).
  static HeaderJSON parse(std::string_view line, Side side = Side::extension);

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
  friend struct HeaderJsonReader;
  Kind kind_ = Kind::null;
  bool boolean_ = false;
  std::string text_;
  std::vector<std::string> keys_;
  std::vector<HeaderJSON> values_;  // members' values or elements
};

}  // namespace mirvex::ott
