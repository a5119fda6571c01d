#pragma once
// Every enumeration of the library prints as "Type.value" (e.g. "CalculationMethod.turkey");
// stored and sent values use the index instead. This helper keeps the name tables in one shape.

#include <cstddef>
#include <string>
#include <string_view>

namespace mirvex::detail {

template <class E, size_t N>
constexpr std::string_view enumName(E value, const std::string_view (&names)[N]) {
  auto i = static_cast<size_t>(value);
  return i < N ? names[i] : std::string_view("unknown");
}

inline std::string enumText(std::string_view type, std::string_view value) {
  std::string s;
  s.reserve(type.size() + 1 + value.size());
  s.append(type).append(".").append(value);
  return s;
}

}  // namespace mirvex::detail

// In a .cpp inside namespace mirvex: defines name(Type), toString(Type) and operator<< from a
// table of the value names in index order.
#define MIRVEX_ENUM_TEXT(Type, table)                                                 \
  std::string_view name(Type v) { return ::mirvex::detail::enumName(v, table); }      \
  std::string toString(Type v) { return ::mirvex::detail::enumText(#Type, name(v)); } \
  std::ostream& operator<<(std::ostream& out, Type v) { return out << toString(v); }
