// zandrel activities: the system's Live Activities of the app, as the phone keeps them, and the
// Ramadan Live Activity driven through the app's service.

#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/json.h"
#include "host/cli_args.h"
#include "host/commands.h"
#include "host/extension_runner.h"
#include "host/native_host.h"
#include "platform/atomic_file.h"
#include "platform/channel_registry.h"
#include "platform/live_activities.h"
#include "runtime/loop.h"
#include "tessarin/app/background/app_core.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/utils/zandrel_logger.h"

namespace host {

namespace {

// Kept by hand beside the parsers: a verb or option changed in activitiesCommand or its helpers
// has to be changed here too.
constexpr const char* kActivitiesUsage =
    "usage: zandrel activities <list|start|end ID|dismiss ID|wake|start-reminder|update ID|render ID|tap ID> [options]\n"
    "\n"
    "The app's Live Activities as the system keeps them (in the app group of the data directory).\n"
    "\n"
    "  list [--json]   every activity with its type, state, content, last values, and the\n"
    "                  background task the app asked for\n"
    "  start [--at TIME]\n"
    "                  the Ramadan Live Activity started by the app, as its sheet does (at TIME:\n"
    "                  the device's clock then, ISO 8601 with its offset)\n"
    "  start-reminder --prayer P --day YYYY-MM-DD --window-end E [--window-start S] [--activity-end A]\n"
    "                  the push-registry service's push that starts a prayer reminder (P: Fajr,\n"
    "                  Dhuhr, Asr, Maghrib, Isha; times as seconds since 1970 or ISO 8601 with\n"
    "                  their offset)\n"
    "  update ID [--logged true|false] [--window-end E]\n"
    "                  a push that replaces the reminder's content state\n"
    "  render ID lock|expanded|compact|minimal -o FILE.png [--at TIME] [--scale S]\n"
    "                  the widget extension draws the presentation: the lock-screen card\n"
    "                  (361 x 128, Ramadan 361 x 160), the expanded island (371 x 160: the\n"
    "                  reminder's leading 290 x 96, trailing 81 x 96, bottom 371 x 64; Ramadan's\n"
    "                  leading, centre and trailing 110, 151 and 110 x 70 over the bottom 371 x 90),\n"
    "                  the compact island (300 x 37: leading and trailing 87 x 37), the minimal 37 x 37\n"
    "  tap ID [--at TIME]\n"
    "                  the reminder's log button: the widget extension runs the log intent\n"
    "  end ID          the system ends the activity (dismiss ID: the user swipes it away)\n"
    "  wake [--task updateLiveActivity|rescheduleNextUpdate]\n"
    "                  runs the asked background task: the app is started in the background,\n"
    "                  finds its activity, updates it (the background fetch) and then gets the\n"
    "                  host's call (updateLiveActivity by default)\n";

// Zero means that no time was recorded and prints as a dash, so the first moment of 1970 itself
// cannot be shown.
std::string timeText(int64_t ms) {
  if (ms == 0) return "-";
  return core::DateTime::fromMillisecondsSinceEpoch(ms).toIso8601String();
}

// Prints one snapshot of the system's records together with the pending background task, either as
// a single JSON document or as text. An empty list is a normal result and still gives exit code 0.
int list(bool json) {
  auto all = platform::LiveActivitySystem::list();
  auto task = scheduledLiveActivityTask();
  if (json) {
    core::Json out = core::Json::array();
    for (const auto& r : all) {
      // Parsing without exceptions gives a discarded value for a text that is not JSON. The raw
      // text then goes out as a plain string, so one unreadable record does not cost the whole
      // list.
      core::Json values = core::Json::parse(r.valuesJson, nullptr, false);
      core::Json content = core::Json::parse(r.contentJson, nullptr, false);
      core::Json attributes = core::Json::parse(r.attributesJson, nullptr, false);
      out.push_back({{"id", r.id},
                     {"type", r.type},
                     {"state", std::string(platform::toString(r.state))},
                     {"attributes", attributes.is_discarded() ? core::Json(r.attributesJson) : attributes},
                     {"content", content.is_discarded() ? core::Json(r.contentJson) : content},
                     {"startedAt", timeText(r.startedAtMs)},
                     {"updatedAt", timeText(r.updatedAtMs)},
                     {"updates", r.updates},
                     {"values", values.is_discarded() ? core::Json(r.valuesJson) : values}});
    }
    // backgroundTask is present even when nothing is scheduled, then as null, so a reader of the
    // JSON can rely on the key.
    core::Json doc{{"enabled", platform::LiveActivitySystem::enabled()},
                   {"activities", out},
                   {"backgroundTask", task ? core::Json(task->toIso8601String()) : core::Json()}};
    std::printf("%s\n", doc.dump(2).c_str());
    return 0;
  }
  std::printf("Live Activities %s for the app\n", platform::LiveActivitySystem::enabled() ? "allowed" : "switched off");
  if (all.empty()) std::puts("no activities");
  for (const auto& r : all) {
    std::printf("%s  %-9s %s, started %s, %lld update(s)\n", r.id.c_str(), std::string(platform::toString(r.state)).c_str(),
                r.type.c_str(), timeText(r.startedAtMs).c_str(), (long long)r.updates);
    // Activities of the app's own type are described by their values further down; for other types
    // the attributes and the content are printed as stored.
    if (r.type != platform::kAppActivityAttributesType) {
      std::printf("    attributes %s\n    content    %s\n", r.attributesJson.c_str(), r.contentJson.c_str());
    }
    if (r.dismissAtMs) std::printf("    dismissed at %s\n", timeText(*r.dismissAtMs).c_str());
    core::Json values = core::Json::parse(r.valuesJson, nullptr, false);
    // Values that do not parse, or are no object, are left out here; the JSON form shows them as
    // they are.
    if (values.is_object()) {
      // Strings print without quotes, anything else as JSON. The temporary strings behind c_str()
      // live until printf has returned.
      for (const auto& [k, v] : values.items()) std::printf("    %-22s %s\n", k.c_str(), v.is_string() ? v.get<std::string>().c_str() : v.dump().c_str());
    }
  }
  std::printf("background task: %s\n", task ? task->toIso8601String().c_str() : "none");
  return 0;
}

// Runs `work` on a loop of its own and gives its result. With `at`, the loop's clock starts
// there and moves on in steps of 50 ms while the work waits (as the app's run does).
template <class T>
T runLoop(runtime::Future<T> (*work)(std::string), std::string arg, std::optional<core::DateTime> at = std::nullopt) {
  // The loop is declared before the future in both branches, so it is destroyed after it, and the
  // native host is installed before the work starts.
  if (at) {
    runtime::TestLoop loop(*at);
    installNativeHost();
    runtime::Future<T> f = work(std::move(arg));
    loop.runUntilIdle();
    // At most 1200 steps of 50 ms, which is 60,000 ms on the loop's clock: the minute named in the
    // error. Work that is finished after runUntilIdle takes no step, so the clock is not moved
    // further than needed.
    for (int step = 0; !f.isDone() && step < 1200; ++step) loop.advance(core::Duration::milliseconds(50));
    if (!f.isDone()) throw std::runtime_error("the app gave no answer within a minute");
    return f.get();
  }
  runtime::Loop loop;
  installNativeHost();
  runtime::Future<T> f = work(std::move(arg));
  f.onComplete([&loop](const runtime::Future<T>&) { loop.stop(); });
  // Work that is already complete must not enter run(): its stop() belongs to the completion,
  // which no longer lies ahead.
  if (!f.isDone()) loop.run();
  // get() hands on an error of the work as an exception, which activitiesCommand catches and turns
  // into its failure message.
  return f.get();
}

// Starts the app core, lets the service start the Ramadan activity from the core's prayer times
// and reports the new id. The unnamed string is there only because runLoop takes functions with
// that signature.
runtime::Future<int> start(std::string) {
  auto core = co_await tessarin::BackgroundAppCore::start();
  // Without a stored place there is no prayer time manager, and the activity has nothing to take
  // its times from.
  if (!core->prayerTimeManager()) {
    std::fputs("zandrel activities: no place is stored yet (zandrel today --lat L --lon L shows one)\n", stderr);
    co_return 1;
  }
  auto& service = tessarin::RamadanLiveActivityService::instance();
  co_await service.checkSystemActivityState();
  std::optional<std::string> id = co_await service.startLiveActivity(core->prayerTimeManager());
  co_await core->shutDown();
  // The service is a process-wide instance and would otherwise keep this run's state. The id was
  // copied out before, so the message below can still use it.
  tessarin::RamadanLiveActivityService::resetForTesting();
  if (!id) {
    std::fputs("zandrel activities: the activity was not started (are Live Activities switched off?)\n", stderr);
    co_return 1;
  }
  std::printf("started %s\n", id->c_str());
  co_return 0;
}

// Plays a background wake-up in two stages: first the service updates the activity it finds, then
// `task` reaches the app as a method call on the service's channel. Both work on the same service
// instance, so the channel call meets the state the update left.
runtime::Future<int> wake(std::string task) {
  auto core = co_await tessarin::BackgroundAppCore::start();
  auto& service = tessarin::RamadanLiveActivityService::instance();
  co_await service.initialize();
  // Having no running activity is no failure: the wake-up ends with exit code 0 and the channel
  // call is not made.
  if (!co_await service.checkSystemActivityState()) {
    std::puts("no Ramadan Live Activity is running; nothing to do");
    co_await core->shutDown();
    co_return 0;
  }
  bool updated = co_await service.updateLiveActivityIfActive(core->prayerTimeManager());
  co_await platform::ChannelRegistry::instance().invokeOnApp(tessarin::RamadanLiveActivityService::kChannel, task);
  // The id is read after both stages and may be gone by then, because the activity can end during
  // the update; "(ended)" stands in for it.
  std::printf("%s %s\n", service.activityId().value_or("(ended)").c_str(), updated ? "updated" : "not updated");
  // Read after the channel call, so it shows what is scheduled once the app has handled the task.
  auto next = scheduledLiveActivityTask();
  std::printf("next background task: %s\n", next ? next->toIso8601String().c_str() : "none");
  co_await core->shutDown();
  tessarin::RamadanLiveActivityService::resetForTesting();
  co_return 0;
}

// Seconds since 1970 (not before it), or a moment with its offset into `out`; the reason when
// it is neither.
std::optional<std::string> readEpoch(std::string_view option, std::string_view text, int64_t& out) {
  core::DateTime t;
  // A bare integer is tried first and taken as seconds. A negative one falls through to the
  // refusal with `out` already overwritten, so callers must not use `out` when a reason comes
  // back.
  if (parseInteger(text, out)) {
    if (out >= 0) return std::nullopt;
  } else if (!readMoment(option, text, t)) {
    // Integer division drops the fraction: 1,700,000,000,900,000 microseconds become 1,700,000,000
    // seconds.
    out = t.microsecondsSinceEpoch() / 1'000'000;
    return std::nullopt;
  }
  // Parsed again only to word the refusal: a time that reads well but is not UTC was given without
  // an offset, anything else is no time at all. The reason from readMoment is replaced by this
  // text, which also mentions the seconds form.
  const auto parsed = core::DateTime::tryParse(text);
  return quotedValue(text) + (parsed && !parsed->isUtc() ? " has no offset: " : " is not a time: ") + std::string(option) +
         " takes seconds since 1970 (from 0) or a time, " + kMomentForm;
}

std::string extensionPath() { return extensionProgram("WIDGET_EXTENSION_PROGRAM", ZANDREL_WIDGET_EXTENSION_PROGRAM); }

// Collects the options and checks them completely before the system is asked for anything, so a
// refused command starts no activity. The options may come in any order, and a repeated one takes
// its last value.
int startReminder(const std::vector<std::string_view>& args) {
  auto bad = [](const std::string& message) { return refuse("activities", message); };
  std::optional<std::string> prayer, day;
  std::optional<int64_t> start, end, activityEnd;
  for (size_t i = 1; i < args.size(); ++i) {
    const auto a = args[i];
    // Options come in pairs with their value, and this is checked before the name: an unknown
    // option at the very end is reported as lacking a value, not as unknown.
    if (i + 1 >= args.size()) return bad(std::string(a) + " needs a value");
    const auto v = args[++i];
    if (a == "--prayer") {
      prayer = readPrayer(v, true);
      if (!prayer) return bad("--prayer needs Fajr, Dhuhr, Asr, Maghrib or Isha");
    } else if (a == "--day") {
      if (!parseDay(v)) return bad("--day needs a day of the calendar, YYYY-MM-DD");
      day = std::string(v);
    } else if (a == "--window-end" || a == "--window-start" || a == "--activity-end") {
      int64_t t = 0;
      if (auto why = readEpoch(a, v, t)) return bad(*why);
      (a == "--window-end" ? end : a == "--window-start" ? start : activityEnd) = t;
    } else {
      return bad("unknown option " + quotedValue(a));
    }
  }
  if (!prayer || !day || !end) return bad("start-reminder needs --prayer, --day and --window-end");
  // Equal times are refused too, as the window would be empty.
  if (start && *start >= *end) return bad("--window-start must come before --window-end");
  // The push's JSON, key for key as the service sends it.
  core::Json attributes{{"prayer", *prayer}, {"day", *day}};
  // Optional times are left out of the attributes when not given, not sent as null.
  if (start) attributes["windowStartEpoch"] = *start;
  attributes["windowEndEpoch"] = *end;
  if (activityEnd) attributes["activityEndEpoch"] = *activityEnd;
  // The window's end goes both into the attributes and into the content state. A later update
  // replaces only the content state, so the two can differ from then on.
  auto id = platform::LiveActivitySystem::start("PrayerReminderAttributes", attributes,
                                                core::Json{{"logged", false}, {"windowEndEpoch", *end}});
  if (!id) {
    std::fputs("zandrel activities: the system started no activity (are Live Activities switched off?)\n", stderr);
    return 1;
  }
  std::printf("started %s\n", id->c_str());
  return 0;
}

int updateReminder(const std::vector<std::string_view>& args) {
  auto bad = [](const std::string& message) { return refuse("activities", message); };
  if (args.size() < 2) return bad("update needs an activity id");
  const std::string id(args[1]);
  auto record = platform::LiveActivitySystem::find(id);
  if (!record) return bad("no activity " + quotedValue(id));
  // The new content starts from the stored one, so a field without an option keeps its value: with
  // --logged true alone, windowEndEpoch stays as it was. Stored content that is no JSON object is
  // replaced by an empty one.
  core::Json content = core::Json::parse(record->contentJson, nullptr, false);
  if (!content.is_object()) content = core::Json::object();
  for (size_t i = 2; i < args.size(); ++i) {
    const auto a = args[i];
    if (i + 1 >= args.size()) return bad(std::string(a) + " needs a value");
    const auto v = args[++i];
    // The value is part of the condition, so "--logged yes" ends in the last branch, whose message
    // therefore names option and value together.
    if (a == "--logged" && (v == "true" || v == "false")) {
      content["logged"] = v == "true";
    } else if (a == "--window-end") {
      int64_t end = 0;
      if (auto why = readEpoch(a, v, end)) return bad(*why);
      // readEpoch lets 0 through, but a reminder's updated end has to lie after it.
      if (end == 0) return bad("--window-end needs a time after 1970-01-01T00:00:00Z");
      content["windowEndEpoch"] = end;
    } else {
      return bad("unknown option or value " + quotedValue(std::string(a) + " " + std::string(v)));
    }
  }
  // The id was found above, so a refusal here is reported as an activity that is over, with exit
  // code 1 instead of a usage error.
  if (!platform::LiveActivitySystem::updateContent(id, content)) {
    std::fprintf(stderr, "zandrel activities: %s is over\n", id.c_str());
    return 1;
  }
  std::printf("%s updated: %s\n", id.c_str(), content.dump().c_str());
  return 0;
}

// Checks the activity, the presentation and the options, has the widget extension draw, and writes
// the picture only after it has proved whole. The extension delivers the PNG through its standard
// output, so the same text holds either the picture or its complaint.
int renderActivity(const std::vector<std::string_view>& args) {
  auto bad = [](const std::string& message) { return refuse("activities", message); };
  if (args.size() < 3) return bad("render needs an activity id and lock, expanded, compact or minimal");
  const std::string id(args[1]), view(args[2]);
  if (view != "lock" && view != "expanded" && view != "compact" && view != "minimal") return bad("unknown presentation " + quotedValue(view));
  if (!platform::LiveActivitySystem::find(id)) return bad("no activity " + quotedValue(id));
  std::optional<std::string> output;
  // The extension's own arguments, beginning with its verb; --scale is appended further down,
  // while -o and --at stay on this side.
  std::vector<std::string> run{"activity", id, view};
  core::DateTime at = core::DateTime::now();
  for (size_t i = 3; i < args.size(); ++i) {
    const auto a = args[i];
    if (i + 1 >= args.size()) return bad(std::string(a) + " needs a value");
    const std::string v(args[++i]);
    if (a == "-o") {
      // The output path is checked while the options are read, so an unusable one is refused
      // before the extension is run.
      if (auto why = outputFileProblem("-o", v)) return bad(*why);
      output = v;
    } else if (a == "--at") {
      if (auto why = readMoment(a, v, at)) return bad(*why);
    } else if (a == "--scale") {
      // The scale is passed on unchecked; judging it is left to the extension, and if no picture
      // comes back its output appears in the message below.
      run.insert(run.end(), {"--scale", v});
    } else {
      return bad("unknown option " + quotedValue(a));
    }
  }
  if (!output) return bad("render needs -o FILE.png");
  const auto result = runExtension(extensionPath(), run, at);
  // A whole picture: the signature and the closing chunk (a sanitizer's report at exit may
  // change the code after the picture was written).
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8), kEnd("IEND\xae\x42\x60\x82", 8);
  // Both ends are tested because a picture cut off halfway still begins with the signature.
  // Nothing is written unless both match, so an existing file is not replaced by a partial
  // picture.
  if (!result.out.starts_with(kSignature) || !result.out.ends_with(kEnd)) {
    std::fprintf(stderr, "zandrel activities: the widget extension drew nothing: %s\n", result.out.c_str());
    return 1;
  }
  try {
    platform::writeOutputFile(*output, result.out);
  } catch (const std::system_error& e) {
    return bad("cannot write " + *output + " (" + e.code().message() + ")");
  }
  std::printf("%s\n", output->c_str());
  return 0;
}

// Acts as the reminder's button: it reads prayer and day from the activity's attributes and runs
// the log intent in the widget extension with them, at the given moment or now.
int tapActivity(const std::vector<std::string_view>& args) {
  auto bad = [](const std::string& message) { return refuse("activities", message); };
  if (args.size() != 2 && !(args.size() == 4 && args[2] == "--at")) return bad("tap needs an activity id [--at TIME]");
  const std::string id(args[1]);
  auto record = platform::LiveActivitySystem::find(id);
  // Other kinds of activity carry no prayer and day to log, so they are refused with the same
  // message as an unknown id.
  if (!record || record->type != "PrayerReminderAttributes") return bad("no prayer reminder " + quotedValue(id));
  core::DateTime at = core::DateTime::now();
  if (args.size() == 4) {
    if (auto why = readMoment("--at", args[3], at)) return bad(*why);
  }
  // The button hands the intent the activity's texts as they are.
  core::Json attributes = core::Json::parse(record->attributesJson, nullptr, false);
  // A key that is missing or no string gives an empty text. It is still passed on, so the intent
  // runs and answers for itself.
  auto text = [&](const char* k) { return attributes.is_object() && attributes.contains(k) && attributes[k].is_string() ? attributes[k].get<std::string>() : std::string(); };
  const auto result = runExtension(extensionPath(), {"intent", "log-prayer", "--prayer", text("prayer"), "--day", text("day")}, at);
  std::printf("%s", result.out.c_str());
  // The extension's exit codes are folded into 0 or 1; its own output, printed above, tells more.
  return result.code == 0 ? 0 : 1;
}

}  // namespace

// Hands each verb to its function and returns the exit code. Listing, ending, reminders, drawing
// and tapping go straight to the activity system or the widget extension; only start and wake
// bring up the app's services, and these run on a loop inside the try block.
int activitiesCommand(const std::vector<std::string_view>& args) {
  auto bad = [](const std::string& message) { return refuse("activities", message); };
  // A result here is the final exit code. Past this line the verb is read from args[0], so at
  // least one argument must be left.
  if (auto done = usageOrHelp("activities", args, kActivitiesUsage)) return *done;
  std::string_view verb = args[0];
  // Silences the app's console log, which would otherwise mix with the command's output, such as
  // the JSON of list.
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  if (verb == "list") {
    bool json = false;
    for (size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "--json") {
        json = true;
      } else {
        return bad("unknown option " + quotedValue(args[i]));
      }
    }
    return list(json);
  }
  if (verb == "end" || verb == "dismiss") {
    if (args.size() != 2) return bad(std::string(verb) + " needs one activity id");
    std::string id(args[1]);
    // Looked up first to tell two cases apart: an unknown id is a usage error, while a known
    // activity that can no longer change is reported below as already over.
    if (!platform::LiveActivitySystem::find(id)) return bad("no activity " + quotedValue(id));
    bool ok = verb == "end" ? platform::LiveActivitySystem::end(id)
                            : platform::LiveActivitySystem::setState(id, platform::LiveActivityState::dismissed);
    if (!ok) {
      std::fprintf(stderr, "zandrel activities: %s is already over\n", id.c_str());
      return 1;
    }
    std::printf("%s %s\n", id.c_str(), verb == "end" ? "ended" : "dismissed");
    return 0;
  }
  if (verb == "start-reminder") return startReminder(args);
  if (verb == "update") return updateReminder(args);
  if (verb == "render") return renderActivity(args);
  if (verb == "tap") return tapActivity(args);
  try {
    if (verb == "start") {
      std::optional<core::DateTime> at;
      // Exactly two forms pass: no option, or --at with one value. Without --at the optional stays
      // empty and runLoop uses a real loop instead of a test loop with a set clock.
      if (args.size() == 3 && args[1] == "--at") {
        core::DateTime t;
        if (auto why = readMoment("--at", args[2], t)) return bad(*why);
        at = t;
      } else if (args.size() != 1) {
        return bad("start takes only --at TIME");
      }
      return runLoop<int>(start, "", at);
    }
    if (verb == "wake") {
      std::string task = "updateLiveActivity";
      for (size_t i = 1; i < args.size(); ++i) {
        // A --task without a value fails this condition and is reported as an unknown option.
        if (args[i] == "--task" && i + 1 < args.size()) {
          task = std::string(args[++i]);
          // The name is sent as the method of a channel call, so only the two tasks listed in the
          // usage text are let through.
          if (task != "updateLiveActivity" && task != "rescheduleNextUpdate") return bad("unknown task " + quotedValue(task));
        } else {
          return bad("unknown option " + quotedValue(args[i]));
        }
      }
      return runLoop<int>(wake, task);
    }
  } catch (const std::exception& e) {
    // Catches what the app's run throws, including runLoop's timeout, so that it ends as a message
    // and an exit code.
    return fail("activities", e.what());
  }
  return bad("unknown verb " + quotedValue(verb) + " (zandrel activities --help)");
}

}  // namespace host
