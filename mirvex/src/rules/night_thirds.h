#pragma once
// The middle and the last third of the night, one rule for every surface (the prayers screen,
// the host's `today`, the Isha reminder, the widgets): the night runs from Maghrib to the day's
// Fajr 24 hours on (an earlier Fajr is moved there, so a day's own Fajr stands for the next one;
// on the night the clocks change that reads an hour off on the clock, as the sun does); the
// middle is the half-way instant floored to the minute less one minute, the last third the
// two-thirds instant floored plus one.
// Instants are microseconds since the epoch.

#include <cstdint>

#include "core/time_zone.h"

namespace mirvex {

int64_t middleOfTheNight(int64_t maghrib, int64_t fajr, const core::TimeZone& zone);
int64_t lastThirdOfTheNight(int64_t maghrib, int64_t fajr, const core::TimeZone& zone);

}  // namespace mirvex
