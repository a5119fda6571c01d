#include "tessarin/components/prayer_settings/malaysia_zone_sheet.h"

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/prayer_settings/official_locality_sheet.h"
#include "tessarin/components/prayer_settings/settings_sheet_kit.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

ui::WidgetPtr heading(const std::string& text) {
  return ui::Padding({.padding = ui::EdgeInsetsDirectional{settingsSize(4), settingsSize(10), 0, 0},
                      .child = ui::Semantics({.header = true,
                                              .child = ui::Text(text, {.style = ui::TextStyle{.color = ui::Colors::white.withOpacity(0.6),
                                                                                              .fontSize = Dimensions::fontSize12(),
                                                                                              .fontWeight = ui::FontWeight::w600}})})});
}

std::optional<core::DateTime> lastShown() {
  try {
    auto text = platform::SharedPrefs::instance().getString(MalaysiaZoneService::kPromptShownAtKey);
    return text ? core::DateTime::tryParse(*text) : std::nullopt;
  } catch (const core::StateError&) {
    throw;  // no store: the caller's failure
  } catch (const std::exception&) {
    return std::nullopt;  // another type under the key counts as never shown
  }
}

}  // namespace

ui::WidgetPtr MalaysiaZoneSheet::build(ui::BuildContext& context) const {
  auto& manager = ui::watch<PrayerTimeManager>(context);
  const auto& l10n = *AppLocalizations::of(context);
  auto today = mirvex::DateComponents::from(core::DateTime::now());

  LocalitySelection marked = AutomaticLocality{};
  if (const auto* chosen = std::get_if<OfficialTimetable>(&manager.chosenSource())) marked = chosen->selection;
  // From the dialog the successor at the user's place is already marked.
  if (prompt && prompt->suggested) {
    auto manualNow = MalaysiaZoneService::manualZone(marked);
    if (manualNow && *manualNow == prompt->zone) marked = ManualLocality{prompt->suggested->code()};
  }
  auto shown = MalaysiaZoneService::shownSelection(marked, manager.coordinates(), today);
  auto automatic = MalaysiaZoneService::automaticZone(manager.coordinates(), today);
  std::vector<mirvex::MalaysiaZone> extra;
  if (auto z = MalaysiaZoneService::manualZone(shown)) extra.push_back(*z);
  auto groups = MalaysiaZoneService::zonesByState(today, extra, prompt ? prompt->successors : std::vector<mirvex::MalaysiaZone>{});

  ui::BuildContext* c = &context;
  ui::WidgetList rows;
  rows.push_back(settingsOptionCard(
      {.identity = "malaysia-zone-automatic",
       .title = l10n.malaysiaZoneAutomatic(),
       .subtitle = automatic ? malaysiaZoneText(l10n, *automatic) : l10n.malaysiaZoneNoneHere(),
       .selected = std::holds_alternative<AutomaticLocality>(shown),
       .onTap = [c] { runtime::unawaited(applyLocalitySelection(*c, AutomaticLocality{}), "zone"); }}));
  const auto* manual = std::get_if<ManualLocality>(&shown);
  for (const auto& group : groups) {
    rows.push_back(heading(group.state));
    for (const auto& zone : group.zones) {
      std::string code = zone.code();
      rows.push_back(settingsOptionCard(
          {.identity = "malaysia-zone-" + code,
           .title = malaysiaZoneText(l10n, zone),
           .selected = manual && manual->id == code,
           .onTap = [c, code] { runtime::unawaited(applyLocalitySelection(*c, ManualLocality{code}), "zone"); }}));
    }
  }
  return ScreenshotScope({.labels = {{"sheet", "malaysia_zone"}}, .active = true,
                          .child = settingsSheetFrame(context, {.title = l10n.malaysiaZoneSheetTitle(),
                                                                .description = l10n.malaysiaZoneSheetDescription(),
                                                                .rows = std::move(rows)})});
}

runtime::Future<void> showMalaysiaZoneSheet(ui::BuildContext& context, std::optional<MalaysiaZoneSuccessorPrompt> prompt) {
  co_await openSettingsSheet(context, [prompt](ui::BuildContext&) { return ui::WidgetPtr(MalaysiaZoneSheet(prompt)); },
                             "malaysia_zone");
}

ui::WidgetPtr MalaysiaZoneSuccessorDialog::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  std::string first = malaysiaZoneDateText(l10n.localeName, prompt.firstDay());
  std::string last = malaysiaZoneDateText(l10n.localeName, prompt.validTo);
  ui::BuildContext* c = &context;
  auto button = [c](std::string label, bool result, ui::Color color) {
    return ui::TextButton({.onPressed = [c, result] { ui::Navigator::pop(*c, result); },
                           .child = ui::Text(std::move(label), {.style = ui::TextStyle{.color = color,
                                                                                       .fontSize = Dimensions::fontSize14(),
                                                                                       .fontWeight = ui::FontWeight::w600}})});
  };
  return ui::AlertDialog(
      {.title = ui::Text(l10n.malaysiaZoneRetiresTitle(first),
                         {.style = ui::TextStyle{.color = ui::Colors::white, .fontSize = Dimensions::fontSize17(), .fontWeight = ui::FontWeight::w600}}),
       .content = ui::Text(l10n.malaysiaZoneRetiresBody(malaysiaZoneText(l10n, prompt.zone), last, first),
                           {.style = ui::TextStyle{.color = ui::Colors::white.withOpacity(0.8), .fontSize = Dimensions::fontSize14()}}),
       .actions = {button(l10n.malaysiaZoneRetiresLater(), false, ui::Colors::white.withOpacity(0.7)),
                   button(l10n.malaysiaZoneRetiresAction(), true, ZandrelColor::coral)},
       .backgroundColor = ZandrelColor::sheetNavy});
}

runtime::Future<bool> MalaysiaZoneSuccessorDialog::showIfDue(ui::BuildContext& context) {
  auto* manager = ui::maybeRead<PrayerTimeManager>(context);
  if (!manager) co_return false;
  auto gate = manager->gate();
  const auto* granted = std::get_if<OfficialGranted>(gate.get());
  if (!granted || !granted->authority.isBundled()) co_return false;
  auto now = core::DateTime::now();
  auto prompt = MalaysiaZoneService::successorPrompt(manager->coordinates(), granted->selection,
                                                     mirvex::DateComponents::from(now));
  if (!prompt) co_return false;
  if (!MalaysiaZoneService::successorPromptDue(lastShown(), now)) co_return false;
  runtime::unawaited(platform::SharedPrefs::instance().setString(MalaysiaZoneService::kPromptShownAtKey, now.toIso8601String()),
                     "zone prompt shown");
  // Shown from the navigator, which outlives the tab that asked.
  ui::NavigatorState* nav = &ui::Navigator::of(context);
  auto show = [](ui::NavigatorState* nav, std::weak_ptr<void> alive, MalaysiaZoneSuccessorPrompt prompt) -> runtime::Future<void> {
    auto result = co_await ui::showDialog(nav->context(), {.builder = [prompt](ui::BuildContext&) {
                                                             return ui::WidgetPtr(MalaysiaZoneSuccessorDialog(prompt));
                                                           },
                                                           .routeSettings = {.name = "malaysia_zone_successor"}});
    const bool* choose = std::any_cast<bool>(&result);
    if (choose && *choose && !alive.expired() && nav->mounted()) co_await showMalaysiaZoneSheet(nav->context(), prompt);
  };
  runtime::unawaited(show(nav, nav->lifetime(), *prompt), "zone successor dialog");
  co_return true;
}

}  // namespace tessarin
