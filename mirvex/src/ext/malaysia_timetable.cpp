/*
 * Answers which official prayer times hold for a Malaysian zone on a day. A zone is found by code
 * or coordinates, its eight minutes are read from the indexed text by day of the year, and the
 * resulting row is turned into instants on request. The zone source keeps a bare pointer to its
 * MalaysiaTimesLookup, which must therefore outlive it; the shared source uses the shared lookup.
 */
#include "mirvex/src/ext/malaysia_timetable.h"

#include <cmath>

#include "core/errors.h"
#include "mirvex/src/ext/resource_bundle.h"

namespace mirvex::ext {

namespace {

// The order is that of the cells in a decoded day: cell i is labelled by entry i, so reordering
// this list alone would mislabel times.
constexpr PublishedColumn kColumns[] = {
    PublishedColumn::imsak, PublishedColumn::fajr, PublishedColumn::sunrise, PublishedColumn::dhuha,
    PublishedColumn::dhuhr, PublishedColumn::asr,  PublishedColumn::maghrib, PublishedColumn::isha,
};
constexpr int32_t kOffsetMinutes = 480;

Locality localityOf(const MalaysiaZone& zone) {
  std::vector<LocalityId> successors;
  for (const std::string& code : zone.record().successors) successors.emplace_back(code);
  return Locality(LocalityId(zone.code()), zone.state(), Locality::Names{{"ms", zone.areas()}}, zone.referencePoint(),
                  zone.validFrom(), zone.validTo(), std::move(successors));
}

}  // namespace

// A missing resource becomes an empty text.
std::string_view MalaysiaTimesLookup::bytesOf(const ResourceBundle& bundle) {
  return bundle.data("malaysia_times", "txt").value_or(std::string_view());
}

MalaysiaTimesLookup::MalaysiaTimesLookup(std::string_view bytes) {
  // The library's own table is the one the app's face indexes already: share its index and
  // its decoded lines.
  if (bytes.data() == mirvex::MalaysiaTimesIndex::embeddedText().data() &&
      bytes.size() == mirvex::MalaysiaTimesIndex::embeddedText().size()) {
    // owned_ stays empty in this case; index_ is what every lookup reads, whoever owns the index.
    index_ = &mirvex::MalaysiaTimesIndex::embedded();
  } else {
    owned_ = std::make_unique<const mirvex::MalaysiaTimesIndex>(bytes);
    index_ = owned_.get();
  }
}

const MalaysiaTimesLookup& MalaysiaTimesLookup::shared() {
  static const MalaysiaTimesLookup lookup(bytesOf(ResourceBundle::module()));
  return lookup;
}

// The day index counts from 0 for 1 January. Nothing is returned when the zone's year is absent or
// unreadable, or the day lies outside it.
std::optional<std::array<uint16_t, 8>> MalaysiaTimesLookup::dayMinutes(std::string_view zone, int64_t year,
                                                                      int64_t dayIndex) const {
  // Without this test the cast to int below could turn a far year into a different, valid one.
  if (year < INT32_MIN || year > INT32_MAX) return std::nullopt;
  const CellDays* days = nullptr;
  try {
    days = index_->days(zone, static_cast<int>(year));
  } catch (const core::FormatError&) {
    return std::nullopt;  // dropped; the line is decoded again next time
  }
  // The column test protects the copy below, which reads exactly eight cells.
  if (!days || dayIndex < 0 || static_cast<size_t>(dayIndex) >= days->dayCount() || days->columns() != 8) {
    return std::nullopt;
  }
  std::array<uint16_t, 8> out{};
  auto day = days->day(static_cast<size_t>(dayIndex));
  for (size_t i = 0; i < 8; ++i) out[i] = static_cast<uint16_t>(day[i]);
  return out;
}

MalaysiaOfficialSource::MalaysiaOfficialSource(const MalaysiaTimesLookup& times) : zones_(times) {}

std::string MalaysiaOfficialSource::revision() const { return std::string(MalaysiaTimetable::revision); }

OfficialRow::Provenance MalaysiaOfficialSource::provenanceOf(const mirvex::OfficialRow& row) const {
  // The locality id is the zone code, as localityOf set it, so it leads back to the zone.
  return {MalaysiaZones::zone(row.locality().id())};
}

MalaysiaOfficialSource::Zones::Zones(const MalaysiaTimesLookup& times) : times_(&times) {
  for (const MalaysiaZone& zone : MalaysiaZones::all()) {
    // The size before the push is the position the new locality will take. Positions stay right
    // while the vector grows, where pointers would not. If a code came twice, the later zone would
    // win.
    byCode_.insert_or_assign(zone.code(), localities_.size());
    localities_.push_back(localityOf(zone).shared());
  }
}

std::optional<mirvex::Locality> MalaysiaOfficialSource::Zones::locality(std::string_view code) const {
  auto it = byCode_.find(code);
  if (it == byCode_.end()) return std::nullopt;
  return localities_[it->second];
}

std::optional<mirvex::Locality> MalaysiaOfficialSource::Zones::localityAt(const Coordinates& coordinates,
                                                                        const mirvex::DateComponents& date) const {
  auto zone = MalaysiaZones::resolve(coordinates, DateComponents(date.year, date.month, date.day));
  if (!zone) return std::nullopt;
  return locality(zone->code());
}

// Tells two failures apart: NoLocality when no zone fits, NoRow when the zone is known but has no
// minutes for that day.
mirvex::OfficialLookup MalaysiaOfficialSource::Zones::lookup(const Coordinates& coordinates,
                                                             const mirvex::DateComponents& date,
                                                             std::optional<std::string_view> zoneCode) const {
  // By code: the coordinates and the zone's validity are not looked at.
  std::optional<MalaysiaZone> zone =
      zoneCode ? MalaysiaZones::zone(*zoneCode)
               : MalaysiaZones::resolve(coordinates, DateComponents(date.year, date.month, date.day));
  if (!zone) return mirvex::NoLocality{};
  auto found = locality(zone->code());
  if (!found) return mirvex::NoLocality{};
  const int64_t n = civilDayNumber(date.year, date.month, date.day);
  // Subtracting the number of 1 January gives the index in the year: 1 March is 60 in 2024, a leap
  // year, and 59 in 2023.
  auto minutes = times_->dayMinutes(zone->code(), date.year, n - civilDayNumber(date.year, 1, 1));
  if (!minutes) return mirvex::NoRow{*found};
  std::array<int, 8> cells{};
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = (*minutes)[i];
  return mirvex::OfficialRow(*found, date, 1, kColumns, cells, kOffsetMinutes);
}

std::string_view MalaysiaDay::revision() const { return MalaysiaTimetable::revision; }

Instant MalaysiaDay::at(size_t position) const {
  auto minutes = row.minutes();
  // A position past the row's cells gives NaN, which carries through the sum, so the caller gets a
  // NaN instant rather than an error.
  double m = position < minutes.size() ? static_cast<double>(minutes[position]) : std::nan("");
  // Cells are local minutes, so the offset is taken off: 350 (5:50) with offset 480 gives -130
  // minutes, 7800 seconds before dayNumber() * 86400.
  return static_cast<double>(row.dayNumber()) * 86400 + (m - static_cast<double>(row.offsetMinutes())) * 60;
}

const OfficialTimetableSource& MalaysiaTimetable::source() {
  // The shared lookup is built while this source is being built, so it is also destroyed after it
  // and the source's pointer stays good.
  static const MalaysiaOfficialSource source(MalaysiaTimesLookup::shared());
  return source;
}

// Passes the code along with the reference point, so the zone is taken by code even on a day
// outside its validity. A failed lookup, a missing row and a row without a Malaysian zone all come
// back as nothing.
std::optional<MalaysiaDay> MalaysiaTimetable::day(const MalaysiaZone& zone, const DateComponents& date) {
  try {
    OfficialLookup found = source().lookup(zone.referencePoint(), date, LocalityId(zone.code()));
    if (const OfficialRow* row = found.row()) {
      if (row->provenance().embeddedMalaysia) return MalaysiaDay{*row->provenance().embeddedMalaysia, *row};
    }
  } catch (const OfficialLookupError&) {
  }
  return std::nullopt;
}

}  // namespace mirvex::ext
