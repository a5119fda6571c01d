/*
 * Ties the extensions' PublishedRule to the app's OttRule and CellRule, and throws the faults that
 * carry it. Two parallel tables, both in PublishedRule's declaration order, do the work: rawValue
 * goes from a PublishedRule to the app's code by index, and publishedRuleOf searches the app's
 * column and answers from the other. raiseRule turns a rule and its words into the exception, with
 * rawValue's text in front. The tables are constant, so the order of calls does not matter.
 */
#include "mirvex/src/published/published_rule.h"

#include <array>

namespace mirvex {

namespace {

using P = PublishedRule;

constexpr std::array kRules = {
    P::fileEmpty,           P::fileLastLineNoLF,     P::fileCR,
    P::fileBOM,             P::fileMagic,            P::fileHeaderAbsent,
    P::headerJSON,          P::headerDuplicateKey,   P::headerKeyAbsent,
    P::headerAuthority,     P::headerRevision,       P::headerPart,
    P::headerCoverage,      P::headerCoverageOrder,  P::headerAsrShadow,
    P::columnUnknown,       P::columnDuplicate,      P::columnMissingCore,
    P::zonesEmpty,          P::zoneId,               P::zoneIdDuplicate,
    P::zoneOffsetsEmpty,    P::zoneOffsetShape,      P::zoneOffsetDate,
    P::zoneOffsetOrder,     P::zoneOffsetRange,      P::zoneOffsetStart,
    P::localitiesEmpty,     P::localityId,           P::localityIdDuplicate,
    P::localityGroup,       P::localityZone,         P::localityNames,
    P::localityRefShape,    P::localityRefInteger,   P::localityRefRange,
    P::localityValidityDate, P::localityValidityOrder, P::localitySuccessor,
    P::localityGeometry,    P::localityPointRadius,  P::localityAreaPolygons,
    P::localityAreaTolerance, P::localityAreaPolyline, P::localityAreaRing,
    P::localityAreaVertex,  P::rowFields,            P::rowLocality,
    P::rowDate,             P::rowCoverage,          P::rowFirstDayLength,
    P::rowFirstDayDigits,   P::cellTruncatedTime,    P::cellDigits,
    P::cellMinute,          P::cellHour,             P::cellTruncatedDay,
    P::cellLetter,          P::cellDelta,            P::rowCoreOrder,
    P::rowCrossesYear,      P::rowEndsAfterCoverage, P::rowOverlap,
};
// The array's length is deduced from its list, so this is what catches a rule left out or an extra
// entry; it does not catch a wrong order.
static_assert(kRules.size() == 63);

// Each rule as the app's face names it: a cell rule or an OttRule.
struct AppRule {
  // Tells which enum the index belongs to; the number alone does not, since rules of both enums
  // are stored as plain ints.
  bool cell;
  int index;
};
constexpr AppRule app(OttRule r) { return {false, static_cast<int>(r)}; }
constexpr AppRule app(CellRule r) { return {true, static_cast<int>(r)}; }

// Entry i must be the app's rule for kRules[i], and the order is not OttRule's own:
// headerAuthority is entry 9 here but 27 in OttRule, so kApp[9] holds {false, 27}. The cell rules
// stand between rowFirstDayDigits and rowCoreOrder, from entry 52 to 58.
constexpr AppRule kApp[] = {
    app(OttRule::fileEmpty),          app(OttRule::fileLastLineNoLf),     app(OttRule::fileCr),
    app(OttRule::fileBom),            app(OttRule::fileMagic),            app(OttRule::fileHeaderAbsent),
    app(OttRule::headerJson),         app(OttRule::headerDuplicateKey),   app(OttRule::headerKeyAbsent),
    app(OttRule::headerAuthority),    app(OttRule::headerRevision),       app(OttRule::headerPart),
    app(OttRule::headerCoverage),     app(OttRule::headerCoverageOrder),  app(OttRule::headerAsrShadow),
    app(OttRule::columnUnknown),      app(OttRule::columnDuplicate),      app(OttRule::columnMissingCore),
    app(OttRule::zonesEmpty),         app(OttRule::zoneId),               app(OttRule::zoneIdDuplicate),
    app(OttRule::zoneOffsetsEmpty),   app(OttRule::zoneOffsetShape),      app(OttRule::zoneOffsetDate),
    app(OttRule::zoneOffsetOrder),    app(OttRule::zoneOffsetRange),      app(OttRule::zoneOffsetStart),
    app(OttRule::localitiesEmpty),    app(OttRule::localityId),           app(OttRule::localityIdDuplicate),
    app(OttRule::localityGroup),      app(OttRule::localityZone),         app(OttRule::localityNames),
    app(OttRule::localityRefShape),   app(OttRule::localityRefInteger),   app(OttRule::localityRefRange),
    app(OttRule::localityValidityDate), app(OttRule::localityValidityOrder), app(OttRule::localitySuccessor),
    app(OttRule::localityGeometry),   app(OttRule::localityPointRadius),  app(OttRule::localityAreaPolygons),
    app(OttRule::localityAreaTolerance), app(OttRule::localityAreaPolyline), app(OttRule::localityAreaRing),
    app(OttRule::localityAreaVertex), app(OttRule::rowFields),            app(OttRule::rowLocality),
    app(OttRule::rowDate),            app(OttRule::rowCoverage),          app(OttRule::rowFirstDayLength),
    app(OttRule::rowFirstDayDigits),  app(CellRule::truncatedTime),       app(CellRule::digits),
    app(CellRule::minute),            app(CellRule::hour),                app(CellRule::truncatedDay),
    app(CellRule::letter),            app(CellRule::delta),               app(OttRule::rowCoreOrder),
    app(OttRule::rowCrossesYear),     app(OttRule::rowEndsAfterCoverage), app(OttRule::rowOverlap),
};
// Equal lengths do not prove equal order: two swapped entries would still compile and trade their
// codes.
static_assert(std::size(kApp) == kRules.size());

}  // namespace

std::string_view rawValue(PublishedRule rule) {
  // The enumerator's value is the index, so rule must be a declared enumerator.
  // PublishedRule::cellDigits is 53, where kApp holds CellRule::digits, and its code comes from
  // the cell rules.
  AppRule a = kApp[static_cast<size_t>(rule)];
  return a.cell ? code(static_cast<CellRule>(a.index)) : code(static_cast<OttRule>(a.index));
}

std::optional<PublishedRule> publishedRuleNamed(std::string_view raw) {
  // The whole raw value must match, letter case included: "file.lastLineNoLF" is found,
  // "file.lastLineNoLf" is not.
  for (PublishedRule r : kRules) {
    if (rawValue(r) == raw) return r;
  }
  return std::nullopt;
}

std::span<const PublishedRule> allPublishedRules() { return kRules; }

PublishedRule publishedRuleOf(OttRule rule) {
  // The flag is compared along with the number, because a CellRule of the same number could
  // otherwise match. OttRule::headerAuthority, 27, is met at i = 9 and answers kRules[9].
  for (size_t i = 0; i < kRules.size(); ++i) {
    if (!kApp[i].cell && kApp[i].index == static_cast<int>(rule)) return kRules[i];
  }
  return PublishedRule::headerJSON;  // every OttRule is in the table
}

PublishedRule publishedRuleOf(CellRule rule) {
  for (size_t i = 0; i < kRules.size(); ++i) {
    if (kApp[i].cell && kApp[i].index == static_cast<int>(rule)) return kRules[i];
  }
  return PublishedRule::cellLetter;  // every CellRule is in the table
}

void raiseRule(PublishedRule rule, std::string_view text) {
  std::string message;
  message.reserve(rawValue(rule).size() + 2 + text.size());
  message.append(rawValue(rule)).append(": ").append(text);
  // The rule travels beside the text, so a handler can test rule() instead of parsing the message.
  throw PublishedFormatError(rule, std::move(message));
}

}  // namespace mirvex
