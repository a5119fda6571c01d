/*
 * Answers which zone governs a point on a day and hands out that zone's published times as a row.
 * A lookup goes through the zone, its locality and the decoded days of the year, and gives
 * NoLocality when the first fails or NoRow when the last does. The localities are built once and
 * shared by all instances. malaysiaDayFromRow then turns such a row into eight presented instants.
 */
#include "mirvex/src/malaysia/malaysia_official_source.h"

#include <unordered_map>

#include "core/errors.h"
#include "mirvex/src/malaysia/malaysia_zones.h"

namespace mirvex {

using core::DateTime;
using core::Duration;

namespace {

// The order is a contract: lookup pairs these columns with a day's cells by position, and
// malaysiaDayFromRow fills the fields of MalaysiaDay by the same positions.
constexpr PublishedColumn kColumns[] = {
    PublishedColumn::imsak, PublishedColumn::fajr, PublishedColumn::sunrise, PublishedColumn::dhuha,
    PublishedColumn::dhuhr, PublishedColumn::asr,  PublishedColumn::maghrib, PublishedColumn::isha,
};

// Being transparent, it lets byCode be searched with a string_view without building a string.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// One locality per zone, built from the zone map on first use.
struct Localities {
  std::vector<Locality> list;
  std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> byCode;

  static const Localities& get() {
    static const Localities localities = build();
    return localities;
  }

  // The find is not checked, so the zone must be one that MalaysiaZones::all() lists.
  const Locality& of(const MalaysiaZone& zone) const { return list[byCode.find(zone.code())->second]; }

 private:
  static Localities build() {
    Localities out;
    for (const MalaysiaZone& zone : MalaysiaZones::all()) {
      std::vector<std::string> successors;
      for (const MalaysiaZone& s : zone.successors()) successors.push_back(s.code());
      // The size is read before the locality is appended, so it is the index that locality is
      // about to get.
      out.byCode.emplace(zone.code(), out.list.size());
      out.list.emplace_back(zone.code(), zone.state(), Locality::Names{{"ms", zone.areas()}},
                            Coordinates{zone.latitude(), zone.longitude()}, zone.validFrom(), zone.validTo(),
                            std::move(successors));
    }
    return out;
  }
};

DateTime presentOfficial(const DateTime& t, const std::optional<Duration>& offset) {
  if (!offset) return t.toLocal();
  // The shift comes before the UTC flag, so the clock fields of the result read as the time at
  // that offset.
  return (t + *offset).toUtc();
}

}  // namespace

MalaysiaOfficialSource::MalaysiaOfficialSource() : times_(nullptr) {}

const MalaysiaOfficialSource& malaysiaOfficialSource() {
  static const MalaysiaOfficialSource source;
  return source;
}

OfficialLookup MalaysiaOfficialSource::lookup(const Coordinates& coordinates, const DateComponents& date,
                                              std::optional<std::string_view> zoneCode) const {
  std::optional<MalaysiaZone> zone = zoneCode ? MalaysiaZones::zone(*zoneCode) : MalaysiaZones::resolve(coordinates, date);
  if (!zone) return NoLocality{};
  const Locality& locality = Localities::get().of(*zone);
  const MalaysiaTimesIndex& times = times_ ? *times_ : MalaysiaTimesIndex::embedded();
  const CellDays* days = times.days(zone->code(), date.year);
  // Whole days from 1 January; a date that rolls over into another year falls outside the line.
  int64_t index = (CalendarUtil::resolveTimeByDateComponents(date) - CalendarUtil::resolveTime(date.year, 1, 1))
                      .inDays();
  // 1 January has index 0 and 31 December of a common year 364. The sign is tested before the
  // cast, which would turn a negative index into a huge one.
  if (!days || index < 0 || static_cast<size_t>(index) >= days->dayCount()) return NoRow{locality};
  return OfficialRow(locality, date, 1, kColumns, days->day(static_cast<size_t>(index)), kMalaysiaZoneOffsetMinutes);
}

std::optional<Locality> MalaysiaOfficialSource::localityAt(const Coordinates& coordinates,
                                                           const DateComponents& date) const {
  std::optional<MalaysiaZone> zone = MalaysiaZones::resolve(coordinates, date);
  if (!zone) return std::nullopt;
  return Localities::get().of(*zone);
}

std::vector<Locality> MalaysiaOfficialSource::localities() const { return Localities::get().list; }

std::optional<Locality> MalaysiaOfficialSource::locality(std::string_view id) const {
  const Localities& all = Localities::get();
  auto it = all.byCode.find(id);
  if (it == all.byCode.end()) return std::nullopt;
  return all.list[it->second];
}

MalaysiaDay malaysiaDayFromRow(const OfficialRow& row, std::optional<Duration> offset) {
  const std::string& id = row.locality().id();
  if (!MalaysiaZones::zone(id)) throw core::StateError("unknown Malaysian zone " + id);
  DateTime t[std::size(kColumns)];
  for (size_t i = 0; i < std::size(kColumns); ++i) {
    auto instant = row.published(kColumns[i]);
    if (!instant) {
      throw core::StateError("the Malaysian row of " + id + " has no " + std::string(name(kColumns[i])));
    }
    t[i] = presentOfficial(*instant, offset);
  }
  // Positional: t[i] belongs to kColumns[i], and the fields after the date are declared in that
  // order.
  return {row.date(), t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]};
}

}  // namespace mirvex
