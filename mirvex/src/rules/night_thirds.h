#pragma once
// The middle and the last third of the night, one rule for every surface (the prayers screen,
// the host's `today`, the Isha reminder, the Fajr alarm, the widgets): the night runs from a
// day's Maghrib to the next day's Fajr, which every caller passes (a Fajr not after Maghrib is
// taken 24 hours on); the middle is the half-way instant floored to the minute less one minute,
// the last third the two-thirds instant floored plus one. Near the polar circles a day's own
// Fajr stands far from the next one; a whole night (whole_night.h) holds both within it. (A
// broken night's Isha and Fajr meet elsewhere: half-way to sunrise, whole_night.h.)
// Instants are microseconds since the epoch.

#include <cstdint>

#include "core/time_zone.h"

namespace mirvex {

int64_t middleOfTheNight(int64_t maghrib, int64_t fajr, const core::TimeZone& zone);
int64_t lastThirdOfTheNight(int64_t maghrib, int64_t fajr, const core::TimeZone& zone);

}  // namespace mirvex
