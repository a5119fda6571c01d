#pragma once
// Every check of an "OTT 1" file has a rule: the app's face names them OttRule and CellRule,
// the extensions' face PublishedRule, in its own order and spelling (fileLastLineNoLF against
// fileLastLineNoLf). The dotted raw values are one text for both: PublishedRule takes them
// from the app's code tables. A fault is thrown as PublishedFormatError, a core::FormatError
// that also carries its rule; the message begins with the raw value and ": ".

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "mirvex/src/data/delta_cells.h"
#include "mirvex/src/published/ott_rule.h"

namespace mirvex {

enum class PublishedRule {
  fileEmpty,
  fileLastLineNoLF,
  fileCR,
  fileBOM,
  fileMagic,
  fileHeaderAbsent,
  headerJSON,
  headerDuplicateKey,
  headerKeyAbsent,
  headerAuthority,
  headerRevision,
  headerPart,
  headerCoverage,
  headerCoverageOrder,
  headerAsrShadow,
  columnUnknown,
  columnDuplicate,
  columnMissingCore,
  zonesEmpty,
  zoneId,
  zoneIdDuplicate,
  zoneOffsetsEmpty,
  zoneOffsetShape,
  zoneOffsetDate,
  zoneOffsetOrder,
  zoneOffsetRange,
  zoneOffsetStart,
  localitiesEmpty,
  localityId,
  localityIdDuplicate,
  localityGroup,
  localityZone,
  localityNames,
  localityRefShape,
  localityRefInteger,
  localityRefRange,
  localityValidityDate,
  localityValidityOrder,
  localitySuccessor,
  localityGeometry,
  localityPointRadius,
  localityAreaPolygons,
  localityAreaTolerance,
  localityAreaPolyline,
  localityAreaRing,
  localityAreaVertex,
  rowFields,
  rowLocality,
  rowDate,
  rowCoverage,
  rowFirstDayLength,
  rowFirstDayDigits,
  cellTruncatedTime,
  cellDigits,
  cellMinute,
  cellHour,
  cellTruncatedDay,
  cellLetter,
  cellDelta,
  rowCoreOrder,
  rowCrossesYear,
  rowEndsAfterCoverage,
  rowOverlap,
};

std::string_view rawValue(PublishedRule rule);  // "file.lastLineNoLF"
std::optional<PublishedRule> publishedRuleNamed(std::string_view rawValue);
std::span<const PublishedRule> allPublishedRules();  // declaration order, 63 rules
PublishedRule publishedRuleOf(OttRule rule);
PublishedRule publishedRuleOf(CellRule rule);

class PublishedFormatError : public core::FormatError {
 public:
  PublishedFormatError(PublishedRule rule, std::string message) : core::FormatError(std::move(message)), rule_(rule) {}
  PublishedRule rule() const { return rule_; }
  // The message as it stands.
  const std::string& description() const { return message(); }
  bool operator==(const PublishedFormatError& o) const { return rule_ == o.rule_ && message() == o.message(); }

 private:
  PublishedRule rule_;
};

// Throws PublishedFormatError with the message "<raw value>: <text>".
[[noreturn]] void raiseRule(PublishedRule rule, std::string_view text);

}  // namespace mirvex
