/*
 * Gives each OttRule its two texts: the enumerator's name, for name, toString and printing, and
 * the dotted code that begins a fault's message. Both tables stand in the enum's declaration
 * order, so a rule added or moved in ott_rule.h has to be added or moved in both of them at once.
 * PublishedRule takes its raw values from these codes too, so a change to a code reaches the
 * extensions' face as well.
 */
#include "mirvex/src/published/ott_rule.h"

#include <ostream>

#include "mirvex/src/enum_names.h"

namespace mirvex {

namespace {

constexpr std::string_view kNames[] = {
    "fileEmpty",          "fileLastLineNoLf",     "fileCr",
    "fileBom",            "fileMagic",            "fileHeaderAbsent",
    "headerJson",         "headerDuplicateKey",   "headerKeyAbsent",
    "headerCoverage",     "headerCoverageOrder",  "columnUnknown",
    "columnDuplicate",    "columnMissingCore",    "headerAsrShadow",
    "zonesEmpty",         "zoneId",               "zoneOffsetsEmpty",
    "zoneOffsetShape",    "zoneOffsetDate",       "zoneOffsetOrder",
    "zoneOffsetRange",    "zoneOffsetStart",      "zoneIdDuplicate",
    "localitiesEmpty",    "localityId",           "localityIdDuplicate",
    "headerAuthority",    "headerRevision",       "headerPart",
    "localityRefShape",   "localityRefInteger",   "localityRefRange",
    "localityNames",      "localityValidityDate", "localityValidityOrder",
    "localitySuccessor",  "localityGroup",        "localityZone",
    "localityGeometry",   "localityPointRadius",  "localityAreaPolygons",
    "localityAreaPolyline", "localityAreaRing",   "localityAreaVertex",
    "localityAreaTolerance", "rowFields",         "rowLocality",
    "rowDate",            "rowCoverage",          "rowFirstDayLength",
    "rowFirstDayDigits",  "rowCoreOrder",         "rowCrossesYear",
    "rowEndsAfterCoverage", "rowOverlap",
};

// The codes cannot be derived from the names: headerCoverageOrder becomes header.coverage.order,
// but rowCoreOrder becomes row.coreOrder, and fileLastLineNoLf ends in LF here.
constexpr std::string_view kCodes[] = {
    "file.empty",           "file.lastLineNoLF",       "file.cr",
    "file.bom",             "file.magic",              "file.headerAbsent",
    "header.json",          "header.duplicateKey",     "header.keyAbsent",
    "header.coverage",      "header.coverage.order",   "column.unknown",
    "column.duplicate",     "column.missingCore",      "header.asrShadow",
    "zones.empty",          "zone.id",                 "zone.offsets.empty",
    "zone.offset.shape",    "zone.offset.date",        "zone.offset.order",
    "zone.offset.range",    "zone.offset.start",       "zone.id.duplicate",
    "localities.empty",     "locality.id",             "locality.id.duplicate",
    "header.authority",     "header.revision",         "header.part",
    "locality.ref.shape",   "locality.ref.integer",    "locality.ref.range",
    "locality.names",       "locality.validity.date",  "locality.validity.order",
    "locality.successor",   "locality.group",          "locality.zone",
    "locality.geometry",    "locality.point.radius",   "locality.area.polygons",
    "locality.area.polyline", "locality.area.ring",    "locality.area.vertex",
    "locality.area.tolerance", "row.fields",           "row.locality",
    "row.date",             "row.coverage",            "row.firstDay.length",
    "row.firstDay.digits",  "row.coreOrder",           "row.crossesYear",
    "row.endsAfterCoverage", "row.overlap",
};

// rowOverlap stands for the last enumerator, so its value plus one is the number of rules; a rule
// declared after it would not be counted. The two checks catch a missing or extra entry, or two
// literals joined by a lost comma, but not two entries swapped.
static_assert(std::size(kNames) == static_cast<size_t>(OttRule::rowOverlap) + 1);
static_assert(std::size(kCodes) == std::size(kNames));

}  // namespace

MIRVEX_ENUM_TEXT(OttRule, kNames)

std::string_view code(OttRule r) { return detail::enumName(r, kCodes); }

}  // namespace mirvex
