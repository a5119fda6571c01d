#include "mirvex/src/published/published_timetable.h"

#include <cmath>

#include "core/errors.h"
#include "mirvex/src/internal/number_text.h"
#include "mirvex/src/published/ott_internal.h"
#include "mirvex/src/published/timetable_core.h"

namespace mirvex {

namespace {

void requireOnGlobe(const Coordinates& c) {
  if (!(std::fabs(c.latitude) <= 90)) {
    throw core::ArgumentError("must be a number from -90 to 90", "latitude", numberText(c.latitude));
  }
  if (!(std::fabs(c.longitude) <= 180)) {
    throw core::ArgumentError("must be a number from -180 to 180", "longitude", numberText(c.longitude));
  }
}

}  // namespace

struct PublishedTimetable::Impl {
  std::unique_ptr<const ott::Timetable> core;
};

PublishedTimetable PublishedTimetable::decode(std::string bytes) {
  auto impl = std::make_unique<Impl>();
  impl->core = ott::Timetable::open(std::move(bytes), Side::app);
  return PublishedTimetable(std::move(impl));
}

PublishedTimetable::PublishedTimetable(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PublishedTimetable::PublishedTimetable(PublishedTimetable&&) noexcept = default;
PublishedTimetable& PublishedTimetable::operator=(PublishedTimetable&&) noexcept = default;
PublishedTimetable::~PublishedTimetable() = default;

void PublishedTimetable::validateAllRows() const { impl_->core->validateAllRows(); }

const std::string& PublishedTimetable::authority() const { return impl_->core->header().authority; }

std::string PublishedTimetable::revision() const { return std::to_string(impl_->core->header().revision); }

OfficialLookup PublishedTimetable::lookup(const Coordinates& coordinates, const DateComponents& date,
                                          std::optional<std::string_view> localityId) const {
  ott::requireCalendarDay(date);
  const ott::Header& h = impl_->core->header();
  const ott::LocalityRecord* record = nullptr;
  if (localityId) {
    record = h.find(*localityId);
  } else {
    requireOnGlobe(coordinates);
    record = ott::resolveLocality(h.localities, coordinates, date);
  }
  if (!record) return NoLocality{};
  size_t position = static_cast<size_t>(record - h.localities.data());
  int64_t day = ott::dayNumber(date);
  std::span<const int> values = impl_->core->dayValues(position, day);
  if (values.empty()) return NoRow{record->locality};
  return OfficialRow(record->locality, date, h.asrShadow, h.columns, values, h.zones[record->zone].offsetOn(day));
}

std::optional<Locality> PublishedTimetable::localityAt(const Coordinates& coordinates,
                                                       const DateComponents& date) const {
  ott::requireCalendarDay(date);
  requireOnGlobe(coordinates);
  if (const ott::LocalityRecord* r = ott::resolveLocality(impl_->core->header().localities, coordinates, date)) {
    return r->locality;
  }
  return std::nullopt;
}

std::vector<Locality> PublishedTimetable::localities() const {
  std::vector<Locality> out;
  out.reserve(impl_->core->header().localities.size());
  for (const auto& r : impl_->core->header().localities) out.push_back(r.locality);
  return out;
}

std::optional<Locality> PublishedTimetable::locality(std::string_view id) const {
  if (const ott::LocalityRecord* r = impl_->core->header().find(id)) return r->locality;
  return std::nullopt;
}

}  // namespace mirvex
