#pragma once
// The tracker slots a menstruation period covers: from its start prayer on its start day to the
// first `endCount` prayers (counted from Fajr) of its end day. A period spans at most 61
// calendar days, so a damaged period far in the past cannot produce a huge list.

#include <cstdint>
#include <vector>

#include "core/date_time.h"
#include "tessarin/models/prayer_tracking.h"

namespace tessarin {

inline constexpr int64_t kMaxMenstruationSpanDays = 60;

// In order: the start day's prayers from `startPrayer` through Isha, every prayer of each day in
// between, then the end day's first `endCount` prayers; on a one-day period the prayers from
// `startPrayer` up to `endCount` − 1. Empty when the end day lies before the start day or more
// than 60 calendar days after it. The days in between are local midnights; the two ends enter
// unchanged (callers pass midnights). `endCount` is clamped to 0..5.
std::vector<PrayerIdentifier> expandMenstruationPeriodSlots(const core::DateTime& startDay, PrayerName startPrayer,
                                                            const core::DateTime& endDay, int64_t endCount);

}  // namespace tessarin
