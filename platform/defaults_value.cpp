/*
 * Reads, compares and converts the variant behind a stored value. The JSON conversions recurse
 * through arrays and dictionaries but do not mirror each other: toJson turns bytes and dates into
 * text, and fromJson takes text back as a plain string, so those two kinds do not survive a round
 * trip.
 */
#include "platform/defaults_value.h"

#include "core/errors.h"
#include "core/json.h"
#include "platform/base64.h"

namespace platform {

std::optional<bool> DefaultsValue::asBool() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  return std::nullopt;
}

std::optional<int64_t> DefaultsValue::asInt() const {
  if (auto* i = std::get_if<int64_t>(&v_)) return *i;
  return std::nullopt;
}

std::optional<double> DefaultsValue::asReal() const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  // Integers beyond 2^53 are rounded here: 9007199254740993 reads as 9007199254740992.
  if (auto* i = std::get_if<int64_t>(&v_)) return double(*i);
  return std::nullopt;
}

std::optional<core::DateTime> DefaultsValue::asDate() const {
  if (auto* d = std::get_if<core::DateTime>(&v_)) return *d;
  return std::nullopt;
}

bool DefaultsValue::operator==(const DefaultsValue& o) const {
  // Different kinds are never equal, so integer 1 differs from real 1.0 although asReal gives 1.0
  // for both. This also guarantees that the std::get on the other value below finds a date.
  if (v_.index() != o.v_.index()) return false;
  // Dates compare as instants: the store keeps no presentation zone.
  if (auto* d = std::get_if<core::DateTime>(&v_)) return d->isAtSameMomentAs(std::get<core::DateTime>(o.v_));
  // Arrays and dictionaries come back through this operator for their elements, so nested dates
  // compare as instants too. A NaN real is unequal even to itself.
  return v_ == o.v_;
}

DefaultsValue DefaultsValue::fromJson(const core::Json& json) {
  switch (json.type()) {
    case core::Json::value_t::boolean: return DefaultsValue(json.get<bool>());
    case core::Json::value_t::number_integer: return DefaultsValue(json.get<int64_t>());
    // The parser gives non-negative integers this type, so a plain 5 arrives here.
    // 9223372036854775807 still fits; one more is refused, where the cast would turn it negative.
    case core::Json::value_t::number_unsigned: {
      auto u = json.get<uint64_t>();
      if (u > uint64_t(INT64_MAX)) throw core::ArgumentError("Integer out of range", "value", json.dump());
      return DefaultsValue(int64_t(u));
    }
    case core::Json::value_t::number_float: return DefaultsValue(json.get<double>());
    case core::Json::value_t::string: return DefaultsValue(json.get<std::string>());
    case core::Json::value_t::array: {
      Array a;
      a.reserve(json.size());
      // An element without a form, such as a null at any depth, throws out of the whole
      // conversion; no partial array is returned.
      for (const auto& e : json) a.push_back(fromJson(e));
      return DefaultsValue(std::move(a));
    }
    case core::Json::value_t::object: {
      Dictionary d;
      for (const auto& [k, v] : json.items()) d.emplace(k, fromJson(v));
      return DefaultsValue(std::move(d));
    }
    default:
      throw core::ArgumentError("Value has no user-defaults form", "value", json.dump());
  }
}

core::Json DefaultsValue::toJson() const {
  // kind() is the variant's index cast to Kind, so the enum and the variant's alternatives must
  // keep the same order; otherwise std::get throws for a mismatched case.
  switch (kind()) {
    case Kind::boolean: return std::get<bool>(v_);
    case Kind::integer: return std::get<int64_t>(v_);
    case Kind::real: return std::get<double>(v_);
    case Kind::string: return std::get<std::string>(v_);
    case Kind::data: return base64Encode(std::get<Data>(v_));
    case Kind::date: return std::get<core::DateTime>(v_).toUtc().toIso8601String();
    case Kind::array: {
      core::Json a = core::Json::array();
      for (const auto& e : std::get<Array>(v_)) a.push_back(e.toJson());
      return a;
    }
    case Kind::dictionary: {
      core::Json o = core::Json::object();
      for (const auto& [k, v] : std::get<Dictionary>(v_)) o[k] = v.toJson();
      return o;
    }
  }
  return nullptr;
}

std::string_view toString(DefaultsValue::Kind kind) {
  switch (kind) {
    case DefaultsValue::Kind::boolean: return "bool";
    case DefaultsValue::Kind::integer: return "int";
    case DefaultsValue::Kind::real: return "double";
    case DefaultsValue::Kind::string: return "string";
    case DefaultsValue::Kind::data: return "data";
    case DefaultsValue::Kind::date: return "date";
    case DefaultsValue::Kind::array: return "array";
    case DefaultsValue::Kind::dictionary: return "dictionary";
  }
  return "value";
}

}  // namespace platform
