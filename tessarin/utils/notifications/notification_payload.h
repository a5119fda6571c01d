#pragma once
// NotificationPayload: the payload text of a prayer notification, "<prayer> <time>": the
// PrayerTime name, one blank, and the fire time in ISO-8601 with milliseconds. Prayer, reminder
// and Istijabah notifications carry local time without a zone ("maghrib
// 2026-03-01T18:04:00.000"); white-day notifications carry their zone's offset
// ("whiteDays 2026-03-01T18:00:00.000+0300", or a final "Z" in UTC). Both forms parse; a zoned
// one parses to a UTC date-time.

#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"

namespace tessarin {

struct NotificationPayload {
  std::string prayerName;
  core::DateTime time;

  // Local time (the date-time's own reading, without a zone; "Z" when it is UTC).
  static std::string create(std::string_view prayerName, const core::DateTime& time);
  // The zone's offset as a sign and four digits, or "Z" for UTC.
  static std::string create(std::string_view prayerName, const core::ZonedDateTime& time);
  // None for an absent or empty text, fewer than two blank-separated parts, an empty name or
  // a second part that is no date-time; parts after the second are ignored. Never fails.
  static std::optional<NotificationPayload> parse(const std::optional<std::string>& text);

  std::string toString() const { return create(prayerName, time); }
  bool isMaghrib() const;
  // First character upper case, the rest lower case ("middleOfTheNight" → "Middleofthenight").
  std::string capitalizedPrayerName() const;
};

}  // namespace tessarin
