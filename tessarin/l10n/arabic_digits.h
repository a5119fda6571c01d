#pragma once
// The numbering systems that Arabic texts are written in, and the rewrite of a text's numbers from
// one into the other.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/future.h"

namespace tessarin {

class ArabicDigits {
 public:
  enum Value : uint8_t { western, arabicIndic };

  constexpr ArabicDigits(Value value = western) : value_(value) {}
  constexpr operator Value() const { return value_; }

  // "arab" (the device's Arabic-Indic numbering system) is arabicIndic; any other name, or none,
  // is western.
  static ArabicDigits fromNumberingSystem(std::optional<std::string_view> name);

  // The text with every number written in this value's digits, separators and percent sign. A
  // number is a run of digits of either script, then any groups of a separator (".", ",", U+066B,
  // U+066C) followed by digits, then an optional percent sign ("%", U+066A); everything else is
  // left as it is, so a full stop that no digit follows stays. Never fails; bytes that are not
  // UTF-8 pass through.
  std::string localize(std::string_view text) const;

  std::string_view name() const;  // "western", "arabicIndic"
  std::string toString() const;   // "ArabicDigits.western", as logs show it

 private:
  Value value_;
};

// The process-wide numbering system for Arabic texts: western until the device has been asked.
// Read without locking from any thread; written by the app's start-up and resume code.
class ArabicDigitSetting {
 public:
  static ArabicDigits current();
  // Stores the value; true when it differs from the one before. Arabic formatting follows it
  // (FormattingLocale::digitsFor).
  static bool apply(ArabicDigits digits);
  // Asks the host for the device's numbering system ("readNumberingSystem" on
  // "com.zandrel.zandrel/measurement_system") and applies it: a host error or no host gives
  // western; any other failure reaches the caller. True when the style changed.
  static runtime::Future<bool> refreshFromDevice();
  static constexpr const char* kChannel = "com.zandrel.zandrel/measurement_system";

 private:
  static std::atomic<uint8_t> value_;
};

}  // namespace tessarin
