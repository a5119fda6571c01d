#pragma once
// The values the calendar speaks of Islamic events in: the kinds of event, when one is going
// on, one occurrence on one Gregorian date, and the two built-in tables (eclipses, the one date
// override). Every value is immutable once built and shared freely between the events
// service's cache and the screens.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"

namespace tessarin {

// In index order: the ordering of events on one date falls back to it.
enum class IslamicEventId {
  islamicNewYear,
  tasua,
  ashura,
  israAndMiraj,
  sightingNight,
  ramadanBegins,
  battleOfBadr,
  conquestOfMakkah,
  lastTenNights,
  eidAlFitr,
  dhulHijjahFirstTen,
  dayOfArafah,
  eidAlAdha,
  whiteDay,
  solarEclipse,
  lunarEclipse,
};
inline constexpr int kIslamicEventIdCount = 16;

std::string_view name(IslamicEventId id);  // "eidAlFitr"
inline int indexOf(IslamicEventId id) { return static_cast<int>(id); }
// Lower first, among events of one date or one start instant.
int displayRank(IslamicEventId id);

enum class IslamicEventTemporalStatus { future, ongoing, past };

// [start, endExclusive): when an event is going on.
class IslamicEventObservance {
 public:
  // Fails with core::ArgumentError ("endExclusive": "must be after the observance start") unless
  // endExclusive is strictly after start.
  IslamicEventObservance(core::DateTime start, core::DateTime endExclusive);
  // Local midnight of the date's own year, month and day to the next calendar day's midnight
  // (23 or 25 hours across a clock change).
  static IslamicEventObservance civilDay(const core::DateTime& date);
  // 18:00 of the date to 05:00 of the next: a night where no prayer times are at hand (pictures,
  // tests, benchmarks).
  static IslamicEventObservance fixedNight(const core::DateTime& date);

  const core::DateTime& start() const { return start_; }
  const core::DateTime& endExclusive() const { return endExclusive_; }
  // future before start, ongoing from start up to endExclusive, past from endExclusive on.
  IslamicEventTemporalStatus statusAt(const core::DateTime& instant) const;

 private:
  core::DateTime start_, endExclusive_;
};

enum class EclipseRegion { europe, africa, westAsia, asia, oceania, northAmerica, southAmerica, polar, atlantic };
inline constexpr int kEclipseRegionCount = 9;

struct Eclipse {
  core::DateTime instant;  // UTC, milliseconds kept
  IslamicEventId kind;     // solarEclipse or lunarEclipse
  std::vector<EclipseRegion> regions;
};

// The 45 eclipses: the 27 solar ones, then the 18 lunar ones, each group in time order.
const std::vector<Eclipse>& kEclipses();

struct IslamicEvent {
  IslamicEventId id;
  // Local midnight; a night event is listed under the date whose Maghrib begins it.
  core::DateTime date;
  IslamicEventObservance observance;
  int hijriYear = 0, hijriMonth = 0, hijriDay = 0;
  // Position within a run of days (1-based) and the run's length; absent for single events.
  std::optional<int> dayInRange, totalDaysInRange;
  bool isOverridden = false;
  // The regions an eclipse is seen from, in table order; empty for every other event.
  std::vector<EclipseRegion> visibleFrom{};

  IslamicEventTemporalStatus statusAt(const core::DateTime& instant) const { return observance.statusAt(instant); }
  bool isOngoingAt(const core::DateTime& instant) const {
    return statusAt(instant) == IslamicEventTemporalStatus::ongoing;
  }
  // Whole calendar days from the instant's date to the event's date (negative when behind).
  int64_t daysFrom(const core::DateTime& instant) const;
  // 0 while going on at the instant (a night seen after midnight is still "today"), else daysFrom.
  int64_t relativeDaysFrom(const core::DateTime& instant) const;
  // The three night events: their wording is "tonight", "tomorrow night".
  bool beginsAtMaghrib() const;
  // "IslamicEvent(eidAlFitr, 2026-03-20, 1/10/1447)"
  std::string toString() const;
};
using IslamicEventPtr = std::shared_ptr<const IslamicEvent>;

struct IslamicEventOverrideKey {
  int hijriYear, hijriMonth;
  IslamicEventId id;
  bool operator==(const IslamicEventOverrideKey&) const = default;
};

// The overridden date (for Hijri offset 0) of the key, or none. The table has one entry:
// Ramadan 1447 begins on 18 February 2026.
std::optional<core::DateTime> overrideFor(int hijriYear, int hijriMonth, IslamicEventId id);

}  // namespace tessarin

template <>
struct std::hash<tessarin::IslamicEventOverrideKey> {
  size_t operator()(const tessarin::IslamicEventOverrideKey& k) const noexcept {
    size_t h = std::hash<int>()(k.hijriYear);
    h = h * 31 + std::hash<int>()(k.hijriMonth);
    return h * 31 + std::hash<int>()(static_cast<int>(k.id));
  }
};
