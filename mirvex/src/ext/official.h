#pragma once
// The official-timetable vocabulary as the extensions see it: localities, the row of one day,
// the answer of a lookup and its errors, and an official source (the published "OTT 1"
// timetables and the embedded Malaysian one). The values wrap the shared ones of the library
// (data/official_row.h): a locality is the shared block, a row the shared row with what the
// extensions add to it, and a source answers through the one protocol every source follows
// (mirvex::OfficialTimetableSource), with the extensions' checks in front of it.

#include <cstdint>
#include <exception>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "mirvex/src/data/official_row.h"
#include "mirvex/src/ext/calculation_parameters.h"
#include "mirvex/src/ext/date_utilities.h"
#include "mirvex/src/ext/malaysia_zones.h"

namespace mirvex::ext {

using mirvex::isCore;
using mirvex::PublishedColumn;

std::string_view rawValue(PublishedColumn c);  // "asrHanafi"
template <>
std::optional<PublishedColumn> fromRawValue<PublishedColumn>(std::string_view);
template <>
std::span<const PublishedColumn> allCases<PublishedColumn>();

struct LocalityId {
  std::string rawValue;

  LocalityId() = default;
  explicit LocalityId(std::string raw) : rawValue(std::move(raw)) {}
  const std::string& description() const { return rawValue; }
  bool operator==(const LocalityId&) const = default;
};

// One place of a timetable. Equal and hashed by id alone.
class Locality {
 public:
  using Names = mirvex::Locality::Names;

  // Only year, month and day of the bounds are kept.
  Locality(LocalityId id, std::string group, Names names, Coordinates referencePoint,
           std::optional<DateComponents> validFrom, std::optional<DateComponents> validTo,
           std::vector<LocalityId> successors);
  explicit Locality(mirvex::Locality shared) : shared_(std::move(shared)) {}

  LocalityId id() const { return LocalityId(shared_.id()); }
  const std::string& group() const { return shared_.group(); }
  const Names& names() const { return shared_.names(); }
  const Coordinates& referencePoint() const { return shared_.ref(); }
  std::optional<DateComponents> validFrom() const;
  std::optional<DateComponents> validTo() const;
  std::vector<LocalityId> successors() const;

  // The name in that language, else the English one, else the id.
  const std::string& name(std::string_view languageCode) const { return shared_.name(languageCode); }
  // False unless the date is a real day; a bound that is not a real day counts as absent.
  bool inForce(const DateComponents& on) const;
  bool inForce(int64_t onDay) const;

  std::string description() const { return "Locality(" + shared_.id() + ")"; }
  bool operator==(const Locality& o) const { return shared_ == o.shared_; }
  const mirvex::Locality& shared() const { return shared_; }

 private:
  mirvex::Locality shared_;
};
std::ostream& operator<<(std::ostream& out, const Locality& l);

// The day's published times of one locality: minutes after the row's local midnight, one per
// column (0 to 2,879), with the UTC offset in force that day. The shared row (locality, date,
// shadow, columns, minutes, offset) with what the extensions add: the authority and revision
// of its timetable, the day number and where the row came from.
class OfficialRow {
 public:
  // Where the row came from: the embedded Malaysian timetable (with its zone) or a published one.
  struct Provenance {
    std::optional<MalaysiaZone> embeddedMalaysia;  // absent: published
    bool isPublished() const { return !embeddedMalaysia; }
  };

  // Throws core::ArgumentError when `minutes` and `columns` differ in length or name more
  // than the ten columns. Only year, month and day of the date are kept.
  OfficialRow(Locality locality, DateComponents date, std::string authority, std::string revision, int asrShadow,
              std::span<const PublishedColumn> columns, std::span<const uint16_t> minutes, int64_t dayNumber,
              int32_t offsetMinutes, Provenance provenance);
  // A shared row with the extensions' additions.
  OfficialRow(mirvex::OfficialRow shared, std::string authority, std::string revision, int64_t dayNumber,
              Provenance provenance);

  Locality locality() const { return Locality(shared_.locality()); }
  DateComponents date() const;
  const std::string& authority() const { return authority_; }
  const std::string& revision() const { return revision_; }
  int asrShadow() const { return shared_.asrShadow(); }
  std::span<const PublishedColumn> columns() const { return shared_.columns(); }
  std::span<const int> minutes() const { return shared_.cells(); }
  int64_t dayNumber() const { return dayNumber_; }
  int32_t offsetMinutes() const { return shared_.zoneOffset(); }
  const Provenance& provenance() const { return provenance_; }
  const mirvex::OfficialRow& shared() const { return shared_; }

  double utcOffset() const { return offsetMinutes() * 60.0; }
  // dayNumber·86,400 + (minutes − offsetMinutes)·60; nothing without the column.
  std::optional<Instant> published(PublishedColumn column) const;
  // The Asr for the parameters' madhab: the row's own column, its asrHanafi column, or the
  // row's Asr shifted by the solar difference of the two shadow lengths at the locality's
  // reference point; nothing when that difference cannot be computed.
  std::optional<Instant> asr(const CalculationParameters& parameters) const;

 private:
  mirvex::OfficialRow shared_;
  std::string authority_, revision_;
  int64_t dayNumber_;
  Provenance provenance_;
};

struct OfficialLookup {
  struct Published {
    OfficialRow row;
  };
  struct NoRow {
    Locality locality;
  };
  struct NoLocality {};
  std::variant<Published, NoRow, NoLocality> answer;

  static OfficialLookup published(OfficialRow row) { return {Published{std::move(row)}}; }
  static OfficialLookup noRow(Locality locality) { return {NoRow{std::move(locality)}}; }
  static OfficialLookup noLocality() { return {NoLocality{}}; }

  const OfficialRow* row() const {
    auto* p = std::get_if<Published>(&answer);
    return p ? &p->row : nullptr;
  }
  const Locality* noRowLocality() const {
    auto* n = std::get_if<NoRow>(&answer);
    return n ? &n->locality : nullptr;
  }
  bool isNoLocality() const { return std::holds_alternative<NoLocality>(answer); }
};

class OfficialLookupError : public std::exception {
 public:
  enum class Kind { invalidDate, invalidCoordinates };

  static OfficialLookupError invalidDate(const DateComponents& date) { return {Kind::invalidDate, date, {}}; }
  static OfficialLookupError invalidCoordinates(const Coordinates& c) { return {Kind::invalidCoordinates, {}, c}; }

  Kind kind() const { return kind_; }
  const DateComponents& date() const { return date_; }          // invalidDate
  const Coordinates& coordinates() const { return coordinates_; }  // invalidCoordinates
  const char* what() const noexcept override {
    return kind_ == Kind::invalidDate ? "invalidDate" : "invalidCoordinates";
  }
  bool operator==(const OfficialLookupError& o) const {
    return kind_ == o.kind_ && date_ == o.date_ && coordinates_ == o.coordinates_;
  }

 private:
  OfficialLookupError(Kind kind, DateComponents date, Coordinates coordinates)
      : kind_(kind), date_(date), coordinates_(coordinates) {}
  Kind kind_;
  DateComponents date_;
  Coordinates coordinates_;
};

// The day number of a real Gregorian day (year, month and day present, each within 32 bits);
// throws OfficialLookupError::invalidDate with the components otherwise.
int64_t dayNumber(const DateComponents& date);

// An official source as the extensions call it: one source of the library's protocol
// (`shared()`, which the app's face calls directly) with the extensions' checks in front of it
// and their additions on its rows. Lookups and localityAt throw OfficialLookupError
// (invalidDate first, even with a locality id; invalidCoordinates only without one).
class OfficialTimetableSource {
 public:
  virtual ~OfficialTimetableSource() = default;
  virtual std::string authority() const = 0;
  virtual std::string revision() const = 0;
  // The source that answers, in the library's words.
  virtual const mirvex::OfficialTimetableSource& shared() const = 0;

  std::vector<Locality> localities() const;
  // Byte-equal id; validity is not consulted.
  std::optional<Locality> locality(const LocalityId& id) const;
  std::optional<Locality> localityAt(const Coordinates& coordinates, const DateComponents& on) const;
  // With a locality id, that locality's row whatever the point.
  OfficialLookup lookup(const Coordinates& coordinates, const DateComponents& on,
                        const std::optional<LocalityId>& localityId) const;
  OfficialLookup lookup(const Coordinates& coordinates, const DateComponents& on) const {
    return lookup(coordinates, on, std::nullopt);
  }

 protected:
  // Where a row of the shared source came from: published, unless the source says otherwise.
  virtual OfficialRow::Provenance provenanceOf(const mirvex::OfficialRow& row) const;
};

}  // namespace mirvex::ext

template <>
struct std::hash<mirvex::ext::LocalityId> {
  size_t operator()(const mirvex::ext::LocalityId& id) const noexcept { return std::hash<std::string>{}(id.rawValue); }
};
template <>
struct std::hash<mirvex::ext::Locality> {
  size_t operator()(const mirvex::ext::Locality& l) const noexcept { return std::hash<std::string>{}(l.shared().id()); }
};
