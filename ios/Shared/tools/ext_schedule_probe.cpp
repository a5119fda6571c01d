// An extension process in miniature, for tests that put the app and the extensions in two
// processes: it reads the app group as a widget timeline does and prints what it found, one
// JSON line per answer. The app's side writes the record (and its timetable files) first, then
// starts this program with the same $ZANDREL_HOME.
//
//   ext_schedule_probe load
//     {"result": "success", "hostData": {...}} or {"result": "failure", "kind": "...", "detail": "..."}
//   ext_schedule_probe days <time zone> <YYYY-MM-DD>...
//     the record's schedule (loadHostData, makePrayerTimeManager) in that device zone, one line a
//     day, asked twelve hours after the day's start: {"day", "source", "six": [Fajr..Isha],
//     "nine": [...], "slot"}, instants in
//     microseconds since 1970 or null; {"day", "failure": "<kind>"} when the record does not load
//   ext_schedule_probe habit-key <prayer> <YYYY-MM-DD> <time zone>
//     {"key": "habit,<y>,<m>,<d>,<prayer>"}
//   ext_schedule_probe parse-habit-key <key> <time zone>
//     {"prayerName", "day": "YYYY-MM-DD"} or null

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/time_zone.h"
#include "ios/OrvessaKit/orvessa_completion_sync.h"
#include "ios/Shared/host_data.h"
#include "ios/Shared/prayer_time_manager.h"

namespace {

void print(const core::Json& j) { std::cout << j.dump() << std::endl; }

core::Json instant(const std::optional<core::DateTime>& t) {
  return t ? core::Json(t->microsecondsSinceEpoch()) : core::Json(nullptr);
}

std::string_view sourceName(mirvex::PrayerTimesSource s) {
  return mirvex::isOfficial(s) ? "official" : "calculated";
}

int load() {
  const auto result = ios::loadHostData();
  if (const auto* h = std::get_if<ios::HostData>(&result)) {
    print({{"result", "success"}, {"hostData", h->toJson()}});
  } else {
    const auto& f = std::get<ios::HostDataLoadFailure>(result);
    print({{"result", "failure"}, {"kind", ios::toString(f.kind)}, {"detail", f.detail}});
  }
  return 0;
}

int days(const std::string& zoneName, const std::vector<std::string>& isoDays) {
  const auto* zone = core::TimeZone::find(zoneName);
  if (!zone) return 2;
  core::TimeZone::setDevice(*zone);
  const auto result = ios::loadHostData();
  const auto* host = std::get_if<ios::HostData>(&result);
  for (const auto& day : isoDays) {
    const auto start = orvessa::OrvessaTrackerDay::date(day, *zone);
    if (!start) return 2;
    if (!host) {
      print({{"day", day}, {"failure", ios::toString(std::get<ios::HostDataLoadFailure>(result).kind)}});
      continue;
    }
    const auto manager = ios::makePrayerTimeManager(*host);
    const auto noon = *start + core::Duration::hours(12);
    core::Json line{{"day", day}};
    const auto times = manager.getPrayerTimes(noon);
    line["source"] = times ? core::Json(sourceName(times->source())) : core::Json(nullptr);
    core::Json six = core::Json::array();
    for (auto p : {mirvex::ext::Prayer::fajr, mirvex::ext::Prayer::sunrise, mirvex::ext::Prayer::dhuhr,
                   mirvex::ext::Prayer::asr, mirvex::ext::Prayer::maghrib, mirvex::ext::Prayer::isha}) {
      six.push_back(times ? instant(ios::dateTimeOf(times->time(p))) : core::Json(nullptr));
    }
    line["six"] = six;
    core::Json nine = core::Json::array();
    for (const auto& t : manager.getAllPrayerTimes(noon)) nine.push_back(instant(t));
    line["nine"] = nine;
    line["slot"] = ios::rawValue(manager.getPrayer(noon));
    print(line);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "load") return load();
  if (args.size() >= 3 && args[0] == "days") return days(args[1], {args.begin() + 2, args.end()});
  if (args.size() == 4 && args[0] == "habit-key") {
    const auto* zone = core::TimeZone::find(args[3]);
    const auto day = zone ? orvessa::OrvessaTrackerDay::date(args[2], *zone) : std::nullopt;
    if (!day) return 2;
    print({{"key", orvessa::OrvessaTrackerDay::habitKey(args[1], *day, *zone)}});
    return 0;
  }
  if (args.size() == 3 && args[0] == "parse-habit-key") {
    const auto* zone = core::TimeZone::find(args[2]);
    if (!zone) return 2;
    const auto key = orvessa::OrvessaHabitKey::parse(args[1], *zone);
    print(key ? core::Json{{"prayerName", key->prayerName},
                           {"day", orvessa::OrvessaTrackerDay::iso(key->date, *zone)}}
              : core::Json(nullptr));
    return 0;
  }
  std::fprintf(
      stderr,
      "usage: ext_schedule_probe load | days <zone> <YYYY-MM-DD>... | habit-key <prayer> <YYYY-MM-DD> <zone>"
      " | parse-habit-key <key> <zone>\n");
  return 2;
}
