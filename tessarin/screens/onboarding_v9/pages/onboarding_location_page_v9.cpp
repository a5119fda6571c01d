/*
 * Asks for the device's position, stores it or a default city, and shows the result around a
 * globe. The store is the source of truth: a request writes there first, and loadPrefsData then
 * reads it back and picks the state to show. The same function runs once on opening, without
 * animation, so a place stored earlier appears finished. That state decides text, button and globe
 * in build, while separate controllers drive the idle turn, the turning while a request runs, and
 * the entrances for a found place or the default.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_location_page_v9.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/errors.h"
#include "platform/geolocation.h"
#include "platform/haptics.h"
#include "platform/intl.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_makkah_globe_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_text_entrances_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/icons/zandrel_icon_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_notifications_page_v9.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/session_replay_mask.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

double u(double v) { return onboardingV9Size(v); }
// The start times given to the text entrances below are milliseconds within these runs, and
// onLineHaptics uses kMomentMs to turn progress into seconds; a shorter run would cut off the late
// entrances.
constexpr int kMomentMs = 4000, kOffMs = 1600;

bool reducedMotion(ui::BuildContext& context) {
  return ui::MediaQuery::maybeOf(context) && ui::MediaQuery::disableAnimationsOf(context);
}

std::string trimmed(std::string s) {
  const auto b = s.find_first_not_of(" \t\n");
  // A text of nothing but blanks has no first character to keep; without this return, substr would
  // be given npos and throw.
  if (b == std::string::npos) return {};
  // For " Leeds" the first kept index is 1 and the last 5, which makes a length of 5.
  return s.substr(b, s.find_last_not_of(" \t\n") - b + 1);
}
std::string withoutDefaultMark(std::string s) {
  // Removes every mark, nine characters at a time, and trims what is left over: "London - default"
  // becomes "London " and then "London".
  for (size_t at; (at = s.find("- default")) != std::string::npos;) s.erase(at, 9);
  return trimmed(std::move(s));
}
std::optional<std::string> nonEmpty(std::string s) { return s.empty() ? std::nullopt : std::optional(std::move(s)); }

runtime::Future<bool> platformPermissionGranted() {
  try {
    auto p = co_await platform::Geolocation::checkPermission();
    co_return p == platform::LocationPermission::whileInUse || p == platform::LocationPermission::always;
  } catch (const std::exception&) {
    // A failed check counts as not granted, so callers see a plain yes or no.
    co_return false;
  }
}

// A stored position with its route. The names are optional because coordinates can be stored
// without them; the route needs the coordinates alone.
struct Resolved {
  std::optional<std::string> city, country, countryCode;
  MakkahRouteV9 route;
};

// The pin, then the line in the accent, one line.
ui::WidgetPtr cityChip(const std::string& text) {
  // The row is as small as its content, and the flexible text gives way first: a long place name
  // ends in an ellipsis and the pin keeps its size.
  return ui::Row(
      {.children = {SVGImage({.assetName = "auto_location_on.svg", .color = ZandrelColor::apricot, .height = u(12), .width = u(12)}),
                    ui::SizedBox({.width = u(8)}),
                    ui::Flexible({.child = SessionReplayMask(ui::Text(text, {.style = ui::TextStyle{.color = ZandrelColor::apricot,
                                                                                  .fontSize = u(14),
                                                                                  .fontWeight = ui::FontWeight::w600,
                                                                                  .fontFamily = kOnboardingV9Font},
                                                           .overflow = ui::TextOverflow::ellipsis,
                                                           .maxLines = 1}))})},
       .mainAxisSize = ui::MainAxisSize::min});
}

ui::WidgetPtr privacyNotice(const AppLocalizations& l10n) {
  const auto dim = OnboardingV9Colors::supportingWhite;
  return ui::Row({.children = {ZandrelIconV9({.glyph = ZandrelGlyphV9::shield, .size = u(16), .color = dim}),
                               ui::SizedBox({.width = u(8)}),
                               ui::Flexible({.child = ui::Text(l10n.onboardingLocationPrivacy(),
                                                               {.style = ui::TextStyle{.color = dim,
                                                                                       .fontSize = u(13),
                                                                                       .fontWeight = ui::FontWeight::w400,
                                                                                       .height = 1.4,
                                                                                       .fontFamily = kOnboardingV9Font},
                                                                .textAlign = ui::TextAlign::center})})},
                  .mainAxisAlignment = ui::MainAxisAlignment::center});
}

// Shows one of four states: nothing known yet, a found place, the default city, or the default
// with permission granted. Controllers are made on first use, so any of them may still be null.
class LocationPageState final : public ui::State<OnboardingLocationPageV9> {
 public:
  void initState() override {
    // Comes first because both calls below use services_.
    services_ = OnboardingServices::of(context());
    runtime::unawaited(loadPrefsData(false), "onboarding location");
    runtime::unawaited(services_.analytics().track(AnalyticsEvent::onboardingViewedLocation), "onboarding event");
  }

  void didChangeDependencies() override { syncMotion(); }

  void dispose() override {
    // The ticker writes to spin_, and the listener calls into this state, so both are stopped
    // before the controllers they depend on are disposed.
    if (spinTicker_) spinTicker_->stop();
    spinTicker_.reset();
    if (lineListener_ && moment_) moment_->removeListener(*lineListener_);
    for (auto* c : {&idle_, &moment_, &settled_, &off_, &spin_})
      if (*c) (*c)->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // Kept for afterText, which formats the distance with it later in this same build.
    locale_ = ui::Localizations::localeOf(context).toLanguageTag();
    const bool reduced = reducedMotion(context);
    // Takes off the padding of 24 on either side of the text, so that the headline is fitted to
    // the width it really gets.
    const double width = ui::MediaQuery::sizeOf(context).width - 48;
    // The two handoff phases are the turn of the globe at the moment the place was found, which
    // lets the move to the route start from the position last drawn.
    ui::WidgetPtr globe = OnboardingMakkahGlobeV9({.idle = idle(),
                                                   .moment = moment(),
                                                   .spin = spin(),
                                                   .makkahLabel = l10n.makkah(),
                                                   .placeLabel = resolved_ ? resolved_->city : std::nullopt,
                                                   .route = resolved_ ? std::optional(resolved_->route) : std::nullopt,
                                                   .idleAtHandoff = idlePhase_,
                                                   .spinAtHandoff = spinPhase_,
                                                   .reduceMotion = reduced});
    // With a route the picture carries information, so it is announced as one label with the
    // bearing; before that it is decoration and hidden from screen readers.
    if (resolved_) {
      globe = ui::Semantics({.label = l10n.onboardingLocationV9DirectionLabel(std::to_string(resolved_->route.bearingDegrees())),
                             .liveRegion = true,
                             .excludeSemantics = true,
                             .child = SessionReplayMask(globe)});
    } else {
      globe = ui::ExcludeSemantics({.child = globe});
    }
    ui::WidgetPtr text;
    // The default city is tested first; loadPrefsData clears the one whenever it sets the other,
    // so the order matters only if that rule is broken.
    if (defaultCity_) {
      text = offText(l10n, width);
    } else if (resolved_) {
      auto m = moment();
      ui::WidgetPtr before = ui::AnimatedBuilder(
          {.listenable = m,
           .builder = [m](ui::BuildContext&, const ui::WidgetPtr& child) -> ui::WidgetPtr {
             // The old text fades over the first 300 ms of the found moment and is then replaced
             // by an empty box, so it no longer adds to the height of the stack. When the place
             // was loaded without animation the moment stands at 1 and the old text does not
             // appear.
             const double o = 1 - entrancePhaseV9(*m, 0, 300);
             if (o <= 0) return ui::SizedBox({});
             return ui::Opacity({.opacity = o, .child = child});
           },
           .child = ui::IgnorePointer({.child = ui::ExcludeSemantics({.child = beforeText(l10n, width)})})});
      // Both texts are aligned at the bottom, so they cross over on the same base line though
      // their heights differ.
      text = ui::Stack({.children = {before, afterText(l10n, width)}, .alignment = ui::AlignmentDirectional::bottomStart()});
    } else {
      text = beforeText(l10n, width);
    }
    ui::WidgetPtr body = OnboardingFillOrScrollV9(
        {.children = {ui::Spacer(), ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0), .child = text})},
         .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
    // Until the store has been read an empty slot of the button's height holds its place, so the
    // text above does not jump when the button appears.
    ui::WidgetPtr button = ui::SizedBox({.height = OnboardingButtonV9::slotHeight()});
    if (ready_) {
      std::string label = l10n.onboardingAllowLocation();
      std::function<void()> tap = [this] { runtime::unawaited(requestLocation(), "onboarding location"); };
      // With a place found, or permission there already, the button simply moves on. With the
      // default city it also moves on, under a label that puts the matter off; just the remaining
      // state starts a request.
      if (resolved_ || defaultButPermitted_) {
        label = l10n.onboardingLocationV9Continue();
        tap = widget().next;
      } else if (defaultCity_) {
        label = l10n.onboardingNotificationsV9FixLater();
        tap = widget().next;
      }
      // While a request runs the button has no handler and shows its loading state;
      // requestLocation checks busy_ as well.
      button = OnboardingButtonV9({.label = label, .onTap = busy_ ? std::function<void()>() : tap, .enabled = !busy_, .loading = busy_});
    }
    return ui::Column(
        {.children = {ui::Expanded({.child = ui::Stack({.children = {ui::Positioned({.left = 0.0, .top = 0.0, .right = 0.0,
                                                                                     .height = u(400), .child = globe}),
                                                                     ui::Positioned::fill(body)}})}),
                      ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0), .child = button})}});
  }

 private:
  ui::AnimationControllerPtr make(int ms, double value = 0) {
    return ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(ms), .value = value});
  }
  ui::AnimationControllerPtr idle() { return idle_ ? idle_ : (idle_ = make(21600)); }
  ui::AnimationControllerPtr moment() { return moment_ ? moment_ : (moment_ = make(kMomentMs)); }
  // Starts at its end, so the opening headline, which needs a controller, stands complete from the
  // first frame.
  ui::AnimationControllerPtr settled() { return settled_ ? settled_ : (settled_ = make(4000, 1)); }
  ui::AnimationControllerPtr off() { return off_ ? off_ : (off_ = make(kOffMs)); }
  // Unbounded because the turn goes on for as long as the request lasts and its value may pass 1.
  ui::AnimationControllerPtr spin() { return spin_ ? spin_ : (spin_ = ui::AnimationController::unbounded(vsync())); }

  ui::WidgetPtr statement(const std::function<std::string(std::string_view)>& headline, const std::string& highlight,
                          ui::AnimationControllerPtr c, int start, int emphasis, double width,
                          std::function<ui::WidgetPtr(ui::Color)> trailing = {}, double trailingWidth = 0) {
    return OnboardingStatementV9({.words = statementWordsV9(headline, highlight),
                                  .trailing = std::move(trailing),
                                  .controller = std::move(c),
                                  .size = 46,
                                  .delayMs = start,
                                  .emphasisDelayMs = emphasis,
                                  .maxWidth = width,
                                  .trailingWidth = trailingWidth});
  }

  ui::WidgetPtr beforeText(const AppLocalizations& l10n, double width) {
    return ui::Column(
        {.children = {statement([&l10n](std::string_view h) { return l10n.onboardingLocationV9FindHeadline(h); },
                                l10n.onboardingLocationV9FindHighlight(), settled(), 0, 0, width),
                      ui::SizedBox({.height = u(14)}),
                      ui::Text(l10n.onboardingLocationV9FindBody(), {.style = onboardingSupportingStyleV9()}),
                      ui::SizedBox({.height = u(37)}), privacyNotice(l10n), ui::SizedBox({.height = u(18)})},
         .mainAxisSize = ui::MainAxisSize::min,
         .crossAxisAlignment = ui::CrossAxisAlignment::start});
  }

  // Needs resolved_ to be set. The pieces follow the globe's moment: chip at 2400 ms, headline at
  // 2600, body at 3200 and emphasis at 3400 of the 4000.
  ui::WidgetPtr afterText(const AppLocalizations& l10n, double width) {
    auto m = moment();
    ui::WidgetList children;
    // Without a city the whole chip is left out, even if the country is known. With one, the
    // country's name is preferred to its code: "Leeds, United Kingdom", else "Leeds, GB", else
    // "Leeds".
    if (resolved_->city) {
      std::string line = *resolved_->city;
      if (resolved_->country) line += ", " + *resolved_->country;
      else if (resolved_->countryCode) line += ", " + *resolved_->countryCode;
      children.push_back(OnboardingRiseInV9(m, 2400, cityChip(line)));
      children.push_back(ui::SizedBox({.height = u(12)}));
    }
    const std::string bearing = std::to_string(resolved_->route.bearingDegrees());
    const std::string distance =
        platform::NumberFormat::decimal(locale_).format(int64_t(resolved_->route.distanceKm()));
    children.push_back(statement([&l10n](std::string_view h) { return l10n.onboardingLocationV9FoundHeadline(h); },
                                 l10n.onboardingLocationV9FoundHighlight(), m, 2600, 3400, width));
    children.push_back(ui::SizedBox({.height = u(14)}));
    children.push_back(OnboardingRiseInV9(
        m, 3200,
        SessionReplayMask(ui::Text(l10n.onboardingLocationV9FoundBody(bearing, distance), {.style = onboardingSupportingStyleV9()}))));
    children.push_back(ui::SizedBox({.height = u(32)}));
    return ui::Column({.children = std::move(children),
                       .mainAxisSize = ui::MainAxisSize::min,
                       .crossAxisAlignment = ui::CrossAxisAlignment::start});
  }

  // Needs defaultCity_ to be set. The circle after the headline takes the same 34 as
  // trailingWidth, so that fitting the line leaves room for it.
  ui::WidgetPtr offText(const AppLocalizations& l10n, double width) {
    auto o = off();
    return ui::Column(
        {.children = {OnboardingRiseInV9(o, 0, cityChip(l10n.onboardingV9DefaultCity(*defaultCity_))),
                      ui::SizedBox({.height = u(12)}),
                      statement([&l10n](std::string_view h) { return l10n.onboardingLocationV9OffHeadline(h); },
                                l10n.onboardingLocationV9OffHighlight(), o, 200, 700, width,
                                [](ui::Color c) -> ui::WidgetPtr { return OnboardingStatusCircleV9(false, u(34), c, OnboardingV9Colors::navy); },
                                u(34)),
                      ui::SizedBox({.height = u(32)})},
         .mainAxisSize = ui::MainAxisSize::min,
         .crossAxisAlignment = ui::CrossAxisAlignment::start});
  }

  // Runs on every dependency change, so it also takes effect when the motion setting changes while
  // the page is open.
  void syncMotion() {
    if (reducedMotion(context())) {
      idle()->stop();
      idle()->setValue(0);
      // The texts hang on these controllers; at 0 they would stay hidden, so without motion they
      // go straight to the end.
      if (resolved_) moment()->setValue(1);
      if (defaultCity_) off()->setValue(1);
      return;
    }
    // A turn already under way is left alone, as starting it again would make the globe jump.
    if (!idle()->isAnimating()) runtime::unawaited(idle()->repeat(), "globe idle");
  }

  // Reads the store and sets the state from it. With `animate` the result plays its entrance and
  // haptics; without it, or with reduced motion, it stands finished.
  runtime::Future<void> loadPrefsData(bool animate) {
    auto alive = lifetime();
    auto& prefs = services_.prefs();
    const auto lat = prefs.getDouble("latitude"), lng = prefs.getDouble("longitude");
    const auto storedCity = prefs.getString("cityName");
    const std::string city = withoutDefaultMark(storedCity.value_or(""));
    // Looked up in the raw text, because `city` has already lost the mark.
    const bool isDefault = storedCity && storedCity->find("- default") != std::string::npos;
    const std::string country = trimmed(prefs.getString("countryName").value_or(""));
    std::string code = trimmed(prefs.getString("countryCode").value_or(""));
    // The cast to unsigned char is needed since toupper is undefined for negative values, which a
    // plain char can hold.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    bool permitted = false;
    // Permission matters just for a default city, so the other cases go on without waiting.
    if (isDefault) permitted = co_await OnboardingLocationPageV9::locationPermissionGranted()();
    if (alive.expired() || !mounted()) co_return;
    const bool reduced = reducedMotion(context());
    // The default is stored but the app may read the location: the page keeps its opening text and
    // offers to continue, without presenting the default city as the user's place.
    if (isDefault && permitted) {
      setState([&] {
        ready_ = true;
        resolved_.reset();
        defaultCity_.reset();
        defaultButPermitted_ = true;
      });
    } else if (isDefault) {
      setState([&] {
        ready_ = true;
        resolved_.reset();
        defaultButPermitted_ = false;
        // If nothing is left of the name once the mark is gone, "London" stands in, so the chip
        // has a name to show.
        defaultCity_ = city.empty() ? std::string("London") : city;
      });
      if (!animate || reduced) {
        off()->setValue(1);
      } else {
        services_.haptics().lightImpact();
        // Back to the start first; from a finished run, forward() would have nothing left to play.
        off()->setValue(0);
        runtime::unawaited(off()->forward(), "location off");
      }
    } else {
      setState([&] {
        ready_ = true;
        defaultCity_.reset();
        defaultButPermitted_ = false;
        // Both phases are taken in the same setState that sets the place, so the next build gets
        // the route together with the turn it starts from.
        idlePhase_ = idle()->value();
        spinPhase_ = spin()->value();
        resolved_.reset();
        // Tests whether the two values are present, not what they are, so a latitude of 0 counts.
        // If either is missing there is no route, and the button goes on offering to allow access.
        if (lat && lng) resolved_ = Resolved{nonEmpty(city), nonEmpty(country), nonEmpty(code), MakkahRouteV9(*lat, *lng)};
      });
      if (resolved_) {
        if (!animate || reduced) {
          moment()->setValue(1);
        } else {
          lastLine_ = 0;
          // An earlier listener is removed first; two of them would both answer the same frame.
          // The step count goes back to 0 so that the new run is felt from its first step.
          if (lineListener_) moment()->removeListener(*lineListener_);
          lineListener_ = moment()->addListener([this] { onLineHaptics(); });
          moment()->setValue(0);
          runtime::unawaited(moment()->forward(), "location found");
        }
      }
    }
  }

  // Turns the stretch from 1.9 to 3.3 s of the moment into twelve haptic steps. At a value of
  // 0.65, 2.6 s have passed, p is 0.5, and the eased step is 6.
  void onLineHaptics() {
    const double elapsed = moment()->value() * kMomentMs / 1000.0;
    const double p = std::clamp((elapsed - 1.9) / 1.4, 0.0, 1.0);
    const int step = int(std::floor(ui::Curves::easeInOutCubic->transform(p) * 12));
    // Several frames fall within one step, so a step already felt is passed over. A slow frame
    // that skips steps gives one tick for the latest of them.
    if (step <= lastLine_) return;
    lastLine_ = step;
    // The last step is reached at 3.3 s, when p is 1. The listener has done its work then and is
    // removed before the closing heavy impact. Steps 4 and 8 get a light impact, the others a
    // selection click.
    if (step >= 12) {
      if (lineListener_) moment()->removeListener(*lineListener_);
      lineListener_.reset();
      services_.haptics().heavyImpact();
    } else if (step % 4 != 0) {
      services_.haptics().selectionClick();
    } else {
      services_.haptics().lightImpact();
    }
  }

  // Tries for a position, falls back to the default city, and ends by showing what the store
  // holds. Errors in either attempt are caught and logged, so that the end with its reset of busy_
  // is reached.
  runtime::Future<void> requestLocation() {
    if (busy_) co_return;
    auto alive = lifetime();
    const auto services = services_;
    setState([&] { busy_ = true; });
    if (!reducedMotion(context())) {
      spin()->setValue(0);
      auto s = spin();
      if (spinTicker_) spinTicker_->stop();
      spinTicker_ = vsync().createTicker([s](core::Duration elapsed) {
        // The globe waits 1.5 s, so a quick answer brings no turn at all. It then speeds up for 2
        // s and goes on at 0.1 a second. At t = 2 both formulas give 0.1 and the same speed, so
        // there is no jerk; 4.5 s after the start, t is 3 and the value 0.2.
        const double t = elapsed.inMicroseconds() / 1e6 - 1.5;
        s->setValue(t <= 0 ? 0 : t < 2 ? 0.025 * t * t : 0.1 * (t - 1));
      });
      spinTicker_->start();
    }
    auto* manager = ui::maybeRead<PrayerTimeManager>(context());
    bool stored = false;
    std::optional<platform::Position> position;
    try {
      // Thrown to take the same way as a failed fix: without a manager a position could not be
      // saved.
      if (!manager) throw core::StateError("No prayer-time manager");
      position = co_await locations_.getLocation();
      // After the first attempt, up to kRetries more follow, each after a pause. Permission is
      // asked again before each pause, so a refusal leads to the default without further waiting.
      for (int i = 0; !position && i < OnboardingLocationPageV9::kRetries; ++i) {
        if (!co_await OnboardingLocationPageV9::locationPermissionGranted()()) break;
        co_await runtime::delay(OnboardingLocationPageV9::kRetryWait);
        if (alive.expired() || !mounted()) break;
        position = co_await locations_.getLocation();
      }
      if (!position) throw core::StateError("No location data available");
      co_await savePosition(*manager, *position);
      stored = true;
    } catch (const std::exception& e) {
      ZandrelLogger::debug(std::string("Onboarding location: ") + e.what());
    }
    // A failure after the fix was written (the widgets, the country) keeps the fix: London only
    // when no position reached the store.
    auto& prefs = services.prefs();
    if (!stored && position && prefs.getDouble("latitude") == position->latitude &&
        prefs.getDouble("longitude") == position->longitude) {
      stored = true;
    }
    if (!stored) {
      // The default can fail to store too; the page must still stop spinning and show what is
      // stored, whatever happened.
      try {
        if (!manager) throw core::StateError("No prayer-time manager");
        // Asked before the default is written; manualMode is set after it, and just when
        // permission is missing. If the write throws, the flag is not set.
        const bool markManual = !co_await OnboardingLocationPageV9::locationPermissionGranted()();
        co_await locations_.applyAutomaticLocationData(kOnboardingV9DefaultCityName, std::nullopt,
                                                       kOnboardingV9DefaultCountryName, *manager,
                                                       kOnboardingV9DefaultLatitude, kOnboardingV9DefaultLongitude);
        if (markManual) co_await services.prefs().setBool("manualMode", true);
      } catch (const std::exception& e) {
        ZandrelLogger::warning(std::string("Onboarding default location failed: ") + e.what());
      }
    }
    // Everything below touches this state, which may have gone during the waits; what was stored
    // stays stored.
    if (alive.expired() || !mounted()) co_return;
    setState([&] { busy_ = false; });
    // The turn stops before the store is read, so the phase that loadPrefsData notes is the one
    // last shown.
    if (spinTicker_) spinTicker_->stop();
    co_await loadPrefsData(true);
  }

  runtime::Future<void> savePosition(PrayerTimeManager& manager, const platform::Position& position) {
    co_await locations_.applyDevicePosition(manager, position.latitude, position.longitude);
  }

  ZandrelLocationManager locations_;
  std::string locale_ = "en";
  bool busy_ = false, ready_ = false, defaultButPermitted_ = false;
  // At most one of resolved_, defaultCity_ and defaultButPermitted_ is set; every branch of
  // loadPrefsData clears the other two, and build relies on it.
  std::optional<Resolved> resolved_;
  std::optional<std::string> defaultCity_;
  double idlePhase_ = 0, spinPhase_ = 0;
  int lastLine_ = 0;
  std::optional<ui::ListenerId> lineListener_;
  std::unique_ptr<ui::Ticker> spinTicker_;
  ui::AnimationControllerPtr idle_, moment_, settled_, off_, spin_;
  OnboardingServices services_;
};

}  // namespace

// Hands out a reference, so a caller can put another check in place for the whole program.
// Assigning an empty one brings the platform's check back at the next call.
OnboardingLocationPageV9::PermissionCheck& OnboardingLocationPageV9::locationPermissionGranted() {
  static PermissionCheck check;
  if (!check) check = platformPermissionGranted;
  return check;
}

std::unique_ptr<ui::StateBase> OnboardingLocationPageV9::createState() const { return std::make_unique<LocationPageState>(); }

}  // namespace tessarin
