// Line 2 of an "OTT 1" file: strict UTF-8, strict JSON, and the file's own limits (nesting,
// repeated keys, lone surrogates, non-finite numbers), reported in that order.
//
// nlohmann rejects a lone surrogate escape and an overflowing number as plain syntax errors,
// but the format reports them after the nesting and repeated-key scan and in words of their
// own. So a first pass notes the first of them in text order and hands the parser a copy
// with each replaced by a harmless token of the same kind; the copy parses exactly when the
// original is JSON but for those faults.
//
// Nothing here recurses: nlohmann parses and frees with stacks of its own, and the scan keeps
// an explicit stack. Later readers of the value recurse at most the 32 levels the scan allows.

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <locale.h>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/errors.h"
#include "core/utf8.h"
#include "mirvex/src/published/ott_internal.h"
#include "mirvex/src/published/published_rule.h"

namespace mirvex::ott {

using Json = nlohmann::ordered_json;

namespace {

constexpr size_t kMaxDepth = 32;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of the four hex digits at i, or -1.
int hex4(std::string_view t, size_t i) {
  if (i + 4 > t.size()) return -1;
  int v = 0;
  for (size_t k = 0; k < 4; ++k) {
    int h = hexValue(t[i + k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

bool isHigh(int u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(int u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

enum class ValueFault { none, loneSurrogate, nonFinite };

bool isFiniteNumber(std::string_view token) {
  // strtod in the C locale: the process locale could change the decimal point.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  std::string z(token);
  double v = strtod_l(z.c_str(), nullptr, cLocale);
  return std::isfinite(v);
}

// The copy for the parser, and the first lone surrogate or non-finite number in text order.
std::string withoutValueFaults(std::string_view t, ValueFault& first) {
  std::string out;
  out.reserve(t.size());
  auto note = [&](ValueFault f) {
    if (first == ValueFault::none) first = f;
  };
  size_t i = 0, n = t.size();
  while (i < n) {
    char c = t[i];
    if (c == '"') {
      out += '"';
      ++i;
      while (i < n && t[i] != '"') {
        if (t[i] == '\\' && i + 1 < n) {
          int unit = t[i + 1] == 'u' ? hex4(t, i + 2) : -1;
          if (unit >= 0 && (isHigh(unit) || isLow(unit))) {
            int next = isHigh(unit) && i + 7 < n && t[i + 6] == '\\' && t[i + 7] == 'u' ? hex4(t, i + 8) : -1;
            if (isHigh(unit) && isLow(next)) {
              out.append(t.substr(i, 12));
              i += 12;
            } else {
              note(ValueFault::loneSurrogate);
              out += "\\uFFFD";
              i += 6;
            }
            continue;
          }
          out.append(t.substr(i, 2));
          i += 2;
          continue;
        }
        out += t[i++];
      }
      if (i < n) out += t[i++];
      continue;
    }
    if (c == '-' || isDigit(c)) {
      // A number as JSON writes it; a malformed one is copied as it stands and fails the parser.
      size_t j = i + (c == '-');
      if (j < n && t[j] == '0') {
        ++j;
      } else if (j < n && t[j] >= '1' && t[j] <= '9') {
        while (j < n && isDigit(t[j])) ++j;
      } else {
        out.append(t.substr(i, j - i));
        i = j;
        continue;
      }
      if (j + 1 < n && t[j] == '.' && isDigit(t[j + 1])) {
        j += 2;
        while (j < n && isDigit(t[j])) ++j;
      }
      if (j < n && (t[j] == 'e' || t[j] == 'E')) {
        size_t k = j + 1;
        if (k < n && (t[k] == '+' || t[k] == '-')) ++k;
        if (k < n && isDigit(t[k])) {
          while (k < n && isDigit(t[k])) ++k;
          j = k;
        }
      }
      std::string_view token = t.substr(i, j - i);
      if (isFiniteNumber(token)) {
        out.append(token);
      } else {
        note(ValueFault::nonFinite);
        out += '0';
      }
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// A key's characters between its quotes, unescaped. A lone surrogate is kept as its own
// three bytes when keys are compared and shown as U+FFFD in a message.
std::string unescape(std::string_view raw, bool forMessage) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c != '\\' || i + 1 >= raw.size()) {
      out += c;
      continue;
    }
    char e = raw[++i];
    switch (e) {
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        int unit = hex4(raw, i + 1);
        if (unit < 0) {
          out += e;
          break;
        }
        i += 4;
        uint32_t cp = static_cast<uint32_t>(unit);
        if (isHigh(unit)) {
          int next = i + 2 < raw.size() && raw[i + 1] == '\\' && raw[i + 2] == 'u' ? hex4(raw, i + 3) : -1;
          if (isLow(next)) {
            cp = 0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) + (static_cast<uint32_t>(next) - 0xDC00);
            i += 6;
          } else if (forMessage) {
            cp = 0xFFFD;
          }
        } else if (isLow(unit) && forMessage) {
          cp = 0xFFFD;
        }
        core::appendUtf8(out, cp);
        break;
      }
      default: out += e;  // '"', '\\', '/'
    }
  }
  return out;
}

// The scan over the text of a header that parsed: at most kMaxDepth open containers, no key
// twice in one object; whichever fault comes first in the text.
void rejectDuplicateKeysAndDeepNesting(std::string_view t) {
  struct Open {
    bool object;
    std::unordered_set<std::string> keys;
  };
  std::vector<Open> stack;
  bool keyNext = false;
  size_t n = t.size();
  for (size_t i = 0; i < n; ++i) {
    char c = t[i];
    switch (c) {
      case '"': {
        size_t j = i + 1;
        while (j < n && t[j] != '"') j += t[j] == '\\' ? 2 : 1;
        if (j > n) j = n;
        std::string_view raw = t.substr(i + 1, j - i - 1);
        if (!stack.empty() && stack.back().object && keyNext) {
          if (!stack.back().keys.insert(unescape(raw, false)).second) {
            violation(OttRule::headerDuplicateKey,
                      "key \"" + unescape(raw, true) + "\" appears twice in one object");
          }
          keyNext = false;
        }
        i = j;
        break;
      }
      case ',':
        keyNext = !stack.empty() && stack.back().object;
        break;
      case '{':
      case '[':
        if (stack.size() >= kMaxDepth) violation(OttRule::headerJson, "line 2 nests deeper than 32 levels");
        stack.push_back({c == '{', {}});
        if (c == '{') keyNext = true;
        break;
      case '}':
      case ']':
        if (!stack.empty()) stack.pop_back();
        break;
      default:
        break;
    }
  }
}

// Builds the value in text order. Keys are appended without a search (ordered_json's own
// insert looks each key up, quadratic in an object's size); repeated keys are refused by the
// scan above before anything reads the value. The stack points into the parents: a parent
// grows only after its open child closed, so no pointer on the stack ever moves.
class OrderedBuilder : public nlohmann::json_sax<Json> {
 public:
  explicit OrderedBuilder(Json& root) : root_(root) {}

  bool null() override { return put(Json(nullptr)); }
  bool boolean(bool v) override { return put(Json(v)); }
  bool number_integer(number_integer_t v) override { return put(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return put(Json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return put(Json(v)); }
  bool string(string_t& v) override { return put(Json(std::move(v))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool key(string_t& v) override {
    key_ = std::move(v);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  Json* place(Json&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& parent = *stack_.back();
    if (parent.is_array()) {
      auto& a = parent.get_ref<Json::array_t&>();
      a.push_back(std::move(v));
      return &a.back();
    }
    auto& members = static_cast<std::vector<std::pair<const std::string, Json>>&>(parent.get_ref<Json::object_t&>());
    members.emplace_back(std::move(key_), std::move(v));
    return &members.back().second;
  }
  bool put(Json&& v) {
    place(std::move(v));
    return true;
  }
  bool open(Json&& v) {
    stack_.push_back(place(std::move(v)));
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  Json& root_;
  std::vector<Json*> stack_;
  std::string key_;
};

}  // namespace

void violation(OttRule rule, std::string_view text) { raiseRule(publishedRuleOf(rule), text); }

std::string latin1Text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) core::appendUtf8(out, static_cast<unsigned char>(ch));
  return out;
}

Json parseHeaderJson(std::string_view line) {
  if (!core::isValidUtf8(line)) violation(OttRule::headerJson, "line 2 is not UTF-8");
  // The JSON lexer takes a NUL for the end of its input, so whatever followed one would pass
  // unread; a NUL is never JSON (outside a string it is no blank, inside one it is unescaped).
  if (line.find('\0') != std::string_view::npos) violation(OttRule::headerJson, "line 2 is not JSON");
  ValueFault fault = ValueFault::none;
  std::string parsable = withoutValueFaults(line, fault);
  Json root;
  OrderedBuilder builder(root);
  if (!Json::sax_parse(parsable, &builder, nlohmann::detail::input_format_t::json, true)) {
    violation(OttRule::headerJson, "line 2 is not JSON");
  }
  if (!root.is_object()) violation(OttRule::headerJson, "line 2 is not a JSON object");
  rejectDuplicateKeysAndDeepNesting(line);
  if (fault == ValueFault::loneSurrogate) violation(OttRule::headerJson, "line 2 has a lone surrogate escape");
  if (fault == ValueFault::nonFinite) violation(OttRule::headerJson, "line 2 has a number that is not finite");
  return root;
}

}  // namespace mirvex::ott
