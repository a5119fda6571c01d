#pragma once
// QiblaDiagnosticsPresenter: the Qibla diagnostics log (qibla_diagnostics_service.h) as a report
// for support staff — one verdict and seven sections of explained rows — and as the plain text
// that is copied, shared or sent, with precise location removed unless the user allowed it.
//
// Pure and stateless; it never fails on a log of any shape: a missing or malformed branch reads
// as an empty map and shows the row's fallback word. The texts are fixed English (support staff
// read them), not catalogue entries.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_fwd.h"

namespace tessarin {

// From worst to best.
enum class QiblaDiagnosticsSeverity { critical, warning, info, healthy };

// A row's state, which the sheet turns into a colour.
enum class QiblaDiagnosticsVisualTone { neutral, waiting, warning, critical };

struct QiblaDiagnosticsVerdict {
  QiblaDiagnosticsSeverity severity = QiblaDiagnosticsSeverity::info;
  std::string title;
  std::string detail;
  bool operator==(const QiblaDiagnosticsVerdict&) const = default;
};

struct QiblaDiagnosticsReportRow {
  std::string label;
  std::string value;        // the display text
  std::string sourceLabel;  // "Qibla screen", "Apple Core Location", ...
  std::string sourceKey;    // the dotted path in the log; two paths joined by " + "
  std::string definition;
  std::string whyItMatters;
  std::optional<std::string> formula{};
  std::optional<std::string> interpretation{};
  std::optional<std::string> privacy{};
  QiblaDiagnosticsVisualTone tone = QiblaDiagnosticsVisualTone::neutral;
  bool operator==(const QiblaDiagnosticsReportRow&) const = default;
};

struct QiblaDiagnosticsReportSection {
  std::string title;
  std::string description;
  std::vector<QiblaDiagnosticsReportRow> rows;
  bool alwaysExpanded = true;  // false: the rows sit behind a collapsed toggle
};

struct QiblaDiagnosticsReport {
  QiblaDiagnosticsVerdict verdict;
  std::vector<QiblaDiagnosticsReportSection> sections;  // always the seven, in order
};

class QiblaDiagnosticsPresenter {
 public:
  static constexpr const char* kRedacted = "[redacted: precise location disabled]";

  // The verdict and the seven sections of the log as collected.
  static QiblaDiagnosticsReport report(const core::Json& log);
  // The report as text over the redacted log, ending with its "Raw Payload" (two-space JSON in
  // the log's order).
  static std::string reportBody(const core::Json& log, bool includePreciseLocation);

  // A copy of the log; without precise location every value under a precise-location key (a
  // number, a map or a list alike) is the redaction text.
  static core::Json redactedDiagnostics(const core::Json& log, bool includePreciseLocation);
  // "latitude", "longitude", "lat", "lng", "coordinate", "coordinates" in any case, or a key
  // ending in "_latitude" / "_longitude".
  static bool isPreciseLocationKey(std::string_view key);
  // The value with every number that JSON cannot carry as the text "NaN", "Infinity" or
  // "-Infinity", so the payload keeps what was measured.
  static core::Json withPrintableNumbers(const core::Json& value);

  // The toolkit every section uses.
  // A map (keys as text), else an empty one.
  static core::Json mapValue(const core::Json& value);
  // Absent: the fallback; a bool "true"/"false"; a number compact; a list its elements'
  // texts joined by ", " ("No items" when empty); a map "Error: <error>" or "<n> fields";
  // text readable (`readableDiagnosticText`).
  static std::string rowDisplay(const core::Json& value, std::string_view fallback);
  // Whole numbers without a point ("15"), others fixed with `fractionDigits` (12.3456 →
  // "12.35"); non-finite ones "NaN", "Infinity", "-Infinity".
  static std::string compactNumber(double value, int fractionDigits = 2);
  // A number: compact, a blank and the unit; anything else its display text.
  static std::string unitValue(const core::Json& value, std::string_view unit, std::string_view fallback,
                               int fractionDigits = 2);
  // (a − b) into −180 < d ≤ 180; absent when either is.
  static std::optional<double> signedDelta(std::optional<double> a, std::optional<double> b);
  // √(x² + y² + z²) when "x", "y" and "z" are numbers.
  static std::optional<double> vectorMagnitude(const core::Json& vector);
  // Identifiers as words ("true_heading" → "True heading", "url_id" → "URL ID"); platform
  // names, times and other text unchanged; blank text "Empty".
  static std::string readableDiagnosticText(std::string_view text);
  // "stored_compass_deviation_degrees" → "Stored Compass Deviation Degrees".
  static std::string label(std::string_view key);
  // The device facts' labels ("OS" → "Operating system"), else `label`.
  static std::string deviceLabel(std::string_view key);
};

}  // namespace tessarin
