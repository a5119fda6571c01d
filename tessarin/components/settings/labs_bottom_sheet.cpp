/*
 * Builds the labs sheet: a scrolling list of optional feature tiles under a header, closed by a
 * link to report an issue. On each build the state reads flags and services into a LabsConditions,
 * labsSettingsControls() turns that into an ordered list of controls, and build() places the
 * header, the tiles and the link from it. A tile keeps no value of its own; it reads the service
 * or flag when rendered, and a press writes back there. Changes that take time run as coroutines
 * of the state, started through spawnLabs(), and after a wait they check that the sheet still
 * exists before they rebuild it or show a message.
 */
#include "tessarin/components/settings/labs_bottom_sheet.h"

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/fajr_smart_alarm/fajr_smart_alarm_body.h"
#include "tessarin/components/orvessa/orvessa_bottom_sheet.h"
#include "tessarin/components/settings/feature_sheet_kit.h"
#include "tessarin/components/support/support_diagnostics_action.h"
#include "tessarin/components/support/support_report_launcher.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/services/prayer_alarm/pre_fajr_alarm_resolver.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/services/weather/weather_service.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/zandrel_icons.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/snack_bar.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace feature_sheet;

namespace {

using LabsState = LabsBottomSheetState;
using LabsControl = SettingsControl<LabsState>;
using L = AppLocalizations;
constexpr ui::Color kTile = ZandrelColor::navy;
constexpr ui::Color kChevron = ZandrelColor::peach;

// Starts work from a plain callback that cannot wait for it; `what` names the work.
// setTrackerOptIn() and toggleFastingLiveActivity() rethrow, so their failures end in the future
// handed over here.
void spawnLabs(runtime::Future<void> f, const char* what) { runtime::unawaited(std::move(f), what); }

ui::TextStyle tileDescriptionStyle() {
  return ui::TextStyle{.color = ui::Colors::white.withOpacity(0.7),
                       .fontSize = s(11.5),
                       .fontWeight = ui::FontWeight::w500,
                       .height = 1.3};
}

// The shared card face of switch and link tiles. It has no tap handling, so each kind adds its own
// around or inside it.
ui::WidgetPtr tileCard(ui::WidgetPtr child) {
  return ui::Container(
      {.padding = ui::EdgeInsets::all(s(16)),
       .decoration = ui::BoxDecoration{.color = kTile, .borderRadius = ui::BorderRadius::circular(10)},
       .child = std::move(child)});
}

// Title, description and switch are merged into one semantics node, so a screen reader names the
// switch by its tile. `value` is fixed when the tile is built, so a change made elsewhere reaches
// it with the next build. The fixed height of 20 keeps the switch from stretching the title row.
ui::WidgetPtr switchTile(ui::BuildContext& c, const LabsControl& self, bool value,
                         std::function<void(bool)> onChanged, std::string setting) {
  return ui::MergeSemantics(tileCard(ui::Column(
      {.children =
           {ui::Row(
                {.children =
                     {ui::Expanded(
                          {.child = ui::Text(
                               self.titleOf(c),
                               {.style = ui::
                                    TextStyle{.color = ui::Colors::white, .fontSize = s(14), .fontWeight = ui::FontWeight::w500}})}),
                      hgap(8),
                      ui::SizedBox({.height = 20,
                                    .child =
                                        ui::Transform::scale(0.9, ZandrelSwitch({.value = value,
                                                                                 .onChanged = std::move(
                                                                                     onChanged),
                                                                                 .analyticsSetting =
                                                                                     std::move(setting)}))})},
                 .crossAxisAlignment = ui::CrossAxisAlignment::center}),
            gap(8), ui::Text(self.subtitleOf(c), {.style = tileDescriptionStyle()})},
       .mainAxisSize = ui::MainAxisSize::min,
       .crossAxisAlignment = ui::CrossAxisAlignment::stretch})));
}

// The whole card is one button. tappable() hides the texts inside from screen readers, which
// therefore get the title as the label, without the description.
ui::WidgetPtr linkTile(ui::BuildContext& c, const LabsControl& self, std::function<void()> onTap) {
  return tappable(
      self.titleOf(c), std::move(onTap),
      tileCard(ui::Row(
          {.children =
               {ui::Expanded(
                    {.child = ui::Column(
                         {.children =
                              {ui::Text(
                                   self.titleOf(c),
                                   {.style = ui::
                                        TextStyle{.color = ui::Colors::white, .fontSize = s(14), .fontWeight = ui::FontWeight::w500}}),
                               gap(8), ui::Text(self.subtitleOf(c), {.style = tileDescriptionStyle()})},
                          .mainAxisSize =
                              ui::MainAxisSize::min,
                          .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                hgap(12), ZandrelIconView(ZandrelIcon::chevron, s(18), kChevron)},
           .crossAxisAlignment = ui::CrossAxisAlignment::center})));
}

// Takes getters of the localizations, not finished strings, so the text is looked up when the tile
// is rendered and follows the language of that context. `id` must be unique, since build() finds
// and skips controls by it.
LabsControl tile(std::string id, SettingsSearchText::Getter title, SettingsSearchText::Getter body,
             LabsControl::Builder builder) {
  return LabsControl{.id = std::move(id),
                 .title = SettingsSearchText(title),
                 .subtitle = SettingsSearchText(body),
                 .builder = std::move(builder)};
}

}  // namespace

// The order of the pushes is the order on screen. With only weather and tracker on, the result is
// header, weather, tracker, report-issue. The header and the report link do not depend on a
// condition, because build() looks both up by id. The builders capture nothing and get context and
// state when rendered, so the list itself can be made from the conditions alone.
SettingsControlCollection<LabsState> labsSettingsControls(const LabsConditions& on) {
  SettingsControlCollection<LabsState> out;
  out.controls.push_back(tile(
      "header", &L::labsTitle, &L::labsDescription,
      [](ui::BuildContext& c, LabsState&, const LabsControl& self) -> ui::WidgetPtr {
        return ui::Column(
            {.children = {ui::Semantics({.header = true,
                                         .child = ui::Text(
                                             self.titleOf(c),
                                             {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                     .fontSize = s(24),
                                                                     .fontWeight = ui::FontWeight::w500}})}),
                          gap(8),
                          ui::Text(self.subtitleOf(c),
                                   {.style = ui::TextStyle{.color = ui::Colors::white.withOpacity(0.36),
                                                           .fontSize = s(14)}})},
             .mainAxisSize = ui::MainAxisSize::min,
             .crossAxisAlignment = ui::CrossAxisAlignment::start});
      }));
  if (on.weather)
    out.controls.push_back(tile("weather", &L::settingsWeatherThemes, &L::labsWeatherBody,
                                [](ui::BuildContext& c, LabsState& st, const LabsControl& self) {
                                  // The switch calls back after this builder has returned, so the
                                  // callback holds a pointer to the state, not the builder's
                                  // parameter.
                                  LabsState* state = &st;
                                  return switchTile(
                                      c, self, WeatherService::instance().weatherServiceEnabled(),
                                      [state](bool v) {
                                        // The setting is written before the rebuild, because the
                                        // new build reads it back from the service. The widget
                                        // refresh comes last and is skipped when the sheet has no
                                        // prayer time manager.
                                        WeatherService::instance().setWeatherServiceEnabled(v);
                                        state->rebuild();
                                        if (state->prayers())
                                          spawnLabs(state->prayers()->refreshWidget(), "widget refresh");
                                      },
                                      "weather_themes");
                                }));
  if (on.masjid)
    out.controls.push_back(tile(
        "masjid", &L::masjidLabsTileTitle, &L::masjidLabsTileDescription,
        [](ui::BuildContext& c, LabsState& st, const LabsControl& self) {
          // A plain read is enough here, as build() already watches this service. In build() the
          // tile needs a service to appear at all; for other conditions a missing one shows the
          // switch as off.
          auto* service = ui::maybeRead<MasjidTimetablesService>(c);
          LabsState* state = &st;
          return switchTile(
              c, self, service && service->isEnabledByUser(),
              [state](bool v) { spawnLabs(state->setMasjidTimetablesEnabled(v), "mosque timetables switch"); },
              "masjid_timetables");
        }));
  if (on.orvessa)
    out.controls.push_back(
        tile("orvessa", &L::orvessaName, &L::labsOrvessaBody,
             [](ui::BuildContext& c, LabsState&, const LabsControl& self) {
               // The context is kept by address and used only on a press. Nothing here closes the
               // labs sheet first, so the new sheet is opened from it.
               ui::BuildContext* ctx = &c;
               return linkTile(c, self, [ctx] { spawnLabs(showOrvessaBottomSheet(*ctx), "orvessa sheet"); });
             }));
  if (on.fajr)
    out.controls.push_back(tile("fajr", &L::labsSmartAlarmTitle, &L::labsSmartAlarmBody,
                                [](ui::BuildContext& c, LabsState&, const LabsControl& self) {
                                  // Works like the orvessa tile: the context is stored as a
                                  // pointer for the later press.
                                  ui::BuildContext* ctx = &c;
                                  return linkTile(c, self, [ctx] {
                                    spawnLabs(showFajrSmartAlarmBottomSheet(*ctx), "fajr smart alarm sheet");
                                  });
                                }));
  if (on.fasting)
    out.controls.push_back(
        tile("fasting", &L::settingsFastingLiveActivity, &L::labsFastingActivityBody,
             [](ui::BuildContext& c, LabsState& st, const LabsControl& self) {
               LabsState* state = &st;
               // The value the switch passes is ignored: toggleFastingLiveActivity() decides from
               // the service's own state whether to start or end. The switch shows that same
               // state, so the two agree after a rebuild.
               return switchTile(
                   c, self, RamadanLiveActivityService::instance().isActive(),
                   [state](bool) { spawnLabs(state->toggleFastingLiveActivity(), "fasting live activity"); },
                   "fasting_live_activity");
             }));
  if (on.transitions)
    out.controls.push_back(tile("transitions", &L::settingsThemeTransitions, &L::labsThemeTransitionsBody,
                                [](ui::BuildContext& c, LabsState& st, const LabsControl& self) {
                                  LabsState* state = &st;
                                  return switchTile(
                                      c, self, ThemeTransitionService::themeTransitionsEnabled(),
                                      [state](bool v) {
                                        // As with the weather tile, the write comes before
                                        // rebuild(), since the next build reads the setting again.
                                        ThemeTransitionService::setThemeTransitionsEnabled(v);
                                        state->rebuild();
                                        if (state->prayers())
                                          spawnLabs(state->prayers()->refreshWidget(), "widget refresh");
                                      },
                                      "theme_transitions");
                                }));
  if (on.tracker)
    out.controls.push_back(tile(
        "tracker", &L::settingsTrackerLiveActivity, &L::labsTrackerActivityBody,
        [](ui::BuildContext& c, LabsState& st, const LabsControl& self) {
          LabsState* state = &st;
          // A choice still being saved wins over the stored flag, so the switch moves at once.
          // Turning it on while the flag is false shows on during the save; after a failure the
          // pending choice is cleared and the flag shows off again. Whether the tile appears
          // depends on trackerLiveActivity, its value on prayerLaNudge.
          bool value = st.trackerChange().value_or(FeatureFlagManager::isEnabled(FeatureFlag::prayerLaNudge));
          std::function<void(bool)> onChanged = [state](bool v) {
            spawnLabs(state->setTrackerOptIn(v), "tracker live activity");
          };
          // Taps are ignored while a change is pending, so the switch cannot be moved to a value
          // that setTrackerOptIn() would drop.
          return ui::IgnorePointer({.ignoring = st.trackerChange().has_value(),
                                    .child = switchTile(c, self, value, onChanged, "tracker_live_activity")});
        }));
  // Built without tile() because this control has no subtitle.
  out.controls.push_back(LabsControl{
      .id = "report-issue",
      .title = SettingsSearchText(&L::reportAnIssue),
      .builder = [](ui::BuildContext& c, LabsState& st, const LabsControl& self) -> ui::WidgetPtr {
        ui::BuildContext* ctx = &c;
        PrayerTimeManager* prayers = st.prayers();
        return SupportDiagnosticsAction(
            {.action = [ctx, prayers]() -> runtime::Future<void> {
               // The captures belong to the closure, not to the coroutine, so the stored action
               // has to live until its run has ended.
               co_await openSupportReport(*ctx, "labs", prayers);
             },
             .builder =
                 [label = self.titleOf(c)](ui::BuildContext&, bool running,
                                           SupportDiagnosticsAction::Press press) {
                   // An empty `press` becomes an empty callback and so a disabled link. While
                   // running, underlinedLink() shows the spinner and drops the callback itself,
                   // which prevents a second report from the same link.
                   return underlinedLink(
                       label,
                       press ? std::function<void()>([press] { spawnLabs(press(), "labs report"); }) : nullptr,
                       running, ZandrelColor::coral, 12);
                 }});
      }});
  return out;
}

std::unique_ptr<ui::StateBase> LabsBottomSheet::createState() const {
  return std::make_unique<LabsBottomSheetState>();
}

ui::WidgetPtr LabsBottomSheetState::build(ui::BuildContext& context) {
  // Watching, not reading, makes the sheet rebuild when the manager changes. The pointer is kept
  // for the tiles' callbacks and the coroutines, and may be null, so they test it or pass it on as
  // it is.
  prayers_ = ui::maybeWatch<PrayerTimeManager>(context);
  auto* masjid = ui::maybeWatch<MasjidTimetablesService>(context);
  // Evaluated anew on each build, so a tile comes or goes with the next rebuild after its flag or
  // service changes. The mosque tile needs both a provided service and one that reports itself
  // available.
  LabsConditions on{.fajr = FajrSmartAlarmAccessPolicy::canShow(),
                    .fasting = FeatureFlagManager::isEnabled(FeatureFlag::fastingLiveActivityEst2026),
                    .masjid = masjid && masjid->isAvailable(),
                    .orvessa = FeatureFlagManager::isEnabled(FeatureFlag::orvessa),
                    .transitions = FeatureFlagManager::isEnabled(FeatureFlag::themeTransitions),
                    .tracker = FeatureFlagManager::isEnabled(FeatureFlag::trackerLiveActivity),
                    .weather = WeatherService::instance().isWeatherFeatureAvailable()};
  auto controls = labsSettingsControls(on);
  // The header is placed by id outside the tile list, so it keeps the sheet's own padding and a
  // wider gap below it.
  ui::WidgetList column{controls.controlById("header").render(context, *this), gap(24)};
  ui::WidgetList tiles;
  for (const auto& c : controls.controls) {
    // These two are rendered by hand above and below the tiles; without the skip they would appear
    // twice.
    if (c.id == "header" || c.id == "report-issue") continue;
    // The gap goes in front of each tile but the first: three tiles get two gaps, and none is left
    // over at the end.
    if (!tiles.empty()) tiles.push_back(gap(16));
    tiles.push_back(c.render(context, *this));
  }
  // The scroll view already insets everything by s(24), so only the difference is added here and
  // the tiles end up s(27) from the edge, slightly further in than the header.
  column.push_back(
      ui::Padding({.padding = ui::EdgeInsets::symmetric(s(27) - s(24), 0),
                   .child = ui::Column({.children = std::move(tiles),
                                        .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}));
  column.push_back(gap(100));
  column.push_back(ui::Center(
      {.child = ui::Image::asset("assets/lab.webp", {.height = s(177), .excludeFromSemantics = true})}));
  column.push_back(gap(62));
  column.push_back(controls.controlById("report-issue").render(context, *this));
  // The scope labels the sheet as "labs" for whatever uses screenshot labels. The scroll view sits
  // inside the panel, so the panel keeps its height of 0.98 of the safe area while long content
  // scrolls.
  return ScreenshotScope(
      {.labels = {{"sheet", "labs"}},
       .child = panel(context, 0.98, ZandrelColor::sheetNavy,
                      ui::SingleChildScrollView(
                          {.padding = ui::EdgeInsets::fromLTRB(s(24), s(24), s(24), s(24)),
                           .child = ui::Column({.children = std::move(column),
                                                .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}))});
}

// Saves the tracker choice while the switch already shows it. trackerChange_ is both the value
// shown and the lock: set means a save is running. Each way out after the wait must clear it while
// the sheet exists, or the tile would go on ignoring taps.
runtime::Future<void> LabsBottomSheetState::setTrackerOptIn(bool value) {
  // One change at a time: a second call during a save is dropped, not queued.
  if (trackerChange_) co_return;
  setState([&] { trackerChange_ = value; });
  // Taken before the wait, because the sheet can close meanwhile. Later checks test the token
  // first: once it has expired, the state is gone and even mounted() may not be called.
  auto alive = lifetime();
  PrayerLaNudgeOptInResult result;
  try {
    result =
        co_await PrayerLaNudgeService::instance().setOptIn(value, prayers_, PrayerLaNudgeOptInSource::labs);
  } catch (...) {
    // Clearing the pending choice puts the switch back to the stored flag and lets it take taps
    // again. The error then goes on to the caller.
    if (!alive.expired() && mounted()) setState([&] { trackerChange_.reset(); });
    throw;
  }
  if (alive.expired() || !mounted()) co_return;
  setState([&] { trackerChange_.reset(); });
  // The opt-in call itself succeeded here, but the result says a deletion on the server is still
  // outstanding, so the user is told that the clean-up is pending.
  if (result.serverDeletionPending) {
    ui::ScaffoldMessenger::of(context()).showSnackBar(ui::SnackBar(
        {.content = ui::Text(AppLocalizations::of(context())->settingsLiveActivitiesCleanupPending())}));
  }
}

// Has no setState() of its own: build() watches the service, so the tile is redrawn when the
// service announces a change. Without a service the call does nothing.
runtime::Future<void> LabsBottomSheetState::setMasjidTimetablesEnabled(bool value) {
  auto* service = ui::maybeRead<MasjidTimetablesService>(context());
  if (!service) co_return;
  auto alive = lifetime();
  try {
    co_await service->setEnabledByUser(value);
  } catch (const std::exception& e) {
    // The failure is logged even when the sheet has closed; the message needs a live context and
    // is shown only while the sheet is mounted. A standard exception ends here, whereas
    // setTrackerOptIn() passes its errors on.
    ZandrelLogger::error(std::string("Could not persist the mosque timetable preference: ") + e.what());
    if (!alive.expired() && mounted()) {
      ui::ScaffoldMessenger::of(context()).showSnackBar(
          ui::SnackBar({.content = ui::Text(AppLocalizations::of(context())->masjidPreferenceSaveError())}));
    }
  }
}

// Switches to the opposite of the service's current state, whatever position the switch reported.
runtime::Future<void> LabsBottomSheetState::toggleFastingLiveActivity() {
  auto& service = RamadanLiveActivityService::instance();
  // On a device without support nothing is started and the launch setting stays as it was.
  if (!(co_await service.isSupported())) co_return;
  auto alive = lifetime();
  try {
    if (!service.isActive()) {
      co_await service.startLiveActivity(prayers_);
    } else {
      co_await service.endLiveActivity();
    }
    // The state is read again after the wait rather than assumed: if a start returns without the
    // activity becoming active, false is stored for the next launch. When a call throws, this line
    // is skipped and the earlier setting stays.
    service.setShouldActivateLiveActivityOnLaunch(service.isActive());
  } catch (...) {
    // The rebuild is needed after a failure too, so that the switch returns to what the service
    // reports.
    if (!alive.expired() && mounted()) setState();
    throw;
  }
  if (!alive.expired() && mounted()) setState();
}

// Completes when the sheet closes, so a caller can wait for that. Each run of the builder makes a
// new sheet widget; "labs" is the route's name.
runtime::Future<void> showLabsBottomSheet(ui::BuildContext& context) {
  co_await showSheet(
      context, [] { return ui::WidgetPtr(LabsBottomSheet()); }, "labs");
}

}  // namespace tessarin
