#pragma once
// The plug-in's enumerations whose raw values are texts, in the enumeration's order: the text of
// a value, and the value of a text (none for any other text).

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace foldable::native {

template <class E, size_t N>
struct RawValues {
  std::array<std::string_view, N> texts;

  constexpr std::string_view of(E value) const { return texts[size_t(value)]; }
  constexpr std::optional<E> from(std::string_view raw) const {
    for (size_t i = 0; i < N; ++i) {
      if (texts[i] == raw) return E(i);
    }
    return std::nullopt;
  }
};

}  // namespace foldable::native
