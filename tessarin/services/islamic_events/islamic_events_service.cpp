/*
 * Computes the events of whole Hijri years and answers date and instant queries from them.
 * YearBuilder produces one year's list, sorted by date, with the days of Ramadan and, after an
 * overridden start, Eid al-Fitr counted from Ramadan's first day. eventsInHijriYear builds a list
 * on first use and caches it under year and offset; the other queries read through it, so they
 * share the same event objects. They look into neighbouring years, then filter by date or by
 * status at an instant, drop what has no row of its own and sort by rank where rows are shown.
 */
#include "tessarin/services/islamic_events/islamic_events_service.h"

#include <algorithm>
#include <array>
#include <set>

#include "core/errors.h"
#include "platform/intl.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {

namespace {

using Id = IslamicEventId;

// Decides two things: the observance comes from the night callback instead of the civil day, and
// anchoredRun lists the run one evening earlier.
bool isNight(Id id) { return id == Id::lastTenNights || id == Id::israAndMiraj || id == Id::sightingNight; }

// Runs whose every day stays a row of its own in the events tab.
bool keepsEveryDay(Id id) {
  // For a run not named here, collapsed keeps the first day at most.
  return id == Id::eidAlFitr || id == Id::eidAlAdha || id == Id::lastTenNights || id == Id::dhulHijjahFirstTen;
}

// Compares instants, so both arguments must already be local midnights; two different hours of one
// day would not match.
bool sameDay(const core::DateTime& a, const core::DateTime& b) {
  return a.microsecondsSinceEpoch() == b.microsecondsSinceEpoch();
}

// Has no tie-break on purpose of use with stable_sort: events of one date stay in the order they
// were added.
bool byDate(const IslamicEventPtr& a, const IslamicEventPtr& b) { return a->date < b->date; }

bool byDateThenRank(const IslamicEventPtr& a, const IslamicEventPtr& b) {
  if (!sameDay(a->date, b->date)) return a->date < b->date;
  return displayRank(a->id) < displayRank(b->id);
}

bool byRank(const IslamicEventPtr& a, const IslamicEventPtr& b) { return displayRank(a->id) < displayRank(b->id); }

// The set of ids of each date of a list.
using IdSet = std::array<bool, kIslamicEventIdCount>;
// Searches linearly by date, so the input need not be sorted; dates come out in order of first
// appearance.
std::vector<std::pair<core::DateTime, IdSet>> idsByDate(const IslamicEventList& events) {
  std::vector<std::pair<core::DateTime, IdSet>> out;
  for (const auto& e : events) {
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return sameDay(p.first, e->date); });
    if (it == out.end()) {
      out.push_back({e->date, IdSet{}});
      // push_back may reallocate and invalidate iterators, so the new entry is looked up again.
      it = out.end() - 1;
    }
    it->second[size_t(indexOf(e->id))] = true;
  }
  return out;
}

// The reference points into sets, or to a static empty set for a date not found, so sets must
// outlive its use.
const IdSet& idsOn(const std::vector<std::pair<core::DateTime, IdSet>>& sets, const core::DateTime& date) {
  for (const auto& p : sets)
    if (sameDay(p.first, date)) return p.second;
  static const IdSet none{};
  return none;
}

// On 10 Dhu al-Hijjah the tenth of the first ten days gives way to Eid al-Adha's first day.
bool absorbed(const IslamicEvent& e, const IdSet& idsOfDate) {
  // Needs the ids of the event's own date. Days 1 to 9 of the run stay, since Eid al-Adha is not
  // in their set.
  return e.id == Id::dhulHijjahFirstTen && idsOfDate[size_t(indexOf(Id::eidAlAdha))];
}

// The builders of one Hijri year under one offset.
class YearBuilder {
 public:
  // The callback is held by reference, so a builder must not outlive the one it was given.
  YearBuilder(int year, int64_t offset, const IslamicEventsService::NightObservance& night)
      : y_(year), offset_(offset), night_(night) {}

  // Ramadan's start has to be added before its dependent events, because its date, length and
  // override mark feed them. The order of the other calls still shows in the result: it settles
  // the order of events on one date. Call it once per builder, as it moves the list out.
  IslamicEventList build() {
    single(Id::islamicNewYear, 1, 1);
    single(Id::tasua, 1, 9);
    single(Id::ashura, 1, 10);
    israAndMiraj();
    for (int month : {8, 9, 11}) {
      if (month == 9) continue;  // anchored to Ramadan's start below
      single(Id::sightingNight, month, 29);
    }
    IslamicEventPtr ramadan = single(Id::ramadanBegins, 9, 1);
    const int length = effectiveRamadanLength(*ramadan, platform::UmmAlQura::daysInMonth(y_, 9));
    const core::DateTime anchor = ramadan->date;
    const bool flag = ramadan->isOverridden;
    anchoredSingle(Id::sightingNight, 29, anchor, flag);
    anchoredSingle(Id::battleOfBadr, 17, anchor, flag);
    anchoredSingle(Id::conquestOfMakkah, 20, anchor, flag);
    // The run ends with the month: a length of 29 gives nine nights, 30 gives ten.
    anchoredRun(Id::lastTenNights, 9, 21, length, anchor, flag);
    eidAlFitr(*ramadan, length);
    run(Id::dhulHijjahFirstTen, 12, 1, 10);
    single(Id::dayOfArafah, 12, 9);
    run(Id::eidAlAdha, 12, 10, 13);
    for (int month = 1; month <= 12; ++month) {
      // 13 Dhu al-Hijjah already belongs to the Eid al-Adha run above, so month 12 has two White
      // Days, numbered 1 and 2 of 2.
      const int first = month == 12 ? 14 : 13;
      if (month == 9) {
        anchoredRun(Id::whiteDay, 9, first, 15, anchor, flag);
      } else {
        run(Id::whiteDay, month, first, 15);
      }
    }
    eclipses();
    std::stable_sort(out_.begin(), out_.end(), byDate);
    // A member is not moved implicitly on return; without std::move the whole list would be
    // copied.
    return std::move(out_);
  }

 private:
  // The converter's Gregorian date as a local date, moved back by the offset.
  core::DateTime toGregorian(int y, int m, int d) const {
    core::civil::Ymd g = platform::UmmAlQura::toGregorian(y, m, d);
    // With offset 1, day D shows the Hijri date of D + 1, so a Hijri date lands one Gregorian day
    // earlier. The subtraction can leave the month (day 1 becomes 0), and DateTime::local is
    // relied on to roll it over.
    return core::DateTime::local(g.year, g.month, g.day - offset_);
  }
  std::optional<core::DateTime> overridden(int m, Id id) const {
    auto date = overrideFor(y_, m, id);
    if (!date) return std::nullopt;
    // Table dates hold for offset 0 and shift like converted ones: with offset 1, Ramadan 1447
    // begins on 17 February 2026.
    return addCalendarDays(*date, -offset_);
  }
  // For nights the callback runs while the year is built, and the cached event keeps its answer;
  // later changes in what the callback returns do not reach it.
  IslamicEventObservance observanceOf(Id id, const core::DateTime& date) const {
    return isNight(id) ? night_(date) : IslamicEventObservance::civilDay(date);
  }
  IslamicEventPtr add(Id id, const core::DateTime& date, int month, int day, bool isOverridden,
                      std::optional<int> position = std::nullopt, std::optional<int> total = std::nullopt) {
    auto e = std::make_shared<const IslamicEvent>(IslamicEvent{.id = id,
                                                               .date = date,
                                                               .observance = observanceOf(id, date),
                                                               .hijriYear = y_,
                                                               .hijriMonth = month,
                                                               .hijriDay = day,
                                                               .dayInRange = position,
                                                               .totalDaysInRange = total,
                                                               .isOverridden = isOverridden,
                                                               .visibleFrom = {}});
    out_.push_back(e);
    return e;
  }

  // An override replaces the Gregorian date only; the event still carries Hijri day d of month m.
  IslamicEventPtr single(Id id, int m, int d) {
    auto o = overridden(m, id);
    return add(id, o ? *o : toGregorian(y_, m, d), m, d, o.has_value());
  }
  void israAndMiraj() {
    auto o = overridden(7, Id::israAndMiraj);
    // The night is listed on the evening before 27 Rajab but keeps Hijri day 27. An overridden
    // date is taken as that evening itself, without the step back.
    add(Id::israAndMiraj, o ? *o : addCalendarDays(toGregorian(y_, 7, 27), -1), 7, 27, o.has_value());
  }
  // An override gives the first day and the others follow it day by day; otherwise each day goes
  // through the converter. Positions start at 1: days 13 to 15 become 1, 2 and 3 of 3.
  void run(Id id, int m, int first, int last) {
    const int n = last - first + 1;
    auto o = overridden(m, id);
    for (int i = 0; i < n; ++i) {
      core::DateTime date = o ? addCalendarDays(*o, i) : toGregorian(y_, m, first + i);
      add(id, date, m, first + i, o.has_value(), i + 1, n);
    }
  }
  // Day 1 is the anchor itself, hence d - 1: with Ramadan 1447 starting on 18 February 2026, day
  // 17 falls on 6 March. An event without its own override inherits the anchor's mark, as its date
  // moved with it.
  void anchoredSingle(Id id, int d, const core::DateTime& anchor, bool flag) {
    auto o = overridden(9, id);
    add(id, o ? *o : addCalendarDays(anchor, d - 1), 9, d, o ? true : flag);
  }
  void anchoredRun(Id id, int m, int first, int last, const core::DateTime& anchor, bool flag) {
    const int n = last - first + 1;
    auto o = overridden(m, id);
    // A night is listed under the evening before its Hijri day.
    core::DateTime base = o ? *o : addCalendarDays(anchor, first - 1 - (isNight(id) ? 1 : 0));
    for (int i = 0; i < n; ++i) add(id, addCalendarDays(base, i), m, first + i, o ? true : flag, i + 1, n);
  }
  // Only an overridden Eid al-Fitr changes the converter's month length. Both dates carry the same
  // offset, so it cancels out of the difference. The throw leaves eventsInHijriYear before
  // anything is cached.
  int effectiveRamadanLength(const IslamicEvent& ramadan, int monthLength) const {
    auto eid = overridden(10, Id::eidAlFitr);
    if (!eid) return monthLength;
    const int64_t n = calendarDaysUntil(ramadan.date, *eid);
    if (n == 29 || n == 30) return int(n);
    throw core::StateError("Ramadan " + std::to_string(y_) + " override spans " + std::to_string(n) +
                           " days; Ramadan must end after 29 or 30 days.");
  }
  // If only Ramadan is overridden, Eid follows its last day: 18 February 2026 plus 30 days is 20
  // March. If Eid has its own override, anchoredRun finds it and ignores this anchor; with
  // neither, the converter's 1 Shawwal counts.
  void eidAlFitr(const IslamicEvent& ramadan, int length) {
    const bool anchored = ramadan.isOverridden && !overrideFor(y_, 10, Id::eidAlFitr);
    core::DateTime anchor = anchored ? addCalendarDays(ramadan.date, length) : toGregorian(y_, 10, 1);
    anchoredRun(Id::eidAlFitr, 10, 1, 3, anchor, anchored);
  }
  void eclipses() {
    // The range is half open and its end is the next year's start, so an eclipse falls in one
    // year's list and is not doubled when years are joined.
    const core::DateTime from = toGregorian(y_, 1, 1), to = toGregorian(y_ + 1, 1, 1);
    for (const Eclipse& entry : kEclipses()) {
      // The UTC instant is turned into local time first, since the eclipse's calendar date depends
      // on the time zone.
      core::DateTime date = localMidnightOf(entry.instant.toLocal());
      if (date < from || !(date < to)) continue;
      // The reverse of toGregorian's shift: the Hijri date shown on a day is that of the day plus
      // the offset.
      core::DateTime shifted = addCalendarDays(date, offset_);
      platform::HijriDate h = platform::UmmAlQura::fromGregorian(shifted.year(), shifted.month(), shifted.day());
      out_.push_back(std::make_shared<const IslamicEvent>(IslamicEvent{.id = entry.kind,
                                                                       .date = date,
                                                                       .observance = IslamicEventObservance::civilDay(date),
                                                                       .hijriYear = h.year,
                                                                       .hijriMonth = h.month,
                                                                       .hijriDay = h.day,
                                                                       .dayInRange = std::nullopt,
                                                                       .totalDaysInRange = std::nullopt,
                                                                       .isOverridden = false,
                                                                       .visibleFrom = entry.regions}));
    }
  }

  int y_;
  int64_t offset_;
  const IslamicEventsService::NightObservance& night_;
  IslamicEventList out_;
};

int hijriYearOf(const core::DateTime& date, int64_t offset) {
  core::DateTime d = addCalendarDays(date, offset);
  return platform::UmmAlQura::fromGregorian(d.year(), d.month(), d.day()).year;
}

// The date's own year, month and day as a local midnight.
core::DateTime dayOf(const core::DateTime& date) { return localMidnightOf(date.toLocal()); }

// The same month and day `years` later or earlier (29 February rolls to 1 March).
core::DateTime yearsFrom(const core::DateTime& day, int64_t years) {
  return core::DateTime::local(day.year() + years, day.month(), day.day());
}

// The dropping of the events tab's rows, then date and rank order.
IslamicEventList collapsed(const IslamicEventList& events) {
  // Taken from the full list before anything is dropped, so absorbed can see Eid al-Adha beside
  // the tenth day.
  auto sets = idsByDate(events);
  IslamicEventList rows;
  for (const auto& e : events) {
    if (e->id == Id::whiteDay || e->id == Id::dayOfArafah) continue;
    if (e->dayInRange && *e->dayInRange > 1 && !keepsEveryDay(e->id)) continue;
    if (absorbed(*e, idsOn(sets, e->date))) continue;
    rows.push_back(e);
  }
  std::stable_sort(rows.begin(), rows.end(), byDateThenRank);
  return rows;
}

}  // namespace

IslamicEventsService::IslamicEventsService(NightObservance nightObservance) : night_(std::move(nightObservance)) {}

IslamicEventList IslamicEventsService::build(int y, int64_t offset) const { return YearBuilder(y, offset, night_).build(); }

// The returned reference stays valid for the service's life, since entries are not erased or
// replaced. If building throws, nothing is stored and the next call tries again.
const IslamicEventList& IslamicEventsService::eventsInHijriYear(int hijriYear, int64_t offset) {
  std::string key = std::to_string(hijriYear) + ":" + std::to_string(offset);
  auto it = cache_.find(key);
  if (it != cache_.end()) return *it->second;
  auto list = std::make_shared<const IslamicEventList>(build(hijriYear, offset));
  return *cache_.emplace(std::move(key), std::move(list)).first->second;
}

IslamicEventList IslamicEventsService::eventsAround(const core::DateTime& day, int64_t offset) {
  return eventsBetween(day, day, offset);
}

// Returns whole Hijri years with one more on either side, so the result reaches well beyond from
// and to; callers trim it themselves.
IslamicEventList IslamicEventsService::eventsBetween(const core::DateTime& from, const core::DateTime& to, int64_t offset) {
  IslamicEventList out;
  const int last = hijriYearOf(to, offset) + 1;
  for (int y = hijriYearOf(from, offset) - 1; y <= last; ++y) {
    const auto& year = eventsInHijriYear(y, offset);
    out.insert(out.end(), year.begin(), year.end());
  }
  std::stable_sort(out.begin(), out.end(), byDate);
  return out;
}

IslamicEventList IslamicEventsService::eventsOn(const core::DateTime& date, int64_t offset) {
  // Both the binary search and sameDay need a local midnight, whatever hour the caller passed.
  const core::DateTime day = dayOf(date);
  const int y = hijriYearOf(day, offset);
  IslamicEventList out;
  // Each year's list is sorted by date: the date's events lie together in it.
  for (int year = y - 1; year <= y + 1; ++year) {
    const auto& list = eventsInHijriYear(year, offset);
    auto it = std::lower_bound(list.begin(), list.end(), day,
                               [](const IslamicEventPtr& e, const core::DateTime& d) { return e->date < d; });
    for (; it != list.end() && sameDay((*it)->date, day); ++it) out.push_back(*it);
  }
  return out;
}

// On 9 Dhu al-Hijjah the Day of Arafah is left to labelsOn; on the 10th Eid al-Adha's first day
// replaces the tenth day. White Days do get a row here, unlike in collapsed.
IslamicEventList IslamicEventsService::rowsOn(const core::DateTime& date, int64_t offset) {
  IslamicEventList events = eventsOn(date, offset);
  auto sets = idsByDate(events);
  IslamicEventList rows;
  for (const auto& e : events) {
    if (e->id == Id::dayOfArafah || absorbed(*e, idsOn(sets, e->date))) continue;
    rows.push_back(e);
  }
  std::stable_sort(rows.begin(), rows.end(), byRank);
  return rows;
}

IslamicEventList IslamicEventsService::labelsOn(const core::DateTime& date, int64_t offset) {
  IslamicEventList labels;
  for (const auto& e : eventsOn(date, offset))
    if (e->id == Id::dayOfArafah) labels.push_back(e);
  std::stable_sort(labels.begin(), labels.end(), [](const IslamicEventPtr& a, const IslamicEventPtr& b) {
    if (displayRank(a->id) != displayRank(b->id)) return displayRank(a->id) < displayRank(b->id);
    return indexOf(a->id) < indexOf(b->id);
  });
  return labels;
}

// Goes through rowsOn, so an event that is only a label does not count by itself.
bool IslamicEventsService::hasEventOn(const core::DateTime& date, int64_t offset) {
  return !rowsOn(date, offset).empty();
}

// Selects by observance, not by listed date: at 02:00 a night listed under the day before is still
// going on, so eventsOn for today would miss it.
IslamicEventList IslamicEventsService::currentRowsAt(const core::DateTime& instant, int64_t offset) {
  IslamicEventList ongoing;
  for (const auto& e : eventsAround(dayOf(instant), offset))
    if (e->isOngoingAt(instant)) ongoing.push_back(e);
  auto sets = idsByDate(ongoing);
  IslamicEventList rows;
  for (const auto& e : ongoing) {
    if (e->id == Id::dayOfArafah || absorbed(*e, idsOn(sets, e->date))) continue;
    rows.push_back(e);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const IslamicEventPtr& a, const IslamicEventPtr& b) {
    // Last evening's night therefore comes before today's events, which start at midnight.
    if (a->observance.start() != b->observance.start()) return a->observance.start() < b->observance.start();
    return displayRank(a->id) < displayRank(b->id);
  });
  return rows;
}

// The status test, not from, sets the lower bound, so a night listed under yesterday stays until
// it ends. The upper bound is inclusive.
IslamicEventList IslamicEventsService::upcomingFrom(const core::DateTime& instant, int64_t offset) {
  const core::DateTime from = dayOf(instant), to = yearsFrom(from, 5);
  IslamicEventList out;
  for (const auto& e : collapsed(eventsBetween(from, to, offset))) {
    if (e->statusAt(instant) != IslamicEventTemporalStatus::past && !(to < e->date)) out.push_back(e);
  }
  return out;
}

IslamicEventList IslamicEventsService::pastBefore(const core::DateTime& instant, int64_t offset) {
  const core::DateTime to = dayOf(instant), from = yearsFrom(to, -1);
  IslamicEventList out;
  for (const auto& e : collapsed(eventsBetween(from, to, offset))) {
    if (e->statusAt(instant) == IslamicEventTemporalStatus::past && !(e->date < from)) out.push_back(e);
  }
  // Reversing gives newest first, and also turns round the rank order within one date.
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace tessarin
