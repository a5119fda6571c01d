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
#include "tessarin/app/startup/app_data.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_v3/providers/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_flow_definition.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_flow_definition.h"
#include "tessarin/screens/onboarding_v8/route/onboarding_v8_route.h"
#include "tessarin/screens/onboarding_v8/steps/onboarding_v8_steps.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/app.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/renderer.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/provider.h"

namespace host {

namespace {

constexpr const char* kUsage =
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

struct Options {
  std::string flow;
  std::string step;
  std::vector<std::string> taps;
  std::vector<std::pair<std::string, std::string>> prefs;
  platform::PermissionStatus notificationAnswer = platform::PermissionStatus::denied;
  std::optional<std::string> home;
  std::optional<std::string> picture;
  bool json = false;
};

ui::WidgetPtr inApp(ui::WidgetPtr home) {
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

// The v5 registry's context of the same page alone: its step current, reached going forward.
tessarin::OnboardingV5FlowContext v5Context(const tessarin::OnboardingV4FlowContext& v4) {
  return {.continueOrCompleteOnboarding = v4.continueOrCompleteOnboarding,
          .trySchedulePrayerNotificationsEarly = v4.trySchedulePrayerNotificationsEarly,
          .isCurrentStep = v4.isCurrentStep,
          .lastNavigationDirection = [] { return tessarin::OnboardingV5NavigationDirection::forward; },
          .lastTransitionSourceStepId = v4.lastTransitionSourceStepId};
}

// A v8 page placed on its own: moves are recorded, the visit is a resting placement.
class HostV8Scope final : public tessarin::onboarding_v8::StepScope {
 public:
  explicit HostV8Scope(std::vector<std::string>& moves) : moves_(moves) {}
  void next() override { moves_.push_back("next"); }
  void back() override { moves_.push_back("back"); }
  bool isSettled() const override { return true; }
  tessarin::onboarding_route::Arrival arrival() const override { return tessarin::onboarding_route::Arrival::placed(); }
  std::optional<tessarin::onboarding_v8::StepId> movedFrom() const override { return std::nullopt; }
  const tessarin::onboarding_v8::RouteFacts& facts() const override { return facts_; }

 private:
  std::vector<std::string>& moves_;
  tessarin::onboarding_v8::RouteFacts facts_ = tessarin::onboarding_v8::placeholderFacts();
};

}  // namespace

int onboardingPageCommand(const std::vector<std::string_view>& args) {
  auto bad = [](const std::string& message) { return refuse("onboarding-page", message); };
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() < 2) return bad("give v4, v5 or v8 and a step (zandrel onboarding-page --help)");
  Options o;
  o.flow = std::string(args[0]);
  o.step = std::string(args[1]);
  if (o.flow != "v4" && o.flow != "v5" && o.flow != "v8") return bad("the flow is v4, v5 or v8, not '" + o.flow + "'");
  for (size_t i = 2; i < args.size(); ++i) {
    std::string_view a = args[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (a == "--taps") {
      auto v = value();
      if (!v) return bad("--taps needs labels");
      for (auto& label : splitLabels(*v)) o.taps.push_back(std::move(label));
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
      return bad("unknown option '" + std::string(a) + "' (zandrel onboarding-page --help)");
    }
  }
  std::optional<tessarin::onboarding_v8::StepId> v8Step;
  if (o.flow == "v8") {
    v8Step = tessarin::onboarding_v8::parse(o.step);
    if (!v8Step) return bad("no v8 step '" + o.step + "'");
  }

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
    auto answers = std::make_shared<tessarin::OnboardingProviderV3>(o.flow);
    loop.runUntilIdle();

    std::vector<std::string> moves;
    ui::WidgetPtr page;
    std::shared_ptr<HostV8Scope> v8Scope;
    if (o.flow != "v8") {
      tessarin::OnboardingV4FlowContext context{
          .continueOrCompleteOnboarding = [&moves](const tessarin::OnboardingNavigation&) { moves.push_back("complete"); },
          .trySchedulePrayerNotificationsEarly = [&moves]() {
            moves.push_back("early notifications asked");
            return runtime::Future<void>::done();
          },
          .isCurrentStep = [step = o.step](const std::string& id) { return id == step; },
          .navigationDirection = [] { return tessarin::OnboardingV4NavigationDirection::forward; },
          .lastTransitionSourceStepId = [] { return std::optional<std::string>(); },
      };
      auto steps = o.flow == "v4" ? tessarin::OnboardingV4StepRegistry::buildSteps(context)
                                  : tessarin::OnboardingV5StepRegistry::buildSteps(v5Context(context));
      auto found = steps.find(o.step);
      if (found == steps.end()) {
        std::string ids;
        for (const auto& [id, s] : steps) ids += (ids.empty() ? "" : ", ") + id;
        std::fprintf(stderr, "zandrel onboarding-page: no %s step '%s' (steps: %s)\n", o.flow.c_str(), o.step.c_str(),
                     ids.c_str());
        code = 2;
      } else {
        auto record = [&moves](std::string what) { moves.push_back(std::move(what)); };
        tessarin::OnboardingNavigation navigation{
            .next = [record] { record("next"); },
            .back = [record] { record("back"); },
            .skip = [record] { record("skip"); },
            .jumpToStep = [record](const std::string& id) { record("jump " + id); return true; },
            .animateToStep = [record](const std::string& id) { record("jump " + id); return true; },
        };
        page = found->second.builder(navigation);
        if (found->second.onEnter) runtime::unawaited(found->second.onEnter(), "onboarding step enter");
      }
    } else {
      v8Scope = std::make_shared<HostV8Scope>(moves);
      page = tessarin::onboarding_v8::specFor(*v8Step).build(v8Scope);
    }

    if (page) {
      const core::Json before = storedValues(prefs);
      const size_t eventsBefore = tessarin::AnalyticsService::instance().pendingEvents().size();
      ui::WidgetPtr root = inApp(page);
      root = ui::ChangeNotifierProvider<tessarin::OnboardingProviderV3>::value(answers, root);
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
    std::fprintf(stderr, "zandrel onboarding-page: %s\n", e.what());
    code = 1;
  }
  if (!o.home) {
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
  return code;
}

}  // namespace host
