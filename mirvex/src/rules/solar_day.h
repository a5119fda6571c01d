#pragma once
// The day the library computes for a local calendar day. The library counts a day from 0:00
// UTC, so the noon it finds on day D lies near 12:00 UTC less the longitude's hours: day D of
// the place's mean solar time. Where the zone's clock runs more than half a day ahead of that
// time (beyond the date line, about a day ahead: Samoa, Tonga, Kiribati's Line Islands, the
// Chatham Islands), the local day's noon falls on the solar day before, and the local day's
// times are that day's; a clock more than half a day behind would take the day after.
// Everywhere else the two are the same day. Every face asks this before it calculates a day
// (the app's days, the widgets', the watch's and the shield's); official tables keep the local
// day, as they are written in it.

#include <cstdint>

#include "core/time_zone.h"
#include "mirvex/src/date_components.h"
#include "mirvex/src/ext/date_utilities.h"

namespace mirvex {

// Day numbers (days since 1970-01-01): the solar day whose noon falls nearest the zone's noon
// of `localDay`, at the longitude (east positive, any turn). A longitude that is not a number
// leaves the day as it is. The meridian opposite Greenwich is taken a hair inside the side it
// is given from: 180° as 179.99°, −180° as −179.99° (whose noon the library puts at the end of
// its day, and −180°'s, as 180°'s, at the start of the day after).
int64_t solarDayOf(int64_t localDay, double longitude, const core::TimeZone& zone);

// The same for either face's calendar day; an ext day that is no calendar day stays as it is.
DateComponents solarDayOf(const DateComponents& localDay, double longitude, const core::TimeZone& zone);
ext::DateComponents solarDayOf(const ext::DateComponents& localDay, double longitude,
                               const core::TimeZone& zone);

}  // namespace mirvex
