#include "mirvex/src/ext/official.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "core/errors.h"
#include "mirvex/src/internal/asr_shift.h"

namespace mirvex::ext {

namespace {

constexpr std::array kColumns = {PublishedColumn::imsak,   PublishedColumn::fajr,      PublishedColumn::sunrise,
                                 PublishedColumn::dhuha,   PublishedColumn::dhuhr,     PublishedColumn::asr,
                                 PublishedColumn::asrHanafi, PublishedColumn::maghrib, PublishedColumn::isha,
                                 PublishedColumn::eid};

bool fitsInt32(int64_t v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

std::optional<mirvex::DateComponents> sharedDay(const std::optional<DateComponents>& d) {
  if (!d) return std::nullopt;
  auto field = [](const std::optional<int64_t>& v) {
    return v && fitsInt32(*v) ? static_cast<int>(*v) : 0;  // 0 is no month or day: the bound is then ignored
  };
  return mirvex::DateComponents{field(d->year), field(d->month), field(d->day)};
}

std::optional<DateComponents> extDay(const std::optional<mirvex::DateComponents>& d) {
  if (!d) return std::nullopt;
  return DateComponents(d->year, d->month, d->day);
}

// A bound counts only when it is a real day.
std::optional<int64_t> boundDay(const std::optional<mirvex::DateComponents>& d) {
  if (!d || !isValidCivilDate(d->year, d->month, d->day)) return std::nullopt;
  return civilDayNumber(d->year, d->month, d->day);
}

}  // namespace

std::string_view rawValue(PublishedColumn c) { return mirvex::name(c); }

template <>
std::optional<PublishedColumn> fromRawValue<PublishedColumn>(std::string_view raw) {
  return publishedColumnNamed(raw);
}

template <>
std::span<const PublishedColumn> allCases<PublishedColumn>() {
  return kColumns;
}

Locality::Locality(LocalityId id, std::string group, Names names, Coordinates referencePoint,
                   std::optional<DateComponents> validFrom, std::optional<DateComponents> validTo,
                   std::vector<LocalityId> successors)
    : shared_([&] {
        std::vector<std::string> codes;
        codes.reserve(successors.size());
        for (LocalityId& s : successors) codes.push_back(std::move(s.rawValue));
        return mirvex::Locality(std::move(id.rawValue), std::move(group), std::move(names), referencePoint,
                                sharedDay(validFrom), sharedDay(validTo), std::move(codes));
      }()) {}

std::optional<DateComponents> Locality::validFrom() const { return extDay(shared_.validFrom()); }
std::optional<DateComponents> Locality::validTo() const { return extDay(shared_.validTo()); }

std::vector<LocalityId> Locality::successors() const {
  std::vector<LocalityId> out;
  out.reserve(shared_.successors().size());
  for (const std::string& s : shared_.successors()) out.emplace_back(s);
  return out;
}

bool Locality::inForce(const DateComponents& on) const {
  if (!isCalendarDay(on) || !fitsInt32(*on.year)) return false;
  return inForce(civilDayNumber(*on.year, *on.month, *on.day));
}

bool Locality::inForce(int64_t onDay) const {
  if (auto from = boundDay(shared_.validFrom()); from && onDay < *from) return false;
  if (auto to = boundDay(shared_.validTo()); to && onDay > *to) return false;
  return true;
}

std::ostream& operator<<(std::ostream& out, const Locality& l) { return out << l.description(); }

OfficialRow::OfficialRow(Locality locality, DateComponents date, std::string authority, std::string revision,
                         int asrShadow, std::span<const PublishedColumn> columns, std::span<const uint16_t> minutes,
                         int64_t dayNumber, int32_t offsetMinutes, Provenance provenance)
    : locality_(std::move(locality)),
      date_(date),
      authority_(std::move(authority)),
      revision_(std::move(revision)),
      asrShadow_(asrShadow),
      count_(columns.size()),
      dayNumber_(dayNumber),
      offsetMinutes_(offsetMinutes),
      provenance_(std::move(provenance)) {
  if (minutes.size() != columns.size()) {
    throw core::ArgumentError("must have one value per column", "minutes", std::to_string(minutes.size()));
  }
  if (columns.size() > kPublishedColumnCount) {
    throw core::ArgumentError("must name each column at most once", "columns", std::to_string(columns.size()));
  }
  for (size_t i = 0; i < count_; ++i) {
    columns_[i] = columns[i];
    minutes_[i] = minutes[i];
  }
}

std::optional<Instant> OfficialRow::published(PublishedColumn column) const {
  for (size_t i = 0; i < count_; ++i) {
    if (columns_[i] == column) {
      return static_cast<double>(dayNumber_) * 86400 +
             (static_cast<double>(minutes_[i]) - static_cast<double>(offsetMinutes_)) * 60;
    }
  }
  return std::nullopt;
}

std::optional<Instant> OfficialRow::asr(const CalculationParameters& parameters) const {
  auto rowAsr = published(PublishedColumn::asr);
  if (!rowAsr) return std::nullopt;
  const int wanted = parameters.madhab == Madhab::hanafi ? 2 : 1;
  if (wanted == asrShadow_) return rowAsr;
  if (wanted == 2) {
    if (auto hanafi = published(PublishedColumn::asrHanafi)) return hanafi;
  }
  double minutes = asrShiftMinutes(Side::extension, julianDay(date_), locality_.referencePoint(),
                                   parameters.hourAngleCorrection, wanted, asrShadow_);
  double shift = std::floor(minutes + 0.5);
  if (!(shift >= std::numeric_limits<int32_t>::min() && shift <= std::numeric_limits<int32_t>::max())) {
    return std::nullopt;
  }
  return *rowAsr + shift * 60;
}

int64_t dayNumber(const DateComponents& d) {
  if (!d.year || !d.month || !d.day || !fitsInt32(*d.year) || !fitsInt32(*d.month) || !fitsInt32(*d.day) ||
      !isValidCivilDate(*d.year, *d.month, *d.day)) {
    throw OfficialLookupError::invalidDate(d);
  }
  return civilDayNumber(*d.year, *d.month, *d.day);
}

}  // namespace mirvex::ext
