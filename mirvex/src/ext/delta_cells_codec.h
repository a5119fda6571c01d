#pragma once
// The delta-cells codec as the extensions call it: the cells between two offsets of a byte
// text, N values a day, as 16-bit minutes. The same decoder as the app's face (decodeCells);
// a fault is a Failure with the cell rule and the extensions' detail ("x is not a cell"),
// without the prefix or position the app's message carries.

#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mirvex/src/published/published_rule.h"

namespace mirvex::ext {

struct DeltaCellsCodec {
  DeltaCellsCodec() = delete;

  struct Failure : std::exception {
    Failure(PublishedRule rule, std::string detail) : rule(rule), detail(std::move(detail)) {}
    const char* what() const noexcept override { return detail.c_str(); }
    bool operator==(const Failure& o) const { return rule == o.rule && detail == o.detail; }
    PublishedRule rule;
    std::string detail;
  };

  static constexpr std::string_view alphabet = "abcdefg";  // -3 … +3
  static constexpr char absoluteMark = '~';

  // Value d·N + c is column c of day d. `columns` ≥ 1; start ≤ end ≤ the text's size, else
  // core::ArgumentError. Throws Failure.
  static std::vector<uint16_t> decode(std::string_view bytes, size_t start, size_t end, size_t columns);
  static std::vector<uint16_t> decode(std::span<const uint8_t> bytes, size_t start, size_t end, size_t columns);
};

}  // namespace mirvex::ext
