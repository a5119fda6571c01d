// zandrel mosques: the mosque-times service of ours (serve it, ask it, set its faults, list
// the reports it took) and the app's mosque state over the data directory (saved mosques, the
// source, the home page, the switch, the report outbox, the discovery records the host leaves).

#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/civil.h"
#include "core/errors.h"
#include "core/json.h"
#include "host/cli_args.h"
#include "host/commands.h"
#include "host/masjid_discovery_host.h"
#include "host/masjid_host.h"
#include "masjid_service/masjid_directory.h"
#include "masjid_service/masjid_service.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/loop.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/masjid/masjid_discovery_service.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/masjid_report_outbox.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/utils/distance_units.h"
#include "tessarin/utils/zandrel_logger.h"

namespace host {
namespace {

using core::Json;
using tessarin::MasjidManager;
using tessarin::MasjidSummary;

// Runs the mosques command: reads its arguments into one options record, checks the chosen verb
// against them, then hands the record to the function for that verb. serve, fault and reports deal
// with our service and its stored files; nearby, search and timetable ask a service as a client;
// the other verbs open the app's preference store and change or show what the app would find
// there. Asynchronous work runs on a test loop that the code must drive by hand before it takes a
// result. The checks come before the work, so the verb functions dereference options and words
// without testing them again in several places.
constexpr const char* kMasjidUsage =
    "usage: zandrel mosques <verb> [options] [--flag KEY=on|off]... [--json]\n"
    "\n"
    "The mosque-times service of ours (masjid_service/: invented mosques, docs/masjid-data.md) on\n"
    "127.0.0.1 over the data directory's secret and CA (<data>/masjid-service/), started for each\n"
    "command unless ZANDREL_MASJID_TIMES_URL names another service; and the app's mosque state.\n"
    "The host answers the remote flags mosquePlatform, labs, nearbyMosqueSearch and masjidReports\n"
    "with on; --flag KEY=on|off answers otherwise.\n"
    "\n"
    "the service:\n"
    "  serve [--port N]          run it until interrupted; prints its address\n"
    "  nearby [--lat L --lon L]  the mosques within 20 miles (default: the stored position)\n"
    "  search TEXT               the mosques whose name, city or address holds TEXT\n"
    "  timetable ID [--from D] [--to D]  a mosque's days (default: this week, Monday to Sunday)\n"
    "  reports                   the reports the service took, oldest first\n"
    "  fault [ROUTE [--status N] [--retry-after S] [--hold] [--wrong-echo] [--times N] | ROUTE --clear]\n"
    "                            the faults per route (nearby, search, timetable, reports)\n"
    "the app:\n"
    "  saved                     the saved mosques and the prayer-time source\n"
    "  add ID [--select]         save a mosque of the service (and make it the source)\n"
    "  remove ID                 forget a saved mosque\n"
    "  select K                  the source: 0 the location, K the K-th saved mosque\n"
    "  home-page V               lastVisited, nearestMosque or gpsLocation\n"
    "  switch on|off             the user's mosque-timetables switch\n"
    "  outbox                    the queued reports\n"
    "  outbox submit ID iqamah PRAYER [--later MIN | --earlier MIN | --not-held] [--day D]\n"
    "  outbox submit ID note TEXT [--day D]\n"
    "  outbox submit ID amenity NAME yes|no|not_found [--day D]\n"
    "                            a report, held 5 s, then sent as the app sends it\n"
    "  discovery tap ID [--sent-at T]  leave a notification tap for the app (T: ISO 8601 with\n"
    "                                  its offset; default now)\n"
    "  discovery events JSON     leave pending notification events (a JSON list) for the app\n";

int badMosques(const std::string& message) { return refuse("mosques", message); }

// What the command line said, before any verb has judged it. The optionals keep an option that was
// not given apart from one given as zero, which matters for --lat 0 --lon 0: that is a position,
// not a request for the stored one.
struct MasjidOptions {
  // words[0] is the verb and the rest are its operands, in the order typed. Options may stand
  // between them, since parse takes options out wherever they occur.
  std::vector<std::string> words;
  std::map<std::string, bool> flags;
  bool json = false;
  std::optional<double> lat, lon;
  std::optional<int64_t> port, status, times;
  // These stay text after parse has checked them. retryAfter is handed to the fault as typed, and
  // sentAt is parsed again when the tap is written.
  std::optional<std::string> from, to, retryAfter, sentAt, day;
  bool hold = false, wrongEcho = false, clear = false, select = false, notHeld = false;
  std::optional<int64_t> later, earlier;
  std::set<std::string> given;  // the options named, for the verb's own check
};

// Fills the options and returns the first complaint, or nothing when the line reads well. It
// judges each option by itself, plus the --lat and --lon pair; whether an option suits the verb is
// left to checkVerb. When an option is repeated, the later value replaces the earlier one.
std::optional<std::string> parse(const std::vector<std::string_view>& args, MasjidOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    // Takes the next argument as the option's value and moves the loop index past it, so it must
    // be called once per option. It does not look at what the argument is: in "--from --to" the
    // text "--to" becomes the value of --from and then fails as a day. A negative number can
    // therefore follow --lat directly.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    // The number reaches the option only after it has parsed, so the range tests below may
    // dereference the option once `why` is known to be empty.
    auto integer = [&](std::optional<int64_t>& into, const char* what) -> std::optional<std::string> {
      auto v = value();
      int64_t n = 0;
      if (!v || !parseInteger(*v, n)) return std::string(a) + " needs " + what;
      into = n;
      return std::nullopt;
    };
    auto text = [&](std::optional<std::string>& into, const char* what) -> std::optional<std::string> {
      auto v = value();
      if (!v || v->empty()) return std::string(a) + " needs " + what;
      into = std::string(*v);
      return std::nullopt;
    };
    std::optional<std::string> why;
    // The name is recorded before its value is read, for unknown options too. Those end in a
    // complaint further down, so checkVerb sees known names only. A bare "--" or a single-dash
    // argument is not longer than two characters or does not begin with two dashes, and so becomes
    // a word.
    if (a.size() > 2 && a.substr(0, 2) == "--") o.given.insert(std::string(a));
    if (a == "--flag") {
      why = readFlagOption(value(), o.flags);
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--lat" || a == "--lon") {
      double d = 0;
      why = readCoordinate(a, value(), d);
      (a == "--lat" ? o.lat : o.lon) = d;
    } else if (a == "--port") {
      why = integer(o.port, "a port number");
      // The bounds are also what makes the later narrowing to int harmless; the same holds for the
      // status below.
      if (!why && (*o.port < 1 || *o.port > 65535)) why = "--port needs a port number from 1 to 65535";
    } else if (a == "--status") {
      why = integer(o.status, "an HTTP status");
      if (!why && (*o.status < 100 || *o.status > 599)) why = "--status needs an HTTP status from 100 to 599";
    } else if (a == "--times") {
      why = integer(o.times, "a count");
      if (!why && *o.times < 1) why = "--times needs a count from 1";
    } else if (a == "--later" || a == "--earlier") {
      why = integer(a == "--later" ? o.later : o.earlier, "minutes (5, 15, 30 or 60)");
      // Refers to the option that was just filled, so it must be bound after the call above and
      // read only when that call had no complaint.
      const auto& minutes = a == "--later" ? o.later : o.earlier;
      if (!why && *minutes != 5 && *minutes != 15 && *minutes != 30 && *minutes != 60)
        why = std::string(a) + " needs minutes (5, 15, 30 or 60)";
    } else if (a == "--from" || a == "--to" || a == "--day") {
      auto& day = a == "--from" ? o.from : a == "--to" ? o.to : o.day;
      why = text(day, "a day, YYYY-MM-DD");
      if (!why && !parseDay(*day)) why = std::string(a) + " needs a real day, YYYY-MM-DD, not " + quotedValue(*day);
    } else if (a == "--retry-after") {
      int64_t seconds = 0;
      why = text(o.retryAfter, "whole seconds from 0");
      // The digit test refuses signs and spaces, so "-5" and "+5" fail here, while parseInteger
      // refuses digits that do not make a usable number. The original text is kept because the
      // fault stores text.
      if (!why && (o.retryAfter->find_first_not_of("0123456789") != std::string::npos || !parseInteger(*o.retryAfter, seconds)))
        why = "--retry-after needs whole seconds from 0, not " + quotedValue(*o.retryAfter);
    } else if (a == "--sent-at") {
      auto v = value();
      core::DateTime sentAt;
      why = readMoment(a, v, sentAt);
      // `v` holds a value here, since readMoment had no complaint about it. The text is kept and
      // not the moment, so discovery has to parse it again.
      if (!why) o.sentAt = std::string(*v);
    } else if (a == "--hold") {
      o.hold = true;
    } else if (a == "--wrong-echo") {
      o.wrongEcho = true;
    } else if (a == "--clear") {
      o.clear = true;
    } else if (a == "--select") {
      o.select = true;
    } else if (a == "--not-held") {
      o.notHeld = true;
    } else if (a.size() > 2 && a.substr(0, 2) == "--") {
      why = "unknown option " + quotedValue(a) + " (zandrel mosques --help)";
    } else {
      o.words.emplace_back(a);
    }
    if (why) return why;
  }
  // With this pair rule, later code may test lat alone and then dereference both.
  if (o.lat.has_value() != o.lon.has_value()) return "give --lat and --lon together";
  return std::nullopt;
}


// Declared ahead because the range and verb checks below use them before their definitions.
std::optional<MasjidSummary> directoryMosque(const std::string& id);
std::optional<core::DateTime> readDay(const std::string& text);

// The days a timetable asks for: --from and --to, else this week's.
constexpr int64_t kMaxTimetableDays = 31;
// Works out the inclusive first and last day for timetable. checkVerb calls it to test the span
// and serviceRead calls it again to ask the service, so both apply the same defaults. The
// dereferences rely on parse having refused days that are not real.
std::pair<core::DateTime, core::DateTime> timetableRange(const MasjidOptions& o) {
  core::DateTime today = core::DateTime::now().toUtc();
  core::DateTime from =
      MasjidManager::weekStart(core::DateTime::utc(today.year(), today.month(), today.day()));
  // Six days after the Monday is the Sunday, which gives seven days counting both ends. The
  // default end does not move with --from: giving --from alone still ends on this week's Sunday,
  // so a --from after it yields a range that runs backwards, which checkVerb refuses.
  core::DateTime to = from + core::Duration::days(6);
  if (o.from) from = *readDay(*o.from);
  if (o.to) to = *readDay(*o.to);
  return {from, to};
}

// Everything a verb is given, checked before the service starts or the app's state is opened,
// so that a refused command leaves the data directory as it was. `ours`: the service is ours,
// whose mosques the host knows.
std::optional<std::string> checkVerb(const MasjidOptions& o, bool ours) {
  // w[0] exists because mosquesCommand refuses an empty word list before it calls this.
  const auto& w = o.words;
  const std::string& verb = w[0];
  // Doubles as the list of verbs: a verb missing here is unknown, whatever the branches below
  // handle. A new verb needs its entry here, a branch for its words, and a place in the dispatch
  // at the end. A new option of a verb must be listed too, or it is refused as not belonging to
  // it.
  static const std::map<std::string, std::set<std::string>> kOptions = {
      {"serve", {"--port"}},
      {"nearby", {"--lat", "--lon"}},
      {"search", {}},
      {"timetable", {"--from", "--to"}},
      {"reports", {}},
      {"fault", {"--status", "--retry-after", "--hold", "--wrong-echo", "--times", "--clear"}},
      {"saved", {}},
      {"add", {"--select"}},
      {"remove", {}},
      {"select", {}},
      {"home-page", {}},
      {"switch", {}},
      {"outbox", {"--later", "--earlier", "--not-held", "--day"}},
      {"discovery", {"--sent-at"}},
  };
  auto allowed = kOptions.find(verb);
  if (allowed == kOptions.end()) return "unknown verb " + quotedValue(verb) + " (zandrel mosques --help)";
  // --flag and --json are accepted with every verb, including those that make no use of them.
  // Anything else must be in the verb's own set, so "saved --day D" is refused rather than
  // silently ignored.
  for (const auto& g : o.given) {
    if (g != "--flag" && g != "--json" && !allowed->second.count(g))
      return g + " is not an option of " + verb + " (zandrel mosques --help)";
  }
  // Another service may have mosques that the built-in directory lacks, so an id is checked
  // against the directory only when the service is ours. add and discovery tap do not use this:
  // they need the directory's own record and look it up whichever service is configured.
  auto known = [&](const std::string& id) -> std::optional<std::string> {
    if (ours && !directoryMosque(id)) return "the service has no mosque " + quotedValue(id) + " (zandrel mosques search TEXT)";
    return std::nullopt;
  };
  if (verb == "serve" || verb == "nearby" || verb == "reports" || verb == "saved") {
    if (w.size() != 1) return verb + " takes no words, not " + quotedValue(w[1]);
  } else if (verb == "search") {
    std::string q;
    // The shell has split the text into words; they are joined again with single spaces, so
    // "search green lane" looks for "green lane". serviceRead joins them the same way, and the two
    // must agree or the length checked here would not be the length sent.
    for (size_t i = 1; i < w.size(); ++i) q += (i > 1 ? " " : "") + w[i];
    if (q.find_first_not_of(" \t") == std::string::npos) return "search needs a text";
    if (const size_t n = masjid_service::searchCharacters(q); n > masjid_service::kMaxSearchCharacters)
      return "the search text has " + std::to_string(n) + " characters; the service takes at most " +
             std::to_string(masjid_service::kMaxSearchCharacters);
  } else if (verb == "timetable") {
    if (w.size() != 2) return "timetable needs one mosque id";
    if (auto why = known(w[1])) return why;
    // Plain text comparison is enough, because days written YYYY-MM-DD sort in date order. The
    // case where just one end is given is caught further down, after the default has filled the
    // other.
    if (o.from && o.to && *o.from > *o.to) return "--to is before --from";
    // The service answers at most a month at a time.
    auto [from, to] = timetableRange(o);
    if (to < from)
      return "--to is before --from (the week shown by default starts " + MasjidManager::dateKey(from) + ")";
    // Both ends count, hence the added one: the 1st to the 31st of a month is a difference of 30
    // and a span of 31, which passes, while one day more makes 32 and is refused.
    if ((to - from).inDays() + 1 > kMaxTimetableDays)
      return "--from to --to spans " + std::to_string(kMaxTimetableDays) + " days at most";
  } else if (verb == "fault") {
    if (w.size() > 2 || (w.size() == 2 && !masjid_service::routeNamed(w[1])))
      return "fault needs a route: nearby, search, timetable or reports";
    // --times is counted as part of a fault here, so it is refused without a route and together
    // with --clear. By itself it does not make a fault: the test two lines further on leaves it
    // out, since a count says how often and not what goes wrong.
    const bool faulty = o.status || o.retryAfter || o.hold || o.wrongEcho || o.times;
    if (w.size() == 1 && (faulty || o.clear)) return "fault needs a route: nearby, search, timetable or reports";
    if (w.size() == 2 && o.clear && faulty) return "--clear takes no fault";
    if (w.size() == 2 && !o.clear && !o.status && !o.retryAfter && !o.hold && !o.wrongEcho)
      return "a fault needs --status, --retry-after, --hold or --wrong-echo (or --clear)";
    // w[1] exists at this point: --wrong-echo without a route has already been refused above,
    // because it makes `faulty` true.
    if (o.wrongEcho && w[1] != "reports") return "--wrong-echo is a fault of reports";
  } else if (verb == "add" || verb == "remove") {
    if (w.size() != 2) return verb + " needs one mosque id";
    // A mosque is added as the service's directory has it.
    if (verb == "add" && !directoryMosque(w[1]))
      return "the service has no mosque " + quotedValue(w[1]) + " (zandrel mosques search TEXT)";
  } else if (verb == "select") {
    int64_t k = 0;
    // Just the lower bound can be judged here. How many mosques are saved is known once the store
    // is open, so appState checks the upper one.
    if (w.size() != 2 || !parseInteger(w[1], k) || k < 0) return "select needs 0 (the location) or a saved mosque's number";
  } else if (verb == "home-page") {
    if (w.size() != 2 || (w[1] != "lastVisited" && w[1] != "nearestMosque" && w[1] != "gpsLocation"))
      return "home-page needs lastVisited, nearestMosque or gpsLocation";
  } else if (verb == "switch") {
    if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return "switch needs on or off";
  } else if (verb == "outbox") {
    // The three ways to dispute an iqamah time. They are gathered here so that both the bare
    // outbox verb and the other kinds of report can refuse them.
    const bool claims = o.later || o.earlier || o.notHeld;
    if (w.size() == 1) {
      if (claims || o.day) return "--later, --earlier, --not-held and --day go with outbox submit";
      return std::nullopt;
    }
    if (w[1] != "submit") return "outbox takes submit or nothing";
    // The four words are outbox, submit, the mosque id and the kind of report. Past this test w[2]
    // and w[3] may be read; each kind then checks its own operands from w[4] on.
    if (w.size() < 4) return "outbox submit needs a mosque id and a report (iqamah, note or amenity)";
    if (auto why = known(w[2])) return why;
    if (w[3] == "iqamah") {
      if (w.size() != 5) return "outbox submit ID iqamah PRAYER";
      bool prayer = false;
      for (auto p : {tessarin::MasjidPrayer::fajr, tessarin::MasjidPrayer::dhuhr, tessarin::MasjidPrayer::asr,
                     tessarin::MasjidPrayer::maghrib, tessarin::MasjidPrayer::isha})
        prayer = prayer || tessarin::name(p) == w[4];
      if (!prayer) return "the prayer is one of fajr, dhuhr, asr, maghrib, isha";
      // Adds up how many of the three were given: none means the time is confirmed, one means it
      // is disputed, two or more contradict each other. outbox relies on this, as it would let the
      // last claim replace an earlier one.
      if (int(bool(o.later)) + int(bool(o.earlier)) + int(o.notHeld) > 1)
        return "give one of --later MIN, --earlier MIN or --not-held";
    } else if (claims) {
      return "--later, --earlier and --not-held go with an iqamah report";
    } else if (w[3] == "note") {
      std::string text;
      for (size_t i = 4; i < w.size(); ++i) text += (i > 4 ? " " : "") + w[i];
      if (text.find_first_not_of(" \t") == std::string::npos) return "outbox submit ID note TEXT";
      // The report's own rules (its length), before the app's state is opened.
      try {
        // Built for the sake of its constructor's checks and then dropped. outbox builds the
        // report again from the same joined text.
        tessarin::NoteReport check(text);
      } catch (const core::ArgumentError& e) {
        return e.name().empty() ? e.message() : e.name() + ": " + e.message();
      }
    } else if (w[3] == "amenity") {
      if (w.size() != 6) return "outbox submit ID amenity NAME yes|no|not_found";
      if (!tessarin::AmenityReport::isKnownAmenity(w[4]))
        return "the amenity is one of wudu, sisters_area, parking, step_free, not " + quotedValue(w[4]);
      if (w[5] != "yes" && w[5] != "no" && w[5] != "not_found") return "the answer is yes, no or not_found";
    } else {
      return "a report is iqamah, note or amenity";
    }
  } else if (verb == "discovery") {
    if (w.size() != 3 || (w[1] != "tap" && w[1] != "events")) return "discovery needs tap ID or events JSON";
    if (w[1] == "events" && o.sentAt) return "--sent-at goes with discovery tap";
    // Checked even when another service is configured, since the tap carries the mosque's whole
    // record and discovery takes that record from the built-in directory.
    if (w[1] == "tap" && !directoryMosque(w[2])) return "the service has no mosque " + quotedValue(w[2]);
    if (w[1] == "tap") return std::nullopt;
    // The last argument turns exceptions off, so text that is not JSON comes back as a discarded
    // value and is refused by the next test instead of ending the command.
    Json events = Json::parse(w[2], nullptr, false);
    if (events.is_discarded() || !events.is_array()) return "discovery events needs a JSON list";
    // Each as the native side leaves it: what the app would skip is refused here.
    static const std::set<std::string> kKeys = {"event", "masjid_id", "masjid_name", "at"};
    // An empty list passes and leaves "0 events", which replaces a list left before. In each event
    // just the kind is required; the id, name and time may be absent but must be text when
    // present, and a key outside the four is refused.
    for (const auto& e : events) {
      const std::string shape =
          "each event is {\"event\": \"sent\" or \"tapped\", \"masjid_id\", \"masjid_name\", \"at\": texts}";
      if (!e.is_object()) return shape;
      for (const auto& [k, v] : e.items()) {
        if (!kKeys.count(k) || !v.is_string()) return shape;
      }
      auto kind = e.find("event");
      if (kind == e.end() || (*kind != "sent" && *kind != "tapped")) return shape;
    }
  }
  return std::nullopt;
}

// Gives midnight UTC of the day, or nothing when the text is not one. It goes through a day count
// and back to year, month and day, so that the result carries no time of day and two such values
// differ by whole days.
std::optional<core::DateTime> readDay(const std::string& text) {
  auto days = tessarin::parseReportIsoDay(text);
  if (!days) return std::nullopt;
  auto ymd = core::civil::civilFromDays(*days);
  return core::DateTime::utc(ymd.year, ymd.month, ymd.day);
}

template <class T>
T await(runtime::TestLoop& loop, runtime::Future<T> f) {
  // The future is completed by work on the loop, so the loop has to run before get. An exception
  // the work ended in comes out of get, which is why callers put the call inside their try blocks.
  loop.runUntilIdle();
  return f.get();
}

// The app core the verbs about the app's state need: the store, then (`start`) the remote
// flags as the host answers them, and mosque access. What the store alone can refuse is
// refused before `start`, which records the remote configuration's calls.
struct AppCore {
  // Declared first so that it is destroyed last, after the access service and the manager that
  // were used with it.
  runtime::TestLoop loop{core::DateTime::now()};
  std::shared_ptr<tessarin::MasjidTimetablesService> access;
  std::shared_ptr<MasjidManager> manager;

  // Opens the preference store and nothing more, so an AppCore that is never started can still
  // serve the checks that need just the store.
  AppCore() {
    auto opening = platform::SharedPrefs::init();
    loop.runUntilIdle();
    opening.get();
  }
  // The flag answers are installed before the remote services start, so that the first fetch
  // already meets them. The access service is built after the loop has gone idle, when the flag
  // manager's start has had its turn. Until this has run `access` is null.
  void start(const std::map<std::string, bool>& flags) {
    installHostFlagAnswers(flags);
    auto starting = platform::Vendors::startRemoteServices();
    auto init = tessarin::FeatureFlagManager::init();
    loop.runUntilIdle();
    access = std::make_shared<tessarin::MasjidTimetablesService>();
  }
  // Needs start first, since the manager is built on `access`. The loop runs before the reference
  // is handed out, so that the work init queued is done when the caller reads the saved list.
  // outbox does without the manager, and the destructor allows for that.
  MasjidManager& startManager() {
    manager = std::make_shared<MasjidManager>(access, MasjidManager::defaultClient());
    manager->init();
    loop.runUntilIdle();
    return *manager;
  }
  // Takes things down in the reverse order of their start: the manager stops first, what it wrote
  // is flushed and the loop runs to carry that out, and only then are the objects released. The
  // store is flushed even when start did not run.
  ~AppCore() {
    if (manager) manager->dispose();
    auto flushing = platform::SharedPrefs::instance().flush();
    loop.runUntilIdle();
    manager.reset();
    // True when the command was refused on the store alone, such as remove with an id that is not
    // saved. The flags were then not started and there is nothing more to undo.
    if (!access) return;
    access->dispose();
    access.reset();
    tessarin::FeatureFlagManager::resetForTesting();
    loop.runUntilIdle();
  }
};

// Says "on", or "off" with each reason that applies, for instance "off (flag labs off, switched
// off by the user)".
std::string accessText(const tessarin::MasjidTimetablesService& a) {
  const auto& s = a.snapshot();
  std::string out = a.isActive() ? "on" : "off";
  if (!a.isActive()) {
    std::vector<std::string> why;
    // The two flags are mentioned only once the configuration is ready. Without it the missing
    // configuration is the reason to give, and naming the flags as off would point the user at the
    // wrong cause.
    if (!s.configReady) why.emplace_back("no remote configuration");
    if (s.configReady && !s.mosquePlatform) why.emplace_back("flag mosquePlatform off");
    if (s.configReady && !s.labs) why.emplace_back("flag labs off");
    if (!s.enabledByUser) why.emplace_back("switched off by the user");
    out += " (";
    for (size_t i = 0; i < why.size(); ++i) out += (i ? ", " : "") + why[i];
    out += ")";
  }
  return out;
}

// The directory's record is turned into the app's type by way of its summary JSON, so it is read
// as an answer of the service would be. Nothing is returned for an unknown id.
std::optional<MasjidSummary> directoryMosque(const std::string& id) {
  const auto* m = masjid_service::MasjidDirectory::builtIn().find(id);
  if (!m) return std::nullopt;
  return MasjidSummary::fromJson(m->summaryJson());
}

// `from` is the position that distances are measured from; without it the lines carry no distance
// column, as for a search. It has no effect on the JSON, where an empty list prints as [] and not
// as the words shown to a person.
void printMosques(const std::vector<MasjidSummary>& list, std::optional<std::pair<double, double>> from, bool json) {
  if (json) {
    Json out = Json::array();
    for (const auto& m : list) out.push_back(m.toJson());
    std::printf("%s\n", out.dump(2).c_str());
    return;
  }
  if (list.empty()) std::puts("no mosques");
  for (const auto& m : list) {
    std::string distance;
    if (from) {
      // The longest great-circle distance on Earth is about 20,015 km, so the text stays near a
      // dozen characters and fits with room to spare.
      char b[32];
      std::snprintf(b, sizeof b, "%7.2f km  ", masjid_service::greatCircleKm(from->first, from->second, m.lat, m.lng));
      distance = b;
    }
    std::printf("%s%-28s %s — %s\n", distance.c_str(), m.id.c_str(), m.displayName().c_str(), m.addressLine().c_str());
  }
}

// Runs our service in the foreground until SIGINT or SIGTERM. The service lives as long as
// `local`, so it goes down when this function returns, and either signal counts as a normal end
// with status 0.
int serve(const MasjidOptions& o) {
  if (platform::Settings::isSet(tessarin::MasjidTimesClient::kUrlSetting))
    return badMosques("the settings name another mosque-times service (ZANDREL_MASJID_TIMES_URL)");
  // Both signals must be blocked before the service starts its threads. Otherwise one of those
  // threads could receive the signal and its default action would end the process at once, without
  // the service's destructor; sigwait also needs the signals blocked.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);  // the server's threads inherit the mask
  std::unique_ptr<LocalMasjidTimes> local;
  try {
    local = LocalMasjidTimes::start(o.port ? std::optional<int>(int(*o.port)) : std::nullopt);
  } catch (const std::exception& e) {
    return fail("mosques", e.what());
  }
  std::printf("mosque-times service on %s (secret set, CA %s); interrupt to stop\n", local->url().c_str(),
              local->caFile().c_str());
  // The process now waits without printing, so when the output goes to a pipe or a file the
  // address would stay in the buffer until the end. A script that waits for the line depends on
  // this flush.
  std::fflush(stdout);
  int sig = 0;
  sigwait(&set, &sig);
  return 0;
}

// Lists, sets or clears faults in the files of the service directory. It starts no service; the
// change is made in the store alone.
int fault(const MasjidOptions& o) {
  std::string dir = masjidServiceDirectory();
  if (dir.empty()) return badMosques("no data directory");
  if (o.words.size() == 1) {
    auto faults = masjid_service::storedFaults(dir);
    if (o.json) {
      Json out = Json::object();
      for (const auto& [r, f] : faults) out[std::string(masjid_service::toString(r))] = f.toJson();
      std::printf("%s\n", out.dump(2).c_str());
    } else if (faults.empty()) {
      std::puts("no faults");
    } else {
      for (const auto& [r, f] : faults)
        std::printf("%-10s %s\n", std::string(masjid_service::toString(r)).c_str(), f.toJson().dump().c_str());
    }
    return 0;
  }
  // Dereferenced below without a test, because checkVerb has refused names that are not routes.
  auto route = masjid_service::routeNamed(o.words[1]);
  if (o.clear) {
    // Storing an empty value is how a route's fault is removed.
    masjid_service::storeFault(dir, *route, std::nullopt);
    std::printf("%s: no fault\n", o.words[1].c_str());
    return 0;
  }
  // A new fault is built from this command's options alone, so nothing is merged from the route's
  // former fault: setting --status 503 and later --hold leaves a fault with hold and no status.
  // Without --times, `remaining` keeps the value it has by default.
  masjid_service::Fault f;
  if (o.status) f.status = int(*o.status);
  f.retryAfter = o.retryAfter;
  f.hold = o.hold;
  f.wrongEcho = o.wrongEcho;
  if (o.times) f.remaining = int(*o.times);
  masjid_service::storeFault(dir, *route, f);
  std::printf("%s: %s\n", o.words[1].c_str(), f.toJson().dump().c_str());
  return 0;
}

// Reads the reports from the service directory's files, so it works with no service running.
int reports(const MasjidOptions& o) {
  std::string dir = masjidServiceDirectory();
  if (dir.empty()) return badMosques("no data directory");
  auto all = masjid_service::storedReports(dir);
  if (o.json) {
    std::printf("%s\n", Json(all).dump(2).c_str());
    return 0;
  }
  if (all.empty()) std::puts("no reports");
  for (const auto& r : all) {
    // Fields that a report lacks print as empty text. For the claim, `contains` has to be asked
    // first, since indexing a constant JSON object with a missing key is undefined. The text built
    // for the claim is a temporary whose pointer stays good until the printf call has finished.
    std::printf("%s  %-24s %-18s %-8s %s%s\n", r.value("observed_on", "").c_str(), r.value("masjid_id", "").c_str(),
                r.value("fact", "").c_str(), r.value("stance", "").c_str(), r.value("report_id", "").c_str(),
                r.contains("claim") && !r["claim"].is_null() ? ("  claim " + r["claim"].dump()).c_str() : "");
  }
  return 0;
}

// Ours, unless the settings name another service; false (said on stderr) when it cannot start.
bool startService(std::unique_ptr<LocalMasjidTimes>& local) {
  try {
    local = LocalMasjidTimes::startUnlessConfigured();
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zandrel mosques: %s\n", e.what());
    return false;
  }
}

// Answers nearby, search and timetable by asking the service through the app's client. It opens
// the store for the stored position but builds no AppCore, so neither the remote flags nor the
// user's switch have a say in these reads.
int serviceRead(const MasjidOptions& o) {
  const std::string& verb = o.words[0];
  runtime::TestLoop loop(core::DateTime::now());
  auto opening = platform::SharedPrefs::init();
  loop.runUntilIdle();
  opening.get();
  std::optional<std::pair<double, double>> at;
  if (verb == "nearby") {
    // A position given on the command line wins over the stored one. A missing position is refused
    // here, before a service is started.
    if (o.lat) {
      at = std::make_pair(*o.lat, *o.lon);
    } else {
      auto& prefs = platform::SharedPrefs::instance();
      auto lat = prefs.getDouble("latitude"), lon = prefs.getDouble("longitude");
      if (!lat || !lon) return badMosques("nearby needs --lat L --lon L (no stored position)");
      at = std::make_pair(*lat, *lon);
    }
  }
  std::unique_ptr<LocalMasjidTimes> local;
  if (!startService(local)) return 1;
  auto client = MasjidManager::defaultClient();
  try {
    if (verb == "nearby") {
      printMosques(await(loop, client->nearby(at->first, at->second)), at, o.json);
    } else if (verb == "search") {
      std::string q;
      for (size_t i = 1; i < o.words.size(); ++i) q += (i > 1 ? " " : "") + o.words[i];
      printMosques(await(loop, client->search(q)), std::nullopt, o.json);
    } else {
      // The same range checkVerb measured, now used for the request.
      auto [from, to] = timetableRange(o);
      auto r = await(loop, client->timetable(o.words[1], from, to));
      if (o.json) {
        Json days = Json::array();
        for (const auto& d : r.days) days.push_back(d.toJson());
        // What the service did not say is written as null, so a reader can tell "not stated" from
        // false.
        std::printf("%s\n", Json{{"masjid_id", r.masjidId ? Json(*r.masjidId) : Json(nullptr)},
                                 {"times_reliable", r.timesReliable ? Json(*r.timesReliable) : Json(nullptr)},
                                 {"days", days}}
                                .dump(2)
                                .c_str());
        return 0;
      }
      // The id answered may differ from the one asked. The line then leads with the answered id
      // and adds the one that was typed.
      std::printf("%s: %zu days%s%s\n", r.masjidId.value_or(o.words[1]).c_str(), r.days.size(),
                  r.timesReliable ? (*r.timesReliable ? ", times reliable" : ", times not reliable") : "",
                  r.masjidId && *r.masjidId != o.words[1] ? (" (asked as " + o.words[1] + ")").c_str() : "");
      std::puts("            athan: fajr sunrise dhuhr asr maghrib isha | iqamah: fajr dhuhr asr maghrib isha | jumuah");
      for (const auto& d : r.days) {
        std::string line = d.date + " ";
        // The six athan columns and the five iqamah columns follow the heading above, and sunrise
        // is the one without an iqamah. A missing time prints as --:-- so that later columns stay
        // in place.
        for (const auto& t : d.athan) line += " " + t.value_or("--:--");
        line += " |";
        for (const auto& t : d.iqamah) line += " " + t.value_or("--:--");
        if (!d.jummah.empty()) {
          line += " |";
          for (const auto& t : d.jummah) line += " " + t;
        }
        std::puts(line.c_str());
      }
    }
  } catch (const tessarin::MasjidTimesException& e) {
    return fail("mosques", e.message());
  }
  return 0;
}

// Shows the state as the manager holds it. Source 0 is the location and source K the K-th saved
// mosque, so list index i is printed as i + 1, and the star marks the active one. These are the
// numbers that select takes.
void printSaved(MasjidManager& m, const tessarin::MasjidTimetablesService& access, bool json) {
  auto saved = m.savedMasjids();
  if (json) {
    Json list = Json::array();
    for (const auto& s : saved) list.push_back(s.toJson());
    std::printf("%s\n", Json{{"access", access.isActive()},
                             {"epoch", access.accessEpoch()},
                             {"saved", list},
                             {"source", m.activeSourceIndex()},
                             {"home_page", tessarin::MasjidHomePage::name(tessarin::MasjidHomePage::stored())}}
                            .dump(2)
                            .c_str());
    return;
  }
  std::printf("mosque timetables: %s\n", accessText(access).c_str());
  std::printf("home page: %s\n", std::string(tessarin::MasjidHomePage::name(tessarin::MasjidHomePage::stored())).c_str());
  std::printf("%s 0. your location\n", m.activeSourceIndex() == 0 ? "*" : " ");
  for (size_t i = 0; i < saved.size(); ++i) {
    auto d = m.distanceKmTo(saved[i]);
    std::printf("%s %zu. %-28s %s%s\n", m.activeSourceIndex() == int(i) + 1 ? "*" : " ", i + 1, saved[i].id.c_str(),
                saved[i].displayName().c_str(), d ? (" (" + tessarin::DistanceUnits::format(*d, false) + ")").c_str() : "");
  }
}

// Handles saved, add, remove, select, home-page and switch in stages: what the store can refuse,
// then the service, then the app core, then the manager. Each stage can end the command before the
// next one has side effects.
int appState(const MasjidOptions& o) {
  const std::string& verb = o.words[0];
  std::unique_ptr<LocalMasjidTimes> local;  // outlives the app core, as the phone's service would
  AppCore core;
  // What the store alone refuses: a mosque that is not saved, a number past the saved ones.
  if (verb == "remove" || verb == "select") {
    // Read straight from the store, which is open once AppCore is constructed; the manager does
    // not exist yet.
    const auto saved = MasjidManager::storedSavedMasjids();
    int64_t k = 0;
    if (verb == "remove" && std::none_of(saved.begin(), saved.end(), [&](const MasjidSummary& m) { return m.id == o.words[1]; }))
      return badMosques(quotedValue(o.words[1]) + " is not saved");
    // With three saved mosques, 0 to 3 are accepted. Negative numbers were refused by checkVerb.
    if (verb == "select" && (!parseInteger(o.words[1], k) || k > int64_t(saved.size())))
      return badMosques("select needs 0 (the location) to " + std::to_string(saved.size()));
  }
  if (!startService(local)) return 1;
  // The add button saves the record the service answered (its name, its address): the host asks
  // it as the app's search and nearby pages do, by the mosque's name, then around it.
  std::optional<MasjidSummary> answered;
  if (verb == "add") {
    // The dereference holds because checkVerb refuses add for an id the directory lacks, whichever
    // service is in use.
    const auto known = *directoryMosque(o.words[1]);
    auto client = MasjidManager::defaultClient();
    // Keeps the first match and ignores later ones. A mosque whose legacyId is the wanted id
    // counts as well, so one that the service now answers under another id is still found by the
    // id that was typed.
    auto pick = [&](const std::vector<MasjidSummary>& list) {
      for (const auto& m : list) {
        if (!answered && (m.id == known.id || m.legacyId == known.id)) answered = m;
      }
    };
    try {
      pick(await(core.loop, client->search(known.name)));
      // The second question is asked only when the search by name gave no match, with the mosque's
      // own position as the centre.
      if (!answered) pick(await(core.loop, client->nearby(known.lat, known.lng)));
    } catch (const tessarin::MasjidTimesException& e) {
      return fail("mosques", e.message());
    }
    if (!answered) {
      std::fprintf(stderr, "zandrel mosques: the service does not answer '%s' (by its name or around it)\n",
                   o.words[1].c_str());
      return 1;
    }
  }
  core.start(o.flags);
  auto& loop = core.loop;
  auto& access = *core.access;
  // Dealt with before the test that timetables are active. Were it placed after that test, a user
  // who had switched them off could not switch them on again.
  if (verb == "switch") {
    try {
      await(loop, access.setEnabledByUser(o.words[1] == "on"));
    } catch (const std::exception& e) {
      return fail("mosques", e.what());
    }
    std::printf("mosque timetables: %s\n", accessText(access).c_str());
    return 0;
  }
  // Like the switch, this needs neither the manager nor active timetables, so it is finished
  // before both.
  if (verb == "home-page") {
    for (auto v : {tessarin::MasjidHomePage::lastVisited, tessarin::MasjidHomePage::nearestMosque,
                   tessarin::MasjidHomePage::gpsLocation}) {
      if (tessarin::MasjidHomePage::name(v) == o.words[1]) {
        await(loop, tessarin::MasjidHomePage::set(v));
        std::printf("home page: %s\n", o.words[1].c_str());
        return 0;
      }
    }
    return badMosques("home-page needs lastVisited, nearestMosque or gpsLocation");
  }
  MasjidManager& m = core.startManager();
  // Empty while timetables are off. Every change below passes this value to the manager, and the
  // test after saved makes sure there is one; saved itself comes before the test, so the list can
  // be looked at while timetables are off.
  auto epoch = access.activeAccessEpoch();
  if (verb == "saved") {
    printSaved(m, access, o.json);
    return 0;
  }
  if (!epoch) return badMosques("mosque timetables are " + accessText(access));
  if (verb == "add") {
    auto mosque = answered;
    // A false answer is accepted when the mosque is already saved, so adding it twice succeeds and
    // --select still makes it the source.
    if (!m.addMasjid(*mosque, *epoch) && !m.isSaved(mosque->id)) return badMosques("could not add " + quotedValue(o.words[1]));
    loop.runUntilIdle();
    if (o.select) {
      auto saved = m.savedMasjids();
      // The source is chosen by position and not by id, so the place of the mosque has to be
      // looked up after the add. The added one makes the index one higher than its place in the
      // list, as 0 stands for the location.
      for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i].id == mosque->id || saved[i].legacyId == mosque->id) m.selectSourceIndex(int(i) + 1, *epoch);
      }
    }
  } else if (verb == "remove") {
    if (!m.removeMasjid(o.words[1], *epoch)) return badMosques(quotedValue(o.words[1]) + " is not saved");
  } else if (verb == "select") {
    int64_t k = 0;
    // Checked again against the manager's list, because that is the list the number will refer to,
    // while the earlier test used the stored one.
    if (!parseInteger(o.words[1], k) || k > int64_t(m.savedMasjids().size()))
      return badMosques("select needs 0 (the location) to " + std::to_string(m.savedMasjids().size()));
    m.selectSourceIndex(int(k), *epoch);
  }
  // Lets the work queued by the change run first, so that its writes are in the store before the
  // flush.
  loop.runUntilIdle();
  // A change that did not reach the disk is not shown as saved (the run's end names the file).
  auto flushing = platform::SharedPrefs::instance().flush();
  loop.runUntilIdle();
  if (!platform::failedWrites().empty()) return 1;
  printSaved(m, access, o.json);
  return 0;
}

// Shows the report queue, after adding a report to it when asked to submit. The caller has started
// the service and keeps it alive around this call, since both the timetable request and the
// sending of the report need it.
int outbox(const MasjidOptions& o) {
  AppCore core;
  core.start(o.flags);
  auto& loop = core.loop;
  auto box = std::make_shared<tessarin::MasjidReportOutbox>(MasjidManager::defaultClient(), platform::SharedPrefs::shared());
  box->init();
  loop.runUntilIdle();
  if (o.words.size() >= 2 && o.words[1] == "submit") {
    const auto& w = o.words;
    if (w.size() < 4) return badMosques("outbox submit needs a mosque id and a report (iqamah, note or amenity)");
    core::DateTime now = core::DateTime::now();
    std::string day = o.day.value_or(MasjidManager::dateKey(now));
    try {
      tessarin::MasjidReportBodyPtr body;
      if (w[3] == "iqamah") {
        if (w.size() != 5) return badMosques("outbox submit ID iqamah PRAYER");
        std::optional<tessarin::MasjidPrayer> prayer;
        for (auto p : {tessarin::MasjidPrayer::fajr, tessarin::MasjidPrayer::dhuhr, tessarin::MasjidPrayer::asr,
                       tessarin::MasjidPrayer::maghrib, tessarin::MasjidPrayer::isha}) {
          if (tessarin::name(p) == w[4]) prayer = p;
        }
        if (!prayer) return badMosques("the prayer is one of fajr, dhuhr, asr, maghrib, isha");
        // The times the app shows for the day, from the service.
        auto client = MasjidManager::defaultClient();
        auto date = readDay(day);
        if (!date) return badMosques("--day needs a real day, YYYY-MM-DD");
        auto r = await(loop, client->timetable(w[2], *date, *date));
        std::optional<std::string> iqamah, athan;
        if (!r.days.empty()) {
          // Maps a prayer to its athan column. The athan row has sunrise at index 1 and the iqamah
          // row does not, so from dhuhr on the two are one apart: dhuhr is 1 among the prayers,
          // which gives iqamah[1] and athan[2].
          static const int kAthan[] = {0, 2, 3, 4, 5};
          iqamah = r.days[0].iqamah[size_t(*prayer)];
          athan = r.days[0].athan[size_t(kAthan[size_t(*prayer)])];
          // Text that is not a clock time a report accepts is dropped, and the report goes without
          // that time rather than being refused for it.
          if (iqamah && !tessarin::isReportClockTime(*iqamah)) iqamah.reset();
          if (athan && !tessarin::isReportClockTime(*athan)) athan.reset();
        }
        // Stays null when no dispute option was given, and a null claim is what turns the report
        // into a confirmation below. With --later 15 it becomes a claim of 15 minutes later, and
        // the report disputes the time.
        std::shared_ptr<const tessarin::TimeClaim> claim;
        if (o.later) claim = tessarin::TimeClaim::later(std::nullopt, int(*o.later));
        if (o.earlier) claim = tessarin::TimeClaim::earlier(std::nullopt, int(*o.earlier));
        if (o.notHeld) claim = tessarin::TimeClaim::notHeld();
        body = claim ? tessarin::MasjidReportBodyPtr(tessarin::IqamahReport::dispute(claim, *prayer, iqamah, athan))
                     : tessarin::MasjidReportBodyPtr(tessarin::IqamahReport::confirm(*prayer, iqamah, athan));
      } else if (w[3] == "note") {
        std::string text;
        for (size_t i = 4; i < w.size(); ++i) text += (i > 4 ? " " : "") + w[i];
        body = std::make_shared<tessarin::NoteReport>(text);
      } else if (w[3] == "amenity") {
        if (w.size() != 6) return badMosques("outbox submit ID amenity NAME yes|no|not_found");
        std::optional<tessarin::AmenityPresence> presence;
        for (auto p : {tessarin::AmenityPresence::yes, tessarin::AmenityPresence::no, tessarin::AmenityPresence::notFound}) {
          if (tessarin::wire(p) == w[5]) presence = p;
        }
        if (!presence) return badMosques("the answer is yes, no or not_found");
        body = std::make_shared<tessarin::AmenityReport>(w[4], *presence);
      } else {
        return badMosques("a report is iqamah, note or amenity");
      }
      // The constructors above and the outbox can refuse a value by throwing ArgumentError. The
      // handler below turns that into a refusal of the command, with the argument's name in front
      // when there is one.
      tessarin::MasjidReport report(body, w[2], day);
      auto pending = await(loop, box->submit(report));
      const std::string what = pending.reportId + " (" + body->fact() + " " + std::string(tessarin::name(body->stance())) + ")";
      // The outbox keeps a report its store did not take in memory only: this run would post it
      // while it holds it, and no later one would know of it. So it is not queued, and is not held.
      if (auto unwritten = failedWriteOf(platform::SharedPrefs::instance().path())) {
        box->dispose();
        return fail("mosques", "report " + what + " was not queued: " + unwrittenText(*unwritten));
      }
      std::printf("queued %s, held 5 s\n", what.c_str());
      // Moves the loop on by the length of the hold, so that the report falls due and is sent
      // within this run. Without it the command would end while the report was still held.
      loop.advance(core::Duration::seconds(5));
    } catch (const core::ArgumentError& e) {
      return badMosques(e.name().empty() ? e.message() : e.name() + ": " + e.message());
    } catch (const tessarin::MasjidTimesException& e) {
      return fail("mosques", e.message());
    }
  } else if (o.words.size() != 1) {
    return badMosques("outbox takes submit or nothing");
  }
  loop.runUntilIdle();
  // The queue as this outbox holds it, which is what its store holds unless a write failed.
  if (auto unwritten = failedWriteOf(platform::SharedPrefs::instance().path())) {
    box->dispose();
    return fail("mosques", "the outbox's queue was not stored: " + unwrittenText(*unwritten));
  }
  auto queue = box->queue();
  // Used for the "next in" column, which is worked out in milliseconds and printed in whole
  // seconds: a time 90,500 ms ahead shows as 90, and one already past shows as 0 and not as a
  // negative number.
  int64_t nowMs = core::DateTime::now().millisecondsSinceEpoch();
  if (o.json) {
    Json list = Json::array();
    for (const auto& q : queue)
      list.push_back({{"id", q.id}, {"wire", *q.wire}, {"attempts", q.attempts}, {"not_before", q.notBefore}, {"copy", q.copy}});
    std::printf("%s\n", list.dump(2).c_str());
  } else if (queue.empty()) {
    std::puts("the outbox is empty");
  } else {
    for (const auto& q : queue)
      std::printf("%s  %s %s, %lld attempts, next in %lld s\n", q.id.c_str(), (*q.wire)["fact"].get<std::string>().c_str(),
                  (*q.wire)["stance"].get<std::string>().c_str(), (long long)q.attempts,
                  (long long)std::max<int64_t>(0, (q.notBefore - nowMs) / 1000));
  }
  box->dispose();
  return 0;
}

// Leaves a notification tap or a list of events in the preference store under the keys the app's
// discovery service names. It uses neither a service nor the app core, so the remote flags play no
// part.
int discovery(const MasjidOptions& o) {
  const auto& w = o.words;
  if (w.size() < 2 || (w[1] != "tap" && w[1] != "events")) return badMosques("discovery needs tap ID or events JSON");
  runtime::TestLoop loop(core::DateTime::now());
  auto opening = platform::SharedPrefs::init();
  loop.runUntilIdle();
  opening.get();
  auto& prefs = platform::SharedPrefs::instance();
  Json record;
  if (w[1] == "tap") {
    if (w.size() != 3) return badMosques("discovery tap needs one mosque id");
    auto mosque = directoryMosque(w[2]);
    if (!mosque) return badMosques("the service has no mosque " + quotedValue(w[2]));
    // The moment is normalised to UTC, so a tap given as 14:00 with offset +02:00 is stored as
    // 12:00 UTC. parse has already accepted the text, so it is expected to parse here.
    std::string sentAt = o.sentAt ? core::DateTime::parse(*o.sentAt).toUtc().toIso8601String()
                                   : core::DateTime::now().toUtc().toIso8601String();
    // The whole mosque record goes into the tap, not just its id, so the name and position travel
    // with it.
    record = {{"sentAt", sentAt}, {"masjid", mosque->toJson()}};
    // There is one key for the tap, so a second tap replaces one that the app has not read yet.
    // The events key works the same way: a new list takes the place of the old one and is not
    // added to it.
    auto writing = prefs.setString(tessarin::MasjidDiscoveryService::kPendingTapKey, record.dump());
    loop.runUntilIdle();
    writing.get();
  } else {
    if (w.size() != 3) return badMosques("discovery events needs one JSON list");
    record = Json::parse(w[2], nullptr, false);
    if (record.is_discarded() || !record.is_array()) return badMosques("discovery events needs a JSON list");
    auto writing = prefs.setString(tessarin::MasjidDiscoveryService::kPendingEventsKey, record.dump());
    loop.runUntilIdle();
    writing.get();
  }
  // What the host left, for the developer tools to show.
  setMasjidDiscoveryState(w[1] == "tap" ? "lastTap" : "lastEvents", record);
  // Written out before the command ends, because the app that is to read the record runs later.
  auto flushing = prefs.flush();
  loop.runUntilIdle();
  std::printf("left for the app: %s (read when it starts or comes back)\n",
              w[1] == "tap" ? ("a tap on " + w[2]).c_str() : (std::to_string(record.size()) + " events").c_str());
  return 0;
}

}  // namespace

// The entry point. Help is answered first, then the line is parsed and the verb checked, and no
// service is started or store opened until both have passed. The order matters to the functions
// below, which trust the checks.
int mosquesCommand(const std::vector<std::string_view>& args) {
  if (auto done = usageOrHelp("mosques", args, kMasjidUsage)) return *done;
  MasjidOptions o;
  if (auto why = parse(args, o)) return badMosques(*why);
  if (o.words.empty()) return badMosques("which verb? (zandrel mosques --help)");
  if (auto why = checkVerb(o, !platform::Settings::isSet(tessarin::MasjidTimesClient::kUrlSetting))) return badMosques(*why);
  // Replaces the logger's console output with one that prints nothing, so log lines do not mix
  // with the command's own text or break its JSON.
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  const std::string verb = o.words[0];
  if (verb == "serve") return serve(o);
  if (verb == "fault") return fault(o);
  if (verb == "reports") return reports(o);
  if (verb == "discovery") return discovery(o);
  if (verb == "nearby" || verb == "search" || verb == "timetable") return serviceRead(o);
  if (verb == "outbox") {
    // Declared here so that it outlives the app core inside outbox, whose destructor still runs
    // the loop. The service goes down after that call has returned.
    std::unique_ptr<LocalMasjidTimes> local;
    if (!startService(local)) return 1;
    return outbox(o);
  }
  // What is left are the verbs about the app's state. An unknown verb cannot get this far, as
  // checkVerb refuses it.
  return appState(o);
}

}  // namespace host
