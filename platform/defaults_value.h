#pragma once
// A value of a user-defaults store (the standard store and the app-group suites): bool,
// 64-bit int, double, string, data (bytes), date, array or dictionary, as the phone's
// property lists hold them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"

namespace platform {

class DefaultsValue {
 public:
  using Data = std::vector<uint8_t>;
  using Array = std::vector<DefaultsValue>;
  using Dictionary = std::map<std::string, DefaultsValue>;

  enum class Kind { boolean, integer, real, string, data, date, array, dictionary };

  DefaultsValue(bool v) : v_(v) {}
  DefaultsValue(int v) : v_(int64_t(v)) {}
  DefaultsValue(int64_t v) : v_(v) {}
  DefaultsValue(double v) : v_(v) {}
  DefaultsValue(std::string v) : v_(std::move(v)) {}
  DefaultsValue(const char* v) : v_(std::string(v)) {}
  DefaultsValue(Data v) : v_(std::move(v)) {}
  DefaultsValue(core::DateTime v) : v_(v) {}
  DefaultsValue(Array v) : v_(std::move(v)) {}
  DefaultsValue(Dictionary v) : v_(std::move(v)) {}

  Kind kind() const { return Kind(v_.index()); }

  // The value when it has that kind; nothing otherwise (no conversions, except that asReal
  // also reads an integer).
  std::optional<bool> asBool() const;
  std::optional<int64_t> asInt() const;
  std::optional<double> asReal() const;
  const std::string* asString() const { return std::get_if<std::string>(&v_); }
  const Data* asData() const { return std::get_if<Data>(&v_); }
  std::optional<core::DateTime> asDate() const;
  const Array* asArray() const { return std::get_if<Array>(&v_); }
  const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&v_); }

  bool operator==(const DefaultsValue& o) const;

  // JSON-like values (what channels and the app-group item writer carry): booleans, numbers,
  // strings, lists and maps. Null has no user-defaults form: fromJson throws
  // core::ArgumentError for it (and for bytes). toJson writes data as base64 text and dates
  // as ISO-8601 UTC text.
  static DefaultsValue fromJson(const core::Json& json);
  core::Json toJson() const;

 private:
  std::variant<bool, int64_t, double, std::string, Data, core::DateTime, Array, Dictionary> v_;
};

std::string_view toString(DefaultsValue::Kind kind);  // "bool", "int", "double", "string", ...

}  // namespace platform
