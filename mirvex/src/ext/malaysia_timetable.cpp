#include "mirvex/src/ext/malaysia_timetable.h"

#include <cmath>

#include "core/errors.h"
#include "mirvex/src/ext/resource_bundle.h"

namespace mirvex::ext {

namespace {

constexpr PublishedColumn kColumns[] = {
    PublishedColumn::imsak, PublishedColumn::fajr, PublishedColumn::sunrise, PublishedColumn::dhuha,
    PublishedColumn::dhuhr, PublishedColumn::asr,  PublishedColumn::maghrib, PublishedColumn::isha,
};
constexpr int32_t kOffsetMinutes = 480;

bool onGlobe(const Coordinates& c) { return std::fabs(c.latitude) <= 90 && std::fabs(c.longitude) <= 180; }

Locality localityOf(const MalaysiaZone& zone) {
  std::vector<LocalityId> successors;
  for (const std::string& code : zone.record().successors) successors.emplace_back(code);
  return Locality(LocalityId(zone.code()), zone.state(), Locality::Names{{"ms", zone.areas()}}, zone.referencePoint(),
                  zone.validFrom(), zone.validTo(), std::move(successors));
}

}  // namespace

std::string_view MalaysiaTimesLookup::bytesOf(const ResourceBundle& bundle) {
  return bundle.data("malaysia_times", "txt").value_or(std::string_view());
}

MalaysiaTimesLookup::MalaysiaTimesLookup(std::string_view bytes) {
  // The library's own table is the one the app's face indexes already: share its index and
  // its decoded lines.
  if (bytes.data() == mirvex::MalaysiaTimesIndex::embeddedText().data() &&
      bytes.size() == mirvex::MalaysiaTimesIndex::embeddedText().size()) {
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

std::optional<std::array<uint16_t, 8>> MalaysiaTimesLookup::dayMinutes(std::string_view zone, int64_t year,
                                                                      int64_t dayIndex) const {
  if (year < INT32_MIN || year > INT32_MAX) return std::nullopt;
  const CellDays* days = nullptr;
  try {
    days = index_->days(zone, static_cast<int>(year));
  } catch (const core::FormatError&) {
    return std::nullopt;  // dropped; the line is decoded again next time
  }
  if (!days || dayIndex < 0 || static_cast<size_t>(dayIndex) >= days->dayCount() || days->columns() != 8) {
    return std::nullopt;
  }
  std::array<uint16_t, 8> out{};
  auto day = days->day(static_cast<size_t>(dayIndex));
  for (size_t i = 0; i < 8; ++i) out[i] = static_cast<uint16_t>(day[i]);
  return out;
}

MalaysiaOfficialSource::MalaysiaOfficialSource(const MalaysiaTimesLookup& times) : times_(&times) {
  for (const MalaysiaZone& zone : MalaysiaZones::all()) {
    byCode_.insert_or_assign(zone.code(), localities_.size());
    localities_.push_back(localityOf(zone));
  }
}

std::string MalaysiaOfficialSource::revision() const { return std::string(MalaysiaTimetable::revision); }

std::optional<Locality> MalaysiaOfficialSource::locality(const LocalityId& id) const {
  auto it = byCode_.find(id.rawValue);
  if (it == byCode_.end()) return std::nullopt;
  return localities_[it->second];
}

std::optional<Locality> MalaysiaOfficialSource::localityAt(const Coordinates& coordinates,
                                                           const DateComponents& on) const {
  dayNumber(on);
  if (!onGlobe(coordinates)) throw OfficialLookupError::invalidCoordinates(coordinates);
  auto zone = MalaysiaZones::resolve(coordinates, on);
  if (!zone) return std::nullopt;
  return locality(LocalityId(zone->code()));
}

OfficialLookup MalaysiaOfficialSource::lookup(const Coordinates& coordinates, const DateComponents& on,
                                              const std::optional<LocalityId>& localityId) const {
  const int64_t n = dayNumber(on);
  std::optional<MalaysiaZone> zone;
  if (localityId) {
    // By code: the coordinates and the zone's validity are not looked at.
    zone = MalaysiaZones::zone(localityId->rawValue);
  } else {
    if (!onGlobe(coordinates)) throw OfficialLookupError::invalidCoordinates(coordinates);
    zone = MalaysiaZones::resolve(coordinates, on);
  }
  if (!zone) return OfficialLookup::noLocality();
  auto found = locality(LocalityId(zone->code()));
  if (!found) return OfficialLookup::noLocality();
  const int64_t year = *on.year;
  const int64_t index = n - civilDayNumber(year, 1, 1);
  auto minutes = times_->dayMinutes(zone->code(), year, index);
  if (!minutes) return OfficialLookup::noRow(*found);
  CivilDate d = civilDate(n);
  return OfficialLookup::published(OfficialRow(*found, DateComponents(d.year, d.month, d.day), "jakim",
                                               std::string(MalaysiaTimetable::revision), 1, kColumns, *minutes, n,
                                               kOffsetMinutes, OfficialRow::Provenance{*zone}));
}

std::string_view MalaysiaDay::revision() const { return MalaysiaTimetable::revision; }

Instant MalaysiaDay::at(size_t position) const {
  auto minutes = row.minutes();
  double m = position < minutes.size() ? static_cast<double>(minutes[position]) : std::nan("");
  return static_cast<double>(row.dayNumber()) * 86400 + (m - static_cast<double>(row.offsetMinutes())) * 60;
}

const OfficialTimetableSource& MalaysiaTimetable::source() {
  static const MalaysiaOfficialSource source(MalaysiaTimesLookup::shared());
  return source;
}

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
