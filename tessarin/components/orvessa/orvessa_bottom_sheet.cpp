/*
 * Builds the Orvessa settings sheet and runs the actions behind it: asking for permission,
 * switching the feature, choosing apps and opening the support form. The content is a list of
 * controls whose builders read the sheet's state and call back into it. Build refreshes the
 * manager pointers and the menstruation flag that those builders and actions use, so it has to run
 * before any of them. Actions that may open system prompts go through guarded, which lets one run
 * at a time and marks the sheet busy. As the sheet can close during a wait, the actions copy what
 * they need first and check that the state is alive before touching it again.
 */
#include "tessarin/components/orvessa/orvessa_bottom_sheet.h"

#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/menstruation_state_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/effective_prayer_window.h"
#include "tessarin/components/support/support_report_launcher.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/zandrel_icons.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

using State = OrvessaBottomSheetState;
using Control = SettingsControl<State>;
constexpr ui::Color kWhite{0xFFFFFFFF};

double s(double v) { return Dimensions::dynamicSizeOf(v); }

ui::WidgetPtr gap(double height) { return ui::SizedBox({.height = s(height)}); }

// Puts the space below a row inside the row's own widget, so a control that returns nothing()
// leaves no gap behind.
ui::WidgetPtr withGap(ui::WidgetPtr row, double height) {
  return ui::Column({.children = {std::move(row), gap(height)},
                     .mainAxisSize = ui::MainAxisSize::min,
                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

ui::WidgetPtr nothing() { return ui::SizedBox({}); }

ui::TextStyle titleStyle(double size = 15) {
  return ui::TextStyle{.color = kWhite, .fontSize = s(size), .fontWeight = ui::FontWeight::w600};
}
ui::TextStyle bodyStyle(double opacity = 0.6) {
  return ui::TextStyle{.color = kWhite.withOpacity(opacity), .fontSize = Dimensions::fontSize13()};
}

ui::WidgetPtr card(ui::WidgetPtr child, ui::Color color = ZandrelColor::deepNavy) {
  return ui::Container({.padding = ui::EdgeInsets::all(s(16)),
                        .decoration = ui::BoxDecoration{.color = color, .borderRadius = ui::BorderRadius::circular(s(12))},
                        .child = std::move(child)});
}

// A button for screen readers and touch, labelled with its title.
ui::WidgetPtr tappable(const std::string& label, std::function<void()> onTap, ui::WidgetPtr child) {
  // The label replaces the child's semantics, and with them the detector's own tap action, so
  // onTap is given to both widgets: one serves screen readers, the other touch. The opaque hit
  // test makes the empty space between the child's parts react too.
  return ui::Semantics({.label = label,
                        .button = true,
                        .onTap = onTap,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector(
                            {.onTap = onTap, .behavior = ui::HitTestBehavior::opaque, .child = std::move(child)})});
}

ui::WidgetPtr coralBanner(ui::WidgetPtr icon, const std::string& title, const std::string& body) {
  return card(ui::Row({.children = {std::move(icon), ui::SizedBox({.width = s(12)}),
                                    ui::Expanded({.child = ui::Column(
                                                      {.children = {ui::Text(title, {.style = ui::TextStyle{
                                                                                         .color = ZandrelColor::navy,
                                                                                         .fontSize = s(14),
                                                                                         .fontWeight = ui::FontWeight::w700}}),
                                                                    gap(4),
                                                                    ui::Text(body, {.style = ui::TextStyle{
                                                                                        .color = ZandrelColor::navy.withOpacity(0.85),
                                                                                        .fontSize = Dimensions::fontSize12()}})},
                                                       .mainAxisSize = ui::MainAxisSize::min,
                                                       .crossAxisAlignment = ui::CrossAxisAlignment::start})})},
                       .crossAxisAlignment = ui::CrossAxisAlignment::center}),
              ZandrelColor::coral);
}

// Lets a void callback start a coroutine without waiting for it. The text names the work for
// runtime::unawaited.
void spawn(runtime::Future<void> f, const char* what) { runtime::unawaited(std::move(f), what); }

}  // namespace

// Returns a reference to one static function, so assigning to the result installs the hook for
// every sheet opened later. It starts out empty, and callers must test it before calling.
std::function<bool(ui::BuildContext&)>& OrvessaBottomSheet::menstruationModeOf() {
  static std::function<bool(ui::BuildContext&)> hook;
  return hook;
}

std::unique_ptr<ui::StateBase> OrvessaBottomSheet::createState() const { return std::make_unique<OrvessaBottomSheetState>(); }

// Lists the controls in the order they appear. Titles are given as getters of AppLocalizations and
// resolved through titleOf(c) while building, so one definition serves every language. The
// builders capture nothing and receive the state as an argument.
SettingsControlCollection<State> orvessaSettingsControls() {
  // Makes one numbered instruction. The id is also the numeral drawn in front of the text, so
  // changing it changes what the user sees.
  auto step = [](std::string id, SettingsSearchText::Getter title, SettingsSearchText::Getter body) {
    return Control{.id = id,
                   .title = SettingsSearchText(title),
                   .subtitle = SettingsSearchText(body),
                   .builder = [](ui::BuildContext& c, State&, const Control& self) -> ui::WidgetPtr {
                     return ui::Padding(
                         {.padding = ui::EdgeInsets::only(0, s(12), 0, 0),
                          .child = ui::Row(
                              {.children = {ui::SizedBox({.width = s(24),
                                                          .child = ui::Text(self.id, {.style = ui::TextStyle{
                                                                                          .color = ZandrelColor::peach,
                                                                                          .fontSize = s(15),
                                                                                          .fontWeight = ui::FontWeight::w700}})}),
                                            ui::Expanded({.child = ui::Column(
                                                              {.children = {ui::Text(self.titleOf(c), {.style = titleStyle(14)}),
                                                                            gap(2),
                                                                            ui::Text(self.subtitleOf(c), {.style = bodyStyle(0.5)})},
                                                               .mainAxisSize = ui::MainAxisSize::min,
                                                               .crossAxisAlignment = ui::CrossAxisAlignment::start})})},
                               .crossAxisAlignment = ui::CrossAxisAlignment::start})});
                   }};
  };

  SettingsControlCollection<State> out;
  out.controls.push_back(Control{
      .id = "header",
      .title = SettingsSearchText(&AppLocalizations::settingsOrvessa),
      .subtitle = SettingsSearchText(&AppLocalizations::orvessaSettingsBody),
      .builder = [](ui::BuildContext& c, State&, const Control& self) -> ui::WidgetPtr {
        return withGap(
            ui::Column({.children = {ui::Row({.children = {ui::Flexible({.child = ui::Semantics(
                                                                             {.header = true,
                                                                              .child = ui::Text(self.titleOf(c),
                                                                                                {.style = ui::TextStyle{
                                                                                                     .color = kWhite,
                                                                                                     .fontSize = s(22),
                                                                                                     .fontWeight = ui::FontWeight::w500,
                                                                                                     .fontFamily = "Poppins"}})})}),
                                                           ui::SizedBox({.width = s(8)}), LabsTag()},
                                              .crossAxisAlignment = ui::CrossAxisAlignment::center}),
                                     gap(8), ui::Text(self.subtitleOf(c), {.style = bodyStyle(0.5)})},
                        .mainAxisSize = ui::MainAxisSize::min,
                        .crossAxisAlignment = ui::CrossAxisAlignment::start}),
            16);
      }});
  out.controls.push_back(Control{
      .id = "menstruation",
      .title = SettingsSearchText(&AppLocalizations::orvessaPausedTitle),
      .subtitle = SettingsSearchText(&AppLocalizations::orvessaPausedBody),
      .builder = [](ui::BuildContext& c, State& state, const Control& self) -> ui::WidgetPtr {
        const auto& m = state.orvessa();
        // The paused banner needs the mode to be on and the feature to be authorised or enabled;
        // somebody who never set it up has nothing that could be paused. The permission banner
        // requires neither authorised nor enabled, so the two never show together.
        if (!state.menstruationOn() || !(m.authorized() || m.enabled())) return nothing();
        return withGap(
            ui::MergeSemantics(coralBanner(ImageAssetWidget({.assetName = "menstruation_icon.svg",
                                                             .height = s(28),
                                                             .width = s(28),
                                                             .color = ZandrelColor::navy}),
                                           self.titleOf(c), self.subtitleOf(c))),
            16);
      }});
  out.controls.push_back(Control{
      .id = "permission",
      .title = SettingsSearchText(&AppLocalizations::orvessaPermissionTitle),
      .subtitle = SettingsSearchText(&AppLocalizations::orvessaPermissionBody),
      .builder = [](ui::BuildContext& c, State& state, const Control& self) -> ui::WidgetPtr {
        const auto& m = state.orvessa();
        // While the manager is loading, the permission state may not be known yet, so the banner
        // stays hidden instead of flashing up for a user who has already agreed.
        if (m.loading() || m.authorized() || m.enabled()) return nothing();
        // The tap callback keeps a pointer to the state, as it runs after this builder has
        // returned.
        State* st = &state;
        return withGap(tappable(self.titleOf(c), [st] { spawn(st->requestPermission(), "Screen Time permission"); },
                                coralBanner(ZandrelIconView(ZandrelIcon::warning, s(28), ZandrelColor::navy),
                                            self.titleOf(c), self.subtitleOf(c))),
                       16);
      }});
  out.controls.push_back(Control{
      .id = "enable",
      .title = SettingsSearchText(&AppLocalizations::orvessaName),
      .subtitle = SettingsSearchText(&AppLocalizations::orvessaToggleBody),
      .builder = [](ui::BuildContext& c, State& state, const Control& self) -> ui::WidgetPtr {
        // Pausing fades the row and blocks the switch but does not change the stored setting. The
        // IgnorePointer below also covers the busy time, and that matters for switching off:
        // switchFeature(false) does not go through guarded, so this is what keeps it from crossing
        // a running action.
        bool paused = state.menstruationOn();
        State* st = &state;
        // The switch's value comes from the manager, not from this callback's argument, so if
        // permission is refused the row still shows the feature as off.
        std::function<void(bool)> onChanged = [st](bool on) { spawn(st->switchFeature(on), "app blocking switch"); };
        ui::WidgetPtr row = card(ui::Row(
            {.children = {ui::Expanded({.child = ui::Column({.children = {ui::Text(self.titleOf(c), {.style = titleStyle()}),
                                                                          gap(4),
                                                                          ui::Text(self.subtitleOf(c), {.style = bodyStyle(0.5)})},
                                                             .mainAxisSize = ui::MainAxisSize::min,
                                                             .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                          ui::SizedBox({.width = s(12)}),
                          ui::IgnorePointer({.ignoring = paused || state.isBusy(),
                                             .child = ZandrelSwitch({.value = state.orvessa().enabled(),
                                                                     .onChanged = onChanged,
                                                                     .analyticsSetting = "orvessa",
                                                                     .label = self.titleOf(c)})})},
             .crossAxisAlignment = ui::CrossAxisAlignment::center}));
        return withGap(ui::Opacity({.opacity = paused ? 0.5 : 1.0, .child = row}), 12);
      }});
  out.controls.push_back(Control{
      .id = "apps",
      .title = SettingsSearchText(&AppLocalizations::orvessaBlockedApps),
      .subtitle = SettingsSearchText(&AppLocalizations::orvessaSelectAppsBody),
      .builder = [](ui::BuildContext& c, State& state, const Control& self) -> ui::WidgetPtr {
        const auto& m = state.orvessa();
        const auto* l10n = AppLocalizations::of(c);
        // With apps chosen, the line shows their number, for example the text for 3; with none
        // chosen, or without localizations, it shows the control's own subtitle.
        std::string under = m.appsSelected() && l10n ? l10n->orvessaSelectedAppsCount(m.appCount()) : self.subtitleOf(c);
        State* st = &state;
        ui::WidgetPtr row = card(ui::Row(
            {.children = {ui::Expanded({.child = ui::Column({.children = {ui::Text(self.titleOf(c), {.style = titleStyle()}),
                                                                          gap(4), ui::Text(under, {.style = bodyStyle(0.5)})},
                                                             .mainAxisSize = ui::MainAxisSize::min,
                                                             .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                          ZandrelIconView(ZandrelIcon::chevron, s(22), kWhite.withOpacity(0.6))},
             .crossAxisAlignment = ui::CrossAxisAlignment::center}));
        // The tap does not depend on the switch: apps can be chosen while the feature is off, and
        // selectApps then starts no blocking.
        return withGap(
            ui::MergeSemantics(tappable(self.titleOf(c), [st] { spawn(st->selectApps(), "app selection"); }, row)), 24);
      }});
  // A control with children: its builder draws the card and the heading and places the rendered
  // steps beneath them.
  Control instructions{
      .id = "instructions",
      .title = SettingsSearchText(&AppLocalizations::orvessaHowItWorks),
      .builder = [](ui::BuildContext& c, State& state, const Control& self) -> ui::WidgetPtr {
        ui::WidgetList column{ui::Row({.children = {ui::Semantics({.header = true,
                                                                   .child = ui::Text(self.titleOf(c), {.style = titleStyle(16)})}),
                                                    ui::SizedBox({.width = s(6)}),
                                                    ZandrelIconView(ZandrelIcon::help, s(18), ZandrelColor::peach)}})};
        // The children are rendered with the same context and state as the parent and end up
        // inside its card, not as rows of the sheet.
        for (auto& child : self.renderChildren(c, state)) column.push_back(std::move(child));
        return withGap(card(ui::Column({.children = std::move(column),
                                        .mainAxisSize = ui::MainAxisSize::min,
                                        .crossAxisAlignment = ui::CrossAxisAlignment::start}),
                            kWhite.withOpacity(0.06)),
                       24);
      }};
  // The children must be set before the control is moved into the list, since instructions is not
  // usable as a source afterwards.
  instructions.children = {step("1", &AppLocalizations::orvessaStepOneTitle, &AppLocalizations::orvessaStepOneBody),
                           step("2", &AppLocalizations::orvessaStepTwoTitle, &AppLocalizations::orvessaStepTwoBody),
                           step("3", &AppLocalizations::orvessaStepThreeTitle, &AppLocalizations::orvessaStepThreeBody)};
  out.controls.push_back(std::move(instructions));
  // A picture only: it has no title, and the image is left out of the semantics tree.
  out.controls.push_back(Control{
      .id = "screenshot",
      .builder = [](ui::BuildContext&, State&, const Control&) -> ui::WidgetPtr {
        return withGap(ui::ClipRRect({.borderRadius = ui::BorderRadius::circular(s(12)),
                                      .child = ui::Image::asset("assets/orvessa/orvessa_screenshot.webp",
                                                                {.fit = ui::BoxFit::contain, .excludeFromSemantics = true})}),
                       16);
      }});
  out.controls.push_back(Control{
      .id = "report",
      .title = SettingsSearchText(&AppLocalizations::reportAnIssue),
      .builder = [](ui::BuildContext& c, State& state, const Control& self) -> ui::WidgetPtr {
        State* st = &state;
        // The link is at least 44 by 44, and these limits are not scaled with s(). A width factor
        // of 1 makes the inner Center as wide as its text, so text 30 wide gets a target 44 wide
        // and text 120 wide one of 120.
        return ui::Center({.child = tappable(self.titleOf(c), [st] { spawn(st->openSupportForm(), "support form"); },
                                             ui::ConstrainedBox(
                                                 {.constraints = ui::BoxConstraints(44, ui::kInfinity, 44, ui::kInfinity),
                                                  .child = ui::Center({.widthFactor = 1.0,
                                                                       .child = ui::Text(self.titleOf(c),
                                                                                         {.style = ui::TextStyle{
                                                                                              .color = kWhite.withOpacity(0.7),
                                                                                              .fontSize = Dimensions::fontSize13(),
                                                                                              .decoration = ui::TextDecoration::underline}})})}))});
      }});
  return out;
}

// The completer is created here, before the first build, because build hands it to the route's
// callback and selectApps takes its future without a null check.
void OrvessaBottomSheetState::initState() {
  closed_ = std::make_shared<runtime::Completer<void>>();
  spawn(AnalyticsService::instance().track(AnalyticsEvent::orvessaSheetOpened), "orvessa_sheet_opened");
}

// Completes closed_ for the case where the route's callback has not done so, so that nobody
// waiting on it hangs. The test is needed because a completer may be completed only once.
void OrvessaBottomSheetState::dispose() {
  if (closed_ && !closed_->isCompleted()) closed_->complete();
  State::dispose();
}

// Besides drawing, this stores the dependencies the actions rely on. The Orvessa manager is
// watched, so its changes redraw the sheet; the prayer manager is only read, and it may be null.
ui::WidgetPtr OrvessaBottomSheetState::build(ui::BuildContext& context) {
  orvessa_ = &ui::watch<OrvessaStateManager>(context);
  prayers_ = ui::maybeRead<PrayerTimeManager>(context);
  // A provided manager decides alone, even when it says false. The hook is asked only when there
  // is no manager, and an empty hook counts as off.
  if (auto* menstruation = ui::maybeWatch<MenstruationStateManager>(context)) {
    menstruation_ = menstruation->isEnabled();
  } else {
    const auto& hook = OrvessaBottomSheet::menstruationModeOf();
    menstruation_ = hook && hook(context);
  }
  if (auto* route = ui::ModalRoute::of(context)) {
    // The route's closing, not the sheet's disposal after the animation, withdraws the picker.
    std::weak_ptr<runtime::Completer<void>> closed = closed_;
    // Build runs many times, so the flag keeps the route from collecting one callback per build.
    // The callback holds the completer weakly and does nothing if it is gone or already completed
    // by dispose.
    if (!watchedRoute_) {
      watchedRoute_ = true;
      route->popped().onComplete([closed](const runtime::Future<std::any>&) {
        if (auto c = closed.lock(); c && !c->isCompleted()) c->complete();
      });
    }
  }

  const auto& media = ui::MediaQuery::of(context);
  // The height is taken from what remains between the insets: 800 high with 40 above and 20 below
  // leaves 740, and 95 % of that is 703.
  double safeHeight = media.size.height - media.padding.top - media.padding.bottom;
  ui::WidgetPtr body;
  // The spinner shows only before the first load. Later reloads keep the rows on screen, so the
  // scroll position is not lost.
  if (!orvessa_->loadedOnce()) {
    body = ui::Center({.child = ui::CircularProgressIndicator({.color = ZandrelColor::coral})});
  } else {
    // The list is made anew on each build, and its builders see the fields that were refreshed
    // above.
    ui::WidgetList rows = orvessaSettingsControls().render(context, *this);
    rows.push_back(gap(24));
    // The bottom inset is added as padding inside the scroll view, so the last row can be scrolled
    // clear of it while the sheet's colour reaches the edge.
    body = ui::SingleChildScrollView(
        {.padding = ui::EdgeInsets::only(s(24), s(27), s(24), media.padding.bottom),
         .child = ui::Column({.children = std::move(rows), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }
  return ScreenshotScope(
      {.labels = {{"sheet", "orvessa"}},
       .child = ui::SizedBox(
           {.width = ui::kInfinity,
            .height = safeHeight * 0.95,
            .child = ui::DecoratedBox({.decoration = {.color = ZandrelColor::sheetNavy,
                                                      .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(s(15)), {})},
                                       .child = std::move(body)})})});
}

// Tells whether this sheet is still the route the user is looking at. Mounted is tested first
// because context() needs a mounted state. A sheet without a modal route counts as on top; one
// that is covered by another route or already popped does not.
bool OrvessaBottomSheetState::shownOnTop() {
  if (!mounted()) return false;
  auto* route = ui::ModalRoute::of(context());
  return !route || route->isCurrent();
}

// Follows the user's vibration setting, and vibrates when there is no prayer manager to ask.
void OrvessaBottomSheetState::lightHaptic() {
  if (!prayers_ || prayers_->vibrateEnabled()) ui::HapticFeedback::lightImpact();
}

// Runs one action at a time and keeps the sheet marked busy meanwhile. A call made while busy
// returns at once and is dropped, not queued. The action is taken by value for a reason: the
// lambdas passed in are coroutines that read their captures from the function object, so it has to
// stay in this frame until they finish.
runtime::Future<void> OrvessaBottomSheetState::guarded(std::function<runtime::Future<void>(std::weak_ptr<void>)> action) {
  if (isBusy_) co_return;
  setState([&] { isBusy_ = true; });
  // Handed to the action too, so that it can tell after its own waits whether the state still
  // exists.
  auto alive = lifetime();
  std::exception_ptr failure;
  try {
    co_await action(alive);
  } catch (...) {
    // The exception is kept instead of leaving at once, so that the busy flag is cleared first;
    // otherwise one failed request would leave the switch blocked for as long as the sheet is
    // open.
    failure = std::current_exception();
  }
  if (!alive.expired() && mounted()) setState([&] { isBusy_ = false; });
  // Passes the failure on to whoever holds the returned future, even if the sheet has gone in the
  // meantime.
  if (failure) std::rethrow_exception(failure);
}

runtime::Future<void> OrvessaBottomSheetState::requestPermission() {
  // The manager pointer is copied so that the action does not have to read it through this once it
  // has waited.
  OrvessaStateManager* orvessa = orvessa_;
  return guarded([this, orvessa](std::weak_ptr<void>) -> runtime::Future<void> {
    lightHaptic();
    co_await orvessa->requestAuthorization();
  });
}

// Starts blocking for the prayer window that is running now, so a change made in the middle of a
// window takes effect without waiting for the next one. Name and date are taken from the same
// window, and without a prayer manager there is no schedule and nothing happens.
runtime::Future<void> OrvessaBottomSheetState::blockRunningWindow(OrvessaStateManager& orvessa, PrayerTimeManager* prayers) {
  if (!prayers) co_return;
  EffectivePrayerWindow w = EffectivePrayerWindow::of(prayers->daySchedule());
  co_await orvessa.startBlockingIfCurrentPrayerIncomplete(w.prayerName, w.date);
}

runtime::Future<void> OrvessaBottomSheetState::switchFeature(bool on) {
  OrvessaStateManager* orvessa = orvessa_;
  PrayerTimeManager* prayers = prayers_;
  // Switching off needs neither permission nor the busy flag, and nothing of this state is touched
  // after the wait.
  if (!on) {
    lightHaptic();
    co_await orvessa->setEnabled(false);
    co_return;
  }
  co_await guarded([this, orvessa, prayers](std::weak_ptr<void> alive) -> runtime::Future<void> {
    lightHaptic();
    if (!orvessa->authorized()) {
      co_await orvessa->requestAuthorization();  // awaits: no state (the manager only, until the check below)
      // Authorisation is read again from the manager after the request. If the user refused, the
      // feature stays off.
      if (!orvessa->authorized()) co_return;
    }
    // This happens even if the sheet was closed during the permission request, as it needs only
    // the manager. What a closed sheet skips is the start of the running window below.
    co_await orvessa->setEnabled(true);
    if (alive.expired()) co_return;
    // The feature is enabled before blocking starts, and with no apps chosen there is nothing to
    // block.
    if (orvessa->appsSelected()) co_await blockRunningWindow(*orvessa, prayers);
  });
}

// Asks for permission if needed, opens the picker and then applies the new choice to the running
// window. The completer is copied as a shared pointer, so its future stays usable even if the
// state is disposed during a wait.
runtime::Future<void> OrvessaBottomSheetState::selectApps() {
  OrvessaStateManager* orvessa = orvessa_;
  PrayerTimeManager* prayers = prayers_;
  auto closed = closed_;
  co_await guarded([this, orvessa, prayers, closed](std::weak_ptr<void> alive) -> runtime::Future<void> {
    lightHaptic();
    if (!orvessa->authorized()) {
      co_await orvessa->requestAuthorization();
      // The lifetime check must come first, because shownOnTop() reads this object. Without these
      // checks the picker could open over a screen the user has moved on to.
      if (alive.expired() || !shownOnTop() || !orvessa->authorized()) co_return;
    }
    // The future tells the manager when the sheet closes, so the picker can be withdrawn with it.
    co_await orvessa->selectApps(closed->future());
    // Everything is checked again, since the sheet may have closed and the choice may be empty by
    // now. The enabled test keeps choosing apps from starting to block while the feature is
    // switched off.
    if (!alive.expired() && shownOnTop() && orvessa->enabled() && orvessa->appsSelected()) co_await blockRunningWindow(*orvessa, prayers);
  });
}

// The context and the prayer manager are read before the wait, and nothing of this state is used
// after it.
runtime::Future<void> OrvessaBottomSheetState::openSupportForm() {
  co_await openSupportReport(context(), "orvessa", prayers_);
}

// Finishes when the sheet's route closes. The transparent background lets the sheet's own rounded
// top corners show, and scroll control lets it reach the height it computes for itself.
runtime::Future<void> showOrvessaBottomSheet(ui::BuildContext& context) {
  co_await ui::showModalBottomSheet(context, {.builder = [](ui::BuildContext&) { return ui::WidgetPtr(OrvessaBottomSheet()); },
                                              .backgroundColor = ui::Color(0x00000000),
                                              .elevation = 0.0,
                                              .isScrollControlled = true,
                                              .routeSettings = {.name = "orvessa"}});
}

ui::WidgetPtr OrvessaBlockedAppPreview::build(ui::BuildContext&) const {
  return ui::ClipRect({.child = ui::Align({.alignment = alignment,
                                           .heightFactor = visibleHeightFraction,
                                           .child = ui::Image::asset("assets/onboarding/orvessa_blocked_app_demo.webp",
                                                                     {.width = s(width),
                                                                      .fit = ui::BoxFit::fitWidth,
                                                                      .alignment = ui::Alignment::topCenter(),
                                                                      .excludeFromSemantics = true})})});
}

}  // namespace tessarin
