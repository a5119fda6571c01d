/*
 * Serves one command-line request: it draws a stored activity as a PNG on stdout, or passes a
 * prayer and day to the logging function the caller supplies. parse turns the arguments into a Run
 * and throws on the first one it cannot accept, which ends the run with an error in JSON and exit
 * code 2 before the environment is touched. The data directory and the time then go into
 * environment variables ahead of runExtensionCallback, so the work inside it starts with them
 * already set.
 */
#include "ios/Zandrel widget/LiveActivity/live_activity_program.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/errors.h"
#include "core/json.h"
#include "core/utf8.h"
#include "ios/Shared/extension_process.h"
#include "ios/Zandrel widget/LiveActivity/live_activity_render.h"
#include "platform/live_activities.h"

namespace ios {

namespace {

// intent decides which fields count: prayer and day for a log run, id, view and scale for a
// picture. at and dataDir serve both.
struct Run {
  bool intent = false;
  std::string id, prayer, day;
  std::optional<ActivityView> view;
  std::optional<std::string> at, dataDir;
  double scale = 3;
};

Run parse(const std::vector<std::string_view>& args) {
  Run r;
  size_t i = 1;
  // args[0] is read unchecked, so callers must have had a yes from isLiveActivityRun. Any word
  // other than "intent" is handled as an activity run.
  if (args[0] == "intent") {
    if (args.size() < 2 || args[1] != "log-prayer") throw core::ArgumentError("the only intent is log-prayer");
    r.intent = true;
    i = 2;
  } else {
    if (args.size() < 3) throw core::ArgumentError("activity takes an id and lock, expanded, compact or minimal");
    r.id = std::string(args[1]);
    r.view = activityViewFromName(args[2]);
    if (!r.view) throw core::ArgumentError("unknown presentation " + core::quotedValue(args[2]));
    i = 3;
  }
  bool prayer = false, day = false;
  for (; i < args.size(); ++i) {
    const auto a = args[i];
    // Steps i onto the value, so the loop's own ++i then lands on the next option. The value is
    // taken as it stands, even when it begins with "--".
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw core::ArgumentError(std::string(a) + " needs a value");
      return std::string(args[++i]);
    };
    if (a == "--at") {
      r.at = value();
      if (!core::DateTime::tryParse(*r.at)) throw core::ArgumentError("--at takes an ISO 8601 time");
    } else if (a == "--data-dir") {
      r.dataDir = value();
      if (r.dataDir->empty()) throw core::ArgumentError("--data-dir takes a directory");
    } else if (!r.intent && a == "--scale") {
      const std::string v = value();
      char* end = nullptr;
      r.scale = std::strtod(v.c_str(), &end);
      // *end catches trailing text such as "2x". The range is written as a negated test so that
      // NaN, for which both comparisons are false, is refused too.
      if (v.empty() || *end || !(r.scale >= 0.5 && r.scale <= 4)) throw core::ArgumentError("--scale takes 0.5 to 4");
    } else if (r.intent && a == "--prayer") {
      r.prayer = value();
      prayer = true;
    } else if (r.intent && a == "--day") {
      r.day = value();
      day = true;
    } else {
      throw core::ArgumentError("unknown option " + std::string(a));
    }
  }
  // Tests whether the options were given, not whether they hold text: an empty --day passes here
  // and is left to the logging function.
  if (r.intent && (!prayer || !day)) throw core::ArgumentError("log-prayer needs --prayer and --day");
  return r;
}

}  // namespace

int runLiveActivity(const std::vector<std::string_view>& args, LogPrayerRun logPrayer) {
  Run run;
  try {
    run = parse(args);
  } catch (const std::exception& e) {
    std::printf("%s\n", core::Json{{"error", e.what()}}.dump().c_str());
    return 2;
  }
  if (run.dataDir) setenv("ZANDREL_HOME", run.dataDir->c_str(), 1);
  if (run.at) setenv(kSystemTimeVariable, run.at->c_str(), 1);
  return runExtensionCallback([&] {
    if (run.intent) {
      if (!logPrayer) throw core::StateError("this program does not log prayers");
      std::printf("%s\n", logPrayer(run.prayer, run.day).dump().c_str());
      return 0;
    }
    const auto record = platform::LiveActivitySystem::find(run.id);
    if (!record) {
      std::printf("%s\n", core::Json{{"error", "no activity " + run.id}}.dump().c_str());
      return 2;
    }
    try {
      // The PNG is complete before the first byte is written, so a failed drawing leaves stdout
      // with nothing but the JSON error.
      const auto png = renderActivityPng(*record, *run.view, core::DateTime::now(), run.scale);
      std::fwrite(png.data(), 1, png.size(), stdout);
      return 0;
    } catch (const core::FormatError& e) {
      std::printf("%s\n", core::Json{{"error", std::string("the activity cannot be presented: ") + e.what()}}.dump().c_str());
      return 2;
    } catch (const core::StateError& e) {
      std::printf("%s\n", core::Json{{"error", e.what()}}.dump().c_str());
      return 1;
    }
  });
}

}  // namespace ios
