/*
 * Runs two location screens: the first stores a position with its place name, the second asks for
 * permission to read the location at all times. On both, the button's job follows the state: it
 * starts a request until there is an outcome, then it moves on, so a request never leaves the page
 * by itself. The shared preferences carry the result: the first screen reads them again after an
 * attempt, and the second shows the city name found there. Requests are coroutines that may
 * outlast the page, so each setState after an await is guarded by the lifetime token and
 * mounted().
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_location_pages_v3.h"

#include <algorithm>
#include <cstdio>

#include "core/errors.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_paragraph.h"
#include "tessarin/screens/onboarding_kit/onboarding_button.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_kit/zandrel_icon_v9.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/permission_gate.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/auto_pilot_pill_widget.h"
#include "tessarin/widgets/session_replay_mask.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

double locationSize(double v) { return Dimensions::dynamicSizeOf(v); }
bool locationOnTablet() { return Device::get().isLargeScreen; }

std::string trimmed(const std::string& t) {
  const auto b = t.find_first_not_of(" \t\n");
  if (b == std::string::npos) return {};
  // For "London " the first kept index is 0 and the last 5, which gives 6 characters and drops the
  // trailing blank.
  return t.substr(b, t.find_last_not_of(" \t\n") - b + 1);
}

// The header and paragraph start where the 340-wide card starts.
double locationCardInset(ui::BuildContext& context) {
  return onboardingCardInset(ui::MediaQuery::sizeOf(context).width);
}

// On a large screen the title is 35 whatever titleSize says; the 32 and 28 passed by the two pages
// count on phones only. The inset comes on top of the side padding of pageFrame and is
// directional, so it also fits right-to-left languages.
ui::WidgetPtr header(ui::BuildContext& context, const std::string& title, double titleSize,
                     ui::WidgetPtr paragraph) {
  const double inset = locationCardInset(context);
  return ui::Padding(
      {.padding = ui::EdgeInsetsDirectional::only(inset, 0, inset, 0),
       .child = ui::Column(
           {.children = {ui::Align({.alignment = ui::AlignmentDirectional::centerStart(),
                                    .child = AutoPilotPill()}),
                         ui::SizedBox({.height = locationSize(8)}),
                         ui::Text(title, {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                 .fontSize = locationOnTablet() ? 35.0 : titleSize,
                                                                 .fontWeight = ui::FontWeight::w600}}),
                         ui::SizedBox({.height = locationSize(8)}), std::move(paragraph)},
            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
}

// "LOCATION" (with the automatic-location mark when `marked`) over the line, which is kept out
// of screen recordings.
ui::WidgetPtr locationCard(const AppLocalizations& l10n, bool marked, const std::string& line, bool bright) {
  // Built as a list first because the mark and its gap are optional.
  ui::WidgetList eyebrow{
      ui::Text(l10n.onboardingLocationEyebrow(), {.style = ui::TextStyle{.color = ui::Colors::grey,
                                                                         .fontSize = Dimensions::fontSize11(),
                                                                         .fontWeight = ui::FontWeight::w600,
                                                                         .letterSpacing = 1}})};
  if (marked) {
    eyebrow.push_back(ui::SizedBox({.width = locationSize(4)}));
    eyebrow.push_back(ui::ExcludeSemantics(
        {.child = ui::Image::asset(
             "assets/auto_location_on.svg",
             {.height = locationSize(7) + 1, .color = ui::Colors::white.withAlpha(0x8A), .excludeFromSemantics = true})}));
  }
  // The column around the card stretches its children, which would override the width of 340;
  // Center loosens that constraint. The height is fixed too, so the line is held to one row and a
  // long city name ends in an ellipsis. The fill's alpha 0x1A is 26 of 255, about 10% white.
  return ui::Center(
      {.child = ui::Container(
           {.alignment = ui::AlignmentDirectional::centerStart(),
            .padding = ui::EdgeInsets::symmetric(locationSize(16), 0),
            .decoration = ui::BoxDecoration{.color = ui::Colors::white.withAlpha(0x1A),
                                            .borderRadius = ui::BorderRadius::circular(10)},
            .width = locationSize(340),
            .height = locationSize(60),
            .child = ui::Column(
                {.children = {ui::Row({.children = std::move(eyebrow)}),
                              SessionReplayMask(
                                  ui::Text(line, {.style = ui::TextStyle{.color = bright ? ui::Colors::white : ui::Colors::white70,
                                                                         .fontSize = Dimensions::fontSize15(),
                                                                         .fontWeight = ui::FontWeight::w500},
                                                  .overflow = ui::TextOverflow::ellipsis,
                                                  .maxLines = 1}))},
                 .mainAxisAlignment = ui::MainAxisAlignment::center,
                 .crossAxisAlignment = ui::CrossAxisAlignment::start})})});
}

// Flexible lets a long translation wrap beside the shield, while a short one stays centred
// together with it.
ui::WidgetPtr privacyLine(const AppLocalizations& l10n) {
  return ui::Row(
      {.children =
           {ui::ExcludeSemantics(
                {.child = ZandrelIconV9({.glyph = ZandrelGlyphV9::shield, .size = locationSize(16), .color = ui::Colors::grey})}),
            ui::SizedBox({.width = locationSize(6)}),
            ui::Flexible({.child = ui::Text(
                              l10n.onboardingLocationPrivacy(),
                              {.style = ui::TextStyle{.color = ui::Colors::grey, .fontSize = Dimensions::fontSize13()},
                               .textAlign = ui::TextAlign::center})})},
       .mainAxisAlignment = ui::MainAxisAlignment::center});
}

// The spacers the pages pass in need a bounded height to share out, so this frame must not be put
// inside a scroll view.
ui::WidgetPtr pageFrame(ui::WidgetList children) {
  return ui::ColoredBox(
      {.color = ZandrelColor::deepNavy,
       .child = ui::Padding({.padding = ui::EdgeInsets::symmetric(locationSize(20), 0),
                             .child = ui::Column({.children = std::move(children),
                                                  .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
}

// Rounds for display: 21.4225 becomes "21.4". snprintf is given the buffer's size, so an oversized
// value is cut off instead of written past the end.
std::string oneDecimal(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", v);
  return b;
}

// State of the first page. prefsData_ decides what is shown: without a stored latitude the card
// has the example line and the button requests the location; with one, the card has the city and
// the button calls onNext.
class LocationState final : public ui::State<OnboardingPageLocationV3> {
 public:
  void initState() override {
    services_ = OnboardingServices::of(context());
    // Read before the first build, so someone who already has a stored location sees it at once
    // and is not asked again.
    prefsData_ = OnboardingPageLocationV3::loadPrefsData(services_.prefs());
    runtime::unawaited(services_.analytics().track(AnalyticsEvent::onboardingViewedLocation), "location viewed");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // The same flag picks the card's line, its mark, its brightness and the button, which keeps
    // these in step.
    const bool has = prefsData_ && prefsData_->hasLocation;
    // The unknown-city text is reached when a latitude is stored with neither a name nor a
    // longitude; with both coordinates, loadPrefsData has already made a name out of them.
    const std::string line =
        has ? withoutDefaultMarker(prefsData_->cityName.value_or(l10n.onboardingUnknownCity()))
            : l10n.onboardingLocationExample();
    ui::WidgetPtr button;
    if (!prefsData_) {
      button = ui::SizedBox({.height = 50});
    } else if (has) {
      button = OnboardingButton({.onPressed = widget().onNext, .label = l10n.onboardingNext()});
    } else {
      // While a request runs the button has an empty callback and is disabled, so a second tap
      // cannot start a second request.
      button = OnboardingButton(
          {.onPressed = busy_ ? std::function<void()>()
                              : [this] { runtime::unawaited(requestLocation(), "location"); },
           .label = l10n.onboardingNext(),
           .loading = busy_,
           .enabled = !busy_});
    }
    return pageFrame(
        {header(context, l10n.onboardingLocationTitle(), 32,
                OnboardingParagraph(l10n.onboardingLocationAndNotificationsText())),
         ui::Spacer(2),
         ui::Center({.child = ui::Image::asset("assets/Location_.png", {.height = locationOnTablet() ? 250 : locationSize(216),
                                                                        .excludeFromSemantics = true})}),
         ui::Spacer(1), locationCard(l10n, has, line, has), ui::Spacer(2), privacyLine(l10n),
         ui::SizedBox({.height = locationSize(15)}), button});
  }

  bool busy() const { return busy_; }

 private:
  // Gets a fix, looks up its place names and stores both. A failure at any of these steps ends in
  // the same catch, after which the default city may stand in, so a refused permission does not
  // block the onboarding. On success the page stays and shows the city; the next tap moves on.
  runtime::Future<void> requestLocation() {
    auto alive = lifetime();
    // It stores on when the page is left meanwhile.
    const auto services = services_;
    setState([&] { busy_ = true; });
    // Looked up before the first await, while the context is certain to be valid.
    auto* manager = ui::maybeRead<PrayerTimeManager>(context());
    std::optional<platform::Position> position;
    try {
      // A missing manager is thrown so that it takes the same way out as a missing fix: logged,
      // and the button freed.
      if (!manager) throw core::StateError("No prayer-time manager");
      position = co_await locations_.getLocation();
      if (!position) throw core::StateError("No location data available");
      // Comes before storing, so when the lookup throws, the new coordinates have not been written
      // by this attempt, even though the fix itself was good.
      auto names =
          co_await ZandrelLocationManager::onboardingPlaceNames(position->latitude, position->longitude);
      co_await locations_.applyAutomaticLocationData(names.city, names.countryCode, names.country, *manager,
                                                     position->latitude, position->longitude);
      prefsData_ = OnboardingPageLocationV3::loadPrefsData(services.prefs());
      if (alive.expired() || !mounted()) co_return;
      setState([&] { busy_ = false; });
      co_return;
    } catch (const std::exception& e) {
      ZandrelLogger::debug(std::string("Onboarding location: ") + e.what());
    }
    if (!alive.expired() && mounted()) setState([&] { busy_ = false; });
    // A fix whose coordinates were stored before the failure stays: London stands in only
    // when the position never reached the store.
    auto& prefs = services.prefs();
    // The exact comparison of doubles is meant: it asks whether this very fix was written, not one
    // nearby. With no position the test stops at once and yields false.
    const bool fixStored = position && prefs.getDouble("latitude") == position->latitude &&
                           prefs.getDouble("longitude") == position->longitude;
    // Storing the default needs the manager, so without one the preferences stay as they were and
    // the button offers the request again.
    if (!fixStored && manager) {
      try {
        co_await locations_.applyAutomaticLocationData(
            std::string(OnboardingPageLocationV3::kDefaultCity), std::nullopt,
            std::string(OnboardingPageLocationV3::kDefaultCountry), *manager,
            OnboardingPageLocationV3::kDefaultLatitude, OnboardingPageLocationV3::kDefaultLongitude);
        // Runs after the default has been applied; if that throws, the flag is left alone.
        co_await prefs.setBool("manualMode", true);
      } catch (const std::exception& e) {
        ZandrelLogger::warning(std::string("Onboarding default location failed: ") + e.what());
      }
    }
    prefsData_ = OnboardingPageLocationV3::loadPrefsData(prefs);
    // The empty callback merely asks for a rebuild. Once a latitude is stored, the button becomes
    // the plain way on.
    if (!alive.expired() && mounted()) setState([] {});
  }

  ZandrelLocationManager locations_;
  bool busy_ = false;
  std::optional<OnboardingPageLocationV3::PrefsData> prefsData_;
  OnboardingServices services_;
};

// State of the second page. answered_ means that the question is settled, not that it was granted:
// it also turns true after a refusal, so that the user can go on.
class AlwaysState final : public ui::State<OnboardingPageAlwaysLocationV3> {
 public:
  void initState() override {
    const auto& services = OnboardingServices::of(context());
    runtime::unawaited(checkCurrentPermission(), "always permission");
    // "London - default" loses its marker and then the blank left in front of it. Without a stored
    // name city_ stays empty and the card keeps the permission text.
    if (auto city = services.prefs().getString("cityName")) city_ = trimmed(withoutDefaultMarker(*city));
    runtime::unawaited(services.analytics().track(AnalyticsEvent::onboardingViewedAlwaysLocation), "always viewed");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // Both are needed: until the question is settled the card invites the user to enable the
    // permission, even if a city is known.
    const bool showCity = answered_ && city_;
    ui::WidgetPtr button;
    if (answered_) {
      button = OnboardingButton(
          {.onPressed = [this] { runtime::unawaited(onNextWithAutopilotSetup(), "autopilot"); },
           .label = l10n.onboardingNext()});
    } else {
      button =
          OnboardingButton({.onPressed = busy_ ? std::function<void()>()
                                               : [this] { runtime::unawaited(requestAlways(), "always"); },
                            .label = l10n.onboardingEnableAlwaysLocation(),
                            .loading = busy_,
                            .enabled = !busy_});
    }
    const double hint = locationOnTablet() ? 20 : 16;
    const double arrow = locationOnTablet() ? 45 : 36;
    // Used twice below: the copy with opacity 0 takes up the same width on the other side, which
    // keeps the hint centred while one arrow is seen.
    ui::WidgetPtr arrowPicture = ui::Image::asset("assets/onboarding/upwards_arrow.webp",
                                                  {.height = arrow, .excludeFromSemantics = true});
    return pageFrame(
        {header(context, l10n.onboardingWidgetsUpdatedTitle(), 28,
                ui::Text(l10n.onboardingAlwaysLocationBody(), {.style = OnboardingParagraph::style()})),
         ui::Spacer(),
         ui::Center(
             {.child = ui::Image::asset("assets/onboarding/widget_preview_location_permissions.webp",
                                        {.height = locationOnTablet() ? 280.0 : 135.0, .excludeFromSemantics = true})}),
         ui::SizedBox({.height = locationSize(16)}),
         ui::Row(
             {.children = {ui::Opacity({.opacity = 0, .child = arrowPicture}), ui::SizedBox({.width = locationSize(6)}),
                           ui::Flexible({.child = ui::Text(l10n.onboardingWidgetsUpdatedHint(),
                                                           {.style = ui::TextStyle{.color = ui::Colors::white70,
                                                                                   .fontSize = hint,
                                                                                   .fontFamily = "Kalam"},
                                                            .textAlign = ui::TextAlign::center})}),
                           ui::SizedBox({.width = locationSize(6)}), arrowPicture},
              .mainAxisAlignment = ui::MainAxisAlignment::center}),
         ui::Spacer(),
         locationCard(l10n, showCity, showCity ? *city_ : l10n.onboardingEnableAlwaysPermission(), showCity),
         ui::Spacer(), privacyLine(l10n), ui::SizedBox({.height = locationSize(15)}), button});
  }

 private:
  runtime::Future<void> checkCurrentPermission() {
    auto alive = lifetime();
    // Starts as denied, so a status call that throws leaves the page asking for the permission.
    platform::PermissionStatus status = platform::PermissionStatus::denied;
    try {
      status = co_await platform::Permissions::status(platform::Permission::locationAlways);
    } catch (const std::exception&) {
    }
    // Only a full grant skips the question; any other status keeps the enable button.
    if (!alive.expired() && mounted())
      setState([&] { answered_ = status == platform::PermissionStatus::granted; });
  }

  // The common end of a request that got an answer. It does nothing once the page has gone, and
  // the context is read only after that test. The manager is told of a grant but not of a refusal.
  void settle(const std::weak_ptr<void>& alive, bool grantedAlways) {
    if (alive.expired() || !mounted()) return;
    if (grantedAlways) {
      if (auto* m = ui::maybeRead<PrayerTimeManager>(context())) m->setLocationPermissionAlwaysOn(true);
    }
    setState([&] {
      busy_ = false;
      answered_ = true;
    });
  }

  // Asks in two steps and hands the outcome to settle. An exception is no answer: it frees the
  // button but leaves answered_ as it was, so the user can try again.
  runtime::Future<void> requestAlways() {
    using platform::Permission;
    using platform::PermissionStatus;
    auto alive = lifetime();
    setState([&] { busy_ = true; });
    try {
      // The platforms build the permanent permission on the one for use in the foreground, so that
      // one has to be granted first; if it already is, its dialog is skipped.
      if (co_await platform::Permissions::status(Permission::locationWhenInUse) !=
          PermissionStatus::granted) {
        if (co_await PermissionGate::request(Permission::locationWhenInUse) != PermissionStatus::granted) {
          // Without the foreground permission the second question is not asked. The refusal
          // settles the page, and the next tap moves on.
          settle(alive, false);
          co_return;
        }
      }
      const auto answer = co_await PermissionGate::request(Permission::locationAlways);
      // After a permanent denial the system shows no dialog any more, and the app's settings page
      // is the one place left to grant it.
      if (answer == PermissionStatus::permanentlyDenied) {
        co_await platform::Permissions::openAppSettings();
        settle(alive, co_await platform::Permissions::status(Permission::locationAlways) ==
                          PermissionStatus::granted);
      } else {
        settle(alive, answer == PermissionStatus::granted);
      }
    } catch (const std::exception& e) {
      ZandrelLogger::debug(std::string("Always location request failed: ") + e.what());
      if (!alive.expired() && mounted()) setState([&] { busy_ = false; });
    }
  }

  // The onward step once the question is settled. The location settings are switched only if the
  // manager reports the in-app automatic permission; otherwise, or with no manager, the page goes
  // straight to onNext.
  runtime::Future<void> onNextWithAutopilotSetup() {
    auto alive = lifetime();
    auto* manager = ui::maybeRead<PrayerTimeManager>(context());
    if (manager && manager->inAppAutomaticLocationPermission()) {
      // The callback lets the toggles ask whether the page is still there. It tests the token
      // before mounted(), because `this` may no longer exist by then.
      LocationContext where{.manager = manager,
                            .mounted = [this, alive] { return !alive.expired() && mounted(); }};
      // Awaited one after the other, so each toggle has finished before the next begins and onNext
      // follows the last.
      co_await locations_.toggleManualMode(where);
      co_await locations_.toggleAutoPilot(where);
      co_await locations_.toggleAutomaticLocationPermission(where);
    }
    // The page may have been left during the toggles; calling onNext then would move the flow on a
    // second time.
    if (alive.expired() || !mounted()) co_return;
    if (widget().onNext) widget().onNext();
  }

  ZandrelLocationManager locations_;
  bool busy_ = false, answered_ = false;
  std::optional<std::string> city_;
};

}  // namespace

std::string withoutDefaultMarker(std::string city) {
  // The marker is 9 characters long. In "London - default" it is found at 7, and erasing it leaves
  // "London " with the blank, which callers trim if it matters. Each pass shortens the text, so
  // repeated markers go too and the loop ends.
  for (std::size_t at; (at = city.find("- default")) != std::string::npos;) city.erase(at, 9);
  return city;
}

OnboardingPageLocationV3::PrefsData OnboardingPageLocationV3::loadPrefsData(platform::SharedPreferences& prefs) {
  const auto lat = prefs.getDouble("latitude");
  const auto lng = prefs.getDouble("longitude");
  auto city = prefs.getString("cityName");
  // Coordinates replace a missing name only when both are stored: 21.4225 and 39.8262 give "21.4,
  // 39.8". A stored name is left as it is, marker included.
  if (!city && lat && lng) city = oneDecimal(*lat) + ", " + oneDecimal(*lng);
  // The latitude alone decides whether there is a location; a city name without it does not count.
  return {.hasLocation = lat.has_value(), .cityName = std::move(city)};
}

std::unique_ptr<ui::StateBase> OnboardingPageLocationV3::createState() const {
  return std::make_unique<LocationState>();
}
std::unique_ptr<ui::StateBase> OnboardingPageAlwaysLocationV3::createState() const {
  return std::make_unique<AlwaysState>();
}

}  // namespace tessarin
