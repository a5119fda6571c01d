// zandrel activities: the system's Live Activities of the app, as the phone keeps them, and the
// Ramadan Live Activity driven through the app's service.

#include <cstdio>
#include <string>

#include "core/json.h"
#include "host/cli_args.h"
#include "host/commands.h"
#include "host/native_host.h"
#include "platform/channel_registry.h"
#include "platform/live_activities.h"
#include "runtime/loop.h"
#include "tessarin/app/background/app_core.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/utils/zandrel_logger.h"

namespace host {

namespace {

constexpr const char* kUsage =
    "usage: zandrel activities <list|start|end ID|dismiss ID|wake> [options]\n"
    "\n"
    "The app's Live Activities as the system keeps them (in the app group of the data directory).\n"
    "\n"
    "  list [--json]   every activity with its state, its last values, and the background task\n"
    "                  the app asked for\n"
    "  start           the Ramadan Live Activity started by the app, as its sheet does\n"
    "  end ID          the system ends the activity (dismiss ID: the user swipes it away)\n"
    "  wake [--task updateLiveActivity|rescheduleNextUpdate]\n"
    "                  runs the asked background task: the app is started in the background,\n"
    "                  finds its activity, updates it (the background fetch) and then gets the\n"
    "                  host's call (updateLiveActivity by default)\n";

std::string timeText(int64_t ms) {
  if (ms == 0) return "-";
  return core::DateTime::fromMillisecondsSinceEpoch(ms).toIso8601String();
}

int list(bool json) {
  auto all = platform::LiveActivitySystem::list();
  auto task = scheduledLiveActivityTask();
  if (json) {
    core::Json out = core::Json::array();
    for (const auto& r : all) {
      core::Json values = core::Json::parse(r.valuesJson, nullptr, false);
      out.push_back({{"id", r.id},
                     {"state", std::string(platform::toString(r.state))},
                     {"startedAt", timeText(r.startedAtMs)},
                     {"updatedAt", timeText(r.updatedAtMs)},
                     {"updates", r.updates},
                     {"values", values.is_discarded() ? core::Json(r.valuesJson) : values}});
    }
    core::Json doc{{"enabled", platform::LiveActivitySystem::enabled()},
                   {"activities", out},
                   {"backgroundTask", task ? core::Json(task->toIso8601String()) : core::Json()}};
    std::printf("%s\n", doc.dump(2).c_str());
    return 0;
  }
  std::printf("Live Activities %s for the app\n", platform::LiveActivitySystem::enabled() ? "allowed" : "switched off");
  if (all.empty()) std::puts("no activities");
  for (const auto& r : all) {
    std::printf("%s  %-9s started %s, %lld update(s)\n", r.id.c_str(), std::string(platform::toString(r.state)).c_str(),
                timeText(r.startedAtMs).c_str(), (long long)r.updates);
    core::Json values = core::Json::parse(r.valuesJson, nullptr, false);
    if (values.is_object()) {
      for (const auto& [k, v] : values.items()) std::printf("    %-22s %s\n", k.c_str(), v.is_string() ? v.get<std::string>().c_str() : v.dump().c_str());
    }
  }
  std::printf("background task: %s\n", task ? task->toIso8601String().c_str() : "none");
  return 0;
}

// Runs `work` on a loop of its own and gives its result.
template <class T>
T runLoop(runtime::Future<T> (*work)(std::string), std::string arg) {
  runtime::Loop loop;
  installNativeHost();
  runtime::Future<T> f = work(std::move(arg));
  f.onComplete([&loop](const runtime::Future<T>&) { loop.stop(); });
  if (!f.isDone()) loop.run();
  return f.get();
}

runtime::Future<int> start(std::string) {
  auto core = co_await tessarin::BackgroundAppCore::start();
  if (!core->prayerTimeManager()) {
    std::fputs("zandrel activities: no place is stored yet (zandrel today --lat L --lon L shows one)\n", stderr);
    co_return 1;
  }
  auto& service = tessarin::RamadanLiveActivityService::instance();
  co_await service.checkSystemActivityState();
  std::optional<std::string> id = co_await service.startLiveActivity(core->prayerTimeManager());
  co_await core->shutDown();
  tessarin::RamadanLiveActivityService::resetForTesting();
  if (!id) {
    std::fputs("zandrel activities: the activity was not started (are Live Activities switched off?)\n", stderr);
    co_return 1;
  }
  std::printf("started %s\n", id->c_str());
  co_return 0;
}

runtime::Future<int> wake(std::string task) {
  auto core = co_await tessarin::BackgroundAppCore::start();
  auto& service = tessarin::RamadanLiveActivityService::instance();
  co_await service.initialize();
  if (!co_await service.checkSystemActivityState()) {
    std::puts("no Ramadan Live Activity is running; nothing to do");
    co_await core->shutDown();
    co_return 0;
  }
  bool updated = co_await service.updateLiveActivityIfActive(core->prayerTimeManager());
  co_await platform::ChannelRegistry::instance().invokeOnApp(tessarin::RamadanLiveActivityService::kChannel, task);
  std::printf("%s %s\n", service.activityId().value_or("(ended)").c_str(), updated ? "updated" : "not updated");
  auto next = scheduledLiveActivityTask();
  std::printf("next background task: %s\n", next ? next->toIso8601String().c_str() : "none");
  co_await core->shutDown();
  tessarin::RamadanLiveActivityService::resetForTesting();
  co_return 0;
}

}  // namespace

int activitiesCommand(const std::vector<std::string_view>& args) {
  auto bad = [](const std::string& message) { return refuse("activities", message); };
  if (auto done = usageOrHelp(args, kUsage)) return *done;
  std::string_view verb = args[0];
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  if (verb == "list") {
    bool json = false;
    for (size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "--json") {
        json = true;
      } else {
        return bad("unknown option '" + std::string(args[i]) + "'");
      }
    }
    return list(json);
  }
  if (verb == "end" || verb == "dismiss") {
    if (args.size() != 2) return bad(std::string(verb) + " needs one activity id");
    std::string id(args[1]);
    if (!platform::LiveActivitySystem::find(id)) return bad("no activity '" + id + "'");
    bool ok = verb == "end" ? platform::LiveActivitySystem::end(id)
                            : platform::LiveActivitySystem::setState(id, platform::LiveActivityState::dismissed);
    if (!ok) {
      std::fprintf(stderr, "zandrel activities: %s is already over\n", id.c_str());
      return 1;
    }
    std::printf("%s %s\n", id.c_str(), verb == "end" ? "ended" : "dismissed");
    return 0;
  }
  try {
    if (verb == "start") {
      if (args.size() != 1) return bad("start takes no options");
      return runLoop<int>(start, "");
    }
    if (verb == "wake") {
      std::string task = "updateLiveActivity";
      for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--task" && i + 1 < args.size()) {
          task = std::string(args[++i]);
          if (task != "updateLiveActivity" && task != "rescheduleNextUpdate") return bad("unknown task '" + task + "'");
        } else {
          return bad("unknown option '" + std::string(args[i]) + "'");
        }
      }
      return runLoop<int>(wake, task);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zandrel activities: %s\n", e.what());
    return 1;
  }
  return bad("unknown verb '" + std::string(verb) + "' (zandrel activities --help)");
}

}  // namespace host
