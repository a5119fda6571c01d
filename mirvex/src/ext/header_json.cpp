/*
 * Reads one header line into a HeaderJSON tree by recursive descent, each method starting at the
 * reader's shared position and leaving it just past what it read. Broken syntax ends the parse at
 * once. Repeated keys, deep nesting, unpaired surrogates and non-finite numbers are instead noted
 * in the reader while parsing goes on, so a syntax error further along still wins.
 * HeaderJSON::parse throws a noted fault once the whole line has been read.
 */
#include "mirvex/src/ext/header_json.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <unordered_set>

#include "core/utf8.h"
#include "mirvex/src/data/delta_cells.h"

namespace mirvex::ext {

namespace {

// The root object counts as depth 1, so 32 containers may be nested and the 33rd is reported.
constexpr size_t kMaxDepth = 32;

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The end check demands that strtod took the whole literal; "1e400" becomes infinity and gives
// false.
bool isFinite(const std::string& literal) {
  // strtod in the C locale: the process locale could change the decimal point. Underflow
  // gives a finite zero; only overflow is not finite.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  char* end = nullptr;
  double v = strtod_l(literal.c_str(), &end, cLocale);
  return end == literal.c_str() + literal.size() && std::isfinite(v);
}

[[noreturn]] void whole(std::string_view text) { raiseRule(PublishedRule::headerJSON, text); }

}  // namespace

// The recursive descent over one line; containers deeper than the limit are scanned with a
// stack of their own instead.
struct HeaderJSONParser {
  HeaderJSON::Reader& r;

  size_t size() const { return r.bytes.size(); }
  bool atEnd() const { return r.position >= r.bytes.size(); }
  unsigned char byte() const { return static_cast<unsigned char>(r.bytes[r.position]); }

  std::string located(std::string_view detail, size_t position) const {
    return "line 2 is not valid JSON: " + std::string(detail) + " at byte " + std::to_string(position);
  }
  // Ends the parse at the current position. Being noreturn, it lets value, object and array finish
  // without a return after it.
  [[noreturn]] void syntax(std::string_view detail) const { whole(located(detail, r.position)); }
  FormatError fault(PublishedRule rule, std::string text) const {
    std::string message(rawValue(rule));
    return FormatError(rule, message.append(": ").append(text));
  }
  // Keeps the first fault and ignores later ones, so the message names the earliest place on the
  // line. valueFault does the same in its own slot, which parse looks at second.
  void structureFault(FormatError f) {
    if (!r.structureFault) r.structureFault = std::move(f);
  }
  void valueFault(std::string_view detail) {
    if (!r.valueFault) r.valueFault = fault(PublishedRule::headerJSON, located(detail, r.position));
  }

  void skipBlanks() {
    while (!atEnd() && (byte() == ' ' || byte() == '\t')) ++r.position;
  }

  // Chooses the form by the first byte, which must not be a blank: callers skip blanks beforehand.
  // For a container, depth is its own level, and its elements get depth + 1.
  HeaderJSON value(size_t depth) {
    if (atEnd()) syntax("the line ends inside a value");
    unsigned char c = byte();
    if (c == '{' || c == '[') {
      if (depth <= kMaxDepth) return c == '{' ? object(depth) : array(depth);
      // The null value returned here is a placeholder; the noted fault makes parse throw, so no
      // caller sees the tree.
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

  // Stops at the first byte that differs, so for "trux" the position reported is that of the x.
  void literal(std::string_view word) {
    for (char expected : word) {
      if (atEnd() || byte() != static_cast<unsigned char>(expected)) syntax("expected " + std::string(word));
      ++r.position;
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
    ++r.position;
    skipBlanks();
  }

  HeaderJSON object(size_t depth) {
    HeaderJSON v;
    v.kind_ = HeaderJSON::Kind::object;
    ++r.position;
    skipBlanks();
    if (!atEnd() && byte() == '}') {
      ++r.position;
      return v;
    }
    std::unordered_set<std::string> seen;
    while (true) {
      std::string k = key();
      if (!seen.insert(k).second) {
        // A key may hold the three bytes of a lone surrogate, which are not valid UTF-8, hence the
        // repair for the message.
        structureFault(fault(PublishedRule::headerDuplicateKey, "key " + core::utf8Repaired(k) + " appears twice in one object"));
      }
      colon();
      // keys_ and values_ grow in step: entry i of one belongs to entry i of the other, which
      // member relies on.
      v.keys_.push_back(std::move(k));
      v.values_.push_back(value(depth + 1));
      skipBlanks();
      if (!atEnd() && byte() == ',') {
        ++r.position;
        skipBlanks();
        // After a comma the loop demands another key, so {"a":1,} fails with "expected a key".
        continue;
      }
      if (!atEnd() && byte() == '}') {
        ++r.position;
        return v;
      }
      syntax("expected , or }");
    }
  }

  HeaderJSON array(size_t depth) {
    HeaderJSON v;
    v.kind_ = HeaderJSON::Kind::array;
    ++r.position;
    skipBlanks();
    if (!atEnd() && byte() == ']') {
      ++r.position;
      return v;
    }
    while (true) {
      v.values_.push_back(value(depth + 1));
      skipBlanks();
      if (!atEnd() && byte() == ',') {
        ++r.position;
        skipBlanks();
        // A trailing comma is refused by value: in [1,] it meets the closing bracket and reports
        // "unexpected byte 93".
        continue;
      }
      if (!atEnd() && byte() == ']') {
        ++r.position;
        return v;
      }
      syntax("expected , or ]");
    }
  }

  // A container past the limit: recorded, then scanned to its matching bracket by the same
  // rules, building nothing and recording no repeated keys.
  void nestingFault() {
    structureFault(fault(PublishedRule::headerJSON, located("nesting is deeper than 32", r.position)));
    // The brackets still open are kept here on the heap instead of in recursive calls, so a line
    // of many thousand brackets cannot exhaust the call stack.
    std::vector<bool> open;  // true for an object
    // Steps into the container at the current bracket. True means it has content and its first
    // value is due; false means it was empty, already closed and never pushed, so it counts as a
    // finished value.
    auto enter = [&] {
      bool isObject = byte() == '{';
      ++r.position;
      skipBlanks();
      if (!atEnd() && byte() == (isObject ? '}' : ']')) {
        ++r.position;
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
    // For [[1]] both brackets are pushed, 1 is read, and each closing bracket pops one entry; the
    // empty stack ends the scan just past the outer container.
    while (!open.empty()) {
      if (opened) {
        // A value is due.
        if (atEnd()) syntax("the line ends inside a value");
        unsigned char c = byte();
        if (c == '{' || c == '[') {
          opened = enter();
          // An empty inner container falls through to the comma-or-end step, like any finished
          // value.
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
      skipBlanks();
      bool isObject = open.back();
      if (!atEnd() && byte() == ',') {
        ++r.position;
        skipBlanks();
        if (isObject) {
          key();
          colon();
        }
        opened = true;
        continue;
      }
      if (!atEnd() && byte() == (isObject ? '}' : ']')) {
        ++r.position;
        open.pop_back();
        // The closed container is itself a value of the one around it, so a comma or an end comes
        // next, not a value.
        opened = false;
        continue;
      }
      syntax(isObject ? "expected , or }" : "expected , or ]");
    }
  }

  // Starts on the opening quote and ends past the closing one. Bytes from 0x80 are copied
  // unchecked because parse has already tested the whole line as UTF-8.
  std::string string() {
    std::string out;
    ++r.position;
    while (true) {
      if (atEnd()) syntax("the line ends inside a string");
      unsigned char c = byte();
      if (c == '"') {
        ++r.position;
        return out;
      }
      if (c == '\\') {
        ++r.position;
        escape(out);
        continue;
      }
      // The step comes before the test, so a raw control character at byte 3 is reported at byte
      // 4.
      ++r.position;
      if (c < 0x20) syntax("a control character is not escaped");
      out += static_cast<char>(c);
    }
  }

  void escape(std::string& out) {
    if (atEnd()) syntax("the line ends inside an escape");
    unsigned char e = byte();
    ++r.position;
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
      // The end of the line counts as a bad digit, and the position stays on the byte that failed.
      int h = atEnd() ? -1 : hexValue(byte());
      if (h < 0) syntax("\\u needs four hex digits");
      v = v * 16 + h;
      ++r.position;
    }
    return v;
  }

  void unicode(std::string& out) {
    uint32_t cp = static_cast<uint32_t>(hex4());
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      // A partner is taken only when it is there in full; otherwise nothing is consumed.
      const size_t p = r.position;
      if (p + 6 <= size() && r.bytes[p] == '\\' && r.bytes[p + 1] == 'u') {
        int low = 0;
        bool ok = true;
        for (size_t k = 0; k < 4; ++k) {
          int h = hexValue(static_cast<unsigned char>(r.bytes[p + 2 + k]));
          ok = ok && h >= 0;
          low = low * 16 + (h < 0 ? 0 : h);
        }
        if (ok && low >= 0xDC00 && low <= 0xDFFF) {
          cp = (cp - 0xD800) * 0x400 + (static_cast<uint32_t>(low) - 0xDC00) + 0x10000;
          r.position = p + 6;
        }
      }
    }
    // A lone surrogate is noted and kept as its own three bytes.
    if (cp >= 0xD800 && cp <= 0xDFFF) valueFault("a surrogate escape has no partner");
    core::appendUtf8(out, cp);
  }

  // Takes the number as JSON spells it and returns its text, not a double, so no digits are lost.
  // A second digit after a leading zero is left unread: in [01] the array then reports "expected ,
  // or ]".
  std::string number() {
    const size_t start = r.position;
    if (byte() == '-') ++r.position;
    auto digits = [&] {
      if (atEnd() || !isDigit(byte())) syntax("expected a digit");
      while (!atEnd() && isDigit(byte())) ++r.position;
    };
    if (!atEnd() && byte() == '0') {
      ++r.position;  // a leading zero ends the integer part
    } else {
      digits();
    }
    if (!atEnd() && byte() == '.') {
      ++r.position;
      digits();
    }
    if (!atEnd() && (byte() == 'e' || byte() == 'E')) {
      ++r.position;
      if (!atEnd() && (byte() == '+' || byte() == '-')) ++r.position;
      digits();
    }
    std::string literalText(r.bytes.substr(start, r.position - start));
    // An overflowing number is well-formed JSON, so it is noted and reading goes on.
    if (!isFinite(literalText)) valueFault(literalText + " is not a finite number");
    return literalText;
  }
};

template <>
std::optional<PublishedRule> fromRawValue<PublishedRule>(std::string_view raw) {
  return publishedRuleNamed(raw);
}

// The order of the throws is the order of precedence: encoding, a missing opening brace, syntax,
// trailing bytes, then the noted structure fault and the noted value fault.
HeaderJSON HeaderJSON::parse(std::string_view bytes) {
  if (!core::isValidUtf8(bytes)) whole("line 2 is not UTF-8");
  Reader reader{bytes, 0, std::nullopt, std::nullopt};
  HeaderJSONParser p{reader};
  p.skipBlanks();
  if (p.atEnd() || p.byte() != '{') whole("line 2 is not a JSON object");
  HeaderJSON root = p.value(1);
  p.skipBlanks();
  if (!p.atEnd()) whole("line 2 has bytes after the JSON object");
  if (reader.structureFault) throw *reader.structureFault;
  if (reader.valueFault) throw *reader.valueFault;
  return root;
}

// A linear search in line order. Null means either no such key or not an object, so a caller that
// must tell them apart checks the kind first. The pointer leads into this object and lasts no
// longer than its values.
const HeaderJSON* HeaderJSON::member(std::string_view name) const {
  if (kind_ != Kind::object) return nullptr;
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == name) return &values_[i];
  }
  return nullptr;
}

}  // namespace mirvex::ext
