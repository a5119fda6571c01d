#include "mirvex/src/published/header_json.h"

#include <locale.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "core/errors.h"
#include "core/utf8.h"
#include "mirvex/src/data/delta_cells.h"
#include "mirvex/src/published/ott_internal.h"
#include "mirvex/src/published/published_rule.h"

namespace mirvex::ott {

namespace {

using Found = HeaderJsonFaults::Found;

constexpr size_t kMaxDepth = 32;
// Objects up to this size look for a repeated key among the keys already read.
constexpr size_t kLinearKeySearch = 16;

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isFinite(const std::string& literal) {
  // strtod in the C locale: the process locale could change the decimal point. Underflow
  // gives a finite zero; only overflow is not finite.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  char* end = nullptr;
  double v = strtod_l(literal.c_str(), &end, cLocale);
  return end == literal.c_str() + literal.size() && std::isfinite(v);
}

// Thrown at a break of the grammar, once it is recorded.
struct Stop {};

}  // namespace

// The recursive descent over one line; containers deeper than the limit are scanned with a
// stack of their own instead.
struct HeaderJsonReader {
  std::string_view bytes;
  HeaderJsonFaults& faults;
  size_t position = 0;

  size_t size() const { return bytes.size(); }
  bool atEnd() const { return position >= bytes.size(); }
  unsigned char byte() const { return static_cast<unsigned char>(bytes[position]); }

  [[noreturn]] void syntax(std::string detail) {
    faults.syntax = Found{Found::Kind::syntax, position, std::move(detail)};
    throw Stop{};
  }
  void structureFault(Found::Kind kind, size_t at, std::string detail = {}) {
    if (!faults.structure) faults.structure = Found{kind, at, std::move(detail)};
  }
  void valueFault(Found::Kind kind, std::string detail = {}) {
    if (!faults.value) faults.value = Found{kind, position, std::move(detail)};
  }

  void skipBlanks() {
    while (!atEnd() && (byte() == ' ' || byte() == '\t')) ++position;
  }

  HeaderJSON value(size_t depth) {
    if (atEnd()) syntax("the line ends inside a value");
    unsigned char c = byte();
    if (c == '{' || c == '[') {
      if (depth <= kMaxDepth) return c == '{' ? object(depth) : array(depth);
      nestingFault();
      return HeaderJSON();
    }
    if (c == '"') {
      HeaderJSON v;
      v.kind_ = HeaderJSON::Kind::string;
      v.text_ = string();
      return v;
    }
    if (c == '-' || isDigit(c)) {
      HeaderJSON v;
      v.kind_ = HeaderJSON::Kind::number;
      v.text_ = number();
      return v;
    }
    if (c == 't' || c == 'f' || c == 'n') {
      HeaderJSON v;
      std::string_view word = c == 't' ? "true" : c == 'f' ? "false" : "null";
      literal(word);
      v.kind_ = c == 'n' ? HeaderJSON::Kind::null : HeaderJSON::Kind::boolean;
      v.boolean_ = c == 't';
      return v;
    }
    syntax("unexpected byte " + std::to_string(c));
  }

  void literal(std::string_view word) {
    for (char expected : word) {
      if (atEnd() || byte() != static_cast<unsigned char>(expected)) syntax("expected " + std::string(word));
      ++position;
    }
  }

  // At a double quote that must open a key; the key's decoded bytes.
  std::string key() {
    if (atEnd() || byte() != '"') syntax("expected a key");
    return string();
  }

  void colon() {
    skipBlanks();
    if (atEnd() || byte() != ':') syntax("expected :");
    ++position;
    skipBlanks();
  }

  HeaderJSON object(size_t depth) {
    HeaderJSON v;
    v.kind_ = HeaderJSON::Kind::object;
    ++position;
    skipBlanks();
    if (!atEnd() && byte() == '}') {
      ++position;
      return v;
    }
    std::unordered_set<std::string> seen;  // filled once the object outgrows the linear search
    while (true) {
      const size_t at = position;
      std::string k = key();
      bool repeated = false;
      if (v.keys_.size() < kLinearKeySearch) {
        for (const std::string& earlier : v.keys_) repeated = repeated || earlier == k;
      } else {
        if (seen.empty()) seen.insert(v.keys_.begin(), v.keys_.end());
        repeated = !seen.insert(k).second;
      }
      if (repeated) structureFault(Found::Kind::duplicateKey, at, k);
      colon();
      v.keys_.push_back(std::move(k));
      v.values_.push_back(value(depth + 1));
      if (!more('}')) return v;
    }
  }

  HeaderJSON array(size_t depth) {
    HeaderJSON v;
    v.kind_ = HeaderJSON::Kind::array;
    ++position;
    skipBlanks();
    if (!atEnd() && byte() == ']') {
      ++position;
      return v;
    }
    while (true) {
      v.values_.push_back(value(depth + 1));
      if (!more(']')) return v;
    }
  }

  // After a member or an element: true past a comma (another is due), false past the
  // container's end.
  bool more(char close) {
    skipBlanks();
    if (!atEnd() && byte() == ',') {
      ++position;
      skipBlanks();
      return true;
    }
    if (!atEnd() && byte() == close) {
      ++position;
      return false;
    }
    syntax(close == '}' ? "expected , or }" : "expected , or ]");
  }

  // A container past the limit: recorded, then scanned to its matching bracket by the same
  // rules, building nothing and recording no repeated keys (the nesting came first).
  void nestingFault() {
    structureFault(Found::Kind::nesting, position);
    std::vector<bool> open;  // true for an object
    auto enter = [&] {
      bool isObject = byte() == '{';
      ++position;
      skipBlanks();
      if (!atEnd() && byte() == (isObject ? '}' : ']')) {
        ++position;
        return false;
      }
      open.push_back(isObject);
      if (isObject) {
        key();
        colon();
      }
      return true;
    };
    bool opened = enter();
    while (!open.empty()) {
      if (opened) {
        // A value is due.
        if (atEnd()) syntax("the line ends inside a value");
        unsigned char c = byte();
        if (c == '{' || c == '[') {
          opened = enter();
          if (opened) continue;
        } else if (c == '"') {
          string();
        } else if (c == '-' || isDigit(c)) {
          number();
        } else if (c == 't' || c == 'f' || c == 'n') {
          literal(c == 't' ? "true" : c == 'f' ? "false" : "null");
        } else {
          syntax("unexpected byte " + std::to_string(c));
        }
      }
      // After a value: a comma and the next value, or the container's end.
      const bool isObject = open.back();
      opened = more(isObject ? '}' : ']');
      if (!opened) {
        open.pop_back();
      } else if (isObject) {
        key();
        colon();
      }
    }
  }

  std::string string() {
    std::string out;
    ++position;
    while (true) {
      if (atEnd()) syntax("the line ends inside a string");
      unsigned char c = byte();
      if (c == '"') {
        ++position;
        return out;
      }
      if (c == '\\') {
        ++position;
        escape(out);
        continue;
      }
      ++position;
      if (c < 0x20) syntax("a control character is not escaped");
      out += static_cast<char>(c);
    }
  }

  void escape(std::string& out) {
    if (atEnd()) syntax("the line ends inside an escape");
    unsigned char e = byte();
    ++position;
    switch (e) {
      case '"':
      case '/':
      case '\\':
        out += static_cast<char>(e);
        return;
      case 'b':
        out += '\b';
        return;
      case 'f':
        out += '\f';
        return;
      case 'n':
        out += '\n';
        return;
      case 'r':
        out += '\r';
        return;
      case 't':
        out += '\t';
        return;
      case 'u':
        unicode(out);
        return;
      default:
        // The one byte after the backslash as a character (Latin-1 from 0x80), as a cell is shown.
        syntax("\\" + latin1Character(e) + " is not an escape");
    }
  }

  int hex4() {
    int v = 0;
    for (int k = 0; k < 4; ++k) {
      int h = atEnd() ? -1 : hexValue(byte());
      if (h < 0) syntax("\\u needs four hex digits");
      v = v * 16 + h;
      ++position;
    }
    return v;
  }

  void unicode(std::string& out) {
    uint32_t cp = static_cast<uint32_t>(hex4());
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      // A partner is taken only when it is there in full; otherwise nothing is consumed.
      const size_t p = position;
      if (p + 6 <= size() && bytes[p] == '\\' && bytes[p + 1] == 'u') {
        int low = 0;
        bool ok = true;
        for (size_t k = 0; k < 4; ++k) {
          int h = hexValue(static_cast<unsigned char>(bytes[p + 2 + k]));
          ok = ok && h >= 0;
          low = low * 16 + (h < 0 ? 0 : h);
        }
        if (ok && low >= 0xDC00 && low <= 0xDFFF) {
          cp = (cp - 0xD800) * 0x400 + (static_cast<uint32_t>(low) - 0xDC00) + 0x10000;
          position = p + 6;
        }
      }
    }
    // A lone surrogate is noted and kept as its own three bytes.
    if (cp >= 0xD800 && cp <= 0xDFFF) valueFault(Found::Kind::loneSurrogate);
    core::appendUtf8(out, cp);
  }

  std::string number() {
    const size_t start = position;
    if (byte() == '-') ++position;
    auto digits = [&] {
      if (atEnd() || !isDigit(byte())) syntax("expected a digit");
      while (!atEnd() && isDigit(byte())) ++position;
    };
    if (!atEnd() && byte() == '0') {
      ++position;  // a leading zero ends the integer part
    } else {
      digits();
    }
    if (!atEnd() && byte() == '.') {
      ++position;
      digits();
    }
    if (!atEnd() && (byte() == 'e' || byte() == 'E')) {
      ++position;
      if (!atEnd() && (byte() == '+' || byte() == '-')) ++position;
      digits();
    }
    std::string literalText(bytes.substr(start, position - start));
    if (!isFinite(literalText)) valueFault(Found::Kind::nonFinite, literalText);
    return literalText;
  }
};

HeaderJSON HeaderJSON::read(std::string_view line, HeaderJsonFaults& faults) {
  faults = {};
  if (!core::isValidUtf8(line)) {
    faults.notUtf8 = true;
    return {};
  }
  HeaderJsonReader reader{line, faults};
  reader.skipBlanks();
  faults.notObject = reader.atEnd() || reader.byte() != '{';
  HeaderJSON root;
  try {
    root = reader.value(1);
    reader.skipBlanks();
    if (!reader.atEnd()) faults.trailing = reader.position;
  } catch (const Stop&) {
  }
  return root;
}

HeaderJSON HeaderJSON::parse(std::string_view line, Side side) {
  HeaderJsonFaults faults;
  HeaderJSON root = read(line, faults);
  if (faults.any()) faults.raise(side);
  return root;
}

const HeaderJSON* HeaderJSON::member(std::string_view name) const {
  if (kind_ != Kind::object) return nullptr;
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == name) return &values_[i];
  }
  return nullptr;
}

// --- the faces' order and words (docs/mirvex-sides.md, row 38) ---

namespace {

enum class JsonStep { notUtf8, notObject, syntax, trailing, structure, value };

struct JsonFace {
  JsonStep order[6];
  // Words by fault; {at} is the byte, {detail} the literal or what broke, {key} the key.
  std::string_view notJson, bytesAfter, nesting, duplicateKey, loneSurrogate, nonFinite;
  std::string (*shownKey)(std::string_view key);
};

// The key as the app shows it: each lone surrogate (kept as its own three bytes) one U+FFFD.
std::string appShownKey(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (size_t i = 0; i < key.size(); ++i) {
    auto c = static_cast<unsigned char>(key[i]);
    if (c == 0xED && i + 2 < key.size() && static_cast<unsigned char>(key[i + 1]) >= 0xA0) {
      out += "\xEF\xBF\xBD";
      i += 2;
      continue;
    }
    out += key[i];
  }
  return out;
}

std::string extShownKey(std::string_view key) { return core::utf8Repaired(key); }

// The app asks whether the line is JSON at all first (bytes after the value included); the
// extensions look at the first byte before they read.
constexpr JsonFace kApp{
    {JsonStep::notUtf8, JsonStep::syntax, JsonStep::trailing, JsonStep::notObject, JsonStep::structure,
     JsonStep::value},
    "line 2 is not JSON",
    "line 2 is not JSON",
    "line 2 nests deeper than 32 levels",
    "key \"{key}\" appears twice in one object",
    "line 2 has a lone surrogate escape",
    "line 2 has a number that is not finite",
    &appShownKey,
};
constexpr JsonFace kExtension{
    {JsonStep::notUtf8, JsonStep::notObject, JsonStep::syntax, JsonStep::trailing, JsonStep::structure,
     JsonStep::value},
    "line 2 is not valid JSON: {detail} at byte {at}",
    "line 2 has bytes after the JSON object",
    "line 2 is not valid JSON: nesting is deeper than 32 at byte {at}",
    "key {key} appears twice in one object",
    "line 2 is not valid JSON: a surrogate escape has no partner at byte {at}",
    "line 2 is not valid JSON: {detail} is not a finite number at byte {at}",
    &extShownKey,
};

[[noreturn]] void raiseFound(const Found& f, const JsonFace& face) {
  std::string_view words = face.nonFinite;
  switch (f.kind) {
    case Found::Kind::syntax:
      words = face.notJson;
      break;
    case Found::Kind::nesting:
      words = face.nesting;
      break;
    case Found::Kind::duplicateKey:
      raiseRule(PublishedRule::headerDuplicateKey,
                fill(face.duplicateKey, {{"key", face.shownKey(f.detail)}}));
    case Found::Kind::loneSurrogate:
      words = face.loneSurrogate;
      break;
    case Found::Kind::nonFinite:
      break;
  }
  raiseRule(PublishedRule::headerJSON,
            fill(words, {{"detail", f.detail}, {"at", std::to_string(f.position)}}));
}

}  // namespace

void HeaderJsonFaults::raise(Side side) const {
  const JsonFace& face = side == Side::app ? kApp : kExtension;
  for (JsonStep step : face.order) {
    switch (step) {
      case JsonStep::notUtf8:
        if (notUtf8) raiseRule(PublishedRule::headerJSON, "line 2 is not UTF-8");
        break;
      case JsonStep::notObject:
        if (notObject) raiseRule(PublishedRule::headerJSON, "line 2 is not a JSON object");
        break;
      case JsonStep::syntax:
        if (syntax) raiseFound(*syntax, face);
        break;
      case JsonStep::trailing:
        if (trailing) raiseRule(PublishedRule::headerJSON, face.bytesAfter);
        break;
      case JsonStep::structure:
        if (structure) raiseFound(*structure, face);
        break;
      case JsonStep::value:
        if (value) raiseFound(*value, face);
        break;
    }
  }
  throw core::StateError("no fault to raise");
}

}  // namespace mirvex::ott
