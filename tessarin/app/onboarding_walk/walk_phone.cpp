/*
 * Builds a simulated phone on a test loop, starts the whole app on it and steps it in 16 ms frames
 * until the wanted onboarding flow is on top. The constructor sets up the platform hosts and
 * device state before the binding; start then puts flag answers and preferences in place, calls
 * the app's main and polls its state between frames. Much of this state is process-wide (analytics
 * client, preferences, device info, lifecycle), so it outlasts the object and a later phone meets
 * it. A started phone has to be stopped while its binding still lives, which the destructor sees
 * to.
 */
#include "tessarin/app/onboarding_walk/walk_phone.h"

#include <map>

#include "core/json.h"
#include "platform/alarm_centre.h"
#include "platform/analytics_client.h"
#include "platform/app_lifecycle.h"
#include "platform/channel_registry.h"
#include "platform/device.h"
#include "platform/heading_host.h"
#include "platform/location_host.h"
#include "platform/location_manager.h"
#include "platform/notification_centre.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/app/app_main.h"
#include "tessarin/app/app_wiring.h"
#include "tessarin/app/startup/startup_timing_tracker.h"
#include "tessarin/services/telemetry/experiment_variant_fetcher.h"
#include "ui/foundation/locale.h"
#include "ui/widgets/navigator.h"

namespace tessarin::onboarding_walk {

namespace {

// Its futures are complete when returned, so a flag read waits for no network or timer, and each
// call is recorded first.
class ExperimentAnswers final : public platform::LoggingAnalyticsClient {
 public:
  explicit ExperimentAnswers(std::map<std::string, std::string> flags) : flags_(std::move(flags)) {}

  runtime::Future<core::Json> getFeatureFlag(std::string key) override {
    record("getFeatureFlag", {{"key", key}});
    // Tested before the map, so an answer given under this key is never looked at; the reply is a
    // boolean where the flags give strings.
    if (key == ExperimentVariantFetcher::kSentinelFlag) return runtime::Future<core::Json>::value(true);
    auto it = flags_.find(key);
    // A flag not given answers JSON null, while one given an empty variant answers an empty
    // string, so the two stay distinct.
    return runtime::Future<core::Json>::value(it == flags_.end() ? core::Json(nullptr) : core::Json(it->second));
  }
  runtime::Future<void> reloadFeatureFlags() override {
    record("reloadFeatureFlags", core::Json::object());
    return runtime::Future<void>::done();
  }

 private:
  std::map<std::string, std::string> flags_;
};

ui::BindingOptions phoneScreen(const std::string& language) {
  ui::BindingOptions options;
  options.view.size = {393, 852};
  options.view.devicePixelRatio = 3;
  options.view.padding = options.view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  options.view.locales = {ui::Locale(language)};
  options.view.alwaysUse24HourFormat = platform::Device::uses24HourTime();
  return options;
}

}  // namespace

void installExperimentAnswers(const std::vector<std::pair<std::string, std::string>>& answers) {
  // With no answers, the analytics client already set stays, even one left by an earlier start in
  // this process.
  if (!answers.empty()) installAnalyticsStandIn(answers);
}

void installAnalyticsStandIn(const std::vector<std::pair<std::string, std::string>>& answers) {
  std::map<std::string, std::string> flags;
  // The last pair wins for a repeated key: (a, x) then (a, y) answers y. start relies on this for
  // its precedence.
  for (const auto& [key, variant] : answers) flags[key] = variant;
  platform::Vendors::setAnalytics(std::make_shared<ExperimentAnswers>(std::move(flags)));
}

WalkPhone::WalkPhone(runtime::TestLoop& loop, PhoneOptions options) : loop_(loop), options_(std::move(options)) {
  platform::ChannelRegistry::instance();
  centre_ = std::make_unique<platform::NotificationCentre>();
  centre_->install();
  alarms_ = std::make_unique<platform::AlarmCentre>();
  alarms_->install();
  location_ = std::make_unique<platform::LocationHost>();
  permissions_ = std::make_unique<platform::PermissionHost>(location_.get());
  // What the user answered stands for the next run on this phone, as the app's runs keep it.
  permissions_->keepAnswersIn();
  permissions_->setNotificationDialogAnswer(options_.notificationAnswer);
  // The callback holds a bare pointer, so permissions_ must be alive whenever the centre asks.
  centre_->setPermissionRequest([p = permissions_.get()] { return std::optional<bool>(p->requestNotification()); });
  compass_ = std::make_unique<platform::HeadingHost>();
  compass_->setScript({platform::HeadingStep::sample(0, 0, 5)});
  // A new user's phone: where it is, nothing allowed yet, the alert answered "While Using".
  platform::SimulatedPosition device;
  device.latitude = options_.latitude;
  device.longitude = options_.longitude;
  device.authorization = platform::LocationAuthorization::notDetermined;
  device.dialogAnswer = platform::LocationAuthorization::authorizedWhenInUse;
  platform::SimulatedPosition::store(device);
  location_->apply(device);
  // Starts from the current info and changes the languages alone, so the rest of the device's
  // description stays.
  auto info = platform::Device::info();
  info.preferredLocales = {options_.language};
  platform::Device::setInfo(info);
  if (options_.installSource) platform::AppStore::setInstallSource(options_.installSource);
  // phoneScreen reads the device's 24-hour setting, so the binding is built after the device info
  // is set.
  binding_ = std::make_unique<ui::Binding>(phoneScreen(options_.language));
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
}

WalkPhone::~WalkPhone() {
  // stop runs frames and detaches the tree through binding_, so it must come before the reset. The
  // hosts go after that in reverse order of declaration, permissions_ ahead of the location_ it
  // points to.
  stop();
  binding_.reset();
}

void WalkPhone::run(core::Duration d) { runFrames(loop_, d); }

bool WalkPhone::start(Flow flow, const Path& path) {
  failure_.clear();
  const auto choice = choiceFor(flow);
  auto experiments = choice.experiments;
  // Appended from general to specific: the flow's answers, the phone's, then the path's. As later
  // pairs win, a path can override both others.
  experiments.insert(experiments.end(), options_.experiments.begin(), options_.experiments.end());
  experiments.insert(experiments.end(), path.experiments.begin(), path.experiments.end());
  installExperimentAnswers(experiments);
  if (!path.prefs.empty()) {
    auto opened = platform::SharedPrefs::init();
    // The loop has to turn for the opening to finish; only then is get called on it.
    loop_.runUntilIdle();
    opened.get();
    auto& prefs = platform::SharedPrefs::instance();
    for (auto it = path.prefs.begin(); it != path.prefs.end(); ++it) {
      const auto& v = it.value();
      // The order of tests matters: is_number also holds for integers, so 7 must meet the integer
      // test first to be stored as an int, while 7.5 goes on to setDouble. Anything else is read
      // as a string.
      if (v.is_boolean()) {
        runtime::unawaited(prefs.setBool(it.key(), v.get<bool>()), "walk preference");
      } else if (v.is_number_integer()) {
        runtime::unawaited(prefs.setInt(it.key(), v.get<int64_t>()), "walk preference");
      } else if (v.is_number()) {
        runtime::unawaited(prefs.setDouble(it.key(), v.get<double>()), "walk preference");
      } else {
        runtime::unawaited(prefs.setString(it.key(), v.get<std::string>()), "walk preference");
      }
    }
    // The writes above are not awaited one by one; this flush settles them before the app's main
    // runs.
    auto flushing = prefs.flush();
    loop_.runUntilIdle();
    flushing.get();
  }
  // Set before the app's main, so that stop still does its work after a start that returns false.
  started_ = true;
  zandrelMain();
  // The tracker's marks are the process's (an earlier app's in a second start): this app is up
  // once its own navigator is.
  auto& tracker = StartupTimingTracker::instance();
  auto up = [&] { return tracker.timeToInteractiveMs() && appNavigator(); };
  for (int i = 0; i < 120 * 60 && !up(); ++i) run(core::Duration::milliseconds(16));
  if (!up()) {
    failure_ = "the app did not come up within 120 s";
    return false;
  }
  run(core::Duration::milliseconds(800));  // the cross-fade and the first route's fade
  // A new user's loading screen decides (its remote reads end by their deadlines) and leaves.
  for (int i = 0; i < 60 * 60 && topRoute() == "/onboarding_loading"; ++i) run(core::Duration::milliseconds(16));
  run(core::Duration::milliseconds(400));
  if (choice.route) {
    if (auto* navigator = appNavigator()) {
      // The predicate refuses every route, so none stays beneath the new one. The push is not
      // awaited; the frames after it carry the transition.
      runtime::unawaited(navigator->pushNamedAndRemoveUntil(*choice.route, [](const ui::Route&) { return false; }),
                         "walk route");
      run(core::Duration::milliseconds(400));
    }
  }
  if (topRoute() != routeOf(flow)) {
    failure_ = "the start opened '" + topRoute() + "', not " + routeOf(flow);
    return false;
  }
  return true;
}

void WalkPhone::stop() {
  if (!started_) return;
  // Cleared at once, so a second call, such as the destructor's after an explicit stop, does
  // nothing.
  started_ = false;
  if (platform::SharedPrefs::isInitialized()) {
    auto flushing = platform::SharedPrefs::instance().flush();
    // Waits at most 300 frames, 4.8 s of virtual time, so a flush that never completes cannot hang
    // the stop. The tree is still attached while these frames run.
    for (int i = 0; i < 300 && !flushing.isDone(); ++i) run(core::Duration::milliseconds(16));
  }
  binding_->detachRootWidget();
  // Lets work set off by the detaching finish before the caller goes on.
  loop_.runUntilIdle();
}

}  // namespace tessarin::onboarding_walk
