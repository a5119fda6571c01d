/*
 * Answers the `widget` command by running the widget extension once per request and keeping its
 * timelines on disk between runs. widgetCommand turns the arguments into a WidgetAsk and a
 * WidgetLook and hands them to WidgetHost: entryAt reads the kept timeline and calls reload when
 * it is due, reload calls request and stores the answer, and render takes its entry from entryAt.
 * Two process-wide flags carry what the return values do not, so they are read after the call:
 * refused() for the last run's exit code, notKept() for a timeline that could not be saved.
 * Placing and removing use a separate file and never run the extension.
 */
#include "host/widget_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/json.h"
#include "core/time_zone.h"
#include "host/cli_args.h"
#include "host/extension_runner.h"
#include "ios/Shared/Providers/widget_kit.h"
#include "ios/Zandrel widget/widget_bundle.h"
#include "platform/atomic_file.h"
#include "platform/host_state_file.h"
#include "platform/paths.h"
#include "platform/widget_center.h"

namespace host {

namespace {

constexpr const char* kWidgetUsage =
    "usage: zandrel widget list [--os N] [--json]\n"
    "       zandrel widget placeholder|snapshot|timeline <kind> <family> [options]\n"
    "       zandrel widget show <kind> <family> [options]\n"
    "       zandrel widget render <kind> <family> -o FILE.png [options] [look]\n"
    "       zandrel widget place|remove <kind> <family>\n"
    "\n"
    "The widget extension answers one request per run, as the phone starts it. timeline asks for\n"
    "a new timeline and keeps it; show prints the entry the placed widget shows at --at: the\n"
    "latest one whose date has passed, asking again when the reload date has come or the app\n"
    "asked for a reload since; render draws that entry as the phone shows it. Families:\n"
    "systemSmall, systemMedium, systemLarge,\n"
    "accessoryCircular, accessoryRectangular, accessoryInline. place and remove keep what the user\n"
    "put on the home and lock screens, which the app asks for (\"getInstalledWidgets\").\n"
    "\n"
    "options:\n"
    "  --at TIME     the system's time, ISO 8601 with its offset (default: now)\n"
    "  --preview     the widget gallery's request\n"
    "  --size WxH    the widget's size in points (default: the family's on a 393 x 852 phone)\n"
    "  --os N        the phone system's version (default 17)\n"
    "  --json        the extension's answer as it gave it\n"
    "\n"
    "look (render):\n"
    "  --mode M      fullColor, accented (a tinted home screen) or vibrant (the lock screen);\n"
    "                default: vibrant for the accessory families, else fullColor\n"
    "  --dim         the always-on display's reduced luminance\n"
    "  --dark        the dark colour scheme\n"
    "  --placeholder the placeholder, redacted\n"
    "  --scale S     pixels per point (default 3)\n";

std::string widgetExtensionPath() { return extensionProgram("WIDGET_EXTENSION_PROGRAM", ZANDREL_WIDGET_EXTENSION_PROGRAM); }

// The name holds the kind and family only ("Zandrel_Widget.systemSmall.json"), so asks that differ
// in size, system version or preview share one file, and the last timeline written stands for them
// all.
std::filesystem::path keptPath(const WidgetAsk& ask) {
  return platform::Paths::dataDirectory() / "Library" / "Host" / "widgets" / (ask.kind + "." + ask.family + ".json");
}

// Kept as the host's other state files are: several widget requests may run at once.
std::optional<core::Json> readKept(const WidgetAsk& ask) {
  try {
    auto j = platform::readHostStateFile(keptPath(ask), platform::objectWith());
    // entryAt reads both members without testing for them, so an object that lacks either counts
    // as no timeline.
    if (j.is_object() && j.contains("timeline") && j.contains("madeAt")) return j;
  } catch (const std::exception&) {
  }
  return std::nullopt;  // missing or unreadable: asked anew
}

// Why the timeline could not be kept, naming the file; none when it was.
std::optional<std::string> writeKept(const WidgetAsk& ask, const core::Json& kept) {
  try {
    platform::writeHostStateFile(keptPath(ask), kept, platform::objectWith());
    return std::nullopt;
  } catch (const std::system_error& e) {
    // This handler has to come before the general one, which would also catch a system_error and
    // lose the plain text of its error code.
    return keptPath(ask).string() + " (" + e.code().message() + ")";
  } catch (const std::exception& e) {
    return keptPath(ask).string() + " (" + e.what() + ")";
  }
}

// A timeline asked for and shown but not kept: the command says so and fails.
bool& notKept() {
  // Set by reload and never cleared, so one failed save marks the rest of the process;
  // widgetCommand turns it into exit code 1.
  static bool failed = false;
  return failed;
}

std::filesystem::path placedPath() { return platform::Paths::dataDirectory() / "Library" / "Host" / "placed_widgets.json"; }

// Checks the whole request before it opens the file, so a refused verb, kind or family leaves the
// list as it was.
int placeOrRemove(const std::string& verb, const std::vector<std::string_view>& all) {
  auto bad = [](const std::string& message) { return refuse("widget", message); };
  if (all.size() != 3) return bad(verb + " needs a kind and a family");
  const std::string kind(all[1]), family(all[2]);
  // The empty kind is tested apart because find_first_not_of finds nothing wrong in an empty
  // string.
  if (kind.empty() || kind.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
    return bad("a kind is letters, digits and '_' (Zandrel_Widget)");
  const auto familyValue = ios::widgetFamilyFromRawValue(family);
  if (!familyValue) return bad("unknown family " + quotedValue(family));
  // Only what the bundle offers can be put on a screen (the newest system offers every kind).
  if (verb == "place") {
    // Removal skips this check, so an entry whose kind or family the bundle has stopped offering
    // can still be taken off.
    const auto offered = ios::widgetConfiguration(kind, 99);
    if (!offered) return bad("the widget extension has no kind " + quotedValue(kind) + " (zandrel widget list)");
    if (std::find(offered->families.begin(), offered->families.end(), *familyValue) == offered->families.end())
      return bad(kind + " is not offered as " + family + " (zandrel widget list)");
  }
  // std::find compares whole objects, so a stored entry matches only when it has these two members
  // with these values and no others.
  const core::Json entry = {{"kind", kind}, {"family", family}};
  // Under the file's lock: two hosts placing at once both keep theirs.
  bool missing = false;
  // Filled in by the callback below, which can report only through what it captures and its true
  // or false.
  size_t count = 0;
  try {
    platform::updateHostStateFile(placedPath(), [&](core::Json& list) {
      if (!list.is_array()) list = core::Json::array();
      auto it = std::find(list.begin(), list.end(), entry);
      if (verb == "place") {
        // Appended without a search for an equal entry: placing the same widget twice gives two
        // entries, and one removal then takes off the earlier one and prints "1 placed".
        list.push_back(entry);
      } else if (it == list.end()) {
        missing = true;
        // The list is untouched on this path and the callback says so with false; the message
        // waits until the update has returned.
        return false;
      } else {
        list.erase(it);
      }
      count = list.size();
      return true;
    }, platform::listOfObjects());
  } catch (const std::exception& e) {
    return fail("widget", e.what());
  }
  if (missing) return bad("no " + kind + " " + family + " is placed");
  std::printf("%zu placed\n", count);
  return 0;
}

// Reference seconds as the local wall clock.
std::string widgetLocalText(const core::Json& seconds) {
  // Callers pass a null value for a missing date, which prints as "-" instead of failing the whole
  // line.
  if (!seconds.is_number()) return "-";
  const auto t = ios::fromReferenceSeconds(seconds.get<double>());
  const auto f = core::ZonedDateTime(t, core::TimeZone::device()).fields();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d %02d:%02d:%02d", (long long)f.year, f.month, f.day, f.hour,
                f.minute, f.second);
  return buf;
}

// One line per entry: the date first, then those of the fields below that the entry has. An absent
// field is left out, not shown as empty, so lines of one timeline may differ in length.
std::string summary(const core::Json& e) {
  std::string line = widgetLocalText(e.value("date", core::Json()));
  auto add = [&](const char* key, bool isDate = false) {
    if (!e.contains(key)) return;
    line += std::string("  ") + key + "=";
    if (isDate) {
      line += widgetLocalText(e[key]);
    } else {
      // A string is printed bare because dump() would put quotes round it; dump() serves the other
      // types, as in hasData=true.
      line += e[key].is_string() ? e[key].get<std::string>() : e[key].dump();
    }
  };
  add("hasData");
  add("currentPrayer");
  add("currentPrayerTime", true);
  add("nextPrayer");
  add("nextPrayerTime", true);
  add("isNight");
  add("todayFajrTime", true);
  add("todayMaghribTime", true);
  add("cityName");
  add("prayerStreak");
  return line;
}

// Only "after" carries a date to print. Another policy shows its own name, as in "reload: atEnd",
// and one without a kind shows "?".
std::string policyText(const core::Json& p) {
  const auto kind = p.value("kind", std::string("?"));
  if (kind == "after") return "reload: after " + widgetLocalText(p.value("date", core::Json()));
  return "reload: " + kind;
}

}  // namespace

// Overwritten by each run of the extension in request and render, so it describes the latest run
// only and must be read before another one starts.
static bool& refused() {
  static bool r = false;
  return r;
}

bool WidgetHost::lastRefused() { return refused(); }

std::optional<core::Json> WidgetHost::request(const std::string& verb, const WidgetAsk& ask, const core::DateTime& at) {
  std::vector<std::string> args{verb};
  // A list covers the whole bundle, so it goes out without the kind and family that the other
  // verbs need as their first two arguments.
  if (verb != "list") {
    args.push_back(ask.kind);
    args.push_back(ask.family);
  }
  if (ask.size) args.insert(args.end(), {"--size", *ask.size});
  if (ask.preview) args.push_back("--preview");
  args.insert(args.end(), {"--os", std::to_string(ask.osVersion), "--data-dir",
                           platform::Paths::dataDirectory().string()});
  const auto run = runExtension(widgetExtensionPath(), args, at);
  // Recorded before the output is parsed, so a refusal still counts as one when its text is not
  // valid JSON.
  refused() = run.code == 2;
  try {
    auto answer = core::Json::parse(run.out);
    // Both signs of success are needed: an exit code of 0 and no "error" member. An answer that
    // fails either test is reported and dropped.
    if (run.code == 0 && !answer.contains("error")) return answer;
    std::fprintf(stderr, "zandrel widget: %s\n", escapedText(answer.value("error", std::string("the extension failed"))).c_str());
  } catch (const std::exception&) {
    std::fprintf(stderr, "zandrel widget: the extension gave no answer (exit %d)\n", run.code);
  }
  return std::nullopt;
}

std::optional<core::Json> WidgetHost::reload(const WidgetAsk& ask, const core::DateTime& at) {
  auto answer = request("timeline", ask, at);
  if (!answer) return std::nullopt;
  // madeAt is the moment asked about, not the real clock, so --at governs later checks too.
  // reloadRequests is the app's request count as it stands here; if 5 is kept and entryAt later
  // finds 6, the timeline is due.
  core::Json kept = {{"madeAt", ios::referenceSeconds(at)},
                     {"reloadRequests", platform::WidgetCenter::reloadCount()},
                     {"timeline", *answer}};
  // Failing to save does not spoil the answer: it is still returned and shown, and only the exit
  // code tells of the failure.
  if (auto why = writeKept(ask, kept)) {
    std::fprintf(stderr, "zandrel widget: the timeline could not be kept in %s\n", why->c_str());
    notKept() = true;
  }
  return answer;
}

// Decides first whether the kept timeline still holds, then picks one entry from it or from a new
// one. The checks only ever turn `due` on, so their order does not matter.
std::optional<core::Json> WidgetHost::entryAt(const WidgetAsk& ask, const core::DateTime& at, bool* reloaded) {
  auto kept = readKept(ask);
  bool due = !kept;
  if (kept) {
    const auto& policy = (*kept)["timeline"].value("policy", core::Json::object());
    const auto kind = policy.value("kind", std::string());
    const auto entries = (*kept)["timeline"].value("entries", core::Json::array());
    // A reload date equal to `at` has already come: with a date of 12:00, asking at 12:00 gets a
    // new timeline.
    if (kind == "after" && policy.contains("date") && ios::dateFromJson(policy["date"]) <= at) due = true;
    // The last element is taken as the latest entry, so entries must be in date order. With
    // entries at 10:00 and 14:00, the timeline is due from 14:00 on.
    if (kind == "atEnd" && !entries.empty() && ios::dateFromJson(entries.back()["date"]) <= at) due = true;
    // A kept file without the count reads as 0, so a single request by the app is enough to make
    // it due.
    if (platform::WidgetCenter::reloadCount() > kept->value("reloadRequests", int64_t(0))) due = true;
    // The same test catches an --at earlier than the moment the timeline was made for.
    if (ios::fromReferenceSeconds((*kept)["madeAt"].get<double>()) > at) due = true;  // a clock set back
  }
  // Written before the new request runs, so the caller sees true even when that request then
  // fails.
  if (reloaded) *reloaded = due;
  core::Json timeline;
  if (due) {
    auto fresh = reload(ask, at);
    // The old timeline is not used as a fallback: once it is due, a failed request means no entry.
    if (!fresh) return std::nullopt;
    timeline = *fresh;
  } else {
    timeline = (*kept)["timeline"];
  }
  const auto& entries = timeline["entries"];
  if (!entries.is_array() || entries.empty()) return std::nullopt;
  // The latest entry whose date has passed; before the first, the first.
  const core::Json* shown = &entries[0];
  // The search starts from the first entry, which must therefore be the earliest. With entries at
  // 10:00, 12:00 and 14:00 and `at` 13:00, 12:00 replaces 10:00 and 14:00 fails the first test.
  // Because of >=, the later of two entries with equal dates wins.
  for (const auto& e : entries) {
    if (ios::dateFromJson(e["date"]) <= at && ios::dateFromJson(e["date"]) >= ios::dateFromJson((*shown)["date"])) {
      shown = &e;
    }
  }
  // Copying the timeline and swapping its list for one entry keeps the other members, such as the
  // "provider" that widgetCommand prints.
  core::Json out = timeline;
  out.erase("entries");
  out.erase("policy");
  out["entry"] = *shown;
  return out;
}

// The picture comes from one of three sources: the placeholder, the gallery's own request, or the
// entry in force. The last may run the extension twice, once in entryAt for a new timeline and
// once here to draw.
std::optional<std::string> WidgetHost::render(const WidgetAsk& ask, const WidgetLook& look, const core::DateTime& at) {
  std::vector<std::string> args{"render", ask.kind, ask.family};
  // The placeholder wins over --preview, and neither of them reads or replaces the kept timeline.
  if (look.placeholder) {
    args.push_back("--placeholder");
  } else if (!ask.preview) {
    auto shown = entryAt(ask, at);
    if (!shown) return std::nullopt;
    // Handing over the entry itself makes the picture agree with what `show` prints for the same
    // moment.
    args.insert(args.end(), {"--entry", (*shown)["entry"].dump()});
  }
  if (ask.size) args.insert(args.end(), {"--size", *ask.size});
  if (ask.preview) args.push_back("--preview");
  // Without a mode the argument is left out, and the choice stays with the extension.
  if (look.mode) args.insert(args.end(), {"--mode", *look.mode});
  if (look.dimmed) args.push_back("--dim");
  if (look.dark) args.push_back("--dark");
  char scale[32];
  std::snprintf(scale, sizeof scale, "%g", look.scale);
  args.insert(args.end(), {"--scale", scale, "--os", std::to_string(ask.osVersion), "--data-dir",
                           platform::Paths::dataDirectory().string()});
  const auto run = runExtension(widgetExtensionPath(), args, at);
  // Replaces whatever entryAt's own run left here, so the flag now speaks of the drawing.
  refused() = run.code == 2;
  static constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
  // An exit code of 0 is not enough, since the output must also begin as a PNG does. Anything else
  // is read below as a JSON error.
  if (run.code == 0 && run.out.starts_with(kPngSignature)) return run.out;
  try {
    const auto answer = core::Json::parse(run.out);
    std::fprintf(stderr, "zandrel widget: %s\n", escapedText(answer.value("error", std::string("the extension failed"))).c_str());
  } catch (const std::exception&) {
    std::fprintf(stderr, "zandrel widget: the extension drew nothing (exit %d)\n", run.code);
  }
  return std::nullopt;
}

// A missing file and an unreadable one both give an empty list, so a caller cannot tell them from
// a user who placed nothing.
core::Json placedWidgets() {
  try {
    auto j = platform::readHostStateFile(placedPath(), platform::listOfObjects());
    if (j.is_array()) return j;
  } catch (const std::exception&) {
  }
  return core::Json::array();  // none placed, or unreadable (set aside)
}

// Returns 0 on success, 2 when the extension refused the request, and 1 when it failed otherwise
// or a timeline could not be kept.
int widgetCommand(const std::vector<std::string_view>& all) {
  auto bad = [](const std::string& message) { return refuse("widget", message); };
  // Must come first: reading all[0] below relies on an empty argument list having been answered
  // here.
  if (auto done = usageOrHelp("widget", all, kWidgetUsage)) return *done;
  const std::string verb(all[0]);
  // These two take no options, so they branch off before the option loop.
  if (verb == "place" || verb == "remove") return placeOrRemove(verb, all);
  if (verb != "list" && verb != "placeholder" && verb != "snapshot" && verb != "timeline" && verb != "show" &&
      verb != "render") {
    return bad("unknown verb " + quotedValue(verb) + " (zandrel widget --help)");
  }
  WidgetAsk ask;
  std::optional<core::DateTime> at;
  bool json = false;
  WidgetLook look;
  std::optional<std::string> output;
  std::vector<std::string> positional;
  for (size_t i = 1; i < all.size(); ++i) {
    const std::string_view a = all[i];
    // Takes the next argument whatever it looks like and moves `i` past it, so the loop does not
    // read it again. "--at --json" therefore offers "--json" as the time.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 < all.size()) return std::string(all[++i]);
      return std::nullopt;
    };
    if (a == "--at") {
      auto v = value();
      core::DateTime t;
      if (auto why = readMoment(a, v, t)) return bad(*why);
      at = t;
    } else if (a == "--os") {
      auto v = value();
      // The tests run left to right, so stoi sees only one or two digits and cannot throw: "100"
      // is stopped by its length, "9" by its value, and "17" passes.
      if (!v || v->empty() || v->find_first_not_of("0123456789") != std::string::npos || v->size() > 2 ||
          std::stoi(*v) < 15) {
        return bad("--os needs a version from 15");
      }
      ask.osVersion = std::stoi(*v);
    } else if (a == "--size") {
      auto v = value();
      // A missing value gives npos too, so the test below stops before it would dereference `v`.
      // For "170x150" the split is at 3, giving 170 and 150.
      const size_t x = v ? v->find('x') : std::string::npos;
      double w = 0, h = 0;
      if (x == std::string::npos || !parseNumber(std::string_view(*v).substr(0, x), w) ||
          !parseNumber(std::string_view(*v).substr(x + 1), h) || w <= 0 || h <= 0 || w > 2000 || h > 2000)
        return bad("--size needs WxH in points, each above 0 and at most 2000");
      ask.size = *v;
    } else if (a == "--preview") {
      ask.preview = true;
    } else if (a == "--json") {
      json = true;
    } else if (verb == "render" && a == "-o") {
      // From here to --scale the options are matched for render only; with another verb they fall
      // through to the unknown-option refusal.
      output = value();
      if (auto why = outputFileProblem("-o", output)) return bad(*why);
    } else if (verb == "render" && a == "--mode") {
      look.mode = value();
      if (!look.mode || (*look.mode != "fullColor" && *look.mode != "accented" && *look.mode != "vibrant")) {
        return bad("--mode needs fullColor, accented or vibrant");
      }
    } else if (verb == "render" && a == "--dim") {
      look.dimmed = true;
    } else if (verb == "render" && a == "--dark") {
      look.dark = true;
    } else if (verb == "render" && a == "--placeholder") {
      look.placeholder = true;
    } else if (verb == "render" && a == "--scale") {
      auto v = value();
      double scale = 0;
      // Written as a negated range so that a NaN, for which both comparisons are false, is refused
      // as well.
      if (!v || !parseNumber(*v, scale) || !(scale >= 0.5 && scale <= 4)) return bad("--scale needs 0.5 to 4");
      look.scale = scale;
    } else if (a.starts_with("-")) {
      return bad("unknown option " + quotedValue(a) + " (zandrel widget --help)");
    } else {
      positional.emplace_back(a);
    }
  }
  if (verb == "list" ? !positional.empty() : positional.size() != 2) {
    return bad(verb == "list" ? "list takes no kind" : verb + " needs a kind and a family");
  }
  if (verb != "list") {
    ask.kind = positional[0];
    ask.family = positional[1];
    if (!ios::widgetFamilyFromRawValue(ask.family)) return bad("unknown family " + quotedValue(ask.family));
  }
  // Read once, so choosing the entry and drawing it use the same moment.
  const auto when = at.value_or(core::DateTime::now());
  if (verb == "render") {
    if (!output) return bad("render needs -o FILE.png");
    const auto png = WidgetHost::render(ask, look, when);
    if (!png) return WidgetHost::lastRefused() ? 2 : 1;
    try {
      platform::writeOutputFile(*output, *png);
    } catch (const std::system_error& e) {
      return bad("cannot write " + *output + " (" + e.code().message() + ")");
    }
    std::printf("%s\n", output->c_str());
    // The picture is written and its path printed even when the timeline behind it was not kept;
    // the exit code alone differs.
    return notKept() ? 1 : 0;
  }

  std::optional<core::Json> answer;
  if (verb == "timeline") {
    answer = WidgetHost::reload(ask, when);
  } else if (verb == "show") {
    answer = WidgetHost::entryAt(ask, when);
  } else {
    answer = WidgetHost::request(verb, ask, when);
  }
  if (!answer) return WidgetHost::lastRefused() ? 2 : 1;
  if (json) {
    std::printf("%s\n", answer->dump(2).c_str());
    return notKept() ? 1 : 0;
  }
  if (verb == "list") {
    for (const auto& w : (*answer)["widgets"]) {
      // A Live Activity is listed by its type and skips the kind, provider and families read
      // below.
      if (w.value("liveActivity", false)) {
        std::printf("%-32s Live Activity\n", w["type"].get<std::string>().c_str());
        continue;
      }
      std::string families;
      for (const auto& f : w["families"]) families += (families.empty() ? "" : ",") + f.get<std::string>();
      std::printf("%-32s %-28s %s\n", w["kind"].get<std::string>().c_str(), w["provider"].get<std::string>().c_str(),
                  families.c_str());
    }
    return 0;
  }
  std::printf("%s %s (%s)\n", ask.kind.c_str(), ask.family.c_str(), (*answer)["provider"].get<std::string>().c_str());
  // Only a timeline still has its list here. entryAt has already reduced `show` to a single
  // "entry", the shape read in the other branch.
  if (answer->contains("entries")) {
    for (const auto& e : (*answer)["entries"]) std::printf("  %s\n", summary(e).c_str());
    std::printf("%s\n", policyText((*answer)["policy"]).c_str());
  } else {
    std::printf("  %s\n", summary((*answer)["entry"]).c_str());
  }
  return notKept() ? 1 : 0;
}

}  // namespace host
