/*
 * Asks for notification permission and shows the outcome on a list of reminder cards, a statement
 * and a button. Three flags, requesting_, granted_ and denied_, decide what build draws, while the
 * allowed() and refused() controllers carry the movement from the opening look to the outcome. The
 * answer arrives by two paths: request(), started by the button, stores it and plays the
 * animation, and syncWithSystem(), run at start and on each return to the app, adopts a change
 * made outside the page and jumps to the end state. Both store through savePermission before they
 * change the flags. Once permission is granted, a tap on a bell mutes or unmutes that prayer.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_notifications_page_v9.h"

#include <map>
#include <optional>
#include <vector>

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
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_marks_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_text_entrances_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/icons/zandrel_icon_v9.h"
#include "tessarin/screens/onboarding_v9/onboarding_v9_page_rules.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/painting/canvas.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

double u(double v) { return onboardingV9Size(v); }
// The presence of a MediaQuery is tested first, so without one the answer is simply false and
// motion stays on.
bool reducedMotion(ui::BuildContext& context) {
  return ui::MediaQuery::maybeOf(context) && ui::MediaQuery::disableAnimationsOf(context);
}

// Any value without a case, sunrise included, comes out as Isha, so pass only the prayers from
// onboardingV9ReminderPrayers, as build does.
std::string prayerName(PrayerTime p, const AppLocalizations& l10n) {
  switch (p) {
    case PrayerTime::fajr: return l10n.fajr();
    case PrayerTime::dhuhr: return l10n.dhuhr();
    case PrayerTime::asr: return l10n.asr();
    case PrayerTime::maghrib: return l10n.maghrib();
    default: return l10n.isha();
  }
}

// Denied means asked and not granted. A missing permission value alone isn't a refusal: with
// nothing stored yet this is false and the page offers its question.
bool wasDenied(platform::SharedPreferences& prefs) {
  return prefs.getBool("hasNotificationsPermission") != true &&
         prefs.getBool(kOnboardingV9NotificationPermissionAskedKey).value_or(false);
}

// The times that syncWithSystem switches back on after a renewed grant. Sunrise is among them
// although it has no card on this page.
constexpr std::array<PrayerTime, 6> kPrayersAndSunrise = {PrayerTime::fajr, PrayerTime::sunrise, PrayerTime::dhuhr,
                                                          PrayerTime::asr,  PrayerTime::maghrib, PrayerTime::isha};

// The answer stored, in this order; a refusal switches off every prayer time.
runtime::Future<void> savePermission(platform::SharedPreferences& prefs, NotificationManager* manager, bool granted) {
  // The manager may be null, in which case only the preferences are written. prefs is held by
  // reference across all the awaits, so it has to outlive them.
  if (manager) manager->setNotifsAllowed(granted);
  // Written first, so if the writes stop here on a first run, the next start reads asked without
  // granted, treats it as denied, and lets syncWithSystem compare that with the system.
  co_await prefs.setBool(kOnboardingV9NotificationPermissionAskedKey, true);
  co_await prefs.setBool("hasNotificationsPermission", granted);
  co_await prefs.setBool("notificationsEnabled", granted);
  co_await prefs.setBool("allNotifications", granted);
  // A grant leaves the switches of the single prayers alone; syncWithSystem sets them itself after
  // this call.
  if (granted) co_return;
  for (PrayerTime p : kAllPrayerTimes) {
    // The muted keys aren't touched, so the user's own choice per prayer outlives a refusal and
    // can be restored from them later.
    co_await prefs.setBool(onboardingV9NotificationsKey(p), false);
    if (manager) manager->togglePrayerAllowed(p, false);
  }
}

// The bell of a row: the glyph, crossed out when the prayer is muted.
class SlashPainter final : public ui::CustomPainter {
 public:
  explicit SlashPainter(ui::Color color) : color_(color) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    // The measures are shares of the box, so the slash scales with the bell: in a 22 box the
    // stroke is 1.98 wide and runs from (3.52, 3.08) to (18.48, 18.92).
    auto paint = ui::Paint::stroke(color_, size.width * 0.09);
    paint.strokeCap = ui::StrokeCap::round;
    canvas.drawLine({size.width * 0.16, size.height * 0.14}, {size.width * 0.84, size.height * 0.86}, paint);
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    // A painter of another type fails the cast and counts as changed, so it is repainted.
    auto* o = dynamic_cast<const SlashPainter*>(&old);
    return !o || o->color_ != color_;
  }

 private:
  ui::Color color_;
};

// The data of one card. An empty onTap makes a card that shows its state but answers nothing,
// which is how the cards look before permission is granted.
struct ReminderCard {
  bool enabled = true;
  std::function<void()> onTap;
  std::string name, body;
  ui::AnimationControllerPtr controller;
  int delayMs = 0;
  ui::Key bellKey{};
};

ui::WidgetPtr reminderCard(ReminderCard card) {
  // Copied out before the call below, because card is moved into the builder and the order in
  // which listenable and builder are set up shouldn't matter.
  auto controller = card.controller;
  return ui::AnimatedBuilder(
      {.listenable = controller,
       .builder = [card = std::move(card)](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
         // Two phases start together at the card's delay: a takes 500 ms and drives colour and
         // opacity, d takes 600 ms and drives the scale, so the card is still growing slightly
         // when its colour is complete.
         const double a = entrancePhaseV9(*card.controller, card.delayMs, 500, ui::Curves::ease);
         const double d = entrancePhaseV9(*card.controller, card.delayMs, 600);
         // The saturation matrix over the row's own colours (Rec. 709 luminance kept).
         const auto filter = ui::ColorFilter::saturation(a);
         // Applied to the two backgrounds only, the card and the icon tile; the bell and the texts
         // keep their colours and are dimmed by the Opacity around the row.
         auto tone = [&](ui::Color c) { return filter.apply(c); };
         const ui::Color bell = ui::Colors::white.withOpacity(card.enabled ? 0.9 : 0.4);
         ui::WidgetPtr bellIcon = ZandrelIconV9({.glyph = ZandrelGlyphV9::bell, .size = u(22), .color = bell});
         // Bell and slash get the same 22 box, which keeps the line's ends in place over the
         // glyph.
         if (!card.enabled) {
           bellIcon = ui::Stack({.children = {ZandrelIconV9({.glyph = ZandrelGlyphV9::bell, .size = u(22), .color = bell}),
                                              ui::CustomPaint({.painter = std::make_shared<SlashPainter>(bell),
                                                               .size = {u(22), u(22)}})},
                                 .alignment = ui::Alignment::center()});
         }
         // The touch target is 44 square around a 22 bell, and only this part of the card takes
         // the tap. The semantics carry the on or off state, since the slash is purely visual.
         ui::WidgetPtr target = ui::Semantics(
             {.button = true,
              .enabled = card.onTap ? std::nullopt : std::optional<bool>(false),  // a card nothing answers
              .toggled = card.enabled,
              .onTap = card.onTap,
              .child = ui::GestureDetector({.onTap = card.onTap,
                                            .behavior = ui::HitTestBehavior::opaque,
                                            .child = ui::SizedBox({.width = u(44), .height = u(44),
                                                                   .child = ui::Center({.child = bellIcon})}),
                                            .key = card.bellKey})});
         const ui::TextStyle nameStyle{.color = ui::Colors::white,
                                       .fontSize = u(15),
                                       .fontWeight = ui::FontWeight::w600,
                                       .height = 1.3,
                                       .fontFamily = kOnboardingV9Font};
         // Copied from the name style so that both lines share size and line height; only weight
         // and colour differ.
         ui::TextStyle bodyStyle = nameStyle;
         bodyStyle.fontWeight = ui::FontWeight::w400;
         bodyStyle.color = ui::Colors::white.withOpacity(0.85);
         ui::WidgetPtr row = ui::Container(
             {.padding = ui::EdgeInsets::symmetric(u(14), 0),
              .decoration = ui::BoxDecoration{.color = tone(ui::Colors::white.withOpacity(0.16)),
                                              .borderRadius = ui::BorderRadius::circular(u(22))},
              .height = u(64),
              .child = ui::Row(
                  {.children = {ui::Container({.decoration = ui::BoxDecoration{.color = tone(OnboardingV9Colors::navy),
                                                                               .borderRadius = ui::BorderRadius::circular(u(9))},
                                               .width = u(38),
                                               .height = u(38),
                                               .child = ui::Center({.child = ui::Image::asset(
                                                                        OnboardingNotificationPermissionPageV9::kRowImage,
                                                                        {.width = u(18), .height = u(18),
                                                                         .excludeFromSemantics = true})})}),
                                ui::SizedBox({.width = u(11)}),
                                ui::Expanded({.child = ui::Column(
                                                  {.children = {ui::Text(card.name, {.style = nameStyle, .overflow = ui::TextOverflow::ellipsis,
                                                                                     .maxLines = 1}),
                                                                ui::Text(card.body, {.style = bodyStyle, .overflow = ui::TextOverflow::ellipsis,
                                                                                     .maxLines = 1})},
                                                   .mainAxisAlignment = ui::MainAxisAlignment::center,
                                                   .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                                target}})});
         // Merged so that name, text and switch are read as one item. Before the grant a and d are
         // 0, which leaves the card visible at opacity 0.3 and scale 0.97; at a = 0.5 the opacity
         // is 0.65.
         return ui::MergeSemantics(
             ui::Opacity({.opacity = 0.3 + 0.7 * a, .child = ui::Transform::scale(0.97 + 0.03 * d, row)}));
       }});
}

// One statement with its supporting text, used for the opening and for both outcomes. The times
// count from the start of the controller, and trailing with its width is left empty when nothing
// follows the headline.
struct PermissionText {
  ui::AnimationControllerPtr controller;
  double maxWidth = 0;
  // Takes the highlight and returns the whole headline, so a translation can place the highlighted
  // words where its grammar needs them.
  std::function<std::string(std::string_view)> headline;
  std::string highlight, body;
  int startMs = 0, emphasisMs = 0;
  std::function<ui::WidgetPtr(ui::Color)> trailing{};
  double trailingWidth = 0;
};

// Headline and supporting text share startMs, so they begin together; the emphasis on the
// highlighted words has its own later time.
ui::WidgetPtr permissionText(const PermissionText& t) {
  return ui::Column(
      {.children = {OnboardingStatementV9({.words = statementWordsV9(t.headline, t.highlight),
                                           .trailing = t.trailing,
                                           .controller = t.controller,
                                           .size = 46,
                                           .delayMs = t.startMs,
                                           .emphasisDelayMs = t.emphasisMs,
                                           .maxWidth = t.maxWidth,
                                           .trailingWidth = t.trailingWidth}),
                    ui::SizedBox({.height = u(14)}),
                    OnboardingRiseInV9(t.controller, t.startMs,
                                       ui::Text(t.body, {.style = onboardingSupportingStyleV9(), .textAlign = ui::TextAlign::start}))},
       .mainAxisSize = ui::MainAxisSize::min,
       .crossAxisAlignment = ui::CrossAxisAlignment::start});
}

class NotificationPermissionState final : public ui::State<OnboardingNotificationPermissionPageV9>,
                                          public ui::WidgetsBindingObserver {
 public:
  void initState() override {
    // Must come first: prefs(), used by the lines below and by the controllers' start values, goes
    // through services_.
    services_ = OnboardingServices::of(context());
    granted_ = prefs().getBool("hasNotificationsPermission").value_or(false);
    denied_ = wasDenied(prefs());
    // Preferences store muted while the map holds enabled, so the value is inverted; a prayer with
    // nothing stored is on.
    for (PrayerTime p : onboardingV9ReminderPrayers()) enabled_[p] = !prefs().getBool(onboardingV9MutedKey(p)).value_or(false);
    ui::Binding::instance().addObserver(this);
    // The stored answer is drawn at once and then checked against the system, which may have
    // changed since it was saved.
    runtime::unawaited(syncWithSystem(), "notification permission sync");
  }

  // With reduced motion a known outcome is put at its end state. This also ends an animation under
  // way if the setting is switched on while it plays.
  void didChangeDependencies() override {
    if (!reducedMotion(context())) return;
    if (granted_) allowed()->setValue(1);
    if (denied_) refused()->setValue(1);
  }

  void didChangeAppLifecycleState(ui::AppLifecycleState state) override {
    // The user may be coming back from the system settings with the permission changed.
    if (state == ui::AppLifecycleState::resumed) runtime::unawaited(syncWithSystem(), "notification permission sync");
  }

  void dispose() override {
    ui::Binding::instance().removeObserver(this);
    hapticTimers_.clear();
    // The fields are tested instead of calling settled() and the others, which would create a
    // controller just to dispose of it.
    if (settled_) settled_->dispose();
    if (allowed_) allowed_->dispose();
    if (denied_c_) denied_c_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    auto* l10n = AppLocalizations::of(context);
    // The page padding of 24 on both sides is taken off, so the statement is laid out for the
    // width it really gets.
    const double width = ui::MediaQuery::sizeOf(context).width - 2 * u(24);
    // This spacer and the Spacer(2) below the cards share the spare height one to two, so the
    // cards sit above the middle.
    ui::WidgetList column = {ui::SizedBox({.height = u(1.5)}), ui::Spacer(1)};
    const auto& prayers = onboardingV9ReminderPrayers();
    for (size_t i = 0; i < prayers.size(); ++i) {
      const PrayerTime p = prayers[i];
      if (i) column.push_back(ui::SizedBox({.height = u(8)}));
      std::function<void()> onTap;
      // Without permission onTap stays empty, which also makes the card report itself as disabled.
      if (granted_) onTap = [this, p] { toggleReminder(p); };
      // Every card listens to the same controller and differs only in its delay, so one forward()
      // lights them up in turn.
      column.push_back(reminderCard({.enabled = enabled_[p],
                                     .onTap = std::move(onTap),
                                     .name = prayerName(p, *l10n),
                                     .body = l10n->onboardingNotificationsV9ReminderBody(),
                                     .controller = allowed(),
                                     .delayMs = OnboardingNotificationPermissionPageV9::rowDelayMs(int(i)),
                                     .bellKey = ui::Key("onboarding-v9-bell-" + std::string(name(p)))}));
    }
    column.push_back(ui::Spacer(2));
    column.push_back(ui::SizedBox({.height = u(24)}));
    column.push_back(ui::Align({.alignment = ui::AlignmentDirectional::bottomStart(), .child = statementArea(*l10n, width)}));
    column.push_back(ui::SizedBox({.height = u(32)}));

    // The outcome is tested before requesting_. A refusal still leads on through onContinue, so it
    // doesn't trap the user on this page.
    ui::WidgetPtr button;
    if (granted_) {
      button = OnboardingButtonV9({.label = l10n->onboardingNext(), .onTap = widget().onContinue});
    } else if (denied_) {
      button = OnboardingButtonV9({.label = l10n->onboardingNotificationsV9FixLater(), .onTap = widget().onContinue});
    } else if (requesting_) {
      button = OnboardingButtonV9({.label = l10n->onboardingNotificationsV9Cta(), .enabled = false, .loading = true});
    } else {
      button = OnboardingButtonV9({.label = l10n->onboardingNotificationsV9Cta(),
                                   .onTap = [this] { runtime::unawaited(request(), "notification permission"); }});
    }
    return ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(u(24), 0),
         .child = ui::Column({.children = {ui::Expanded({.child = OnboardingFillOrScrollV9(
                                                             {.children = std::move(column),
                                                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
                                           button}})});
  }

 private:
  platform::SharedPreferences& prefs() { return services_.prefs(); }
  void track(AnalyticsEvent event, core::Json properties) {
    runtime::unawaited(services_.analytics().trackWithMap(event, std::move(properties)), "onboarding v9 event");
  }

  ui::AnimationControllerPtr make(double value) {
    return ui::AnimationController::create(
        vsync(), {.duration = core::Duration::milliseconds(OnboardingNotificationPermissionPageV9::kOutcomeMs), .value = value});
  }
  // Created at 1, so the opening statement stands complete from the first build and has no
  // entrance of its own.
  ui::AnimationControllerPtr settled() { return settled_ ? settled_ : (settled_ = make(1)); }
  ui::AnimationControllerPtr allowed() {
    // Created on first use with the stored answer as its start value: someone who granted earlier
    // sees the cards already lit, while a first visit begins at 0.
    return allowed_ ? allowed_ : (allowed_ = make(prefs().getBool("hasNotificationsPermission") == true ? 1 : 0));
  }
  ui::AnimationControllerPtr refused() { return denied_c_ ? denied_c_ : (denied_c_ = make(wasDenied(prefs()) ? 1 : 0)); }

  ui::WidgetPtr statementArea(const AppLocalizations& l10n, double width) {
    ui::WidgetPtr opening = permissionText({.controller = settled(),
                                            .maxWidth = width,
                                            .headline = [&l10n](std::string_view h) { return l10n.onboardingNotificationsV9RemindHeadline(h); },
                                            .highlight = l10n.onboardingNotificationsV9RemindHighlight(),
                                            .body = l10n.onboardingNotificationsV9RemindBody()});
    // Until there is an answer the opening stands alone, and refused() isn't created for it.
    if (!granted_ && !denied_) return opening;
    const bool positive = granted_;
    auto outcome = positive ? allowed() : refused();
    // The outcome starts at 1500 ms, exactly when the opening has faded out (1200 + 300), so the
    // two texts don't overlap visibly. The emphasis follows 700 ms later.
    ui::WidgetPtr outcomeText = permissionText(
        {.controller = outcome,
         .maxWidth = width,
         .headline = positive ? std::function<std::string(std::string_view)>(
                                    [&l10n](std::string_view h) { return l10n.onboardingNotificationsV9AllFiveHeadline(h); })
                              : [&l10n](std::string_view h) { return l10n.onboardingNotificationsV9OffHeadline(h); },
         .highlight = positive ? l10n.onboardingNotificationsV9AllFiveHighlight() : l10n.onboardingNotificationsV9OffHighlight(),
         .body = positive ? l10n.onboardingNotificationsV9AllFiveBody() : l10n.onboardingNotificationsV9OffBody(),
         .startMs = 1500,
         .emphasisMs = 2200,
         .trailing = [positive](ui::Color c) -> ui::WidgetPtr {
           return OnboardingStatusCircleV9(positive, u(34), c, OnboardingV9Colors::navy);
         },
         .trailingWidth = u(34)});
    // The opening stays in the tree under the outcome, so it is cut off from touches and screen
    // readers. It is passed as child, which saves building it again on each tick, and the clamp
    // keeps the opacity valid if the phase leaves 0 to 1.
    ui::WidgetPtr fading = ui::AnimatedBuilder(
        {.listenable = outcome,
         .builder = [outcome](ui::BuildContext&, const ui::WidgetPtr& child) -> ui::WidgetPtr {
           return ui::Opacity({.opacity = std::clamp(1 - entrancePhaseV9(*outcome, 1200, 300), 0.0, 1.0), .child = child});
         },
         .child = ui::IgnorePointer({.child = ui::ExcludeSemantics({.child = opening})})});
    return ui::Stack({.children = {fading, outcomeText}, .alignment = ui::AlignmentDirectional::bottomStart()});
  }

  runtime::Future<void> request() {
    // Allows one question at a time and none once there is an answer, whatever the button was
    // showing when it was tapped.
    if (requesting_ || granted_ || denied_) co_return;
    // Lets the coroutine find out after an await whether the state object still exists.
    auto alive = lifetime();
    setState([&] { requesting_ = true; });
    std::optional<bool> answer;
    try {
      answer = co_await services_.notifications().requestPermissions(true, true, true);
    } catch (const std::exception& e) {
      // The system's request failed: taken as a refusal rather than a page that waits for good.
      ZandrelLogger::warning(std::string("Notification permission request failed: ") + e.what());
      answer = false;
    }
    // The order matters: mounted() is a call on this object, so expired() has to rule out a
    // destroyed state first. The same pair follows the later awaits for the same reason.
    if (alive.expired() || !mounted()) co_return;
    // No answer at all counts as a refusal.
    const bool ok = answer.value_or(false);
    auto* manager = ui::maybeRead<NotificationManager>(context());
    // Stored before the flags change, so the page doesn't show an outcome that hasn't been written
    // yet.
    co_await savePermission(prefs(), manager, ok);
    if (alive.expired() || !mounted()) co_return;
    if (ok) {
      // Scheduled only while onboarding is unfinished. The button keeps its loading state
      // meanwhile, because requesting_ is cleared further down.
      if (prefs().getBool("onboardingComplete") != true && manager) co_await manager->scheduleOnboardingReminder();
      if (alive.expired() || !mounted()) co_return;
      setState([&] {
        requesting_ = false;
        granted_ = true;
      });
      if (reducedMotion(context())) {
        allowed()->setValue(1);
      } else {
        allowed()->setValue(0);
        runtime::unawaited(allowed()->forward(), "notifications granted");
        hapticTimers_.clear();
        // One haptic per card, timed with the same rowDelayMs the card uses, so each is felt as
        // its card begins to light up. The callback holds a copy of the haptics accessor and not
        // the page.
        for (int i = 0; i < 5; ++i) {
          hapticTimers_.push_back(
              runtime::Timer::run(core::Duration::milliseconds(OnboardingNotificationPermissionPageV9::rowDelayMs(i)),
                                  [haptics = services_.haptics] { haptics().mediumImpact(); }));
        }
      }
    } else {
      setState([&] {
        requesting_ = false;
        denied_ = true;
      });
      if (reducedMotion(context())) {
        refused()->setValue(1);
      } else {
        // The reset is needed: if refused() is first created here, savePermission has already
        // stored the refusal, so the controller starts at 1 and forward() would have nothing to
        // play.
        refused()->setValue(0);
        runtime::unawaited(refused()->forward(), "notifications refused");
      }
    }
  }

  runtime::Future<void> syncWithSystem() {
    // Does nothing until the question has been asked here; otherwise a system status of not
    // granted would show as a refusal before the user was asked.
    if (requesting_ || prefs().getBool(kOnboardingV9NotificationPermissionAskedKey) != true) co_return;
    auto alive = lifetime();
    // The loop below writes on after the page may have gone.
    auto store = services_.prefs;
    bool answer = false;
    try {
      answer = co_await platform::Permissions::status(platform::Permission::notification) == platform::PermissionStatus::granted;
    } catch (const std::exception& e) {
      ZandrelLogger::warning(std::string("Notification permission status failed: ") + e.what());
      // A failed status check leaves everything as it was, unlike a failed request, which counts
      // as a refusal.
      co_return;
    }
    // requesting_ is tested again because the button may have been tapped during the await, and
    // then request() settles the answer. An unchanged answer ends here without any write.
    if (alive.expired() || !mounted() || requesting_ || answer == granted_) co_return;
    auto* manager = ui::maybeRead<NotificationManager>(context());
    co_await savePermission(store(), manager, answer);
    if (alive.expired() || !mounted()) co_return;
    setState([&] {
      granted_ = answer;
      denied_ = !answer;
    });
    // Both controllers jump without animation or haptics, since the change was made elsewhere and
    // isn't a moment to play on this page.
    allowed()->setValue(answer ? 1 : 0);
    refused()->setValue(answer ? 0 : 1);
    if (!answer) co_return;
    // The earlier refusal switched these off, so they are rebuilt from the muted keys: with only
    // Asr muted, Asr stays off and the other five go on.
    for (PrayerTime p : kPrayersAndSunrise) {
      const bool on = !store().getBool(onboardingV9MutedKey(p)).value_or(false);
      if (manager) manager->togglePrayerAllowed(p, on);
      co_await store().setBool(onboardingV9NotificationsKey(p), on);
    }
    if (alive.expired() || !mounted()) co_return;
    if (store().getBool("onboardingComplete") != true && manager) co_await manager->scheduleOnboardingReminder();
  }

  void toggleReminder(PrayerTime p) {
    auto it = enabled_.find(p);
    // The new state is the opposite of the current one; a prayer missing from the map counts as
    // on, so its first tap mutes it.
    const bool enabled = !(it == enabled_.end() ? true : it->second);
    services_.haptics().selectionClick();
    setState([&] { enabled_[p] = enabled; });
    // Counted after the map has changed, so the event includes this tap: muting Asr when Fajr is
    // already muted reports 2.
    int muted = 0;
    for (const auto& [_, on] : enabled_) muted += on ? 0 : 1;
    track(AnalyticsEvent::onboardingV9PrayerReminderToggled,
          {{"prayer", std::string(name(p))}, {"muted", !enabled}, {"muted_count", muted}});
    if (auto* manager = ui::maybeRead<NotificationManager>(context())) manager->togglePrayerAllowed(p, enabled);
    // The lambda captures nothing on purpose: it is a temporary, and captures would be gone once
    // the coroutine resumes after its first await. Parameters live in the coroutine itself. The
    // two keys are stored as opposites.
    runtime::unawaited(
        [](platform::SharedPreferences& prefs, PrayerTime p, bool enabled) -> runtime::Future<void> {
          co_await prefs.setBool(onboardingV9MutedKey(p), !enabled);
          co_await prefs.setBool(onboardingV9NotificationsKey(p), enabled);
        }(prefs(), p, enabled),
        "prayer reminder");
  }

  bool requesting_ = false;
  bool granted_ = false;
  bool denied_ = false;
  std::vector<runtime::Timer> hapticTimers_;
  std::map<PrayerTime, bool> enabled_;
  // Each is created on first use by its accessor, so any of them may still be null.
  ui::AnimationControllerPtr settled_, allowed_, denied_c_;
  OnboardingServices services_;
};

}  // namespace

// These names are stored on the device, so changing one loses the setting saved under the old
// name.
std::string onboardingV9NotificationsKey(PrayerTime prayer) { return std::string(name(prayer)) + "Notifications"; }
std::string onboardingV9MutedKey(PrayerTime prayer) { return "onboardingV9Muted_" + std::string(name(prayer)); }

// The order sets the order of the cards and, through the index, their delays. The array is static,
// so the returned reference stays valid.
const std::array<PrayerTime, 5>& onboardingV9ReminderPrayers() {
  static const std::array<PrayerTime, 5> prayers = {PrayerTime::fajr, PrayerTime::dhuhr, PrayerTime::asr, PrayerTime::maghrib,
                                                    PrayerTime::isha};
  return prayers;
}

ui::WidgetPtr OnboardingStatusCircleV9::build(ui::BuildContext&) const {
  // The marks scale with the circle: at size 34 the tick is 18 and the cross 16, at 68 they are 36
  // and 32.
  ui::WidgetPtr mark = positive ? ui::WidgetPtr(OnboardingBoldTickV9(size * 18 / 34, markColor))
                                : ui::WidgetPtr(OnboardingBoldCrossV9(size * 16 / 34, markColor));
  return ui::Container({.decoration = ui::BoxDecoration{.color = color, .shape = ui::BoxShape::circle},
                        .width = size,
                        .height = size,
                        .child = ui::Center({.child = mark})});
}

std::unique_ptr<ui::StateBase> OnboardingNotificationPermissionPageV9::createState() const {
  return std::make_unique<NotificationPermissionState>();
}

}  // namespace tessarin
