// The header of an "OTT 1" file (line 2): the one validator of both faces. The one reader
// (header_json.h) gives the tree; this checks it member by member and builds the header.
//
// The faces check the same rules, but in orders and words of their own (docs/mirvex-sides.md,
// row 39). Both are data below: each face's order is a list of steps (kAppFace, kExtensionFace)
// and every check has its words for each face in kChecks, where a face that does not make a
// check has none (what the check would catch is then caught by a later one).

#include <algorithm>
#include <charconv>
#include <limits>
#include <span>
#include <unordered_set>

#include "core/json.h"
#include "mirvex/src/published/header_json.h"
#include "mirvex/src/published/ott_internal.h"
#include "mirvex/src/published/published_rule.h"

namespace mirvex::ott {

namespace {

using Kind = HeaderJSON::Kind;
using R = PublishedRule;

// --- the checks and their words ---
// {id} is the zone's or locality's id, {key} a member's key, {value} the text at fault, {kind}
// the kind of value found ("a number"), {last} the last zone index.

// One check: the rule it reports and its words on each face (one text when they agree).
struct Check {
  // A check built from one text is made by both faces, since neither side is left empty, and
  // need() stops on it whichever face is running.
  constexpr Check(R rule, std::string_view both) : rule(rule), app(both), extension(both) {}
  // Either text may be empty, and need() then lets the fault pass on that face. fail() does not
  // look for this, so a check with an empty side has to go through need() or stand behind makes();
  // raised directly, it would give a fault without words.
  constexpr Check(R rule, std::string_view app, std::string_view extension)
      : rule(rule), app(app), extension(extension) {}
  R rule;
  std::string_view app, extension;  // empty: the face does not make the check
};

namespace check {

constexpr Check keyAbsent{R::headerKeyAbsent, "{key} is absent"};
constexpr Check authorityKind{R::headerAuthority, "authority is not a string",
                              "authority is {kind}, not a string"};
// The app has no words for an empty name because its next check catches it: isName("") is false,
// so "" is reported there as not matching the pattern. partEmpty works the same way.
constexpr Check authorityEmpty{R::headerAuthority, "", "authority is empty"};
constexpr Check authorityName{R::headerAuthority, "authority does not match ^[a-z0-9][a-z0-9-]{0,63}$"};
constexpr Check revisionKind{R::headerRevision, "revision is not an integer",
                             "revision is {kind}, not an integer"};
constexpr Check revisionInteger{R::headerRevision, "revision is not an integer",
                                "revision is not a 32-bit integer"};
// The extensions can say "negative" because a value above 2147483647 never gets this far with
// them; integer() has already refused it as not 32-bit. So 3000000000 is "outside 0 to 2147483647"
// in the app and "not a 32-bit integer" in the extensions, while -1 reaches this check on both.
constexpr Check revisionRange{R::headerRevision, "revision is outside 0 to 2147483647",
                              "revision is negative"};
constexpr Check partKind{R::headerPart, "part is not a string", "part is {kind}, not a string"};
constexpr Check partEmpty{R::headerPart, "", "part is empty"};
constexpr Check partName{R::headerPart, "part does not match ^[a-z0-9][a-z0-9-]{0,63}$"};
constexpr Check coverageKind{R::headerCoverage, "coverage is not an array",
                             "coverage is {kind}, not an array"};
// Made by list() before the pair is counted, so for [5] the extensions report the element and the
// app reports that coverage is not [from, to]. With two elements the app meets the wrong kind in
// date(), as a coverage start or end that is not a date.
constexpr Check coverageElement{R::headerCoverage, "", "an element of coverage is {kind}, not a string"};
constexpr Check coveragePair{R::headerCoverage, "coverage is not [from, to]"};
constexpr Check coverageOrder{R::headerCoverageOrder, "coverage ends before it starts"};
constexpr Check columnsKind{R::columnUnknown, "columns is not an array", "columns is {kind}, not an array"};
// Without this check the app goes on to look the element up as a column, so a 5 in columns is
// reported as "5 is not a column name", with the text made by jsonOf().
constexpr Check columnElement{R::columnUnknown, "", "an element of columns is {kind}, not a string"};
constexpr Check columnUnknown{R::columnUnknown, "{value} is not a column name"};
constexpr Check columnDuplicate{R::columnDuplicate, "{value} appears twice in columns"};
constexpr Check columnMissingCore{R::columnMissingCore, "columns lacks {value}"};
constexpr Check asrShadowKind{R::headerAsrShadow, "asrShadow is not an integer",
                              "asrShadow is {kind}, not an integer"};
constexpr Check asrShadowInteger{R::headerAsrShadow, "asrShadow is not an integer",
                                 "asrShadow is not a 32-bit integer"};
constexpr Check asrShadowRange{R::headerAsrShadow, "asrShadow is outside 1 to 2", "asrShadow is not 1 or 2"};
constexpr Check zonesKind{R::zonesEmpty, "zones is not an array", "zones is {kind}, not an array"};
constexpr Check zonesEmpty{R::zonesEmpty, "zones has fewer than 1 entries", "zones is empty"};
constexpr Check zoneKind{R::zoneId, "a zone is not a JSON object", "a zone is {kind}, not an object"};
constexpr Check zoneIdKind{R::zoneId, "a zone id is not a string", "a zone id is {kind}, not a string"};
constexpr Check zoneIdEmpty{R::zoneId, "a zone id is empty"};
constexpr Check zoneIdDuplicate{R::zoneIdDuplicate, "zone id {id} is duplicated"};
constexpr Check offsetsKind{R::zoneOffsetsEmpty, "offsets of {id} is not an array",
                            "offsets of {id} is {kind}, not an array"};
constexpr Check offsetsEmpty{R::zoneOffsetsEmpty, "offsets of {id} has fewer than 1 entries",
                             "offsets of {id} is empty"};
constexpr Check offsetKind{R::zoneOffsetShape, "an offset of {id} is not an array",
                           "an offset of {id} is {kind}, not an array"};
constexpr Check offsetPair{R::zoneOffsetShape, "an offset of {id} is not [date, minutes]"};
// The one check here whose absence changes the rule and not just the words: for [5, 60] the
// extensions report zoneOffsetShape, while the app passes on to date() and reports zoneOffsetDate.
constexpr Check offsetPairDate{R::zoneOffsetShape, "", "an offset of {id} is not [date, minutes]"};
constexpr Check offsetOrder{R::zoneOffsetOrder, "offset dates of {id} are not ascending"};
constexpr Check offsetMinutesKind{R::zoneOffsetRange, "an offset of {id} is not an integer",
                                  "an offset of {id} is {kind}, not an integer"};
constexpr Check offsetMinutesInteger{R::zoneOffsetRange, "an offset of {id} is not an integer",
                                     "an offset of {id} is not a 32-bit integer"};
constexpr Check offsetMinutesRange{R::zoneOffsetRange, "an offset of {id} is outside -1440 to 1440"};
constexpr Check offsetStart{R::zoneOffsetStart, "the first offset of {id} is after coverage starts"};
constexpr Check localitiesKind{R::localitiesEmpty, "localities is not an array",
                               "localities is {kind}, not an array"};
constexpr Check localitiesEmpty{R::localitiesEmpty, "localities has fewer than 1 entries",
                                "localities is empty"};
constexpr Check localityKind{R::localityId, "a locality is not a JSON object",
                             "a locality is {kind}, not an object"};
constexpr Check localityIdKind{R::localityId, "a locality id is not a string",
                               "a locality id is {kind}, not a string"};
// The extensions reach isLocalityId() with the empty id, which it refuses, so they report it as
// malformed. No face can therefore put an empty id into the set of known ids.
constexpr Check localityIdEmpty{R::localityId, "a locality id is empty", ""};
constexpr Check localityIdMalformed{R::localityId, "locality id \"{id}\" is malformed"};
constexpr Check localityIdDuplicate{R::localityIdDuplicate, "locality id {id} is duplicated"};
constexpr Check refKind{R::localityRefShape, "ref of {id} is not an array",
                        "ref of {id} is {kind}, not an array"};
constexpr Check refPair{R::localityRefShape, "ref of {id} is not [lat, lon]"};
constexpr Check latitudeKind{R::localityRefInteger, "ref latitude of {id} is not a 32-bit integer",
                             "a ref value of {id} is {kind}, not an integer"};
constexpr Check latitudeInteger{R::localityRefInteger, "ref latitude of {id} is not a 32-bit integer",
                                "a ref value of {id} is not a 32-bit integer"};
constexpr Check latitudeRange{R::localityRefRange, "ref latitude of {id} is outside -90000000 to 90000000"};
constexpr Check longitudeKind{R::localityRefInteger, "ref longitude of {id} is not a 32-bit integer",
                              "a ref value of {id} is {kind}, not an integer"};
constexpr Check longitudeInteger{R::localityRefInteger, "ref longitude of {id} is not a 32-bit integer",
                                 "a ref value of {id} is not a 32-bit integer"};
constexpr Check longitudeRange{R::localityRefRange,
                               "ref longitude of {id} is outside -180000000 to 180000000"};
constexpr Check namesKind{R::localityNames, "names of {id} is not a JSON object",
                          "names of {id} is not an object"};
constexpr Check nameKind{R::localityNames, "name {key} of {id} is not a string",
                         "name {key} of {id} is {kind}, not a string"};
constexpr Check validityOrder{R::localityValidityOrder, "validTo of {id} is before validFrom"};
constexpr Check successorsKind{R::localitySuccessor, "successors of {id} is not an array",
                               "successors of {id} is {kind}, not an array"};
// The extensions check the whole list before they look at any one successor; the app checks the
// kind of each as it comes to it, with successorKind. For ["unknown", 5] the extensions therefore
// report the 5 and the app the unknown id.
constexpr Check successorElement{R::localitySuccessor, "",
                                 "an element of successors of {id} is {kind}, not a string"};
constexpr Check successorKind{R::localitySuccessor, "a successor of {id} is not a string", ""};
// An empty successor still fails in the extensions, as one that is not in the header, because no
// locality has an empty id.
constexpr Check successorEmpty{R::localitySuccessor, "a successor of {id} is empty", ""};
constexpr Check successorUnknown{R::localitySuccessor, "successor {value} of {id} is not in the header"};
constexpr Check groupKind{R::localityGroup, "group of {id} is not a string",
                          "group of {id} is {kind}, not a string"};
constexpr Check groupEmpty{R::localityGroup, "group of {id} is empty"};
constexpr Check zoneIndexKind{R::localityZone, "zone of {id} is not an integer",
                              "zone of {id} is {kind}, not an integer"};
constexpr Check zoneIndexInteger{R::localityZone, "zone of {id} is not an integer",
                                 "zone of {id} is not a 32-bit integer"};
constexpr Check zoneIndexRange{R::localityZone, "zone of {id} is outside 0 to {last}"};
constexpr Check geometry{R::localityGeometry, "{id} must have exactly one of point and area"};
constexpr Check pointKind{R::localityPointRadius, "point of {id} is not a JSON object",
                          "point of {id} is {kind}, not an object"};
constexpr Check radiusKind{R::localityPointRadius, "radiusM of {id} is not an integer",
                           "radiusM of {id} is {kind}, not an integer"};
constexpr Check radiusInteger{R::localityPointRadius, "radiusM of {id} is not an integer",
                              "radiusM of {id} is not a 32-bit integer"};
constexpr Check radiusRange{R::localityPointRadius, "radiusM of {id} is outside 1 to 2147483647",
                            "radiusM of {id} is below 1"};
constexpr Check areaKind{R::localityAreaPolygons, "area of {id} is not a JSON object",
                         "area of {id} is {kind}, not an object"};
constexpr Check polygonsKind{R::localityAreaPolygons, "polygons of {id} is not an array",
                             "polygons of {id} is {kind}, not an array"};
// Pairs with polygonKind in the same way as the two successor checks do, but with different rules:
// a polygon that is a number falls under localityAreaPolygons in the extensions and
// localityAreaPolyline in the app.
constexpr Check polygonElement{R::localityAreaPolygons, "",
                               "an element of polygons of {id} is {kind}, not a string"};
constexpr Check polygonsEmpty{R::localityAreaPolygons, "polygons of {id} has fewer than 1 entries",
                              "polygons of {id} is empty"};
constexpr Check polygonKind{R::localityAreaPolyline, "a polygon of {id} is not a string", ""};
constexpr Check polygonEmpty{R::localityAreaPolyline, "a polygon of {id} is empty"};
constexpr Check polygonTruncated{R::localityAreaPolyline, "a polygon of {id} is truncated"};
constexpr Check polygonNotEncoded{R::localityAreaPolyline, "a polygon of {id} is not an encoded polyline"};
constexpr Check polygonChunks{R::localityAreaPolyline, "a polygon of {id} has a value of more than 7 chunks",
                              "a polygon of {id} has a value of more than seven chunks"};
constexpr Check polygonOver32Bits{R::localityAreaPolyline,
                                  "a polygon of {id} has a value that does not fit in 32 bits"};
constexpr Check ringOddCount{R::localityAreaRing, "a ring of {id} has an odd value count",
                             "a ring of {id} has an odd number of values"};
constexpr Check ringFewerThanThree{R::localityAreaRing, "a ring of {id} has fewer than three vertices"};
constexpr Check vertexOutside{R::localityAreaVertex, "a vertex of {id} is outside the coordinate range"};
constexpr Check toleranceKind{R::localityAreaTolerance, "toleranceM of {id} is not an integer",
                              "toleranceM of {id} is {kind}, not an integer"};
constexpr Check toleranceInteger{R::localityAreaTolerance, "toleranceM of {id} is not an integer",
                                 "toleranceM of {id} is not a 32-bit integer"};
constexpr Check toleranceRange{R::localityAreaTolerance, "toleranceM of {id} is outside 0 to 2147483647",
                               "toleranceM of {id} is negative"};

}  // namespace check

// A date's words, of the subject the check names ("coverage start", "validTo of P1").
struct DateWords {
  // Used in this order by date(): the value is not a string, its text does not have the form of a
  // date, or the form is right but the calendar has no such day. "2026-02-30" gets as far as the
  // third, which only the app words apart from the second.
  std::string_view notText, notShaped, notDay;
};

// --- the faces' orders ---

enum class Step { keys, authority, revision, part, coverage, columns, asrShadow, zones, localities, records };
// Each zone's and each locality's checks; `pass` ends one pass over all of them.
enum class ZoneStep { object, id, duplicate, offsets, pass };
// Unlike zones, localities have no step of their own for duplicates: localityId() checks for them
// as part of the id step.
enum class LocalityStep { object, id, pass };
// A locality record's members, its ref's values and its area's parts.
enum class Field { ref, names, validity, successors, group, zone, geometry };
// Reading a value and checking its range are separate steps, so that a face can read both numbers
// before it judges either. A range step has to come after the step that reads its value, because
// the values start at 0, which is in range.
enum class RefStep { latitude, latitudeRange, longitude, longitudeRange };
// The rings step walks the list found by the polygons step, so polygons has to come first in every
// order.
enum class AreaStep { polygons, rings, tolerance };

// Holds everything in which the faces differ besides the words in the checks. Validator is written
// once and follows this data, so a change in one face's behaviour belongs in its Face and not in a
// branch of the code.
struct Face {
  // Selects which text of a Check is used, and through that which checks are made at all.
  Side side;
  // A required member that is absent: "header.keyAbsent" (the extensions), or a value of no
  // kind that the member's own check words (the app, which asks for the eight keys first).
  bool absentIsKeyFault;
  // Integers: any JSON integer, then the range (the app); or a 32-bit integer (the extensions;
  // the app's ref values too).
  bool jsonIntegers;
  // Some steps depend on others: zones compares offsets with the start of coverage, and records
  // needs the zones, the list of localities and the full set of ids. An order that breaks this
  // would check against values not yet filled in.
  std::span<const Step> steps;
  std::span<const ZoneStep> zoneSteps;
  std::span<const LocalityStep> localitySteps;
  // Has to include ref, names, group, zone and geometry, since record() builds its result from
  // what these fields leave behind and reads the group through a pointer that starts as null.
  std::span<const Field> fields;
  std::span<const RefStep> refSteps;
  std::span<const AreaStep> areaSteps;
  DateWords dates;
};

// With keys first, a missing top-level member is reported before any fault in the members present,
// and the later steps find all of them there. Authority, revision and part come after localities,
// so a header with a bad authority and a bad zone is reported for its zone.
constexpr Step kAppSteps[] = {Step::keys,  Step::coverage,   Step::columns,   Step::asrShadow,
                              Step::zones, Step::localities, Step::authority, Step::revision,
                              Step::part,  Step::records};
// There is no pass mark, so one zone goes through all its steps before the next is looked at. If
// zone 0 has a bad offset and zone 1 repeats its id, the app reports the offset.
constexpr ZoneStep kAppZoneSteps[] = {ZoneStep::object, ZoneStep::id, ZoneStep::offsets, ZoneStep::duplicate};
// All elements are checked to be objects before any id is read: for a first locality with a
// malformed id and a second that is a number, the app reports the number.
constexpr LocalityStep kAppLocalitySteps[] = {LocalityStep::object, LocalityStep::pass, LocalityStep::id};
constexpr Field kAppFields[] = {Field::ref,   Field::names, Field::validity, Field::successors,
                                Field::group, Field::zone,  Field::geometry};
// The latitude is finished before the longitude is read, so [91000000, "x"] is reported for its
// latitude range.
constexpr RefStep kAppRefSteps[] = {RefStep::latitude, RefStep::latitudeRange, RefStep::longitude,
                                    RefStep::longitudeRange};
constexpr AreaStep kAppAreaSteps[] = {AreaStep::polygons, AreaStep::rings, AreaStep::tolerance};

// There is no keys step, as required() reports a missing member when its own step is reached. A
// header with a malformed authority and no zones is thus reported for the authority.
constexpr Step kExtensionSteps[] = {Step::authority, Step::revision,   Step::part,
                                    Step::coverage,  Step::columns,    Step::asrShadow,
                                    Step::zones,     Step::localities, Step::records};
// The mark splits the work in two: objects, ids and duplicates for all zones, then offsets for all
// zones. If zone 0 has a bad offset and zone 1 repeats its id, the extensions report the
// duplicate.
constexpr ZoneStep kExtensionZoneSteps[] = {ZoneStep::object, ZoneStep::id, ZoneStep::duplicate,
                                            ZoneStep::pass, ZoneStep::offsets};
// One pass with both steps: for a first locality with a malformed id and a second that is a
// number, the extensions report the id.
constexpr LocalityStep kExtensionLocalitySteps[] = {LocalityStep::object, LocalityStep::id};
constexpr Field kExtensionFields[] = {Field::group,    Field::zone,       Field::names,   Field::ref,
                                      Field::validity, Field::successors, Field::geometry};
// Both numbers are read before either range is checked, so [91000000, "x"] is reported for the
// string and not for the latitude.
constexpr RefStep kExtensionRefSteps[] = {RefStep::latitude, RefStep::longitude, RefStep::latitudeRange,
                                          RefStep::longitudeRange};
// The tolerance is checked before any polygon is decoded, so it is the one reported when both it
// and a ring are at fault.
constexpr AreaStep kExtensionAreaSteps[] = {AreaStep::polygons, AreaStep::tolerance, AreaStep::rings};

constexpr Face kAppFace{
    .side = Side::app,
    .absentIsKeyFault = false,
    .jsonIntegers = true,
    .steps = kAppSteps,
    .zoneSteps = kAppZoneSteps,
    .localitySteps = kAppLocalitySteps,
    .fields = kAppFields,
    .refSteps = kAppRefSteps,
    .areaSteps = kAppAreaSteps,
    .dates = {"{subject} is not a YYYY-MM-DD date", "{subject} is not a YYYY-MM-DD date",
              "{subject} is not a calendar day"},
};
constexpr Face kExtensionFace{
    .side = Side::extension,
    .absentIsKeyFault = true,
    .jsonIntegers = false,
    .steps = kExtensionSteps,
    .zoneSteps = kExtensionZoneSteps,
    .localitySteps = kExtensionLocalitySteps,
    .fields = kExtensionFields,
    .refSteps = kExtensionRefSteps,
    .areaSteps = kExtensionAreaSteps,
    .dates = {"{subject} is {kind}, not a string", "{subject} is not a YYYY-MM-DD calendar day",
              "{subject} is not a YYYY-MM-DD calendar day"},
};

// The order matters when more than one member is missing: the app names the first absent one in
// this list.
constexpr std::string_view kKeys[] = {"authority", "revision",  "part",  "coverage",
                                      "columns",   "asrShadow", "zones", "localities"};
// A column's place here is also its index in Header::corePositions, so the two have to be kept in
// step when either changes.
constexpr PublishedColumn kCore[] = {PublishedColumn::fajr, PublishedColumn::sunrise, PublishedColumn::dhuhr,
                                     PublishedColumn::asr,  PublishedColumn::maghrib, PublishedColumn::isha};
// Ref values are whole millionths of a degree, so these limits are 90 and 180 degrees.
// decodeRing() holds the vertices of a ring to the same limits.
constexpr int32_t kLatitudeLimit = 90000000;
constexpr int32_t kLongitudeLimit = 180000000;
// Kept as 64 bits so that values read from the header can be compared with it before they are
// narrowed.
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// Null has to be accepted: fail() prepares the {kind} text for every fault, including those that
// set no value in Say::found.
std::string_view kindText(const HeaderJSON* v) {
  if (!v) return "absent";
  switch (v->kind()) {
    case Kind::object:
      return "an object";
    case Kind::array:
      return "an array";
    case Kind::string:
      return "a string";
    case Kind::number:
      return "a number";
    case Kind::boolean:
      return "a boolean";
    case Kind::null:
      break;
  }
  return "null";
}

// A null pointer, that is an absent member, is of no kind. This is how the app comes to report a
// missing nested member in the words for a wrong kind, such as "a zone id is not a string".
bool is(const HeaderJSON* v, Kind kind) { return v && v->kind() == kind; }

// Authority and part names: ^[a-z0-9][a-z0-9-]{0,63}$
bool isName(std::string_view s) {
  // 64 is the first character plus the up to 63 that may follow it. The empty text has to be
  // refused before s[0] is read.
  if (s.empty() || s.size() > 64) return false;
  auto lowerOrDigit = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  // Only the characters after the first may be a hyphen: "a-1" is a name and "-a1" is not.
  return lowerOrDigit(s[0]) &&
         std::all_of(s.begin() + 1, s.end(), [&](char c) { return lowerOrDigit(c) || c == '-'; });
}

// Locality ids: ^[A-Za-z0-9_.-]{1,32}$
bool isLocalityId(std::string_view s) {
  if (s.empty() || s.size() > 32) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
  });
}

// A number literal as an integer: within 32 bits, beyond them but a JSON integer (within 64
// bits, as the app's JSON reads one), or no integer (a fraction, an exponent, or beyond 64).
enum class IntegerClass { int32, beyond32, notInteger };
// Expects the text of a JSON number, so not an empty one. `value` is meant to be used only when
// the result is int32. "12" gives int32, "3000000000" beyond32, and "1e3", "2.0" and
// "18446744073709551616" give notInteger.
IntegerClass integerClass(std::string_view t, int64_t& value) {
  // Decided by the spelling and not by the value: 2.0 and 1e3 are whole numbers but still do not
  // count as integers here.
  if (t.find_first_of(".eE") != std::string_view::npos) return IntegerClass::notInteger;
  const char* end = t.data() + t.size();
  // Negative numbers are read as signed and the others as unsigned 64-bit, so the integers run
  // from -9223372036854775808 to 18446744073709551615. Reading all of them as signed would turn
  // 9223372036854775808 from beyond32 into notInteger.
  if (t.front() == '-') {
    auto [p, ec] = std::from_chars(t.data(), end, value);
    if (ec != std::errc() || p != end) return IntegerClass::notInteger;
  } else {
    uint64_t u = 0;
    auto [p, ec] = std::from_chars(t.data(), end, u);
    if (ec != std::errc() || p != end) return IntegerClass::notInteger;
    // Returns before the conversion below, which would not keep the value of a number above the
    // signed 64-bit range.
    if (u > static_cast<uint64_t>(kInt32Max)) return IntegerClass::beyond32;
    value = static_cast<int64_t>(u);
  }
  return value < std::numeric_limits<int32_t>::min() || value > kInt32Max ? IntegerClass::beyond32
                                                                          : IntegerClass::int32;
}

// The app's text of a value that is not a column name, as its JSON writer prints it.
core::Json jsonOf(const HeaderJSON& v) {
  // Builds the value again from the leaves up, calling itself for members and elements. Only
  // columns() uses it, and in practice only for the app, because the extensions have refused an
  // element that is not a string before that point.
  switch (v.kind()) {
    case Kind::object: {
      core::Json o = core::Json::object();
      for (size_t i = 0; i < v.memberCount(); ++i) o[v.key(i)] = jsonOf(v.value(i));
      return o;
    }
    case Kind::array: {
      core::Json a = core::Json::array();
      for (const HeaderJSON& e : v.elements()) a.push_back(jsonOf(e));
      return a;
    }
    case Kind::string:
      return v.text();
    case Kind::number:
      // Read again from its literal, so that the writer prints the number in its own form and not
      // as it was spelled in the header.
      return core::Json::parse(v.text());
    case Kind::boolean:
      return v.boolean();
    case Kind::null:
      break;
  }
  return nullptr;
}

// What a fault's words name.
struct Say {
  // These are views and own nothing. The texts they name have to last until fail() has made its
  // message, which a temporary in the same call does.
  std::string_view id = {}, key = {}, value = {};
  const HeaderJSON* found = nullptr;
  int64_t last = 0;
};

// Goes through the tree in the face's order and throws at the first fault, so a Header comes out
// only when every check the face makes has passed. It is for one run: the steps fill h_, ids_ and
// idSet_ as they go, and run() moves the header out at the end.
class Validator {
 public:
  explicit Validator(const Face& face) : face_(face) {}

  Header run(const HeaderJSON& root) {
    for (Step step : face_.steps) {
      switch (step) {
        case Step::keys:
          for (std::string_view key : kKeys) {
            if (!root.member(key)) fail(check::keyAbsent, {.key = key});
          }
          break;
        case Step::authority:
          h_.authority = nameText(required(root, "authority"), check::authorityKind, check::authorityEmpty,
                                  check::authorityName);
          break;
        case Step::revision:
          h_.revision =
              integer(required(root, "revision"),
                      {check::revisionKind, check::revisionInteger, check::revisionRange}, 0, kInt32Max, {});
          break;
        case Step::part:
          h_.part = nameText(required(root, "part"), check::partKind, check::partEmpty, check::partName);
          break;
        case Step::coverage:
          coverage(required(root, "coverage"));
          break;
        case Step::columns:
          columns(required(root, "columns"));
          break;
        case Step::asrShadow:
          // The range 1 to 2 is checked before the cast, so the narrowing to int loses nothing.
          h_.asrShadow = static_cast<int>(
              integer(required(root, "asrShadow"),
                      {check::asrShadowKind, check::asrShadowInteger, check::asrShadowRange}, 1, 2, {}));
          break;
        case Step::zones:
          zones(required(root, "zones"));
          break;
        case Step::localities:
          localities(required(root, "localities"));
          break;
        // Left for last because a record refers to the zones by index and to other localities by
        // id, including ones further down the list.
        case Step::records:
          h_.localities.reserve(localities_->size());
          for (size_t i = 0; i < localities_->size(); ++i) {
            // Position i is the same in the header's list, in ids_ and in the index, so the index
            // leads from an id to its record. The ids are already known to be distinct, so no
            // entry is dropped.
            h_.localities.push_back(record((*localities_)[i], ids_[i]));
            h_.index.emplace(ids_[i], i);
          }
          break;
      }
    }
    return std::move(h_);
  }

 private:
  const Face& face_;
  Header h_;
  // Points into the caller's tree, set by localities() and read by the records step. The tree has
  // to outlive the run.
  const std::vector<HeaderJSON>* localities_ = nullptr;
  std::vector<std::string> ids_;
  // Holds views of the strings in ids_, not copies. Once an id is inserted, ids_ must not grow and
  // its strings must not change, or the views would dangle.
  std::unordered_set<std::string_view> idSet_;

  std::string_view words(const Check& c) const { return face_.side == Side::app ? c.app : c.extension; }
  bool makes(const Check& c) const { return !words(c).empty(); }

  // Throws through raiseRule() whatever the words are. All the placeholders are offered each time,
  // and a text uses those it names.
  [[noreturn]] void fail(const Check& c, const Say& say) const {
    raiseRule(c.rule, fill(words(c), {{"id", say.id},
                                      {"key", say.key},
                                      {"value", say.value},
                                      {"kind", kindText(say.found)},
                                      {"last", std::to_string(say.last)}}));
  }
  // Fails unless `ok`, when the face makes the check.
  void need(bool ok, const Check& c, const Say& say) const {
    // Returns normally when the face lacks the check, even though the condition is false. Code
    // after a need() may rely on the condition only if both faces have words for that check, as
    // they do for the counts of pairs that are then indexed.
    if (!ok && makes(c)) fail(c, say);
  }
  // The member, or nothing; the extensions refuse its absence here, the app at its check.
  const HeaderJSON* required(const HeaderJSON& object, std::string_view key) const {
    // With the app the result may be null. ofKind() and date() both accept that and report it, so
    // the result should go to one of them before it is read.
    const HeaderJSON* v = object.member(key);
    if (!v && face_.absentIsKeyFault) fail(check::keyAbsent, {.key = key});
    return v;
  }
  // Takes `say` by value so that it can add the found value for {kind} without changing the
  // caller's copy. After it returns, the value is present and of the asked kind, so its text or
  // elements can be read without another test.
  const HeaderJSON& ofKind(const HeaderJSON* v, Kind kind, const Check& c, Say say) const {
    say.found = v;
    if (!is(v, kind)) fail(c, say);
    return *v;
  }
  // A list whose elements must be strings: the extensions check every element's kind first.
  const std::vector<HeaderJSON>& list(const HeaderJSON* v, const Check& kindCheck, const Check& elementCheck,
                                      const Say& say) const {
    const auto& elements = ofKind(v, Kind::array, kindCheck, say).elements();
    // On the app, which lacks these element checks, elements of another kind are handed back as
    // they are, and the caller has to test each one itself.
    if (makes(elementCheck)) {
      for (const HeaderJSON& e : elements)
        need(e.kind() == Kind::string, elementCheck, {.id = say.id, .found = &e});
    }
    return elements;
  }

  // An authority or part name: its kind, empty and pattern checks.
  const std::string& nameText(const HeaderJSON* v, const Check& kind, const Check& empty,
                              const Check& pattern) const {
    // The result refers to the text inside the tree, so it lasts only as long as the tree does.
    const std::string& s = ofKind(v, Kind::string, kind, {}).text();
    need(!s.empty(), empty, {});
    need(isName(s), pattern, {});
    return s;
  }

  // An integer from min to max: the checks for a value of another kind, for a number the face
  // does not read as an integer, and for one outside the range.
  struct IntegerChecks {
    const Check &kind, &integer, &range;
  };
  int64_t integer(const HeaderJSON* v, const IntegerChecks& c, int64_t min, int64_t max, Say say,
                  bool thirtyTwoBits = false) const {
    // Only the kind check fills in {kind}; the faults below use the caller's `say` as it came, so
    // the integer and range words cannot name the kind found.
    ofKind(v, Kind::number, c.kind, say);
    int64_t value = 0;
    switch (integerClass(v->text(), value)) {
      case IntegerClass::notInteger:
        fail(c.integer, say);
      case IntegerClass::beyond32:
        // For 3000000000 as a radius the app reports the range and the extensions the integer.
        // `thirtyTwoBits` makes the app answer as the extensions do, which the ref values use.
        // fail() does not return, so no case runs into the next.
        fail(face_.jsonIntegers && !thirtyTwoBits ? c.range : c.integer, say);
      case IntegerClass::int32:
        break;
    }
    if (value < min || value > max) fail(c.range, say);
    return value;
  }

  // A "YYYY-MM-DD" text that names a real day; `subject` names it in the words.
  DateComponents date(const HeaderJSON* v, R rule, std::string_view subject, const Say& say) const {
    // The rule comes from the caller because the same three tests serve coverage, offset dates and
    // validity, each under a rule of its own. A null pointer counts as not a string here.
    if (!is(v, Kind::string)) refuseDate(face_.dates.notText, rule, subject, say, v);
    std::optional<DateComponents> d = isoDateDigits(v->text());
    if (!d) refuseDate(face_.dates.notShaped, rule, subject, say, v);
    if (!isCalendarDay(*d)) refuseDate(face_.dates.notDay, rule, subject, say, v);
    return *d;
  }
  [[noreturn]] static void refuseDate(std::string_view words, R rule, std::string_view subject,
                                      const Say& say, const HeaderJSON* found) {
    // Filled in two steps, because the subject may hold a placeholder itself: "validTo of {id}"
    // first becomes "validTo of P1", which then takes the place of {subject}.
    raiseRule(rule, fill(words, {{"subject", fill(subject, {{"id", say.id}})}, {"kind", kindText(found)}}));
  }

  void coverage(const HeaderJSON* v) {
    const auto& pair = list(v, check::coverageKind, check::coverageElement, {});
    // Both faces have words for this, so from here on the list is known to have two elements and
    // can be indexed.
    need(pair.size() == 2, check::coveragePair, {});
    h_.coverageFirst = dayNumber(date(&pair[0], R::headerCoverage, "coverage start", {}));
    h_.coverageLast = dayNumber(date(&pair[1], R::headerCoverage, "coverage end", {}));
    // Equal days pass: a file may cover a single day, and both ends belong to the coverage.
    need(h_.coverageLast >= h_.coverageFirst, check::coverageOrder, {});
  }

  void columns(const HeaderJSON* v) {
    for (const HeaderJSON& c : list(v, check::columnsKind, check::columnElement, {})) {
      std::optional<PublishedColumn> column;
      if (c.kind() == Kind::string) column = publishedColumnNamed(c.text());
      // Left empty both for a string that names no column and, on the app, for a value that is no
      // string at all. A string is quoted as it stands, anything else as JSON. The text made by
      // dump() is a temporary that lives until fail() has thrown.
      if (!column) {
        fail(check::columnUnknown, {.value = c.kind() == Kind::string ? c.text() : jsonOf(c).dump()});
      }
      if (std::find(h_.columns.begin(), h_.columns.end(), *column) != h_.columns.end()) {
        // The element is surely a string here, since only a string can have given a column.
        fail(check::columnDuplicate, {.value = c.text()});
      }
      h_.columns.push_back(*column);
    }
    // Looks for the core columns in the order of kCore, so if several are missing the first of
    // them is named. If the file lists sunrise first and fajr second, corePositions starts with 1,
    // 0.
    for (size_t k = 0; k < 6; ++k) {
      auto at = std::find(h_.columns.begin(), h_.columns.end(), kCore[k]);
      if (at == h_.columns.end()) fail(check::columnMissingCore, {.value = name(kCore[k])});
      h_.corePositions[k] = static_cast<size_t>(at - h_.columns.begin());
    }
  }

  void zones(const HeaderJSON* v) {
    const auto& zones = ofKind(v, Kind::array, check::zonesKind, {}).elements();
    if (zones.empty()) fail(check::zonesEmpty, {});
    // Sized once, before the steps run, because later passes come back to the same entries and
    // offsets() keeps a view of a zone's id.
    h_.zones.resize(zones.size());
    auto from = face_.zoneSteps.begin();
    while (from != face_.zoneSteps.end()) {
      // Cuts the face's steps into passes at each mark. The app's list has no mark and gives one
      // pass of four steps; the extensions' gives a pass of three and then one of offsets alone.
      // The mark itself is skipped when the next pass begins.
      auto to = std::find(from, face_.zoneSteps.end(), ZoneStep::pass);
      for (size_t i = 0; i < zones.size(); ++i) {
        for (auto s = from; s != to; ++s) zoneStep(*s, zones[i], i);
      }
      from = to == face_.zoneSteps.end() ? to : to + 1;
    }
  }

  void zoneStep(ZoneStep step, const HeaderJSON& zone, size_t i) {
    ZoneOffsets& z = h_.zones[i];
    switch (step) {
      case ZoneStep::object:
        ofKind(&zone, Kind::object, check::zoneKind, {});
        break;
      case ZoneStep::id:
        z.id = ofKind(required(zone, "id"), Kind::string, check::zoneIdKind, {}).text();
        if (z.id.empty()) fail(check::zoneIdEmpty, {});
        break;
      case ZoneStep::duplicate:
        // Compares only with the zones before this one. Their ids are filled in either way,
        // whether the face works zone by zone or pass by pass, and each pair is still compared
        // once.
        for (size_t k = 0; k < i; ++k) {
          if (h_.zones[k].id == z.id) fail(check::zoneIdDuplicate, {.id = z.id});
        }
        break;
      case ZoneStep::offsets:
        offsets(zone, z);
        break;
      case ZoneStep::pass:
        break;
    }
  }

  void offsets(const HeaderJSON& zone, ZoneOffsets& z) const {
    const Say say{.id = z.id};
    const auto& offsets = ofKind(required(zone, "offsets"), Kind::array, check::offsetsKind, say).elements();
    if (offsets.empty()) fail(check::offsetsEmpty, say);
    for (const HeaderJSON& entry : offsets) {
      const auto& pair = ofKind(&entry, Kind::array, check::offsetKind, say).elements();
      need(pair.size() == 2, check::offsetPair, say);
      // Has to come before date(), which would report the same value under another rule.
      need(pair[0].kind() == Kind::string, check::offsetPairDate, say);
      int64_t day = dayNumber(date(&pair[0], R::zoneOffsetDate, "an offset date of {id}", say));
      // Strictly ascending, so a repeated date is refused as well. The first entry has nothing to
      // be compared with. The order is checked before the minutes, so an entry with both faults is
      // reported for its date.
      need(z.days.empty() || day > z.days.back(), check::offsetOrder, say);
      int64_t minutes = integer(
          &pair[1], {check::offsetMinutesKind, check::offsetMinutesInteger, check::offsetMinutesRange}, -1440,
          1440, say);
      // The two lists grow together: minutes[n] is the offset that goes with days[n].
      z.days.push_back(day);
      z.minutes.push_back(static_cast<int>(minutes));
    }
    // Ensures that the first day covered, and so every later one, has an offset dated on or before
    // it. front() is valid because an empty list was refused above. Coverage must have been read
    // by now.
    need(z.days.front() <= h_.coverageFirst, check::offsetStart, say);
  }

  void localities(const HeaderJSON* v) {
    localities_ = &ofKind(v, Kind::array, check::localitiesKind, {}).elements();
    if (localities_->empty()) fail(check::localitiesEmpty, {});
    // Given its full size before any id is stored, so that the strings never move while idSet_
    // holds views of them.
    ids_.resize(localities_->size());
    auto from = face_.localitySteps.begin();
    while (from != face_.localitySteps.end()) {
      auto to = std::find(from, face_.localitySteps.end(), LocalityStep::pass);
      for (size_t i = 0; i < localities_->size(); ++i) {
        for (auto s = from; s != to; ++s) {
          const HeaderJSON& l = (*localities_)[i];
          // A face's list has to name this step before the id step for the same element, since the
          // id is read as a member of an object.
          if (*s == LocalityStep::object) ofKind(&l, Kind::object, check::localityKind, {});
          if (*s == LocalityStep::id) localityId(l, ids_[i]);
        }
      }
      from = to == face_.localitySteps.end() ? to : to + 1;
    }
  }

  void localityId(const HeaderJSON& l, std::string& id) {
    id = ofKind(required(l, "id"), Kind::string, check::localityIdKind, {}).text();
    need(!id.empty(), check::localityIdEmpty, {});
    if (!isLocalityId(id)) fail(check::localityIdMalformed, {.id = id});
    // Inserts a view of the string in ids_, which is why the id is copied there first. insert()
    // reports false for an id already present, so the second of two equal ids is the one that
    // fails.
    if (!idSet_.insert(id).second) fail(check::localityIdDuplicate, {.id = id});
  }

  LocalityRecord record(const HeaderJSON& l, const std::string& id) const {
    const Say say{.id = id};
    int32_t lat = 0, lon = 0;
    Locality::Names names;
    std::optional<DateComponents> validFrom, validTo;
    std::vector<std::string> successors;
    const std::string* group = nullptr;
    size_t zone = 0;
    const HeaderJSON *point = nullptr, *area = nullptr;
    for (Field field : face_.fields) {
      switch (field) {
        case Field::ref:
          // Values are written to lat and lon only after both have passed all their steps.
          ref(required(l, "ref"), say, lat, lon);
          break;
        case Field::names: {
          const HeaderJSON& n = ofKind(required(l, "names"), Kind::object, check::namesKind, say);
          for (size_t i = 0; i < n.memberCount(); ++i) {
            const HeaderJSON& name =
                ofKind(&n.value(i), Kind::string, check::nameKind, {.id = id, .key = n.key(i)});
            names.emplace(n.key(i), name.text());
          }
          break;
        }
        case Field::validity:
          // The validity dates and successors are optional, so they are looked up with member()
          // and not required(): absence is no fault on either face. A member that is present but
          // null still fails, as not a string.
          if (const HeaderJSON* v = l.member("validFrom")) {
            validFrom = date(v, R::localityValidityDate, "validFrom of {id}", say);
          }
          if (const HeaderJSON* v = l.member("validTo")) {
            validTo = date(v, R::localityValidityDate, "validTo of {id}", say);
          }
          // Compared only when both dates are given. The same day for both passes, for a locality
          // in force on that one day.
          need(!validFrom || !validTo || validTo->dayKey() >= validFrom->dayKey(), check::validityOrder, say);
          break;
        case Field::successors:
          if (const HeaderJSON* v = l.member("successors")) {
            for (const HeaderJSON& s : list(v, check::successorsKind, check::successorElement, say)) {
              need(s.kind() == Kind::string, check::successorKind, say);
              need(!s.text().empty(), check::successorEmpty, say);
              // The set was completed by the localities step, so a successor may come later in the
              // list than the locality that names it.
              if (!idSet_.contains(s.text())) fail(check::successorUnknown, {.id = id, .value = s.text()});
              successors.push_back(s.text());
            }
          }
          break;
        case Field::group:
          group = &ofKind(required(l, "group"), Kind::string, check::groupKind, say).text();
          if (group->empty()) fail(check::groupEmpty, say);
          break;
        case Field::zone: {
          // The zones step refused an empty list, so this is at least 0. With three zones it is 2,
          // and a zone of 3 is reported as "outside 0 to 2".
          const int64_t last = static_cast<int64_t>(h_.zones.size()) - 1;
          zone = static_cast<size_t>(integer(
              required(l, "zone"), {check::zoneIndexKind, check::zoneIndexInteger, check::zoneIndexRange}, 0,
              last, {.id = id, .last = last}));
          break;
        }
        case Field::geometry:
          point = l.member("point");
          area = l.member("area");
          // True when both are there or neither is. Only presence is checked here; the contents
          // wait until all fields have passed, so any fault in the other fields is reported before
          // one inside the point or area.
          if ((point == nullptr) == (area == nullptr)) fail(check::geometry, say);
          break;
      }
    }
    // The header's millionths become degrees: 51507400 gives 51.5074. The empty PointGeometry only
    // fills the place until the real geometry is set just below.
    LocalityRecord record{
        Locality(id, *group, std::move(names), Coordinates{lat / 1000000.0, lon / 1000000.0}, validFrom,
                 validTo, std::move(successors)),
        zone, PointGeometry{}};
    // Exactly one of the two pointers is set after the geometry check, so the else branch can rely
    // on having an area.
    if (point) {
      const HeaderJSON& p = ofKind(point, Kind::object, check::pointKind, say);
      record.geometry = PointGeometry{integer(required(p, "radiusM"),
                                              {check::radiusKind, check::radiusInteger, check::radiusRange},
                                              1, kInt32Max, say)};
    } else {
      record.geometry = areaOf(ofKind(area, Kind::object, check::areaKind, say), say);
    }
    // Called last, when both the locality and its geometry are in place.
    finishRecord(record);
    return record;
  }

  void ref(const HeaderJSON* v, const Say& say, int32_t& lat, int32_t& lon) const {
    const auto& pair = ofKind(v, Kind::array, check::refKind, say).elements();
    need(pair.size() == 2, check::refPair, say);
    int64_t values[2] = {0, 0};
    for (RefStep step : face_.refSteps) {
      switch (step) {
        case RefStep::latitude:
          // The bounds given are the whole 32-bit range, so integer() does not raise the range
          // check here; a larger number fails as not an integer on both faces. The limits in
          // degrees are left to the range steps, whose place in the order differs between the
          // faces.
          values[0] = integer(&pair[0], {check::latitudeKind, check::latitudeInteger, check::latitudeRange},
                              INT32_MIN, kInt32Max, say, true);
          break;
        case RefStep::longitude:
          values[1] =
              integer(&pair[1], {check::longitudeKind, check::longitudeInteger, check::longitudeRange},
                      INT32_MIN, kInt32Max, say, true);
          break;
        case RefStep::latitudeRange:
          need(values[0] >= -kLatitudeLimit && values[0] <= kLatitudeLimit, check::latitudeRange, say);
          break;
        case RefStep::longitudeRange:
          need(values[1] >= -kLongitudeLimit && values[1] <= kLongitudeLimit, check::longitudeRange, say);
          break;
      }
    }
    // Within 180000000 by now, so the narrowing keeps both values.
    lat = static_cast<int32_t>(values[0]);
    lon = static_cast<int32_t>(values[1]);
  }

  AreaGeometry areaOf(const HeaderJSON& a, const Say& say) const {
    AreaGeometry geometry;
    const std::vector<HeaderJSON>* polygons = nullptr;
    for (AreaStep step : face_.areaSteps) {
      switch (step) {
        case AreaStep::polygons:
          // Keeps a pointer to the list in the tree, not a copy, for the rings step to walk.
          polygons = &list(required(a, "polygons"), check::polygonsKind, check::polygonElement, say);
          if (polygons->empty()) fail(check::polygonsEmpty, say);
          break;
        case AreaStep::tolerance:
          // Zero is allowed, unlike for a radius: the area then takes in only points inside its
          // rings or less than a rounded millimetre from an edge.
          geometry.toleranceM = integer(
              required(a, "toleranceM"),
              {check::toleranceKind, check::toleranceInteger, check::toleranceRange}, 0, kInt32Max, say);
          break;
        case AreaStep::rings:
          // Each polygon text becomes one ring. contains() counts crossings over all the rings
          // together, so a ring lying inside another cuts a hole in it.
          for (const HeaderJSON& polygon : *polygons) geometry.rings.push_back(ring(polygon, say));
          break;
      }
    }
    return geometry;
  }

  std::vector<int32_t> ring(const HeaderJSON& polygon, const Say& say) const {
    need(polygon.kind() == Kind::string, check::polygonKind, say);
    // decodeRing() would report an empty text as having fewer than three vertices, so it is caught
    // here to get words of its own.
    if (polygon.text().empty()) fail(check::polygonEmpty, say);
    // Filled with latitude and longitude in turn, in millionths of a degree. After a fault it may
    // hold part of a ring, which is dropped when fail() throws.
    std::vector<int32_t> values;
    if (auto fault = decodeRing(polygon.text(), values)) {
      // Indexed by the value of RingFault, so the order has to follow that enum; a fault added or
      // moved there needs the same change here.
      static constexpr const Check* kFaults[] = {&check::polygonTruncated, &check::polygonNotEncoded,
                                                 &check::polygonChunks,    &check::polygonOver32Bits,
                                                 &check::ringOddCount,     &check::ringFewerThanThree,
                                                 &check::vertexOutside};
      fail(*kFaults[static_cast<size_t>(*fault)], say);
    }
    return values;
  }
};

}  // namespace

// Reads the line into a tree and then checks the tree in the face's order. It either returns a
// complete header or throws.
Header parseHeader(std::string_view line, Side side) {
  HeaderJsonFaults faults;
  HeaderJSON root = HeaderJSON::read(line, faults);
  // Faults from the reader are raised before any member is checked, so the validator never works
  // on a tree the reader found fault with.
  if (faults.any()) faults.raise(side);
  // `root` lives until the run is over, which the validator needs because it keeps pointers into
  // the tree. The two faces are constants of the program, so holding a reference to one is no
  // concern.
  return Validator(side == Side::app ? kAppFace : kExtensionFace).run(root);
}

}  // namespace mirvex::ott
