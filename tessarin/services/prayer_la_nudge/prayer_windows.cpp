/*
 * Turns daily prayer times into dated windows and picks the one that counts at a given moment.
 * daysFromManager gathers local times for consecutive days, buildPrayerWindows cuts them into
 * windows, and currentOrNextWindow builds that list anew and searches it. The functions keep no
 * state between calls, and the days must come in ascending order.
 */
#include "tessarin/services/prayer_la_nudge/prayer_windows.h"

#include <cstdio>

#include "core/civil.h"
#include "core/json.h"
#include "tessarin/backend/managers/prayer_time_manager.h"

namespace tessarin {

core::Json PrayerWindow::toJson() const {
  core::Json j = core::Json::object();
  j["day"] = day;
  j["prayer"] = std::string(name(prayer));
  j["window_start"] = start.millisecondsSinceEpoch() / 1000;
  j["window_end"] = end.millisecondsSinceEpoch() / 1000;
  return j;
}

std::string dayStringFor(const core::DateTime& moment) {
  core::DateTime t = moment.toLocal();
  char b[24];
  std::snprintf(b, sizeof b, "%lld-%02d-%02d", (long long)t.year(), int(t.month()), int(t.day()));
  return b;
}

std::optional<core::DateTime> parseDayString(const std::string& day) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (day.size() != 10 || day[4] != '-' || day[7] != '-') return std::nullopt;
  if (std::sscanf(day.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  // sscanf takes blanks and signs as part of a number: "2026-+1-05" has the right length and
  // dashes and scans as month 1, so the eight digit places are checked one by one.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (day[i] < '0' || day[i] > '9') return std::nullopt;
  }
  // The month is checked first, so daysInMonth is only asked about 1 to 12.
  if (m < 1 || m > 12 || d < 1 || d > core::civil::daysInMonth(y, m)) return std::nullopt;
  return core::DateTime::local(y, m, d);
}

std::vector<DailyPrayerTimes> daysFromManager(const PrayerTimeManager& manager) {
  std::vector<DailyPrayerTimes> out;
  // Yesterday is needed because its Isha window is still open between midnight and today's Fajr.
  for (int offset = -1; offset <= 3; ++offset) {
    mirvex::PrayerTimes t = manager.getPrayerTimes(std::nullopt, core::Duration::days(offset));
    out.push_back({t.fajr().toLocal(), t.sunrise().toLocal(), t.dhuhr().toLocal(), t.asr().toLocal(),
                   t.maghrib().toLocal(), t.isha().toLocal()});
  }
  return out;
}

std::vector<PrayerWindow> buildPrayerWindows(const std::vector<DailyPrayerTimes>& days) {
  std::vector<PrayerWindow> out;
  // Written as i + 1 < size so that an empty list does not wrap the unsigned size; no days or a
  // single day give no windows.
  for (size_t i = 0; i + 1 < days.size(); ++i) {
    const DailyPrayerTimes& d = days[i];
    // The list's own date, the day its prayers are recorded on: its Dhuhr's (its Fajr may begin
    // the evening before, Uelen's of 5 June at 23:57 on the 4th).
    std::string day = dayStringFor(d.dhuhr);
    auto add = [&](PrayerName p, const core::DateTime& start, const core::DateTime& end) {
      if (end > start) out.push_back({day, p, start, end});
    };
    add(PrayerName::fajr, d.fajr, d.sunrise);
    add(PrayerName::dhuhr, d.dhuhr, d.asr);
    add(PrayerName::asr, d.asr, d.maghrib);
    add(PrayerName::maghrib, d.maghrib, d.isha);
    add(PrayerName::isha, d.isha, days[i + 1].fajr);
  }
  return out;
}

std::optional<PrayerWindow> currentOrNextWindow(const std::vector<DailyPrayerTimes>& days, const core::DateTime& now) {
  std::vector<PrayerWindow> windows = buildPrayerWindows(days);
  for (const auto& w : windows) {
    // The start belongs to the window and the end does not, so at the exact moment of Asr the Asr
    // window is found, not Dhuhr's.
    if (w.start <= now && w.end > now) return w;
  }
  for (const auto& w : windows) {
    if (w.start > now) return w;
  }
  return std::nullopt;
}

}  // namespace tessarin
