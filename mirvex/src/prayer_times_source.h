#pragma once
// Where a day's times came from: the app's diagnostics report it, the extensions read it of
// every day. Neither face iterates the cases, so their order differs without effect.

#include <iosfwd>
#include <string>
#include <string_view>

namespace mirvex {

enum class PrayerTimesSource { calculated, calculatedNoRow, calculatedNoZone, official };

std::string_view name(PrayerTimesSource v);
std::string toString(PrayerTimesSource v);  // "PrayerTimesSource.official"
std::ostream& operator<<(std::ostream& out, PrayerTimesSource v);
// True for official only.
constexpr bool isOfficial(PrayerTimesSource v) { return v == PrayerTimesSource::official; }

}  // namespace mirvex
