/*
 * Turns a diagnostics log of any JSON shape into a verdict, a set of explained rows and a plain
 * text report. Lookups answer a missing or wrongly typed branch with null or an empty map, so the
 * verdict rules can read deep paths without checking each level. The display helpers then turn any
 * value into text, with a fallback word for null. The text report redacts the log first and builds
 * its verdict, rows and raw payload from that copy alone. Nothing is kept between calls.
 */
#include "tessarin/services/qibla/qibla_diagnostics_presenter.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>

#include "core/json.h"
#include "tessarin/services/qibla/qibla_diagnostics_sections.h"

namespace tessarin {
namespace {

using Severity = QiblaDiagnosticsSeverity;
using P = QiblaDiagnosticsPresenter;

// These compare plain ASCII ranges, so the result does not depend on the locale and the bytes of a
// non-ASCII character are neither letter nor digit.
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return isLower(c) || isUpper(c); }

std::string lowered(std::string_view s) {
  std::string out(s);
  // The cast is needed because std::tolower is undefined for a negative char, which bytes above
  // 127 can be.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Returns a view into the caller's text, so that text must outlive the result. Blank text gives an
// empty view.
std::string_view trimmedView(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool shouldHumanizeIdentifier(std::string_view text) {
  for (std::string_view platform : {"iOS", "iPadOS", "macOS", "watchOS", "tvOS", "Android"}) {
    if (text == platform) return false;
  }
  if (text.empty() || !isLetter(text.front())) return false;
  // Any other character, such as a blank, colon or point, marks ordinary text, which must be shown
  // as written.
  for (char c : text) {
    if (!isLetter(c) && !isDigit(c) && c != '_') return false;
  }
  if (text.find('_') != std::string_view::npos) return true;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (isLower(text[i]) && isUpper(text[i + 1])) return true;
  }
  // Without an underscore or an inner capital only a wholly lowercase word qualifies: "denied"
  // becomes "Denied", while "GPS" and "mode2" stay as they are.
  for (char c : text) {
    if (!isLower(c)) return false;
  }
  return true;
}

std::string readableIdentifierWord(std::string_view word) {
  std::string w = lowered(word);
  // Only a whole word is raised to capitals: "id" gives "ID", but "ids" stays lowercase.
  if (w == "gps" || w == "id" || w == "url" || w == "x" || w == "y" || w == "z") {
    for (char& c : w) c = char(std::toupper(static_cast<unsigned char>(c)));
  }
  return w;
}

// The text of a value: a string itself, anything else its JSON; absent for null.
std::optional<std::string> textOf(const core::Json& v) {
  if (v.is_null()) return std::nullopt;
  if (v.is_string()) return v.get<std::string>();
  // Invalid UTF-8 is replaced here; with the library's default handler dump would throw on it.
  return v.dump(-1, ' ', false, core::Json::error_handler_t::replace);
}

// isTrue and isFalse are not opposites: for null, a number or the text "false" both answer no. A
// rule therefore chooses whether a missing flag counts, by using isFalse or the negation of
// isTrue.
bool isTrue(const core::Json& v) { return v.is_boolean() && v.get<bool>(); }
bool isFalse(const core::Json& v) { return v.is_boolean() && !v.get<bool>(); }

// Returns a reference into the map, so the map must outlive it and must not be a temporary. The
// static null gives a missing key something lasting to refer to.
const core::Json& at(const core::Json& map, const char* key) {
  static const core::Json kNull;
  if (!map.is_object()) return kNull;
  auto it = map.find(key);
  return it == map.end() ? kNull : *it;
}

core::Json redactValue(std::string_view key, const core::Json& value, bool include) {
  // The key is tested before the shape of the value, so a map or list under a location key is
  // replaced whole. Keys are tested at each depth: {"fix":{"lat":1.5}} keeps "fix" and loses only
  // the number.
  if (!include && P::isPreciseLocationKey(key)) return P::kRedacted;
  if (value.is_object()) {
    core::Json out = core::Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = redactValue(it.key(), it.value(), include);
    return out;
  }
  if (value.is_array()) {
    core::Json out = core::Json::array();
    // An element has no key of its own, so it is passed on with the list's key; maps inside the
    // list are then judged by their own keys.
    for (const auto& element : value) out.push_back(redactValue(key, element, include));
    return out;
  }
  return value;
}

// The verdict's rules in order; the first that applies decides.
QiblaDiagnosticsVerdict reportVerdict(const core::Json& log) {
  // These are copies held for the whole function, which keeps the references that at returns below
  // valid.
  core::Json s = P::mapValue(at(log, "sensor_data"));
  core::Json h = P::mapValue(at(s, "stream_health"));
  core::Json p = P::mapValue(at(log, "permissions"));
  core::Json n = P::mapValue(at(log, "native_diagnostics"));
  core::Json l = P::mapValue(at(n, "core_location"));
  core::Json lh = P::mapValue(at(l, "last_heading"));

  // Only an explicit false counts; a log that lacks the flag goes on to the next rule.
  if (isFalse(at(s, "native_has_compass"))) {
    return {Severity::critical, "Compass unavailable",
            "The native sensor layer reports that this device has no usable compass."};
  }
  // Without native details the app's own stream is the only evidence left, so the verdict rests on
  // that.
  if (n.contains("error") || n.empty()) {
    const core::Json& age = at(h, "last_compass_update_age_ms");
    // Recent means an active flag in either place, a numeric heading and an age of at most 15000
    // ms. A missing age does not count against it, but 15001 does.
    bool recent = (isTrue(at(h, "compass_stream_active")) || isTrue(at(s, "compass_stream_active"))) &&
                  at(s, "device_heading_degrees").is_number() && (!age.is_number() || age.get<double>() <= 15000);
    if (recent) {
      return {Severity::info, "Compass stream active",
              "The app is receiving compass updates. Extra native diagnostic details were not captured in this snapshot."};
    }
    return {Severity::warning, "Native diagnostics unavailable",
            "The extra native diagnostics call did not return compass and motion details for this snapshot."};
  }
  if (isFalse(at(l, "heading_available"))) {
    return {Severity::critical, "Compass unavailable",
            "iOS reports that heading updates are unavailable for this device or session."};
  }
  std::optional<std::string> permission = textOf(at(p, "location_permission"));
  std::optional<std::string> authorization = textOf(at(l, "authorization_status"));
  // The raw words are compared, before any display text is made from them. An absent permission
  // blocks nothing.
  bool permissionBlocks =
      permission && (*permission == "denied" || *permission == "deniedForever" || *permission == "unableToDetermine");
  bool authorizationBlocks = authorization && (*authorization == "denied" || *authorization == "restricted");
  // One of the four signs is enough. This comes before the stream rule, so a stream that is
  // inactive while permission is denied is reported as a permission matter.
  if (isFalse(at(p, "location_services_enabled")) || isFalse(at(l, "location_services_enabled")) || permissionBlocks ||
      authorizationBlocks) {
    return {Severity::warning, "Location permission limiting true north",
            "Location services or authorization state can limit true north. App permission: " +
                P::rowDisplay(at(p, "location_permission"), "Not collected") +
                "; Core Location authorization: " + P::rowDisplay(at(l, "authorization_status"), "Not collected") + "."};
  }
  // Here a missing flag counts as inactive, unlike the isFalse rules above: both streams must say
  // true.
  if (!isTrue(at(h, "compass_stream_active")) || !isTrue(at(l, "heading_updates_active"))) {
    return {Severity::warning, "Compass stream inactive",
            "The app or Core Location heading stream is not currently active in this snapshot."};
  }
  // Also reached when last_heading is missing or is not a map, since mapValue turns both into an
  // empty map.
  if (lh.empty()) {
    return {Severity::warning, "Waiting for heading sample",
            "The stream is present, but the snapshot does not yet contain a native heading sample."};
  }
  std::optional<std::string> source = textOf(at(l, "heading_source"));
  if (!source) source = textOf(at(lh, "selected_heading_source"));
  const core::Json& reason = at(l, "true_heading_unavailable_reason");
  // An absent source equals no text, so it fails here and falls to the next rule. So does
  // true_heading when it comes with a reason for being unavailable.
  if (source == "true_heading" && reason.is_null()) {
    return {Severity::healthy, "True heading available",
            "Core Location selected true_heading and the app compass stream is active."};
  }
  if (source != "magnetic_heading") {
    return {Severity::info, "Native heading available",
            "Native heading data is present. Review the grouped evidence for source, permissions, and stream state."};
  }
  return {Severity::info, "Using magnetic heading",
          "Core Location selected magnetic_heading. True heading unavailable reason: " +
              P::rowDisplay(reason, "Not applicable") + "."};
}

}  // namespace

core::Json QiblaDiagnosticsPresenter::mapValue(const core::Json& value) {
  return value.is_object() ? value : core::Json::object();
}

// The order matters: infinity equals its own floor, so it must be caught before the whole-number
// branch converts to an integer.
std::string QiblaDiagnosticsPresenter::compactNumber(double value, int fractionDigits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == std::floor(value)) {
    // The bound lies well inside the int64 range, so the conversion cannot overflow. It also
    // prints negative zero as "0".
    if (std::fabs(value) < 9e15) return std::to_string(static_cast<int64_t>(value));
    return fmt::format("{:.0f}", value);
  }
  // Wholeness is judged before rounding, so 15.0 gives "15" but 14.999 gives "15.00". A negative
  // digit count is raised to 0, since it is not a valid precision.
  return fmt::format("{:.{}f}", value, std::max(0, fractionDigits));
}

std::string QiblaDiagnosticsPresenter::rowDisplay(const core::Json& value, std::string_view fallback) {
  if (value.is_null()) return std::string(fallback);
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  // Integers are printed before the general number case, because going through double would lose
  // digits of very large ones.
  if (value.is_number_integer()) return value.dump();
  if (value.is_number()) return compactNumber(value.get<double>());
  if (value.is_array()) {
    if (value.empty()) return "No items";
    std::string out;
    // Elements go through the same rules, so a null inside a list shows the fallback word and a
    // nested map its field count.
    for (const auto& element : value) {
      if (!out.empty()) out += ", ";
      out += rowDisplay(element, fallback);
    }
    return out;
  }
  if (value.is_object()) {
    // An error entry wins over the field count and is shown as written, not turned into words; a
    // null one reads "Error: null".
    if (auto it = value.find("error"); it != value.end()) return "Error: " + textOf(*it).value_or("null");
    return std::to_string(value.size()) + " fields";
  }
  if (value.is_string()) return readableDiagnosticText(value.get_ref<const std::string&>());
  return textOf(value).value_or(std::string(fallback));
}

std::string QiblaDiagnosticsPresenter::unitValue(const core::Json& value, std::string_view unit,
                                                 std::string_view fallback, int fractionDigits) {
  // Only numbers get the unit, so a missing value shows the bare fallback: 3.14159 with "m" gives
  // "3.14 m", null just the fallback.
  if (value.is_number()) return compactNumber(value.get<double>(), fractionDigits) + " " + std::string(unit);
  return rowDisplay(value, fallback);
}

std::optional<double> QiblaDiagnosticsPresenter::signedDelta(std::optional<double> a, std::optional<double> b) {
  if (!a || !b) return std::nullopt;
  // fmod keeps the sign of the difference, so a negative result is lifted by 360 before the upper
  // half is folded down. 10 − 350 gives −340, then 20; 350 − 10 gives 340, then −20; a difference
  // of −180 gives 180.
  double d = std::fmod(*a - *b, 360.0);
  if (d < 0) d += 360;
  if (d >= 360) d -= 360;  // a tiny negative remainder rounds up to 360
  if (d > 180) d -= 360;
  return d;
}

std::optional<double> QiblaDiagnosticsPresenter::vectorMagnitude(const core::Json& vector) {
  const core::Json &x = at(vector, "x"), &y = at(vector, "y"), &z = at(vector, "z");
  // One missing or non-numeric axis makes the whole length absent, rather than counting that axis
  // as zero.
  if (!x.is_number() || !y.is_number() || !z.is_number()) return std::nullopt;
  double a = x.get<double>(), b = y.get<double>(), c = z.get<double>();
  return std::sqrt(a * a + b * b + c * c);
}

std::string QiblaDiagnosticsPresenter::readableDiagnosticText(std::string_view text) {
  std::string_view t = trimmedView(text);
  if (t.empty()) return "Empty";
  if (!shouldHumanizeIdentifier(t)) return std::string(t);
  // First pass: underscores become blanks and a blank goes in before a capital that follows a
  // lowercase letter or digit, so "lastFixURL" becomes "last Fix URL". Runs of capitals stay
  // together.
  std::string spaced;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i] == '_' ? ' ' : t[i];
    spaced += c;
    if (i + 1 < t.size() && (isLower(t[i]) || isDigit(t[i])) && isUpper(t[i + 1])) spaced += ' ';
  }
  // Second pass: each word is put in its final case and joined by one blank, giving "Last fix URL"
  // for the example above.
  std::string out;
  size_t i = 0;
  while (i < spaced.size()) {
    while (i < spaced.size() && spaced[i] == ' ') ++i;
    size_t start = i;
    while (i < spaced.size() && spaced[i] != ' ') ++i;
    // Reached when only blanks are left, as after the trailing underscore of "true_"; without it
    // an empty word would add a blank at the end.
    if (i == start) break;
    if (!out.empty()) out += ' ';
    out += readableIdentifierWord(std::string_view(spaced).substr(start, i - start));
  }
  if (!out.empty()) out[0] = char(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

std::string QiblaDiagnosticsPresenter::label(std::string_view key) {
  std::string out;
  size_t i = 0;
  while (i <= key.size()) {
    size_t end = key.find('_', i);
    if (end == std::string_view::npos) end = key.size();
    // Empty pieces from leading, trailing or doubled underscores are skipped, so "a__b" gives "A
    // B" and piece[0] always exists.
    if (end > i) {
      if (!out.empty()) out += ' ';
      std::string piece(key.substr(i, end - i));
      // Only the first letter changes and short forms are not treated specially: "url_id" gives
      // "Url Id" here.
      piece[0] = char(std::toupper(static_cast<unsigned char>(piece[0])));
      out += piece;
    }
    // Steps over the underscore, or past the end of the key after the last piece, which ends the
    // loop.
    i = end + 1;
  }
  return out;
}

std::string QiblaDiagnosticsPresenter::deviceLabel(std::string_view key) {
  if (key == "platform") return "Device platform";
  if (key == "platform_version") return "Device platform version";
  if (key == "device_type") return "Device type";
  if (key == "OS") return "Operating system";
  if (key == "version") return "App version";
  if (key == "build_number") return "Build number";
  return label(key);
}

// The short forms count only as a whole key, so "flat" does not match "lat". The suffixes include
// their underscore: "last_longitude" matches by its ending, the bare "longitude" through the list.
bool QiblaDiagnosticsPresenter::isPreciseLocationKey(std::string_view key) {
  std::string k = lowered(key);
  if (k == "latitude" || k == "longitude" || k == "lat" || k == "lng" || k == "coordinate" || k == "coordinates") {
    return true;
  }
  auto endsWith = [&](std::string_view tail) {
    // The length is tested first because the subtraction is unsigned and would wrap for a key
    // shorter than the tail.
    return k.size() >= tail.size() && std::string_view(k).substr(k.size() - tail.size()) == tail;
  };
  return endsWith("_latitude") || endsWith("_longitude");
}

core::Json QiblaDiagnosticsPresenter::redactedDiagnostics(const core::Json& log, bool includePreciseLocation) {
  core::Json out = core::Json::object();
  // A log that is not a map has no keys to judge, so the result is an empty map.
  if (!log.is_object()) return out;
  for (auto it = log.begin(); it != log.end(); ++it) {
    out[it.key()] = redactValue(it.key(), it.value(), includePreciseLocation);
  }
  return out;
}

core::Json QiblaDiagnosticsPresenter::withPrintableNumbers(const core::Json& value) {
  if (value.is_number_float()) {
    double d = value.get<double>();
    // The library writes non-finite numbers as null, which would make a measured NaN look like a
    // missing value.
    return std::isfinite(d) ? value : core::Json(compactNumber(d));
  }
  if (value.is_object()) {
    core::Json out = core::Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = withPrintableNumbers(it.value());
    return out;
  }
  if (value.is_array()) {
    core::Json out = core::Json::array();
    for (const auto& element : value) out.push_back(withPrintableNumbers(element));
    return out;
  }
  return value;
}

QiblaDiagnosticsReport QiblaDiagnosticsPresenter::report(const core::Json& log) {
  return {reportVerdict(log), qibla_diagnostics::sections(log)};
}

std::string QiblaDiagnosticsPresenter::reportBody(const core::Json& log, bool includePreciseLocation) {
  core::Json redacted = redactedDiagnostics(log, includePreciseLocation);
  // The verdict reads no location key, so redaction does not change it. In rows the redaction text
  // passes through unchanged, because its leading bracket keeps it from being taken for an
  // identifier.
  QiblaDiagnosticsReport r = report(redacted);
  std::string out;
  // Room for a typical report, to avoid repeated growth; a longer one still fits, as the string
  // grows by itself.
  out.reserve(32 * 1024);
  auto line = [&out](std::string_view text) {
    out += text;
    out += '\n';
  };
  line("Qibla Diagnostics Report");
  line("Generated: " + rowDisplay(at(redacted, "generated_at"), "Not collected"));
  line(std::string("Precise location included: ") + (includePreciseLocation ? "true" : "false"));
  line("");
  line("Verdict");
  line(r.verdict.title + ": " + r.verdict.detail);
  line("");
  for (const auto& section : r.sections) {
    line(section.title);
    line(section.description);
    for (const auto& row : section.rows) {
      line("- " + row.label + ": " + row.value + " [" + row.sourceLabel + "]");
      line("  Definition: " + row.definition);
      line("  Why it matters: " + row.whyItMatters);
      line("  Source: " + row.sourceKey);
      // These three lines appear only for rows that carry the text, so the number of lines per row
      // varies.
      if (row.formula) line("  Formula: " + *row.formula);
      if (row.interpretation) line("  Interpretation: " + *row.interpretation);
      if (row.privacy) line("  Privacy: " + *row.privacy);
    }
    line("");
  }
  line("Raw Payload");
  // Non-finite numbers are converted only for this dump, since the rows above already print them
  // through compactNumber. Invalid UTF-8 is replaced so that a damaged string cannot make the
  // report throw.
  line(withPrintableNumbers(redacted).dump(2, ' ', false, core::Json::error_handler_t::replace));
  return out;
}

}  // namespace tessarin
