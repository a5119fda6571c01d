/*
 * Builds the auto-pilot panel and its bottom sheet, and carries out what their switches ask for.
 * PrayerTimeManager holds the shared state: the builders watch it for the switch positions and the
 * locked look, while the handlers change it and start location and follow-up work beside the UI.
 * The order in the handlers matters: a TimesChangeFollowUp is taken from the context before the
 * times change, and it is run after handlePrayerTimeParamChange. Handlers that touch a widget
 * after a wait first check that it is still there. The panel reports its switches to analytics,
 * the sheet passes no setting name and so does not.
 */
#include "tessarin/components/prayer_settings/auto_pilot.h"

#include "platform/geolocation.h"
#include "platform/permissions.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/settings_toggle_analytics.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/prayer_settings/auto_detect_message.h"
#include "tessarin/components/prayer_settings/settings_sheet_kit.h"
#include "tessarin/components/settings/always_on_location_info_modal.h"
#include "tessarin/components/settings/no_permission_bottom_sheet.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

using PanelState = AutoPilotWidgetState;
using PilotControl = SettingsControl<PanelState>;
using platform::Permission;
using platform::PermissionStatus;

// Only a plain grant counts. Every other status, refused or undecided, keeps auto-pilot from being
// turned on.
bool alwaysGranted(PermissionStatus s) { return s == PermissionStatus::granted; }

// Changes auto-pilot in the manager first and then writes the same value to the preferences, so
// the running app need not wait for the write. Callers that await this continue once the write has
// finished. Change auto-pilot through here; setting only the manager would leave the old value in
// the preferences.
runtime::Future<void> storeAutoPilot(PrayerTimeManager& manager, bool value) {
  manager.setAutoPilot(value);
  co_await platform::SharedPrefs::instance().setBool(ZandrelLocationManager::kAutoPilotKey, value);
}

// The location permission read again, the system settings when it was refused for good, then a
// new location (the manager asks for the permission itself when it is still undecided).
runtime::Future<void> refreshLocation(PrayerTimeManager& manager) {
  // The settings screen is opened only for a permanent refusal. For the other statuses the flow
  // goes straight on to getLocation, which also runs after the settings call returns.
  auto* m = &manager;
  if (co_await platform::Permissions::status(Permission::location) == PermissionStatus::permanentlyDenied)
    (void)co_await platform::Permissions::openAppSettings();
  co_await m->getLocation();
}

// The coral switch at 0.85 that ignores touches while auto-pilot is on.
ui::WidgetPtr optionSwitch(bool value, bool locked, std::function<void(bool)> onChanged,
                           std::optional<std::string> analyticsSetting, std::optional<std::string> label = std::nullopt) {
  // The handler is wrapped only when there is both a handler and a setting name. A nullopt name
  // leaves the handler as it was.
  if (onChanged && analyticsSetting) onChanged = SettingsToggleAnalytics::wrap(*analyticsSetting, onChanged);
  // Without a label the switch has no name of its own for screen readers. That is enough inside
  // settingOption, which merges it with the row's title; the sheet's header switch stands outside
  // such a row and therefore passes one.
  ui::WidgetPtr s = ui::Transform::scale(0.85, ui::Switch({.value = value, .onChanged = onChanged, .activeColor = ZandrelColor::coral}));
  if (label) s = ui::Semantics({.label = label, .child = s});
  // Locking only stops the touches and leaves the colours alone. The faded look comes from the
  // opacity the caller gives the whole row, so the two have to be derived from the same auto-pilot
  // value.
  return ui::IgnorePointer({.ignoring = locked, .child = s});
}

// Title, 5 units, the body at 36 % white; the switch at the top trailing corner.
ui::WidgetPtr settingOption(const std::string& title, const std::string& body, ui::WidgetPtr trailing, double opacity,
                            double minHeight = 0) {
  // The texts take the width that the switch leaves over, so long translations wrap instead of
  // pushing the switch out of the row.
  ui::WidgetPtr texts = ui::Column(
      {.children = {ui::Text(title, {.style = ui::TextStyle{.color = ui::Colors::white, .fontSize = Dimensions::fontSize14(),
                                                            .fontWeight = ui::FontWeight::w500}}),
                    ui::SizedBox({.height = settingsSize(5)}),
                    ui::Text(body, {.style = ui::TextStyle{.color = ui::Colors::white.withOpacity(0.36), .fontSize = Dimensions::fontSize12()}})},
       .mainAxisSize = ui::MainAxisSize::min,
       .crossAxisAlignment = ui::CrossAxisAlignment::start});
  // Start alignment keeps the switch level with the title when the body runs over several lines.
  ui::WidgetPtr row = ui::Row({.children = {ui::Expanded({.child = texts}), ui::SizedBox({.width = settingsSize(8)}), trailing},
                               .crossAxisAlignment = ui::CrossAxisAlignment::start});
  // minHeight is a lower bound and not a fixed height: with 0 the row is as tall as its content,
  // with 92 a short text still fills settingsSize(92) and a longer one grows past it.
  // MergeSemantics makes title, body and switch one item for a screen reader.
  return ui::Opacity({.opacity = opacity,
                      .child = ui::ConstrainedBox({.constraints = ui::BoxConstraints(0, ui::kInfinity, settingsSize(minHeight), ui::kInfinity),
                                                   .child = ui::Padding({.padding = ui::EdgeInsets::symmetric(0, settingsSize(8)),
                                                                         .child = ui::MergeSemantics(row)})})});
}

// A hairline half a unit high in 15 % white, with the same space above and below.
ui::WidgetPtr divider() {
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(0, settingsSize(6)),
                      .child = ui::Container({.color = ui::Colors::white.withOpacity(0.15), .height = 0.5})});
}

// The always-location row: empty until the first read of the level, read again on each build.
class AlwaysLocationRow : public ui::StatefulWidget {
 public:
  // The texts arrive already localized, and analyticsSetting is handed on to the switch; nullopt
  // means that its changes are not reported.
  AlwaysLocationRow(std::string title, std::string body, std::optional<std::string> analyticsSetting)
      : title(std::move(title)), body(std::move(body)), analyticsSetting(std::move(analyticsSetting)) {}
  std::string title, body;
  std::optional<std::string> analyticsSetting;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Holds the last known permission level between builds, because the level can only be read
// asynchronously while build needs a value at once.
class AlwaysLocationRowState : public ui::State<AlwaysLocationRow> {
 public:
  // The first read starts here, and its answer triggers the first visible build through setState.
  void initState() override { read(); }
  // A rebuilt parent brings a new widget, and this is where the level is read again. The old value
  // stays on screen until the answer arrives, so the row does not flicker or collapse.
  void didUpdateWidget(const AlwaysLocationRow&) override { read(); }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    // An unknown level takes no space, so the switch never appears in a position that the first
    // answer would then correct.
    if (!always_) return ui::SizedBox({.width = 0.0, .height = 0.0});
    auto& manager = ui::watch<PrayerTimeManager>(context);
    const auto& w = widget();
    // Only the dimming is decided here. The button watches the manager itself and locks its own
    // switch while auto-pilot is on.
    return settingOption(w.title, w.body, AlwaysPermissionButton(*always_, w.analyticsSetting),
                         manager.autoPilot() ? 0.5 : 1.0);
  }

 private:
  // Reads can overlap, so each takes a number. If read 1 is still waiting when read 2 starts,
  // reads_ is 2 and the late answer of read 1 fails the comparison 1 != 2, whichever of them
  // finishes first.
  void read() {
    int ticket = ++reads_;
    std::weak_ptr<void> alive = lifetime();
    // The callback holds a raw this, so the weak lifetime handle must be tested before anything
    // that touches the object, mounted() and reads_ included. A failed read is dropped as well and
    // the last known level stays.
    alwaysLocationLevel().onComplete([this, alive, ticket](const runtime::Future<bool>& f) {
      // A read whose row is gone, or that a newer one overtook, is dropped.
      if (alive.expired() || !mounted() || ticket != reads_ || f.errorOrNull()) return;
      bool value = f.get();
      // An unchanged level causes no rebuild. The first answer always differs from the empty
      // optional, so even false makes the row appear.
      if (always_ != value) setState([&] { always_ = value; });
    });
  }
  // Empty means not read yet, which is different from false, a level that was read and is not
  // "always".
  std::optional<bool> always_;
  // The number of the newest read; it only grows, so an older read cannot match it again.
  int reads_ = 0;
};

std::unique_ptr<ui::StateBase> AlwaysLocationRow::createState() const { return std::make_unique<AlwaysLocationRowState>(); }

// Makes a row of the panel from getters instead of finished strings, so that title and body are
// looked up in the localization in use when they are needed.
PilotControl child(std::string id, SettingsSearchText::Getter title, SettingsSearchText::Getter body, PilotControl::Builder builder) {
  return PilotControl{.id = std::move(id), .title = SettingsSearchText(title), .subtitle = SettingsSearchText(body),
                 .builder = std::move(builder)};
}

// Draws the heading and, below it, the rounded box with the rows. Watching the manager makes the
// whole panel rebuild when it reports a change, which also leads the always-location row to read
// its level again.
ui::WidgetPtr buildPanel(ui::BuildContext& context, PanelState& state, const PilotControl& control) {
  (void)ui::watch<PrayerTimeManager>(context);
  bool rtl = state.widget().isRightToLeft;
  (void)rtl;  // the directional padding mirrors by the ambient direction
  ui::WidgetList children;
  // The rows come out in the order in which autoPilotSettingsControls added them.
  for (auto& c : control.renderChildren(context, state)) children.push_back(c);
  return ui::Column(
      {.children = {ui::Padding({.padding = ui::EdgeInsetsDirectional{settingsSize(4), settingsSize(6), 0, settingsSize(8)},
                                 .child = ui::Text(control.titleOf(context),
                                                   {.style = ui::TextStyle{.color = ui::Colors::white, .fontSize = Dimensions::fontSize14(),
                                                                           .fontWeight = ui::FontWeight::w600}})}),
                    ui::GestureDetector(
                        {.onTap = [] {},  // taps on the panel's background are swallowed
                         .behavior = ui::HitTestBehavior::opaque,
                         .child = ui::Container(
                             {.padding = ui::EdgeInsetsDirectional{settingsSize(16), settingsSize(12), 0, settingsSize(12)},
                              .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                                              .borderRadius = ui::BorderRadius::circular(settingsSize(12))},
                              .child = ui::Column({.children = std::move(children),
                                                   .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})})},
       .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

}  // namespace

// This level only decides how the always-location switch is shown. Turning auto-pilot on and
// tapping that switch go by Permission::locationAlways instead.
runtime::Future<bool> alwaysLocationLevel() {
  co_return co_await platform::Geolocation::checkPermission() == platform::LocationPermission::always;
}

// --- the panel ---

SettingsControlCollection<PanelState> autoPilotSettingsControls() {
  using L = AppLocalizations;
  // The order of the push_back calls is the order on screen. The ids name the rows and the
  // separate underscore names go to analytics, so the two can differ, as in "auto-detect" and
  // "auto_detect_method".
  std::vector<PilotControl> children;
  children.push_back(child("autopilot", &L::settingsAutopilot, &L::settingsAutopilotBody,
                           [](ui::BuildContext& c, PanelState& s, const PilotControl& control) -> ui::WidgetPtr {
                             auto& m = ui::watch<PrayerTimeManager>(c);
                             auto* state = &s;
                             // The new switch value is ignored on purpose of the flow:
                             // onAutoPilotClicked looks at the manager to decide between on and
                             // off. The switch therefore moves only when the manager's value does,
                             // and stays off if the permission is refused.
                             auto onChanged = [state](bool) { runtime::unawaited(state->onAutoPilotClicked(), "auto-pilot"); };
                             return ui::Column({.children = {settingOption(control.titleOf(c), control.subtitleOf(c),
                                                                           optionSwitch(m.autoPilot(), false, onChanged, "autopilot"), 1.0),
                                                             divider()},
                                                .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
                           }));
  children.push_back(child("always-location", &L::settingsAlwaysLocationPermission, &L::settingsAlwaysLocationBody,
                           [](ui::BuildContext& c, PanelState&, const PilotControl& control) -> ui::WidgetPtr {
                             // No opacity or lock is passed, unlike in the two rows below, because
                             // this row and its button work both out for themselves.
                             return AlwaysLocationRow(control.titleOf(c), control.subtitleOf(c), "always_location_permission");
                           }));
  children.push_back(child("automatic-location", &L::settingsAutomaticLocationPermission, &L::settingsAutomaticLocationBody,
                           [](ui::BuildContext& c, PanelState& s, const PilotControl& control) -> ui::WidgetPtr {
                             // The switch shows the app's own flag and not the system permission.
                             // While auto-pilot is on the row is locked and drawn at half opacity.
                             auto& m = ui::watch<PrayerTimeManager>(c);
                             auto* state = &s;
                             return settingOption(control.titleOf(c), control.subtitleOf(c),
                                                  optionSwitch(m.inAppAutomaticLocationPermission(), m.autoPilot(),
                                                               [state](bool v) { state->setAutomaticLocation(v); },
                                                               "automatic_location_permission"),
                                                  m.autoPilot() ? 0.5 : 1.0);
                           }));
  children.push_back(child("auto-detect", &L::settingsAutoDetect, &L::settingsAutoDetectBody,
                           [](ui::BuildContext& c, PanelState& s, const PilotControl& control) -> ui::WidgetPtr {
                             // Same locking as the row above, since auto-pilot depends on the
                             // method following the country.
                             auto& m = ui::watch<PrayerTimeManager>(c);
                             auto* state = &s;
                             return settingOption(control.titleOf(c), control.subtitleOf(c),
                                                  optionSwitch(m.autoMethodChange(), m.autoPilot(),
                                                               [state](bool v) { state->setAutoDetect(v); }, "auto_detect_method"),
                                                  m.autoPilot() ? 0.5 : 1.0);
                           }));
  // The message has no title or subtitle of its own, only a builder. Its end padding makes up for
  // the panel box, whose end padding is 0.
  children.push_back(PilotControl{.id = "message", .builder = [](ui::BuildContext&, PanelState&, const PilotControl&) -> ui::WidgetPtr {
                               return ui::Padding({.padding = ui::EdgeInsetsDirectional{0, settingsSize(8), settingsSize(16), 0},
                                                   .child = AutoDetectMessage()});
                             }});
  // A single top-level control carries all rows as children. Its title becomes the heading that
  // buildPanel draws.
  return {{PilotControl{.id = "autopilot-panel",
                   .title = SettingsSearchText(&L::settingsPrayerCalculationMethod),
                   .children = std::move(children),
                   .builder = buildPanel}}};
}

// Index 0 is valid because the collection always holds exactly that one panel control.
ui::WidgetPtr AutoPilotWidgetState::build(ui::BuildContext& context) {
  return autoPilotSettingsControls().render(context, *this)[0];
}

// Sorts a tap into three cases, in this order: manual mode shows the no-permission sheet and
// changes nothing, auto-pilot that is on is switched off, and otherwise the steps for switching on
// begin.
runtime::Future<void> AutoPilotWidgetState::onAutoPilotClicked() {
  if (!mounted()) co_return;
  auto& manager = ui::read<PrayerTimeManager>(context());
  auto* m = &manager;
  // A key that was never written counts as manual mode off.
  bool manualMode = platform::SharedPrefs::instance().getBool(ZandrelLocationManager::kManualModeKey).value_or(false);
  if (manualMode) {
    showNoPermissionBottomSheet(context());
    co_return;
  }
  if (m->autoPilot()) {
    // The handle is taken before the wait; afterwards this may be gone, and only the handle can
    // tell. The new value is stored either way, just the rebuild is skipped.
    std::weak_ptr<void> alive = lifetime();
    co_await storeAutoPilot(*m, false);
    if (!alive.expired() && mounted()) setState();
    co_return;
  }
  co_await enableAutoPilot(*m);
}

// Switches automatic location and method detection on first, and auto-pilot itself last and only
// with the always permission. If the user refuses that permission, the first two stay on and
// auto-pilot stays off.
runtime::Future<void> AutoPilotWidgetState::enableAutoPilot(PrayerTimeManager& manager) {
  std::weak_ptr<void> alive = lifetime();
  // Tests the handle before mounted(), which would otherwise be called on a destroyed state.
  auto gone = [&alive, this] { return alive.expired() || !mounted(); };
  auto* m = &manager;
  // Taken while the context is certainly valid and before the method changes; it is run below,
  // after the parameters were handled.
  auto followUp = TimesChangeFollowUp::of(context());
  ZandrelLocationManager().toggleInAppLocationPermission(*m, true);
  // Not awaited, so a slow location or an open settings screen does not hold up the method change
  // and the permission check.
  runtime::unawaited(automaticLocation(), "auto-pilot location");
  m->setAutoMethodChange(true);
  m->handlePrayerTimeParamChange();
  runtime::unawaited(followUp.run(), "auto-detect follow-up");
  bool granted = alwaysGranted(co_await platform::Permissions::status(Permission::locationAlways));
  if (granted) {
    // The detection switch is not locked until auto-pilot is stored, so the user can turn it off
    // during the wait. In that case auto-pilot stays off.
    if (m->autoMethodChange()) {
      co_await storeAutoPilot(*m, true);
      if (!gone()) setState();
    }
    co_return;
  }
  // The modal needs a context, so a panel that has gone ends the flow here.
  if (gone()) co_return;
  co_await showAlwaysOnLocationInfoModal(context());
  // The modal's own result is not used. The permission is read again once it closes, and that
  // answer decides. Storing works without the widget; only the rebuild needs it.
  if (alwaysGranted(co_await platform::Permissions::status(Permission::locationAlways))) {
    co_await storeAutoPilot(*m, true);
    if (!gone()) setState();
  }
}

// Sets the in-app flag only when the system permission is already granted, then asks for a
// location in every case.
runtime::Future<void> AutoPilotWidgetState::automaticLocation() {
  if (!mounted()) co_return;
  // The manager is looked up before the first wait, because context() may not be used once the
  // widget could be gone.
  auto* m = &ui::read<PrayerTimeManager>(context());
  auto status = co_await platform::Permissions::status(Permission::location);
  if (status == PermissionStatus::permanentlyDenied) (void)co_await platform::Permissions::openAppSettings();
  if (status == PermissionStatus::granted) ZandrelLocationManager().toggleInAppLocationPermission(*m, true);
  co_await m->getLocation();
}

// Off takes effect at once, as no permission is needed for it. On goes through automaticLocation,
// so the switch moves only after the system permission has been confirmed.
void AutoPilotWidgetState::setAutomaticLocation(bool value) {
  if (!value) {
    ZandrelLocationManager().toggleInAppLocationPermission(ui::read<PrayerTimeManager>(context()), false);
    // Clears the shared just-updated mark together with the switch and rebuilds the panel.
    setState([] { locationJustUpdated() = false; });
    return;
  }
  runtime::unawaited(automaticLocation(), "automatic location");
}

// The new setting has to be in the manager before handlePrayerTimeParamChange, which acts on it,
// and the follow-up comes last because it carries the changed times onward.
void AutoPilotWidgetState::setAutoDetect(bool value) {
  auto& m = ui::read<PrayerTimeManager>(context());
  auto followUp = TimesChangeFollowUp::of(context());
  m.setAutoMethodChange(value);
  m.handlePrayerTimeParamChange();
  runtime::unawaited(followUp.run(), "auto-detect follow-up");
}

std::unique_ptr<ui::StateBase> AutoPilotWidget::createState() const { return std::make_unique<AutoPilotWidgetState>(); }

// --- the always-location switch ---

ui::WidgetPtr AlwaysPermissionButton::build(ui::BuildContext& context) const {
  // Watching makes the switch lock and unlock together with auto-pilot.
  auto& manager = ui::watch<PrayerTimeManager>(context);
  const auto* l10n = AppLocalizations::of(context);
  bool shown = value;
  // The modal opens from the navigator, which outlives this switch.
  ui::NavigatorState* nav = &ui::Navigator::of(context);
  // The switch's new value is ignored, since the app cannot set this permission itself. The tap
  // only leads to a place where the user can, and the switch keeps showing value.
  auto onChanged = [nav, shown](bool) {
    // The coroutine's lambda captures nothing and gets all it needs as parameters. Parameters are
    // copied into the coroutine frame, while captures would be lost with the temporary lambda at
    // the first wait.
    runtime::unawaited(
        [](ui::NavigatorState* nav, std::weak_ptr<void> alive, bool shown) -> runtime::Future<void> {
          if (alwaysGranted(co_await platform::Permissions::status(Permission::locationAlways))) {
            // Lowering the permission happens in the system settings.
            if (shown) (void)co_await platform::Permissions::openAppSettings();
            co_return;
          }
          // The navigator too can go away during the wait, so its handle is tested before the
          // pointer is used.
          if (alive.expired() || !nav->mounted()) co_return;
          co_await showAlwaysOnLocationInfoModal(nav->context());
        }(nav, nav->lifetime(), shown),
        "always permission");
  };
  return optionSwitch(value, manager.autoPilot(), onChanged, analyticsSetting,
                      l10n ? std::optional<std::string>(l10n->settingsAlwaysLocationSwitchLabel()) : std::nullopt);
}

// --- the sheet ---

void AutoPilotBottomSheetState::dispose() { qiblaFeedbackEnabled() = true; }

// Switching off only stores the new value and leaves location and detection as they are. Switching
// on applies both at once, then requests the always permission, and stores auto-pilot only if that
// was granted.
runtime::Future<void> AutoPilotBottomSheetState::onAutoPilotClicked(bool value) {
  if (!mounted()) co_return;
  auto* m = &ui::read<PrayerTimeManager>(context());
  if (m->autoPilot()) {
    co_await storeAutoPilot(*m, value);
    co_return;
  }
  // Taken before the first wait on this path. Nothing after it uses context() or the state, so the
  // sheet may be closed while the requests are still running.
  auto followUp = TimesChangeFollowUp::of(context());
  ZandrelLocationManager().toggleInAppLocationPermission(*m, value);
  runtime::unawaited(refreshLocation(*m), "auto-pilot location");
  m->setAutoMethodChange(value);
  m->handlePrayerTimeParamChange();
  runtime::unawaited(followUp.run(), "auto-detect follow-up");
  ZandrelLocationManager location;  // in the frame while the requests wait
  (void)co_await location.requestAlwaysPermission();
  // On only once the always permission is granted, and stored, as in the hub's panel.
  if (value && alwaysGranted(co_await platform::Permissions::status(Permission::locationAlways))) co_await storeAutoPilot(*m, true);
}

ui::WidgetPtr AutoPilotBottomSheetState::build(ui::BuildContext& context) {
  auto& m = ui::watch<PrayerTimeManager>(context);
  const auto& l10n = *AppLocalizations::of(context);
  const auto& media = ui::MediaQuery::of(context);
  // The height between the system insets. With a screen of 800 and insets of 47 and 34 it is 719,
  // and the sheet takes 0.73 of that, about 525.
  double usable = media.size.height - media.padding.top - media.padding.bottom;
  auto* self = this;
  auto* manager = &m;
  // One value drives both the lock and the opacity of the rows below, so a dimmed row is also an
  // inert one.
  bool locked = m.autoPilot();
  double dim = locked ? 0.5 : 1.0;
  ui::WidgetPtr title = ui::Row(
      {.children = {ui::Expanded({.child = ui::Semantics({.header = true,
                                                          .child = ui::Text(l10n.settingsAutopilot(),
                                                                            {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                                                    .fontSize = Dimensions::fontSize20(),
                                                                                                    .fontWeight = ui::FontWeight::w600}})})}),
                    optionSwitch(m.autoPilot(), false,
                                 [self](bool v) { runtime::unawaited(self->onAutoPilotClicked(v), "auto-pilot"); }, std::nullopt,
                                 l10n.settingsAutopilot())},
       .crossAxisAlignment = ui::CrossAxisAlignment::center});
  // The rows of the panel in the same order, but without a heading per row; the minimum height of
  // 92 keeps the two option rows even when their texts differ in length.
  ui::WidgetList inner{
      title,
      ui::SizedBox({.height = settingsSize(5)}),
      ui::Text(l10n.settingsAutopilotBody(), {.style = ui::TextStyle{.color = ui::Colors::white.withOpacity(0.36), .fontSize = Dimensions::fontSize12()}}),
      divider(),
      AlwaysLocationRow(l10n.settingsAlwaysLocationPermission(), l10n.settingsAlwaysLocationBody(), std::nullopt),
      settingOption(l10n.settingsAutomaticLocationPermission(), l10n.settingsAutomaticLocationBody(),
                    optionSwitch(m.inAppAutomaticLocationPermission(), locked,
                                 [manager](bool v) {
                                   // The flag is set before the refresh starts, so the new
                                   // location is requested with the new setting in place.
                                   ZandrelLocationManager().toggleInAppLocationPermission(*manager, v);
                                   runtime::unawaited(refreshLocation(*manager), "location refresh");
                                 },
                                 std::nullopt),
                    dim, 92),
      settingOption(l10n.settingsAutoDetect(), l10n.settingsAutoDetectBody(),
                    optionSwitch(m.autoMethodChange(), locked,
                                 [self, manager](bool v) {
                                   // Uses the state's context and the same sequence as
                                   // setAutoDetect: take the follow-up, change the setting, handle
                                   // the change, run the follow-up.
                                   auto followUp = TimesChangeFollowUp::of(self->context());
                                   manager->setAutoMethodChange(v);
                                   manager->handlePrayerTimeParamChange();
                                   runtime::unawaited(followUp.run(), "auto-detect follow-up");
                                 },
                                 std::nullopt),
                    dim, 92),
      AutoDetectMessage(),
  };
  // The empty handler with opaque hit testing keeps taps on the box from reaching whatever lies
  // behind it.
  ui::WidgetPtr panel = ui::GestureDetector(
      {.onTap = [] {},
       .behavior = ui::HitTestBehavior::opaque,
       .child = ui::Container({.padding = ui::EdgeInsetsDirectional{settingsSize(16), settingsSize(16), settingsSize(12), settingsSize(16)},
                               .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                                               .borderRadius = ui::BorderRadius::circular(settingsSize(12))},
                               .child = ui::Column({.children = std::move(inner),
                                                    .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
  // The sheet has a fixed height and its content scrolls inside. The bottom padding is at least
  // the system inset, so the last row can be scrolled clear of it.
  return ScreenshotScope(
      {.labels = {{"sheet", "auto_pilot"}},
       .active = true,
       .child = ui::SizedBox(
           {.width = ui::kInfinity,
            .height = usable * 0.73,
            .child = ui::DecoratedBox(
                {.decoration = {.color = ZandrelColor::sheetNavy,
                                .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(settingsSize(15)), {})},
                 .child = ui::SingleChildScrollView(
                     {.padding = ui::EdgeInsets::only(settingsSize(20), settingsSize(24), settingsSize(20),
                                                      std::max(settingsSize(24), media.padding.bottom)),
                      .child = panel})})})});
}

std::unique_ptr<ui::StateBase> AutoPilotBottomSheet::createState() const { return std::make_unique<AutoPilotBottomSheetState>(); }

// Finishes when openSettingsSheet does, so a caller can await it or let it run.
runtime::Future<void> showAutoPilotBottomSheet(ui::BuildContext& context) {
  co_await openSettingsSheet(context, [](ui::BuildContext&) { return ui::WidgetPtr(AutoPilotBottomSheet()); }, "auto_pilot");
}

}  // namespace tessarin
