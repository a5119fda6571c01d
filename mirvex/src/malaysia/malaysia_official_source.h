#pragma once
// The embedded Malaysian official timetable (JAKIM's zones) as the front door sees it: the
// `malaysia_official` method asks it for the zone and row at a point on a day.
//
// The zone map and the zone timetables are not embedded yet. Until they are, this source has
// no zones: every lookup answers NoLocality and PrayerTimes calculates the day with the
// method's preset (origin malaysiaNoZone). The Malaysian tables replace the definitions in
// malaysia_official_source.cpp; the front door needs nothing else of them.

#include "mirvex/src/data/official_row.h"

namespace mirvex {

// Stateless; tables behind it are built on first use and shared by every thread.
const OfficialTimetableSource& malaysiaOfficialSource();

// Throws core::StateError unless the row's locality is a zone of the source and the row has a
// time in each of the eight Malaysian columns (imsak, fajr, sunrise, dhuha, dhuhr, asr,
// maghrib, isha).
void requireCompleteMalaysianRow(const OfficialRow& row);

}  // namespace mirvex
