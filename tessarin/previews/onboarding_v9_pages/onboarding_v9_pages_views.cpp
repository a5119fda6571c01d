/*
 * Registers the v9 set-up pages as views with named states, where a state is a function that fills
 * the preference store. A shared helper turns a page, its states and its first state into one
 * registry entry. When the view is drawn it reads the options, prepares a fresh store, and only
 * then builds the page, so the page starts from that state alone. Two pages also get a prayer-time
 * manager set to London, and one state has a button tapped after the first frame. The choice of
 * that button passes from state to page through a static variable.
 */
#include "tessarin/previews/onboarding_v9_pages/onboarding_v9_pages_views.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/previews/onboarding_flows/onboarding_flow_views.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/onboarding_v9_page_rules.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_answer_storage.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_always_location_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_joining_loader_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_madhab_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_location_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_notifications_page_v9.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {

// One view per page, in the stage's frame on its step: its states by name, each setting up the
// store before the page is built.
void addV9Page(ui::raster::RenderRegistry& registry, std::string name, onboarding_v9::StepId step, std::string description,
         std::map<std::string, std::function<void(platform::SharedPreferences&)>> states, std::string firstState,
         std::function<ui::WidgetPtr()> build, core::Duration advance = {}) {
  // Joins the state names with bars for the usage and error texts. The map keeps its keys sorted,
  // so the order is alphabetical and not that of the call: find, found and off give
  // "find|found|off".
  std::string names;
  for (const auto& [n, _] : states) names += (names.empty() ? "" : "|") + n;
  ui::raster::RenderableView v;
  v.name = std::move(name);
  v.description = std::move(description) + " (--state " + names + ", default " + firstState + ")";
  v.optionsUsage = "      --state " + names + "  --rtl  --lang CODE\n";
  // Everything is captured by copy, since the registry keeps this function long after addV9Page
  // has returned.
  auto run = [states, firstState, build, names, step](const std::vector<std::string>& args) {
    std::string state = firstState;
    auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
      if (o != "--state") return false;
      state = value();
      // Only a state from the command line is checked here. The first state is trusted to be a key
      // of the map, and a misspelt one makes the at() below throw when the view is drawn.
      if (!states.contains(state)) throw core::ArgumentError("--state wants " + names);
      return true;
    });
    // The order matters: the options are read first, then the state fills a new store, and build()
    // runs last because the pages read the store while being built. Building earlier would show
    // the previous view's values.
    states.at(state)(freshPreviewStore());
    return previewApp(inV9Stage(step, build()), previewAppOptions(lang));
  };
  v.build = [run] { return run({}); };
  v.buildWithOptions = run;
  onPhone(v.defaults);
  // Set after onPhone, so the caller's advance stands whatever the phone defaults hold.
  v.defaults.advance = advance;
  registry.add(std::move(v));
}

// The app-wide prayer-time manager of the pages that read one: London's, on the view's store.
ui::WidgetPtr withLondonManager(ui::WidgetPtr page) {
  // The manager is given only the address of this notifier, so it has to outlive every manager
  // made here; being static, it lives until the program ends. All of them share the one revision.
  static runtime::ValueNotifier<int64_t> revision{0};
  PrayerTimeManagerSettings s;
  s.latitude = 51.509865;
  s.longitude = -0.118092;
  s.cityName = "London";
  PrayerTimeManagerDependencies d;
  // Every feature flag reads as off and the encoded flags are an empty JSON object, so the page
  // does not depend on any remote setting.
  d.isFeatureEnabled = [](FeatureFlag) { return false; };
  d.featureFlagRevision = &revision;
  d.encodedFeatureFlags = [] { return std::string("{}"); };
  // Widget reloads and location syncing finish at once without doing anything, so drawing a page
  // has no effect outside the preview.
  d.requestWidgetReload = [] { return runtime::Future<void>::done(); };
  d.syncSharedLocation = [](double, double) { return runtime::Future<void>::done(); };
  // A new manager is made on each call. The call happens inside the view's build function, so the
  // manager is created after the state has filled the store.
  return ui::ChangeNotifierProvider<PrayerTimeManager>::value(std::make_shared<PrayerTimeManager>(s, d), std::move(page));
}

// `page`, and after its first frame the tap a user gives the button keyed `key` (when given).
ui::WidgetPtr tappedAfterFirstFrame(std::optional<ui::Key> key, ui::WidgetPtr page) {
  if (!key) return page;
  // The flag is shared by every copy of the builder and every rebuild, so the tap happens once.
  // Without it each rebuild would schedule another tap, and a tap that causes a rebuild would
  // repeat itself.
  auto pending = std::make_shared<bool>(true);
  return ui::Builder([key = *key, page, pending](ui::BuildContext&) {
    if (*pending) {
      *pending = false;
      // The tap has to wait for the end of the frame, because the button's element does not exist
      // while this builder is still running.
      ui::Binding::instance().addPostFrameCallback([key](core::Duration) {
        // A depth-first search that calls itself through the std::function, which is why it is
        // captured by reference. That holds because the search starts and ends inside this
        // callback.
        std::function<bool(ui::Element&)> tap = [&](ui::Element& e) {
          // A match needs the key and a tap handler; a detector with the right key but no handler
          // is passed over and its children are searched.
          if (auto* g = dynamic_cast<const ui::GestureDetector*>(&e.widget()); g && g->key == key && g->args.onTap) {
            g->args.onTap();
            return true;
          }
          bool done = false;
          // Once a tap has succeeded, the remaining siblings are visited but not searched, so at
          // most one button is tapped.
          e.visitChildElements([&](ui::Element& child) { done = done || tap(child); });
          return done;
        };
        if (auto* root = ui::Binding::instance().rootElement()) tap(*root);
      });
    }
    return page;
  });
}

// The write is not waited for, since states run synchronously just before the page is built.
void set(platform::SharedPreferences& prefs, const std::string& key, bool value) {
  runtime::unawaited(prefs.setBool(key, value), "preview store");
}

}  // namespace

void registerOnboardingV9PagesViews(ui::raster::RenderRegistry& registry) {
  // The three states differ by two keys: "ask" stores neither, "granted" stores the permission,
  // and "refused" stores that the question was asked together with a permission of false.
  // "granted" also mutes Isha, so the prayers are not all alike.
  addV9Page(registry, "onboarding-v9.notification-permission", onboarding_v9::StepId::notificationPermission, "the v9 notification permission page",
      {{"ask", [](platform::SharedPreferences&) {}},
       {"granted",
        [](platform::SharedPreferences& p) {
          // Granted before this visit's sync would ask the system (the host answers no status).
          set(p, "hasNotificationsPermission", true);
          set(p, onboardingV9MutedKey(PrayerTime::isha), true);
        }},
       {"refused",
        [](platform::SharedPreferences& p) {
          set(p, kOnboardingV9NotificationPermissionAskedKey, true);
          set(p, "hasNotificationsPermission", false);
        }}},
      "ask", [] { return OnboardingNotificationPermissionPageV9([] {}); });

  // The preview the "banner" state plays (read when the page is built).
  static std::optional<ui::Key> previewTapped;
  // Makes a state from a reminder type. The pointer itself is captured, so pass a literal or other
  // text that lives as long as the registry.
  auto chosen = [](const char* type) {
    return [type](platform::SharedPreferences& p) {
      // The static outlives a single drawing, so it is cleared here; otherwise a view drawn after
      // "banner" in the same process would be tapped as well.
      previewTapped.reset();
      runtime::unawaited(p.setString(kOnboardingV9ReminderTypeKey, type), "preview store");
    };
  };
  addV9Page(registry, "onboarding-v9.reminder-type", onboarding_v9::StepId::notifications,
      "the v9 reminder-type page with a type chosen, or the notification's preview playing under its banner",
      {{"notification", chosen("notification")},
       {"partial-athan", chosen("partialAthan")},
       {"full-athan", chosen("fullAthan")},
       {"banner",
        [chosen](platform::SharedPreferences& p) {
          chosen("notification")(p);
          // Set after the call above, which clears it. The text must equal the key on the page's
          // preview button, or the search finds nothing and no banner appears.
          previewTapped = ui::Key("onboarding-v9-preview-notification");
        }}},
      "notification", [] { return tappedAfterFirstFrame(previewTapped, OnboardingNotificationsSetupPageV9([] {}, true)); },
      core::Duration::milliseconds(600));

  // Makes a state that stores a whole place, name and coordinates together. As with the reminder
  // types, the two names are captured as pointers.
  auto storedAt = [](const char* city, const char* country, double lat, double lng) {
    return [=](platform::SharedPreferences& p) {
      runtime::unawaited(p.setString("cityName", city), "preview store");
      runtime::unawaited(p.setString("countryName", country), "preview store");
      runtime::unawaited(p.setDouble("latitude", lat), "preview store");
      runtime::unawaited(p.setDouble("longitude", lng), "preview store");
    };
  };
  addV9Page(registry, "onboarding-v9.location", onboarding_v9::StepId::location, "the v9 location page: before sharing, found (London) or the default's off state",
      {{"find", [](platform::SharedPreferences&) {}},
       {"found", storedAt("London", "United Kingdom", 51.509865, -0.118092)},
       {"off", storedAt(kOnboardingV9DefaultCityName, kOnboardingV9DefaultCountryName, kOnboardingV9DefaultLatitude,
                        kOnboardingV9DefaultLongitude)}},
      "find", [] {
        // The host answers no permission here: a stored default reads as unpermitted.
        OnboardingLocationPageV9::locationPermissionGranted() = [] { return runtime::Future<bool>::value(false); };
        // The permission answer set above has to be in place before the page is made. It is
        // assigned to a shared hook and not put back, so it stays in force for later views in the
        // same process.
        return OnboardingLocationPageV9([] {});
      });

  addV9Page(registry, "onboarding-v9.madhab", onboarding_v9::StepId::madhab, "the v9 madhab page, its day curve zoomed onto the afternoon (--at-ms 0 before the entrance)",
      {{"earlier", [](platform::SharedPreferences&) {}},
       {"later", [](platform::SharedPreferences& p) {
          // This text is the stored form of the answer, so it has to match what the page compares
          // with, letter for letter.
          runtime::unawaited(p.setString(kOnboardingV4MadhabKey, "Later Asr Time - Hanafi"), "preview store");
        }}},
      "earlier", [] { return withLondonManager(OnboardingMadhabPageV9([] {}, true)); }, core::Duration::milliseconds(2400));

  // The 2100 ms stand for the half-way point named in the description, so they must change along
  // with the animation's length.
  addV9Page(registry, "onboarding-v9.joining-loader", onboarding_v9::StepId::joiningLoader, "the v9 joining loader, its animation half way (--at-ms N picks the moment)",
      {{"loading", [](platform::SharedPreferences&) {}}}, "loading",
      [] { return withLondonManager(OnboardingJoiningLoaderPageV9([] {}, [] {}, true)); }, core::Duration::milliseconds(2100));

  addV9Page(registry, "onboarding-v9.always-location", onboarding_v9::StepId::alwaysLocation, "the v9 always-location page with its mock upgrade alert",
      {{"ask", [](platform::SharedPreferences&) {}}}, "ask", [] { return OnboardingAlwaysLocationPageV9([] {}); });
}

}  // namespace tessarin
