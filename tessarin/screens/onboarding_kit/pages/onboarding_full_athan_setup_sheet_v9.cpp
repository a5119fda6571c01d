/*
 * Runs a three-step sheet in which SheetState holds the current step and swaps the body, while
 * each step widget keeps its own state and reports back through a callback. The steps pass no
 * values to each other: answers, permission status and play count go to SharedPrefs, and the
 * prayers step reads the play count back for its event. Work that waits on preferences, the player
 * or the alarm service runs in coroutines, which take a lifetime() token before waiting and check
 * it before touching the state again. Every analytics event leaves through track(), which adds the
 * common source.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_full_athan_setup_sheet_v9.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/audio_player.h"
#include "platform/haptics.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/stream.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_tracking_v9.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/screens/onboarding_kit/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_full_athan_picker_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_premium_feature_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_system_alert_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_full_athan_demo_v9.h"
#include "tessarin/services/onboarding/athan_upsell_prayer_option.h"
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/rendering/semantics.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin {

using Step = OnboardingFullAthanSheetStepV9;

// These names are also built into the step key and view name in SheetState::build, so changing one
// renames what is reported. The switch has no default, which lets a compiler warn when an
// enumerator is added; the final return covers values outside the enum.
std::string_view toString(Step step) {
  switch (step) {
    case Step::preview: return "preview";
    case Step::prayers: return "prayers";
    case Step::permission: return "permission";
  }
  return "preview";
}

namespace {

// Tells PreviewStepState::stop() which side effects to leave out. The completion listener leaves
// out the player call because the sound has already ended, and deactivate() leaves out the rebuild
// because the widget is being taken out of the tree.
struct StopOptions {
  bool rebuild = true;
  bool stopPlayer = true;
};

constexpr const char* kSource = "onboarding_athan_upsell";
// Equals the view name SheetState::build makes for this step, "full_athan_" plus "permission".
// Keep the two alike so the permission events and the screen properties name the same step.
constexpr const char* kPermissionStepId = "full_athan_permission";

double u(double v) { return onboardingV9Size(v); }

// The maybeOf test comes first, so a context without a MediaQuery counts as normal motion and
// disableAnimationsOf is not asked.
bool reducedMotion(ui::BuildContext& context) {
  return ui::MediaQuery::maybeOf(context) && ui::MediaQuery::disableAnimationsOf(context);
}

int64_t previewPlayCount() { return platform::SharedPrefs::instance().getCount(kOnboardingAthanPreviewPlayCountKey); }

// Takes the properties by value so callers can pass a braced list and the source can be added
// here. A "source" given by a caller would be overwritten.
void track(AnalyticsEvent event, core::Json properties) {
  properties["source"] = kSource;
  trackOnboardingSetupEventV9(event, std::move(properties));
}

// Awaits the work and drops any exception, for player calls whose failure nobody can act on. The
// future is taken by value, so the coroutine frame owns it until it finishes. Only errors raised
// through the future are swallowed; one thrown while the argument is being made still reaches the
// caller.
runtime::Future<void> quietly(runtime::Future<void> work) {
  try {
    co_await work;
  } catch (...) {
  }
}

ui::WidgetPtr centred(const std::string& text, const ui::TextStyle& style, bool header = false) {
  ui::WidgetPtr t = ui::Text(text, {.style = style, .textAlign = ui::TextAlign::center});
  return header ? ui::Semantics({.header = true, .child = t}) : t;
}

// ---- preview ----

// The rounded play triangle or stop square, white at 72 %; the triangle points to the end
// of reading in no language: it is the player's own sign.
class PlayIconPainter final : public ui::CustomPainter {
 public:
  explicit PlayIconPainter(bool stop) : stop_(stop) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    const double w = size.width;
    ui::Paint paint = ui::Paint::fill(ui::Colors::white.withOpacity(0.72));
    if (stop_) {
      canvas.drawRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTWH(0.25 * w, 0.25 * w, 0.5 * w, 0.5 * w), ui::Radius::circular(0.08 * w)), paint);
      return;
    }
    ui::Path p;
    p.addPolygon({{0.33 * w, 0.22 * w}, {0.78 * w, 0.5 * w}, {0.33 * w, 0.78 * w}}, true);
    // The triangle's rounding comes from this outline: a stroke 0.08 of the width with round
    // joins, drawn over the filled path. It also makes the sign reach half a stroke beyond the
    // polygon's corners.
    ui::Paint edge = ui::Paint::stroke(paint.color, 0.08 * w);
    edge.strokeJoin = ui::StrokeJoin::round;
    canvas.drawPath(p, paint);
    canvas.drawPath(p, edge);
  }
  // Only the stop flag changes the drawing, so an equal flag skips the repaint. A painter of
  // another type fails the cast and forces one.
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    const auto* o = dynamic_cast<const PlayIconPainter*>(&old);
    return !o || o->stop_ != stop_;
  }

 private:
  bool stop_;
};

class PreviewStep : public ui::StatefulWidget {
 public:
  PreviewStep(std::function<void()> onNext, bool showPlaying) : onNext(std::move(onNext)), showPlaying(showPlaying) {}
  std::function<void()> onNext;
  bool showPlaying;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// playing_ drives the icon, the labels and the demo, and it is also the guard in stop(). It is set
// before the player is asked to start, so the controls change at once and go back if the start
// fails.
class PreviewStepState final : public ui::State<PreviewStep>, public ui::WidgetsBindingObserver {
 public:
  void initState() override {
    // showPlaying only draws the playing state; no sound is started for it. The first tap then
    // takes the stop branch of toggle().
    playing_ = widget().showPlaying;
    ui::Binding::instance().addObserver(this);
    try {
      // When the athan ends by itself, this turns the controls back to "play". If listening fails,
      // the preview still works, but the controls change back only through a tap or one of the
      // other stop() calls.
      completion_ = player_.onPlayerComplete().listen([this](const bool&) { stop({.stopPlayer = false}); });
    } catch (...) {
    }
  }
  void didChangeAppLifecycleState(ui::AppLifecycleState state) override {
    if (state != ui::AppLifecycleState::resumed) stop();
  }
  void deactivate() override { stop({.rebuild = false}); }
  // The observer list and the subscription both lead back to this object, so both are detached
  // before it goes away. The player's own disposal is not waited for, and its errors are dropped.
  void dispose() override {
    ui::Binding::instance().removeObserver(this);
    completion_.cancel();
    runtime::unawaited(quietly(player_.dispose()), "full athan preview dispose");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto title = onboardingSetupSheetTitleStyleV9();
    auto peach = title;
    peach.color = OnboardingV9Colors::peach;
    const std::string full = l10n.onboardingV9AthanEveryPrayerFull();
    // The highlighted phrase goes into the translated title as its argument, so each translation
    // decides where in the sentence the peach span stands.
    auto spans = messageSpans([&](const std::vector<std::string>& a) { return l10n.onboardingV9AthanEveryPrayerTitle(a.at(0)); },
                              {ui::textSpan(full, peach)});
    ui::WidgetPtr heading = ui::Semantics(
        {.header = true, .child = ui::Text::rich(ui::textSpan("", title, std::move(spans)), {.textAlign = ui::TextAlign::center})});
    // The demo runs all the time; only its sounding flag follows the player. A tap anywhere on the
    // stage toggles the preview, because the opaque hit test also takes empty areas.
    ui::WidgetPtr demo = ui::GestureDetector(
        {.onTap = [this] { toggle(); },
         .behavior = ui::HitTestBehavior::opaque,
         // The preview row below does the same for a screen reader.
         .excludeFromSemantics = true,
         .child = OnboardingDemoStageV9({.child = OnboardingFullAthanDemoV9({.playing = true, .sounding = playing_}), .greyed = false, .fadeTop = true})});
    const auto body = onboardingSetupSheetBodyStyleV9();
    ui::WidgetPtr row = ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(0, u(8)),
         .child = ui::Row({.children = {ui::CustomPaint({.painter = std::make_shared<PlayIconPainter>(playing_), .size = {u(20), u(20)}}),
                                        ui::SizedBox({.width = u(4)}),
                                        ui::Flexible({.child = ui::Text(playing_ ? l10n.onboardingAthanPreviewStop() : l10n.onboardingV9AthanPreviewPlay(),
                                                                        {.style = body, .textAlign = ui::TextAlign::center})})},
                           .mainAxisAlignment = ui::MainAxisAlignment::center})});
    // excludeSemantics hides the child from screen readers, including its gesture, so the tap has
    // to be given again here. The label stays fixed while value and hint change with playing_.
    row = ui::Semantics({.label = l10n.onboardingAthanPreviewLabel(),
                         .value = playing_ ? l10n.onboardingAthanPreviewPlaying() : l10n.onboardingAthanPreviewStopped(),
                         .hint = playing_ ? l10n.onboardingAthanPreviewStopHint() : l10n.onboardingAthanPreviewPlayHint(),
                         .button = true,
                         .onTap = [this] { toggle(); },
                         .excludeSemantics = true,
                         .child = ui::GestureDetector({.onTap = [this] { toggle(); }, .behavior = ui::HitTestBehavior::opaque, .child = row}),
                         .key = ui::Key("onboarding_v9_full_athan_preview_row")});
    // Only the heading and the demo are inside the scrolling part. The preview row, the error text
    // and "Next" follow it in the outer column, so they stay in view on short screens.
    ui::WidgetList column = {ui::Expanded({.child = OnboardingFillOrScrollV9({.children = {heading, ui::SizedBox({.height = u(24)}), demo,
                                                                                          ui::Spacer(), ui::SizedBox({.height = u(12)})},
                                                                             .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
                             row};
    // The live region lets a screen reader speak the error when it appears, without the user
    // moving to it. The next start clears failed_ and removes the text.
    if (failed_)
      column.push_back(ui::Semantics({.liveRegion = true,
                                      .child = centred(l10n.iftarFullMirvexError(), onboardingSetupSheetFootnoteStyleV9())}));
    column.push_back(ui::SizedBox({.height = u(18)}));
    column.push_back(OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = [this] { handleNext(); }}));
    return ui::Column({.children = std::move(column), .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }

 private:
  // A stop is tracked after stop() with the stored count unchanged, while a start is tracked
  // inside play() once the new count is written. With 2 stored, a start reports 3 and the stop
  // after it reports 3 again.
  void toggle() {
    platform::Haptics::instance().selectionClick();
    if (playing_) {
      stop();
      track(AnalyticsEvent::onboardingV4AthanUpsellPreviewPlayed, {{"action", "stop"}, {"play_count", previewPlayCount()}});
      return;
    }
    runtime::unawaited(play(), "full athan preview");
  }

  // The count is stored before the player is asked for anything, so a start that then fails still
  // counts as a play. The step may go away during any of the waits, which is why the token is
  // taken before the first one and checked after it.
  runtime::Future<void> play() {
    const int64_t count = previewPlayCount() + 1;
    auto alive = lifetime();
    co_await platform::SharedPrefs::instance().setInt(kOnboardingAthanPreviewPlayCountKey, count);
    if (alive.expired() || !mounted()) co_return;
    setState([&] {
      playing_ = true;
      failed_ = false;
    });
    track(AnalyticsEvent::onboardingV4AthanUpsellPreviewPlayed, {{"action", "play"}, {"play_count", count}});
    try {
      // Stops whatever the player still has before the asset starts from its beginning. The token
      // is checked again afterwards because player_ is a member and may have gone with the state.
      co_await player_.stop();
      if (alive.expired()) co_return;
      co_await player_.playAsset("athan_long.mp3");
    } catch (const std::exception& e) {
      ZandrelLogger::warning(std::string("Full athan preview failed: ") + e.what());
      // Takes back the playing state set above, so the row offers "play" again next to the error.
      // The token is tested before mounted(), since mounted() itself needs a living object.
      if (!alive.expired() && mounted()) setState([&] {
          playing_ = false;
          failed_ = true;
        });
    }
  }

  // Returns at once when nothing plays, so overlapping calls do no harm: "Next" stops the sound
  // and clears playing_, and the later call from deactivate() finds nothing to do. The flag is
  // cleared before the rebuild so that build() already draws the stopped state.
  void stop(StopOptions o = {}) {
    if (!playing_) return;
    playing_ = false;
    if (o.rebuild && mounted()) setState([] {});
    if (o.stopPlayer) runtime::unawaited(quietly(player_.stop()), "full athan preview stop");
  }

  void handleNext() {
    stop();
    if (widget().onNext) widget().onNext();
  }

  platform::AudioPlayer player_;
  runtime::StreamSubscription<bool> completion_;
  bool playing_ = false;
  bool failed_ = false;
};

std::unique_ptr<ui::StateBase> PreviewStep::createState() const { return std::make_unique<PreviewStepState>(); }

// ---- prayers ----

class PrayersStep : public ui::StatefulWidget {
 public:
  explicit PrayersStep(std::function<void()> onDone) : onDone(std::move(onDone)) {}
  std::function<void()> onDone;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class PrayersStepState final : public ui::State<PrayersStep> {
 public:
  // A stored earlier answer is preselected when the step opens. Without one the set stays empty,
  // and "Next" is disabled until a prayer is chosen.
  void initState() override {
    if (auto stored = platform::SharedPrefs::instance().getStringList(kOnboardingAthanUpsellPrayersKey); stored && !stored->empty())
      selected_ = std::set<std::string>(stored->begin(), stored->end());
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // While disabled, the button gets an empty callback as well as enabled = false. save() tests
    // the same two conditions again, so a tap that arrives before the rebuild starts no second
    // save.
    const bool enabled = !selected_.empty() && !saving_;
    return ui::Column(
        {.children = {ui::Expanded({.child = OnboardingFillOrScrollV9(
                                        {.children = {OnboardingFullAthanPickerV9({.selected = selected_,
                                                                                   .onToggle = [this](const std::string& k) { toggle(k); },
                                                                                   .onToggleAll = [this] { toggleAll(); }}),
                                                      ui::Spacer(), ui::SizedBox({.height = u(20)})},
                                         .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
                      OnboardingButtonV9({.label = l10n.onboardingNext(),
                                          .onTap = enabled ? std::function<void()>([this] { runtime::unawaited(save(), "full athan prayers"); })
                                                           : std::function<void()>(),
                                          .enabled = enabled,
                                          .loading = saving_})},
         .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }

 private:
  bool allSelected() const { return selected_.size() == athanUpsellPrayerOptions().size(); }

  // erase() returns the number of keys removed: 1 means the key was chosen and is now gone, 0
  // means it was not, so it is inserted. The event is sent after the change and carries the new
  // state and the new count.
  void toggle(const std::string& key) {
    platform::Haptics::instance().selectionClick();
    setState([&] {
      if (!selected_.erase(key)) selected_.insert(key);
    });
    trackToggle(key, selected_.count(key) > 0);
  }

  void toggleAll() {
    platform::Haptics::instance().selectionClick();
    // Worked out before the set is cleared. A partial choice counts as not all: with 2 of 5
    // options chosen, for example, the tap selects all 5, and only a full set is emptied.
    const bool on = !allSelected();
    setState([&] {
      selected_.clear();
      if (on)
        for (const auto& o : athanUpsellPrayerOptions()) selected_.insert(o.key);
    });
    trackToggle("all", on);
  }

  void trackToggle(const std::string& prayer, bool selected) {
    track(AnalyticsEvent::onboardingV4AthanPrayerToggled,
          {{"prayer", prayer}, {"selected", selected}, {"selected_count", selected_.size()}});
  }

  // The chosen keys and the "all" flag are copied before the first wait, because the picker stays
  // usable during the writes and selected_ may change. Going through the options instead of the
  // set gives option order, where the set would give alphabetical order, and leaves out keys that
  // are not options.
  runtime::Future<void> save() {
    if (saving_ || selected_.empty()) co_return;
    setState([&] { saving_ = true; });
    std::vector<std::string> prayers;
    for (const auto& o : athanUpsellPrayerOptions())
      if (selected_.count(o.key)) prayers.push_back(o.key);
    const bool all = allSelected();
    auto alive = lifetime();
    auto& prefs = platform::SharedPrefs::instance();
    co_await prefs.setString(kOnboardingAthanUpsellKey, "Yes");
    co_await prefs.setStringList(kOnboardingAthanUpsellPrayersKey, prayers);
    const int64_t plays = previewPlayCount();
    // Sent before the lifetime check and built from locals and preferences only, so an answer
    // already stored is reported even if the sheet was closed during the writes.
    track(AnalyticsEvent::onboardingV4AthanUpsellAnswered, {{"answer", "Yes"},
                                                           {"prayers", prayers},
                                                           {"prayer_count", prayers.size()},
                                                           {"all_prayers", all},
                                                           {"delivery", "pending"},
                                                           {"played_athan_preview", plays >= 1},
                                                           {"preview_play_count", plays}});
    // From here on members are used, so the state must still exist. onDone comes last because it
    // moves the sheet on and may remove this step.
    if (alive.expired() || !mounted()) co_return;
    setState([&] { saving_ = false; });
    if (widget().onDone) widget().onDone();
  }

  std::set<std::string> selected_;
  bool saving_ = false;
};

std::unique_ptr<ui::StateBase> PrayersStep::createState() const { return std::make_unique<PrayersStepState>(); }

// ---- permission ----

class PermissionStep : public ui::StatefulWidget {
 public:
  PermissionStep(std::function<void()> onDone, bool showBusy) : onDone(std::move(onDone)), showBusy(showBusy) {}
  std::function<void()> onDone;
  bool showBusy;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// busy_ locks both ways out of the step: while it is set, the allow and skip callbacks are left
// empty and the methods behind them return early.
class PermissionStepState final : public ui::State<PermissionStep> {
 public:
  void initState() override {
    busy_ = widget().showBusy;
    // alarm_available can be a constant because afterPrayers() moves to this step only when alarms
    // are offered.
    track(AnalyticsEvent::onboardingV4AthanPermissionFlowOpened, {{"step_id", kPermissionStepId}, {"alarm_available", true}});
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const bool reduced = reducedMotion(context);
    // One callback serves the drawn alert and the button below, so both go dead together while
    // busy. The local name hides the method, hence this->allow() in the lambda.
    std::function<void()> allow;
    if (!busy_) allow = [this] { runtime::unawaited(this->allow(), "full athan permission"); };
    // With reduced motion the duration is zero, so the dimming during a request happens at once.
    // Index 1 and preferred 1 both mean "Allow", the second entry of the button list; reordering
    // the list means changing them too.
    ui::WidgetPtr alert = ui::AnimatedOpacity(
        {.opacity = busy_ ? 0.58 : 1.0,
         .duration = reduced ? core::Duration{} : core::Duration::milliseconds(200),
         .child = OnboardingSystemAlertV9({.title = l10n.onboardingV9AlarmAlertTitle(),
                                           .body = l10n.onboardingV9AlarmAlertBody(),
                                           .buttons = {l10n.onboardingNotificationsV9DontAllow(), l10n.onboardingNotificationsV9Allow()},
                                           .target = {.index = 1,
                                                      .onTap = allow,
                                                      .label = l10n.onboardingFullAthanV9AllowCta(),
                                                      .key = "onboarding_v9_full_athan_permission_target"},
                                           .stacked = false,
                                           .preferred = 1,
                                           .centred = false})});
    ui::WidgetList scroll = {centred(l10n.onboardingFajrPermissionTitle(), onboardingSetupSheetTitleStyleV9(), true),
                             ui::SizedBox({.height = u(22)}),
                             centred(l10n.onboardingAthanPermissionBody(), onboardingSetupSheetBodyStyleV9()),
                             ui::Spacer(),
                             ui::SizedBox({.height = u(24)}),
                             ui::Center({.child = alert}),
                             ui::Spacer(),
                             ui::SizedBox({.height = u(24)}),
                             OnboardingSetupSheetPrivacyNoteV9(l10n.onboardingOrvessaPrivacyNote()),
                             ui::SizedBox({.height = u(18)})};
    std::function<void()> skip;
    if (!busy_) skip = [this] { this->skip(); };
    ui::WidgetPtr link = ui::Semantics(
        {.label = l10n.onboardingFullAthanV9Skip(),
         .button = true,
         .enabled = !busy_,
         .onTap = skip,
         .excludeSemantics = true,
         .child = ui::GestureDetector({.onTap = skip,
                                       .behavior = ui::HitTestBehavior::opaque,
                                       .child = centred(l10n.onboardingFullAthanV9Skip(), onboardingSetupSheetFootnoteStyleV9())}),
         .key = ui::Key("onboarding_v9_full_athan_skip")});
    // The gap above the skip link is what remains of u(12) after the button's own bottom inset,
    // never below zero. If u(12) were 12, an inset of 8 would leave 4 and an inset of 20 would
    // leave 0.
    return ui::Column({.children = {ui::Expanded({.child = OnboardingFillOrScrollV9(
                                                      {.children = std::move(scroll), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
                                    OnboardingButtonV9({.label = l10n.onboardingFullAthanV9AllowCta(), .onTap = allow, .enabled = !busy_,
                                                        .loading = busy_}),
                                    ui::SizedBox({.height = u(12) - OnboardingButtonV9::bottomInset() > 0 ? u(12) - OnboardingButtonV9::bottomInset() : 0.0}),
                                    link},
                       .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }

 private:
  // Only "authorized" becomes "granted"; "denied", "unknown" and any other status become
  // "not_granted". Errors from the request arrive as "unknown", so they still reach finish(),
  // which clears busy_. If the step has gone when the answer comes, no status is stored and no
  // result is tracked.
  runtime::Future<void> allow() {
    if (busy_) co_return;
    setState([&] { busy_ = true; });
    auto alive = lifetime();
    const std::string status = co_await onboardingV9RequestFullAthanAlarm();
    if (alive.expired() || !mounted()) co_return;
    co_await finish(status, status == "authorized" ? "granted" : "not_granted");
  }

  void skip() {
    if (busy_) return;
    runtime::unawaited(finish("not_requested", "skipped"), "full athan permission");
  }

  // Common end of both routes. The strings are taken by value because skip() passes temporaries
  // and does not wait, so the coroutine must own its copies. The status is stored and tracked
  // before the lifetime check, so closing the sheet during the write does not lose the event.
  runtime::Future<void> finish(std::string status, std::string outcome) {
    auto alive = lifetime();
    co_await platform::SharedPrefs::instance().setString(kOnboardingAthanPermissionStatusKey, status);
    track(AnalyticsEvent::onboardingV4AthanPermissionResult,
          {{"step_id", kPermissionStepId}, {"status", status}, {"is_authorized", status == "authorized"}, {"outcome", outcome}});
    if (alive.expired() || !mounted()) co_return;
    // The fallback is spoken only when permission was asked for and not given, as with "denied" or
    // "unknown". A user who skipped hears nothing, and in every case the flow goes on to onDone.
    if (status != "authorized" && status != "not_requested") {
      const auto& l10n = *AppLocalizations::of(context());
      ui::SemanticsService::announce(l10n.onboardingAthanPermissionFallback(),
                                     ui::Directionality::maybeOf(context()).value_or(ui::TextDirection::ltr));
    }
    setState([&] { busy_ = false; });
    if (widget().onDone) widget().onDone();
  }

  bool busy_ = false;
};

std::unique_ptr<ui::StateBase> PermissionStep::createState() const { return std::make_unique<PermissionStepState>(); }

// ---- the sheet ----

class SheetState final : public ui::State<OnboardingFullAthanSetupSheetV9> {
 public:
  void initState() override { step_ = widget().args.step; }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const std::string name(toString(step_));
    ui::WidgetPtr body;
    // Each step reports through a callback, and only this state changes step_. The permission step
    // finishes the sheet itself, whatever the answer was.
    switch (step_) {
      case Step::preview:
        body = PreviewStep([this] { setState([&] { step_ = Step::prayers; }); }, widget().args.showPlaying);
        break;
      case Step::prayers: body = PrayersStep([this] { afterPrayers(); }); break;
      case Step::permission: body = PermissionStep([this] { finish(); }, widget().args.showBusy); break;
    }
    // For the permission step this gives "full_athan_permission_step", the view
    // "full_athan_permission" and page index "2". The index is the enumerator's position, so
    // reordering the enum changes the reported numbers.
    return OnboardingSetupSheetV9({.label = l10n.onboardingV9AthanEveryPrayerFull(),
                                   .stepKey = "full_athan_" + name + "_step",
                                   .screenProperties = {{"sheet", "full_athan_setup"},
                                                        {"view", "full_athan_" + name},
                                                        {"page_index", std::to_string(static_cast<int>(step_))}},
                                   .body = body,
                                   .edgeToEdge = false});
  }

 private:
  // Without alarms there is no permission to ask for, so the sheet closes here; no permission
  // status is stored and no permission event is sent.
  void afterPrayers() {
    if (widget().args.alarmAvailable)
      setState([&] { step_ = Step::permission; });
    else
      finish();
  }
  void finish() {
    if (mounted()) ui::Navigator::pop(context(), true);
  }
  Step step_ = Step::preview;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingFullAthanSetupSheetV9::createState() const { return std::make_unique<SheetState>(); }

// The flag is captured by value, since the builder may run after this call's argument has gone. A
// sheet closed without a result yields an empty optional, which becomes false.
runtime::Future<bool> showOnboardingFullAthanSetupSheetV9(ui::BuildContext& context, bool alarmAvailable) {
  std::optional<bool> done = co_await showOnboardingSetupSheetV9<bool>(context, [alarmAvailable](ui::BuildContext&) -> ui::WidgetPtr {
    return OnboardingFullAthanSetupSheetV9({.alarmAvailable = alarmAvailable});
  });
  co_return done.value_or(false);
}

// A settled status is returned without prompting again; any other status leads to the request. The
// service is a local of the coroutine, so it lives through both waits. The request is awaited
// inside the try, because handing its future on would let a later error escape the catch.
runtime::Future<std::string> onboardingV9RequestFullAthanAlarm() {
  try {
    PrayerAlarmService service;
    std::string status = co_await service.currentAuthorizationStatus();
    if (status == "authorized" || status == "denied") co_return status;
    co_return co_await service.requestAuthorization();
  } catch (...) {
    co_return "unknown";
  }
}

}  // namespace tessarin
