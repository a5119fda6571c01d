// `zandrel simulate year|clock-changes`: the played phone over virtual days (simulation/).

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/time_zone.h"
#include "host/cli_args.h"
#include "host/commands.h"
#include "host/simulation/year_simulation.h"
#include "platform/time_zone_lookup.h"
#include "tessarin/backend/prayer/calculation_presets.h"

namespace host {
namespace {

constexpr const char* kSimulateUsage =
    "usage: zandrel simulate year (--place NAME | --lat L --lon L) [--tz ZONE] [--method N] --from DATE\n"
    "                        --days N [--seed S] [--no-watch] [--json]\n"
    "       zandrel simulate clock-changes --place NAME [--years Y1-Y2] [--seed S] [--json]\n"
    "\n"
    "The phone over virtual days, on a fresh data directory of its own: the app opened and\n"
    "backgrounded, its background fetch, restarts, every alert delivered at its minute, taps and\n"
    "actions on a share of them, the widgets and the watch reloaded when their date comes. Each\n"
    "alert is checked against the prayer-time manager's day (exactly one, at its minute, none for\n"
    "a switched-off prayer), the budget of 64 and the days ahead against gaps, the widget and\n"
    "watch entries in force one second before, at and after each prayer time, and every face\n"
    "(today, the current-prayer widgets, the main widget, the watch) at local 00:00:00, 00:00:30,\n"
    "00:01:00, around each Fajr and each prayer time off its own day and at moments drawn from\n"
    "the seed, against the prayer the app's lists last began and the next. Exit code 1 when a\n"
    "check failed.\n"
    "\n"
    "  --place NAME   London, Makkah, New York, Istanbul, Kuala Lumpur, Reykjavik, Sydney\n"
    "  --lat L --lon L  another place (its zone from the coordinates unless --tz)\n"
    "  --method N     the calculation method number (0-24) the user chooses (default: the\n"
    "                 place's, else the one the country gives at onboarding)\n"
    "  --from DATE    the first day checked (YYYY-MM-DD); --days N days (1 to 3660)\n"
    "  --seed S       the phone's life (opens, fetches, restarts, taps), default 1\n"
    "  clock-changes  each day the place's clock changes in Y1-Y2 (default 2026-2035), with the\n"
    "                 day before and the day after\n";

int badSimulate(const std::string& message) { return refuse("simulate", message); }

}  // namespace

int simulateCommand(const std::vector<std::string_view>& args) {
  if (auto done = usageOrHelp("simulate", args, kSimulateUsage)) return *done;
  // Reading args[0] needs a non-empty list, so an empty one has to have ended at the check above.
  const std::string_view verb = args[0];
  if (verb != "year" && verb != "clock-changes") return badSimulate("unknown verb " + quotedValue(verb) + " (zandrel simulate --help)");
  // A verb's help is the command's.
  if (std::find(args.begin() + 1, args.end(), "--help") != args.end() ||
      std::find(args.begin() + 1, args.end(), "-h") != args.end()) {
    std::fputs(kSimulateUsage, stdout);
    return 0;
  }
  std::optional<simulation::SimulatedPlace> place;
  std::optional<double> lat, lon;
  std::optional<std::string> zone;
  std::optional<int64_t> method;
  std::optional<Day> from;
  // Zero days stands for "not given": the option accepts 1 to 3660, so the checks after the loop
  // can tell a missing --days from a typed one.
  int64_t days = 0, seed = 1, fromYear = 2026, toYear = 2035;
  bool json = false, watch = true;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // Takes the argument after the option and moves the index onto it, so the loop does not read
    // it as an option of its own. Whatever stands there is the value, even a word that begins with
    // dashes; at the end of the list the answer is empty.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (a == "--place") {
      auto v = value();
      if (!v) return badSimulate("--place needs a name");
      place = simulation::placeNamed(*v);
      if (!place) return badSimulate("no place " + quotedValue(*v) + " (zandrel simulate --help lists them)");
    } else if (a == "--lat" || a == "--lon") {
      double d = 0;
      if (auto why = readCoordinate(a, value(), d)) return badSimulate(*why);
      (a == "--lat" ? lat : lon) = d;
    } else if (a == "--method") {
      auto v = value();
      int64_t n = 0;
      if (!v || !parseInteger(*v, n) || !tessarin::knowsMethod(n)) return badSimulate("--method needs a method number 0 to 24");
      method = n;
    } else if (a == "--tz") {
      auto v = value();
      if (!v || !core::TimeZone::find(*v)) return badSimulate("--tz needs a time-zone name the database knows");
      zone = std::string(*v);
    } else if (a == "--from") {
      auto v = value();
      // The assignment inside the condition keeps the parsed day and tests it at once; an
      // unreadable day leaves the optional empty and is refused.
      if (!v || !(from = parseDay(*v))) return badSimulate("--from needs a day YYYY-MM-DD");
    } else if (a == "--days") {
      auto v = value();
      if (!v || !parseInteger(*v, days) || days < 1 || days > 3660) return badSimulate("--days needs a number 1 to 3660");
    } else if (a == "--seed") {
      auto v = value();
      if (!v || !parseInteger(*v, seed) || seed < 0) return badSimulate("--seed needs a whole number 0 or more");
    } else if (a == "--years") {
      auto v = value();
      // Splits at the first dash: 2026-2035 has it at index 4, giving 2026 before it and 2035
      // after. One year alone has no dash and is refused; a single year is written 2026-2026.
      const size_t dash = v ? v->find('-') : std::string_view::npos;
      if (!v || dash == std::string_view::npos || !parseInteger(v->substr(0, dash), fromYear) ||
          !parseInteger(v->substr(dash + 1), toYear) || fromYear < 1970 || toYear < fromYear || toYear > 2100) {
        return badSimulate("--years needs Y1-Y2, 1970 to 2100");
      }
    } else if (a == "--no-watch") {
      watch = false;
    } else if (a == "--json") {
      json = true;
    } else {
      return badSimulate("unknown option " + quotedValue(a) + " (zandrel simulate --help)");
    }
  }
  // One coordinate without the other stops here, so from this point testing the latitude alone
  // tells whether both were given.
  if (lat.has_value() != lon.has_value()) return badSimulate("give --lat and --lon together");
  if (place && lat) return badSimulate("give --place or --lat/--lon, not both");
  if (!place && !lat) return badSimulate("give a place: --place NAME or --lat L --lon L");
  if (!place) {
    place = simulation::SimulatedPlace{};
    place->name = "custom";
    place->latitude = *lat;
    place->longitude = *lon;
    place->timeZone = platform::TimeZoneLookup::zoneAt(*lat, *lon).name();
  }
  // Applied last, so the user's zone and method replace those of a named place as well as those of
  // bare coordinates.
  if (zone) place->timeZone = *zone;
  if (method) place->method = *method;

  std::vector<simulation::SimulationOptions> runs;
  if (verb == "year") {
    if (!from) return badSimulate("--from needs a day YYYY-MM-DD");
    if (days == 0) return badSimulate("--days needs a number 1 to 3660");
    // Every day simulated is one the app can show, as every other command takes its days.
    const int64_t first = core::civil::daysFromCivil(from->year, from->month, from->day), last = first + days - 1;
    // Both ends are enough, the days between lying in one stretch. The last day is included: 60
    // days from 2026-02-10 end on 2026-04-10, not the 11th. The message names the end that is
    // outside, the first day before the last.
    if (!commandsCoverDay(first) || !commandsCoverDay(last))
      return badSimulate("--from " + dayText(first) + " --days " + std::to_string(days) + " runs " +
                 (commandsCoverDay(first) ? "to " + dayText(last) + ", past" : "outside") +
                 " the days the Hijri calendar covers, " + commandDaysText());
    runs.push_back({*place, {from->year, from->month, from->day}, int(days), uint64_t(seed), watch});
  } else {
    if (from || days) return badSimulate("clock-changes takes --years, not --from or --days");
    // One run of its own for each change day, each with the same seed. London in 2026 changes on
    // 29 March and 25 October, so it gives two runs, from 28 March and from 24 October.
    for (const auto& d : simulation::clockChangeDays(place->timeZone, int(fromYear), int(toYear))) {
      // From the day before, for three days.
      const auto wall = core::wallFieldsOf(core::wallMicrosOf(d.year, d.month, d.day - 1, 12, 0, 0, 0, 0));
      // The day before comes from normalised wall fields: a change on the 1st asks for day 0,
      // which must turn into the last day of the previous month.
      const mirvex::DateComponents before{int(wall.year), wall.month, wall.day};
      runs.push_back({*place, before, 3, uint64_t(seed), watch});
    }
    // An empty list would otherwise pass through the loop below and end as a success that checked
    // nothing.
    if (runs.empty()) return badSimulate("the clock of " + place->timeZone + " does not change in those years");
  }

  bool clean = true;
  core::Json all = core::Json::array();
  try {
    for (const auto& options : runs) {
      simulation::SimulationReport report = simulation::simulate(options);
      // A run that failed its checks does not stop the ones after it; it only turns the exit code
      // to 1. An exception does stop the rest.
      clean = clean && report.clean();
      if (json) all.push_back(report.toJson());
      else std::fputs(report.toText().c_str(), stdout);
    }
  } catch (const std::exception& e) {
    // With --json the reports gathered so far are dropped here, while text reports have already
    // been printed run by run.
    return fail("simulate", e.what());
  }
  // A year is one run and prints as a single object; clock-changes prints an array even when it
  // holds one report.
  if (json) std::printf("%s\n", (verb == "year" ? all[0] : all).dump(2).c_str());
  return clean ? 0 : 1;
}

}  // namespace host
