/*
 * Converts a timetable row of local minutes into the six UTC prayer times of its day.
 * assembleOfficialDay draws each time from the row through published(), which applies the zone
 * offset, and then adds the caller's minute adjustment. Asr takes a longer path, because the row
 * may be printed for another shadow factor than the madhab asks for. A missing required column
 * ends in a StateError, so a partly filled day is never returned. Locality supplies the names, the
 * validity range and the reference point used for the Asr shift.
 */
#include "mirvex/src/data/official_row.h"

#include <cmath>
#include <ostream>

#include "core/errors.h"
#include "mirvex/src/enum_names.h"
#include "mirvex/src/internal/asr_shift.h"
#include "mirvex/src/internal/astronomical.h"
#include "mirvex/src/internal/number_text.h"

namespace mirvex {

using core::DateTime;
using core::Duration;

namespace {

// Indexed by the enum's value, and publishedColumnNamed casts an index back to the enum, so the
// order here must stay that of PublishedColumn.
constexpr std::string_view kColumnNames[] = {"imsak", "fajr",      "sunrise", "dhuha", "dhuhr",
                                             "asr",   "asrHanafi", "maghrib", "isha",  "eid"};

DateTime required(const OfficialRow& row, PublishedColumn column) {
  if (auto t = row.published(column)) return *t;
  throw core::StateError("the row of " + row.locality().id() + " has no " + std::string(name(column)));
}

DateTime asrFor(const OfficialRow& row, const CalculationParameters& parameters) {
  DateTime rowAsr = required(row, PublishedColumn::asr);
  int wanted = parameters.madhab == Madhab::hanafi ? 2 : 1;
  if (wanted == row.asrShadow()) return rowAsr;
  // Only factor 2 has a second column to fall back on. A row printed for factor 2 when factor 1 is
  // wanted goes straight to the computed shift.
  if (wanted == 2) {
    if (auto hanafi = row.published(PublishedColumn::asrHanafi)) return *hanafi;
  }
  const Coordinates& ref = row.locality().ref();
  double shift = asrShiftMinutes(Side::app, CalendricalHelper::julianDayByDate(CalendarUtil::resolveTimeByDateComponents(row.date())),
                                 ref, parameters.hourAngleCorrection, wanted, row.asrShadow());
  // Must come before the cast below: converting a NaN or infinity to an integer is undefined
  // behaviour.
  if (!std::isfinite(shift)) {
    std::string w = std::to_string(wanted);
    throw core::StateError(
        "Asr with shadow factor " + w + " is undefined at " + numberText(ref.latitude) + ", " +
        numberText(ref.longitude) + " on " + row.date().toString() +
        ": the sun does not reach one of the two shadow lengths there and the row publishes "
        "no Asr for factor " +
        w);
  }
  // Rounds to the nearest whole minute with halves going up, also for negative shifts: 52.5
  // becomes 53 and -52.5 becomes -52, where std::round would give -53.
  return rowAsr + Duration::minutes(static_cast<int64_t>(std::floor(shift + 0.5)));
}

}  // namespace

MIRVEX_ENUM_TEXT(PublishedColumn, kColumnNames)

std::optional<PublishedColumn> publishedColumnNamed(std::string_view name) {
  for (size_t i = 0; i < kPublishedColumnCount; ++i) {
    if (kColumnNames[i] == name) return static_cast<PublishedColumn>(i);
  }
  return std::nullopt;
}

Locality::Locality(std::string id, std::string group, Names names, Coordinates ref,
                   std::optional<DateComponents> validFrom, std::optional<DateComponents> validTo,
                   std::vector<std::string> successors)
    : d_(std::make_shared<const Data>(Data{std::move(id), std::move(group), std::move(names), ref, validFrom,
                                           validTo, std::move(successors)})) {}

// The returned reference points into the shared block, so it lives as long as some copy of this
// Locality does.
const std::string& Locality::name(std::string_view languageCode) const {
  if (auto it = d_->names.find(languageCode); it != d_->names.end()) return it->second;
  if (auto it = d_->names.find("en"); it != d_->names.end()) return it->second;
  return d_->id;
}

bool Locality::inForceOn(const DateComponents& day) const {
  // Day keys order like the calendar: 7 March 2026 is 20260307, below 20260401 for 1 April.
  int64_t d = day.dayKey();
  if (d_->validFrom && d < d_->validFrom->dayKey()) return false;
  if (d_->validTo && d > d_->validTo->dayKey()) return false;
  return true;
}

std::ostream& operator<<(std::ostream& out, const Locality& l) { return out << l.toString(); }

OfficialRow::OfficialRow(Locality locality, DateComponents date, int asrShadow,
                         std::span<const PublishedColumn> columns, std::span<const int> cells,
                         int zoneOffsetMinutes)
    : locality_(std::move(locality)),
      date_(date),
      asrShadow_(asrShadow),
      count_(columns.size()),
      zoneOffset_(zoneOffsetMinutes) {
  if (cells.size() != columns.size()) {
    throw core::ArgumentError("must have one cell per column", "cells", std::to_string(cells.size()));
  }
  // Together with the equal-length test above, this keeps the copy loop inside the two fixed
  // arrays of ten.
  if (columns.size() > kPublishedColumnCount) {
    throw core::ArgumentError("must name each column at most once", "columns",
                              std::to_string(columns.size()));
  }
  for (size_t i = 0; i < count_; ++i) {
    columns_[i] = columns[i];
    cells_[i] = cells[i];
  }
}

// A linear scan over ten cells at most; if a column were listed twice, its first cell would
// answer.
std::optional<int> OfficialRow::cell(PublishedColumn column) const {
  for (size_t i = 0; i < count_; ++i) {
    if (columns_[i] == column) return cells_[i];
  }
  return std::nullopt;
}

std::optional<DateTime> OfficialRow::published(PublishedColumn column) const {
  auto value = cell(column);
  if (!value) return std::nullopt;
  // With an offset of 480, cell 350 (05:50 local) is -130 minutes, so 21:50 UTC on the day before;
  // cell 1450 (00:10 the next local day) is 970 minutes, so 16:10 UTC on the row's own date.
  return CalendarUtil::resolveTimeByDateComponents(date_) + Duration::minutes(int64_t{*value} - zoneOffset_);
}

// The parameters matter only to Asr here. The minute adjustments come from the separate argument,
// not from the parameters, and no rounding rule is applied.
DayTimes assembleOfficialDay(const OfficialRow& row, const CalculationParameters& parameters,
                             const PrayerAdjustments& adjustments) {
  auto plus = [](const DateTime& t, int minutes) { return t + Duration::minutes(minutes); };
  return DayTimes{
      plus(required(row, PublishedColumn::fajr), adjustments.fajr),
      plus(required(row, PublishedColumn::sunrise), adjustments.sunrise),
      plus(required(row, PublishedColumn::dhuhr), adjustments.dhuhr),
      plus(asrFor(row, parameters), adjustments.asr),
      plus(required(row, PublishedColumn::maghrib), adjustments.maghrib),
      plus(required(row, PublishedColumn::isha), adjustments.isha),
  };
}

}  // namespace mirvex
