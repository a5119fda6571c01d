/*
 * Builds the sheet for choosing the prayer calculation method and applies the choice. A fixed
 * table gives the calculated methods and their order, and the official tiles derived from the
 * manager's gate and chosen source are placed behind the calculated method with the same number.
 * Each build makes the list anew from the manager, and each row works out its own selection,
 * subtitle and details. A tap goes to updateSelectedMethod, which changes the manager; since the
 * builders watch it, the rows then show the new state.
 */
#include "tessarin/components/prayer_settings/calculation_method_bottom_sheet.h"

#include "mirvex/src/rules/method_numbers.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/prayer_settings/malaysia_zone_sheet.h"
#include "tessarin/components/prayer_settings/official_locality_sheet.h"
#include "tessarin/components/prayer_settings/settings_sheet_kit.h"
#include "tessarin/services/official_choice/official_choice.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

using MethodState = CalculationMethodBottomSheetState;
using MethodControl = SettingsControl<MethodState>;
using L = AppLocalizations;

// One calculated method: the number the manager knows it by, and getters for its texts so that
// they follow the language in use.
struct MethodRow {
  int64_t paramInt;
  SettingsSearchText::Getter title, description;
};

// The order of the rows is the order on screen and has nothing to do with the numbers: 5 comes
// first and 23 stands right after 10. The numbers identify the methods, so a row can be moved
// freely but must keep its number.
const std::vector<MethodRow>& methodTable() {
  static const std::vector<MethodRow> rows = {
      {5, &L::moonsightingMethodName, &L::moonsightingMethodDescription},
      {6, &L::iSNAMethodName, &L::iSNAMethodDescription},
      {8, &L::qatarMethodName, &L::qatarMethodDescription},
      {1, &L::egyptMethodName, &L::egyptMethodDescription},
      {3, &L::ummAlQuraMethodName, &L::ummAlQuraMethodDescription},
      {0, &L::muslimWorldLeagueMethodName, &L::muslimWorldLeagueMethodDescription},
      {2, &L::karachiMethodName, &L::karachiMethodDescription},
      {4, &L::dubaiMethodName, &L::dubaiMethodDescription},
      {7, &L::kuwaitMethodName, &L::kuwaitMethodDescription},
      {9, &L::singaporeMethodName, &L::singaporeMethodDescription},
      {10, &L::turkeyMethodName, &L::turkeyMethodDescription},
      {23, &L::diyanetEuropeMethodName, &L::diyanetEuropeMethodDescription},
      {11, &L::franceMethodName, &L::franceMethodDescription},
      {12, &L::parisMethodName, &L::parisMethodDescription},
      {13, &L::australiaMethodName, &L::australiaMethodDescription},
      {14, &L::indoMethodName, &L::indoMethodDescription},
      {15, &L::netherlandsMethodName, &L::netherlandsMethodDescription},
      {16, &L::belgiumMethodName, &L::belgiumMethodDescription},
      {17, &L::indiaMethodName, &L::indiaMethodDescription},
      {18, &L::jordanMethodName, &L::jordanMethodDescription},
      {19, &L::moroccoMethodName, &L::moroccoMethodDescription},
      {20, &L::southAfricaMethodName, &L::southAfricaMethodDescription},
      {21, &L::tunisiaMethodName, &L::tunisiaMethodDescription},
      {22, &L::malaysiaMethodName, &L::malaysiMethodDescription},
      {24, &L::omanMethodName, &L::omanMethodDescription},
  };
  return rows;
}

// Gate and chosen source are read together each time, so the tiles always match the manager's
// present state.
std::vector<OfficialTile> tilesOf(const PrayerTimeManager& manager) {
  return officialTiles(*manager.gate(), manager.chosenSource());
}

// Finds the tile of an official choice by the authority's id. A calculated choice has none, and
// neither has an official one whose authority is not among the tiles.
std::optional<OfficialTile> tileOf(const std::vector<OfficialTile>& tiles, const CalculationMethodChoice& choice) {
  const auto* official = std::get_if<OfficialMethod>(&choice);
  if (!official) return std::nullopt;
  for (const auto& t : tiles)
    if (authorityOf(t).id() == official->authority.id()) return t;
  return std::nullopt;
}

ui::WidgetPtr officialNote(const std::string& text) {
  return ui::Padding({.padding = ui::EdgeInsetsDirectional{settingsSize(16), settingsSize(2), settingsSize(16), settingsSize(2)},
                      .child = ui::Text(text, {.style = ui::TextStyle{.color = ui::Colors::white.withOpacity(0.6),
                                                                      .fontSize = settingsSize(11.5)}})});
}

// A published authority has a name in the given language; for others the id stands in, so the
// result is never missing.
std::string nameOf(const AuthorityEntry& authority, const std::string& language) {
  if (const auto* p = authority.published()) return p->name(language);
  return authority.id();
}

// The lines under a selected published timetable: its source, then the locality row when the tile
// is selectable, then the reason if officialReasonText gives one for today.
ui::WidgetList publishedDetails(ui::BuildContext& context, const PrayerTimeManager& manager, const OfficialTile& tile) {
  const auto& l10n = *AppLocalizations::of(context);
  std::string language = languageCodeOf(context);
  const auto& authority = authorityOf(tile);
  std::string name = nameOf(authority, language);
  ui::WidgetList out{officialNote(l10n.officialMethodSourceLine(name))};
  if (const auto* selectable = std::get_if<SelectableTile>(&tile)) {
    std::string subtitle;
    // Two steps lead to a manual locality: the chosen source must be an official timetable, and
    // its selection must be one made by hand. If either fails, the locality counts as automatic.
    const auto* chosen = std::get_if<OfficialTimetable>(&manager.chosenSource());
    const auto* manual = chosen ? std::get_if<ManualLocality>(&chosen->selection) : nullptr;
    if (manual) {
      // The bare id is shown until the downloaded parts can supply a name. It also remains when
      // those parts do not contain the locality.
      subtitle = manual->id;
      const auto* p = authority.published();
      if (p && p->downloaded && p->downloaded->parts) {
        if (auto locality = p->downloaded->parts->locality(manual->id)) subtitle = locality->name(language);
      }
    } else {
      // An automatic choice shows the tile's own locality, marked as automatic by the surrounding
      // text.
      subtitle = l10n.officialLocalityAutomaticNamed(selectable->locality.name(language));
    }
    ui::BuildContext* c = &context;
    // The id is copied into the tap handler, as the tile it comes from is gone by the time of the
    // tap.
    std::string id = authority.id();
    out.push_back(settingsOptionCard({.identity = "official-locality-row-" + id,
                                      .title = l10n.officialLocalityLabel(),
                                      .subtitle = subtitle,
                                      .onTap = [c, id] { runtime::unawaited(showOfficialLocalitySheet(*c, id), "locality sheet"); }}));
  }
  if (auto reason = officialReasonText(l10n, manager.dayDecision(manager.today()), name)) out.push_back(officialNote(*reason));
  return out;
}

// The lines under the bundled authority's method: its source, the zone row with an optional second
// line about a retiring zone, and a note when today's times do not come from the timetable for
// want of a row or a zone.
ui::WidgetList jakimDetails(ui::BuildContext& context, const PrayerTimeManager& manager, const OfficialGranted& granted) {
  const auto& l10n = *AppLocalizations::of(context);
  auto today = manager.today();
  auto decision = manager.dayDecision(today);
  // Both a day with an official row and a day whose row is missing know their locality, so the
  // zone can be named in either case. Any other decision leaves the code empty.
  std::optional<std::string> code;
  if (const auto* d = std::get_if<OfficialDay>(&decision)) code = d->row.locality().id();
  if (const auto* d = std::get_if<NoRowDay>(&decision)) code = d->locality.id();
  auto detected = code ? mirvex::MalaysiaZones::zone(*code) : std::nullopt;
  auto manual = MalaysiaZoneService::manualZone(
      MalaysiaZoneService::shownSelection(granted.selection, manager.coordinates(), today));
  ui::WidgetList out{officialNote(l10n.malaysiaOfficialSourceLine())};
  // A zone chosen by hand comes before the detected one, and with neither the text says that there
  // is no zone here.
  std::string subtitle = manual     ? malaysiaZoneText(l10n, *manual)
                         : detected ? l10n.malaysiaZoneAutomaticDetected(malaysiaZoneText(l10n, *detected))
                                    : l10n.malaysiaZoneNoneHere();
  // When there is a successor prompt, the retirement date is added as a second line and the same
  // prompt is handed to the zone sheet on a tap.
  auto prompt = MalaysiaZoneService::successorPrompt(manager.coordinates(), granted.selection, today);
  if (prompt)
    subtitle += "\n" + l10n.malaysiaZoneRetiresTitle(malaysiaZoneDateText(l10n.localeName, prompt->firstDay()));
  ui::BuildContext* c = &context;
  out.push_back(settingsOptionCard({.identity = "malaysia-zone-row",
                                    .title = l10n.malaysiaZoneLabel(),
                                    .subtitle = subtitle,
                                    .onTap = [c, prompt] { runtime::unawaited(showMalaysiaZoneSheet(*c, prompt), "zone sheet"); }}));
  // Two outcomes get a note: a known zone without a row for today, and no zone on this date. A day
  // calculated for another reason gets none.
  if (std::holds_alternative<NoRowDay>(decision)) {
    out.push_back(officialNote(l10n.malaysiaOfficialFallbackNoRow()));
  } else if (const auto* d = std::get_if<CalculatedDay>(&decision); d && d->because == CalculatedBecause::noLocalityOnDate) {
    out.push_back(officialNote(l10n.malaysiaOfficialFallbackNoZone()));
  }
  return out;
}

// Builds one row for a calculated or an official method: first whether it is selected, then its
// subtitle and whether it can be tapped, and last the detail lines below the card.
ui::WidgetPtr buildMethodOption(ui::BuildContext& context, MethodState& state, const MethodControl& control,
                                const CalculationMethodChoice& choice) {
  const auto& l10n = *AppLocalizations::of(context);
  std::string language = languageCodeOf(context);
  auto& manager = ui::watch<PrayerTimeManager>(context);
  auto tiles = tilesOf(manager);
  auto held = heldTile(tiles, manager.chosenSource());
  auto tile = tileOf(tiles, choice);

  bool selected;
  // While an official tile is held, only the row of that authority is selected. A calculated row
  // with the same method number stays unselected, so two rows are not marked for one choice.
  // Without a held tile the settings ids are compared.
  if (held) {
    const auto* official = std::get_if<OfficialMethod>(&choice);
    selected = official && official->authority.id() == authorityOf(*held).id();
  } else {
    selected = settingsId(manager.calculationMethodChoice()) == settingsId(choice);
  }

  // The control's own subtitle is the starting point, and the tile's state below may replace it.
  // Official rows of published authorities start without one.
  std::optional<std::string> subtitle = control.subtitle ? std::optional<std::string>(control.subtitleOf(context)) : std::nullopt;
  bool dimmed = false, tappable = true;
  if (tile) {
    const auto& authority = authorityOf(*tile);
    // Requires a published authority, so a selectable bundled one keeps its fixed description.
    if (const auto* s = std::get_if<SelectableTile>(&*tile); s && authority.published()) {
      subtitle = l10n.officialMethodNearestLocality(s->locality.name(language));
    } else if (std::holds_alternative<DownloadingTile>(*tile)) {
      // A timetable still being downloaded is dimmed and cannot be chosen yet. One without a
      // locality here cannot be chosen either, but keeps its normal look.
      subtitle = l10n.officialMethodDownloading();
      dimmed = true;
      tappable = false;
    } else if (std::holds_alternative<OutsideLocalitiesTile>(*tile)) {
      subtitle = l10n.officialLocalityNoneHere();
      tappable = false;
    }
  }
  auto* s = &state;
  // An empty onTap is what makes the card inert. The handler copies the choice, because it is
  // called long after this build has returned.
  ui::WidgetPtr card = settingsOptionCard(
      {.identity = control.id,
       .title = control.titleOf(context),
       .subtitle = subtitle,
       .selected = selected,
       .dimmed = dimmed,
       .onTap = tappable ? std::function<void()>([s, choice] { runtime::unawaited(s->updateSelectedMethod(choice), "method"); })
                         : nullptr});

  ui::WidgetList details;
  auto gate = manager.gate();
  const auto* granted = std::get_if<OfficialGranted>(gate.get());
  const auto* official = std::get_if<OfficialMethod>(&choice);
  // The bundled official row shows its details as soon as the gate grants that authority, even
  // when it is not selected. A published one shows them only while selected.
  if (granted && granted->authority.isBundled() && official && official->authority.isBundled()) {
    details = jakimDetails(context, manager, *granted);
  } else if (tile && authorityOf(*tile).published() && selected) {
    details = publishedDetails(context, manager, *tile);
  }
  // A row without details is returned as the bare card, with no column around it.
  if (details.empty()) return card;
  ui::WidgetList column{card};
  for (auto& d : details) {
    column.push_back(ui::SizedBox({.height = settingsSize(6)}));
    column.push_back(d);
  }
  return ui::Column({.children = std::move(column), .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

// The id comes from settingsId, the same function that the selection check compares with, so equal
// ids mean the same method. The builder keeps its own copy of the choice.
MethodControl methodControl(const CalculationMethodChoice& choice, std::optional<SettingsSearchText> title,
                      std::optional<SettingsSearchText> subtitle) {
  return MethodControl{.id = settingsId(choice),
                 .title = std::move(title),
                 .subtitle = std::move(subtitle),
                 .builder = [choice](ui::BuildContext& c, MethodState& s, const MethodControl& control) {
                   return buildMethodOption(c, s, control, choice);
                 }};
}

MethodControl officialMethodControl(const OfficialMethod& method) {
  if (method.authority.isBundled()) {
    return methodControl(method, SettingsSearchText(&L::malaysiaOfficialMethodName),
                         SettingsSearchText(&L::malaysiaOfficialMethodDescription));
  }
  // The authority's name in the catalogue's language; the catalogue's own name says which.
  AuthorityEntry authority = method.authority;
  // The language is the part of the locale name before the first "_" or "-": "en_US" gives "en".
  // In "ms" nothing is found, and substr with npos keeps the whole name. The authority is captured
  // as a copy, so the text does not depend on the list the method came from.
  return methodControl(method, SettingsSearchText(SettingsSearchText::Compute([authority](const AppLocalizations& l) {
                         const auto* p = authority.published();
                         std::string language = l.localeName.substr(0, l.localeName.find_first_of("_-"));
                         return p ? p->name(language) : authority.id();
                       })),
                       std::nullopt);
}

// Turns the top control into the sheet's frame: the extra search text at index 0 is the small line
// above the title, the extra text labels the auto-detect switch, and the children become the rows.
ui::WidgetPtr buildMethodSheet(ui::BuildContext& context, MethodState& state, const MethodControl& control) {
  auto& manager = ui::watch<PrayerTimeManager>(context);
  auto* m = &manager;
  ui::BuildContext* c = &context;
  auto onAutoDetect = [m, c](bool v) {
    // Taken before the setting changes and run after the change has been handled.
    auto followUp = TimesChangeFollowUp::of(*c);
    m->setAutoMethodChange(v);
    m->handlePrayerTimeParamChange();
    // The detected method moves the times: notifications and windows follow.
    runtime::unawaited(followUp.run(), "auto-detect follow-up");
  };
  return settingsSheetFrame(context, {.eyebrow = control.extraSearchTextOf(context, 0),
                                      .title = control.titleOf(context),
                                      .description = control.subtitleOf(context),
                                      .trailing = autoSetSwitch(context, control.extraTextOf(context), manager.autoMethodChange(),
                                                                onAutoDetect, "auto_detect_method"),
                                      .rows = control.renderChildren(context, state)});
}

}  // namespace

// The method numbers in the order of the table, worked out once on the first call: 5, 6, 8, 1 and
// so on, ending with 24.
const std::vector<int64_t>& calculationMethodOrder() {
  static const std::vector<int64_t> order = [] {
    std::vector<int64_t> v;
    for (const auto& r : methodTable()) v.push_back(r.paramInt);
    return v;
  }();
  return order;
}

// Lists the table's methods with the official ones among them. The result depends only on the two
// arguments, so it can be made without a sheet or a manager.
SettingsControlCollection<MethodState> calculationMethodSettingsControls(bool listsOmanMethod,
                                                                   const std::vector<OfficialMethod>& officialMethods) {
  std::vector<MethodControl> children;
  for (const auto& row : methodTable()) {
    // Skipping this row also skips the official methods that share its number, because the inner
    // loop is not reached.
    if (row.paramInt == mirvex::method_number::oman && !listsOmanMethod) continue;
    children.push_back(methodControl(CalculatedMethod{row.paramInt}, SettingsSearchText(row.title), SettingsSearchText(row.description)));
    for (const auto& official : officialMethods) {
      // An official method comes directly after the calculated one with its number: one with 22
      // follows the Malaysia row. Several with the same number keep the order in which they were
      // passed, and a number that is in no row is not listed.
      if (official.authority.methodParamInt() == row.paramInt) children.push_back(officialMethodControl(official));
    }
  }
  // The order in extraSearchTexts matters, as buildMethodSheet reads the text at index 0.
  return {{MethodControl{.id = "calculation-method",
                   .title = SettingsSearchText(&L::calculationMethod),
                   .subtitle = SettingsSearchText(&L::calculationMethodPanelDescription),
                   .extraText = SettingsSearchText(&L::autoDetect),
                   .extraSearchTexts = {SettingsSearchText(&L::pRAYERTIMES)},
                   .children = std::move(children),
                   .builder = buildMethodSheet}}};
}

// The manager is kept for the tap handler, which runs outside a build. It may be null when no
// manager is provided, so updateSelectedMethod checks it.
void CalculationMethodBottomSheetState::didChangeDependencies() {
  prayerTimeManager = ui::maybeRead<PrayerTimeManager>(context());
}

ui::WidgetPtr CalculationMethodBottomSheetState::build(ui::BuildContext& context) {
  auto& manager = ui::watch<PrayerTimeManager>(context);
  // The official rows are collected again on each build, since a new location, download or choice
  // can change the tiles.
  std::vector<OfficialMethod> officials;
  for (const auto& tile : tilesOf(manager)) officials.push_back(OfficialMethod{authorityOf(tile)});
  auto controls = calculationMethodSettingsControls(manager.listsOmanMethod(), officials);
  // Index 0 is the sheet control, the only one at the top level of the collection.
  return ScreenshotScope({.labels = {{"sheet", "calculation_method"}}, .active = true,
                          .child = controls.render(context, *this)[0]});
}

// Applies a choice made by hand. The choice is taken by value, so the coroutine owns it however
// long it waits.
runtime::Future<void> CalculationMethodBottomSheetState::updateSelectedMethod(CalculationMethodChoice choice) {
  if (!prayerTimeManager || !mounted()) co_return;
  auto followUp = TimesChangeFollowUp::of(context());
  auto* manager = prayerTimeManager;
  // The choice is in the manager before the notifications are set anew, as that call is given the
  // same manager.
  manager->selectCalculationMethod(std::move(choice));
  if (followUp.notifications)
    runtime::unawaited(followUp.notifications->resetAndScheduleNotifications(*manager), "reschedule notifications");
  // A choice made by hand ends automatic detection. This has to happen before the parameter change
  // is handled, so that the change is worked out with detection off.
  manager->setAutoMethodChange(false);
  manager->handlePrayerTimeParamChange();
  // The widget refresh is started as the argument, and only if that state manager is present; what
  // is scheduled is tied to the widget's write.
  if (followUp.orvessa) co_await followUp.orvessa->scheduleAfterWidgetWrite(manager->refreshWidget());
}

std::unique_ptr<ui::StateBase> CalculationMethodBottomSheet::createState() const {
  return std::make_unique<CalculationMethodBottomSheetState>();
}

}  // namespace tessarin
