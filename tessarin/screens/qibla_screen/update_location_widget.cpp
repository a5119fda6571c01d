#include "tessarin/screens/qibla_screen/update_location_widget.h"

#include <array>
#include <cctype>

#include "platform/intl.h"
#include "tessarin/l10n/generated/app_localizations.h"

namespace tessarin {
namespace {

std::string daySuffix(int day) {
  if (day >= 11 && day <= 13) return "th";
  switch (day % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

std::optional<core::DateTime> parseStored(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  try {
    return core::DateTime::parse(*text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::string locationUpdatedDateText(const core::DateTime& t) {
  static constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                          "July",    "August",   "September", "October", "November", "December"};
  auto local = t.toLocal();
  return std::to_string(local.day()) + daySuffix(int(local.day())) + " " + kMonths[size_t(local.month() - 1)];
}

std::string locationUpdatedDateLabel(const core::DateTime& t, std::string_view languageCode) {
  if (languageCode == "en") {
    std::string s = locationUpdatedDateText(t);
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  return platform::DateFormat::skeleton("MMMMd", languageCode).format(t.toLocal());
}

std::string locationUpdatedTimeText(const core::DateTime& t) { return t.toLocal().toString(); }

std::string lastUpdatedText(const AppLocalizations& l10n, const core::DateTime& now,
                            const std::optional<std::string>& storedDate, const std::optional<std::string>& storedTime) {
  auto updated = parseStored(storedTime);
  if (!storedDate || !updated) return l10n.qiblaLocationUpdatedDate("");
  int64_t ageUs = now.microsecondsSinceEpoch() - updated->microsecondsSinceEpoch();
  int64_t minutes = ageUs / 60'000'000;  // whole minutes, truncated
  int64_t hours = ageUs / 3'600'000'000;
  if (minutes < 2) return l10n.qiblaLocationUpdatedMinutes(1);
  if (hours < 1) return l10n.qiblaLocationUpdatedMinutes(minutes);
  if (hours >= 2 && hours < 24) return l10n.qiblaLocationUpdatedHours(hours);
  return l10n.qiblaLocationUpdatedDate(locationUpdatedDateLabel(*updated, l10n.localeName));
}

}  // namespace tessarin
