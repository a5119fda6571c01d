#pragma once
// The app's calculation method numbers, as the settings store them (paramInt) and the
// widget-data record carries them (paramNum): 0-10 are the library's CalculationMethod presets,
// 11-24 the app's own. The app, the extensions and the shield compare methods by these names.

#include <cstdint>

namespace mirvex::method_number {

inline constexpr int muslimWorldLeague = 0;
inline constexpr int egyptian = 1;
inline constexpr int karachi = 2;
inline constexpr int ummAlQura = 3;
inline constexpr int dubai = 4;
inline constexpr int moonsightingCommittee = 5;
inline constexpr int northAmerica = 6;
inline constexpr int kuwait = 7;
inline constexpr int qatar = 8;
inline constexpr int singapore = 9;
inline constexpr int turkey = 10;
inline constexpr int france = 11;
inline constexpr int paris = 12;
inline constexpr int australia = 13;
inline constexpr int indonesia = 14;
inline constexpr int netherlands = 15;
inline constexpr int belgium = 16;
inline constexpr int india = 17;
inline constexpr int jordan = 18;
inline constexpr int morocco = 19;
inline constexpr int southAfrica = 20;
inline constexpr int tunisia = 21;
inline constexpr int malaysia = 22;       // the corrected preset, and the Malaysian official timetable
inline constexpr int diyanetEurope = 23;  // the Turkish summer rule's method
inline constexpr int oman = 24;
inline constexpr int last = oman;
// The first of the app's own methods (France): the library's presets lie below it.
inline constexpr int firstAppMethod = france;

// One of the library's presets (0-10), whose own adjustments apply while the user keeps them.
constexpr bool isLibraryPreset(int64_t n) { return n >= muslimWorldLeague && n <= turkey; }
// A number the app knows (0-24).
constexpr bool isKnown(int64_t n) { return n >= muslimWorldLeague && n <= last; }
// Isha a fixed interval after Maghrib (Umm al-Qura, Qatar): the user's Isha angle does not apply.
constexpr bool hasIshaInterval(int64_t n) { return n == ummAlQura || n == qatar; }

}  // namespace mirvex::method_number
