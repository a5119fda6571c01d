#pragma once
// Which Islamic events fall on which Gregorian dates, for any Hijri year, under the user's Hijri
// offset: the one producer of IslamicEvent values. Hijri dates are the Umm al-Qura converter's
// (platform::UmmAlQura), shifted so that Gregorian day D shows the Hijri date of D + offset;
// Ramadan 1447's start comes from the override table and everything anchored to it follows.
//
// One service lives for one opening of the calendar sheet; each Hijri year is computed once per
// offset and kept for the service's life. Loop-bound, synchronous.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/date_time.h"
#include "tessarin/services/islamic_events/islamic_event.h"

namespace tessarin {

using IslamicEventList = std::vector<IslamicEventPtr>;

class IslamicEventsService {
 public:
  // The night that begins on a date (its Maghrib to the next date's Fajr); used for the last
  // ten nights, Isra and Mi'raj and the sighting nights.
  using NightObservance = std::function<IslamicEventObservance(const core::DateTime& date)>;
  // "<Hijri year>:<offset>" ("1447:-1") to that year's events, sorted by date.
  using Cache = std::unordered_map<std::string, std::shared_ptr<const IslamicEventList>>;

  explicit IslamicEventsService(NightObservance nightObservance);

  // Every event of the Hijri year, by date: the cached list itself (the same object each time).
  // A Ramadan whose overridden Eid al-Fitr is not 29 or 30 days later fails with
  // core::StateError; years outside the converter's table fail as the converter does.
  const IslamicEventList& eventsInHijriYear(int hijriYear, int64_t offset);
  // The events listed under the date's own calendar day.
  IslamicEventList eventsOn(const core::DateTime& date, int64_t offset);
  // Those that get a row or card of their own, by display rank: not the Day of Arafah, and not
  // the tenth of the first ten days of Dhu al-Hijjah on Eid al-Adha.
  IslamicEventList rowsOn(const core::DateTime& date, int64_t offset);
  // Those named only beside another's title (the Day of Arafah), by rank then id.
  IslamicEventList labelsOn(const core::DateTime& date, int64_t offset);
  bool hasEventOn(const core::DateTime& date, int64_t offset);
  // The rows going on at the instant, by start, then rank.
  IslamicEventList currentRowsAt(const core::DateTime& instant, int64_t offset);
  // The events tab's rows not yet over at the instant, up to five years ahead, by date and rank.
  IslamicEventList upcomingFrom(const core::DateTime& instant, int64_t offset);
  // Its rows over at the instant, up to a year back, newest first.
  IslamicEventList pastBefore(const core::DateTime& instant, int64_t offset);

  const Cache& cache() const { return cache_; }

 private:
  IslamicEventList build(int y, int64_t offset) const;
  // Years y - 1 ... y + 1 around the date's Hijri year.
  IslamicEventList eventsAround(const core::DateTime& day, int64_t offset);
  IslamicEventList eventsBetween(const core::DateTime& from, const core::DateTime& to, int64_t offset);
  NightObservance night_;
  Cache cache_;
};

}  // namespace tessarin
