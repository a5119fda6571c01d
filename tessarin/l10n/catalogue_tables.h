#pragma once
// The generated tables (catalogue_<language>.cpp, catalogue_keys.cpp) as the engine reads them.

#include <cstdint>

namespace tessarin::l10n::tables {

inline constexpr uint32_t kNone = 0xFFFFFFFF;

// One language: its compiled messages, NUL-separated, and each key's offset into them (kNone when
// the language has no text for the key).
struct Table {
  const char* text;
  const uint32_t* offset;
};

extern const Table kAr, kDe, kEn, kEs, kFr, kIt, kNl, kTr;
extern const uint16_t kKeyCount;
extern const char* const kKeyName[];
extern const uint16_t kArabicDigitKey[];
extern const uint16_t kArabicDigitKeyCount;

}  // namespace tessarin::l10n::tables
