#include "mirvex/src/ext/published_timetable.h"

#include <cmath>

#include "mirvex/src/published/timetable_core.h"

namespace mirvex::ext {

namespace {

void requireOnGlobe(const Coordinates& c) {
  if (!(std::fabs(c.latitude) <= 90 && std::fabs(c.longitude) <= 180)) {
    throw OfficialLookupError::invalidCoordinates(c);
  }
}

mirvex::DateComponents sharedDay(int64_t n) {
  CivilDate d = civilDate(n);
  return {static_cast<int>(d.year), d.month, d.day};
}

}  // namespace

PublishedTimetable::PublishedTimetable(std::string data)
    : core_(ott::Timetable::open(std::move(data), Side::extension)) {}

std::string PublishedTimetable::authority() const { return core_->header().authority; }

std::string PublishedTimetable::revision() const { return std::to_string(core_->header().revision); }

std::span<const PublishedColumn> PublishedTimetable::columns() const { return core_->header().columns; }

int PublishedTimetable::asrShadow() const { return core_->header().asrShadow; }

std::pair<DateComponents, DateComponents> PublishedTimetable::coverage() const {
  CivilDate from = civilDate(core_->header().coverageFirst), to = civilDate(core_->header().coverageLast);
  return {DateComponents(from.year, from.month, from.day), DateComponents(to.year, to.month, to.day)};
}

std::vector<Locality> PublishedTimetable::localities() const {
  std::vector<Locality> out;
  out.reserve(core_->header().localities.size());
  for (const auto& r : core_->header().localities) out.emplace_back(r.locality);
  return out;
}

std::optional<Locality> PublishedTimetable::locality(const LocalityId& id) const {
  if (const ott::LocalityRecord* r = core_->header().find(id.rawValue)) return Locality(r->locality);
  return std::nullopt;
}

std::optional<Locality> PublishedTimetable::localityAt(const Coordinates& coordinates, const DateComponents& on) const {
  int64_t n = dayNumber(on);
  requireOnGlobe(coordinates);
  if (const ott::LocalityRecord* r =
          ott::resolveLocality(core_->header().localities, coordinates, sharedDay(n), Side::extension)) {
    return Locality(r->locality);
  }
  return std::nullopt;
}

OfficialLookup PublishedTimetable::lookup(const Coordinates& coordinates, const DateComponents& on,
                                          const std::optional<LocalityId>& localityId) const {
  const int64_t n = dayNumber(on);
  const ott::Header& h = core_->header();
  const ott::LocalityRecord* record = nullptr;
  if (localityId) {
    record = h.find(localityId->rawValue);
  } else {
    requireOnGlobe(coordinates);
    record = ott::resolveLocality(h.localities, coordinates, sharedDay(n), Side::extension);
  }
  if (!record) return OfficialLookup::noLocality();
  const auto position = static_cast<size_t>(record - h.localities.data());
  std::span<const int> values = core_->dayValues(position, n);
  if (values.empty()) return OfficialLookup::noRow(Locality(record->locality));
  std::array<uint16_t, kPublishedColumnCount> minutes{};
  for (size_t i = 0; i < values.size(); ++i) minutes[i] = static_cast<uint16_t>(values[i]);
  CivilDate d = civilDate(n);
  return OfficialLookup::published(OfficialRow(Locality(record->locality), DateComponents(d.year, d.month, d.day),
                                               h.authority, std::to_string(h.revision), h.asrShadow, h.columns,
                                               std::span<const uint16_t>(minutes.data(), values.size()), n,
                                               h.zones[record->zone].offsetOn(n), OfficialRow::Provenance{}));
}

void PublishedTimetable::validateAllRows() const { core_->validateAllRows(); }

}  // namespace mirvex::ext
