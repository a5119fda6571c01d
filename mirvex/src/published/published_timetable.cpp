/*
 * Presents the app's face of a timetable over the shared ott::Timetable core: decode opens the
 * core with Side::app, and the queries pass straight to it, so their checks and results come from
 * there.
 */
#include "mirvex/src/published/published_timetable.h"

#include "mirvex/src/published/ott_internal.h"
#include "mirvex/src/published/timetable_core.h"

namespace mirvex {

struct PublishedTimetable::Impl {
  std::unique_ptr<const ott::Timetable> core;
};

PublishedTimetable PublishedTimetable::decode(std::string bytes) {
  auto impl = std::make_unique<Impl>();
  // If open throws, impl is released on the way out and no timetable exists.
  impl->core = ott::Timetable::open(std::move(bytes), Side::app);
  return PublishedTimetable(std::move(impl));
}

PublishedTimetable::PublishedTimetable(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// The moves and the destructor are defaulted here, not in the header, because unique_ptr needs
// Impl complete to destroy it. A moved-from timetable holds a null impl_, which the queries
// dereference, so it must not be queried until it is assigned again.
PublishedTimetable::PublishedTimetable(PublishedTimetable&&) noexcept = default;
PublishedTimetable& PublishedTimetable::operator=(PublishedTimetable&&) noexcept = default;
PublishedTimetable::~PublishedTimetable() = default;

void PublishedTimetable::validateAllRows() const { impl_->core->validateAllRows(); }

const std::string& PublishedTimetable::authority() const { return impl_->core->header().authority; }

std::string PublishedTimetable::revision() const { return std::to_string(impl_->core->header().revision); }

OfficialLookup PublishedTimetable::lookup(const Coordinates& coordinates, const DateComponents& date,
                                          std::optional<std::string_view> localityId) const {
  return impl_->core->lookup(coordinates, date, localityId);
}

std::optional<Locality> PublishedTimetable::localityAt(const Coordinates& coordinates,
                                                       const DateComponents& date) const {
  return impl_->core->localityAt(coordinates, date);
}

std::vector<Locality> PublishedTimetable::localities() const { return impl_->core->localities(); }

std::optional<Locality> PublishedTimetable::locality(std::string_view id) const { return impl_->core->locality(id); }

}  // namespace mirvex
