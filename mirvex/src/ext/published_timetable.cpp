/*
 * Puts the extensions' interface over one constant, shared timetable core, which the constructor
 * opens under the extension side's rules and the getters then read.
 */
#include "mirvex/src/ext/published_timetable.h"

#include "mirvex/src/published/timetable_core.h"

namespace mirvex::ext {

PublishedTimetable::PublishedTimetable(std::string data)
    : core_(ott::Timetable::open(std::move(data), Side::extension)) {}

std::string PublishedTimetable::authority() const { return core_->header().authority; }

std::string PublishedTimetable::revision() const { return std::to_string(core_->header().revision); }

// The reference stays valid while some copy of this timetable still holds the core.
const mirvex::OfficialTimetableSource& PublishedTimetable::shared() const { return *core_; }

std::span<const PublishedColumn> PublishedTimetable::columns() const { return core_->header().columns; }

int PublishedTimetable::asrShadow() const { return core_->header().asrShadow; }

std::pair<DateComponents, DateComponents> PublishedTimetable::coverage() const {
  // The header keeps its coverage as day numbers; both ends are turned into calendar dates.
  CivilDate from = civilDate(core_->header().coverageFirst), to = civilDate(core_->header().coverageLast);
  return {DateComponents(from.year, from.month, from.day), DateComponents(to.year, to.month, to.day)};
}

void PublishedTimetable::validateAllRows() const { core_->validateAllRows(); }

}  // namespace mirvex::ext
