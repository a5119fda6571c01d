// The defaults file's reader on any text, beside the JSON library read by the file's rules:
// both take the same texts (but for nesting past the reader's bound), find the same values
// and refuse the rest for the same reason. What the reader takes, the writer writes again as
// the library writes it, to a text that reads back the same.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/json.h"
#include "platform/base64.h"
#include "platform/defaults_file.h"

namespace {

using platform::DefaultsValue;

// Thrown by valueOf for a value the file's rules refuse. Being its own type, it cannot be mistaken
// for the reader's FormatError.
struct ValueFault {};

// The file's rules over the library's document.
DefaultsValue valueOf(const core::Json& j) {
  switch (j.type()) {
    case core::Json::value_t::boolean: return DefaultsValue(j.get<bool>());
    case core::Json::value_t::number_integer: return DefaultsValue(j.get<int64_t>());
    // The library types a non-negative integer as unsigned, so a plain 7 arrives here.
    // 9223372036854775807 still fits; one more would wrap to a negative number and is refused
    // instead.
    case core::Json::value_t::number_unsigned:
      if (j.get<uint64_t>() > uint64_t(INT64_MAX)) throw ValueFault{};
      return DefaultsValue(int64_t(j.get<uint64_t>()));
    case core::Json::value_t::number_float: return DefaultsValue(j.get<double>());
    case core::Json::value_t::string: return DefaultsValue(j.get<std::string>());
    case core::Json::value_t::array: {
      DefaultsValue::Array a;
      for (const auto& e : j) a.push_back(valueOf(e));
      return DefaultsValue(std::move(a));
    }
    case core::Json::value_t::object: {
      // A bare object is no value: exactly one member must name the type, as in {"$date": 5}. Both
      // {} and an object with two members are faults.
      if (j.size() != 1) throw ValueFault{};
      const std::string tag = j.begin().key();
      const core::Json& body = j.begin().value();
      if (tag == "$data" && body.is_string()) {
        // Text that does not decode falls through to the throw after the chain, as does a tag
        // whose body has the wrong type.
        if (auto bytes = platform::base64Decode(body.get<std::string>())) return DefaultsValue(std::move(*bytes));
      } else if (tag == "$date" && body.is_number_integer()) {
        // is_number_integer() holds for unsigned numbers too, so the range is checked before the
        // signed read below.
        if (body.is_number_unsigned() && body.get<uint64_t>() > uint64_t(INT64_MAX)) throw ValueFault{};
        return DefaultsValue(core::DateTime::fromMicrosecondsSinceEpoch(body.get<int64_t>(), true));
      } else if (tag == "$real" && body.is_string()) {
        // Only the three values JSON has no number for are taken; {"$real": "1.5"} reaches the
        // throw.
        const auto s = body.get<std::string>();
        if (s == "nan") return DefaultsValue(std::nan(""));
        if (s == "inf") return DefaultsValue(HUGE_VAL);
        if (s == "-inf") return DefaultsValue(-HUGE_VAL);
      } else if (tag == "$dict" && body.is_object()) {
        DefaultsValue::Dictionary d;
        for (const auto& [k, e] : body.items()) d.emplace(k, valueOf(e));
        return DefaultsValue(std::move(d));
      }
      throw ValueFault{};
    }
    // Null ends here: the file has no value for it.
    default:
      throw ValueFault{};
  }
}

// Declared ahead because the two overloads call each other for nested values.
bool same(const DefaultsValue::Dictionary& a, const DefaultsValue::Dictionary& b);

// NaN equals NaN here: the question is whether the same value was read.
bool same(const DefaultsValue& a, const DefaultsValue& b) {
  if (a.kind() != b.kind()) return false;
  if (a.kind() == DefaultsValue::Kind::real) {
    const double x = *a.asReal(), y = *b.asReal();
    // 0.0 == -0.0 holds, so the sign bit is compared as well; otherwise a lost minus sign would
    // pass unnoticed.
    return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
  }
  if (const auto* l = a.asArray()) {
    const auto* r = b.asArray();
    if (l->size() != r->size()) return false;
    for (size_t i = 0; i < l->size(); ++i) {
      if (!same((*l)[i], (*r)[i])) return false;
    }
    return true;
  }
  if (const auto* l = a.asDictionary()) return same(*l, *b.asDictionary());
  return a == b;
}

bool same(const DefaultsValue::Dictionary& a, const DefaultsValue::Dictionary& b) {
  if (a.size() != b.size()) return false;
  // Entries are compared by position, which relies on two dictionaries with equal keys iterating
  // in the same order. The size check above keeps `j` from running past its end.
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (i->first != j->first || !same(i->second, j->second)) return false;
  }
  return true;
}

// The document as the library writes it, for the writer's text.
core::Json jsonOf(const DefaultsValue& v) {
  switch (v.kind()) {
    case DefaultsValue::Kind::boolean: return *v.asBool();
    case DefaultsValue::Kind::integer: return *v.asInt();
    case DefaultsValue::Kind::real: {
      const double d = *v.asReal();
      // The library reads a braced list of pairs that start with a text as an object, so this is
      // {"$real": "nan"} and not an array.
      if (std::isnan(d)) return {{"$real", "nan"}};
      if (std::isinf(d)) return {{"$real", d > 0 ? "inf" : "-inf"}};
      return d;
    }
    case DefaultsValue::Kind::string: return *v.asString();
    case DefaultsValue::Kind::data: return {{"$data", platform::base64Encode(*v.asData())}};
    case DefaultsValue::Kind::date: return {{"$date", v.asDate()->microsecondsSinceEpoch()}};
    case DefaultsValue::Kind::array: {
      core::Json a = core::Json::array();
      for (const auto& e : *v.asArray()) a.push_back(jsonOf(e));
      return a;
    }
    case DefaultsValue::Kind::dictionary: {
      core::Json o = core::Json::object();
      for (const auto& [k, e] : *v.asDictionary()) o[k] = jsonOf(e);
      return {{"$dict", o}};
    }
  }
  return nullptr;
}

// The deepest nesting of arrays and objects: 0 for a lone number, 1 for [1], 2 for {"values": {}}.
// It keeps its own list of work instead of recursing, so a very deep input cannot exhaust the call
// stack here.
size_t depthOf(const core::Json& root) {
  size_t deepest = 0;
  std::vector<std::pair<const core::Json*, size_t>> todo{{&root, 1}};
  while (!todo.empty()) {
    auto [j, d] = todo.back();
    todo.pop_back();
    if (!j->is_structured()) continue;
    deepest = std::max(deepest, d);
    for (const auto& e : *j) todo.push_back({&e, d + 1});
  }
  return deepest;
}

// Aborting is what makes the fuzzer record the input as a failure, so a check that calls this
// never goes on.
[[noreturn]] void differ(const char* what) {
  std::fprintf(stderr, "defaults reader and library differ: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::optional<DefaultsValue::Dictionary> ours;
  std::string refusal;
  try {
    ours = platform::DefaultsFile::decode(text);
  } catch (const core::FormatError& e) {
    refusal = e.message();
  }

  const auto doc = core::Json::parse(text, nullptr, false);
  std::string expected;
  std::optional<DefaultsValue::Dictionary> values;
  if (doc.is_discarded()) {
    expected = "not JSON";
  } else if (depthOf(doc) > 512) {
    if (refusal != "not JSON") differ("nesting past the bound was read");
    return 0;
  } else if (!doc.is_object() || !doc.contains("format") || doc["format"] != "zandrel-defaults") {
    expected = "defaults.format: not a defaults file";
  } else if (!doc.contains("version") || doc["version"] != 1) {
    expected = "defaults.version: unknown version";
  } else if (!doc.contains("values") || !doc["values"].is_object()) {
    expected = "defaults.values: missing";
  } else {
    try {
      DefaultsValue::Dictionary d;
      for (const auto& [k, v] : doc["values"].items()) d.emplace(k, valueOf(v));
      // Set only once every value has been read; a fault part way leaves `values` empty.
      values = std::move(d);
    } catch (const ValueFault&) {
      // A marker and not a message of the reader: the exact words for a bad value are left open,
      // and the check below only rules out the reasons that belong to the whole document.
      expected = "a value's fault";
    }
  }

  if (values) {
    if (!ours) differ("the library's rules read a document the reader refused");
    if (!same(*ours, *values)) differ("the values read");
  } else if (ours) {
    differ("the reader read a document the library's rules refuse");
  } else if (expected == "a value's fault") {
    for (const char* shape : {"defaults.format:", "defaults.version:", "defaults.values:"}) {
      if (refusal.rfind(shape, 0) == 0) differ("a value's fault reported as the document's");
    }
    if (refusal == "not JSON") differ("a value's fault reported as the document's");
  } else if (refusal != expected) {
    differ("the reason of a refusal");
  }

  if (ours) {
    const auto text = platform::DefaultsFile::encode(*ours);
    core::Json body = core::Json::object();
    for (const auto& [k, v] : *ours) body[k] = jsonOf(v);
    // Compared as text, so spacing, key order and number format must match the library's dump
    // exactly, not just the meaning.
    if (text != core::Json{{"format", "zandrel-defaults"}, {"version", 1}, {"values", body}}.dump()) {
      differ("the text written");
    }
    // A text the reader refuses here throws past this function, which also ends the run as a
    // failure.
    if (!same(platform::DefaultsFile::decode(text), *ours)) differ("written and read again");
  }
  return 0;
}
