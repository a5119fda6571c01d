// zandrel nudge: the prayer-reminder Live Activity nudge driven as the app and the system would:
// opt in or out, a foreground pass, a new push-to-start token from the system, a prayer logged
// from the activity, and what each side holds.

#include <cctype>
#include <cstdio>
#include <string>

#include "core/json.h"
#include "host/cli_args.h"
#include "host/commands.h"
#include "host/native_host.h"
#include "ios/Shared/pending_intent_log.h"
#include "platform/channels.h"
#include "platform/paths.h"
#include "platform/preference_write_failures.h"
#include "platform/shared_preferences.h"
#include "platform/user_defaults.h"
#include "runtime/loop.h"
#include "tessarin/app/background/app_core.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"
#include "tessarin/utils/zandrel_logger.h"

namespace host {

namespace {

using core::Json;
using tessarin::PrayerLaNudgeService;

constexpr const char* kNudgeUsage =
    "usage: zandrel nudge <status|opt-in|opt-out|foreground|windows|token TOKEN|log PRAYER DAY>\n"
    "\n"
    "The prayer-reminder Live Activity nudge (the service's endpoint is the setting\n"
    "ZANDREL_PUSH_REGISTRY_STAGING_URL or _PRODUCTION_URL with its _SECRET).\n"
    "\n"
    "  status       the opt-in, the records of the last uploads and what waits on either side\n"
    "  opt-in       the settings switch turned on (then a foreground pass); opt-out: off\n"
    "  foreground   the pass the app runs on every return to the foreground\n"
    "  windows      the prayer windows a schedule upload would send\n"
    "  token TOKEN  the system hands out a new push-to-start token\n"
    "  log PRAYER DAY  the activity's log-prayer button (Fajr..Isha or fajr..isha, YYYY-MM-DD): the\n"
    "               widget extension records it, the host announces it, the app drains it\n";

struct NudgeRun {
  std::string verb;
  std::string a, b;
};

std::shared_ptr<platform::UserDefaults> nudgeHostState() {
  std::filesystem::path data = platform::Paths::dataDirectory();
  if (data.empty()) return nullptr;
  return std::make_shared<platform::UserDefaults>(data / "Library" / "Host" / "prayer_reminder_la.json");
}

runtime::Future<int> runNudge(NudgeRun run) {
  auto core = co_await tessarin::BackgroundAppCore::start();
  auto& service = PrayerLaNudgeService::instance();
  tessarin::PrayerTimeManager* manager = core->prayerTimeManager();
  int code = 0;
  if (run.verb == "status") {
    std::printf("opted in: %s, suppressed: %s, device id: %s\n", service.enabled() ? "yes" : "no",
                service.suppressed() ? "yes" : "no", service.deviceId().value_or("none").c_str());
    std::printf("last token uploaded: %s\n", service.lastUploadedTokenPrefix().value_or("none").c_str());
    auto at = service.lastScheduleUploadAt();
    std::printf("last schedule upload: %s\n", at ? at->toIso8601String().c_str() : "none");
    std::printf("status logs waiting: %lld\n", (long long)service.pendingLogCount());
    Json reports = co_await platform::MethodChannel(PrayerLaNudgeService::kChannel).invokeMethod("peekPendingActivityReports");
    Json intents = co_await platform::MethodChannel(PrayerLaNudgeService::kChannel).invokeMethod("peekPendingIntentLogs");
    std::printf("host: %zu activity report(s), %zu intent log(s) waiting\n", reports.size(), intents.size());
  } else if (run.verb == "opt-in" || run.verb == "opt-out") {
    auto r = co_await service.setOptIn(run.verb == "opt-in", manager, tessarin::PrayerLaNudgeOptInSource::settings);
    std::printf("%s%s\n", r.message.c_str(), r.serverDeletionPending ? " (server deletion pending)" : "");
    std::fflush(stdout);
  } else if (run.verb == "foreground") {
    co_await service.handleAppActive(manager);
    std::puts("foreground pass done");
  } else if (run.verb == "windows") {
    std::printf("%s\n", service.previewWindows(manager).dump(2).c_str());
  } else if (run.verb == "token") {
    if (auto s = nudgeHostState()) s->set("pushToStartToken", run.a);
    co_await service.handleNativeCall(platform::MethodCall("onPushToStartToken", Json{{"token", run.a}}));
    std::printf("token handed to the app; last uploaded: %s\n", service.lastUploadedTokenPrefix().value_or("none").c_str());
  } else if (run.verb == "log") {
    // The widget extension's record: one entry per prayer and day, the newest last.
    auto suite = platform::UserDefaults::suite("group.com.zandrel");
    if (!suite || !ios::PendingIntentLog::append(*suite, run.a, run.b, core::DateTime::now())) {
      code = fail("nudge", "the activity's log could not be written to " +
                               (suite ? suite->path().string() : std::string("the app group")));
    }
  }
  if (run.verb == "log" && code == 0) {
    // The host announces it to the app, which drains it in its pass (as it does on every return
    // to the foreground).
    co_await service.handleAppActive(manager);
    auto day = tessarin::parseDayString(run.b);
    std::optional<tessarin::PrayerName> prayer;
    for (tessarin::PrayerName p : tessarin::kAllPrayerNames) {
      if (tessarin::name(p) == run.a) prayer = p;
    }
    int64_t status = co_await tessarin::TrackerRepositoryProvider::instance().getPrayerStatus(*day, *prayer);
    auto& prefs = platform::SharedPrefs::instance();
    const bool kept = co_await prefs.flush();
    std::printf("%s on %s: tracker status %lld; status logs waiting: %lld\n", run.a.c_str(), run.b.c_str(), (long long)status,
                (long long)service.pendingLogCount());
    // A logged prayer has a status: none means the write did not land.
    if (!kept || platform::preferenceWriteFailures() > 0) {
      code = fail("nudge", "the tracker's status could not be written to " +
                               platform::lastFailedPreferenceFile().value_or(prefs.path()).string());
    } else if (status == 0 && code == 0) {
      std::fprintf(stderr, "zandrel nudge: the tracker did not keep the status (%s, %s)\n",
                   prefs.path().c_str(),
                   (platform::Paths::documentsDirectory() / "tracker_database.sqlite").c_str());
      code = 1;
    }
  }
  // The service lives as long as the app's managers: it goes first.
  PrayerLaNudgeService::resetForTesting();
  co_await core->shutDown();
  co_return code;
}

}  // namespace

int nudgeCommand(const std::vector<std::string_view>& args) {
  auto bad = [](const std::string& message) { return refuse("nudge", message); };
  if (auto done = usageOrHelp("nudge", args, kNudgeUsage)) return *done;
  std::string verb(args[0]);
  NudgeRun run{verb, "", ""};
  if (verb == "status" || verb == "opt-in" || verb == "opt-out" || verb == "foreground" || verb == "windows") {
    if (args.size() != 1) return bad(verb + " takes no options");
  } else if (verb == "token") {
    if (args.size() != 2 || args[1].empty()) return bad("token needs one token");
    run.a = std::string(args[1]);
  } else if (verb == "log") {
    if (args.size() != 3) return bad("log needs a prayer and a day");
    run.a = std::string(args[1]);
    run.b = std::string(args[2]);
    // The activity's own texts are lower case; the app's keys' spelling is taken too.
    auto prayer = readPrayer(run.a, true);
    if (!prayer) return bad("prayer " + quotedValue(run.a) + " is not one of Fajr, Dhuhr, Asr, Maghrib, Isha");
    run.a = *prayer;
    for (auto& c : run.a) c = char(std::tolower(static_cast<unsigned char>(c)));
    auto day = parseDay(run.b);
    if (!day || !tessarin::parseDayString(run.b)) return bad(quotedValue(run.b) + " is not a day (YYYY-MM-DD)");
    if (auto why = dayOutsideCalendar(*day, run.b)) return bad(*why);
  } else {
    return bad("unknown verb " + quotedValue(verb) + " (zandrel nudge --help)");
  }
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  try {
    runtime::Loop loop;
    installNativeHost();
    runtime::Future<int> f = runNudge(std::move(run));
    f.onComplete([&loop](const runtime::Future<int>&) { loop.stop(); });
    if (!f.isDone()) loop.run();
    return f.get();
  } catch (const std::exception& e) {
    return fail("nudge", e.what());
  }
}

}  // namespace host
