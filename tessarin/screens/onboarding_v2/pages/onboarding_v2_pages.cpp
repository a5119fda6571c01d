/*
 * Builds five of the v2 flow's pages: two fixed texts with a picture, location, notifications and
 * the final page. Each state reports its view to analytics in initState and moves on through the
 * callbacks in its widget's actions. The location page draws from the preference store and the
 * notifications page from NotificationManager, so their requests change those first and then call
 * setState with little or nothing in it. The final page reads the coordinates once and offers the
 * completing button only when both are there. Requests run as coroutines and check a lifetime
 * token before they rebuild a page that may have been left.
 */
#include "tessarin/screens/onboarding_v2/pages/onboarding_v2_pages.h"

#include <optional>
#include <string>

#include "platform/geocoding.h"
#include "platform/local_notifications.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/confetti/confetti.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/legacy_onboarding.h"
#include "tessarin/screens/onboarding_kit/onboarding_paragraph.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/utils/country_helpers.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_location_pages_v3.h"
#include "tessarin/widgets/auto_pilot_pill_widget.h"
#include "tessarin/widgets/mock_notification_card/mock_notification_card.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {


// Scales a design size to the device; the large-screen values below are mostly fixed numbers
// instead.
double scaled(double v) { return Dimensions::dynamicSizeOf(v); }
bool large() { return Device::get().isLargeScreen; }

using legacy_onboarding::title;

// The v2 page frame: a column inside scaled 20 at the sides.
ui::WidgetPtr column(ui::WidgetList children) {
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(scaled(20), 0),
                      .child = ui::Column({.children = std::move(children), .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

ui::WidgetPtr centred(ui::WidgetPtr child) { return ui::Center({.child = std::move(child)}); }

// Not awaited, so a slow or failing report does not hold up the page.
void track(const OnboardingServices& services, AnalyticsEvent e) {
  runtime::unawaited(services.analytics().track(e), "onboarding v2 page viewed");
}


}  // namespace

// --- welcome and privacy ---

namespace {
// The texts, picture and event of the welcome page. The members are static, so TraitsPageState
// needs no object of it.
struct PageOne {
  static constexpr AnalyticsEvent kEvent = AnalyticsEvent::onboardingViewedPageOne;
  static std::string title(const AppLocalizations& l) { return l.assalamualaykum(); }
  static std::string paragraph(const AppLocalizations& l) { return l.onboardingWelcomeText(); }
  static ui::WidgetPtr picture() {
    return ui::Image("assets/Man_Doing_Duah.webp", {.width = large() ? 350.0 : scaled(210), .excludeFromSemantics = true});
  }
};
// The same set of members for the privacy page. TraitsPageState finds them by name, so a new page
// of this kind must offer all four.
struct PageTwo {
  static constexpr AnalyticsEvent kEvent = AnalyticsEvent::onboardingViewedPageTwo;
  static std::string title(const AppLocalizations& l) { return l.privacyFocusedAndAdFree(); }
  static std::string paragraph(const AppLocalizations& l) { return l.onboardingPrivacyText(); }
  static ui::WidgetPtr picture() {
    // Bounded by height, where the welcome picture is bounded by width.
    return ui::Image("assets/_Privacy.png", {.height = large() ? 300.0 : scaled(210), .excludeFromSemantics = true});
  }
};
// One state for pages that differ in content only: Traits gives the content, W the widget whose
// actions it reads.
template <class Traits, class W>
class TraitsPageState final : public ui::State<W> {
 public:
  // In initState and not in build, so a rebuild does not count as another view. The explicit
  // `this->` is needed because the base class depends on W.
  void initState() override { track(OnboardingServices::of(this->context()), Traits::kEvent); }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    // Needs a catalogue in the context; unlike the final page, this one has no built-in texts.
    const auto& l10n = *AppLocalizations::of(context);
    // Read again at each build, so a rebuilt coordinator's new callback is picked up.
    auto next = this->widget().actions.onNext;
    return column({title(Traits::title(l10n)), ui::Spacer(), centred(Traits::picture()), ui::Spacer(),
                   OnboardingParagraph(Traits::paragraph(l10n)), ui::SizedBox({.height = scaled(50)}),
                   centred(OnBoardingNextBtn({.onTap = next, .label = "Next"}))});
  }
};
}  // namespace

std::unique_ptr<ui::StateBase> OnboardingPageOneV2::createState() const {
  return std::make_unique<TraitsPageState<PageOne, OnboardingPageOneV2>>();
}
std::unique_ptr<ui::StateBase> OnboardingPageTwoV2::createState() const {
  return std::make_unique<TraitsPageState<PageTwo, OnboardingPageTwoV2>>();
}

// --- location ---

namespace {

// Has two looks, chosen by whether "cityName" is stored: without it the button asks for the
// location, with it the button goes on. The city is not kept in a field, so each change to the
// store must be followed by a setState to be seen.
class LocationState final : public ui::State<OnboardingPageLocationV2> {
 public:
  void initState() override {
    // The page reads the store at each build; a stored city shows at once.
    const auto& services = OnboardingServices::of(context());
    if (services.prefs().getString("cityName")) setState([] {});
    track(services, AnalyticsEvent::onboardingViewedLocation);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    auto& prefs = OnboardingServices::of(context).prefs();
    const auto city = prefs.getString("cityName");
    // The key's presence counts, not its text. No key shows the example and the permission button;
    // an empty city shows the unknown-city text and still gets Next; a named city is shown without
    // its default marker.
    const bool located = city.has_value();
    const std::string place = located ? (city->empty() ? l10n.onboardingUnknownCity()
                                                       : withoutDefaultMarker(*city))
                                      : std::string("e.g. London (Enable Location)");
    // Stays null without a city, so the card gets no icon then.
    ui::WidgetPtr icon;
    if (located) icon = SVGImage({.assetName = "auto_location_on.svg", .color = ui::Colors::white.withAlpha(0x8A), .height = scaled(7) + 1});
    auto card = legacy_onboarding::locationCard(icon, place, !located);
    ui::WidgetPtr button;
    if (located) {
      button = OnBoardingNextBtn({.onTap = widget().actions.onNext, .label = "Next"});
    } else {
      std::function<void()> tap;
      // While a request runs the callback stays empty, so a second tap cannot start another one.
      if (!busy_) tap = [this] { runtime::unawaited(requestLocation(), "onboarding v2 location"); };
      button = OnBoardingNextBtn({.onTap = tap, .label = "Select Location Permissions", .loading = busy_});
    }
    return column({AutoPilotPill(), title("Location"), ui::Spacer(),
                   centred(ui::Image("assets/Location_.png", {.height = large() ? 250.0 : scaled(180), .excludeFromSemantics = true})),
                   ui::Spacer(), ui::Padding({.padding = ui::EdgeInsets::symmetric(scaled(15), 0), .child = card}),
                   ui::Spacer(), OnboardingParagraph(l10n.onboardingLocationAndNotificationsText()),
                   ui::SizedBox({.height = scaled(50)}), centred(button)});
  }

 private:
  bool shown(const std::weak_ptr<void>& a) const { return !a.expired() && mounted(); }

  // Gets the fix, names it through the geocoder, then hands city, country code and coordinates to
  // the location manager. Every failure is thrown, so a single catch clears the busy state and
  // decides whether the default location is stored.
  runtime::Future<void> requestLocation() {
    std::weak_ptr<void> alive = scope().token();
    setState([&] { busy_ = true; });
    // Looked up before the first suspension, while the context is certain to be usable.
    auto* manager = ui::maybeRead<PrayerTimeManager>(context());
    bool stored = false;
    try {
      // Thrown inside the try, after busy_ was set, so that the catch below also clears the button
      // in this case.
      if (!manager) throw std::runtime_error("No prayer-time manager");
      auto position = co_await location_.getLocation();
      if (!position) throw std::runtime_error("No location data available");
      // A geocoder error or no placemark fails the request here (v3 goes on with the bare fix).
      auto placemarks = co_await platform::Geocoding::placemarkFromCoordinates(position->latitude, position->longitude);
      if (placemarks.empty()) throw std::runtime_error("No placemark for the fix");
      // The second placemark names the city when there is one: of three, number 1 is used; of one,
      // number 0. The country name further down still comes from the first.
      const auto& named = placemarks.size() >= 2 ? placemarks[1] : placemarks[0];
      const auto city = legacy_onboarding::placemarkCity(named);
      // All placemarks go into the search for a country code, not just the one that named the
      // city.
      std::vector<Placemark> codes;
      for (const auto& p : placemarks) codes.push_back({p.isoCountryCode, p.country});
      const auto code = isoCountryCodeFromPlacemarks(codes);
      // Must be set before the await: if applying fails halfway, the catch sees true and does not
      // write London over the user's own fix.
      stored = true;  // from here the fix is the user's: a later failure keeps it
      co_await location_.applyAutomaticLocationData(city, code, placemarks[0].country, *manager, position->latitude,
                                                    position->longitude);
      // Clears the loading look, and the rebuild reads the store again, where a stored city turns
      // the button into Next.
      if (shown(alive)) setState([&] { busy_ = false; });
    } catch (const std::exception& e) {
      ZandrelLogger::warning(std::string("Onboarding v2 location failed: ") + e.what());
      if (!shown(alive)) co_return;  // a failure after the page was left stores nothing
      setState([&] { busy_ = false; });
      // Skipped without a manager, which the default record needs too. It is not awaited, so the
      // button is free again while the default is being stored.
      if (!stored && manager) runtime::unawaited(setDefaultLocation(*manager, alive), "onboarding v2 default location");
    }
  }

  // The default record: London, then "manualMode".
  runtime::Future<void> setDefaultLocation(PrayerTimeManager& manager, std::weak_ptr<void> alive) {
    using Page = OnboardingPageLocationV3;
    // Copies the accessor itself and calls it after the await, so the context is not needed again
    // there.
    const auto prefs = OnboardingServices::of(context()).prefs;
    // The default has a city, a country and coordinates but no country code.
    co_await location_.applyAutomaticLocationData(std::string(Page::kDefaultCity), std::nullopt, std::string(Page::kDefaultCountry),
                                                  manager, Page::kDefaultLatitude, Page::kDefaultLongitude);
    // Comes after the record, so a failure while applying the default leaves this flag as it was.
    co_await prefs().setBool("manualMode", true);
    if (shown(alive)) setState([] {});
  }

  ZandrelLocationManager location_;
  // True from the tap until the request ends or fails; drives both the loading look and the
  // missing callback.
  bool busy_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingPageLocationV2::createState() const { return std::make_unique<LocationState>(); }

// --- notifications ---

namespace {

// Works with three answers from the manager: none yet, allowed and refused. The switch is on for
// allowed alone, while the button asks only as long as there is no answer.
class NotificationsState final : public ui::State<OnboardingPageNotificationsV2> {
 public:
  void initState() override {
    const auto& services = OnboardingServices::of(context());
    if (services.prefs().getBool("hasNotificationsPermission") == true) setState([] {});
    track(services, AnalyticsEvent::onboardingViewedNotifications);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    auto* manager = ui::maybeRead<NotificationManager>(context);
    // Without a manager this is the same as no answer yet, so the page shows the permission
    // button.
    const std::optional<bool> allowed = manager ? manager->notifsAllowed() : std::nullopt;
    const bool on = allowed == true;
    // The switch's new value is ignored; the direction comes from the state this build was drawn
    // with. On leads to switchOff(), off or unanswered to request().
    auto card = legacy_onboarding::switchCard(on, [this, on](bool) {
      runtime::unawaited(on ? switchOff() : request(), "onboarding v2 notifications");
    });
    ui::WidgetPtr button =
        allowed ? OnBoardingNextBtn({.onTap = widget().actions.onNext, .label = "Next"})
                : OnBoardingNextBtn({.onTap = [this] { runtime::unawaited(request(), "onboarding v2 notifications"); },
                                     .label = "Select Permission"});
    return column({title("Notifications"), ui::Spacer(),
                   centred(ui::SizedBox({.height = large() ? 250.0 : scaled(210),
                                         .child = MockNotificationCard({.notification = MockNotification::timeToPray})})),
                   ui::Spacer(), card, ui::Spacer(),
                   OnboardingParagraph("Enable to receive prayer notifications. You can customise which prayers you receive "
                                       "alerts for later."),
                   ui::SizedBox({.height = scaled(50)}), centred(button)});
  }

 private:
  bool shown(const std::weak_ptr<void>& a) const { return !a.expired() && mounted(); }

  // Asks for the permission, passes the answer to the manager and redraws. The prayer switches
  // follow only after a yes.
  runtime::Future<void> request() {
    std::weak_ptr<void> alive = scope().token();
    // A copy, so the services can be used after the permission dialog without going back to the
    // context.
    const auto services = OnboardingServices::of(context());
    const bool granted = co_await legacy_onboarding::requestNotificationPermission(services);
    if (!shown(alive)) co_return;
    auto* manager = ui::maybeRead<NotificationManager>(context());
    if (!manager) co_return;
    // A refusal is recorded too, as false, and that is what turns the button into Next.
    manager->setNotifsAllowed(granted);
    setState([] {});
    // Runs on its own after the redraw, so Next appears without waiting for the store writes.
    if (granted) runtime::unawaited(scheduleNotifications(services.prefs(), manager), "onboarding v2 switches");
  }

  // The six prayer switches and "allNotifications" on, with the manager's; the permission keys
  // stay as they were.
  static runtime::Future<void> scheduleNotifications(platform::SharedPreferences& prefs, NotificationManager* manager) {
    // The function is static and works on its arguments alone, so it does not need the page that
    // started it.
    co_await legacy_onboarding::setDailyNotifications(prefs, *manager, true);
    manager->setNotifsAllowed(true);
  }

  // Switching off: master off, the permission keys and every prayer switch false.
  runtime::Future<void> switchOff() {
    std::weak_ptr<void> alive = scope().token();
    auto* manager = ui::maybeRead<NotificationManager>(context());
    if (!manager) co_return;
    // Set ahead of the store writes, so a build that happens during them already draws the switch
    // as off.
    manager->setNotifsAllowed(false);
    platform::SharedPreferences& prefs = OnboardingServices::of(context()).prefs();
    // Written one after another, each awaited before the next.
    for (const char* key : {"hasNotificationsPermission", "notificationsEnabled", "allNotifications"}) {
      co_await prefs.setBool(key, false);
    }
    // Twelve entries, more than the six that granting turns on. After off and on again, extras
    // such as duha and whiteDays therefore stay off.
    const std::pair<PrayerTime, const char*> notified[] = {
        {PrayerTime::fajr, "fajr"}, {PrayerTime::sunrise, "sunrise"}, {PrayerTime::dhuhr, "dhuhr"},
        {PrayerTime::asr, "asr"}, {PrayerTime::maghrib, "maghrib"}, {PrayerTime::isha, "isha"},
        {PrayerTime::asrMithl2, "asrMithl2"}, {PrayerTime::duha, "duha"}, {PrayerTime::middleOfTheNight, "middleOfTheNight"},
        {PrayerTime::lastThirdOfTheNight, "lastThirdOfTheNight"}, {PrayerTime::whiteDays, "whiteDays"},
        {PrayerTime::istijabah, "istijabah"}};
    for (const auto& [time, name] : notified) {
      // The key is the name plus a suffix, for example "fajrNotifications". Store and manager are
      // changed together for each entry, so the names here must match the keys used elsewhere.
      co_await prefs.setBool(std::string(name) + "Notifications", false);
      manager->togglePrayerAllowed(time, false);
    }
    // Redraws from the manager's new state once everything is written.
    if (shown(alive)) setState([] {});
  }

};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingPageNotificationsV2::createState() const {
  return std::make_unique<NotificationsState>();
}

// --- final ---

namespace {

// Has two forms: with coordinates it congratulates and shows the completing button, without them
// it explains what is missing and offers no button, so the flow cannot be completed from here.
class FinalState final : public ui::State<OnboardingPageFinalV2> {
 public:
  void initState() override {
    // Needs this state's vsync, so it is made here and must be disposed with the state.
    confetti_ = std::make_unique<ConfettiController>(vsync(), core::Duration::seconds(10));
    const auto& services = OnboardingServices::of(context());
    auto& prefs = services.prefs();
    // Read once, at the start of this state; a location stored later shows when the page is built
    // anew.
    latitude_ = prefs.getDouble("latitude");
    longitude_ = prefs.getDouble("longitude");
    setState([] {});
    track(services, AnalyticsEvent::onboardingViewedFinal);
  }
  void dispose() override {
    confetti_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto* l10n = AppLocalizations::of(context);
    // Both values must be present. They are optionals, so a coordinate of 0.0 counts as present,
    // and a latitude alone does not.
    const bool located = latitude_ && longitude_;
    ui::WidgetList children{title(located ? (l10n ? l10n->onboardingComplete() : "You're all set!") : "One more thing...")};
    if (located) {
      children.push_back(centred(ImageAssetWidget({.assetName = "zandrel_team.webp",
                                                   .height = large() ? std::optional(scaled(350)) : std::nullopt})));
      children.push_back(ui::SizedBox({.height = scaled(50)}));
    }
    children.push_back(ui::Spacer());
    children.push_back(OnboardingParagraph(
        located ? (l10n ? l10n->onboardingReadyToGo() : "You're ready to begin your journey!")
                : (l10n ? l10n->haventGrantedLocation() : "You haven't granted location access yet.")));
    children.push_back(ui::Spacer());
    if (located) children.push_back(centred(bismillah()));
    // The confetti lies over the whole page and ignores pointers, so the button below it still
    // gets its taps.
    return ui::Stack({.children = {column(std::move(children)),
                                   ui::Positioned::fill(ui::IgnorePointer({.child = ConfettiWidget(
                                       {.controller = confetti_.get(), .settings = legacy_onboarding::confettiBurst(0.3)})}))}});
  }

 private:
  ui::WidgetPtr bismillah() {
    // One closure for both the touch and the accessibility action, so they do the same.
    auto tap = [this] { pressed(); };
    auto box = ui::Container({.padding = ui::EdgeInsets::symmetric(scaled(40), scaled(12)),
                              .decoration = ui::BoxDecoration{.color = ZandrelColor::coral, .borderRadius = ui::BorderRadius::circular(10)},
                              .child = ui::Text("Bismillah", {.style = ui::TextStyle{.color = ZandrelColor::deepNavy,
                                                                                     .fontSize = large() ? 22.0 : Dimensions::fontSize15() + 1,
                                                                                     .fontWeight = ui::FontWeight::w600,
                                                                                     .letterSpacing = 0.5},
                                                              .textAlign = ui::TextAlign::center})});
    // One button for assistive technology: the label and action stand here, and the inner text and
    // detector are left out so that they are not announced twice.
    return ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, scaled(30)),
                        .child = ui::Semantics({.label = std::string("Bismillah"), .button = true, .onTap = tap,
                                                .excludeSemantics = true,
                                                .child = ui::GestureDetector({.onTap = tap, .excludeFromSemantics = true,
                                                                              .child = box})})});
  }
  void pressed() {
    // Taps made while a completion runs are dropped; the flag falls when it ends.
    if (running_) return;  // one completion at a time
    running_ = true;
    std::weak_ptr<void> alive = scope().token();
    legacy_onboarding::complete({.confetti = confetti_.get(),
                                 .shown = [this, alive]() -> ui::BuildContext* {
                                   return !alive.expired() && mounted() ? &context() : nullptr;
                                 },
                                 .sessionAndLiveActivity = true,
                                 .services = OnboardingServices::of(context())})
        .onComplete([this, alive](const runtime::Future<void>& f) {
          // A failed completion is logged and leaves the page as it is, where the user can press
          // again.
          if (auto e = f.errorOrNull()) ZandrelLogger::error("Onboarding v2 completion failed: " + describeError(e));
          // Reset after success and failure alike. The token is checked first because the flag
          // lives in the state, which may be gone by then.
          if (!alive.expired()) running_ = false;
        });
  }

  std::unique_ptr<ConfettiController> confetti_;
  // Empty when the store has no such key; together they decide which form of the page is shown.
  std::optional<double> latitude_, longitude_;
  bool running_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingPageFinalV2::createState() const { return std::make_unique<FinalState>(); }

}  // namespace tessarin
