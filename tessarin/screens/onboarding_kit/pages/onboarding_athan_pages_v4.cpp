/*
 * Runs three athan setup pages: a sound preview, a prayer picker and an alarm permission request.
 * Each state takes its services in initState and calls its page's callback when it is done. What
 * one page leaves for another goes through preferences, such as the play count that the preview
 * raises and the picker reports. Before a handler calls setState or a page callback after an
 * await, it checks a lifetime token and mounted(), because the page may have gone in the meantime.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_athan_pages_v4.h"

#include <set>
#include <string>
#include <vector>

#include "platform/audio_player.h"
#include "platform/haptics.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/stream.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_full_athan_setup_sheet_v9.h"
#include "tessarin/services/onboarding/athan_upsell_prayer_option.h"
#include "tessarin/services/onboarding/onboarding_v4_athan_upsell_setup_service.h"
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/zandrel_icons.h"
#include "ui/animation/animation.h"
#include "ui/raster/vector_animation.h"
#include "ui/rendering/semantics.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace onboarding_v4;

namespace {

// Sent as "source" with each event of the three pages.
constexpr const char* kSource = "onboarding_athan_upsell";
const ui::Color kMuted = ui::Colors::white.withOpacity(0.55);

ui::WidgetPtr athanGap(double design) { return ui::SizedBox({.height = d(design)}); }

// Awaits the work and swallows whatever it throws, so the returned future completes normally
// either way. It is used for stopping and disposing the player, where an error leaves the page
// nothing to do.
runtime::Future<void> quietly(runtime::Future<void> work) {
  try {
    co_await work;
  } catch (...) {
  }
}

// One tappable node over `child`, its inner nodes hidden.
ui::WidgetPtr buttonNode(ui::WidgetPtr child, std::string label, std::function<void()> onTap,
                         std::optional<bool> selected = std::nullopt, ui::Key key = {}) {
  // An empty onTap makes a disabled node: enabled follows the callback, and the detector gets the
  // same empty one. With selected left at nullopt the node has no selected state, whereas false
  // would present it as a choice not taken.
  return ui::Semantics({.label = std::move(label),
                        .button = true,
                        .selected = selected,
                        .enabled = static_cast<bool>(onTap),
                        .onTap = onTap,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = onTap,
                                                      .behavior = ui::HitTestBehavior::opaque,
                                                      .excludeFromSemantics = true,
                                                      .child = std::move(child)}),
                        .key = std::move(key)});
}

// ---- preview ----

class UpsellState final : public ui::State<OnboardingAthanUpsellPageV4> {
 public:
  // The controller is created before the subscription because the completion callback uses it. If
  // listening throws, the error is swallowed and the page still opens.
  void initState() override {
    // Its duration comes with the file.
    lockScreen_ = ui::AnimationController::create(vsync(), {});
    services_ = OnboardingServices::of(context());
    // These arguments set only the look the page starts with; the player is not started. With
    // showPlaying the lock-screen animation still runs, since lockScreenLoaded finds playing_ true
    // when the file arrives.
    playing_ = widget().args.showPlaying;
    failed_ = widget().args.showFailed;
    try {
      // When the sound ends by itself, the button goes back to its play state and the animation
      // stops with it.
      completion_ = player_.onPlayerComplete().listen([this](const bool&) {
        if (!mounted()) return;
        setState([&] { playing_ = false; });
        lockScreen_->stop();
      });
    } catch (...) {
    }
  }
  // The subscription is cancelled first, so that no completion event reaches a controller already
  // disposed.
  void dispose() override {
    completion_.cancel();
    lockScreen_->dispose();
    runtime::unawaited(quietly(player_.dispose()), "athan preview dispose");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto title = pageTitleStyle(1.25);
    auto accent = title;
    accent.color = ZandrelColor::peach;
    // The sentence is passed as a function of its argument and the accent phrase as a styled span,
    // so the translation decides where the peach words stand.
    auto spans = messageSpans([&](const std::vector<std::string>& a) { return l10n.onboardingAthanPreviewTitle(a.at(0)); },
                              {ui::textSpan(l10n.onboardingAthanPreviewFull(), accent)});
    ui::WidgetPtr heading = ui::Semantics(
        {.header = true,
         .child = ui::Text::rich(ui::textSpan("", title, std::move(spans)), {.textAlign = ui::TextAlign::center})});
    // The picture plays as the row below does; a screen reader meets that action once, on the row.
    ui::WidgetPtr demo = ui::GestureDetector(
        {.onTap = [this] { runtime::unawaited(toggle(), "athan preview"); },
         .behavior = ui::HitTestBehavior::opaque,
         .excludeFromSemantics = true,
         .child = ui::ExcludeSemantics({.child = ui::Center({.child = ui::ClipRRect(
                                            {.borderRadius = ui::BorderRadius::circular(d(12)),
                                             .child = ui::raster::VectorAnimationView(
                                                 {.asset = kFullAthanLockScreenAsset,
                                                  .progress = lockScreen_,
                                                  .fit = ui::BoxFit::contain,
                                                  .onLoaded = [this](core::Duration length) { lockScreenLoaded(length); },
                                                  // The lock screen's notification turns with the page.
                                                  .mirrored = ui::Directionality::of(context) == ui::TextDirection::rtl})})})})});
    const auto rowStyle = poppinsStyle(d(16), ui::FontWeight::w500, ui::Colors::white);
    ui::WidgetPtr row = ui::Row(
        {.children = {ZandrelIconView(playing_ ? ZandrelIcon::stopCircle : ZandrelIcon::volumeUp, d(20), ui::Colors::white),
                      ui::SizedBox({.width = d(9)}),
                      ui::Flexible({.child = ui::Text(playing_ ? l10n.onboardingAthanPreviewStop() : l10n.onboardingAthanPreviewPlay(),
                                                      {.style = rowStyle, .textAlign = ui::TextAlign::center})})},
         .mainAxisAlignment = ui::MainAxisAlignment::center});
    std::function<void()> onToggle = [this] { runtime::unawaited(toggle(), "athan preview"); };
    // The label stays the same while value and hint follow playing_, so a screen reader keeps one
    // button and hears its state change. The icon and text inside are hidden because they would
    // say the same again.
    row = ui::Semantics({.label = l10n.onboardingAthanPreviewLabel(),
                         .value = playing_ ? l10n.onboardingAthanPreviewPlaying() : l10n.onboardingAthanPreviewStopped(),
                         .hint = playing_ ? l10n.onboardingAthanPreviewStopHint() : l10n.onboardingAthanPreviewPlayHint(),
                         .button = true,
                         .onTap = onToggle,
                         .excludeSemantics = true,
                         .child = ui::GestureDetector(
                             {.onTap = onToggle, .behavior = ui::HitTestBehavior::opaque, .child = row})});
    // The picture is the only child wrapped in Expanded, so it gets the height the others leave
    // over. When the error line below is added, the picture gives up the space for it.
    ui::WidgetList column{athanGap(5), heading, athanGap(14), ui::Expanded({.child = demo}), athanGap(12), row};
    if (failed_) {
      column.push_back(athanGap(8));
      // As a live region the error is read out when it appears, without the user having to find
      // it.
      column.push_back(ui::Semantics(
          {.liveRegion = true,
           .child = ui::Text(l10n.iftarFullMirvexError(),
                             {.style = poppinsStyle(Dimensions::fontSize13(), ui::FontWeight::w400, ui::Colors::white),
                              .textAlign = ui::TextAlign::center})}));
    }
    column.push_back(athanGap(18));
    column.push_back(onboardingButton(l10n.onboardingNext(), [this] { runtime::unawaited(handleNext(), "athan next"); }));
    return setupPageScaffold(std::move(column));
  }

 private:
  // Starts or stops the preview, for the picture and the row alike. The lifetime token and a copy
  // of the services are taken before the first await, because the state may be gone when the
  // coroutine goes on. Any tap also clears an error left by an earlier try.
  runtime::Future<void> toggle() {
    services_.haptics().selectionClick();
    auto alive = lifetime();
    const auto services = services_;
    if (failed_) setState([&] { failed_ = false; });
    if (playing_) {
      // The button changes before the player has answered, so the tap shows at once.
      setState([&] { playing_ = false; });
      lockScreen_->stop();
      // Stop and play share one event and are told apart by "action". A stop reports the stored
      // count without raising it: after a third play has been reported as 3, stopping it reports 3
      // again.
      trackOnboardingAthanEvent(services, AnalyticsEvent::onboardingV4AthanUpsellPreviewPlayed,
                                {{"source", kSource}, {"action", "stop"}, {"play_count", onboardingAthanPreviewPlayCount(services.prefs())}});
      co_await quietly(player_.stop());
      co_return;
    }
    // The count goes up before the sound starts, so a start that then fails is counted too. With 2
    // stored, this start saves and reports 3.
    const int64_t count = onboardingAthanPreviewPlayCount(services.prefs()) + 1;
    co_await services.prefs().setInt(kOnboardingAthanPreviewPlayCountKey, count);
    // If the page went away while the count was being saved, nothing is played, but the new count
    // stays.
    if (alive.expired() || !mounted()) co_return;
    setState([&] { playing_ = true; });
    trackOnboardingAthanEvent(services, AnalyticsEvent::onboardingV4AthanUpsellPreviewPlayed,
                              {{"source", kSource}, {"action", "play"}, {"play_count", count}});
    // Once per start; a file still loading starts it when it arrives.
    if (lockScreen_->duration) runtime::unawaited(lockScreen_->forward(0.0), "athan lock screen");
    try {
      // Stopping first ends whatever the player still holds, so the file starts on a stopped
      // player at full volume.
      co_await player_.stop();
      co_await player_.setVolume(1.0);
      co_await player_.playAsset("athan_long.mp3");
    } catch (const std::exception& e) {
      ZandrelLogger::warning(std::string("Athan preview playback failed: ") + e.what());
      // The warning is logged in any case, while the state is touched only if the page is still
      // up. The button then offers play again, and the error line stays until the next tap on the
      // preview.
      if (!alive.expired() && mounted()) {
        lockScreen_->stop();
        setState([&] {
          playing_ = false;
          failed_ = true;
        });
      }
    }
  }

  // The second of two ways the animation can start. If the file is loaded before the tap, toggle
  // starts it; if the tap comes first, toggle finds no duration and this call starts it on
  // arrival. The isAnimating test keeps a running animation from jumping back to its beginning.
  void lockScreenLoaded(core::Duration length) {
    if (!mounted()) return;
    lockScreen_->duration = length;
    if (playing_ && !lockScreen_->isAnimating()) runtime::unawaited(lockScreen_->forward(0.0), "athan lock screen");
  }

  // The stop is not awaited, so a slow player cannot hold up the move to the next page. The answer
  // is awaited, so "Yes" has been saved by the time onNext runs; the picker may replace it with
  // "No" later.
  runtime::Future<void> handleNext() {
    auto alive = lifetime();
    if (playing_) {
      playing_ = false;
      lockScreen_->stop();
      runtime::unawaited(quietly(player_.stop()), "athan preview stop");
    }
    co_await services_.prefs().setString(kOnboardingAthanUpsellKey, "Yes");
    if (alive.expired() || !mounted()) co_return;
    if (widget().args.onNext) widget().args.onNext();
  }

  platform::AudioPlayer player_;
  runtime::StreamSubscription<bool> completion_;
  OnboardingServices services_;
  ui::AnimationControllerPtr lockScreen_;
  bool playing_ = false, failed_ = false;
};

// ---- prayers ----

class PickerState final : public ui::State<OnboardingAthanPrayerPickerPageV4> {
 public:
  // A stored list is taken as it is, and only a missing one selects all the options. Choosing none
  // in persistAndAdvance removes the list, so opening the page after that starts with everything
  // selected again.
  void initState() override {
    services_ = OnboardingServices::of(context());
    if (auto stored = services_.prefs().getStringList(kOnboardingAthanUpsellPrayersKey)) {
      selected_.insert(stored->begin(), stored->end());
    } else {
      for (const auto& o : athanUpsellPrayerOptions()) selected_.insert(o.key);
    }
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    ui::WidgetList rows;
    for (const auto& o : athanUpsellPrayerOptions()) {
      if (!rows.empty()) rows.push_back(ui::SizedBox({.height = d(15)}));
      // Copied because the callback runs long after the loop has ended.
      const std::string key = o.key;
      rows.push_back(option(o.label(l10n), selected_.contains(key), [this, key] { togglePrayer(key); }));
    }
    rows.push_back(ui::SizedBox({.height = d(15)}));
    // This row has no state of its own: it is derived from the set, so selecting the last open
    // prayer lights it up as well.
    rows.push_back(option(l10n.onboardingAthanPickerAll(), allSelected(), [this] { toggleAll(); }));
    // The footer lies over this column in the stack. The list's bottom padding of 178 lets its
    // last row scroll clear of it.
    ui::WidgetPtr content = ui::Column(
        {.children = {ui::Padding({.padding = ui::EdgeInsets::symmetric(d(5), 0),
                                   .child = ui::Text(l10n.onboardingAthanPickerTitle(),
                                                     {.style = poppinsStyle(Dimensions::fontSize26(), ui::FontWeight::w600,
                                                                       ui::Colors::white, 1.2, 0.5)})}),
                      athanGap(10), ui::Text(l10n.onboardingAthanPickerBody(), {.style = pageBodyStyle()}), athanGap(12),
                      ui::Expanded({.child = ui::ListView({.physics = std::make_shared<ui::ClampingScrollPhysics>(),
                                                           .padding = ui::EdgeInsets::only(d(12), 0, d(12), d(178)),
                                                           .children = std::move(rows)})})},
         .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
    std::function<void()> onNext;
    // Next needs at least one prayer and no save under way, while the link for none needs only the
    // latter. A callback left empty is what turns each of them off.
    if (!selected_.empty() && !saving_) onNext = [this] { runtime::unawaited(persistAndAdvance(false), "athan prayers"); };
    std::function<void()> onNone;
    if (!saving_) onNone = [this] { runtime::unawaited(persistAndAdvance(true), "athan prayers"); };
    const std::string none = l10n.onboardingAthanPickerNone();
    ui::WidgetPtr link = buttonNode(
        ui::Padding({.padding = ui::EdgeInsets::symmetric(0, d(10)),
                     .child = ui::Text(none, {.style = poppinsStyle(d(16), ui::FontWeight::w500, kMuted),
                                              .textAlign = ui::TextAlign::center})}),
        none, onNone);
    // The translate draws the link 12 higher, closer to the button, without changing the height
    // the column takes.
    ui::WidgetPtr footer = ui::Container(
        {.padding = ui::EdgeInsets::symmetric(d(16), 0),
         .color = ZandrelColor::deepNavy,
         .child = ui::Column({.children = {onboardingButton(l10n.onboardingNext(), onNext, static_cast<bool>(onNext)),
                                           ui::Transform::translate({0, -d(12)}, link)},
                              .mainAxisSize = ui::MainAxisSize::min,
                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
    return ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(d(20), 0),
         .child = ui::Stack({.children = {content, ui::Positioned({.left = 0.0, .right = 0.0, .bottom = 0.0, .child = footer})}})});
  }

 private:
  bool allSelected() const { return selected_.size() == athanUpsellPrayerOptions().size(); }

  // The border is 2 wide in both states and merely takes the card's own colour when unselected, so
  // a row does not change size when it is tapped.
  ui::WidgetPtr option(const std::string& label, bool selected, std::function<void()> onTap) {
    ui::WidgetPtr box = ui::Container(
        {.padding = ui::EdgeInsets::symmetric(d(16), d(18)),
         .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                         .border = ui::Border::all(selected ? ZandrelColor::peach : ZandrelColor::navy, 2),
                                         .borderRadius = ui::BorderRadius::circular(d(10))},
         .child = ui::Text(label, {.style = poppinsStyle(Dimensions::fontSize15(), ui::FontWeight::w500,
                                                    selected ? ZandrelColor::peach : ui::Colors::white, std::nullopt, 0.5)})});
    return buttonNode(box, label, std::move(onTap), selected);
  }

  // The new state is worked out before the set changes. The casts to void are needed because
  // insert and erase return different types, which the conditional operator could not join.
  // Tracking comes last so that selected_count includes the change: adding a fourth prayer reports
  // 4.
  void togglePrayer(const std::string& key) {
    services_.haptics().selectionClick();
    const bool now = !selected_.contains(key);
    setState([&] { now ? (void)selected_.insert(key) : (void)selected_.erase(key); });
    trackToggle(key, now);
  }

  // A partial selection is filled up and a full one is emptied, which also turns Next off. The
  // target must be read before the clear, since allSelected() looks at the set being cleared.
  void toggleAll() {
    services_.haptics().selectionClick();
    const bool target = !allSelected();
    setState([&] {
      selected_.clear();
      if (target)
        for (const auto& o : athanUpsellPrayerOptions()) selected_.insert(o.key);
    });
    trackToggle("all", target);
  }

  // Call it after the set has changed, as the count is read here. The row for all prayers reports
  // "all" in place of a prayer key.
  void trackToggle(const std::string& prayer, bool selected) {
    trackOnboardingAthanEvent(services_, AnalyticsEvent::onboardingV4AthanPrayerToggled,
                              {{"source", kSource},
                               {"prayer", prayer},
                               {"selected", selected},
                               {"selected_count", static_cast<int64_t>(selected_.size())}});
  }

  // Saves the choice, reports it and moves on. Once saving_ is set, a rebuild turns both buttons
  // off; the test at the top stops a second tap that arrives before that rebuild.
  runtime::Future<void> persistAndAdvance(bool none) {
    if (saving_) co_return;
    auto alive = lifetime();
    const auto services = services_;
    setState([&] { saving_ = true; });
    std::vector<std::string> ids;
    // Walking the option list gives the ids in the order of the page rather than the set's sorted
    // order, and keeps out keys that are not options.
    if (!none)
      for (const auto& o : athanUpsellPrayerOptions())
        if (selected_.contains(o.key)) ids.push_back(o.key);
    // Worked out before the first await, because the state may be gone afterwards.
    const bool all = !none && allSelected();
    try {
      auto& prefs = services.prefs();
      // Choosing none undoes earlier answers in turn: the applied configuration, the stored
      // prayers, then the "Yes" that the preview page wrote. The other branch leaves that "Yes" in
      // place and stores only the list.
      if (none) {
        co_await OnboardingV4AthanUpsellSetupService::clearAppliedConfiguration();
        co_await prefs.remove(kOnboardingAthanUpsellPrayersKey);
        co_await prefs.setString(kOnboardingAthanUpsellKey, "No");
      } else {
        co_await prefs.setStringList(kOnboardingAthanUpsellPrayersKey, ids);
      }
    } catch (const std::exception& e) {
      // A failed save must not leave Next and the link dead: the user can try again.
      ZandrelLogger::warning(std::string("Athan prayers not saved: ") + e.what());
      if (!alive.expired() && mounted()) setState([&] { saving_ = false; });
      co_return;
    }
    const int64_t plays = onboardingAthanPreviewPlayCount(services.prefs());
    // Reported only after the save has succeeded, and even if the page has closed by then, since
    // it uses nothing but locals. With a play count of 0, played_athan_preview is false; from 1 on
    // it is true.
    trackOnboardingAthanEvent(services, AnalyticsEvent::onboardingV4AthanUpsellAnswered,
                              {{"source", kSource},
                               {"answer", none ? "No" : "Yes"},
                               {"prayers", ids},
                               {"prayer_count", static_cast<int64_t>(ids.size())},
                               {"all_prayers", all},
                               {"delivery", none ? "none" : "pending"},
                               {"played_athan_preview", plays >= 1},
                               {"preview_play_count", plays}});
    if (alive.expired() || !mounted()) co_return;
    // Cleared before the callback, so the buttons work again if the user comes back to this same
    // page.
    setState([&] { saving_ = false; });
    const auto& done = none ? widget().onNone : widget().onNext;
    if (done) done();
  }

  std::set<std::string> selected_;
  bool saving_ = false;
  OnboardingServices services_;
};

// ---- permission ----

class PermissionState final : public ui::State<OnboardingAthanPermissionPageV4> {
 public:
  // initState runs once for each state, so rebuilding the page does not report it as opened again.
  void initState() override {
    services_ = OnboardingServices::of(context());
    trackOnboardingAthanEvent(services_, AnalyticsEvent::onboardingV4AthanPermissionFlowOpened,
                              {{"source", kSource}, {"step_id", "athan_permission"}, {"alarm_available", true}});
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    std::function<void()> onAllow;
    std::function<void()> onSkip;
    // While a request is under way both callbacks stay empty, which disables the target on the
    // picture and the skip link together; the picture is dimmed as well.
    if (!requesting_) {
      onAllow = [this] { runtime::unawaited(handlePermissionTap(), "athan permission"); };
      onSkip = [this] { finish("not_requested", "skipped"); };
    }
    // The width follows from the height: 340 × 223 / 278 is about 273 in design units. The tap
    // target is placed by fractions of the picture so that it scales with it: from about 128 to
    // 256 across and from 201 to 255 down. Another picture needs new fractions.
    constexpr double kAspect = 223.0 / 278.0;
    const double h = d(340), w = h * kAspect;
    ui::WidgetPtr picture = ui::SizedBox(
        {.width = w,
         .height = h,
         .child = ui::Stack({.children = {
                                 ui::Opacity({.opacity = requesting_ ? 0.58 : 1.0,
                                              .child = ui::Image::asset("assets/onboarding/smart_alarm_permission.webp",
                                                                        {.width = w, .height = h, .fit = ui::BoxFit::contain,
                                                                         .excludeFromSemantics = true})}),
                                 ui::Positioned({.left = w * 0.47,
                                                 .top = h * 0.59,
                                                 .width = w * 0.47,
                                                 .height = h * 0.16,
                                                 .child = buttonNode(ui::SizedBox({}), l10n.onboardingFajrAllowPermissionLabel(),
                                                                     onAllow, std::nullopt,
                                                                     ui::Key("athan_permission_prompt_continue_target"))})}})});
    const auto muted13 = [&](ui::FontWeight weight) { return poppinsStyle(Dimensions::fontSize13(), weight, kMuted); };
    auto skipStyle = muted13(ui::FontWeight::w500);
    skipStyle.decoration = ui::TextDecoration::underline;
    const std::string skip = l10n.onboardingAthanPermissionSkip();
    ui::WidgetPtr skipLink = buttonNode(
        ui::Padding({.padding = ui::EdgeInsets::all(d(8)), .child = ui::Text(skip, {.style = skipStyle, .textAlign = ui::TextAlign::center})}),
        skip, onSkip);
    ui::WidgetPtr privacy = ui::Row(
        {.children = {ZandrelIconView(ZandrelIcon::verifiedUser, d(14), kMuted), ui::SizedBox({.width = d(6)}),
                      ui::Flexible({.child = ui::Text(l10n.onboardingOrvessaPrivacyNote(),
                                                      {.style = muted13(ui::FontWeight::w600),
                                                       .overflow = ui::TextOverflow::ellipsis,
                                                       .maxLines = 1})})},
         .mainAxisAlignment = ui::MainAxisAlignment::center});
    // The two spacers have equal weight, so the picture sits in the middle of the height left
    // over.
    return setupPageScaffold(
        {athanGap(5),
         ui::Text(l10n.onboardingAthanPermissionEyebrow(),
                  {.style = poppinsStyle(Dimensions::fontSize13(), ui::FontWeight::w600, ZandrelColor::peach, 1.2)}),
         athanGap(12), ui::Text(l10n.onboardingFajrPermissionTitle(), {.style = pageTitleStyle()}), athanGap(18),
         ui::Text(l10n.onboardingAthanPermissionBody(), {.style = pageBodyStyle()}), ui::Spacer(1),
         ui::Center({.child = picture}), ui::Spacer(1), privacy, athanGap(14), ui::Center({.child = skipLink})});
  }

 private:
  // Asks for the current status first, and requests only when that is neither "authorized" nor
  // "denied"; those two finish at once. If the check throws, status stays "unknown" and the
  // request still goes ahead.
  runtime::Future<void> handlePermissionTap() {
    if (requesting_) co_return;
    auto alive = lifetime();
    setState([&] { requesting_ = true; });
    std::string status = "unknown";
    try {
      status = co_await PrayerAlarmService().currentAuthorizationStatus();
    } catch (...) {
    }
    if (alive.expired() || !mounted()) co_return;
    if (status == "authorized") co_return finish(status, "already_granted");
    if (status == "denied") co_return finish(status, "already_denied");
    // Reset so that a request that throws is recorded as "unknown" and not as whatever the first
    // check returned.
    status = "unknown";
    try {
      status = co_await PrayerAlarmService().requestAuthorization();
    } catch (...) {
    }
    if (alive.expired() || !mounted()) co_return;
    // Only "authorized" counts as granted. Every other status is reported as not granted, and the
    // flow still moves on.
    finish(status, status == "authorized" ? "granted" : "not_granted");
  }

  // The common end of the skip link and the permission tap. Saving the status is started but not
  // awaited, so onNext does not wait for it.
  void finish(const std::string& status, const std::string& outcome) {
    runtime::unawaited(services_.prefs().setString(kOnboardingAthanPermissionStatusKey, status),
                       "athan permission status");
    trackOnboardingAthanEvent(services_, AnalyticsEvent::onboardingV4AthanPermissionResult,
                              {{"source", kSource},
                               {"step_id", "athan_permission"},
                               {"status", status},
                               {"is_authorized", status == "authorized"},
                               {"outcome", outcome}});
    // Spoken for results such as "denied" or "unknown", but not after a skip, whose status is
    // "not_requested". It comes before onNext because it needs this page's context, and the
    // callback may take the page away.
    if (status != "authorized" && status != "not_requested") {
      const auto* l10n = AppLocalizations::of(context());
      if (l10n) ui::SemanticsService::announce(l10n->onboardingAthanPermissionFallback(), ui::Directionality::of(context()));
    }
    if (widget().onNext) widget().onNext();
  }

  bool requesting_ = false;
  OnboardingServices services_;
};

}  // namespace

// Read by the preview to work out the next count and by the picker to report it.
int64_t onboardingAthanPreviewPlayCount(platform::SharedPreferences& prefs) {
  return prefs.getCount(kOnboardingAthanPreviewPlayCountKey);
}

// The try covers a throw from the call itself. The returned future is not awaited, so a page never
// waits for an event to be delivered.
void trackOnboardingAthanEvent(const OnboardingServices& services, AnalyticsEvent event, core::Json properties) {
  try {
    runtime::unawaited(services.analytics().trackWithMap(event, std::move(properties)), "athan event");
  } catch (...) {
    // Analytics never blocks the section.
  }
}

std::unique_ptr<ui::StateBase> OnboardingAthanUpsellPageV4::createState() const { return std::make_unique<UpsellState>(); }
std::unique_ptr<ui::StateBase> OnboardingAthanPrayerPickerPageV4::createState() const {
  return std::make_unique<PickerState>();
}
std::unique_ptr<ui::StateBase> OnboardingAthanPermissionPageV4::createState() const {
  return std::make_unique<PermissionState>();
}

}  // namespace tessarin
