/*
 * Runs a watch set-up sheet, a watch settings sheet and a card that invites the user to set the
 * watch up. The set-up sheet is a state machine fed by method-channel events: an event name
 * becomes a state, and the state picks the picture, the texts and the button. Its success event
 * writes a completion flag and a last-sync text; the card listens to the flag and hides, and the
 * settings sheet reads the text when it opens. The settings sheet also polls pairing and
 * reachability until the watch is connected. Since platform calls can finish after a widget is
 * gone, the state objects test a weak lifetime token before they redraw.
 */
#include "tessarin/components/settings/apple_watch_sheets.h"

#include <cmath>
#include <numbers>

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/shared_preferences.h"
#include "platform/url_launcher.h"
#include "platform/watch_connectivity.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/premium_features_setup_status.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/components/settings/feature_sheet_kit.h"
#include "tessarin/components/settings/watch_sync_text.h"
#include "tessarin/components/support/support_diagnostics_action.h"
#include "tessarin/components/support/support_report_launcher.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/animation/animation.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

using namespace feature_sheet;

namespace {

constexpr ui::Color kWhite{0xFFFFFFFF};
using State = AppleWatchSetupState;

// Lets callbacks that return nothing start a coroutine; the label goes along to unawaited.
void spawn(runtime::Future<void> f, const char* what) { runtime::unawaited(std::move(f), what); }

ui::TextStyle titleStyle(double size) {
  return ui::TextStyle{
      .color = kWhite, .fontSize = s(size), .fontWeight = ui::FontWeight::w600, .fontFamily = "Poppins"};
}
ui::TextStyle bodyStyle() {
  return ui::TextStyle{
      .color = kWhite.withOpacity(0.6), .fontSize = s(13), .fontWeight = ui::FontWeight::w500};
}

// The three states before syncing share the plain watch icon through the default case; build()
// dims it for notOpened to set that one apart.
const char* imageOf(State state) {
  switch (state) {
    case State::syncing:
      return "assets/watch_setup_sync.png";
    case State::error:
      return "assets/watch_setup_error.png";
    case State::complete:
      return "assets/watch_setup_success.png";
    default:
      return "assets/applewatch_icon.png";
  }
}

// One source for the viewed, tapped and dismissed events of the card, so the three carry the same
// properties and can be compared.
core::Json cardProperties() {
  return core::Json{{"card", "apple_watch"}, {"surface", "settings"}, {"carousel", "stacked_banners"}};
}

}  // namespace

// An empty result means that the sheet should close, not that the name is unknown. Unknown names
// fall through to error, so a new host event has to be added here or it will show as a failed
// set-up. For example, "syncing" gives State::syncing, "end" gives nullopt and an unlisted name
// gives State::error.
std::optional<AppleWatchSetupState> watchSetupStateForEvent(const std::string& method) {
  if (method == "end") return std::nullopt;
  if (method == "watchUninstalled") return State::notInstalled;
  if (method == "watchClosed") return State::notOpened;
  if (method == "watchOpened") return State::opened;
  if (method == "syncing") return State::syncing;
  if (method == "success") return State::complete;
  return State::error;
}

std::string WatchSetupStateData::title(State state, const AppLocalizations& l) {
  switch (state) {
    case State::notInstalled:
      return l.watchInstallTitle();
    case State::notOpened:
      return l.watchOpenTitle();
    case State::opened:
      return l.watchContinueTitle();
    case State::syncing:
      return l.watchSyncingTitle();
    case State::error:
      return l.watchFailedTitle();
    case State::complete:
      return l.watchCompleteTitle();
  }
  // The switch has no default case, so a compiler can warn when a new state lacks a text. This
  // return covers a value outside the enumerators and gives an empty title.
  return {};
}

std::string WatchSetupStateData::message(State state, const AppLocalizations& l) {
  switch (state) {
    case State::notInstalled:
      return l.watchInstallBody();
    case State::notOpened:
      return l.watchOpenBody();
    case State::opened:
      return l.watchContinueBody();
    case State::syncing:
      return l.watchSyncingBody();
    case State::error:
      return l.watchFailedBody();
    case State::complete:
      return l.watchCompleteBody();
  }
  return {};
}

// notInstalled is the only state with an action. build() tests the same state to enable the
// button, so a second state with a button needs a change in both places.
std::optional<std::string> WatchSetupStateData::buttonCTA(State state, const AppLocalizations& l) {
  if (state == State::notInstalled) return l.watchInstallAction();
  return std::nullopt;
}

// notReachable means paired but not answering as reachable, which is shown to the user as closed;
// see loadStatus() for how the three values are chosen.
std::string watchStatusText(WatchConnectionStatus status, const AppLocalizations& l) {
  switch (status) {
    case WatchConnectionStatus::connected:
      return l.watchConnected();
    case WatchConnectionStatus::notReachable:
      return l.watchClosed();
    case WatchConnectionStatus::notConnected:
      return l.watchNotConnected();
  }
  return {};
}

// --- set-up sheet ---

std::unique_ptr<ui::StateBase> AppleWatchSetupSheet::createState() const {
  return std::make_unique<AppleWatchSetupSheetState>();
}

runtime::Future<void> AppleWatchSetupSheet::dismiss(ui::BuildContext& context) {
  // The close button closes even when the companion does not answer: a sheet that cannot be
  // closed is worse than a missed notice.
  try {
    co_await platform::MethodChannel(kChannel).invokeMethod("watchSetupModalDismissed");
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("[AppleWatchSetup] watchSetupModalDismissed failed: ") + e.what());
  }
  // The sheet may have left the tree during the wait, for instance because an "end" event already
  // popped it. Popping again would then act on whatever route lies beneath.
  if (!context.mounted()) co_return;
  if (auto* nav = ui::Navigator::maybeOf(context)) nav->maybePop();
}

void AppleWatchSetupSheetState::initState() {
  state_ = widget().initial;
  // Must exist before the channel handler is set, because onHostEvent() uses rotation_ without a
  // null test. One run of the controller lasts two seconds and is one full turn of the picture.
  rotation_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::seconds(2)});
  // The handler is set before the installation state is requested below, so an event sent in
  // response already finds a receiver.
  platform::MethodChannel(AppleWatchSetupSheet::kChannel)
      .setMethodCallHandler([this, alive = lifetime()](const platform::MethodCall& call) {
        // The closure holds a raw this, so the token is tested before mounted() is called. The
        // host gets an empty JSON reply whether or not the event was used.
        if (!alive.expired() && mounted()) onHostEvent(call.method());
        return runtime::Future<core::Json>::value(core::Json());
      });
  // Without an answer the sheet keeps its state until the companion sends an event.
  runtime::unawaited(
      [](platform::MethodChannel channel) -> runtime::Future<void> {
        // The channel is a parameter and not a capture, because parameters are moved into the
        // coroutine's frame. Captures live in the lambda object, a temporary that is destroyed at
        // the end of this statement while the coroutine may still be waiting.
        try {
          co_await channel.invokeMethod("watchInstallationState");
        } catch (const std::exception& e) {
          ZandrelLogger::error(std::string("[AppleWatchSetup] watchInstallationState failed: ") + e.what());
        }
      }(platform::MethodChannel(AppleWatchSetupSheet::kChannel)),
      "watchInstallationState");
}

void AppleWatchSetupSheetState::dispose() {
  // Takes the handler off the channel so that later host events no longer reach this state, then
  // releases the animation controller before the base class is disposed.
  platform::MethodChannel(AppleWatchSetupSheet::kChannel).setMethodCallHandler(nullptr);
  if (rotation_) rotation_->dispose();
  ui::State<AppleWatchSetupSheet>::dispose();
}

// The null test lets this be asked before initState() has made the controller.
bool AppleWatchSetupSheetState::rotating() const { return rotation_ && rotation_->isAnimating(); }

void AppleWatchSetupSheetState::onHostEvent(const std::string& method) {
  // "end" only pops the sheet: the early return leaves the completion flag, the animation and the
  // shown state as they were.
  auto next = watchSetupStateForEvent(method);
  if (!next) {
    if (auto* nav = ui::Navigator::maybeOf(context())) nav->maybePop();
    return;
  }
  auto& status = PremiumFeaturesSetupStatusNotifier::instance();
  // A watch without the app cannot count as set up, so the flag is cleared, and the card, which
  // hides while the flag is true, may appear again. The states between notInstalled and complete,
  // and error too, leave the flag alone.
  if (*next == AppleWatchSetupState::notInstalled)
    spawn(status.setComplete(PremiumFeaturesSetupStatusNotifier::kWatchSetupComplete, false),
          "watch set-up flag");
  if (*next == AppleWatchSetupState::complete) {
    spawn(status.setComplete(PremiumFeaturesSetupStatusNotifier::kWatchSetupComplete, true),
          "watch set-up flag");
    // The sync text is written only when the preferences are ready; otherwise it is skipped and
    // the flag above is still set. The settings sheet reads the same key.
    if (platform::SharedPrefs::isInitialized()) {
      runtime::unawaited(
          platform::SharedPrefs::instance().setString(AppleWatchSetupSheet::kLastSyncKey,
                                                      storedWatchSyncText(core::DateTime::now(), false)),
          "watch last sync");
    }
  }
  // The picture turns only while syncing. Any other state stops the controller, including error,
  // so it does not go on ticking behind a still picture. repeat() runs until it is stopped, so
  // nothing waits for its future.
  if (*next == AppleWatchSetupState::syncing) {
    runtime::unawaited(rotation_->repeat(), "watch sync rotation");
  } else {
    rotation_->stop();
  }
  setState([&] { state_ = *next; });
}

runtime::Future<void> AppleWatchSetupSheetState::openAppStore() {
  try {
    // The app's own page is tried first. If the system reports that it cannot be opened, the bare
    // scheme is launched, which names no page.
    std::string page = "itms-watchs://apps/com.Tessarin.Tessarin";
    auto& launcher = platform::UrlLauncher::instance();
    if (!(co_await launcher.canLaunch(page))) page = "itms-watchs://";
    co_await launcher.launch(page, platform::LaunchMode::externalApplication);
  } catch (...) {
    // The tap that started this does not wait for a result, so a failed launch ends in the log and
    // the sheet stays as it was.
    ZandrelLogger::error("[AppleWatchSetup] Error opening Watch app");
  }
}

ui::WidgetPtr AppleWatchSetupSheetState::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  ui::WidgetPtr image = ui::Image::asset(imageOf(state_), {.height = s(85), .excludeFromSemantics = true});
  if (state_ == AppleWatchSetupState::notOpened) image = ui::Opacity({.opacity = 0.3, .child = image});
  if (state_ == AppleWatchSetupState::syncing) {
    // The builder captures its own copy of the controller handle and not this. The value runs from
    // 0 to 1 and is scaled to radians, so 0.25 becomes a quarter turn. The picture is passed as
    // child, which lets each frame rotate it without building it again.
    auto controller = rotation_;
    image = ui::AnimatedBuilder(
        {.listenable = ui::Listenable(controller),
         .builder = [controller](ui::BuildContext&, const ui::WidgetPtr& child) -> ui::WidgetPtr {
           return ui::Transform::rotate(controller->value() * 2 * std::numbers::pi, child);
         },
         .child = image});
  }
  auto cta = WatchSetupStateData::buttonCTA(state_, l10n);
  bool enabled = state_ == AppleWatchSetupState::notInstalled;
  // Outside notInstalled the button is made invisible and gets no callback, but it is still laid
  // out. Its height of 50 stays reserved, so the content does not jump when the state changes.
  ui::WidgetPtr button = ui::Opacity(
      {.opacity = enabled ? 1.0 : 0.0,
       .child = tappable(
           cta.value_or(""),
           enabled ? std::function<void()>([this] { spawn(openAppStore(), "watch app store"); }) : nullptr,
           ui::Container(
               {.decoration = ui::BoxDecoration{.color = ZandrelColor::coral,
                                                .borderRadius = ui::BorderRadius::circular(s(12))},
                .height = s(50),
                .child = ui::Center(
                    {.child = ui::Text(cta.value_or(""),
                                       {.style = ui::TextStyle{.color = ZandrelColor::navy,
                                                               .fontSize = s(15),
                                                               .fontWeight = ui::FontWeight::w600}})})}))});
  ui::WidgetPtr content = ui::Column(
      {.children = {image, gap(24),
                    ui::Semantics(
                        {.header = true,
                         .child = ui::Text(WatchSetupStateData::title(state_, l10n),
                                           {.style = titleStyle(20), .textAlign = ui::TextAlign::center})}),
                    gap(8),
                    ui::Text(WatchSetupStateData::message(state_, l10n),
                             {.style = bodyStyle(), .textAlign = ui::TextAlign::center}),
                    gap(28), button},
       .mainAxisSize = ui::MainAxisSize::min,
       .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  // Two states produce the same kinds of widgets, so the AnimatedSwitcher below would see no
  // change without a key that differs per state. A rebuild in the same state keeps the key and
  // starts no fade.
  content = ui::KeyedSubtree(content, ui::Key("watch_setup_" + std::to_string(int(state_))));
  ui::BuildContext* ctx = &context;
  auto close = closeGlyph(
      l10n.watchSetupClose(), [ctx] { spawn(AppleWatchSetupSheet::dismiss(*ctx), "watch set-up dismissal"); },
      22, kWhite.withOpacity(0.7));
  return ScreenshotScope(
      {.labels = {{"sheet", "apple_watch_setup"}},
       .child = ui::DecoratedBox(
           {.decoration = {.color = ZandrelColor::sheetNavy,
                           .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(s(15)), {})},
            .child = ui::SafeArea(
                {.top = false,
                 .child = ui::Padding(
                     {.padding = ui::EdgeInsets::fromLTRB(s(24), s(12), s(24), s(24)),
                      .child = ui::Column(
                          {.children = {ui::Align({.alignment = ui::Alignment::topRight(), .child = close}),
                                        ui::AnimatedSwitcher(
                                            {.child = content,
                                             .duration = core::Duration::milliseconds(300)})},
                           .mainAxisSize = ui::MainAxisSize::min,
                           .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})})})});
}

// --- settings sheet ---

std::unique_ptr<ui::StateBase> AppleWatchSettingsSheet::createState() const {
  return std::make_unique<AppleWatchSettingsSheetState>();
}

void AppleWatchSettingsSheetState::initState() {
  // Checked once right away, because the periodic timer below first fires after a full period and
  // the row would show the loading text until then.
  spawn(loadStatus(), "watch status");
  if (platform::SharedPrefs::isInitialized())
    lastSync_ = platform::SharedPrefs::instance().getString(AppleWatchSetupSheet::kLastSyncKey);
  // Ends in one of two places: loadStatus() cancels it once the watch is connected, and dispose()
  // cancels it when the sheet goes.
  poll_ = runtime::Timer::periodic(AppleWatchSettingsSheet::kPollPeriod,
                                   [this, alive = lifetime()](runtime::Timer&) {
                                     if (!alive.expired() && mounted()) spawn(loadStatus(), "watch status");
                                   });
}

void AppleWatchSettingsSheetState::dispose() {
  poll_.cancel();
  ui::State<AppleWatchSettingsSheet>::dispose();
}

runtime::Future<void> AppleWatchSettingsSheetState::loadStatus() {
  auto alive = lifetime();
  // The starting value is also the result on failure: when a query throws, the row shows
  // notConnected and the timer tries again at its next tick.
  WatchConnectionStatus next = WatchConnectionStatus::notConnected;
  try {
    auto& watch = platform::WatchConnectivity::instance();
    // An empty answer from the platform counts as no, for pairing and reachability alike.
    bool paired = (co_await watch.isPaired()).value_or(false);
    bool reachable = (co_await watch.isReachable()).value_or(false);
    ZandrelLogger::debug(std::string("Watch status check - isPaired: ") + (paired ? "true" : "false") +
                         ", isReachable: " + (reachable ? "true" : "false"));
    // Pairing is tested first and outranks reachability. Paired and reachable gives connected,
    // paired and unreachable gives notReachable, and an unpaired watch gives notConnected whatever
    // the second answer says.
    next = !paired     ? WatchConnectionStatus::notConnected
           : reachable ? WatchConnectionStatus::connected
                       : WatchConnectionStatus::notReachable;
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Error loading watch status: ") + e.what());
  }
  if (alive.expired() || !mounted()) co_return;
  // The other two results keep the poll going, so the row changes by itself once the watch comes
  // within reach.
  if (next == WatchConnectionStatus::connected) poll_.cancel();
  // loading_ is cleared after a failed check as well, so the loading text gives way to a status
  // after the first attempt.
  setState([&] {
    status_ = next;
    loading_ = false;
  });
}

runtime::Future<void> AppleWatchSettingsSheetState::syncNow() {
  auto alive = lifetime();
  try {
    // The host call comes first, and an exception from it skips the lines below. The stored and
    // shown time therefore still belongs to the last update that went through.
    co_await platform::MethodChannel(AppleWatchSetupSheet::kChannel).invokeMethod("sendUpdateToWatch");
    ZandrelLogger::debug("Successfully sent update to Apple Watch");
    std::string text = storedWatchSyncText(core::DateTime::now(), true);
    co_await platform::SharedPrefs::instance().setString(AppleWatchSetupSheet::kLastSyncKey, text);
    // The text is already stored at this point, so closing the sheet during the wait loses only
    // the redraw. The same string is stored and shown, which keeps the row in step with what the
    // next opening reads.
    if (!alive.expired() && mounted()) setState([&] { lastSync_ = text; });
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Error sending update to Apple Watch: ") + e.what());
  }
}

ui::WidgetPtr AppleWatchSettingsSheetState::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  // The semantics are merged so that a screen reader speaks the label and its value as one item.
  // Both texts are flexible, so a long value shares the width with the label and does not overflow
  // the row.
  auto row = [&](const std::string& label, const std::string& value) -> ui::WidgetPtr {
    return ui::MergeSemantics(ui::Container(
        {.padding = ui::EdgeInsets::symmetric(s(16), s(14)),
         .decoration = ui::BoxDecoration{.color = ZandrelColor::deepNavy,
                                         .borderRadius = ui::BorderRadius::circular(s(10))},
         .child = ui::Row(
             {.children = {
                  ui::Expanded({.child = ui::Text(
                                    label, {.style = ui::TextStyle{.color = kWhite, .fontSize = s(14)}})}),
                  hgap(12),
                  ui::Flexible(
                      {.child = ui::Text(value, {.style = ui::TextStyle{.color = kWhite.withOpacity(0.6),
                                                                        .fontSize = s(13)},
                                                 .textAlign = ui::TextAlign::end})})}})}));
  };
  std::string status = loading_ ? l10n.watchLoading() : watchStatusText(status_, l10n);
  // The preference holds a stored form, which is turned into display text at each build. A missing
  // value means that no sync was ever recorded.
  std::string sync = lastSync_ ? watchLastSyncText(*lastSync_, l10n) : l10n.watchNeverSynced();
  // May be null when the tree provides no manager; it is handed on to the support report as it is.
  PrayerTimeManager* prayers = ui::maybeRead<PrayerTimeManager>(context);
  ui::BuildContext* ctx = &context;
  ui::WidgetPtr report = SupportDiagnosticsAction(
      {.action = [ctx, prayers]() -> runtime::Future<void> {
         co_await openSupportReport(*ctx, "apple_watch_settings", prayers);
       },
       .builder =
           [label = l10n.watchReportIssue()](ui::BuildContext&, bool running,
                                             SupportDiagnosticsAction::Press press) {
             // An empty press gives the link no callback, so it cannot be tapped then. The label
             // is captured by value because the builder can run after this build() has returned
             // and its locals are gone.
             return underlinedLink(
                 label, press ? std::function<void()>([press] { spawn(press(), "watch report"); }) : nullptr,
                 running, kWhite.withOpacity(0.7), 12);
           }});
  ui::WidgetPtr syncButton = tappable(
      l10n.watchSyncNow(), [this] { spawn(syncNow(), "watch sync"); },
      ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::coral,
                                                     .borderRadius = ui::BorderRadius::circular(s(12))},
                     .height = s(50),
                     .child = ui::Center({.child = ui::Text(l10n.watchSyncNow(),
                                                            {.style = ui::TextStyle{
                                                                 .color = ZandrelColor::navy,
                                                                 .fontSize = s(15),
                                                                 .fontWeight = ui::FontWeight::w600}})})}));
  // The expanded picture takes the height left over by the rows and the button, which keeps the
  // report link at the bottom of the panel.
  return ScreenshotScope(
      {.labels = {{"sheet", "apple_watch_settings"}},
       .child = panel(
           context, 0.9, ZandrelColor::sheetNavy,
           ui::Padding(
               {.padding = ui::EdgeInsets::fromLTRB(s(24), s(24), s(24), s(24)),
                .child = ui::Column(
                    {.children = {ui::Semantics({.header = true,
                                                 .child = ui::Text(l10n.settingsAppleWatch(),
                                                                   {.style = titleStyle(24)})}),
                                  gap(20), row(l10n.watchStatus(), status), gap(10),
                                  row(l10n.watchLastSync(), sync), gap(20), syncButton,
                                  ui::Expanded({.child = ui::Center({.child = ui::Image::asset(
                                                                         "assets/apple_watch_settings.webp",
                                                                         {.width = s(188),
                                                                          .height = s(198),
                                                                          .fit = ui::BoxFit::contain,
                                                                          .excludeFromSemantics = true})})}),
                                  report},
                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}))});
}

// --- banner ---

runtime::Future<bool> refreshWatchSetUpThenPaired() {
  // The flag is refreshed before the pairing is asked for, so by the time the card stops loading
  // it knows whether set-up is done. In the other order a card for a finished set-up could flash
  // up briefly.
  try {
    co_await PremiumFeaturesSetupStatusNotifier::instance().refresh(
        PremiumFeaturesSetupStatusNotifier::kWatchSetupComplete);
  } catch (...) {
    // The flag keeps what it held; the pairing still decides.
  }
  // Outside the try, so an exception from the pairing check reaches the caller. In the card's
  // load() that leaves loading_ true, and the card stays hidden.
  co_return co_await ProductionWatchConnectivityChecker().isPaired();
}

namespace {

class AppleWatchSetupBannerState : public ui::State<AppleWatchSetupBanner> {
 public:
  void initState() override {
    // The notifier belongs to the singleton, and this pointer only borrows it. The subscription is
    // made before load() starts, so a change of the flag during its refresh already triggers a
    // redraw.
    complete_ = &PremiumFeaturesSetupStatusNotifier::instance().notifierFor(
        PremiumFeaturesSetupStatusNotifier::kWatchSetupComplete);
    sub_ = ui::ListenerSubscription(ui::Listenable(*complete_), [this] { setState(); });
    spawn(load(), "watch banner state");
  }
  void dispose() override {
    // Unsubscribed before the base class is disposed, so a later flag change cannot call
    // setState() on a state that is gone.
    sub_.reset();
    ui::State<AppleWatchSetupBanner>::dispose();
  }

  runtime::Future<void> load() {
    auto alive = lifetime();
    bool dismissed = false;
    if (platform::SharedPrefs::isInitialized())
      dismissed =
          platform::SharedPrefs::instance().getBool(AppleWatchSetupBanner::kDismissedKey).value_or(false);
    bool paired = co_await refreshWatchSetUpThenPaired();
    if (alive.expired() || !mounted()) co_return;
    // The three fields change in one step, so the first build that can show the card sees the
    // pairing and the earlier dismissal together.
    setState([&] {
      paired_ = paired;
      dismissed_ = dismissed;
      loading_ = false;
    });
  }

  runtime::Future<void> dismiss(BannerStateManager* banners) {
    auto alive = lifetime();
    co_await AnalyticsService::instance().trackWithMap(AnalyticsEvent::settingsSetupCardDismissed,
                                                       cardProperties());
    // Through the banner state, so a carousel shown later knows of it too.
    if (banners) {
      co_await banners->dismissWatchBanner();
    } else {
      // With no banner manager in the tree the choice is written straight to the key that load()
      // reads, so the card stays away the next time it is created.
      co_await platform::SharedPrefs::instance().setBool(AppleWatchSetupBanner::kDismissedKey, true);
    }
    // The local copy hides the card at once, even when no banner manager exists to announce the
    // change.
    if (!alive.expired() && mounted()) setState([&] { dismissed_ = true; });
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    auto* banners = ui::maybeWatch<BannerStateManager>(context);
    // Either source is enough to hide the card: the local copy covers the stored value and a tap
    // here, while the watched manager covers a dismissal made elsewhere and rebuilds this card
    // when it changes.
    bool dismissed =
        dismissed_ || (banners && banners->value(BannerStateManager::Flag::appleWatchSetupBannerDismissed));
    // All conditions must hold for the card to show: loading finished, watch paired, set-up not
    // complete and card not dismissed. A paired watch with the flag false shows it, and the same
    // watch with the flag true gives an empty box.
    if (loading_ || !paired_ || complete_->value() || dismissed) return ui::SizedBox({});
    if (!viewed_) {
      // build() runs again on each change, so this limits the viewed event to one per state
      // object. It is set only past the test above, so a hidden card is not counted as seen.
      viewed_ = true;
      spawn(AnalyticsService::instance().trackWithMap(AnalyticsEvent::settingsSetupCardViewed,
                                                      cardProperties()),
            "watch banner viewed");
    }
    const auto& l10n = *AppLocalizations::of(context);
    // Copied so that the closure does not depend on the widget, which a parent may replace. The
    // callback may be empty and is tested before the call, and the tapped event is not awaited, so
    // it does not hold the callback up.
    auto onTap = widget().onTap;
    auto tap = [onTap] {
      spawn(AnalyticsService::instance().trackWithMap(AnalyticsEvent::settingsSetupCardTapped,
                                                      cardProperties()),
            "watch banner tapped");
      if (onTap) onTap();
    };
    return ui::Padding(
        {.padding = ui::EdgeInsets::fromLTRB(24, 20, 24, 0),
         .child = setupCard(context, {.icon = "settings_watch_icon.png",
                                      .iconWidth = 13.44,
                                      .title = l10n.setupWatchTitle(),
                                      .description = l10n.setupWatchDescription(),
                                      .dismissLabel = l10n.setupDismissWatch(),
                                      .onTap = tap,
                                      .onDismiss = [this, banners] {
                                        spawn(dismiss(banners), "watch banner dismissal");
                                      }})});
  }

 private:
  runtime::ValueNotifier<bool>* complete_ = nullptr;
  ui::ListenerSubscription sub_;
  // loading_ starts true so that nothing is drawn until load() has both answers; a false start
  // would judge the card on defaults.
  bool paired_ = false, loading_ = true, dismissed_ = false, viewed_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> AppleWatchSetupBanner::createState() const {
  return std::make_unique<AppleWatchSetupBannerState>();
}

// The widget is built with its default initial state; host events then move it on.
runtime::Future<void> showAppleWatchSetupSheet(ui::BuildContext& context) {
  co_await showSheet(
      context, [] { return ui::WidgetPtr(AppleWatchSetupSheet()); }, "apple_watch_setup");
}

runtime::Future<void> showAppleWatchSettingsSheet(ui::BuildContext& context) {
  co_await showSheet(
      context, [] { return ui::WidgetPtr(AppleWatchSettingsSheet()); }, "apple_watch_settings");
}

}  // namespace tessarin
