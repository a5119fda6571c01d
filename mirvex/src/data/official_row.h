#pragma once
// The vocabulary of official timetables, shared by every source: a downloaded "OTT 1"
// timetable (published/), the embedded Malaysian zones (malaysia/) and the app's set of
// downloaded parts. A source answers which locality applies at a point on a day and what that
// locality publishes for the day.

#include <array>
#include <cstddef>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/date_time.h"
#include "mirvex/src/calculation_parameters.h"
#include "mirvex/src/coordinates.h"
#include "mirvex/src/date_components.h"
#include "mirvex/src/day_times.h"

namespace mirvex {

// The columns a timetable may publish, in canonical order; the names are the file's.
enum class PublishedColumn { imsak, fajr, sunrise, dhuha, dhuhr, asr, asrHanafi, maghrib, isha, eid };
inline constexpr size_t kPublishedColumnCount = 10;

std::string_view name(PublishedColumn c);  // "asrHanafi"
std::string toString(PublishedColumn c);   // "PublishedColumn.asrHanafi"
std::ostream& operator<<(std::ostream& out, PublishedColumn c);
std::optional<PublishedColumn> publishedColumnNamed(std::string_view name);
// fajr, sunrise, dhuhr, asr, maghrib and isha: every timetable has them.
constexpr bool isCore(PublishedColumn c) {
  return c == PublishedColumn::fajr || c == PublishedColumn::sunrise || c == PublishedColumn::dhuhr ||
         c == PublishedColumn::asr || c == PublishedColumn::maghrib || c == PublishedColumn::isha;
}

// A town, district or zone with its own times. Immutable; copies share one block. Two
// localities are equal when their ids are.
class Locality {
 public:
  using Names = std::map<std::string, std::string, std::less<>>;  // language code → name

  Locality(std::string id, std::string group, Names names, Coordinates ref,
           std::optional<DateComponents> validFrom, std::optional<DateComponents> validTo,
           std::vector<std::string> successors);

  const std::string& id() const { return d_->id; }
  const std::string& group() const { return d_->group; }
  const Names& names() const { return d_->names; }
  const Coordinates& ref() const { return d_->ref; }
  const std::optional<DateComponents>& validFrom() const { return d_->validFrom; }
  const std::optional<DateComponents>& validTo() const { return d_->validTo; }
  const std::vector<std::string>& successors() const { return d_->successors; }

  // The name in that language, else the English one ("en"), else the id.
  const std::string& name(std::string_view languageCode) const;
  // Within validFrom..validTo (both inclusive), each bound tested only when present.
  bool inForceOn(const DateComponents& day) const;

  bool operator==(const Locality& o) const { return d_ == o.d_ || d_->id == o.d_->id; }
  std::string toString() const { return "Locality(" + d_->id + ")"; }  // "Locality(JHR01)"

 private:
  struct Data {
    std::string id, group;
    Names names;
    Coordinates ref;
    std::optional<DateComponents> validFrom, validTo;
    std::vector<std::string> successors;
  };
  std::shared_ptr<const Data> d_;
};
std::ostream& operator<<(std::ostream& out, const Locality& l);

// One locality's published times for one day: one cell per column, minutes after local
// midnight (0 to 2879, so a time after midnight stays on its day's row).
class OfficialRow {
 public:
  // Throws core::ArgumentError when `cells` and `columns` differ in length or are longer than
  // the ten column names.
  OfficialRow(Locality locality, DateComponents date, int asrShadow, std::span<const PublishedColumn> columns,
              std::span<const int> cells, int zoneOffsetMinutes);

  const Locality& locality() const { return locality_; }
  const DateComponents& date() const { return date_; }
  int asrShadow() const { return asrShadow_; }  // 1 or 2: the factor of the "asr" column
  std::span<const PublishedColumn> columns() const { return {columns_.data(), count_}; }
  std::span<const int> cells() const { return {cells_.data(), count_}; }
  int zoneOffset() const { return zoneOffset_; }  // minutes east of UTC on the row's day

  // 00:00 UTC of the row's day plus the cell less the zone offset; absent without the column.
  std::optional<core::DateTime> published(PublishedColumn column) const;
  std::optional<int> cell(PublishedColumn column) const;

 private:
  Locality locality_;
  DateComponents date_;
  int asrShadow_;
  size_t count_;
  std::array<PublishedColumn, kPublishedColumnCount> columns_{};
  std::array<int, kPublishedColumnCount> cells_{};
  int zoneOffset_;
};

// The locality applies but has no line for the day.
struct NoRow {
  Locality locality;
};
// No locality applies.
struct NoLocality {
  bool operator==(const NoLocality&) const = default;
};
using OfficialLookup = std::variant<OfficialRow, NoRow, NoLocality>;

class OfficialTimetableSource {
 public:
  virtual ~OfficialTimetableSource() = default;
  // The row at the point on the day; with a locality id, that locality's row whatever the
  // point and the locality's validity (an unknown id answers NoLocality).
  virtual OfficialLookup lookup(const Coordinates& coordinates, const DateComponents& date,
                                std::optional<std::string_view> localityId) const = 0;
  virtual std::optional<Locality> localityAt(const Coordinates& coordinates,
                                             const DateComponents& date) const = 0;
  virtual std::vector<Locality> localities() const = 0;
  virtual std::optional<Locality> locality(std::string_view id) const = 0;
};

// The six times of a row as UTC instants, each plus the matching minute adjustment; Asr for
// the parameters' madhab (the row's own column, its "asrHanafi" column, or the row's Asr
// shifted by the solar difference between the two shadow lengths). The row's times carry no
// method adjustments. Throws core::StateError when the shift is undefined at the row's place.
DayTimes assembleOfficialDay(const OfficialRow& row, const CalculationParameters& parameters,
                             const PrayerAdjustments& adjustments);

}  // namespace mirvex
