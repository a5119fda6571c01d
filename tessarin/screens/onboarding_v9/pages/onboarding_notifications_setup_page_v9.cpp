// The reminder-type page of the v9 notification pages (onboarding_notifications_page_v9.h).

#include <algorithm>
#include <optional>

#include "core/json.h"
#include "platform/audio_player.h"
#include "platform/haptics.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/stream.h"
#include "runtime/timer.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_full_athan_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_notifications_page_v9.h"
#include "tessarin/services/onboarding/athan_upsell_prayer_option.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/mock_notification_card/mock_notification_card.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

using Type = OnboardingReminderTypeV9;

namespace onboarding_v9 {

// These spellings are what applyReminderType saves and savedReminderType compares against, so
// renaming one would turn an earlier saved choice into the notification default. The widget keys
// of the cards, waves, previews and banners are built from them too.
std::string_view storedName(Type type) {
  switch (type) {
    case Type::notification: return "notification";
    case Type::partialAthan: return "partialAthan";
    case Type::fullAthan: return "fullAthan";
  }
  // Reached only by a value outside the three enumerators; it falls back to the same type that
  // savedReminderType uses for unknown input.
  return "notification";
}

// The analytics spelling, kept apart from storedName: partialAthan is saved as "partialAthan" but
// reported as "partial_athan". A change here affects events only, not saved choices.
std::string_view wireValue(Type type) {
  switch (type) {
    case Type::notification: return "notification";
    case Type::partialAthan: return "partial_athan";
    case Type::fullAthan: return "full_athan";
  }
  return "notification";
}

bool playsAthan(Type type) { return type != Type::notification; }

const std::vector<double>& waveBars(Type type) {
  // Static, because the function returns a reference: the vectors must outlive the call, and they
  // are built once instead of on each rebuild of the cards.
  static const std::vector<double> one = {16};
  static const std::vector<double> five = {3, 6, 16, 26, 11};
  static const std::vector<double> ten = {3, 6, 16, 26, 11, 3, 6, 16, 26, 11};
  return type == Type::notification ? one : type == Type::partialAthan ? five : ten;
}

// The notification's preview is the app's own copy of the default banner sound: nothing outside
// the app (no environment) chooses the file.
std::string previewAsset(Type type) {
  switch (type) {
    case Type::notification: return "notification_default.wav";
    case Type::partialAthan: return "Athan.aiff";
    case Type::fullAthan: return "athan_long.mp3";
  }
  return "notification_default.wav";
}

Type savedReminderType(platform::SharedPreferences& prefs) {
  auto stored = prefs.getString(kOnboardingV9ReminderTypeKey);
  // An absent string matches nothing, and neither does a spelling in other letters such as
  // "full_athan", since the comparison is exact; both leave the loop and give the notification.
  for (Type t : {Type::notification, Type::partialAthan, Type::fullAthan})
    if (stored && *stored == storedName(t)) return t;
  return Type::notification;
}

// Runs each write in turn and awaits it, so a write that throws ends the function and leaves the
// later ones undone. The manager may be null: then only the preferences are written.
runtime::Future<void> applyReminderType(platform::SharedPreferences& prefs, NotificationManager* manager, Type type) {
  // The getter gives an optional, so comparing with true makes an absent permission count the same
  // as a refused one.
  const bool granted = prefs.getBool("hasNotificationsPermission") == true;
  auto muted = [&](PrayerTime p) { return prefs.getBool(onboardingV9MutedKey(p)).value_or(false); };
  if (manager) {
    // An option gets its athan only when all three conditions hold. With permission given,
    // partialAthan chosen and fajr muted, fajr gets false and the unmuted options true; with the
    // notification type every option gets false, which also undoes an athan switched on by an
    // earlier choice.
    for (const auto& option : athanUpsellPrayerOptions())
      co_await manager->applyOnboardingAthanPreference(option, granted && playsAthan(type) && !muted(option.prayer), false);
  }
  for (PrayerTime p : {PrayerTime::fajr, PrayerTime::sunrise, PrayerTime::dhuhr, PrayerTime::asr, PrayerTime::maghrib,
                       PrayerTime::isha}) {
    // The chosen type plays no part here: a plain notification and an athan switch on the same
    // prayers. Without permission all six become false, whatever the mutes say.
    const bool on = granted && !muted(p);
    co_await prefs.setBool(onboardingV9NotificationsKey(p), on);
    // The manager is told the same value that was just saved, so its own switch and the preference
    // agree.
    if (manager) manager->togglePrayerAllowed(p, on);
  }
  if (type == Type::fullAthan) {
    co_await prefs.setString("onboarding_v4_athan_upsell", "Yes");
    auto listed = prefs.getStringList("onboarding_v4_athan_upsell_prayers");
    // An empty list counts as unset. If every option was muted, an empty list is saved and the
    // next run builds it again from the mutes of that moment; a list with entries is kept as it
    // is, even if the mutes have changed since.
    if (!listed || listed->empty()) {
      std::vector<std::string> keys;
      for (const auto& option : athanUpsellPrayerOptions())
        if (!muted(option.prayer)) keys.push_back(option.key);
      co_await prefs.setStringList("onboarding_v4_athan_upsell_prayers", std::move(keys));
    }
    // Only the presence of the key matters: a status that something has already recorded must not
    // be set back to "not_requested" when the user passes this page again.
    if (!prefs.containsKey("onboarding_v4_athan_permission_status"))
      co_await prefs.setString("onboarding_v4_athan_permission_status", "not_requested");
  } else {
    // Someone who chose the full athan, went on, came back and picked another type must not keep
    // the old answers, so all three go together.
    co_await prefs.remove("onboarding_v4_athan_upsell");
    co_await prefs.remove("onboarding_v4_athan_upsell_prayers");
    co_await prefs.remove("onboarding_v4_athan_permission_status");
  }
  // Saved after everything else, so if an earlier write throws, the page still opens next time
  // with the previous type and not with one that was applied only in part.
  co_await prefs.setString(kOnboardingV9ReminderTypeKey, std::string(storedName(type)));
}

}  // namespace onboarding_v9

namespace {

using namespace onboarding_v9;

double setupPageSize(double v) { return onboardingV9Size(v); }
// Asks for the media query with maybeOf first, so a tree without one counts as wanting normal
// motion.
bool setupReducedMotion(ui::BuildContext& context) {
  return ui::MediaQuery::maybeOf(context) && ui::MediaQuery::disableAnimationsOf(context);
}


// The player's stop and dispose: their failures change nothing here.
runtime::Future<void> quietly(runtime::Future<void> work) {
  // The future is taken by value and lives in this coroutine until it ends. Only std::exception is
  // swallowed; anything else thrown still reaches whoever holds the returned future.
  try {
    co_await work;
  } catch (const std::exception&) {
  }
}

std::string titleOf(Type type, const AppLocalizations& l10n) {
  switch (type) {
    case Type::notification: return l10n.onboardingReminderTypeV9NotificationOnly();
    case Type::partialAthan: return l10n.athan();
    case Type::fullAthan: return l10n.alarm();
  }
  return {};
}
std::string descriptionOf(Type type, const AppLocalizations& l10n) {
  std::string d = type == Type::notification   ? l10n.notificationOnlyDescription()
                  : type == Type::partialAthan ? l10n.athanDescription()
                                               : l10n.alarmDescription();
  // The text runs on as one paragraph and wraps to the card's width; the card also puts it in its
  // spoken label, where line breaks have no use.
  std::replace(d.begin(), d.end(), '\n', ' ');
  return d;
}

ui::TextStyle poppins(double size, ui::FontWeight weight, double height, ui::Color color) {
  return ui::TextStyle{.color = color, .fontSize = setupPageSize(size), .fontWeight = weight, .height = height, .fontFamily = kOnboardingV9Font};
}

// `build` with `color`, moving to each new colour over `duration`.
ui::WidgetPtr withColor(ui::Color color, core::Duration duration, std::function<ui::WidgetPtr(ui::Color)> build) {
  // Begin and end are the same colour, so the first build has nothing to move through and shows
  // its colour at once. Only a later build with another colour starts a movement.
  return ui::TweenAnimationBuilder<ui::Color>(
      {.tween = ui::ColorTween(color, color),
       .duration = duration,
       .builder = [build = std::move(build)](ui::BuildContext&, const ui::Color& now, const ui::WidgetPtr&) { return build(now); }});
}

// The wave glyph: one bar per height, 4 wide and 4 apart, in a box 26 high; each bar's colour
// moves over `duration`.
ui::WidgetPtr wave(Type type, bool selected, core::Duration duration) {
  ui::WidgetList bars;
  const auto& heights = waveBars(type);
  for (size_t i = 0; i < heights.size(); ++i) {
    // The gap goes before every bar but the first, so five bars take 5 × 4 + 4 × 4 = 36 units of
    // width and ten take 40 + 36 = 76. The tallest bar, 26, just fills the box.
    if (i) bars.push_back(ui::SizedBox({.width = setupPageSize(4)}));
    const double height = setupPageSize(heights[i]);
    // The builder runs again on every frame of the colour change, long after this loop has ended,
    // so it holds the height by value.
    bars.push_back(withColor(selected ? ZandrelColor::apricot : ui::Colors::white.withOpacity(0.3), duration, [height](ui::Color color) {
      return ui::Container({.decoration = ui::BoxDecoration{.color = color, .borderRadius = ui::BorderRadius::circular(setupPageSize(2))},
                            .width = setupPageSize(4),
                            .height = height});
    }));
  }
  return ui::SizedBox({.height = setupPageSize(26),
                       .child = ui::Row({.children = std::move(bars),
                                         .mainAxisSize = ui::MainAxisSize::min,
                                         .crossAxisAlignment = ui::CrossAxisAlignment::center}),
                       .key = ui::Key("onboarding-v9-wave-" + std::string(storedName(type)))});
}

// All that a card shows comes in through this struct; the card keeps no state of its own, and its
// taps go back to the page through the two callbacks.
struct TypeCard {
  Type type;
  bool selected = false, playing = false, reduced = false;
  std::function<void()> onTap, onPreview;
};

ui::WidgetPtr typeCard(const TypeCard& c, const AppLocalizations& l10n) {
  // With reduced motion both durations are zero, so the colours and the preview control change at
  // once through the same widgets.
  const auto shortAnim = core::Duration::milliseconds(c.reduced ? 0 : 250);
  const auto longAnim = core::Duration::milliseconds(c.reduced ? 0 : 300);
  const std::string title = titleOf(c.type, l10n), description = descriptionOf(c.type, l10n);
  const ui::Color dim = OnboardingV9Colors::supportingWhite;
  const std::string control = c.playing ? l10n.onboardingReminderTypeV9Playing() : l10n.onboardingReminderTypeV9Preview();
  // The padding makes the small label easier to hit. The translation lifts the control by 6 units
  // when painted and leaves the row's layout as it was.
  ui::WidgetPtr preview = ui::Transform::translate(
      {0, -setupPageSize(6)},
      ui::GestureDetector(
          {.onTap = c.selected ? c.onPreview : std::function<void()>(),
           .behavior = ui::HitTestBehavior::opaque,
           .child = ui::Padding({.padding = ui::EdgeInsets::symmetric(setupPageSize(6), setupPageSize(8)),
                                 .child = ui::Row({.children = {ui::Text(c.playing ? "\u23F8" : "\u25B6",
                                                                         {.style = poppins(11, ui::FontWeight::w500, 1.2, dim)}),
                                                                ui::SizedBox({.width = setupPageSize(2)}),
                                                                ui::Text(control, {.style = poppins(12, ui::FontWeight::w500, 1.2, dim),
                                                                                   .maxLines = 1})},
                                                   .mainAxisSize = ui::MainAxisSize::min})}),
           .key = ui::Key("onboarding-v9-preview-" + std::string(storedName(c.type)))}));
  // Opacity hides the control on unselected cards but keeps its place in the row, so the title has
  // the same width before and after a selection. The semantics replace the play or pause sign and
  // the text by one label that also names the type.
  preview = ui::AnimatedOpacity({.opacity = c.selected ? 1.0 : 0.0, .duration = longAnim,
                                 .child = ui::Semantics({.label = control + ", " + title,
                                                         .button = true,
                                                         .onTap = c.selected ? c.onPreview : std::function<void()>(),
                                                         .excludeSemantics = true,
                                                         .child = preview})});
  // A hidden control must not take taps or be read out; a tap on its place belongs to the card,
  // which selects the type.
  if (!c.selected) preview = ui::IgnorePointer({.child = ui::ExcludeSemantics({.child = preview})});
  ui::WidgetPtr titleText = withColor(c.selected ? ZandrelColor::apricot : ui::Colors::white, shortAnim, [title](ui::Color color) {
    return ui::Text(title, {.style = poppins(16, ui::FontWeight::w600, 1.3, color)});
  });
  ui::WidgetPtr titleAndWave = ui::Row(
      {.children = {ui::Flexible({.child = titleText}), ui::SizedBox({.width = setupPageSize(12)}), wave(c.type, c.selected, longAnim)},
       .crossAxisAlignment = ui::CrossAxisAlignment::center});
  ui::WidgetPtr top = ui::Row({.children = {ui::Expanded({.child = titleAndWave}), ui::SizedBox({.width = setupPageSize(8)}), preview},
                               .crossAxisAlignment = ui::CrossAxisAlignment::center});
  ui::WidgetPtr body = ui::Column({.children = {top, ui::SizedBox({.height = setupPageSize(6)}),
                                                ui::Text(description, {.style = poppins(13, ui::FontWeight::w400, 1.4, dim)})},
                                   .crossAxisAlignment = ui::CrossAxisAlignment::start});
  // An unselected card has the same border colour at zero opacity, so only the opacity moves. The
  // border stays 2 wide in both states, and the content does not shift on selection.
  ui::WidgetPtr box = withColor(c.selected ? ZandrelColor::apricot : ZandrelColor::apricot.withOpacity(0), shortAnim, [body](ui::Color border) {
    return ui::Container({.padding = ui::EdgeInsetsDirectional::only(setupPageSize(16), setupPageSize(14), setupPageSize(8), setupPageSize(14)),
                          .decoration = ui::BoxDecoration{.color = OnboardingV9Colors::midnightNavy,
                                                          .border = ui::Border::all(border, 2),
                                                          .borderRadius = ui::BorderRadius::circular(setupPageSize(20))},
                          .child = body});
  });
  return ui::Semantics(
      {.label = title + ". " + description,
       .button = true,
       .selected = c.selected,
       .onTap = c.onTap,
       .child = ui::GestureDetector({.onTap = c.onTap,
                                     .behavior = ui::HitTestBehavior::opaque,
                                     .child = box,
                                     .key = ui::Key("onboarding-v9-type-" + std::string(storedName(c.type)))})});
}

// Three things change here: the chosen type, the running preview and the step to the next page.
// The preview is held in playing_ and banner_, which start together but may end apart. Coroutines
// hold a token from lifetime() and check it after an await before they touch members, because the
// page may be gone by then.
class SetupPageState final : public ui::State<OnboardingNotificationsSetupPageV9>, public ui::WidgetsBindingObserver {
 public:
  void initState() override {
    services_ = OnboardingServices::of(context());
    selected_ = savedReminderType(services_.prefs());
    ui::Binding::instance().addObserver(this);
    // Called when a sound reaches its end by itself; the banner may still have time left then,
    // which is why this goes to clearPreview and not to stopPreview.
    completion_ = player_.onPlayerComplete().listen([this](bool) { clearPreview(); });
    runtime::unawaited(services_.analytics().track(AnalyticsEvent::onboardingViewedNotifications), "onboarding event");
  }

  void didChangeAppLifecycleState(ui::AppLifecycleState state) override {
    // Every state other than resumed ends the preview, so a sound does not go on playing once the
    // app leaves the foreground.
    if (state != ui::AppLifecycleState::resumed) stopPreview();
  }
  // The page is leaving the tree, where setState is not allowed, so the fields are reset without a
  // rebuild.
  void deactivate() override { stopPreview(false); }
  void dispose() override {
    // The observer, both timers and the subscription all call back into this object, so each is
    // detached here before the player is disposed of.
    ui::Binding::instance().removeObserver(this);
    stopTimer_.cancel();
    bannerTimer_.cancel();
    completion_.cancel();
    runtime::unawaited(quietly(player_.dispose()), "reminder preview player");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const bool reduced = setupReducedMotion(context);
    const auto headlineStyle = [](ui::Color color) {
      auto s = poppins(30, ui::FontWeight::w500, 1.2, color);
      // The spacing follows the font size: -0.025 × 30 gives -0.75 units, scaled in the same way
      // as the letters.
      s.letterSpacing = -0.025 * setupPageSize(30);
      return s;
    };
    auto line = [&](const std::string& text, ui::Color color) {
      // Each half of the headline stays on one line. A translation too long for the width is
      // scaled down instead of wrapped, and a short one is never enlarged.
      return ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                            .alignment = ui::AlignmentDirectional::centerStart(),
                            .child = ui::Text(text, {.style = headlineStyle(color), .softWrap = false, .maxLines = 1})});
    };
    const std::string lead = l10n.onboardingReminderTypeV9TitleLead(), highlight = l10n.onboardingReminderTypeV9TitleHighlight();
    ui::WidgetList column = {
        ui::SizedBox({.height = setupPageSize(24)}),
        ui::Semantics({.label = lead + " " + highlight,
                       .header = true,
                       .excludeSemantics = true,
                       .child = ui::Column({.children = {line(lead, ui::Colors::white.withOpacity(0.5)), line(highlight, ui::Colors::white)},
                                            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
        ui::SizedBox({.height = setupPageSize(34)})};
    bool first = true;
    for (Type t : {Type::notification, Type::partialAthan, Type::fullAthan}) {
      if (!first) column.push_back(ui::SizedBox({.height = setupPageSize(10)}));
      first = false;
      // An empty playing_ equals no type, so without a preview no card shows as playing. The
      // callbacks capture the type by value because they outlive the loop.
      column.push_back(typeCard({.type = t,
                                 .selected = selected_ == t,
                                 .playing = playing_ == t,
                                 .reduced = reduced,
                                 .onTap = [this, t] { select(t); },
                                 .onPreview = [this, t] { runtime::unawaited(togglePreview(t), "reminder preview"); }},
                                l10n));
    }
    const auto noteStyle = poppins(13, ui::FontWeight::w400, 1.4, OnboardingV9Colors::supportingWhite);
    // The spacer takes the height that is left and so pushes the note and the button to the
    // bottom; the fixed gap after it keeps them apart from the cards when nothing is left.
    column.push_back(ui::Spacer());
    column.push_back(ui::SizedBox({.height = setupPageSize(24)}));
    // The gear before the note, the pair centred (a row: the test layout draws no inline images
    // inside an intrinsically sized column).
    column.push_back(ui::Row(
        {.children = {ui::Image::asset("assets/settings_navbar_unselected.png",
                                       {.width = setupPageSize(14.5), .height = setupPageSize(14.5), .color = OnboardingV9Colors::supportingWhite,
                                        .excludeFromSemantics = true}),
                      ui::SizedBox({.width = setupPageSize(6)}),
                      ui::Flexible({.child = ui::Text(l10n.onboardingReminderTypeV9SettingsNote(),
                                                      {.style = noteStyle, .textAlign = ui::TextAlign::center})})},
         .mainAxisAlignment = ui::MainAxisAlignment::center}));
    column.push_back(ui::SizedBox({.height = setupPageSize(18)}));
    column.push_back(OnboardingButtonV9({.label = l10n.onboardingNext(),
                                         .onTap = [this] { runtime::unawaited(handleNext(), "reminder type"); },
                                         .loading = busy_}));
    ui::WidgetPtr page = ui::Padding({.padding = ui::EdgeInsets::symmetric(setupPageSize(24), 0),
                                      .child = OnboardingFillOrScrollV9({.children = std::move(column),
                                                                         .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
    // The banner lies over the page in a stack, so its coming and going does not move the headline
    // or the cards.
    return ui::Stack({.children = {page, ui::Positioned({.left = 10.0, .top = 4.0, .right = 10.0,
                                                                    .child = banner(context, l10n, reduced)})}});
  }

 private:
  ui::WidgetPtr banner(ui::BuildContext& context, const AppLocalizations& l10n, bool reduced) {
    // The switcher tells its children apart by key. The empty box has its own and each banner
    // carries its type, so going from one type's preview to another's counts as a change and
    // animates.
    ui::WidgetPtr shown = ui::SizedBox({.key = ui::Key("onboarding-v9-no-banner")});
    if (banner_) {
      std::string body;
      // The banner shows the user's own message if there is one. Without a manager, with an empty
      // message or with one that contains "Randomise", the body stays empty and the time-to-pray
      // text takes its place.
      if (auto* manager = ui::maybeRead<NotificationManager>(context)) {
        const std::string& message = manager->notifMessage();
        if (!message.empty() && message.find("Randomise") == std::string::npos)
          body = NotificationManager::notificationMessageText(message, l10n);
      }
      if (body.empty()) body = l10n.notificationMessageTimeToPray();
      const std::string title = l10n.settingsNotificationExampleTitle(l10n.fajrTime());
      // The live region has the banner read out when it appears, and IgnorePointer lets taps pass
      // through to the page beneath it.
      shown = ui::Semantics({.label = title + ". " + body,
                             .liveRegion = true,
                             .container = true,
                             .excludeSemantics = true,
                             .child = ui::IgnorePointer({.child = MockNotificationBanner(
                                                             {.title = title, .body = body, .accentColor = OnboardingV9Colors::midnightNavy})}),
                             .key = ui::Key("onboarding-v9-banner-" + std::string(storedName(*banner_)))});
    }
    return ui::AnimatedSwitcher(
        {.child = shown,
         .duration = core::Duration::milliseconds(reduced ? 150 : 380),
         .reverseDuration = core::Duration::milliseconds(reduced ? 150 : 260),
         .switchInCurve = ui::Curves::easeOutCubic,
         .switchOutCurve = ui::Curves::easeInCubic,
         .transitionBuilder = [reduced](ui::WidgetPtr child, ui::AnimationPtr<double> animation) -> ui::WidgetPtr {
           ui::WidgetPtr faded = ui::FadeTransition({.opacity = animation, .child = child});
           if (reduced) return faded;
           // The offset counts in the child's own height: a banner 80 high starts 104 above its
           // place and slides down, then leaves the same way. With reduced motion it only fades.
           return ui::SlideTransition({.position = ui::Tween<ui::Offset>({0, -1.3}, {0, 0}).animate(animation), .child = faded});
         }});
  }

  void select(Type type) {
    // Tapping the chosen card again does nothing, except for the full athan, where it is the way
    // to reopen a set-up sheet that was closed before completion.
    if (type == selected_ && type != Type::fullAthan) return;
    services_.haptics().selectionClick();
    stopPreview();
    // Must come before the assignment below, since selected_ still holds the previous type here.
    // Reopening the sheet is no change and sends no event.
    if (type != selected_)
      runtime::unawaited(services_.analytics().trackWithMap(
                             AnalyticsEvent::onboardingV9ReminderTypeSelected,
                             {{"reminder_type", wireValue(type)}, {"previous_reminder_type", wireValue(selected_)}}),
                         "onboarding event");
    setState([&] { selected_ = type; });
    if (type == Type::fullAthan) runtime::unawaited(openFullAthanSetup(), "full athan set-up");
  }

  runtime::Future<void> openFullAthanSetup() {
    // A second tap while the sheet is up must not open another one over it.
    if (sheetOpen_) co_return;
    sheetOpen_ = true;
    auto alive = lifetime();
    bool completed = co_await showOnboardingFullAthanSetupSheetV9(context(), widget().alarmAvailable);
    // The sheet can outlast the page; when the token has expired, even sheetOpen_ may no longer be
    // touched.
    if (alive.expired()) co_return;
    sheetOpen_ = false;
    // A sheet that was dismissed leaves the user on this page with the full athan selected. The
    // choice is checked again because it must still be the full athan for the flow to go on by
    // itself.
    if (mounted() && completed && selected_ == Type::fullAthan) co_await handleNext();
  }

  runtime::Future<void> togglePreview(Type type) {
    services_.haptics().selectionClick();
    // A second tap on the playing type is the pause button. A tap on another type falls through
    // and takes over from the running one.
    if (playing_ == type) {
      stopPreview();
      co_return;
    }
    runtime::unawaited(services_.analytics().trackWithMap(AnalyticsEvent::onboardingV9ReminderPreviewPlayed,
                                                          {{"reminder_type", wireValue(type)}}),
                       "onboarding event");
    // The thirty-second limit of an earlier full athan would otherwise cut off the new preview.
    // The banner starts a fresh four seconds.
    stopTimer_.cancel();
    bannerTimer_ = runtime::Timer::run(OnboardingNotificationsSetupPageV9::kBannerAtLeast, [this] { hideBannerIfIdle(); });
    // Set before any await, so the card and banner react at once. From here playing_ also says
    // which call owns the player: a call that finds another type there gives up.
    setState([&] {
      playing_ = type;
      banner_ = type;
    });
    auto alive = lifetime();
    try {
      co_await player_.stop();
      if (alive.expired() || playing_ != type) co_return;
      // The category is set after the old sound has stopped and before the new one starts, so it
      // applies to the new sound.
      co_await player_.setAudioCategory(type == Type::fullAthan ? platform::AudioCategory::playback
                                                                : platform::AudioCategory::ambient);
      if (alive.expired()) co_return;
      if (type != Type::fullAthan) co_await services_.haptics().vibrate(500);
      // The vibration is awaited too, and the user may have stopped the preview or chosen another
      // meanwhile; without this check the old sound would start over the newer state.
      if (alive.expired() || playing_ != type) co_return;
      co_await player_.playAsset(previewAsset(type));
      if (alive.expired()) co_return;
      // The thirty seconds count from the moment playAsset returns, not from the tap. The timer is
      // set only while this type still plays, or it would later stop some other preview.
      if (type == Type::fullAthan && playing_ == type)
        stopTimer_ = runtime::Timer::run(OnboardingNotificationsSetupPageV9::kFullAthanPreview, [this] { stopPreview(); });
    } catch (const std::exception& e) {
      if (alive.expired()) co_return;
      ZandrelLogger::warning(std::string("Reminder type preview failed: ") + e.what());
      // A failed preview resets the state only if it is still the current one. Its banner stays
      // until its four seconds are over.
      if (playing_ == type) clearPreview();
    }
  }

  void stopPreview(bool rebuild = true) {
    // Both are tested because the banner can outlast its sound. With neither present there is
    // nothing to stop, so the call is cheap enough to make on every selection and lifecycle
    // change.
    if (!playing_ && !banner_) return;
    stopTimer_.cancel();
    bannerTimer_.cancel();
    if (rebuild && mounted()) {
      setState([&] {
        playing_.reset();
        banner_.reset();
      });
    } else {
      playing_.reset();
      banner_.reset();
    }
    // Not awaited: the fields are already reset, and callers need not wait for the player.
    runtime::unawaited(quietly(player_.stop()), "reminder preview stop");
  }

  void clearPreview() {
    stopTimer_.cancel();
    if (!mounted()) return;
    // A 2 s sound ends while the timer runs: playing_ is cleared now, and hideBannerIfIdle removes
    // the banner at 4 s. With a 10 s sound the timer fires at 4 s and does nothing, as the sound
    // still plays; the end at 10 s then clears both here.
    const bool bannerTimerRunning = bannerTimer_.isActive();
    if (playing_ || (!bannerTimerRunning && banner_)) {
      setState([&] {
        playing_.reset();
        if (!bannerTimerRunning) banner_.reset();
      });
    }
  }

  void hideBannerIfIdle() {
    if (mounted() && !playing_ && banner_) setState([&] { banner_.reset(); });
  }

  runtime::Future<void> handleNext() {
    // Both the button and a completed set-up sheet lead here, so the guard keeps the choice from
    // being applied, and the flow continued, twice at once.
    if (busy_) co_return;
    stopPreview();
    setState([&] { busy_ = true; });
    auto alive = lifetime();
    // The coroutine keeps its own copy, as preferences and analytics are still needed after awaits
    // during which the page may go away.
    const auto services = services_;
    auto& prefs = services.prefs();
    try {
      co_await applyReminderType(prefs, ui::maybeRead<NotificationManager>(context()), selected_);
      std::vector<std::string> muted;
      for (PrayerTime p : onboardingV9ReminderPrayers())
        if (prefs.getBool(onboardingV9MutedKey(p)).value_or(false)) muted.emplace_back(name(p));
      runtime::unawaited(services.analytics().trackWithMap(
                             AnalyticsEvent::onboardingV9ReminderTypeAnswered,
                             {{"reminder_type", wireValue(selected_)},
                              {"muted_prayers", muted},
                              {"muted_count", muted.size()},
                              {"notifications_granted", prefs.getBool("hasNotificationsPermission").value_or(false)}}),
                         "onboarding event");
      // The flow moves on only after every setting has been written. The button is still loading
      // at this point, so it cannot be tapped again before the next page takes over.
      if (!alive.expired() && mounted()) widget().onContinue();
    } catch (...) {
      // After a failure the button is freed so that the user can try again, and the exception goes
      // on to the caller's future.
      if (!alive.expired() && mounted()) setState([&] { busy_ = false; });
      throw;
    }
    // The token is checked once more, because onContinue may have removed this page.
    if (!alive.expired() && mounted()) setState([&] { busy_ = false; });
  }

  Type selected_ = Type::notification;
  // While playing_ is set, banner_ is set as well; the reverse need not hold, since a short sound
  // ends before its banner. Code that clears banner_ must clear playing_ too or find it empty.
  std::optional<Type> playing_, banner_;
  platform::AudioPlayer player_;
  runtime::StreamSubscription<bool> completion_;
  runtime::Timer stopTimer_, bannerTimer_;
  bool busy_ = false, sheetOpen_ = false;
  OnboardingServices services_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingNotificationsSetupPageV9::createState() const {
  return std::make_unique<SetupPageState>();
}

}  // namespace tessarin
