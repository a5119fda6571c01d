/*
 * Builds the v4 and v5 set-up steps: a start page, then the location, always-on location, madhab
 * and notification pages. The stateful pages report their view when they open and take their first
 * state from the shared preferences. User actions write to those preferences and to the
 * PrayerTimeManager or NotificationManager found through the context, so a page opened again picks
 * up what was stored. Work that waits on the platform runs in coroutines that take a lifetime
 * token first and test it together with mounted() before touching the page again. The page's flow
 * value selects the storage keys, the analytics and the v5 animations.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_core_setup_pages_v4.h"

#include <array>
#include <cstdio>
#include <optional>

#include "core/errors.h"
#include "core/json.h"
#include "platform/haptics.h"
#include "platform/local_notifications.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_flow_source.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_components.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_answer_storage.h"
#include "tessarin/screens/onboarding_kit/storage/onboarding_v5_answer_storage.h"
#include "tessarin/screens/onboarding_kit/onboarding_footer_v9.h"
#include "tessarin/services/location/onboarding_autopilot_setup.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/notifications/notification_service.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/mock_notification_card/mock_notification_card.h"
#include "ui/controls/controls.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/image_precache.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace onboarding_v4;
using platform::Permission;
using platform::PermissionStatus;

namespace {

ui::TextStyle poppins(double size, ui::FontWeight weight, ui::Color color,
                      std::optional<double> height = std::nullopt) {
  return ui::TextStyle{
      .color = color, .fontSize = size, .fontWeight = weight, .height = height, .fontFamily = kFont};
}

ui::WidgetPtr spacer(int flex) { return ui::Spacer(flex); }
ui::WidgetPtr gap(double design) { return ui::SizedBox({.height = d(design)}); }

// With only one of height and width given, the other follows from the picture's own proportions,
// because the fit is contain. The pictures are decoration, so screen readers skip them.
ui::WidgetPtr picture(const std::string& asset, std::optional<double> height, std::optional<double> width = std::nullopt) {
  return ui::Center(
      {.child = ui::Image::asset(
           asset,
           {.width = width, .height = height, .fit = ui::BoxFit::contain, .excludeFromSemantics = true})});
}

// The event is sent without waiting, so a slow analytics call never delays the page. The text
// passed along labels the detached future.
void track(const OnboardingServices& services, AnalyticsEvent event) {
  runtime::unawaited(services.analytics().track(event), "onboarding v4 event");
}

// ---------------------------------------------------------------------------------------------
// Location

// The stored location: whether there is one, and its name (the coordinates at one decimal when
// no city is stored).
struct PrefsData {
  // Decided by the latitude alone, and true for the default city as well. Code that needs a real
  // location must also look at isDefaultLocation.
  bool hasLocation = false;
  std::optional<std::string> cityName;
  bool isDefaultLocation = false;  // the stored city is London's "- default" one
};

// Without an open store the result is all defaults, which reads as "no location". Nothing is
// cached here, so callers read again after a write.
PrefsData readPrefsData(const OnboardingServices& services) {
  auto* store = services.loadedPrefs();
  if (!store) return {};
  auto& p = *store;
  PrefsData data{.hasLocation = p.getDouble("latitude").has_value(),
                 .cityName = std::nullopt,
                 .isDefaultLocation = p.getString("cityName").value_or("").find("- default") != std::string::npos};
  // A stored city name wins over the coordinates, even when both exist. The fallback needs
  // latitude and longitude together; with only one of them the name stays empty and the page shows
  // its "unknown city" text.
  if (auto city = p.getString("cityName")) {
    data.cityName = *city;
  } else if (auto lat = p.getDouble("latitude"), lng = p.getDouble("longitude"); lat && lng) {
    // For example 51.5074 and -0.1278 become "51.5, -0.1". snprintf is bounded by the buffer's
    // size, so an odd stored value can be cut short but cannot write past the end.
    char text[64];
    std::snprintf(text, sizeof text, "%.1f, %.1f", *lat, *lng);
    data.cityName = std::string(text);
  }
  return data;
}

// State of the location page. data_ holds what the store said at the last read and decides the
// card and the button; hasLocation_ drives only the v5 animation. The two differ for the default
// city: it counts as located for the button, but the animation keeps searching.
class LocationPageState final : public ui::State<OnboardingLocationPageV4> {
 public:
  void initState() override {
    services_ = OnboardingServices::of(context());
    // Only v5 has controllers. The methods that use them are reached from v5 paths alone, so a new
    // caller must keep the v5() test or it will meet null pointers. They start without a duration,
    // which arrives once each animation file has loaded.
    if (v5()) {
      granted_ = ui::AnimationController::create(vsync(), {});
      searching_ = ui::AnimationController::create(vsync(), {});
    }
    runtime::unawaited(reload(), "onboarding v4 location");
    track(services_, AnalyticsEvent::onboardingViewedLocation);
  }

  void dispose() override {
    for (const auto& c : {granted_, searching_})
      if (c) c->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // True for the default city too, so a user who refused can still go on. The card shows that
    // city's name with the default mark taken off.
    const bool located = data_ && data_->hasLocation;
    ui::WidgetPtr card =
        located ? LocationStatusCardV4(
                      withoutDefaultMark(data_->cityName.value_or(l10n.onboardingUnknownCity())), true)
                : LocationStatusCardV4(l10n.onboardingEnableLocationPermissions(), false);
    // A box of fixed height holds the button's place until the store has been read, so the user
    // never sees an "ask" button turn into "next".
    ui::WidgetPtr button = ui::SizedBox({.height = d(79)});
    if (data_) {
      std::function<void()> onPressed;
      // A stored location makes the button move on; without one it starts the request. While a
      // request runs and nothing is stored, the callback stays empty, so a second tap cannot start
      // another one.
      if (located)
        onPressed = widget().onNext;
      else if (!loading_)
        onPressed = [this] { runtime::unawaited(requestLocation(), "onboarding v4 location"); };
      button = onboardingButton(l10n.onboardingNext(), onPressed, !loading_, loading_);
    }
    return setupPageScaffold({ui::WidgetPtr(SetupHeaderV4(autoPilotPill(l10n), l10n.onboardingSetLocation(),
                                                          l10n.onboardingLocationPermissionBody())),
                              spacer(2), v5() ? animationArea(l10n) : picture("assets/Location_.png", d(245)),
                              spacer(1), card, spacer(3),
                              ui::Center({.child = PrivacyNoticeV4()}), gap(15), button});
  }

 private:
  bool v5() const { return widget().flow == OnboardingPageFlow::v5; }

  // Reads the stored location after this frame (the button's place stays empty meanwhile). A
  // real location stored before the page opened shows the granted animation's last frame.
  runtime::Future<void> reload() {
    // The token is taken before the first wait. After it, alive.expired() must be tested before
    // mounted(), because mounted() is a call on this object, which may be gone by then.
    auto alive = lifetime();
    co_await runtime::delay(core::Duration::zero());
    if (alive.expired() || !mounted()) co_return;
    setState([&] { data_ = readPrefsData(services_); });
    // Passes snapToEnd because the location was there before the page opened: there is no change
    // to celebrate, so the transition is not played.
    if (v5()) syncHasLocation(true);
  }

  // The v5 animation area: the granted layer, driven only by its controller, over the searching
  // one, which loops while no real location is stored; each fades in 200 ms.
  ui::WidgetPtr animationArea(const AppLocalizations& l10n) {
    // Builds one layer of the area. Both layers stay in the tree and only their opacity changes,
    // which lets them cross-fade. If a layer's file fails, that layer alone falls back to the
    // still picture, and the other keeps its animation.
    const auto layer = [](const char* asset, const ui::AnimationControllerPtr& controller, bool failed,
                              bool visible, std::function<void(core::Duration)> onLoaded,
                              std::function<void()> onError) -> ui::WidgetPtr {
      ui::WidgetPtr child =
          failed ? ui::WidgetPtr(ui::Image::asset("assets/Location_.png",
                                    {.height = d(245), .fit = ui::BoxFit::contain, .excludeFromSemantics = true}))
                 : ui::raster::VectorAnimationView({.asset = asset,
                                                    .progress = controller,
                                                    .height = d(245),
                                                    .fit = ui::BoxFit::contain,
                                                    .onLoaded = std::move(onLoaded),
                                                    .onError = std::move(onError)});
      return ui::AnimatedOpacity({.opacity = visible ? 1.0 : 0.0,
                                  .duration = OnboardingLocationPageV4::kLayerFade,
                                  .child = ui::Center({.child = child})});
    };
    // The returned callback refers to the member passed in, not to a local of this function, so it
    // may run long after the build that made it. The mounted() test keeps a late error from
    // rebuilding a page that has been left.
    const auto failed = [this](bool& flag) {
      return [this, &flag] {
        if (mounted()) setState([&] { flag = true; });
      };
    };
    ui::WidgetPtr granted = layer(
        OnboardingLocationPageV4::kGrantedAsset, granted_, grantedFailed_, hasLocation_,
        [this](core::Duration length) { handleGrantedLoaded(length); }, failed(grantedFailed_));
    ui::WidgetPtr searching = ui::IgnorePointer(
        {.child = layer(
             OnboardingLocationPageV4::kSearchingAsset, searching_, searchingFailed_, !hasLocation_,
             [this](core::Duration length) {
               // The duration has to be set first, since loopSearching does nothing while it is
               // missing.
               searching_->duration = length;
               loopSearching();
             },
             failed(searchingFailed_))});
    // The two layers are presented to screen readers as one image whose label follows
    // hasLocation_; their own semantics are dropped so that nothing is read twice.
    return ui::Semantics(
        {.label = hasLocation_ ? l10n.onboardingLocationGrantedAnimation() : l10n.onboardingLocationSearchingAnimation(),
         .image = true,
         .excludeSemantics = true,
         .child = ui::SizedBox({.height = d(245),
                                .child = ui::RepaintBoundary(ui::Stack(
                                    {.children = {granted, searching}, .alignment = ui::Alignment::center()}))})});
  }

  // Follows the stored location: a real one turns the area to granted (at its last frame with
  // `snapToEnd`, else played once).
  void syncHasLocation(bool snapToEnd = false) {
    // A stored default city gives false here, so the area stays on searching. When the value has
    // not changed the method returns early, so a repeated call cannot restart the transition.
    if (!mounted()) return;
    const bool value = data_ && data_->hasLocation && !data_->isDefaultLocation;
    if (value == hasLocation_) return;
    setState([&] { hasLocation_ = value; });
    // Comes after hasLocation_ is updated, because loopSearching reads that field to choose
    // between stopping and repeating.
    loopSearching();
    if (!value) return;
    // Kept for the case where the granted file has not loaded yet: handleGrantedLoaded then uses
    // it to choose between the last frame and a full play.
    snapGrantedToEnd_ = snapToEnd;
    if (snapToEnd)
      granted_->setValue(1.0);
    else
      playGrantedTransition();
  }

  // Turns the area to granted without consulting data_, for use right after a device position was
  // stored. If the area is already granted it returns, so the animation plays once per change.
  void markLocationGranted() {
    if (!mounted() || hasLocation_) return;
    setState([&] { hasLocation_ = true; });
    snapGrantedToEnd_ = false;
    loopSearching();
    playGrantedTransition();
  }

  void playGrantedTransition() {
    // Without a duration the file is still loading; handleGrantedLoaded calls this again when it
    // is ready. A run already under way is left alone instead of jumping back to the start.
    if (!granted_->duration || granted_->isAnimating()) return;
    runtime::unawaited(granted_->forward(0.0), "location granted animation");
  }

  // The file may load after the location was found: it then plays from the start.
  void handleGrantedLoaded(core::Duration length) {
    if (!mounted()) return;
    // Stored even when no location is known yet, so that a location found later can play at once.
    granted_->duration = length;
    if (!hasLocation_) return;
    if (snapGrantedToEnd_)
      granted_->setValue(1.0);
    else
      playGrantedTransition();
  }

  // The searching layer loops only while no real location is stored.
  void loopSearching() {
    if (hasLocation_) {
      // Stopping matters although the layer fades out, because a repeating controller would go on
      // ticking behind an invisible layer.
      searching_->stop();
    } else if (searching_->duration && !searching_->isAnimating()) {
      runtime::unawaited(searching_->repeat(), "location searching animation");
    }
  }

  // Runs in three stages: get and store the device position, fall back to the default city if
  // nothing was stored, then refresh the page if it still exists. The first two work on locals
  // only, apart from guarded setState calls, so their writes finish even after the page has been
  // left.
  runtime::Future<void> requestLocation() {
    auto alive = lifetime();
    // It runs on when the page is left meanwhile.
    const auto services = services_;
    setState([&] { loading_ = true; });
    // Read before the first wait, because the context may not be used once the page is gone. It
    // can be null, which is turned into an exception below.
    auto* manager = ui::maybeRead<PrayerTimeManager>(context());
    // The request's own: it runs on when the page is left meanwhile (it still stores its result).
    ZandrelLocationManager locations;
    std::optional<platform::Position> position;
    bool stored = false;
    try {
      // Thrown to share the path of a missing position: both end in the catch and leave stored
      // false. The fallback makes the same test, so without a manager neither a position nor the
      // default city is applied.
      if (!manager) throw core::StateError("No prayer-time manager");
      position = co_await locations.getLocation();
      if (!position) throw core::StateError("No location data available");
      co_await locations.applyDevicePosition(*manager, position->latitude, position->longitude);
      stored = true;
    } catch (const std::exception& e) {
      // Logged at debug level only, since a user who refuses the permission may well end up here.
      // A failing fallback is logged as a warning instead.
      ZandrelLogger::debug(std::string("Onboarding v4 location: ") + e.what());
    }
    // A failure after the fix was written (the widgets, the country) keeps the fix: London only
    // when no position was stored.
    if (!stored && position && services.prefs().getDouble("latitude") == position->latitude &&
        services.prefs().getDouble("longitude") == position->longitude) {
      // For example, if the position 48.85, 2.35 was written and a later step of
      // applyDevicePosition threw, the store holds exactly those two numbers and the fix counts as
      // stored. If either number differs, the write did not get that far and the default city
      // follows.
      stored = true;
    }
    if (!stored) {
      if (!alive.expired() && mounted()) setState([&] { loading_ = false; });
      try {
        if (!manager) throw core::StateError("No prayer-time manager");
        co_await locations.applyAutomaticLocationData(
            OnboardingLocationPageV4::kDefaultCityName, std::nullopt,
            OnboardingLocationPageV4::kDefaultCountryName, *manager,
            OnboardingLocationPageV4::kDefaultLatitude, OnboardingLocationPageV4::kDefaultLongitude);
        // Written after the default city, so a failure while applying the city also leaves this
        // flag untouched.
        co_await services.prefs().setBool("manualMode", true);
      } catch (const std::exception& e) {
        ZandrelLogger::warning(std::string("Onboarding v4 default location failed: ") + e.what());
      }
    }
    if (alive.expired() || !mounted()) co_return;
    setState([&] {
      loading_ = false;
      // Read again from the store instead of being built from position, so the card shows what was
      // really saved, be it the device's city or the default one. Once a latitude is there, the
      // button turns into "next".
      data_ = readPrefsData(services);
    });
    if (!v5()) co_return;
    // A stored device position turns the animation to granted directly. Otherwise syncHasLocation
    // decides from data_, and a default city leaves it searching.
    if (stored)
      markLocationGranted();
    else
      syncHasLocation();
  }

  bool loading_ = false;
  OnboardingServices services_;
  // Empty until the first read has finished, which is different from "read, but no location": the
  // button is shown only once this has a value.
  std::optional<PrefsData> data_;
  ui::AnimationControllerPtr granted_, searching_;  // v5 only
  bool hasLocation_ = false, snapGrantedToEnd_ = false, grantedFailed_ = false, searchingFailed_ = false;
};

// ---------------------------------------------------------------------------------------------
// Always location

class AlwaysLocationPageState final : public ui::State<OnboardingAlwaysLocationPageV4> {
 public:
  // Starts from the stored city and the current permission. The city is read once here, so the
  // card's name does not change while the page is open. The permission check finishes later and
  // may move the page straight to its "next" state.
  void initState() override {
    const auto& services = OnboardingServices::of(context());
    runtime::unawaited(checkCurrentPermission(), "onboarding v4 always location");
    if (auto* prefs = services.loadedPrefs()) {
      if (auto city = prefs->getString("cityName")) cityName_ = withoutDefaultMark(*city);
    }
    track(services, AnalyticsEvent::onboardingViewedAlwaysLocation);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // The confirmed card needs both a settled page and a stored city. A settled page without a
    // city keeps the card that asks for the permission, while its button already moves on.
    ui::WidgetPtr card = settled_ && cityName_
                             ? LocationStatusCardV4(*cityName_, true)
                             : LocationStatusCardV4(l10n.onboardingEnableAlwaysPermission(), false);
    ui::WidgetPtr button;
    // Settled means the question is done with, not that the answer was yes. A refusal settles the
    // page as well, so nobody gets stuck on it.
    if (settled_) {
      button = onboardingButton(
          l10n.onboardingNext(), [this] { onNextWithAutopilotSetup(); }, !requesting_, requesting_);
    } else {
      std::function<void()> onPressed;
      if (!requesting_)
        onPressed = [this] {
          runtime::unawaited(requestAlwaysPermission(), "onboarding v4 always location");
        };
      button =
          onboardingButton(l10n.onboardingEnableAlwaysLocationCurly(), onPressed, !requesting_, requesting_);
    }
    // The note's row has an arrow on both sides, the left one at opacity 0. It takes up the same
    // width as the visible one on the right and so keeps the text centred.
    const auto arrow = [](double opacity) -> ui::WidgetPtr {
      return ui::Opacity({.opacity = opacity,
                          .child = ui::Image::asset("assets/onboarding/upwards_arrow.webp",
                                                    {.height = d(38), .excludeFromSemantics = true})});
    };
    ui::WidgetPtr note =
        ui::Row({.children = {arrow(0), ui::SizedBox({.width = d(4)}),
                              ui::Flexible({.child = ui::Text(
                                                l10n.onboardingEnsureWidgetsUpdated(),
                                                {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                        .fontSize = d(16),
                                                                        .fontWeight = ui::FontWeight::w400,
                                                                        .height = 1.45,
                                                                        .fontFamily = kNoteFont},
                                                 .textAlign = ui::TextAlign::center})}),
                              ui::SizedBox({.width = d(4)}), arrow(1)},
                 .mainAxisAlignment = ui::MainAxisAlignment::center,
                 .crossAxisAlignment = ui::CrossAxisAlignment::start});
    return setupPageScaffold(
        {ui::WidgetPtr(SetupHeaderV4(autoPilotPill(l10n), l10n.onboardingWidgetsUpdatedTitle(),
                                     l10n.onboardingAlwaysLocationAccurateBody())),
         spacer(2), picture("assets/onboarding/widget_preview_location_permissions.webp", d(140)), gap(18),
         note, spacer(2), card, spacer(2), ui::Center({.child = PrivacyNoticeV4()}), gap(15), button});
  }

 private:
  // Only asks for the status and never prompts. If the status call fails, settled_ stays as it was
  // and the page goes on offering the request.
  runtime::Future<void> checkCurrentPermission() {
    auto alive = lifetime();
    try {
      const auto status = co_await platform::Permissions::status(Permission::locationAlways);
      if (alive.expired() || !mounted()) co_return;
      setState([&] { settled_ = status == PermissionStatus::granted; });
    } catch (const std::exception& e) {
      ZandrelLogger::debug(std::string("Always location status failed: ") + e.what());
    }
  }

  // Looks the manager up through the context, so callers must have made sure that the page is
  // still mounted.
  void markAlwaysOn() {
    if (auto* m = ui::maybeRead<PrayerTimeManager>(context())) m->setLocationPermissionAlwaysOn(true);
  }

  // Asks in two steps, because the platforms grant "always" on top of "when in use". A refusal at
  // either step settles the page; an exception does not, so the user can press the button again.
  runtime::Future<void> requestAlwaysPermission() {
    auto alive = lifetime();
    setState([&] { requesting_ = true; });
    try {
      // The prompt is shown only if the status is not granted yet, and the block is entered only
      // if the prompt is refused too. For example, status denied and then request granted makes
      // the condition false, and the code goes on to the "always" request.
      if (co_await platform::Permissions::status(Permission::locationWhenInUse) !=
              PermissionStatus::granted &&
          co_await platform::Permissions::request(Permission::locationWhenInUse) !=
              PermissionStatus::granted) {
        if (alive.expired() || !mounted()) co_return;
        setState([&] {
          requesting_ = false;
          settled_ = true;
        });
        co_return;
      }
      const auto answer = co_await platform::Permissions::request(Permission::locationAlways);
      if (answer == PermissionStatus::granted) {
        // The manager is told only if the page is still there, as the lookup needs its context. A
        // plain refusal matches neither branch and falls through to the settled state.
        if (!alive.expired() && mounted()) markAlwaysOn();
      } else if (answer == PermissionStatus::permanentlyDenied) {
        // After a permanent refusal the system shows no further prompt, so the settings are the
        // only way left. The status is then read again, as the call itself does not tell what the
        // user chose there.
        co_await platform::Permissions::openAppSettings();
        const auto again = co_await platform::Permissions::status(Permission::locationAlways);
        if (again == PermissionStatus::granted && !alive.expired() && mounted()) markAlwaysOn();
      }
      if (alive.expired() || !mounted()) co_return;
      setState([&] {
        requesting_ = false;
        settled_ = true;
      });
    } catch (const std::exception& e) {
      ZandrelLogger::debug(std::string("Always location request failed: ") + e.what());
      // Only the busy state is cleared. settled_ keeps its value, so the button that asks comes
      // back.
      if (!alive.expired() && mounted()) setState([&] { requesting_ = false; });
    }
  }

  // The manager is looked up before onNext, which may take this page and its context away. The
  // set-up itself waits for kAutopilotDelay, so it does not compete with the page change.
  void onNextWithAutopilotSetup() {
    auto* manager = ui::maybeRead<PrayerTimeManager>(context());
    widget().onNext();
    if (!manager) return;
    // The manager lives with the app, past this page, but the app may end before the timer:
    // then the late call does nothing.
    runtime::Timer::run(OnboardingAlwaysLocationPageV4::kAutopilotDelay,
                        [manager, alive = manager->lifetime(), flow = widget().flow] {
      // The lifetime token comes first: if the manager has been destroyed, calling isDisposed() on
      // the pointer would itself be invalid.
      if (alive.expired() || manager->isDisposed()) return;
      // Tested when the timer fires, not when the button was pressed, so the manager's latest
      // value counts.
      if (manager->inAppAutomaticLocationPermission()) {
        runtime::unawaited(OnboardingAlwaysLocationPageV4::autopilotSetup(flow).runOnce(*manager),
                           "autopilot set-up");
      }
    }).detach();
  }

  // settled_ is set by a granted status on opening or by an answered request, whichever way it was
  // answered.
  bool requesting_ = false, settled_ = false;
  std::optional<std::string> cityName_;
};

// ---------------------------------------------------------------------------------------------
// Madhab

enum class MadhabChoice { earlier, later, unsure };

// What one choice means to the different receivers: answer goes into the onboarding storage,
// analytics into the event, madhab to the PrayerTimeManager, and earlierAsrTime into the
// preference of that name.
struct MadhabFacts {
  const char* answer;
  const char* analytics;
  mirvex::Madhab madhab;
  bool earlierAsrTime;
};

// An unsure user gets the same madhab and Asr time as the earlier choice. Only the stored answer
// and the analytics value differ, so the uncertainty can be told apart later without affecting the
// prayer times.
MadhabFacts factsOf(MadhabChoice c) {
  switch (c) {
    case MadhabChoice::earlier:
      return {OnboardingMadhabPageV4::kEarlierAnswer, "earlier_asr", mirvex::Madhab::shafi, true};
    case MadhabChoice::later:
      return {OnboardingMadhabPageV4::kLaterAnswer, "later_asr", mirvex::Madhab::hanafi, false};
    case MadhabChoice::unsure:
      break;
  }
  return {OnboardingMadhabPageV4::kUnsureAnswer, "not_sure", mirvex::Madhab::shafi, true};
}

// Must pick the same flow as saveMadhabAnswer below, or the page would look for its answer under a
// key it never writes. Any flow but v5 uses the v4 key.
const char* madhabKey(OnboardingPageFlow flow) {
  return flow == OnboardingPageFlow::v5 ? kOnboardingV5MadhabKey : kOnboardingV4MadhabKey;
}

runtime::Future<void> saveMadhabAnswer(const OnboardingServices& services, OnboardingPageFlow flow,
                                       std::string answer) {
  return flow == OnboardingPageFlow::v5 ? saveOnboardingV5MadhabAnswer(services, std::move(answer))
                                        : saveOnboardingV4MadhabAnswer(services, std::move(answer));
}

// The saved answer comes first, then the earlierAsrTime setting, then the earlier choice. For
// example, no answer and earlierAsrTime false preselects later, while an empty store preselects
// earlier. Unsure can come back only from a saved answer, because the boolean cannot express it.
MadhabChoice initialChoice(platform::SharedPreferences& prefs, OnboardingPageFlow flow) {
  const auto stored = prefs.getString(madhabKey(flow));
  for (auto c : {MadhabChoice::earlier, MadhabChoice::later, MadhabChoice::unsure}) {
    // An empty optional equals no string, so a missing answer matches nothing here. Neither does
    // an unknown text, and both end at the fallback below.
    if (stored == factsOf(c).answer) return c;
  }
  return prefs.getBool("earlierAsrTime").value_or(true) ? MadhabChoice::earlier : MadhabChoice::later;
}

// State of the madhab page. A tap saves at once through update; a preselection that was never
// tapped is saved only on leaving, by persistDefaultChoiceAfterTransition. The two "has" flags
// record which values need no such default write.
class MadhabPageState final : public ui::State<OnboardingMadhabPageV4> {
 public:
  void initState() override {
    // The store is open from start-up on; a view drawn without one shows the preselection.
    services_ = OnboardingServices::of(context());
    if (auto* store = services_.loadedPrefs()) {
      auto& prefs = *store;
      // These two record whether the keys exist, not what they hold: a stored false is still a
      // value that must not be replaced by a default.
      hasEarlierAsrTime_ = prefs.containsKey("earlierAsrTime");
      hasMadhabAnswer_ = prefs.containsKey(madhabKey(widget().flow));
      choice_ = initialChoice(prefs, widget().flow);
    }
    track(services_, AnalyticsEvent::onboardingViewedMadhab);
  }

  void didChangeDependencies() override {
    // The framework may call this method again whenever a dependency changes, so the flag limits
    // the precaching to the first call.
    if (didPrecacheImages_) return;
    didPrecacheImages_ = true;
    // The gender question shows these a few pages on.
    ui::precacheImage("assets/onboarding/female_gender.webp");
    ui::precacheImage("assets/onboarding/male_gender.webp");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    ui::WidgetList children{ui::WidgetPtr(SetupHeaderV4(nullptr, l10n.madhabSchoolOfThought(),
                                                        l10n.onboardingMadhabQuestionBody())),
                            spacer(1), widget().flow == OnboardingPageFlow::v5
                                ? picture("assets/kaaba_sara.png", std::nullopt, d(260))
                                : picture("assets/kaaba_sara.png", d(260) / 1.7004310344827587, d(260)),
                            spacer(1)};
    // The order must match the MadhabChoice enumerators, because the loop below turns the index
    // into the choice. Swapping two rows here would make a tap save the wrong answer.
    const std::array<std::pair<std::string, std::string>, 3> texts{
        std::pair{l10n.onboardingEarlierAsrChoice(), l10n.onboardingOneMithl()},
        std::pair{l10n.laterAsrTimeMadhabs(), l10n.onboardingTwoMithl()},
        std::pair{l10n.onboardingMadhabUnsure(), l10n.onboardingWeHandleIt()}};
    for (int i = 0; i < 3; ++i) {
      const auto choice = MadhabChoice(i);
      if (i) children.push_back(gap(16));
      children.push_back(
          optionCard(texts[i].first, texts[i].second, choice == choice_, [this, choice] { update(choice); }));
    }
    children.push_back(spacer(2));
    ui::WidgetPtr next = onboardingButton(l10n.onboardingNext(), [this] { handleNext(); });
    if (widget().flow == OnboardingPageFlow::v5) {
      // No scroll view: everything sits straight in the frame, the button last.
      children.push_back(next);
      return setupPageScaffold(std::move(children));
    }
    // The button stays outside the scrolling part, so it remains visible and reachable on short
    // screens.
    return setupPageScaffold({ui::Expanded({.child = OnboardingFillOrScroll(
                                                {.children = std::move(children),
                                                 .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
                              next});
  }

 private:
  static ui::WidgetPtr optionCard(const std::string& title, const std::string& subtitle, bool selected,
                                  std::function<void()> onTap) {
    return TappableSetupCardV4(
        {.child = ui::Column(
             {.children =
                  {ui::Text(title,
                            {.style = poppins(Dimensions::fontSize13(), ui::FontWeight::w600,
                                              selected ? ZandrelColor::peach : ui::Colors::white.withOpacity(0.95), 1.3)}),
                   gap(7),
                   ui::Text(subtitle, {.style = poppins(Dimensions::fontSize11(), ui::FontWeight::w600,
                                                        ui::Colors::white.withOpacity(0.42), 1.2)})},
              .mainAxisSize = ui::MainAxisSize::min,
              .crossAxisAlignment = ui::CrossAxisAlignment::start}),
         .isSelected = selected,
         .onTap = std::move(onTap),
         .verticalPadding = 14});
  }

  // Without a manager this does nothing, and the choice lives on only in the saved answer.
  void setMadhab(MadhabChoice c) {
    if (auto* m = ui::maybeRead<PrayerTimeManager>(context())) m->setMadhab(factsOf(c).madhab, false, false);
  }

  // Tapping the card that is already selected counts too: it saves the preselection and marks it
  // as an explicit choice.
  void update(MadhabChoice c) {
    services_.haptics().selectionClick();
    wasExplicitChoice_ = true;
    setState([&] { choice_ = c; });
    // Set right away, not when the save is done. A quick press on "next" then finds both flags up
    // and does not schedule a second, default write.
    hasMadhabAnswer_ = true;
    runtime::unawaited(saveMadhabAnswer(services_, widget().flow, factsOf(c).answer), "onboarding madhab");
    setMadhab(c);
    hasEarlierAsrTime_ = true;
  }

  // The event is built and the defaults are captured before onNext, while the page's fields are
  // certainly there. A user who opens the page with an empty store and just presses "next" is
  // reported as "earlier_asr" with was_explicit_choice false.
  void handleNext() {
    const auto flow = widget().flow;
    runtime::unawaited(
        services_.analytics().trackWithMap(flow == OnboardingPageFlow::v5 ? AnalyticsEvent::onboardingV5MadhabCompleted
                                                                          : AnalyticsEvent::onboardingV4MadhabCompleted,
                                           {{"source", onboardingFlowSource(flow)},
                                            {"step_id", "madhab"},
                                            {"selected_answer", factsOf(choice_).analytics},
                                            {"was_explicit_choice", wasExplicitChoice_}}),
        "onboarding v4 event");
    persistDefaultChoiceAfterTransition();
    widget().onNext();
  }

  // The two values are checked separately, so an existing one is never overwritten. For example,
  // with earlierAsrTime stored as false and no answer, the preselection is later: only the answer
  // is written, and neither the manager nor the stored boolean is touched.
  void persistDefaultChoiceAfterTransition() {
    const bool needsMadhab = !hasEarlierAsrTime_, needsAnswer = !hasMadhabAnswer_;
    if (!needsMadhab && !needsAnswer) return;
    // The manager is updated now, with the page still mounted; only the writes to the store wait
    // for the timer.
    if (needsMadhab) setMadhab(choice_);
    // Raised before the timer fires, so a second press on "next" does not schedule the same writes
    // again.
    hasEarlierAsrTime_ = hasMadhabAnswer_ = true;
    // Taken by value, like everything else the timer's callback captures. It must not capture
    // this, since the page may no longer exist when it runs.
    const auto facts = factsOf(choice_);
    // After the page transition has started; the page may be gone by then.
    runtime::Timer::run(OnboardingMadhabPageV4::kDefaultAnswerDelay, [facts, needsMadhab, needsAnswer,
                                                                      flow = widget().flow,
                                                                      services = services_] {
      if (needsMadhab)
        runtime::unawaited(services.prefs().setBool("earlierAsrTime", facts.earlierAsrTime),
                           "onboarding madhab");
      if (needsAnswer)
        runtime::unawaited(saveMadhabAnswer(services, flow, facts.answer), "onboarding madhab");
    }).detach();
  }

  // wasExplicitChoice_ concerns this visit only: it starts false even when an earlier answer was
  // loaded, and only a tap sets it.
  MadhabChoice choice_ = MadhabChoice::earlier;
  bool hasEarlierAsrTime_ = false, hasMadhabAnswer_ = false, didPrecacheImages_ = false,
       wasExplicitChoice_ = false;
  OnboardingServices services_;
};

// ---------------------------------------------------------------------------------------------
// Notifications

constexpr std::array<PrayerTime, 6> kDailyTimes = {PrayerTime::fajr, PrayerTime::sunrise, PrayerTime::dhuhr,
                                                   PrayerTime::asr,  PrayerTime::maghrib, PrayerTime::isha};

// Both the switching off and the switching on build their keys here, so the two cannot drift
// apart.
std::string toggleKey(PrayerTime p) { return std::string(name(p)) + "Notifications"; }

// The answer into the manager and the three keys; a refusal switches every prayer time off.
runtime::Future<void> updateNotificationSettings(platform::SharedPreferences& prefs, NotificationManager* manager,
                                                 bool allowed) {
  if (manager) manager->setNotifsAllowed(allowed);
  co_await prefs.setBool("hasNotificationsPermission", allowed);
  co_await prefs.setBool("notificationsEnabled", allowed);
  co_await prefs.setBool("allNotifications", allowed);
  // An allowed answer leaves the switches of the single prayer times alone; the request flow then
  // turns on the daily ones with switchOnDailyNotifications. A refusal goes on to write false for
  // each entry of kAllPrayerTimes.
  if (allowed) co_return;
  for (PrayerTime p : kAllPrayerTimes) {
    co_await prefs.setBool(toggleKey(p), false);
    if (manager) manager->togglePrayerAllowed(p, false);
  }
}

// Turns on the six times in kDailyTimes and nothing else. It is meant to run after
// updateNotificationSettings with true, which opens the general switches first. Store and manager
// are changed side by side, so they agree at every step.
runtime::Future<void> switchOnDailyNotifications(platform::SharedPreferences& prefs, NotificationManager* manager) {
  for (PrayerTime p : kDailyTimes) {
    co_await prefs.setBool(toggleKey(p), true);
    if (manager) manager->togglePrayerAllowed(p, true);
  }
  co_await prefs.setBool("allNotifications", true);
}

// State of the notifications page. hasPermission_ has three states: empty until the store is read,
// then true or false. hasAsked_ notes that a request was answered during this visit, which lets
// the user move on after a refusal.
class NotificationsPageState final : public ui::State<OnboardingNotificationsPageV4> {
 public:
  void initState() override {
    services_ = OnboardingServices::of(context());
    runtime::unawaited(checkExistingPermission(), "onboarding v4 notifications");
    track(services_, AnalyticsEvent::onboardingViewedNotifications);
    if (v5()) {
      // Ready to show the confirmation the moment the permission is granted.
      runtime::unawaited(readyForShow(), "onboarding v5 notifications");
      animation_ = ui::AnimationController::create(vsync(), {});
    }
  }

  void dispose() override {
    if (animation_) animation_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    auto* manager = ui::maybeWatch<NotificationManager>(context);
    // Until the store has been read, the switch follows the manager, and a missing manager or
    // value counts as off. From then on the page's own value wins, even if the manager says
    // otherwise.
    const bool on = hasPermission_ ? *hasPermission_ : (manager && manager->notifsAllowed().value_or(false));
    // The width is capped for large screens, then both side margins are taken off. With a screen
    // 390 wide, below the cap, and margins of 24, the card would be 342 wide.
    const double cardWidth = std::min(Dimensions::maxPhoneWidth(), ui::MediaQuery::sizeOf(context).width) -
                             2 * horizontalPadding();
    ui::WidgetPtr row = ui::Row(
        {.children = {
             ui::Expanded({.child = ui::Text(l10n.onboardingEnableNotifications(),
                                             {.style = poppins(Dimensions::fontSize14(), ui::FontWeight::w500,
                                                               on ? ui::Colors::white
                                                                  : ui::Colors::white.withOpacity(0.7))})}),
             ui::Transform::scale(0.82, ui::Switch({.value = on,
                                                    .onChanged = [this](bool v) { onSwitch(v); },
                                                    .activeColor = ui::Colors::white,
                                                    .activeTrackColor = ZandrelColor::coral}))}});
    ui::WidgetPtr button = ui::SizedBox({.height = d(79)});
    if (hasPermission_) {
      // After one request the button leads on, whatever the answer was. Switching off by hand does
      // not count as having been asked, so the button then offers the request again.
      if (on || hasAsked_) {
        button = onboardingButton(l10n.onboardingNext(), widget().onNext, !requesting_, requesting_);
      } else {
        std::function<void()> onPressed;
        if (!requesting_)
          onPressed = [this] { runtime::unawaited(requestNotifications(), "onboarding v4 notifications"); };
        button = onboardingButton(l10n.onboardingSelectPermissions(), onPressed, !requesting_, requesting_);
      }
    }
    return setupPageScaffold(
        {ui::WidgetPtr(SetupHeaderV4(nullptr, l10n.onboardingGetPrayerNotifications(),
                                     l10n.onboardingNotificationsCustomizeLater())),
         spacer(5),
         ui::ExcludeSemantics(
             {.child = ui::Center({.child = ui::SizedBox({.width = cardWidth, .child = example(l10n, cardWidth)})})}),
         spacer(2), ui::MergeSemantics(setupCard(row, d(56))), spacer(8), button});
  }

 private:
  bool v5() const { return widget().flow == OnboardingPageFlow::v5; }

  // The example: v4's card, v5's looping animation (the card when the file fails).
  ui::WidgetPtr example(const AppLocalizations& l10n, double width) {
    // The card serves two cases: flows without the animation, and v5 once its file has failed to
    // load.
    if (!v5() || animationFailed_) return meetingNowNotificationCard(l10n);
    return ui::RepaintBoundary(ui::raster::VectorAnimationView(
        {.asset = OnboardingNotificationsPageV4::kAnimationAsset,
         .progress = animation_,
         .width = width,
         .fit = ui::BoxFit::contain,
         .onLoaded =
             [this](core::Duration length) {
               // The file may finish loading after the page was left, when dispose has already
               // released the controller.
               if (!mounted()) return;
               // The controller is created without a duration, so it must get one before it can
               // repeat.
               animation_->duration = length;
               runtime::unawaited(animation_->repeat(), "onboarding v5 notifications");
             },
         .onError =
             [this] {
               if (mounted()) setState([&] { animationFailed_ = true; });
             }}));
  }

  // The scheduler's set-up without prompts; a failure only loses the confirmation.
  static runtime::Future<void> readyForShow() {
    try {
      co_await NotificationService::ensureInitializedForShow();
    } catch (const std::exception& e) {
      ZandrelLogger::debug(std::string("Onboarding v5 notifications set-up failed: ") + e.what());
    }
  }

  // "Notifications on ✅", shown at once; best effort.
  static runtime::Future<void> showPermissionConfirmationNotification(std::string title, std::string body) {
    try {
      // Lives in the coroutine until the call has finished. The texts were taken by value for the
      // same reason: the caller may stop waiting before that.
      NotificationService service;
      co_await service.showLocalNotificationNow(std::move(body), OnboardingNotificationsPageV4::kConfirmationId,
                                                std::move(title));
    } catch (const std::exception& e) {
      ZandrelLogger::debug(std::string("Onboarding v5 confirmation failed: ") + e.what());
    }
  }

  // Reads the app's stored answer, not the system's permission. The zero delay puts the setState
  // after the page's set-up, and the button stays hidden until then.
  runtime::Future<void> checkExistingPermission() {
    auto alive = lifetime();
    co_await runtime::delay(core::Duration::zero());
    if (alive.expired() || !mounted()) co_return;
    auto* prefs = services_.loadedPrefs();
    // A missing store, a missing key and a stored false all give false, so the page then offers to
    // ask.
    const bool stored = prefs && prefs->getBool("hasNotificationsPermission") == true;
    setState([&] { hasPermission_ = stored; });
  }

  void onSwitch(bool value) {
    // Taps during a request are ignored. The switch draws its position from the page's state, so
    // an ignored tap leaves it where it was.
    if (requesting_) return;
    services_.haptics().selectionClick();
    if (value) {
      runtime::unawaited(requestNotifications(), "onboarding v4 notifications");
      return;
    }
    runtime::unawaited(switchOff(), "onboarding v4 notifications");
  }

  // Changes the app's own settings and makes no permission call. The manager is looked up before
  // the wait, and the page is updated only after all the writes are done, so the switch moves once
  // they have gone through.
  runtime::Future<void> switchOff() {
    auto alive = lifetime();
    auto* manager = ui::maybeRead<NotificationManager>(context());
    co_await updateNotificationSettings(services_.prefs(), manager, false);
    if (alive.expired() || !mounted()) co_return;
    setState([&] {
      hasPermission_ = false;
      requesting_ = false;
    });
  }

  // Asks the system, shows the v5 confirmation if granted, writes the settings, then updates the
  // page. The last step comes after the failures are caught, so requesting_ is cleared even when
  // the request or a write throws.
  runtime::Future<void> requestNotifications() {
    auto alive = lifetime();
    // The settings are written even when the page is left meanwhile.
    const auto services = services_;
    setState([&] { requesting_ = true; });
    // Looked up before the first wait, while the context is certainly valid; it is used again
    // after several waits.
    auto* manager = ui::maybeRead<NotificationManager>(context());
    std::optional<bool> answer;
    try {
      answer = co_await services.notifications().requestPermissions(true, true, true, false, false);
    } catch (const std::exception& e) {
      // No answer is a refusal: the page must not wait for good.
      ZandrelLogger::warning(std::string("Notification permission request failed: ") + e.what());
    }
    // No answer, be it an empty result or an exception, counts as a refusal, and the prayer times
    // are then switched off like after a real one.
    const bool granted = answer.value_or(false);
    if (granted && v5() && !alive.expired() && mounted()) {
      // Shown before the switches are written, but never holding them up for long.
      const auto& l10n = *AppLocalizations::of(context());
      try {
        // The confirmation catches its own failures, so this catch is there for the timeout.
        // Either way the settings below are still written.
        co_await runtime::withTimeout(
            showPermissionConfirmationNotification(l10n.onboardingNotificationsOnConfirmation(),
                                                   l10n.onboardingNotificationsOnConfirmationBody()),
            OnboardingNotificationsPageV4::kConfirmationWait);
      } catch (const std::exception& e) {
        ZandrelLogger::debug(std::string("Onboarding v5 confirmation late: ") + e.what());
      }
    }
    try {
      auto& prefs = services.prefs();
      // Runs for both answers, so a refusal is stored as well. The daily switches come second,
      // because this call sets the general ones they belong to.
      co_await updateNotificationSettings(prefs, manager, granted);
      if (granted) {
        co_await switchOnDailyNotifications(prefs, manager);
        // A missing key counts as not complete, as an empty optional is unequal to true. The
        // reminder is therefore skipped only when the key holds true or there is no manager.
        if (prefs.getBool("onboardingComplete") != true && manager)
          co_await manager->scheduleOnboardingReminder();
      }
    } catch (const std::exception& e) {
      ZandrelLogger::warning(std::string("Onboarding v4 notification settings failed: ") + e.what());
    }
    if (alive.expired() || !mounted()) co_return;
    // The page follows the system's answer even if writing the settings failed above, so the user
    // is not asked again for a permission already given.
    setState([&] {
      hasPermission_ = granted;
      hasAsked_ = true;
      requesting_ = false;
    });
  }

  bool requesting_ = false, hasAsked_ = false, animationFailed_ = false;
  std::optional<bool> hasPermission_;
  ui::AnimationControllerPtr animation_;  // v5 only
  OnboardingServices services_;
};

}  // namespace

ui::WidgetPtr OnboardingSetupStartPageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  return setupPageScaffold(
      {spacer(3), picture("assets/onboarding/tailor.webp", d(200)), gap(54),
       ui::Text(l10n.onboardingSetupForYou(),
                {.style = poppins(Dimensions::fontSize26(), ui::FontWeight::w600, ui::Colors::white, 1.2),
                 .textAlign = ui::TextAlign::center}),
       spacer(5), onboardingButton(l10n.onboardingBismillah(), onNext)});
}

std::unique_ptr<ui::StateBase> OnboardingLocationPageV4::createState() const {
  return std::make_unique<LocationPageState>();
}

// Returns one object per flow that lives until the program ends. The runOnce guard must outlast
// the pages: with an object per page, opening the page again would start the set-up afresh. The
// two flows do not share a guard.
OnboardingAutopilotSetup& OnboardingAlwaysLocationPageV4::autopilotSetup(OnboardingPageFlow flow) {
  static OnboardingAutopilotSetup v4, v5;
  return flow == OnboardingPageFlow::v5 ? v5 : v4;
}

std::unique_ptr<ui::StateBase> OnboardingAlwaysLocationPageV4::createState() const {
  return std::make_unique<AlwaysLocationPageState>();
}

std::unique_ptr<ui::StateBase> OnboardingMadhabPageV4::createState() const {
  return std::make_unique<MadhabPageState>();
}

std::unique_ptr<ui::StateBase> OnboardingNotificationsPageV4::createState() const {
  return std::make_unique<NotificationsPageState>();
}

}  // namespace tessarin
