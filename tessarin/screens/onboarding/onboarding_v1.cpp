/*
 * Runs an onboarding flow as a pager of named views inside a shell that draws the frame, the
 * footer and the confetti. onboardingV1Views fixes the order, and each shell build recomputes it,
 * so the calculation page is present only while no method name is found. Pages cannot be swiped;
 * the footer, the back button, the final page's link or the report's callback move them, and
 * pageChanged saves the index for a later start. Pages and shell share their data through
 * preferences and the two managers. Asynchronous steps test a lifetime token before they touch the
 * state again.
 */
#include "tessarin/screens/onboarding/onboarding_v1.h"

#include <algorithm>
#include <vector>

#include "platform/geocoding.h"
#include "platform/local_notifications.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/confetti/confetti.h"
#include "tessarin/components/prayer_settings/prayer_times_bottom_sheet.h"
#include "tessarin/components/prayer_settings/settings_sheet_kit.h"
#include "tessarin/l10n/catalogue_method_names.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/legacy_onboarding.h"
#include "tessarin/screens/onboarding_kit/onboarding_paragraph.h"
#include "tessarin/screens/onboarding/onboarding_madhab_page.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_location_pages_v3.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/services/onboarding/onboarding_resume_point.h"
#include "tessarin/utils/country_helpers.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/auto_pilot_pill_widget.h"
#include "tessarin/widgets/mock_notification_card/mock_notification_card.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

constexpr ui::Color kFaint = ui::Colors::white.withAlpha(0x8A);  // white at 54 %
constexpr double kLondonLatitude = OnboardingPageLocationV3::kDefaultLatitude;
constexpr double kLondonLongitude = OnboardingPageLocationV3::kDefaultLongitude;

double scaled(double v) { return Dimensions::dynamicSizeOf(v); }
bool large() { return Device::get().isLargeScreen; }
ui::WidgetPtr centred(ui::WidgetPtr child) { return ui::Center({.child = std::move(child)}); }

// The method's name in the app's language, or none (an index outside 0-24, no official source).
std::optional<std::string> methodName(ui::BuildContext& context, const PrayerTimeManager& manager) {
  const auto* l10n = AppLocalizations::of(context);
  if (!l10n) return std::nullopt;
  // This shared_ptr has no owner behind it: it points at l10n and never deletes it, because the
  // translations do not belong to this function. That is enough for names, which is local and gone
  // when the call returns.
  CatalogueMethodNames names(std::shared_ptr<const AppLocalizations>(std::shared_ptr<void>(), l10n));
  return manager.getParamAsString(names, languageCodeOf(context));
}

// A tappable coral box of the shell's footer.
ui::WidgetPtr footerBox(const std::string& label, double width, std::function<void()> onTap) {
  auto box = ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::coral, .borderRadius = ui::BorderRadius::circular(10)},
                            .width = scaled(width),
                            .height = scaled(43),
                            .child = ui::Center({.child = ui::Text(label, {.style = ui::TextStyle{.color = ZandrelColor::deepNavy,
                                                                                                  .fontSize = Dimensions::fontSize18(),
                                                                                                  .fontWeight = ui::FontWeight::w600}})})});
  // The gesture detector is hidden from semantics, so the outer node needs the same onTap; without
  // it a screen reader could announce the button but not press it.
  return ui::Semantics({.label = label, .button = true, .onTap = onTap, .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = onTap, .excludeFromSemantics = true, .child = box})});
}


}  // namespace

// --- pages ---

ui::WidgetPtr OnBoardingPageOne::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  return OnBoardingPage({legacy_onboarding::title(l10n.assalamualaykum()),
                         centred(ui::Image("assets/Man_Doing_Duah.webp",
                                           {.width = large() ? 350.0 : scaled(210), .excludeFromSemantics = true})),
                         OnboardingParagraph(l10n.onboardingWelcomeText())});
}

ui::WidgetPtr OnBoardingPageTwo::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  return OnBoardingPage({legacy_onboarding::title(l10n.privacyFocusedAndAdFree()),
                         centred(ui::Image("assets/_Privacy.png",
                                           {.height = large() ? 300.0 : scaled(210), .excludeFromSemantics = true})),
                         OnboardingParagraph(l10n.onboardingPrivacyText())});
}

// This page only displays what is stored. The request for a location comes from the shell's
// footer, whose automaticLocation writes "cityName" and then rebuilds.
ui::WidgetPtr OnBoardingLocationPage::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto& prefs = OnboardingServices::of(context).prefs();
  const auto city = prefs.getString("cityName");
  ui::WidgetPtr icon;
  if (city) {
    // Only a stored true gives the manual picture; false and a missing value both give the
    // automatic one. Without a city the icon stays null.
    icon = prefs.getBool("manualMode") == true
               ? ui::WidgetPtr(ui::Image("assets/manual_location.png", {.height = scaled(7) + 2, .color = kFaint,
                                                                        .excludeFromSemantics = true}))
               : ui::WidgetPtr(SVGImage({.assetName = "auto_location_on.svg", .color = kFaint, .height = scaled(7) + 2}));
  }
  const std::string place =
      city ? withoutDefaultMarker(*city) : std::string("e.g. London (Enable Location Services)");
  auto* manager = ui::maybeRead<PrayerTimeManager>(context);
  // The wording follows the manager's city name, not the stored one used for the card above.
  // Without a manager, or without a name in it, the general translated text is used.
  const bool named = manager && manager->cityName();
  const std::string paragraph =
      named ? std::string("Location services are necessary for Zandrel to enable calculation of prayer times & the qibla "
                          "direction based on your location. Location data always stays on your phone.")
            : l10n.onboardingLocationAndNotificationsText();
  return OnBoardingPage({ui::Column({.children = {AutoPilotPill(), legacy_onboarding::title("Location")},
                                     .crossAxisAlignment = ui::CrossAxisAlignment::start}),
                         centred(ui::Image("assets/Location_.png", {.height = large() ? 250.0 : scaled(180),
                                                                    .excludeFromSemantics = true})),
                         legacy_onboarding::locationCard(icon, place, !city), OnboardingParagraph(paragraph)});
}

namespace {

// The switch keeps no flag of its own: it mirrors the manager's. Both routines below therefore
// change the manager first and then call an empty setState, which makes build read the flag again.
class NotificationsPageState final : public ui::State<OnBoardingNotificationsPage> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    auto* manager = ui::maybeRead<NotificationManager>(context);
    // A missing manager counts as off, as does any flag that is not true.
    const bool on = manager && manager->notifsAllowed() == true;
    return OnBoardingPage(
        {legacy_onboarding::title("Notifications"), MockNotificationCard({.notification = MockNotification::timeToPray}),
         legacy_onboarding::switchCard(on, [this, on](bool) {
           // The value passed by the switch is ignored; the direction comes from on as it was when
           // the switch was drawn. With on true, a tap runs disableNotifications.
           runtime::unawaited(on ? disableNotifications() : enableNotifications(), "onboarding v1 notifications");
         }),
         OnboardingParagraph("Enable to receive prayer notifications. You can customise which prayers you receive alerts "
                             "for later.")});
  }

 private:
  // Guards every return from a wait: the token is taken before the first co_await and tested after
  // it. The expiry test stands first, so mounted() is not reached once the token has expired.
  bool shown(const std::weak_ptr<void>& a) const { return !a.expired() && mounted(); }
  runtime::Future<void> enableNotifications() {
    std::weak_ptr<void> alive = scope().token();
    const auto services = OnboardingServices::of(context());
    const bool granted = co_await legacy_onboarding::requestNotificationPermission(services, true);
    if (!shown(alive)) co_return;
    // The manager is looked up after the permission request, so no pointer to it has to stay valid
    // while the user is answering.
    auto* manager = ui::maybeRead<NotificationManager>(context());
    if (!manager) co_return;
    // The answer is recorded before anything else, so a refusal leaves the switch off and ends
    // here. Only a grant goes on to the daily switches and "allNotifications".
    manager->setNotifsAllowed(granted);
    setState([] {});
    if (!granted) co_return;
    // Not awaited, so the daily switches may still be in progress when "allNotifications" has been
    // written; nothing below may count on them being finished.
    runtime::unawaited(legacy_onboarding::setDailyNotifications(services.prefs(), *manager, true), "onboarding v1 switches");
    co_await services.prefs().setBool("allNotifications", true);
    if (!shown(alive)) co_return;
    manager->setNotifsAllowed(true);
    setState([] {});
  }
  // Off: the master switch; the per-prayer switches too unless the system still grants.
  runtime::Future<void> disableNotifications() {
    std::weak_ptr<void> alive = scope().token();
    const auto services = OnboardingServices::of(context());
    const auto status = co_await platform::Permissions::status(platform::Permission::notification);
    if (!shown(alive)) co_return;
    auto* manager = ui::maybeRead<NotificationManager>(context());
    if (!manager) co_return;
    // The flag goes off whatever system status was just read, so the user's choice takes effect
    // even while the system permission remains granted.
    manager->setNotifsAllowed(false);
    setState([] {});
    if (status != platform::PermissionStatus::granted) co_return;
    if (!(co_await legacy_onboarding::requestNotificationPermission(services, false)))
      co_await legacy_onboarding::setDailyNotifications(services.prefs(), *manager, false);
  }
};

class CalculationPageState final : public ui::State<OnboardingCalculationPage> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // Watching instead of reading rebuilds the card when the manager changes, which is how a
    // method picked in the sheet appears here without a result being passed back.
    auto& manager = ui::watch<PrayerTimeManager>(context);
    const auto name = methodName(context, manager);
    const auto small = ui::TextStyle{.color = kFaint, .fontSize = large() ? 14.0 : Dimensions::fontSize7() + 2,
                                     .fontFamily = "Poppins"};
    // The card and its switch open the same sheet. The lambda takes the state's context, written
    // with this-> because build's parameter hides it, since it runs on a tap, after build has
    // returned.
    auto open = [this] { showBottomSheet(this->context()); };
    ui::WidgetPtr card = ui::Container(
        {.padding = ui::EdgeInsets::symmetric(scaled(12), scaled(10)),
         .decoration = ui::BoxDecoration{.color = ZandrelColor::steelNavy, .border = ui::Border::all(ZandrelColor::steelNavy, 1),
                                         .borderRadius = ui::BorderRadius::circular(scaled(5))},
         .child = ui::Column(
             {.children = {ui::Row({.children = {ui::Text(toUpper(l10n.calculationMethod()), {.style = small}),
                                                 ui::SizedBox({.width = 4}),
                                                 SVGImage({.assetName = "auto_location_on.svg", .color = kFaint,
                                                           .height = scaled(7) + 1}),
                                                 ui::Spacer(), ui::Text(toUpper(l10n.autoDetect()), {.style = small})}}),
                           ui::Row({.children = {ui::Expanded({.child = ui::Text(
                                                                   name.value_or("Select a Calculation Method"),
                                                                   {.style = ui::TextStyle{.color = name ? ui::Colors::white
                                                                                                         : ui::Colors::white70,
                                                                                           .fontSize = large() ? 24.0 : Dimensions::fontSize14(),
                                                                                           .fontFamily = "Poppins"}})}),
                                                 // The switch only opens the sheet; the sheet changes the setting.
                                                 ZandrelSwitch({.value = manager.autoMethodChange(),
                                                                .onChanged = [open](bool) { open(); },
                                                                .label = l10n.autoDetect()})}})},
              .mainAxisSize = ui::MainAxisSize::min})});
    // The label is the current method's name, so a screen reader announces the present choice.
    // Unlike in the footer boxes, semantics below are not excluded, so the switch inside keeps its
    // own label.
    card = ui::Semantics({.label = name.value_or("Select a Calculation Method"), .button = true, .onTap = open,
                          .child = ui::GestureDetector({.onTap = open, .child = card})});
    return OnBoardingPage(
        {ui::Column({.children = {AutoPilotPill(), legacy_onboarding::title(l10n.prayerCalculationMethod())},
                     .crossAxisAlignment = ui::CrossAxisAlignment::start}),
         centred(ui::Image("assets/whatsnew.png", {.width = large() ? 500.0 : scaled(325), .excludeFromSemantics = true})),
         card,
         ui::Text(l10n.onboardingCalculationMethodText(),
                  {.style = ui::TextStyle{.color = ui::Colors::white, .fontSize = large() ? 20.0 : Dimensions::fontSize13(),
                                          .letterSpacing = 0.5, .height = 1.6},
                   .textAlign = ui::TextAlign::center})});
  }

 private:
  static std::string toUpper(std::string s) {
    // The cast matters where char is signed: bytes above 127 would be negative there, and
    // std::toupper is undefined for negative values other than EOF.
    for (auto& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  // The prayer-times sheet as the onboarding opens it, in its own active screenshot scope.
  static void showBottomSheet(ui::BuildContext& context) {
    // The sheet's result is not needed, so nobody waits for it; its changes come back through the
    // watched manager.
    runtime::unawaited(openSettingsSheet(
                           context,
                           [](ui::BuildContext&) -> ui::WidgetPtr {
                             return ScreenshotScope({.labels = {{"screen", "onboarding"},
                                                                {"sheet", "prayer_times"},
                                                                {"view", "advanced_prayer_settings"}},
                                                     .active = true,
                                                     .child = PrayerTimesBottomSheet(true)});
                           },
                           "prayer_times", true),
                       "onboarding calculation sheet");
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> OnBoardingNotificationsPage::createState() const {
  return std::make_unique<NotificationsPageState>();
}
std::unique_ptr<ui::StateBase> OnboardingCalculationPage::createState() const {
  return std::make_unique<CalculationPageState>();
}

ui::WidgetPtr OnBoardingFinalPage::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto& prefs = OnboardingServices::of(context).prefs();
  // Both coordinates must be stored for the page to count as complete. The shell's footer makes
  // the same test, so its "Bismillah" button appears together with the finished text; change the
  // two together.
  const bool located = prefs.getDouble("latitude") && prefs.getDouble("longitude");
  ui::WidgetPtr middle;
  if (located) {
    middle = ui::Column({.children = {ImageAssetWidget({.assetName = "zandrel_team.webp",
                                                        .height = large() ? std::optional(scaled(350)) : std::nullopt}),
                                      ui::SizedBox({.height = scaled(50)})},
                         .mainAxisSize = ui::MainAxisSize::min});
  } else {
    // The pointer is copied so that the tap handler holds it directly and does not refer to this
    // widget, which a rebuild may have replaced by then. The shell state owns the controller.
    auto* controller = pageController;
    auto go = [controller] {
      // Index 2 is the location page in both view lists, because the optional calculation page
      // comes after it. Putting a new view before "location" would make this number wrong.
      if (controller) runtime::unawaited(controller->animateToPage(2, Onboarding::kPageMove, ui::Curves::easeIn), "to location");
    };
    auto label = l10n.goToLocationScreen();
    auto box = ui::Container({.padding = ui::EdgeInsets::symmetric(scaled(20), scaled(10)),
                              .decoration = ui::BoxDecoration{.color = ZandrelColor::peach, .borderRadius = ui::BorderRadius::circular(6)},
                              .child = ui::Text(label, {.style = ui::TextStyle{.color = ZandrelColor::deepNavy,
                                                                               .fontSize = large() ? 20.0 : Dimensions::fontSize13()},
                                                        .textAlign = ui::TextAlign::center})});
    middle = centred(ui::Semantics({.label = label, .button = true, .onTap = go, .excludeSemantics = true,
                                    .child = ui::GestureDetector({.onTap = go, .excludeFromSemantics = true, .child = box})}));
  }
  return OnBoardingPage({legacy_onboarding::title(located ? l10n.onboardingComplete() : std::string("One more thing...")),
                         middle, OnboardingParagraph(located ? l10n.onboardingReadyToGo() : l10n.haventGrantedLocation())});
}

// --- the shell ---

std::vector<std::string> onboardingV1Views(bool methodNamed) {
  // The order here is the page order, and the saved resume index counts into it. The optional view
  // sits at index 3 and shifts the ones behind it: index 4 is "notifications" when no method is
  // named, but "madhab" when one is.
  std::vector<std::string> views = {"welcome", "features", "location"};
  if (!methodNamed) views.push_back("calculation_method");
  for (const char* v : {"notifications", "madhab", "final"}) views.push_back(v);
  return views;
}

namespace {

class ShellState;
// Not owned: initState sets it, dispose clears it and currentOnboardingV1 reads it. There is no
// lock, so these must all run on the same thread.
ShellState* shownShell = nullptr;

// index_ holds the page position; initState loads it and pageChanged updates it. Readers that look
// into views_ clamp a copy, because the list can be shorter than when the index was saved: 6,
// saved with seven views, becomes 5 with six, which is the final page both times.
class ShellState final : public ui::State<Onboarding> {
 public:
  void initState() override {
    shownShell = this;
    confetti_ = std::make_unique<ConfettiController>(vsync(), core::Duration::seconds(10));
    // A missing value starts at 0 and a negative one is raised to 0. No upper limit is applied
    // yet, because views_ is filled only in build. The controller starts from the same number, so
    // pager and index_ begin in agreement.
    index_ = std::max<int64_t>(0, readOnboardingResumePage("currentOnBoardingPage").value_or(0));
    controller_ = std::make_unique<ui::PageController>(int(index_));
    legacy_onboarding::markFlowStarted(OnboardingServices::of(context()), false);
  }
  void dispose() override {
    // Only its own entry is cleared. If a newer shell has already registered itself, disposing of
    // this older one must not erase it.
    if (shownShell == this) shownShell = nullptr;
    confetti_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    auto* prayers = ui::maybeRead<PrayerTimeManager>(context);
    // Either manager may be absent, so each is looked up first and watched only if found. A change
    // in one then rebuilds the shell, which renews the view list and the footer.
    if (prayers) ui::watch<PrayerTimeManager>(context);
    if (ui::maybeRead<NotificationManager>(context)) ui::watch<NotificationManager>(context);
    // Without a manager the method counts as unnamed, so the list has seven views.
    views_ = onboardingV1Views(prayers && methodName(context, *prayers));
    const int count = int(views_.size());
    const int index = std::clamp(int(index_), 0, count - 1);
    // With swiping off, the footer decides when the user can go on: the location page, for
    // instance, offers no Next button until a city is stored.
    auto pager = ui::PageView({.controller = controller_.get(),
                               .physics = std::make_shared<ui::NeverScrollableScrollPhysics>(),
                               .onPageChanged = [this](int p) { pageChanged(p); },
                               .itemBuilder = [this, index](ui::BuildContext&, int i) -> ui::WidgetPtr {
                                 // More than one page can be built during a slide, so only the one
                                 // at index is marked active for screenshots.
                                 return ScreenshotScope({.labels = {{"screen", "onboarding"}, {"view", views_[std::size_t(i)]},
                                                                    {"page_index", std::to_string(i)}},
                                                         .active = i == index,
                                                         .child = page(views_[std::size_t(i)])});
                               },
                               .itemCount = count});
    // Later layers lie on top: pager, chrome, footer, confetti. The confetti fills the whole area,
    // so it ignores pointers; otherwise it could take taps meant for the buttons beneath.
    ui::WidgetList layers{ui::Positioned::fill(ui::Padding({.padding = ui::EdgeInsets::only(0, scaled(60), 0, 0), .child = pager}))};
    for (auto& w : legacy_onboarding::chrome(index, count, [this] { back(); })) layers.push_back(std::move(w));
    layers.push_back(ui::Positioned({.left = 0.0, .right = 0.0, .bottom = scaled(30), .child = centred(footer(context, index))}));
    layers.push_back(ui::Positioned::fill(ui::IgnorePointer(
        {.child = ConfettiWidget({.controller = confetti_.get(), .settings = legacy_onboarding::confettiBurst(0.2)})})));
    return ui::ColoredBox({.color = ZandrelColor::deepNavy,
                           .child = ui::SafeArea({.child = ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand})})});
  }

  OnboardingV1Report report() {
    const int count = int(views_.size());
    // Before the first build views_ is empty and count is 0. The inner max then keeps the upper
    // bound at 0 instead of -1, since std::clamp requires a range that is not reversed; the view
    // is reported as an empty string.
    const int index = std::clamp(int(index_), 0, std::max(0, count - 1));
    // The jump callback holds a bare this, so a caller must not use a report after the shell is
    // gone. The last field is the controller's own position, or index while it has none.
    return {count ? views_[std::size_t(index)] : "", index, count, [this](int p) { controller_->jumpToPage(p); },
            controller_->page().value_or(index)};
  }

 private:
  bool shown(const std::weak_ptr<void>& a) const { return !a.expired() && mounted(); }

  ui::WidgetPtr page(const std::string& view) {
    // These names must match onboardingV1Views letter for letter: a name without a case here falls
    // through to the final page.
    if (view == "welcome") return OnBoardingPageOne();
    if (view == "features") return OnBoardingPageTwo();
    if (view == "location") return OnBoardingLocationPage();
    if (view == "calculation_method") return OnboardingCalculationPage();
    if (view == "notifications") return OnBoardingNotificationsPage();
    if (view == "madhab") return OnBoardingMadhabPage();
    return OnBoardingFinalPage(controller_.get());
  }

  // Page moves end here through the pager's callback, so back, the footer and the final page's
  // link do not set index_ themselves. The key written is the one initState reads for resuming.
  void pageChanged(int p) {
    setState([&] { index_ = p; });
    runtime::unawaited(OnboardingServices::of(context()).prefs().setInt("currentOnBoardingPage", p), "onboarding v1 page");
  }
  void back() {
    // On the first page there is nothing before it, so the call has no effect and the controller
    // is never sent to -1.
    if (index_ <= 0) return;
    runtime::unawaited(controller_->animateToPage(int(index_) - 1, Onboarding::kPageMove, ui::Curves::easeIn), "onboarding back");
  }

  // The footer follows the page shown (in the seven-page list the notifications page is at 4).
  ui::WidgetPtr footer(ui::BuildContext& context, int index) {
    // The permission cases go by view name, as positions shift with the optional page. Order
    // matters too: requests come first, then the last page, then Next. The Next button is thus
    // reached only where another page follows, which its step to index + 1 relies on.
    const std::string& view = views_[std::size_t(index)];
    auto& prefs = OnboardingServices::of(context).prefs();
    if (view == "location" && !prefs.getString("cityName")) {
      return footerBox("Enable Location Permissions", 300, [this] { runtime::unawaited(automaticLocation(), "onboarding v1 location"); });
    }
    auto* notifications = ui::maybeRead<NotificationManager>(context);
    if (view == "notifications" && notifications && !notifications->notifsAllowed()) {
      return footerBox("Select Permission", 220, [this] { runtime::unawaited(toggleNotificationsOn(), "onboarding v1 permission"); });
    }
    if (index == int(views_.size()) - 1) {
      // Without coordinates the final page shows its own button to the location page, so the
      // footer leaves its place empty and the flow cannot be completed from here.
      if (!(prefs.getDouble("latitude") && prefs.getDouble("longitude"))) return ui::SizedBox::shrink();
      return footerBox("Bismillah", 220, [this] { onClicked(); });
    }
    return OnBoardingNextBtn({.pageIndex = index, .pageController = controller_.get(), .label = "Next"});
  }

  void onClicked() {
    // Further taps are dropped while completion is running. The flag is cleared on success and on
    // failure alike, so a failed attempt can be repeated.
    if (completing_) return;
    completing_ = true;
    std::weak_ptr<void> alive = scope().token();
    // The shown callback gives out the context only while the shell is alive and mounted, and null
    // afterwards, so the completion steps can ask for it afresh instead of keeping one across a
    // wait.
    legacy_onboarding::complete({.confetti = confetti_.get(),
                                 .shown = [this, alive]() -> ui::BuildContext* { return shown(alive) ? &context() : nullptr; },
                                 .services = OnboardingServices::of(context())})
        .onComplete([this, alive](const runtime::Future<void>& f) {
          // Logging needs nothing from the state, so it comes before the token test and an error
          // is recorded even if the shell has gone. The flag does belong to the state and may be
          // written only after that test.
          if (auto e = f.errorOrNull()) ZandrelLogger::error("Onboarding v1 completion failed: " + describeError(e));
          if (!alive.expired()) completing_ = false;
        });
  }

  // One fix stored with its place; without a fix the London default. A failed or empty reverse
  // geocoding skips the rest: "cityName" stays absent, so the footer stays for another try.
  runtime::Future<void> automaticLocation() {
    std::weak_ptr<void> alive = scope().token();
    auto* manager = ui::maybeRead<PrayerTimeManager>(context());
    if (!manager) co_return;
    auto& prefs = OnboardingServices::of(context()).prefs();
    auto fix = co_await location_.getLocation();
    if (!shown(alive)) co_return;
    const bool found = fix.has_value();
    // Latitude and longitude are chosen by the same flag, so a pair is either wholly from the fix
    // or wholly the default.
    const double lat = found ? fix->latitude : kLondonLatitude, lon = found ? fix->longitude : kLondonLongitude;
    // The coordinates are stored before the place lookup, so they survive its failure. In that
    // case the final page already counts as located, while the location page still asks because no
    // city was written.
    co_await prefs.setDouble("latitude", lat);
    co_await prefs.setDouble("longitude", lon);
    // Only the default sets "manualMode"; a successful fix leaves any earlier value as it is.
    if (!found) co_await prefs.setBool("manualMode", true);
    if (!shown(alive)) co_return;
    manager->setCoordinates(mirvex::Coordinates(lat, lon));
    manager->setInAppAutomaticLocationPermission(found);
    std::vector<platform::Placemark> placemarks;
    try {
      placemarks = co_await platform::Geocoding::placemarkFromCoordinates(lat, lon);
    } catch (const std::exception& e) {
      ZandrelLogger::warning(std::string("Onboarding v1 reverse geocoding failed: ") + e.what());
      co_return;
    }
    if (placemarks.empty() || !shown(alive)) co_return;
    std::string city = OnboardingPageLocationV3::kDefaultCity;
    std::optional<std::string> code;
    if (found) {
      // With two or more results the second names the city, otherwise the first, while the country
      // below is taken from the first in both cases. Given three results, the city comes from
      // placemarks[1] and the country from placemarks[0]. If no city can be read, an empty string
      // is used.
      city = legacy_onboarding::placemarkCity(placemarks.size() >= 2 ? placemarks[1] : placemarks[0]).value_or("");
      std::vector<Placemark> codes;
      for (const auto& p : placemarks) codes.push_back({p.isoCountryCode, p.country});
      // The code is looked for across all results, not only the one that named the city. For the
      // default place it stays unset, and setCountry receives the country name without a code.
      code = isoCountryCodeFromPlacemarks(codes);
    }
    runtime::unawaited(prefs.setDouble("latitude", lat), "onboarding v1 place");
    runtime::unawaited(prefs.setDouble("longitude", lon), "onboarding v1 place");
    // Written only once the lookup has succeeded, because the footer and the location page take
    // the presence of this key to mean that a place is known.
    runtime::unawaited(prefs.setString("cityName", city), "onboarding v1 place");
    co_await manager->setCountry(placemarks[0].country, code);
    if (!shown(alive)) co_return;
    manager->setCityName(found ? city : std::string("London"));
    // Nothing in this object has changed; the new data lies in the preferences and the manager.
    // The empty setState is there to make build and the footer read them again.
    setState([] {});
  }

  // The permission for alerts, badges and sounds; a grant switches the six prayers on.
  runtime::Future<void> toggleNotificationsOn() {
    std::weak_ptr<void> alive = scope().token();
    const auto services = OnboardingServices::of(context());
    // Follows the same path as the switch on the notifications page, with two differences: the
    // daily switches are awaited before the flag is set again, and "allNotifications" is not
    // written here.
    const bool granted = co_await legacy_onboarding::requestNotificationPermission(services);
    if (!shown(alive)) co_return;
    auto* manager = ui::maybeRead<NotificationManager>(context());
    if (!manager) co_return;
    manager->setNotifsAllowed(granted);
    setState([] {});
    if (!granted) co_return;
    co_await legacy_onboarding::setDailyNotifications(services.prefs(), *manager, true);
    if (!shown(alive)) co_return;
    manager->setNotifsAllowed(true);
    setState([] {});
  }

  // This and controller_ are created in initState, where vsync() and the resume index are at hand,
  // so both are null until then.
  std::unique_ptr<ConfettiController> confetti_;
  std::unique_ptr<ui::PageController> controller_;
  ZandrelLocationManager location_;
  // Filled by build and read by the item builder, the footer and report, so it is empty until the
  // first build.
  std::vector<std::string> views_;
  int64_t index_ = 0;
  bool completing_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> Onboarding::createState() const { return std::make_unique<ShellState>(); }

std::optional<OnboardingV1Report> currentOnboardingV1() {
  // A report exists only between a shell's initState and its dispose; outside that span the result
  // is empty.
  if (!shownShell) return std::nullopt;
  return shownShell->report();
}

}  // namespace tessarin
