/*
 * Writes and reads a notification's payload text: a prayer name, one blank, then an ISO 8601 time.
 * parse() takes the first two blank-separated parts, so a name given to create() must contain no
 * blank itself. The remaining methods compare or format the name without regard to its case.
 */
#include "tessarin/utils/notifications/notification_payload.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/time_zone.h"

namespace tessarin {

std::string NotificationPayload::create(std::string_view prayerName, const core::DateTime& time) {
  return std::string(prayerName) + " " + time.toIso8601String();
}

std::string NotificationPayload::create(std::string_view prayerName, const core::ZonedDateTime& time) {
  core::WallFields f = time.fields();
  char b[64];
  std::snprintf(b, sizeof b, "%04lld-%02d-%02dT%02d:%02d:%02d.%03d", (long long)f.year, f.month, f.day, f.hour, f.minute,
                f.second, f.millisecond);
  std::string out = std::string(prayerName) + " " + b;
  // Decided by the zone, not the offset: another zone that happens to be at zero offset gets
  // "+0000".
  if (time.zone().isUtc()) return out + "Z";
  int64_t m = time.timeZoneOffset().inMinutes();
  // The sign is written separately and the parts come from the absolute value, so -210 minutes
  // gives "-0330" and 330 gives "+0530".
  std::snprintf(b, sizeof b, "%c%02d%02d", m < 0 ? '-' : '+', int(std::llabs(m) / 60), int(std::llabs(m) % 60));
  return out + b;
}

std::optional<NotificationPayload> NotificationPayload::parse(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  std::vector<std::string_view> parts;
  std::string_view rest = *text;
  while (true) {
    size_t blank = rest.find(' ');
    // Each blank ends a part, so two blanks in a row leave an empty second part, not the time.
    parts.push_back(rest.substr(0, blank));
    if (blank == std::string_view::npos) break;
    rest.remove_prefix(blank + 1);
  }
  // Parts after the second are ignored; a missing time or an empty name gives no payload.
  if (parts.size() < 2 || parts[0].empty()) return std::nullopt;
  std::optional<core::DateTime> time = core::DateTime::tryParse(parts[1]);
  if (!time) return std::nullopt;
  return NotificationPayload{std::string(parts[0]), *time};
}

bool NotificationPayload::isMaghrib() const {
  if (prayerName.size() != 7) return false;
  std::string lower;
  // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
  // for non-ASCII bytes.
  for (char c : prayerName) lower += char(std::tolower(static_cast<unsigned char>(c)));
  return lower == "maghrib";
}

std::string NotificationPayload::capitalizedPrayerName() const {
  std::string out;
  for (size_t i = 0; i < prayerName.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(prayerName[i]);
    // "MAGHRIB" and "maghrib" both become "Maghrib"; an empty name stays empty.
    out += char(i == 0 ? std::toupper(c) : std::tolower(c));
  }
  return out;
}

}  // namespace tessarin
