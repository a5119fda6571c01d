/*
 * Runs the `zandrel watch` commands against a data directory kept apart from the phone's. Requests
 * are checked and turned into an argument list by watchCommand, then runWatchExtension adds the
 * data directory and starts the extension, whose printed output comes back as JSON or, for render,
 * as PNG bytes. The sync, diagnostics and set verbs start no extension: the first two work on the
 * watch suite's file, the last on WatchState. That suite file is the shared state: syncWatchRecord
 * writes the phone's record into it, and diagnostics and watchComplicationRendersToday read render
 * records from it.
 */
#include "host/watch_host.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "core/json.h"
#include "platform/watch_connectivity.h"
#include "host/cli_args.h"
#include "host/extension_runner.h"
#include "ios/Shared/Providers/widget_kit.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/user_defaults.h"

namespace host {

namespace {

// The defaults and accepted words named here are enforced separately in watchCommand, such as
// scale 2 and the two modes, so a change to one needs the other.
constexpr const char* kUsage =
    "usage: zandrel watch list [--json]\n"
    "       zandrel watch placeholder|snapshot|timeline <kind> <family> [options]\n"
    "       zandrel watch render <kind> <family> -o FILE.png [options] [look]\n"
    "       zandrel watch sync\n"
    "       zandrel watch set paired|reachable|supported|installed on|off|unknown\n"
    "       zandrel watch diagnostics [--json]\n"
    "\n"
    "The watch is a device of its own (<data>/Watch). sync plays the watch app: it copies the\n"
    "phone's widget-data record into the watch suite (the host also does it whenever the app\n"
    "sends its data to the watch). The watch widget extension answers one request per run;\n"
    "render draws the entry the complication shows at --at. diagnostics prints the render\n"
    "records the complications left. The watch's location is the setting ZANDREL_WATCH_LOCATION\n"
    "(README). Kinds: ZandrelWaveWatchWidget, NextPrayerTimeWidget, CurrentPrayerCountdownWidget,\n"
    "CurrentPrayerProgressWidget, TodaysPrayersWidget, Prayer_Tracker_Grid_Widget. Families:\n"
    "accessoryCircular, accessoryRectangular, accessoryInline.\n"
    "\n"
    "options:\n"
    "  --at TIME     the watch's time, ISO 8601 with its offset (default: now)\n"
    "  --preview     the watch's complication gallery\n"
    "  --size WxH    the complication's size in points (default: circular 50x50,\n"
    "                rectangular 170x74, inline 170x20)\n"
    "  --json        the extension's answer as it gave it\n"
    "\n"
    "look (render):\n"
    "  --mode M      fullColor (default) or accented (a tinted watch face)\n"
    "  --dim         the always-on face (wrist down)\n"
    "  --placeholder the placeholder, redacted\n"
    "  --scale S     pixels per point (default 2)\n";

std::string extensionPath() {
  return extensionProgram("WATCH_WIDGET_EXTENSION_PROGRAM", ZANDREL_WATCH_WIDGET_EXTENSION_PROGRAM);
}

// A suite's file in the watch's data directory.
std::filesystem::path watchSuiteFile(std::string_view groupId) {
  // The group id appears twice, as folder and as file name. The path hangs off the watch's own
  // directory, so a group id used on both devices still names two different files.
  return watchDataDirectory() / "AppGroups" / std::string(groupId) / "Library" / "Preferences" /
         (std::string(groupId) + ".json");
}

// A suite of the watch, by its file.
std::shared_ptr<platform::UserDefaults> watchSuite(std::string_view groupId) {
  // Opens the file by path, not through UserDefaults::suite as the phone's side does. The folder
  // is made first, and null comes back when that fails, so each caller tests the result before
  // using it.
  const auto file = watchSuiteFile(groupId);
  if (!platform::Paths::ensureDirectory(file.parent_path())) return nullptr;
  return std::make_shared<platform::UserDefaults>(file);
}

// Takes seconds since 1970, the form of a render record's "at"; 1.5 becomes 1500000 microseconds.
// The dates inside an entry count from another epoch and go through dateText instead.
std::string localText(double secondsSince1970) {
  const auto t = core::DateTime::fromMicrosecondsSinceEpoch(int64_t(secondsSince1970 * 1e6), true);
  return t.toIso8601String();
}

// Gathers the records into JSON rows first, then prints them either as that JSON or as a table, so
// both forms show the same set.
int diagnostics(bool json) {
  auto suite = watchSuite(platform::AppGroup::kWatchGroupId);
  if (!suite) return refuse("watch", "the watch suite cannot be opened");
  constexpr std::string_view kPrefix = "watchDiagnostics.render.";
  core::Json out = core::Json::array();
  for (const auto& key : suite->keys()) {
    if (!key.starts_with(kPrefix)) continue;
    const auto rest = key.substr(kPrefix.size());
    // Only the first dot after the prefix splits the key: a rest of "a.b.c" gives phase "a" and
    // kind "b.c". A key without that dot, or whose value is no dictionary, is skipped.
    const auto dot = rest.find('.');
    const auto record = suite->getDictionary(key);
    if (dot == std::string::npos || !record) continue;
    auto field = [&](const char* name) -> const platform::DefaultsValue* {
      auto it = record->find(name);
      return it == record->end() ? nullptr : &it->second;
    };
    core::Json row = {{"phase", rest.substr(0, dot)}, {"kind", rest.substr(dot + 1)}};
    // A field that is absent or of another type is left out of the row. The JSON then lacks it,
    // while the table below shows "-" for it, or 0 for entry_count.
    if (auto v = field("at"); v && v->asReal()) row["at"] = *v->asReal();
    if (auto v = field("family"); v && v->asString()) row["family"] = *v->asString();
    if (auto v = field("state"); v && v->asString()) row["state"] = *v->asString();
    if (auto v = field("entry_count"); v && v->asInt()) row["entry_count"] = *v->asInt();
    out.push_back(row);
  }
  if (json) {
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
  }
  if (out.empty()) std::printf("no render records\n");
  for (const auto& r : out) {
    std::printf("%-9s %-30s %-21s %-20s %3lld  %s\n", r["phase"].get<std::string>().c_str(),
                r["kind"].get<std::string>().c_str(), r.value("family", std::string("-")).c_str(),
                r.value("state", std::string("-")).c_str(), (long long)r.value("entry_count", int64_t(0)),
                r.contains("at") ? localText(r["at"].get<double>()).c_str() : "-");
  }
  return 0;
}

// Anything but a number, including the null that summary passes for a missing date, gives "-". The
// first 19 characters are the length of "2025-03-01T12:00:00", which cuts off fractions and zone.
std::string dateText(const core::Json& seconds) {
  if (!seconds.is_number()) return "-";
  return ios::fromReferenceSeconds(seconds.get<double>()).toIso8601String().substr(0, 19);
}

std::string summary(const core::Json& e) {
  std::string line = dateText(e.value("date", core::Json()));
  // The list fixes the order on the line, and absent keys are skipped. Strings are printed bare
  // and other values as JSON, as in "hasData=true". The currentPrayerTime test hangs on the loop's
  // key, so that time is printed even when currentPrayer itself is absent.
  for (const char* key : {"currentPrayer", "nextPrayer", "city", "cityName", "hasData", "isNight"}) {
    if (e.contains(key)) line += std::string("  ") + key + "=" + (e[key].is_string() ? e[key].get<std::string>() : e[key].dump());
    // When the current prayer began: a progress ring runs from it.
    if (std::string_view(key) == "currentPrayer" && e.contains("currentPrayerTime"))
      line += "  currentPrayerTime=" + dateText(e["currentPrayerTime"]);
  }
  if (e.contains("nextPrayerTime")) line += "  nextPrayerTime=" + dateText(e["nextPrayerTime"]);
  return line;
}

// Why the watch suite's `file` was not written: the reason of the write this run noted for it (or
// the first one noted after `noted`, said here and not again at the end), else why its folder
// cannot be made.
std::string whyNotWritten(const std::filesystem::path& file, size_t noted) {
  // A local copy of the list, which `found` points into, so the reason can still be read after the
  // write has been marked as said.
  const auto failed = platform::failedWrites();
  const platform::FailedWrite* found = nullptr;
  for (size_t i = 0; i < failed.size(); ++i) {
    // A failure of this very file wins wherever it stands in the list, the latest one if there are
    // several. Otherwise the first at or after `noted` is kept: with noted = 2 and four failures
    // of other files, that is index 2.
    if (failed[i].file == file || (!found && i >= noted)) found = &failed[i];
  }
  if (found) {
    platform::markFailedWriteSaid(found->file);
    return found->reason;
  }
  std::error_code ec;
  // Tries the folder again only to get the system's error text; the error_code form reports
  // through `ec` instead of throwing.
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return ec.message();
  return "the suite could not be opened";
}

}  // namespace

std::filesystem::path watchDataDirectory() { return platform::Paths::dataDirectory() / "Watch"; }

// The result is that of the set or the remove, so clearing the copy can fail just as writing it
// can. A phone suite that cannot be had counts as a phone without a record.
bool syncWatchRecord() {
  auto phone = platform::UserDefaults::suite(platform::AppGroup::kAppGroupId);
  auto watch = watchSuite(platform::AppGroup::kWatchGroupId);
  if (!watch) return false;
  const auto record = phone ? phone->getString("widgetData") : std::nullopt;
  return record ? watch->set("SharedDefaults", platform::DefaultsValue(*record)) : watch->remove("SharedDefaults");
}

// Works in stages: `set` is finished first, then options are parsed for the other verbs, then sync
// and diagnostics return, and only the five request verbs reach the extension. A refusal during
// parsing therefore comes before anything is written or started.
int watchCommand(const std::vector<std::string_view>& all) {
  auto bad = [](const std::string& message) { return refuse("watch", message); };
  if (auto done = usageOrHelp("watch", all, kUsage)) return *done;
  const std::string verb(all[0]);
  if (verb == "set") {
    if (all.size() != 3) return bad("set needs paired|reachable|supported|installed and on|off|unknown");
    const std::string what(all[1]), to(all[2]);
    if (what != "paired" && what != "reachable" && what != "supported" && what != "installed")
      return bad("set knows paired, reachable, supported and installed, not " + quotedValue(what));
    // Stays empty for "unknown", which is handed to the setter as no value, distinct from false.
    std::optional<bool> value;
    if (to == "on") {
      value = true;
    } else if (to == "off") {
      value = false;
    } else if (to != "unknown") {
      return bad("set needs on, off or unknown, not " + quotedValue(to));
    }
    bool stored = what == "paired"      ? platform::WatchState::setPaired(value)
                  : what == "reachable" ? platform::WatchState::setReachable(value)
                  : what == "supported" ? platform::WatchState::setSupported(value)
                                        : platform::WatchState::setAppInstalled(value);
    if (!stored) return 1;
    std::printf("watch %s: %s\n", what.c_str(), to.c_str());
    return 0;
  }
  const bool request = verb == "list" || verb == "placeholder" || verb == "snapshot" || verb == "timeline" ||
                       verb == "render";
  if (!request && verb != "sync" && verb != "diagnostics") return bad("unknown verb " + quotedValue(verb) + " (zandrel watch --help)");
  // Becomes the extension's arguments: the verb, later kind and family, then the options in the
  // order given. --at and -o are not put here, since the time travels as its own parameter and the
  // host writes the file itself.
  std::vector<std::string> forwarded{verb};
  std::vector<std::string> positional;
  std::optional<core::DateTime> at;
  std::optional<std::string> output;
  bool json = false;
  for (size_t i = 1; i < all.size(); ++i) {
    const std::string a(all[i]);
    // Moves `i` onto the value it returns, so the loop does not read that word again as an option
    // or a kind.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 < all.size()) return std::string(all[++i]);
      return std::nullopt;
    };
    // Tested ahead of the refusal below because diagnostics, which is no request, takes it too.
    // For render it falls through and is refused as an unknown option.
    if (a == "--json" && verb != "render") {
      json = true;
    } else if (!request) {
      return bad(verb + " takes no " + quotedValue(a));
    } else if (a == "--at") {
      auto v = value();
      core::DateTime t;
      if (auto why = readMoment(a, v, t)) return bad(*why);
      at = t;
    } else if (a == "--preview" || (verb == "render" && (a == "--dim" || a == "--placeholder"))) {
      forwarded.push_back(a);
    } else if (a == "--size" || (verb == "render" && (a == "--mode" || a == "--scale"))) {
      // Only --mode has its value checked here; --size and --scale are forwarded as typed.
      auto v = value();
      if (!v) return bad(a + " needs a value");
      if (a == "--mode" && *v != "fullColor" && *v != "accented") return bad("--mode needs fullColor or accented");
      forwarded.insert(forwarded.end(), {a, *v});
    } else if (verb == "render" && a == "-o") {
      output = value();
      if (auto why = outputFileProblem("-o", output)) return bad(*why);
    } else if (a.starts_with("-")) {
      return bad("unknown option " + quotedValue(a) + " (zandrel watch --help)");
    } else {
      positional.push_back(a);
    }
  }
  if (verb == "sync") {
    // Counted before the write, so whyNotWritten can tell failures noted by this sync from earlier
    // ones.
    const size_t noted = platform::failedWrites().size();
    if (!syncWatchRecord()) {
      const auto file = watchSuiteFile(platform::AppGroup::kWatchGroupId);
      return fail("watch", "the phone's record was not written to " + file.string() + " (" + whyNotWritten(file, noted) + ")");
    }
    std::printf("the watch has the phone's record\n");
    return 0;
  }
  if (verb == "diagnostics") return diagnostics(json);
  // list takes no positional words, the others exactly two. The reads of positional[0] and
  // positional[1] further down rely on this.
  if (verb == "list" ? !positional.empty() : positional.size() != 2) {
    return bad(verb == "list" ? "list takes no kind" : verb + " needs a kind and a family");
  }
  if (verb != "list") {
    if (!ios::widgetFamilyFromRawValue(positional[1])) return bad("unknown family " + quotedValue(positional[1]));
    // Goes in right after the verb, wherever the words stood on the command line: `render --dim K
    // F -o a.png` becomes render, K, F, --dim, and then --scale 2 from the step below.
    forwarded.insert(forwarded.begin() + 1, positional.begin(), positional.end());
  }
  if (verb == "render") {
    if (!output) return bad("render needs -o FILE.png");
    if (std::find(forwarded.begin(), forwarded.end(), "--scale") == forwarded.end()) {
      forwarded.insert(forwarded.end(), {"--scale", "2"});
    }
  }
  if (!platform::Paths::ensureDirectory(watchDataDirectory())) return bad("the watch's data directory cannot be made");
  const auto run = runWatchExtension(forwarded, at.value_or(core::DateTime::now()));
  if (verb == "render") {
    static constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
    // Both the exit code and the signature must fit before the output file is touched, so an error
    // answer in JSON never ends up in the user's PNG. Such an answer is parsed for its "error"
    // text instead.
    if (run.code != 0 || !run.out.starts_with(kPngSignature)) {
      try {
        return bad(core::Json::parse(run.out).value("error", std::string("the extension failed")));
      } catch (const std::exception&) {
        return bad("the extension drew nothing (exit " + std::to_string(run.code) + ")");
      }
    }
    try {
      platform::writeOutputFile(*output, run.out);
    } catch (const std::system_error& e) {
      return bad("cannot write " + *output + " (" + e.code().message() + ")");
    }
    std::printf("%s\n", output->c_str());
    return 0;
  }
  core::Json answer;
  try {
    answer = core::Json::parse(run.out);
  } catch (const std::exception&) {
    return bad("the extension gave no answer (exit " + std::to_string(run.code) + ")");
  }
  // An "error" member counts as failure even with exit code 0, and a non-zero exit does so even
  // without one.
  if (run.code != 0 || answer.contains("error")) return bad(answer.value("error", std::string("the extension failed")));
  if (json) {
    std::printf("%s\n", answer.dump(2).c_str());
    return 0;
  }
  if (verb == "list") {
    for (const auto& w : answer["widgets"]) {
      std::string families;
      for (const auto& f : w["families"]) families += (families.empty() ? "" : ",") + f.get<std::string>();
      std::printf("%-30s %-26s %s\n", w["kind"].get<std::string>().c_str(), w["displayName"].get<std::string>().c_str(),
                  families.c_str());
    }
    return 0;
  }
  std::printf("%s %s (%s)\n", positional[0].c_str(), positional[1].c_str(), answer["provider"].get<std::string>().c_str());
  // An answer with "entries" is printed as a list followed by its reload policy; any other is
  // expected to carry a single "entry".
  if (answer.contains("entries")) {
    for (const auto& e : answer["entries"]) std::printf("  %s\n", summary(e).c_str());
    const auto& p = answer["policy"];
    const auto kind = p.value("kind", std::string("?"));
    std::printf("reload: %s\n", kind == "after" ? ("after " + dateText(p["date"])).c_str() : kind.c_str());
  } else {
    std::printf("  %s\n", summary(answer["entry"]).c_str());
  }
  return 0;
}

ExtensionRun runWatchExtension(std::vector<std::string> args, const core::DateTime& at) {
  if (!platform::Paths::ensureDirectory(watchDataDirectory())) return {};
  // Added here for every caller, so the extension is pointed at the same directory the suite
  // functions above use.
  args.insert(args.end(), {"--data-dir", watchDataDirectory().string()});
  return runExtension(extensionPath(), args, at);
}

int64_t watchComplicationRendersToday() {
  auto suite = watchSuite(platform::AppGroup::kWatchGroupId);
  if (!suite) return 0;
  // Now and each record's time are both turned into local fields before year, month and day are
  // compared, so the day changes at local midnight. A record without a readable "at" is not
  // counted.
  const auto today = core::DateTime::now().toLocal().fields();
  int64_t count = 0;
  for (const auto& key : suite->keys()) {
    if (!key.starts_with("watchDiagnostics.render.")) continue;
    auto record = suite->getDictionary(key);
    if (!record) continue;
    auto at = record->find("at");
    if (at == record->end() || !at->second.asReal()) continue;
    auto f = core::DateTime::fromMicrosecondsSinceEpoch(int64_t(*at->second.asReal() * 1e6), true).toLocal().fields();
    count += f.year == today.year && f.month == today.month && f.day == today.day;
  }
  return count;
}

}  // namespace host
