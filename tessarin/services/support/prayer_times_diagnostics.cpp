/*
 * Decides whether the prayer-time section may carry coordinates and hands that choice, with the
 * manager and the report time, to the service that writes the section. The choice rests on two
 * texts of the report source, each normalised before it is compared.
 */
#include "tessarin/services/support/prayer_times_diagnostics.h"

#include <cctype>

#include "core/json.h"

namespace tessarin {

namespace {
bool isBlankOrHyphen(unsigned char c) { return std::isspace(c) || c == '-'; }
}  // namespace

runtime::Future<core::Json> PrayerTimesDiagnosticsAdapter::collect(const SupportDiagnosticsContext& context) {
  // A coroutine, so that a failing section fails the future rather than the caller.
  co_return service_.buildLog(manager_, shouldIncludeCoordinateDiagnostics(context.source), context.generatedAt);
}

std::optional<std::string> PrayerTimesDiagnosticsAdapter::normalizeIssueKey(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
  std::string out;
  bool inRun = false;
  for (unsigned char c : text) {
    if (isBlankOrHyphen(c)) {
      // Only the first character of a run writes the underscore, so "Prayer - Times" becomes
      // "prayer_times".
      if (!inRun) out += '_';
      inRun = true;
    } else {
      out += static_cast<char>(std::tolower(c));
      inRun = false;
    }
  }
  return out;
}

bool PrayerTimesDiagnosticsAdapter::shouldIncludeCoordinateDiagnostics(const SupportReportSource& source) {
  for (const std::string* text : {&source.selectedIssueArea, &source.entryPoint}) {
    const auto key = normalizeIssueKey(*text);
    // A blank text gives no key and matches neither name, so a report without an issue area is
    // still judged by its entry point.
    if (key == "location" || key == "prayer_times") return true;
  }
  return false;
}

}  // namespace tessarin
