#pragma once
// The rules an "OTT 1" timetable file can break, each with the dotted code that begins the
// message of its core::FormatError ("row.locality: row locality X is not in the header").
// Faults in a row's cells carry the codes of CellRule (delta_cells.h) instead.

#include <iosfwd>
#include <string>
#include <string_view>

namespace mirvex {

enum class OttRule {
  fileEmpty,
  fileLastLineNoLf,
  fileCr,
  fileBom,
  fileMagic,
  fileHeaderAbsent,
  headerJson,
  headerDuplicateKey,
  headerKeyAbsent,
  headerCoverage,
  headerCoverageOrder,
  columnUnknown,
  columnDuplicate,
  columnMissingCore,
  headerAsrShadow,
  zonesEmpty,
  zoneId,
  zoneOffsetsEmpty,
  zoneOffsetShape,
  zoneOffsetDate,
  zoneOffsetOrder,
  zoneOffsetRange,
  zoneOffsetStart,
  zoneIdDuplicate,
  localitiesEmpty,
  localityId,
  localityIdDuplicate,
  headerAuthority,
  headerRevision,
  headerPart,
  localityRefShape,
  localityRefInteger,
  localityRefRange,
  localityNames,
  localityValidityDate,
  localityValidityOrder,
  localitySuccessor,
  localityGroup,
  localityZone,
  localityGeometry,
  localityPointRadius,
  localityAreaPolygons,
  localityAreaPolyline,
  localityAreaRing,
  localityAreaVertex,
  localityAreaTolerance,
  rowFields,
  rowLocality,
  rowDate,
  rowCoverage,
  rowFirstDayLength,
  rowFirstDayDigits,
  rowCoreOrder,
  rowCrossesYear,
  rowEndsAfterCoverage,
  rowOverlap,
};

std::string_view name(OttRule r);  // "fileLastLineNoLf"
std::string toString(OttRule r);   // "OttRule.fileLastLineNoLf"
std::ostream& operator<<(std::ostream& out, OttRule r);
std::string_view code(OttRule r);  // "file.lastLineNoLF"

}  // namespace mirvex
