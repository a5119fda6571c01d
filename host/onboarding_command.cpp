// zandrel onboarding route: what the v9 or v8 route answers (next, back, resume, position) for
// a step under given facts.
// zandrel onboarding decide: the onboarding decision a new user's start would make, on virtual
// time, over the data directory: the generation, the route, what it stored, the exposures it
// recorded and its log lines. The host plays the store's install source, the foldable plug-in
// and the analytics service's experiment answers.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "foldable/src/platform/foldable_platform.h"
#include "host/cli_args.h"
#include "host/commands.h"
#include "host/foldable_device.h"
#include "host/page_driver.h"
#include "host/start_answers.h"
#include "platform/app_lifecycle.h"
#include "platform/channel_registry.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/app/onboarding_driver/onboarding_driver.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/services/onboarding/onboarding_rollouts.h"
#include "tessarin/services/onboarding/onboarding_version_decider.h"
#include "tessarin/utils/environment.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_logger.h"

namespace host {
namespace {

namespace driver = tessarin::onboarding_driver;

constexpr const char* kOnboardingUsage =
    "usage: zandrel onboarding route v9|v8 [--fact NAME=true|false]... next|back|resume|position STEP\n"
    "       zandrel onboarding decide [--home DIR] [--install-source appstore|testflight|debug]\n"
    "                                 [--experiment KEY=VARIANT]... [--foldable[=...]] [--json]\n"
    "       zandrel onboarding v4-config [--watch] [--fajr-smart-alarm] [--alarm-available]\n"
    "                                 [--experiment KEY=VARIANT]... [--resume ID] [--json]\n"
    "       zandrel onboarding v5 [--flag on|off] [--watch paired|unpaired] [--pref KEY=VALUE]... [resume STEP]\n"
    "       zandrel onboarding setup full-athan|fajr|orvessa --taps LABEL,... [--alarm-auth S] [--deny]\n"
    "                                 (a v9 feature set-up played through: setup --help)\n"
    "       zandrel onboarding walk v9|v8|v4|v5|v3|v2|v1 [--lang CODE] [--path NAME] [--answers FILE]\n"
    "                                 [--out-dir DIR] [--home DIR] [--stop-at STEP] [--json]\n"
    "                                 (a new user's onboarding walked to the tabs: walk --help)\n"
    "\n"
    "The onboarding a user who has not finished it gets, decided as the loading screen decides it,\n"
    "on virtual time over the data directory (or DIR): the generation (v3, v4, v5), the route, the\n"
    "preferences it stored, the experiment exposures it recorded and its log lines. What it stores\n"
    "stays, as on the phone: the next decision reads it.\n"
    "\n"
    "  --install-source S     how the app was installed (testflight runs as the internal build)\n"
    "  --experiment KEY=VARIANT  the analytics service's answer for a flag (repeatable); with any, the\n"
    "                         flags count as loaded, so a flag not given resolves at once as absent\n"
    "  --foldable[=...]       a foldable phone, as in zandrel app --help; the detection sees it fold once its\n"
    "                         first hinge update (=N, sent 250 ms after the detection starts) arrives\n"
    "  --json                 the report as JSON\n"
    "\n"
    "route: the flow's route resolved from the facts (each starts as on a fresh start's first page;\n"
    "--fact changes one), then what it answers for STEP (its wire text, e.g. customization_start):\n"
    "the next stop with the crossings passed, the previous stop, where a stored STEP resumes, or its\n"
    "progress position. v9 facts: watchPaired liveActivity mosquePlatform fajrSmartAlarm alarmAvailable\n"
    "notificationPermissionPending dateOfBirthGiven; v8: heroPagesExcluded watchSteps\n"
    "smartAlarmTreatment alarmAvailable female ageEligible athanDeclined laNudgeOptIn.\n"
    "\n"
    "v4-config: the v4 flow's steps as a fresh install resolves them (a store of its own, the phone's\n"
    "untouched): the effective ids in order, the excluded ids, and the page a stored resume point ID\n"
    "starts on. --watch: a paired watch; --fajr-smart-alarm: the Fajr smart-alarm treatment forced;\n"
    "--alarm-available: prayer alarms available (the custom athan block); --experiment as for decide\n"
    "(onboarding_v4_hero_flow=test; a fresh decision for a resumed flow is control, as on the phone).\n"
    "\n"
    "v5: the v5 flow's steps for a user whose stored answers are the --pref values (a store of its own):\n"
    "each id with the rule that hides it now, and the flow's debug line. --flag: the Fajr smart-alarm\n"
    "flag (default off); --watch: a paired watch or none (default paired); resume STEP: the page a\n"
    "stored resume point STEP starts on.\n";

int route(const std::vector<std::string_view>& args) {
  if (args.size() < 2) return refuse("onboarding", "route wants v9 or v8");
  if (!driver::isRouteFlow(args[1]))
    return refuse("onboarding", "route wants v9 or v8, not " + quotedValue(args[1]));
  const auto answer = driver::answerRoute(args[1], {args.begin() + 2, args.end()});
  if (answer.fault) return refuse("onboarding", *answer.fault);
  std::printf("%s\n", answer.line.c_str());
  return 0;
}

core::Json valueOf(const platform::PrefValue& v) {
  return std::visit([](const auto& x) { return core::Json(x); }, v);
}

std::map<std::string, core::Json> snapshot(const platform::SharedPreferences& prefs) {
  std::map<std::string, core::Json> out;
  for (const auto& key : prefs.getKeys()) {
    if (auto v = prefs.get(key)) out[key] = valueOf(*v);
  }
  return out;
}

template <class T>
bool runUntilDone(runtime::TestLoop& loop, const runtime::Future<T>& f) {
  loop.runUntilIdle();
  for (int i = 0; i < 1200 && !f.isDone(); ++i) loop.advance(core::Duration::milliseconds(100));
  return f.isDone();
}

int decide(const std::vector<std::string_view>& args) {
  auto bad = [](const std::string& message) { return refuse("onboarding", message); };
  std::optional<std::string> home;
  std::optional<platform::InstallSource> source;
  std::vector<ExperimentAnswer> answers;
  FoldableOptions foldableOptions;
  bool json = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (auto why = readFoldableOption(args, i, foldableOptions, false)) {
      if (!why->empty()) return bad(*why);
      continue;
    }
    std::string_view a = args[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (a == "--home") {
      auto v = value();
      if (!v || v->empty()) return bad("--home needs a directory");
      home = std::string(*v);
    } else if (a == "--install-source") {
      auto v = value();
      source = v ? readInstallSource(*v) : std::nullopt;
      if (!source) return bad("--install-source needs appstore, testflight or debug");
    } else if (a == "--experiment") {
      auto v = value();
      auto answer = v ? readExperiment(*v) : std::nullopt;
      if (!answer) return bad("--experiment needs KEY=VARIANT (onboarding-v9=test)");
      answers.push_back(*answer);
    } else if (a == "--json") {
      json = true;
    } else {
      return bad("unknown option " + quotedValue(a) + " (zandrel onboarding --help)");
    }
  }
  if (auto why = checkFoldableOptions(foldableOptions)) return bad(*why);

  if (home) {
    setenv("ZANDREL_HOME", home->c_str(), 1);
    platform::Settings::reload();
  }
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  try {
    runtime::TestLoop loop(core::DateTime::now());
    platform::ChannelRegistry::instance();
    // The phone with the foldable plug-in registered, as the host registers it at start.
    PlayedFoldable device(foldableOptions, 393, 852);
    platform::AppStore::setInstallSource(source);
    installExperimentAnswers(answers);
    platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);

    auto opening = platform::SharedPrefs::init();
    if (!runUntilDone(loop, opening)) throw std::runtime_error("the preference store did not open");
    opening.get();
    auto& prefs = platform::SharedPrefs::instance();
    auto environment = tessarin::EnvironmentManager::instance().initialize();
    runUntilDone(loop, environment);
    environment.get();

    // The logger keeps production's lines only with production logging on: on for the decision.
    std::optional<bool> logging = prefs.getBool(tessarin::ZandrelLogger::kProductionLoggingKey);
    auto before = snapshot(prefs);
    prefs.setBool(tessarin::ZandrelLogger::kProductionLoggingKey, true).onComplete([](const auto&) {});
    tessarin::ZandrelLogger::clearLogs();

    const auto start = loop.elapsed();
    // The detection the decision asks, with the phone's first hinge update inside its budget.
    runtime::unawaited(foldable::FoldableDevice::isFoldable(), "foldable detection");
    if (foldableOptions.firstUpdate) {
      loop.advance(core::Duration::milliseconds(250));
      device.send(*foldableOptions.firstUpdate);
    }
    auto deciding = [&]() -> runtime::Future<core::Json> {
      auto version = tessarin::OnboardingVersionDecider::decide();
      tessarin::OnboardingVersion generation = co_await version;
      auto routing = tessarin::OnboardingV9Rollout::routeFor(generation);
      std::string route = co_await routing;
      co_return core::Json{{"generation", std::string(tessarin::name(generation))}, {"route", route}};
    };
    auto decision = deciding();
    if (!runUntilDone(loop, decision)) throw std::runtime_error("the decision did not finish within 120 s");
    core::Json report = decision.get();
    const auto took = loop.elapsed() - start;
    loop.runUntilIdle();

    core::Json lines = core::Json::array();
    for (const auto& e : tessarin::ZandrelLogger::logs()) lines.push_back(e.message);
    auto restoring = logging ? prefs.setBool(tessarin::ZandrelLogger::kProductionLoggingKey, *logging)
                             : prefs.remove(tessarin::ZandrelLogger::kProductionLoggingKey);
    runUntilDone(loop, restoring);

    core::Json stored = core::Json::object();
    for (const auto& [key, value] : snapshot(prefs)) {
      auto it = before.find(key);
      if (it == before.end() || it->second != value) stored[key] = value;
    }
    core::Json exposures = core::Json::array();
    for (const auto& e : tessarin::AnalyticsService::instance().pendingEvents()) {
      if (e["event"] != "experiment_exposure") continue;
      core::Json x = {{"experiment", e["properties"].value("experiment_name", "")},
                      {"variant", e["properties"].value("variant", "")}};
      if (e["properties"].contains("onboarding_engine")) x["onboarding_engine"] = e["properties"]["onboarding_engine"];
      exposures.push_back(std::move(x));
    }
    report["environment"] = std::string(tessarin::environmentName(tessarin::currentEnvironment()));
    report["stored"] = stored;
    report["exposures"] = exposures;
    report["log"] = lines;
    report["virtual_ms"] = took.inMilliseconds();

    auto flushing = prefs.flush();
    runUntilDone(loop, flushing);

    if (json) {
      std::printf("%s\n", report.dump(2).c_str());
      return 0;
    }
    std::printf("generation: %s\nroute: %s\nenvironment: %s\n", report["generation"].get<std::string>().c_str(),
                report["route"].get<std::string>().c_str(), report["environment"].get<std::string>().c_str());
    std::puts(stored.empty() ? "stored: nothing" : "stored:");
    for (auto it = stored.begin(); it != stored.end(); ++it) std::printf("  %s = %s\n", it.key().c_str(), it.value().dump().c_str());
    std::puts(exposures.empty() ? "exposures: none" : "exposures:");
    for (const auto& x : exposures) {
      std::printf("  %s = %s%s\n", x["experiment"].get<std::string>().c_str(), x["variant"].get<std::string>().c_str(),
                  x.contains("onboarding_engine") ? (" (engine " + x["onboarding_engine"].get<std::string>() + ")").c_str() : "");
    }
    std::puts("log:");
    for (const auto& l : lines) std::printf("  %s\n", l.get<std::string>().c_str());
    std::printf("decided after %lld ms of virtual time\n", (long long)took.inMilliseconds());
    return 0;
  } catch (const std::exception& e) {
    return fail("onboarding", e.what());
  }
}

int v4Config(const std::vector<std::string_view>& args) {
  auto bad = [](const std::string& message) { return refuse("onboarding", message); };
  std::vector<ExperimentAnswer> answers;
  driver::V4Query query;
  bool json = false;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string_view a = args[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (a == "--watch") {
      query.watchPaired = true;
    } else if (a == "--fajr-smart-alarm") {
      query.fajrSmartAlarm = true;
    } else if (a == "--alarm-available") {
      query.alarmAvailable = true;
    } else if (a == "--experiment") {
      auto v = value();
      auto answer = v ? readExperiment(*v) : std::nullopt;
      if (!answer) return bad("--experiment needs KEY=VARIANT (onboarding_v4_hero_flow=test)");
      answers.push_back(*answer);
    } else if (a == "--resume") {
      auto v = value();
      if (!v || v->empty()) return bad("--resume needs a step id");
      // Any step the flow can hold, in whichever of its orders.
      if (auto why = driver::v4StepFault(*v)) return bad("--resume needs " + *why);
      query.resumedStep = std::string(*v);
    } else if (a == "--json") {
      json = true;
    } else {
      return bad("unknown option " + quotedValue(a) + " (zandrel onboarding --help)");
    }
  }
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  try {
    runtime::TestLoop loop(core::DateTime::now());
    platform::ChannelRegistry::instance();
    installExperimentAnswers(answers);
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    auto resolving = driver::resolveV4Config(query);
    if (!runUntilDone(loop, resolving)) throw std::runtime_error("the configuration did not resolve within 120 s");
    const core::Json report = resolving.get();
    const auto ids = report["ids"].get<std::vector<std::string>>();
    const auto excluded = report["excluded"].get<std::vector<std::string>>();
    const int page = report["resume_page"].get<int>();
    if (json) {
      std::printf("%s\n", report.dump(2).c_str());
      return 0;
    }
    std::printf("ids (%zu):\n", ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) std::printf("  %2zu %s\n", i, ids[i].c_str());
    std::printf("excluded (%zu):", excluded.size());
    for (const auto& id : excluded) std::printf(" %s", id.c_str());
    std::printf("\nresume page: %d (%s)\n", page, report["resume_step"].get<std::string>().c_str());
    return 0;
  } catch (const std::exception& e) {
    return fail("onboarding", e.what());
  }
}

int v5Flow(const std::vector<std::string_view>& args) {
  auto bad = [](const std::string& message) { return refuse("onboarding", message); };
  bool flag = false, watch = true, json = false;
  std::optional<std::string> resume;
  std::vector<std::pair<std::string, std::string>> prefs;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string_view a = args[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (a == "--flag") {
      auto v = value();
      if (!v || (*v != "on" && *v != "off")) return bad("--flag needs on or off");
      flag = *v == "on";
    } else if (a == "--watch") {
      auto v = value();
      if (!v || (*v != "paired" && *v != "unpaired")) return bad("--watch needs paired or unpaired");
      watch = *v == "paired";
    } else if (a == "--pref") {
      if (auto why = readPreferenceArg(value(), prefs)) return bad(*why);
    } else if (a == "--json") {
      json = true;
    } else if (a == "resume") {
      auto v = value();
      if (!v || v->empty()) return bad("resume needs a step id");
      if (auto why = driver::v5StepFault(*v)) return bad("resume needs " + *why);
      resume = std::string(*v);
    } else {
      return bad("unknown option " + quotedValue(a) + " (zandrel onboarding --help)");
    }
  }
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  try {
    runtime::TestLoop loop(core::DateTime::now());
    auto store = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(store);
    for (const auto& [key, text] : prefs) writePreferenceText(*store, key, text);
    tessarin::FeatureFlagManager::setOverride(tessarin::FeatureFlag::fajrSmartAlarm, flag);
    auto resolving = driver::resolveV5Flow(watch, resume);
    if (!runUntilDone(loop, resolving)) throw std::runtime_error("the configuration did not resolve");
    const core::Json report = resolving.get();
    const std::string debug = report["debug"].get<std::string>();
    const core::Json& steps = report["steps"];
    if (json) {
      std::printf("%s\n", report.dump(2).c_str());
      return 0;
    }
    std::printf("%s\n", debug.c_str());
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const auto& hidden = steps[i]["hidden"];
      std::printf("  %2zu %s%s\n", i, steps[i]["id"].get<std::string>().c_str(),
                  hidden.is_null() ? "" : ("  (hidden: " + hidden.get<std::string>() + ")").c_str());
    }
    if (resume) {
      std::printf("resume %s: index %d (%s)\n", resume->c_str(), report["resume"]["index"].get<int>(),
                  report["resume"]["step"].get<std::string>().c_str());
    }
    return 0;
  } catch (const std::exception& e) {
    return fail("onboarding", e.what());
  }
}

}  // namespace

int onboardingCommand(const std::vector<std::string_view>& args) {
  if (auto code = usageOrHelp("onboarding", args, kOnboardingUsage)) return *code;
  if (args[0] == "decide") return decide(args);
  if (args[0] == "route") return route(args);
  if (args[0] == "setup") return onboardingSetupCommand(args);
  if (args[0] == "walk") return onboardingWalkCommand(args);
  if (args[0] == "v4-config") return v4Config(args);
  if (args[0] == "v5") return v5Flow(args);
  return refuse("onboarding", "unknown verb " + quotedValue(args[0]) + " (decide, route, v4-config, v5, setup)");
}

}  // namespace host
