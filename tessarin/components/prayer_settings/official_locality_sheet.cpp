#include "tessarin/components/prayer_settings/official_locality_sheet.h"

#include <algorithm>
#include <map>

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/prayer_settings/settings_sheet_kit.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

runtime::Future<void> widgetWriteOf(runtime::Future<SourceChoiceTransition> selection) { (void)co_await selection; }

}  // namespace

std::string currentLanguageCode(std::string code) {
  static const std::map<std::string, std::string> replaced = {{"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"}};
  auto it = replaced.find(code);
  return it == replaced.end() ? code : it->second;
}

std::vector<LocalityListRow> localityRowsByGroup(const std::vector<mirvex::Locality>& localities,
                                                 const mirvex::DateComponents& today, const std::string& language) {
  struct Group {
    std::string value, heading;
    std::vector<mirvex::Locality> members;
  };
  std::vector<Group> groups;
  for (const auto& l : localities) {
    if (!l.inForceOn(today)) continue;
    auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.value == l.group(); });
    if (g == groups.end()) {
      groups.push_back({l.group(), l.group(), {}});
      g = std::prev(groups.end());
    }
    g->members.push_back(l);
  }
  for (auto& g : groups) {
    // Headed by the locality the group is named after, whatever its validity.
    auto named = std::find_if(localities.begin(), localities.end(), [&](const auto& l) { return l.id() == g.value; });
    if (named != localities.end()) g.heading = named->name(language);
    std::stable_sort(g.members.begin(), g.members.end(), [&](const auto& a, const auto& b) {
      bool aOwn = a.id() == g.value, bOwn = b.id() == g.value;
      if (aOwn != bOwn) return aOwn;
      return a.name(language) < b.name(language);
    });
  }
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.heading < b.heading; });
  std::vector<LocalityListRow> rows;
  for (auto& g : groups) {
    rows.emplace_back(LocalityHeading{g.heading});
    for (auto& l : g.members) rows.emplace_back(LocalityRow{l});
  }
  return rows;
}

ui::WidgetPtr OfficialLocalitySheet::build(ui::BuildContext& context) const {
  auto& manager = ui::watch<PrayerTimeManager>(context);
  const auto& l10n = *AppLocalizations::of(context);
  std::string language = currentLanguageCode(languageCodeOf(context));
  auto today = mirvex::DateComponents::from(core::DateTime::now());

  std::vector<mirvex::Locality> localities;
  auto registry = manager.officialTimesReader().registry();
  if (auto entry = registry ? (*registry)[authorityId] : std::nullopt) {
    if (const auto* p = entry->published(); p && p->downloaded && p->downloaded->parts) localities = p->downloaded->parts->localities();
  }
  LocalitySelection marked = AutomaticLocality{};
  if (const auto* chosen = std::get_if<OfficialTimetable>(&manager.chosenSource())) marked = chosen->selection;
  std::optional<mirvex::Locality> offered;
  for (const auto& offer : offersOf(*manager.gate())) {
    if (authorityOf(offer).id() != authorityId) continue;
    if (const auto* o = std::get_if<Offered>(&offer)) offered = o->locality;
    break;
  }

  ui::BuildContext* c = &context;
  ui::WidgetList rows;
  rows.push_back(settingsOptionCard(
      {.identity = "official-locality-automatic",
       .title = l10n.officialLocalityAutomatic(),
       .subtitle = offered ? offered->name(language) : l10n.officialLocalityNoneHere(),
       .selected = std::holds_alternative<AutomaticLocality>(marked),
       .onTap = [c] { runtime::unawaited(applyLocalitySelection(*c, AutomaticLocality{}), "locality"); }}));
  const auto* manual = std::get_if<ManualLocality>(&marked);
  for (const auto& row : localityRowsByGroup(localities, today, language)) {
    if (const auto* h = std::get_if<LocalityHeading>(&row)) {
      rows.push_back(ui::Padding({.padding = ui::EdgeInsetsDirectional{settingsSize(4), settingsSize(10), 0, 0},
                                  .child = ui::Semantics({.header = true,
                                                          .child = ui::Text(h->text, {.style = ui::TextStyle{
                                                                                          .color = ui::Color(0x99FFFFFF),
                                                                                          .fontSize = Dimensions::fontSize12(),
                                                                                          .fontWeight = ui::FontWeight::w600}})})}));
      continue;
    }
    const auto& locality = std::get<LocalityRow>(row).locality;
    std::string id = locality.id();
    rows.push_back(settingsOptionCard(
        {.identity = "official-locality-" + id,
         .title = locality.name(language),
         .selected = manual && manual->id == id,
         .onTap = [c, id] { runtime::unawaited(applyLocalitySelection(*c, ManualLocality{id}), "locality"); }}));
  }
  return ScreenshotScope({.labels = {{"sheet", "official_locality"}}, .active = true,
                          .child = settingsSheetFrame(context, {.title = l10n.officialLocalityLabel(),
                                                                .description = l10n.officialLocalitySheetDescription(),
                                                                .rows = std::move(rows)})});
}

runtime::Future<void> showOfficialLocalitySheet(ui::BuildContext& context, std::string authorityId) {
  co_await openSettingsSheet(
      context, [authorityId](ui::BuildContext&) { return ui::WidgetPtr(OfficialLocalitySheet(authorityId)); }, "official_locality");
}

runtime::Future<void> applyLocalitySelection(ui::BuildContext& context, LocalitySelection selection) {
  auto followUp = TimesChangeFollowUp::of(context);
  if (!followUp.prayers) co_return;
  auto write = widgetWriteOf(followUp.prayers->selectLocality(std::move(selection)));
  if (followUp.notifications)
    runtime::unawaited(followUp.notifications->resetAndScheduleNotifications(*followUp.prayers), "reschedule notifications");
  ui::Navigator::maybePop(context);
  if (followUp.orvessa) {
    co_await followUp.orvessa->scheduleAfterWidgetWrite(std::move(write));
  } else {
    co_await write;
  }
}

}  // namespace tessarin
