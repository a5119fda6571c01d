#include "tessarin/components/prayer_settings/madhab_settings.h"

#include "runtime/future_utils.h"
#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/madhab_source.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/prayer_settings/settings_sheet_kit.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

using SheetControl = SettingsControl<MadhabBottomSheetState>;
using RowControl = SettingsControl<MadhabSettingsState>;

ui::WidgetPtr option(ui::BuildContext& context, MadhabBottomSheetState& state, const SheetControl& control,
                     mirvex::Madhab madhab) {
  auto& manager = ui::watch<PrayerTimeManager>(context);
  bool selected = madhab == mirvex::Madhab::shafi ? manager.earlierAsr() : !manager.earlierAsr();
  auto* s = &state;
  return settingsOptionCard({.identity = "madhab-" + control.id,
                             .title = control.titleOf(context),
                             .subtitle = control.subtitleOf(context),
                             .selected = selected,
                             .onTap = [s, madhab] { runtime::unawaited(s->selectMadhab(madhab), "madhab"); }});
}

}  // namespace

SettingsControlCollection<MadhabBottomSheetState> madhabSettingsControls() {
  using T = SettingsSearchText;
  return {{SheetControl{
      .id = "madhab",
      .title = T(&AppLocalizations::madhab),
      .subtitle = T(&AppLocalizations::madhabPanelDescription),
      .extraText = T(&AppLocalizations::pRAYERTIMES),
      .children = {SheetControl{.id = "earlier",
                                .title = T(&AppLocalizations::earlierAsrTimeMadhabs),
                                .subtitle = T(&AppLocalizations::mithlOne),
                                .builder = [](ui::BuildContext& c, MadhabBottomSheetState& s, const SheetControl& control) {
                                  return option(c, s, control, mirvex::Madhab::shafi);
                                }},
                   SheetControl{.id = "later",
                                .title = T(&AppLocalizations::laterAsrTimeMadhabs),
                                .subtitle = T(&AppLocalizations::mithlTwo),
                                .builder = [](ui::BuildContext& c, MadhabBottomSheetState& s, const SheetControl& control) {
                                  return option(c, s, control, mirvex::Madhab::hanafi);
                                }}},
      .builder = [](ui::BuildContext& c, MadhabBottomSheetState& s, const SheetControl& control) {
        return settingsSheetFrame(c, {.eyebrow = control.extraTextOf(c),
                                      .title = control.titleOf(c),
                                      .description = control.subtitleOf(c),
                                      .rows = control.renderChildren(c, s)});
      }}}};
}

void MadhabBottomSheetState::didChangeDependencies() { prayerTimeManager = ui::maybeRead<PrayerTimeManager>(context()); }

ui::WidgetPtr MadhabBottomSheetState::build(ui::BuildContext& context) {
  return ScreenshotScope({.labels = {{"sheet", "madhab"}}, .active = true,
                          .child = madhabSettingsControls().render(context, *this)[0]});
}

runtime::Future<void> MadhabBottomSheetState::selectMadhab(mirvex::Madhab madhab) {
  if (!prayerTimeManager || !mounted()) co_return;
  auto followUp = TimesChangeFollowUp::of(context());
  prayerTimeManager->setMadhab(madhab);
  recordMadhabSetInSettings(platform::SharedPrefs::instance());
  // The windows wait for the widget record that carries the new Asr.
  co_await followUp.run();
}

std::unique_ptr<ui::StateBase> MadhabBottomSheet::createState() const { return std::make_unique<MadhabBottomSheetState>(); }

SettingsControlCollection<MadhabSettingsState> madhabRowSettingsControls() {
  using T = SettingsSearchText;
  return {{RowControl{
      .id = "madhab-row",
      .title = T(&AppLocalizations::madhabAsrTime),
      .extraSearchTexts = {T(&AppLocalizations::earlierAsr), T(&AppLocalizations::laterAsr)},
      .builder = [](ui::BuildContext& c, MadhabSettingsState&, const RowControl& control) -> ui::WidgetPtr {
        auto& manager = ui::watch<PrayerTimeManager>(c);
        std::string title = control.titleOf(c);
        std::string value = control.extraSearchTextOf(c, manager.madhab() == mirvex::Madhab::shafi ? 0 : 1);
        ui::BuildContext* ctx = &c;
        auto open = [ctx] {
          runtime::unawaited(openSettingsSheet(*ctx, [](ui::BuildContext&) { return ui::WidgetPtr(MadhabBottomSheet()); },
                                               "madhab"),
                             "madhab sheet");
        };
        return settingsValueRow(c, {.title = title, .value = value, .onTap = open, .key = ui::Key("row:madhab-row")});
      }}}};
}

ui::WidgetPtr MadhabSettingsState::build(ui::BuildContext& context) {
  return ui::Column({.children = madhabRowSettingsControls().render(context, *this),
                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

std::unique_ptr<ui::StateBase> MadhabSettings::createState() const { return std::make_unique<MadhabSettingsState>(); }

}  // namespace tessarin
