// zandrel onboarding-page: one v4, v5 or v8 step's page from its table, alone on a phone of its own (a
// temporary home, or --home DIR) with the host's location, permission and notification
// stand-ins and the device's stored position. The taps are the screen reader's, by label; the
// report is the preferences the page wrote, the events it tracked (recorded, never sent) and
// where it sent the flow (next, skip, a jump, back) or that it stayed.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/json.h"
#include "host/cli_args.h"
#include "host/commands.h"
#include "host/device_clock.h"
#include "host/page_driver.h"
#include "platform/app_lifecycle.h"
#include "platform/channel_registry.h"
#include "platform/location_host.h"
#include "platform/notification_centre.h"
#include "platform/permission_host.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/app/headless/headless_manager.h"
#include "tessarin/app/onboarding_driver/onboarding_driver.h"
#include "tessarin/app/startup/app_data.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/app.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/renderer.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/provider.h"

namespace host {

namespace {

constexpr const char* kPageUsage =
    "usage: zandrel onboarding-page v4|v5|v8 STEP [--taps LABEL,LABEL,...]... [--pref KEY=VALUE]...\n"
    "                               [--notification-answer allow|deny] [--home DIR] [-o PNG] [--json]\n"
    "\n"
    "One onboarding step's page, alone: STEP is a v4 or v5 step id (\"location\", \"age_question\") or a\n"
    "v8 step's wire name. It runs on a fresh temporary home (nothing of yours changes) with the\n"
    "device's position as `zandrel location set` stored it (its fix, permission and dialog answer),\n"
    "or on --home DIR (kept). Each tap is the screen reader's on the node of that label, a second of\n"
    "virtual time apart; an unknown label stops the run with the labels on screen. Prints the\n"
    "preferences the page wrote, the events it tracked and where the page went: next, skip, back,\n"
    "jump ID, complete, or stayed.\n"
    "\n"
    "  --pref KEY=VALUE   a preference written before the page (true/false, an integer, a decimal, else a text)\n"
    "  --notification-answer allow|deny  the notification permission alert's answer (deny)\n"
    "  --home DIR         the phone's data directory instead of a temporary one\n"
    "  -o PNG             the page's picture after the taps\n"
    "  --json             the report as JSON\n";

struct PageOptions {
  std::string flow;
  std::string step;
  std::vector<std::string> taps;
  std::vector<std::pair<std::string, std::string>> prefs;
  platform::PermissionStatus notificationAnswer = platform::PermissionStatus::denied;
  std::optional<std::string> home;
  std::optional<std::string> picture;
  bool json = false;
};

ui::WidgetPtr pageInApp(ui::WidgetPtr home) {
  return ui::App({.home = std::move(home),
                  .locale = ui::Locale("en"),
                  .localizationsDelegates = {tessarin::appLocalizationsDelegate()},
                  .debugShowCheckedModeBanner = false});
}

core::Json storedValues(platform::SharedPreferences& prefs) {
  core::Json out = core::Json::object();
  for (const auto& key : prefs.getKeys())
    if (auto v = prefs.get(key)) std::visit([&](const auto& x) { out[key] = x; }, *v);
  return out;
}

}  // namespace

int onboardingPageCommand(const std::vector<std::string_view>& args) {
  auto bad = [](const std::string& message) { return refuse("onboarding-page", message); };
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kPageUsage, stdout);
    return 0;
  }
  if (args.size() < 2) return bad("give v4, v5 or v8 and a step (zandrel onboarding-page --help)");
  PageOptions o;
  o.flow = std::string(args[0]);
  o.step = std::string(args[1]);
  if (!tessarin::onboarding_driver::StepPage::isFlow(o.flow)) return bad("the flow is v4, v5 or v8, not " + quotedValue(o.flow));
  for (size_t i = 2; i < args.size(); ++i) {
    std::string_view a = args[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (a == "--taps") {
      auto v = value();
      const auto labels = v ? splitLabels(*v) : std::vector<std::string>{};
      if (labels.empty()) return bad("--taps needs labels, comma-separated");
      o.taps.insert(o.taps.end(), labels.begin(), labels.end());
    } else if (a == "--pref") {
      if (auto why = readPreferenceArg(value(), o.prefs)) return bad(*why);
    } else if (a == "--notification-answer") {
      if (auto why = readNotificationAnswer(value(), o.notificationAnswer)) return bad(*why);
    } else if (a == "--home") {
      auto v = value();
      if (!v || v->empty()) return bad("--home needs a directory");
      o.home = std::string(*v);
    } else if (a == "-o") {
      auto v = value();
      if (auto why = outputFileProblem("-o", v)) return bad(*why);
      o.picture = std::string(*v);
    } else if (a == "--json") {
      o.json = true;
    } else {
      return bad("unknown option " + quotedValue(a) + " (zandrel onboarding-page --help)");
    }
  }
  if (o.flow == "v8" && !tessarin::onboarding_driver::StepPage::isV8Step(o.step)) return bad("no v8 step " + quotedValue(o.step));

  // The device's position as `location set` stored it, read before the phone's home moves.
  std::optional<platform::SimulatedPosition> device;
  try {
    device = platform::SimulatedPosition::load();
  } catch (const std::exception& e) {
    return bad(std::string(e.what()) + " (zandrel location clear forgets it)");
  }
  std::filesystem::path home;
  if (o.home) {
    home = *o.home;
  } else {
    std::string pattern = (std::filesystem::temp_directory_path() / "zandrel-page-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return bad("cannot make a temporary home");
    home = pattern;
  }
  setenv("ZANDREL_HOME", home.c_str(), 1);
  platform::Settings::reload();
  // One device clock: --tz is not taken here, so TZ, else the device's place's zone.
  applyDeviceClock(std::nullopt, device && device->latitude && device->longitude
                                     ? std::optional<Place>(Place{*device->latitude, *device->longitude})
                                     : std::nullopt);
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  const char* assets = std::getenv("ZANDREL_ASSET_DIR");
  ui::registerAssetDirectory("assets/", assets && *assets ? assets : ZANDREL_ASSET_DIR);
  ui::raster::installRasterBackend();

  int code = 0;
  try {
    runtime::TestLoop loop(core::DateTime::now());
    platform::ChannelRegistry::instance();
    auto opened = platform::SharedPrefs::init();
    loop.runUntilIdle();
    opened.get();
    auto& prefs = platform::SharedPrefs::instance();
    for (const auto& [key, text] : o.prefs) writePreferenceText(prefs, key, text);
    platform::NotificationCentre centre;
    centre.install();
    platform::LocationHost location;
    platform::PermissionHost permissions(&location);
    // What the user answered in an earlier run stands, as on the phone.
    permissions.keepAnswersIn();
    permissions.setNotificationDialogAnswer(o.notificationAnswer);
    centre.setPermissionRequest([&permissions] { return permissions.requestNotification(); });
    if (device) location.apply(*device);
    platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
    ui::Binding binding(phoneBindingOptions());

    // The managers the pages read, as the app provides them.
    runtime::ValueNotifier<int64_t> revision(0);
    auto reading = tessarin::initializeAppData(tessarin::AppDataStartupSteps{});
    loop.runUntilIdle();
    for (int i = 0; i < 600 && !reading.isDone(); ++i) loop.advance(core::Duration::milliseconds(100));
    std::shared_ptr<tessarin::PrayerTimeManager> prayers(tessarin::makeHeadlessPrayerTimeManager(reading.get(), revision));
    auto notifications = std::make_shared<tessarin::NotificationManager>(tessarin::NotificationManagerSettings{});
    tessarin::onboarding_driver::StepPage lone(o.flow);
    loop.runUntilIdle();

    std::string fault;
    ui::WidgetPtr page = lone.build(o.step, fault);
    if (!page) {
      std::fprintf(stderr, "zandrel onboarding-page: %s\n", fault.c_str());
      code = 2;
    }

    if (page) {
      const core::Json before = storedValues(prefs);
      const size_t eventsBefore = tessarin::AnalyticsService::instance().pendingEvents().size();
      ui::WidgetPtr root = pageInApp(page);
      root = lone.provide(root);
      root = ui::ChangeNotifierProvider<tessarin::NotificationManager>::value(notifications, root);
      root = ui::ChangeNotifierProvider<tessarin::PrayerTimeManager>::value(prayers, root);
      binding.attachRootWidget(root);
      runFrames(loop, 1000);

      core::Json taps = core::Json::array();
      for (const auto& label : o.taps) {
        taps.push_back(actOnLabel(binding, label));
        if (taps.back().contains("labels")) {
          code = 1;
          break;
        }
        runFrames(loop, 1000);
      }
      loop.runUntilIdle();
      if (o.picture) {
        auto image = ui::raster::paintRenderView(*binding.renderView(), 3, ui::Color(0xFF000000));
        image.writePng(*o.picture);
      }

      core::Json stored = core::Json::object();
      const core::Json after = storedValues(prefs);
      for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()) || before[it.key()] != it.value()) stored[it.key()] = it.value();
      for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key())) stored[it.key()] = nullptr;  // removed
      core::Json events = core::Json::array();
      const core::Json all = recordedEvents();
      for (size_t i = eventsBefore; i < all.size(); ++i) events.push_back(all[i]);
      const auto& moves = lone.moves();
      core::Json went = moves.empty() ? core::Json("stayed") : core::Json(moves);

      if (o.json) {
        core::Json report = {{"flow", o.flow}, {"step", o.step}, {"taps", taps},
                             {"stored", stored}, {"events", events}, {"went", went}};
        std::printf("%s\n", report.dump(2).c_str());
      } else {
        printTaps(taps);
        printStoredAndEvents(stored, events);
        std::string line;
        for (const auto& m : moves) line += (line.empty() ? "" : ", ") + m;
        std::printf("went: %s\n", moves.empty() ? "stayed" : line.c_str());
      }
      binding.attachRootWidget(ui::SizedBox({}));
      runFrames(loop, 500);
    }
    auto flushing = prefs.flush();
    loop.runUntilIdle();
    flushing.get();
  } catch (const std::exception& e) {
    code = fail("onboarding-page", e.what());
  }
  if (!o.home) {
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
  return code;
}

}  // namespace host
