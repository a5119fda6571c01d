// zandrel app: the app started as the phone starts it, headless: the entry point, the bootstrap
// with its tasks, the splash hold, the root view; then the host's steps (resume, pause, a live
// link, a screenshot, a background fetch) and a picture of the screen.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "core/json.h"
#include "foldable/src/platform/foldable_platform.h"
#include "host/cli_args.h"
#include "host/commands.h"
#include "host/device_clock.h"
#include "host/flag_image_service.h"
#include "host/foldable_device.h"
#include "host/masjid_host.h"
#include "host/native_host.h"
#include "host/page_driver.h"
#include "host/quick_actions_host.h"
#include "host/screen_time_host.h"
#include "host/start_answers.h"
#include "platform/alarm_centre.h"
#include "platform/app_lifecycle.h"
#include "platform/app_links.h"
#include "platform/audio_player.h"
#include "platform/channel_registry.h"
#include "platform/device.h"
#include "platform/heading_host.h"
#include "platform/location_host.h"
#include "platform/location_manager.h"
#include "platform/notification_centre.h"
#include "platform/permission_host.h"
#include "platform/preference_write_failures.h"
#include "platform/remote_config.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "platform/watch_connectivity.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/app/app_main.h"
#include "tessarin/app/app_wiring.h"
#include "tessarin/app/bootstrap.h"
#include "tessarin/app/headless/finished_onboarding.h"
#include "tessarin/app/onboarding_driver/onboarding_driver.h"
#include "tessarin/app/startup/startup_hooks.h"
#include "tessarin/app/startup/startup_task_runner.h"
#include "tessarin/app/startup/startup_timing_tracker.h"
#include "tessarin/app/tessarin.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/foundation/locale.h"
#include "ui/gestures/events.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/renderer.h"
#include "ui/rendering/semantics.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/navigator.h"

namespace host {
namespace {

constexpr const char* kAppUsage =
    "usage: zandrel app [--home DIR] [--at T] [--lat L --lon L] [--tz ZONE] [--onboarded] [--lang CODE]\n"
    "                   [--letter-spacing N] [--install-source appstore|testflight|debug] [--os VERSION]\n"
    "                   [--watch paired|unpaired]\n"
    "                   [--experiment KEY=VARIANT]... [--link URL] [--launch-notification ID] "
    "[--background-fetch]\n"
    "                   [--foldable[=N[:RADIANS]|none]] [--region KIND:ACTIVE:X,Y,W,H]...\n"
    "                   [--step resume|pause|link URL|screenshot|watch-status KEY=VALUE|watch-event NAME|\n"
    "                          quick-action TYPE|remote KEY=VALUE]...\n"
    "                   [--step tap LABEL|long-press LABEL|scroll POINTS|wait MS|picture FILE|reveal]...\n"
    "                   [--pref KEY=VALUE]...\n"
    "                   [--flag KEY=on|off]... [--remote KEY=VALUE]... [--audio-ms MS|fail] [--route R]\n"
    "                   [--notification-answer allow|deny|STATUS] [--no-vendors] [--real-time] [-o PNG]\n"
    "                   [--json]\n"
    "\n"
    "Starts the app as the phone does, headless, on the data directory (or DIR): the entry point,\n"
    "the bootstrap's tasks (each with its phase, elapsed time against its budget and late results),\n"
    "the splash hold and the start-up timing, then the first screen after the splash at 393x852 @3x.\n"
    "The host registers the foldable plug-in on that screen; once the app is up, the foldable detection\n"
    "runs as onboarding asks it. The report ends with the detection, the home screen's quick actions the\n"
    "app set and every orientation list it set (journalled in <data>/system/orientations.jsonl). A new\n"
    "user's loading screen is followed until it opens the onboarding it decided.\n"
    "\n"
    "  --at T            the moment the app starts, ISO 8601 with its offset (default: now); the\n"
    "                    phone's clock then moves as fast as the work allows (a wait of 3 s returns\n"
    "                    at once)\n"
    "  --lat L --lon L   where the device is (a fresh directory still opens onboarding)\n"
    "  --tz ZONE         the device's time zone (default: $TZ, else the zone of the place)\n"
    "  --onboarded       first write what a finished onboarding leaves (needs --lat --lon)\n"
    "  --lang CODE       the device's language (ar, de, en, es, fr, it, nl, tr)\n"
    "  --letter-spacing N  the device's extra letter spacing in points (0 to 10)\n"
    "  --install-source S  how the app was installed (testflight runs as the internal build)\n"
    "  --os VERSION      the device's system version (\"26.1\")\n"
    "  --watch W         whether a watch is paired with the phone (kept in the data directory)\n"
    "  --experiment KEY=VARIANT  the analytics service's answer for a flag (repeatable); a flag not\n"
    "                    given resolves at once as absent\n"
    "  --no-vendors      the vendor clients as an unconfigured build has them: no analytics service\n"
    "                    (its start fails), no flag service (flags stay unloaded without --experiment)\n"
    "                    and no crash reporting; by default the host's recording stand-ins play them\n"
    "                    (vendor-calls/ in the data directory)\n"
    "  --link URL        the link that launches the app\n"
    "  --launch-notification ID  the app is launched by a tap on notification ID of the centre\n"
    "  --background-fetch  the system runs the app's background fetch once it is up\n"
    "  --foldable[=...]  a foldable phone: the system's hinge and region interfaces; with a value, its "
    "first\n"
    "                    hinge update 250 ms after the detection starts (N the system's status number,\n"
    "                    RADIANS the angle; none: no hinge)\n"
    "  --region R        a reserved region of the screen: division|occlusion, true|false, X,Y,W,H\n"
    "  --step S          after the start, in order: resume, pause, link URL, screenshot,\n"
    "                    watch-status KEY=VALUE (the watch changed a prayer's status: "
    "\"prayerStatusChanged\"),\n"
    "                    watch-event NAME (the watch's companion sends NAME on "
    "\"com.tessarin.tessarin/watch\":\n"
    "                    watchUninstalled, watchClosed, watchOpened, syncing, failed, success, end),\n"
    "                    quick-action TYPE (the user taps the home screen's quick action TYPE),\n"
    "                    remote KEY=VALUE (the remote configuration's server now answers VALUE for KEY\n"
    "                    and tells the app, as a live update does),\n"
    "                    tap LABEL / long-press LABEL (the screen reader's action on the node so\n"
    "                    labelled that takes it; without one the step lists the labels shown),\n"
    "                    scroll POINTS (a finger drags the screen's middle up by POINTS, down for a\n"
    "                    negative number, slowly: what lies below the fold comes up; the step lists the\n"
    "                    labels it brought onto the screen), wait MS,\n"
    "                    picture FILE (the screen now), reveal (what a finished onboarding does: the\n"
    "                    splash, then the tabs revealed); each step reports the route on top and, on the\n"
    "                    v9 onboarding stage, its step and the engine's state\n"
    "  --route R         after the start, the whole stack replaced by the app's route R (/onboarding_v2,\n"
    "                    /onboarding), as the developer menu's restart does\n"
    "  --pref KEY=VALUE  a preference written before the start (true/false, an integer, a decimal, else a "
    "text)\n"
    "  --flag KEY=on|off the host's answer for a remote flag (the mosque flags are on; zandrel mosques "
    "--help)\n"
    "  --remote KEY=VALUE the remote configuration's answer for any key from the start (repeatable;\n"
    "                    shortcuts='[...]'); the report gives each such key as the app reads it\n"
    "  --audio-ms MS|fail a sound the app plays ends after MS (default 3 minutes); fail: playing fails\n"
    "                    (the plays are recorded in <data>/system/audio.jsonl)\n"
    "  --notification-answer allow|deny|STATUS  what the user answers the notification permission's\n"
    "                    alert: allow (granted), deny (denied), provisional, ... (default denied: no answer\n"
    "                    is a refusal); the alert turns the app inactive, then resumed, as on the phone\n"
    "  --real-time       the phone's clock keeps the pace of the wall clock\n"
    "  -o PNG            the picture of the screen at the end\n"
    "  --json            the report as JSON\n";

// `--real-time`: the phone's clock keeps the pace of the wall clock; else it only moves as fast
// as the work allows (a wait of 3 s returns at once, the work of those 3 s done).
bool wallPaced = false;

// Moves the loop's virtual clock by `d`, in frames of 16 ms.
void runFor(runtime::TestLoop& loop, core::Duration d) {
  auto start = std::chrono::steady_clock::now();
  int64_t done = 0;
  while (done < d.inMicroseconds()) {
    int64_t step = std::min<int64_t>(16'000, d.inMicroseconds() - done);
    loop.advance(core::Duration::microseconds(step));
    done += step;
    if (wallPaced) std::this_thread::sleep_until(start + std::chrono::microseconds(done));
  }
}

// A finger on the screen's middle dragged by `points` upwards (downwards when negative), in
// strokes of at most 300 points, each held still before it lifts so that it does not fling.
void dragScreen(ui::Binding& binding, runtime::TestLoop& loop, double points) {
  const ui::Size size = binding.view().size;
  constexpr int kMoves = 20;
  while (points != 0) {
    const double stroke = std::clamp(points, -300.0, 300.0);
    points -= stroke;
    ui::PointerEvent e;
    e.pointer = 41;
    e.position = ui::Offset(size.width / 2, size.height / 2 + stroke / 2);
    e.timeStamp = loop.elapsed();
    binding.handlePointerEvent(e);
    for (int i = 0; i < kMoves; ++i) {
      runFor(loop, core::Duration::milliseconds(16));
      e.kind = ui::PointerEventKind::move;
      e.delta = ui::Offset(0, -stroke / kMoves);
      e.position = e.position + e.delta;
      e.timeStamp = loop.elapsed();
      binding.handlePointerEvent(e);
    }
    runFor(loop, core::Duration::milliseconds(200));
    e.kind = ui::PointerEventKind::up;
    e.delta = ui::Offset(0, 0);
    e.timeStamp = loop.elapsed();
    binding.handlePointerEvent(e);
    runFor(loop, core::Duration::milliseconds(100));
  }
}

// The labels of the nodes that stand wholly on the screen (not only in the tree, nor cut by its
// edge).
std::set<std::string> labelsOnScreen(ui::Binding& binding) {
  const auto tree = binding.semanticsTree();
  const ui::Rect screen = tree.rect;  // the root covers the view, in the nodes' own units
  std::set<std::string> out;
  std::function<void(const ui::SemanticsNode&)> visit = [&](const ui::SemanticsNode& n) {
    const ui::Rect& r = n.rect;
    if (!n.label.empty() && r.width() > 0 && r.height() > 0 && r.left >= screen.left && r.top >= screen.top &&
        r.right <= screen.right && r.bottom <= screen.bottom)
      out.insert(n.label);
    for (const auto& c : n.children) visit(c);
  };
  visit(tree);
  return out;
}

template <class Done>
bool runUntil(runtime::TestLoop& loop, Done done, core::Duration limit) {
  core::Duration waited;
  while (!done() && waited < limit) {
    runFor(loop, core::Duration::milliseconds(16));
    waited = waited + core::Duration::milliseconds(16);
  }
  return done();
}

// "26", "26.1", "17.4.1": one to three numbers of at most three digits, joined by dots.
std::string phaseLine(const tessarin::StartupTaskEvent& e, int64_t atMs) {
  char buf[256];
  std::string budget = e.budget ? std::to_string(e.budget->inMilliseconds()) + " ms" : "no budget";
  std::snprintf(buf, sizeof buf, "%6lld ms  %-38s %-13s %6lld ms / %s%s", (long long)atMs, e.task.c_str(),
                std::string(tessarin::startupTaskPhaseLabel(e.phase)).c_str(), (long long)e.elapsed.inMilliseconds(),
                budget.c_str(), e.errorType ? (" (" + *e.errorType + ")").c_str() : "");
  return buf;
}

// The route on top of the app's navigator ("" before there is one).
std::string currentRoute() {
  auto* navigator = tessarin::appNavigator();
  auto* route = navigator ? navigator->currentRoute() : nullptr;
  return route ? route->settings().name : "";
}

// A run of the app once it is up: the played phone's loop and screen, and what the report holds.
struct AppRun {
  AppRun(runtime::TestLoop& l, ui::Binding& b) : loop(l), binding(b), startMs(l.elapsed().inMilliseconds()) {}
  int64_t nowMs() const { return loop.elapsed().inMilliseconds() - startMs; }

  runtime::TestLoop& loop;
  ui::Binding& binding;
  core::Json report = {{"tasks", core::Json::array()}, {"steps", core::Json::array()}};
  std::vector<std::string> lines;  // the start-up tasks, as the text report prints them
  int64_t startMs;
};

// The value after an option or a step's name; none at the end of the arguments.
using NextValue = std::function<std::optional<std::string_view>()>;

// The steps of `--step`, each read from the arguments before anything starts and run, in order,
// once the app is up.
struct StepKind {
  std::string_view name;
  // Reads what follows the step's name into `value`; the refusal when it is missing or bad. Null
  // for a step that takes no value.
  std::optional<std::string> (*read)(std::string_view name, const NextValue& next, std::string& value);
  // Acts on the running app and records what it met in `step`.
  void (*run)(AppRun& run, const std::string& value, core::Json& step);
  // How long the app runs on before the step's route is reported (a wait is its own time).
  int64_t settleMs = 1500;
};

std::optional<std::string> readLink(std::string_view, const NextValue& next, std::string& value) {
  auto url = next();
  if (!url || url->empty()) return "--step link needs a URL";
  value = std::string(*url);
  return std::nullopt;
}

std::optional<std::string> readWatchStatus(std::string_view, const NextValue& next, std::string& value) {
  auto kv = next();
  int64_t status = 0;
  size_t eq = kv ? kv->rfind('=') : std::string_view::npos;
  if (!kv || eq == std::string_view::npos || eq == 0 || !parseInteger(kv->substr(eq + 1), status))
    return "--step watch-status needs KEY=VALUE (habit,2026,3,3,Asr=1)";
  value = std::string(*kv);
  return std::nullopt;
}

std::optional<std::string> readRemote(std::string_view, const NextValue& next, std::string& value) {
  std::vector<std::pair<std::string, std::string>> kv;
  if (readRemoteValue(next(), kv)) return "--step remote needs KEY=VALUE (shortcuts=[...])";
  value = kv[0].first + "=" + kv[0].second;
  return std::nullopt;
}

std::optional<std::string> readWatchEvent(std::string_view, const NextValue& next, std::string& value) {
  auto name = next();
  static constexpr std::string_view kEvents[] = {"watchUninstalled", "watchClosed", "watchOpened", "syncing",
                                                 "failed", "success", "end"};
  if (!name || std::find(std::begin(kEvents), std::end(kEvents), *name) == std::end(kEvents))
    return "--step watch-event needs watchUninstalled, watchClosed, watchOpened, syncing, failed, success or end";
  value = std::string(*name);
  return std::nullopt;
}

std::optional<std::string> readQuickAction(std::string_view, const NextValue& next, std::string& value) {
  auto type = next();
  // The app acts on its own item's type only; any other tap would do nothing.
  if (!type || *type != tessarin::StartupHooks::kQuickActionType)
    return std::string("--step quick-action needs the app's item type: ") + tessarin::StartupHooks::kQuickActionType;
  value = std::string(*type);
  return std::nullopt;
}

std::optional<std::string> readLabel(std::string_view name, const NextValue& next, std::string& value) {
  auto label = next();
  if (!label || label->empty()) return "--step " + std::string(name) + " needs a label";
  value = std::string(*label);
  return std::nullopt;
}

std::optional<std::string> readPicture(std::string_view, const NextValue& next, std::string& value) {
  auto file = next();
  if (!file || file->empty()) return "--step picture needs a file";
  if (auto why = outputFileProblem("--step picture", file)) return why;
  value = std::string(*file);
  return std::nullopt;
}

std::optional<std::string> readScroll(std::string_view, const NextValue& next, std::string& value) {
  auto points = next();
  int64_t n = 0;
  if (!points || !parseInteger(*points, n) || n == 0 || n < -5000 || n > 5000)
    return "--step scroll needs points, -5000 to 5000 and not 0 (positive: the content goes up)";
  value = std::string(*points);
  return std::nullopt;
}

std::optional<std::string> readWait(std::string_view, const NextValue& next, std::string& value) {
  auto ms = next();
  int64_t n = 0;
  if (!ms || !parseInteger(*ms, n) || n < 0 || n > 600000) return "--step wait needs milliseconds (0 to 600000)";
  value = std::string(*ms);
  return std::nullopt;
}

void resume(AppRun&, const std::string&, core::Json&) {
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
}

void pause(AppRun&, const std::string&, core::Json&) {
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::inactive);
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::paused);
}

void openLink(AppRun&, const std::string& url, core::Json& step) {
  platform::AppLinks::deliver(url);
  step["link"] = url;
}

void takeScreenshot(AppRun& run, const std::string&, core::Json& step) {
  auto answer = platform::ChannelRegistry::instance().invokeOnApp("com.zandrel.zandrel/screenshots", "screenshotTaken",
                                                                   core::Json::object());
  runFor(run.loop, core::Duration::milliseconds(100));
  step["answered"] = answer.isDone() && !answer.errorOrNull();
}

void updateRemote(AppRun&, const std::string& kv, core::Json& step) {
  size_t eq = kv.find('=');
  step["key"] = kv.substr(0, eq);
  step["value"] = kv.substr(eq + 1);
  step["sent"] = pushHostRemoteUpdate(kv.substr(0, eq), kv.substr(eq + 1));
}

void sendWatchEvent(AppRun& run, const std::string& name, core::Json& step) {
  auto answer = platform::ChannelRegistry::instance().invokeOnApp("com.tessarin.tessarin/watch", name);
  runFor(run.loop, core::Duration::milliseconds(100));
  step["event"] = name;
  step["answered"] = answer.isDone() && !answer.errorOrNull();
}

void sendWatchStatus(AppRun& run, const std::string& kv, core::Json& step) {
  size_t eq = kv.rfind('=');
  int64_t status = 0;
  parseInteger(std::string_view(kv).substr(eq + 1), status);
  auto answer = platform::ChannelRegistry::instance().invokeOnApp(
      "com.zandrel/prayer_status", "prayerStatusChanged", core::Json{{"key", kv.substr(0, eq)}, {"value", status}});
  runFor(run.loop, core::Duration::milliseconds(500));
  step["key"] = kv.substr(0, eq);
  step["value"] = status;
  if (!answer.isDone()) {
    step["answer"] = "pending";
  } else if (auto error = answer.errorOrNull()) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      step["error"] = e.what();
    } catch (...) {
      step["error"] = "unknown error";
    }
  } else {
    step["answer"] = "ok";
  }
}

void tapQuickActionStep(AppRun& run, const std::string& type, core::Json& step) {
  auto answer = tapQuickAction(type);
  runUntil(run.loop, [&] { return answer.isDone(); }, core::Duration::seconds(10));
  step["type"] = type;
  step["answered"] = answer.isDone() && !answer.errorOrNull();
}

void reveal(AppRun& run, const std::string&, core::Json& step) {
  auto* navigator = tessarin::appNavigator();
  step["done"] = navigator != nullptr;
  if (navigator) {
    runtime::unawaited(tessarin::onboarding_driver::revealTabs(*navigator), "reveal");
    // The route's entry, the splash (at most 2 s for the tabs' layout, 3.8 s of animation) and its fade.
    runFor(run.loop, core::Duration::milliseconds(6000));
  }
}

// The settings page's title reads "Settings" before the tab bar's button does: the node that
// takes the action answers.
void tap(AppRun& run, const std::string& label, core::Json& step) {
  step.update(actOnLabel(run.binding, label, ui::SemanticsAction::tap));
}

void longPress(AppRun& run, const std::string& label, core::Json& step) {
  step.update(actOnLabel(run.binding, label, ui::SemanticsAction::longPress));
}

void scroll(AppRun& run, const std::string& value, core::Json& step) {
  int64_t points = 0;
  parseInteger(value, points);
  const auto before = labelsOnScreen(run.binding);
  dragScreen(run.binding, run.loop, double(points));
  step["points"] = points;
  // What the drag brought onto the screen, for the next step to act on.
  core::Json came = core::Json::array();
  for (const auto& label : labelsOnScreen(run.binding)) {
    if (!before.count(label)) came.push_back(label);
  }
  step["cameIntoView"] = std::move(came);
}

void wait(AppRun& run, const std::string& value, core::Json&) {
  int64_t ms = 0;
  parseInteger(value, ms);
  runFor(run.loop, core::Duration::milliseconds(ms));
}

void picture(AppRun& run, const std::string& file, core::Json& step) {
  auto image = ui::raster::paintRenderView(*run.binding.renderView(), 3, ui::Color(0xFF000000));
  image.writePng(file);
  step["picture"] = file;
}

constexpr StepKind kSteps[] = {
    {"resume", nullptr, resume},
    {"pause", nullptr, pause},
    {"link", readLink, openLink},
    {"screenshot", nullptr, takeScreenshot},
    {"watch-status", readWatchStatus, sendWatchStatus},
    {"watch-event", readWatchEvent, sendWatchEvent},
    {"quick-action", readQuickAction, tapQuickActionStep},
    {"remote", readRemote, updateRemote},
    {"tap", readLabel, tap},
    {"long-press", readLabel, longPress},
    {"scroll", readScroll, scroll},
    {"wait", readWait, wait, 0},
    {"picture", readPicture, picture},
    {"reveal", nullptr, reveal},
};

struct AppStep {
  const StepKind* kind;
  std::string value;
  bool is(std::string_view name) const { return kind->name == name; }
};

struct AppOptions {
  std::optional<std::string> home, lang, link, out, os, route;
  std::optional<platform::InstallSource> installSource;
  std::optional<bool> watchPaired;
  platform::PermissionStatus notificationAnswer = platform::PermissionStatus::denied;
  std::vector<ExperimentAnswer> experiments;
  std::optional<core::DateTime> at;
  std::optional<double> lat, lon, letterSpacing;
  std::optional<int64_t> launchNotification;
  bool onboarded = false, backgroundFetch = false, json = false, noVendors = false;
  std::vector<AppStep> steps;
  std::map<std::string, bool> flags;
  std::vector<std::pair<std::string, std::string>> remote;
  std::vector<std::pair<std::string, std::string>> prefs;
  FoldableOptions foldable;
};

// `--step NAME [VALUE]` into the options' steps; the refusal when the step is unknown or its value bad.
std::optional<std::string> readStep(const NextValue& next, AppOptions& o) {
  auto name = next();
  if (!name)
    return "--step needs resume, pause, link URL, screenshot, watch-status KEY=VALUE, watch-event NAME, "
           "quick-action TYPE, remote KEY=VALUE, tap LABEL, long-press LABEL, scroll POINTS, wait MS or "
           "picture FILE";
  const auto* kind = std::find_if(std::begin(kSteps), std::end(kSteps), [&](const StepKind& k) { return k.name == *name; });
  if (kind == std::end(kSteps)) {
    return "unknown step " + quotedValue(*name) +
           " (resume, pause, link URL, screenshot, watch-status KEY=VALUE, remote KEY=VALUE, "
           "watch-event NAME, quick-action TYPE,"
           " tap LABEL, long-press LABEL, scroll POINTS, wait MS, picture FILE, reveal)";
  }
  AppStep s{kind, ""};
  if (kind->read) {
    if (auto why = kind->read(kind->name, next, s.value)) return why;
  }
  o.steps.push_back(std::move(s));
  return std::nullopt;
}

// One option of `app` (and its value) into `o`; the refusal when it is unknown or its value bad.
std::optional<std::string> readOption(std::string_view a, const NextValue& value, AppOptions& o) {
  if (a == "--home") {
    auto v = value();
    if (!v || v->empty()) return "--home needs a directory";
    o.home = std::string(*v);
  } else if (a == "--route") {
    auto v = value();
    const auto& names = tessarin::appRouteNames();
    if (!v || std::find(names.begin(), names.end(), std::string(*v)) == names.end()) {
      return "--route needs one of the app's routes (/onboarding_v2, /onboarding, ...)";
    }
    o.route = std::string(*v);
  } else if (a == "--at") {
    auto v = value();
    core::DateTime at;
    if (auto why = readMoment(a, v, at)) return why;
    o.at = at;
    if (auto why = momentOutsideCalendar(*o.at, "--at " + std::string(*v))) return why;
  } else if (a == "--lat" || a == "--lon") {
    double d = 0;
    if (auto why = readCoordinate(a, value(), d)) return why;
    (a == "--lat" ? o.lat : o.lon) = d;
  } else if (a == "--onboarded") {
    o.onboarded = true;
  } else if (a == "--lang") {
    auto v = value();
    if (!v || !tessarin::isSupportedLocale(ui::Locale(std::string(*v))))
      return "--lang needs one of ar, de, en, es, fr, it, nl, tr";
    o.lang = std::string(*v);
  } else if (a == "--audio-ms") {
    auto v = value();
    double ms = 0;
    if (v && *v == "fail") {
      platform::AudioPlayer::setFailing(true);
    } else if (v && parseNumber(*v, ms) && ms >= 0) {
      platform::AudioPlayer::setPlaybackLength(core::Duration::milliseconds(int64_t(ms)));
    } else {
      return "--audio-ms needs milliseconds or fail";
    }
  } else if (a == "--letter-spacing") {
    auto v = value();
    double d = 0;
    if (!v || !parseNumber(*v, d) || d < 0 || d > 10) return "--letter-spacing needs points from 0 to 10";
    o.letterSpacing = d;
  } else if (a == "--notification-answer") {
    return readNotificationAnswer(value(), o.notificationAnswer);
  } else if (a == "--install-source") {
    auto v = value();
    o.installSource = v ? readInstallSource(*v) : std::nullopt;
    if (!o.installSource) return "--install-source needs appstore, testflight or debug";
  } else if (a == "--watch") {
    auto v = value();
    if (!v || (*v != "paired" && *v != "unpaired")) return "--watch needs paired or unpaired";
    o.watchPaired = *v == "paired";
  } else if (a == "--os") {
    auto v = value();
    o.os.emplace();
    if (auto why = readSystemVersion(a, v, *o.os)) return why;
  } else if (a == "--experiment") {
    auto v = value();
    auto answer = v ? readExperiment(*v) : std::nullopt;
    if (!answer) return "--experiment needs KEY=VARIANT (onboarding-v9=test)";
    o.experiments.push_back(*answer);
  } else if (a == "--link") {
    auto v = value();
    if (!v || v->empty()) return "--link needs a URL";
    o.link = std::string(*v);
  } else if (a == "--launch-notification") {
    auto v = value();
    int64_t id = 0;
    if (!v || !parseInteger(*v, id)) return "--launch-notification needs a notification id";
    o.launchNotification = id;
  } else if (a == "--background-fetch") {
    o.backgroundFetch = true;
  } else if (a == "--no-vendors") {
    o.noVendors = true;
  } else if (a == "--step") {
    return readStep(value, o);
  } else if (a == "-o" || a == "--out") {
    auto v = value();
    if (auto why = outputFileProblem("-o", v)) return why;
    o.out = std::string(*v);
  } else if (a == "--json") {
    o.json = true;
  } else if (a == "--real-time") {
    wallPaced = true;
  } else if (a == "--remote") {
    return readRemoteValue(value(), o.remote);
  } else if (a == "--flag") {
    return readFlagOption(value(), o.flags);
  } else if (a == "--pref") {
    return readPreferenceArg(value(), o.prefs);
  } else {
    return "unknown option " + quotedValue(a) + " (zandrel app --help)";
  }
  return std::nullopt;
}

// The arguments into `o`; the exit code when the command ends with them (its usage, or a refusal).
std::optional<int> readOptions(const std::vector<std::string_view>& args, AppOptions& o) {
  auto bad = [](const std::string& message) { return refuse("app", message); };
  for (size_t i = 0; i < args.size(); ++i) {
    NextValue value = [&]() -> std::optional<std::string_view> {
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (auto why = readFoldableOption(args, i, o.foldable, false)) {
      if (!why->empty()) return bad(*why);
      continue;
    }
    if (args[i] == "--help" || args[i] == "-h") {
      std::fputs(kAppUsage, stdout);
      return 0;
    }
    if (auto why = readOption(args[i], value, o)) return bad(*why);
  }
  if (o.lat.has_value() != o.lon.has_value()) return bad("give --lat and --lon together");
  if (o.onboarded && !o.lat) return bad("--onboarded needs the place: --lat L --lon L");
  if (auto why = checkFoldableOptions(o.foldable)) return bad(*why);
  return std::nullopt;
}

// Where the device stands: the place given (kept for the next run), else the one kept.
void placeDevice(platform::LocationHost& location, const AppOptions& o) {
  if (o.lat) {
    platform::SimulatedPosition device =
        platform::SimulatedPosition::loadOrSetAside().value_or(platform::SimulatedPosition{});
    device.latitude = o.lat;
    device.longitude = o.lon;
    platform::SimulatedPosition::store(device);
    location.apply(device);
  } else if (auto stored = platform::SimulatedPosition::loadOrSetAside()) {
    location.apply(*stored);
  }
}

// The device and the system around the app as the options set them: language, system version,
// install source, watch, vendors and the launching link.
void setUpDevice(const AppOptions& o) {
  playPhoneSystem(o.os);
  if (o.lang) {
    auto info = platform::Device::info();
    info.preferredLocales = {*o.lang};
    platform::Device::setInfo(info);
  }
  if (o.installSource) platform::AppStore::setInstallSource(o.installSource);
  if (o.watchPaired) platform::WatchState::setPaired(*o.watchPaired);
  if (o.noVendors) {
    installExperimentAnswers(o.experiments);
  } else {
    installVendorStandIns(o.experiments);
  }
  if (o.link) platform::AppLinks::setInitialLink(*o.link);
}

// What the data directory holds before the start: a finished onboarding's writes (`--onboarded`),
// then the preferences of `--pref`.
void writeBeforeStart(runtime::TestLoop& loop, const AppOptions& o) {
  if (o.onboarded) {
    tessarin::FinishedOnboardingPlace place{.latitude = *o.lat, .longitude = *o.lon};
    auto places = platform::LocationHost::placemarksAt(*o.lat, *o.lon);
    if (!places.empty()) {
      place.cityName = places[0].locality;
      place.countryName = places[0].country;
      place.countryCode = places[0].isoCountryCode;
    }
    auto written = tessarin::writeFinishedOnboarding(std::move(place));
    loop.runUntilIdle();
    written.get();
  }
  if (!o.prefs.empty()) {
    auto opened = platform::SharedPrefs::init();
    loop.runUntilIdle();
    opened.get();
    auto& prefs = platform::SharedPrefs::instance();
    for (const auto& [key, text] : o.prefs) writePreferenceText(prefs, key, text);
    auto flushing = prefs.flush();
    loop.runUntilIdle();
    flushing.get();
  }
}

ui::BindingOptions appBindingOptions(const AppOptions& o, bool use24HourTime) {
  ui::BindingOptions bindingOptions = phoneBindingOptions();
  if (o.lang) bindingOptions.view.locales = {ui::Locale(*o.lang)};
  bindingOptions.view.letterSpacing = o.letterSpacing;
  bindingOptions.view.alwaysUse24HourFormat = use24HourTime;
  return bindingOptions;
}

// The app's entry point, run until it is interactive (at most 120 s) and through the cross-fade;
// whether it came up. Every start-up task's end goes into the report.
bool startApp(AppRun& run) {
  tessarin::setStartupEventObserver([&run](const tessarin::StartupTaskEvent& e) {
    if (e.phase == tessarin::StartupTaskPhase::start) return;
    run.lines.push_back(phaseLine(e, run.nowMs()));
    core::Json j = e.toJson();
    j["at_ms"] = run.nowMs();
    run.report["tasks"].push_back(std::move(j));
  });
  tessarin::zandrelMain();
  auto& tracker = tessarin::StartupTimingTracker::instance();
  bool up = runUntil(run.loop, [&] { return tracker.timeToInteractiveMs().has_value(); }, core::Duration::seconds(120));
  // The cross-fade and the first route's fade.
  runFor(run.loop, core::Duration::milliseconds(800));
  return up;
}

// The foldable detection, as onboarding asks it, with the phone's first hinge update inside its
// budget; whether it found a foldable.
bool detectFoldable(AppRun& run, const AppOptions& o, PlayedFoldable& device) {
  auto detection = foldable::FoldableDevice::isFoldable();
  if (o.foldable.firstUpdate) {
    runFor(run.loop, core::Duration::milliseconds(250));
    device.send(*o.foldable.firstUpdate);
  }
  runUntil(run.loop, [&] { return detection.isDone(); }, core::Duration::seconds(3));
  runFor(run.loop, core::Duration::milliseconds(250));  // what the app makes of the update
  return detection.isDone() && !detection.errorOrNull() && detection.get();
}

// A new user's start: the loading screen hands over to the onboarding it decided. Then the route
// a tester opens after the start (as the developer menu's restart in v2 does).
void openFirstRoute(AppRun& run, const AppOptions& o) {
  if (currentRoute() == "/onboarding_loading") {
    const int64_t from = run.nowMs();
    runUntil(run.loop, [&] { return currentRoute() != "/onboarding_loading"; }, core::Duration::seconds(30));
    run.report["onboarding"] = {{"from", "/onboarding_loading"}, {"route", currentRoute()}, {"after_ms", run.nowMs() - from}};
    runFor(run.loop, core::Duration::milliseconds(400));  // the route's fade
  }
  if (o.route) {
    if (auto* navigator = tessarin::appNavigator()) {
      runtime::unawaited(navigator->pushNamedAndRemoveUntil(*o.route, [](const ui::Route&) { return false; }), "route");
      runFor(run.loop, core::Duration::milliseconds(400));
    }
    run.report["route"] = currentRoute();
  }
}

// Each step in order; after each, the route on top and, on an onboarding stage, its step and
// engine state.
void runSteps(AppRun& run, const AppOptions& o) {
  for (const auto& s : o.steps) {
    core::Json step = {{"step", s.kind->name}};
    s.kind->run(run, s.value, step);
    runFor(run.loop, core::Duration::milliseconds(s.kind->settleMs));
    step["route"] = currentRoute();
    const auto at = tessarin::onboarding_driver::position();
    if (at.stage) step["stage"] = {{"step", at.stage->step}, {"state", at.stage->state}};
    if (!at.pagers.empty()) {
      const auto& pager = at.pagers.back();
      step["pager"] = {{"step", pager.step}, {"index", pager.index}, {"count", pager.count}};
    }
    run.report["steps"].push_back(std::move(step));
  }
}

// The system's background fetch, run once the app is up, with the notifications pending before
// and after it.
void runBackgroundFetch(AppRun& run, platform::NotificationCentre& centre) {
  size_t before = centre.pending().size();
  auto fetch = platform::BackgroundFetch::fire("com.transistorsoft.fetch");
  runUntil(run.loop, [&] { return fetch.isDone(); }, core::Duration::seconds(30));
  bool ran = fetch.isDone() && !fetch.errorOrNull() && fetch.get();
  auto finished = platform::BackgroundFetch::finishedTasks();
  run.report["backgroundFetch"] = {
      {"ran", ran}, {"finished", !finished.empty()}, {"pendingBefore", before}, {"pendingAfter", centre.pending().size()}};
}

// What the start left: the splash, the timing, the quick actions, the facts of the bootstrap, the
// foldable detection, the orientations and what the app reads for each remote key the run set.
void reportStart(AppRun& run, const AppOptions& o, bool up, bool detected) {
  auto& report = run.report;
  const auto& facts = tessarin::BootstrapFacts::current();
  auto& tracker = tessarin::StartupTimingTracker::instance();
  report["up"] = up;
  report["splash"] = {{"minimum_ms", facts.splashMinMs}, {"bootstrap_ms", facts.bootstrapMs}, {"hold_ms", facts.splashHoldMs}};
  report["timing"] = {{"time_to_splash_frame_ms", tracker.timeToSplashFrameMs() ? core::Json(*tracker.timeToSplashFrameMs()) : core::Json()},
                      {"time_to_interactive_ms", tracker.timeToInteractiveMs() ? core::Json(*tracker.timeToInteractiveMs()) : core::Json()},
                      {"app_startup_timing_sent", tracker.emitted()}};
  report["quick_actions"] = quickActionItems();
  report["store_trusted"] = facts.storeTrusted;
  report["core_ready"] = facts.coreReady;
  report["analytics_enabled"] = facts.analyticsEnabled;
  report["foldable"] = {
      {"detected", detected},
      {"held_out", platform::SharedPrefs::isInitialized() &&
                       platform::SharedPrefs::instance().getBool(foldable::FoldableDevice::kHeldOutKey) == true}};
  report["orientations"] = orientationRecord();
  if (!o.remote.empty() || std::any_of(o.steps.begin(), o.steps.end(), [](const AppStep& s) { return s.is("remote"); })) {
    core::Json remote = core::Json::object();
    auto read = [&](const std::string& key) {
      auto v = platform::Vendors::remoteConfig().getValue(key);
      remote[key] = {{"value", v.text}, {"source", std::string(platform::toString(v.source))}};
    };
    for (const auto& [key, text] : o.remote) read(key);
    for (const auto& s : o.steps)
      if (s.is("remote")) read(s.value.substr(0, s.value.find('=')));
    report["remote"] = std::move(remote);
  }
}

// The preference file the run could not write, if any: a run whose preferences did not reach the
// disk did not do what it showed.
std::optional<std::filesystem::path> unwrittenPreferences(AppRun& run) {
  std::optional<std::filesystem::path> unwritten;
  if (platform::SharedPrefs::isInitialized()) {
    auto flushing = platform::SharedPrefs::instance().flush();
    runUntil(run.loop, [&] { return flushing.isDone(); }, core::Duration::seconds(5));
    if (flushing.isDone() && !flushing.errorOrNull() && !flushing.get()) unwritten = platform::SharedPrefs::instance().path();
  }
  if (platform::preferenceWriteFailures() > 0) unwritten = platform::lastFailedPreferenceFile();
  return unwritten;
}

// The report as text, one fact a line.
void printReport(const AppRun& run, const AppOptions& o) {
  const auto& report = run.report;
  const auto& facts = tessarin::BootstrapFacts::current();
  std::puts("start-up tasks (at, task, phase, elapsed / budget):");
  for (const auto& l : run.lines) std::printf("  %s\n", l.c_str());
  std::printf("splash: minimum %lld ms, bootstrap %lld ms, held %lld ms more\n", (long long)facts.splashMinMs,
              (long long)facts.bootstrapMs, (long long)facts.splashHoldMs);
  std::printf("timing: splash frame %s ms, interactive %s ms, app_startup_timing %s\n",
              report["timing"]["time_to_splash_frame_ms"].dump().c_str(),
              report["timing"]["time_to_interactive_ms"].dump().c_str(),
              tessarin::StartupTimingTracker::instance().emitted() ? "sent" : "not sent");
  std::printf("store %s, push core %s, analytics %s\n", facts.storeTrusted ? "trusted" : "untrusted",
              facts.coreReady ? "up" : "late", facts.analyticsEnabled ? "on" : "off");
  for (const auto& item : report["quick_actions"]) {
    std::string subtitle = item.value("localizedSubtitle", core::Json()).is_string()
                               ? " (" + item["localizedSubtitle"].get<std::string>() + ")"
                               : "";
    std::printf("quick action: %s \"%s\"%s\n", item.value("type", "").c_str(), item.value("localizedTitle", "").c_str(),
                subtitle.c_str());
  }
  for (const auto& s : report["steps"]) std::printf("step: %s\n", s.dump().c_str());
  std::printf("foldable: %s%s\n", report["foldable"]["detected"].get<bool>() ? "detected" : "not detected",
              report["foldable"]["held_out"].get<bool>() ? ", held out" : "");
  std::printf("orientations: %s\n", report["orientations"].dump().c_str());
  if (report.contains("onboarding")) {
    std::printf("onboarding: /onboarding_loading, then %s (%lld ms later)\n",
                report["onboarding"]["route"].get<std::string>().c_str(),
                (long long)report["onboarding"]["after_ms"].get<int64_t>());
  }
  if (report.contains("backgroundFetch")) std::printf("background fetch: %s\n", report["backgroundFetch"].dump().c_str());
  if (o.out) std::printf("%s (1179 x 2556)\n", o.out->c_str());
  if (!report["up"].get<bool>()) std::puts("the app did not come up within 120 s");
}

// The played phone with the app on it, from the start to the report; the exit code.
int runApp(const AppOptions& o) {
  runtime::TestLoop loop(o.at.value_or(core::DateTime::now()));
  platform::ChannelRegistry::instance();
  installNativeHost();
  platform::NotificationCentre centre;
  centre.install();
  platform::AlarmCentre alarms;
  alarms.install();
  ScreenTimeHost screenTime;
  screenTime.install();
  platform::LocationHost location;
  // The system's permission alerts beyond location; the notification request is the same alert.
  platform::PermissionHost permissions(&location);
  // What the user answered in an earlier run stands, as on the phone.
  permissions.keepAnswersIn();
  permissions.setNotificationDialogAnswer(o.notificationAnswer);
  centre.setPermissionRequest([&permissions] { return permissions.requestNotification(); });
  // The compass: the script of <data>/sensors/heading.jsonl, else a steady heading north.
  platform::HeadingHost compass;
  compass.setScript(platform::HeadingHost::loadScript().value_or(
      std::vector<platform::HeadingStep>{platform::HeadingStep::sample(0, 0, 5)}));
  placeDevice(location, o);
  // The phone's clock is its region's ($LANG, as the extensions read it), whatever language the
  // app is put in.
  const bool use24HourTime = platform::Device::uses24HourTime();
  setUpDevice(o);
  if (o.launchNotification) {
    if (!centre.find(*o.launchNotification)) {
      std::fprintf(stderr, "zandrel app: the centre has no notification %lld\n", (long long)*o.launchNotification);
      return 1;
    }
    centre.setLaunchResponse(centre.responseFor(*o.launchNotification, std::nullopt));
  }
  writeBeforeStart(loop, o);

  ui::Binding binding(appBindingOptions(o, use24HourTime));
  // The native host registers its plug-ins before the app's runtime starts.
  PlayedFoldable foldableDevice(o.foldable, binding.view().size.width, binding.view().size.height);
  foldableDevice.follow(binding);
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);

  AppRun run(loop, binding);
  const bool up = startApp(run);
  const bool detected = detectFoldable(run, o, foldableDevice);
  openFirstRoute(run, o);
  runSteps(run, o);
  if (o.backgroundFetch) runBackgroundFetch(run, centre);
  reportStart(run, o, up, detected);
  if (o.out) {
    auto image = ui::raster::paintRenderView(*binding.renderView(), 3, ui::Color(0xFF000000));
    image.writePng(*o.out);
    run.report["picture"] = *o.out;
  }
  const auto unwritten = unwrittenPreferences(run);
  tessarin::setStartupEventObserver(nullptr);
  // The process-wide services let go of the managers before the tree disposes them.
  tessarin::PrayerLaNudgeService::resetForTesting();
  binding.detachRootWidget();
  loop.runUntilIdle();

  if (o.json) {
    std::printf("%s\n", run.report.dump(2).c_str());
  } else {
    printReport(run, o);
  }
  if (unwritten) return fail("app", "the preferences could not be written to " + unwritten->string());
  return up ? 0 : 1;
}

}  // namespace

int appCommand(const std::vector<std::string_view>& args) {
  AppOptions o;
  if (auto done = readOptions(args, o)) return *done;
  if (o.home) {
    setenv("ZANDREL_HOME", o.home->c_str(), 1);
    platform::Settings::reload();
  }
  applyDeviceClock(std::nullopt, o.lat ? std::optional<Place>(Place{*o.lat, *o.lon}) : std::nullopt);
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  // The maker's mosque-times service, as ours on this machine, and the host's flag answers.
  std::unique_ptr<LocalMasjidTimes> masjidTimes;
  try {
    masjidTimes = LocalMasjidTimes::startUnlessConfigured();
  } catch (const std::exception& e) {
    return fail("app", e.what());
  }
  // The new-country welcome's flags, from ours; without the set-up's pictures it shows none.
  std::unique_ptr<FlagImageService> flagImages;
  try {
    flagImages = FlagImageService::startUnlessConfigured();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zandrel app: no flag images: %s\n", e.what());
  }
  installHostFlagAnswers(o.flags, o.remote);
  const char* assets = std::getenv("ZANDREL_ASSET_DIR");
  ui::registerAssetDirectory("assets/", assets && *assets ? assets : ZANDREL_ASSET_DIR);
  ui::raster::installRasterBackend();
  try {
    return runApp(o);
  } catch (const std::exception& e) {
    return fail("app", failureText(e));
  }
}

}  // namespace host
