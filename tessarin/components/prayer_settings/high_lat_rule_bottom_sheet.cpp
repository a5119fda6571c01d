/*
 * Builds a settings sheet of three option cards for the high-latitude rule, with an AUTO SET
 * switch and a note for methods that bring their own rule. Each card asks the static helpers
 * whether it is selected and enabled, and a tap goes to selectRule, which writes to
 * PrayerTimeManager. When the method owns the rule, the cards are dimmed and unselected, and the
 * switch gets no handler. A choice made by hand turns AUTO SET off.
 */
#include "tessarin/components/prayer_settings/high_lat_rule_bottom_sheet.h"

#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/prayer_settings/settings_sheet_kit.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

using HighLatState = HighLatRuleBottomSheetState;
using HighLatControl = SettingsControl<HighLatState>;

// index is the numeric value of the rule in the manager's parameters, not the card's position: the
// twilight card comes first but carries 2. Adding a card means passing the matching enum number.
HighLatControl rule(std::string id, SettingsSearchText::Getter title, SettingsSearchText::Getter subtitle, int index) {
  return HighLatControl{.id = std::move(id),
                 .title = SettingsSearchText(title),
                 .subtitle = SettingsSearchText(subtitle),
                 .builder = [index](ui::BuildContext& c, HighLatState&, const HighLatControl& control) {
                   auto& manager = ui::watch<PrayerTimeManager>(c);
                   bool enabled = HighLatState::isRuleEnabled(manager, index);
                   auto* m = &manager;
                   return settingsOptionCard({.identity = "high-latitude-" + control.id,
                                              .title = control.titleOf(c),
                                              .subtitle = control.subtitleOf(c),
                                              .selected = HighLatState::isRuleSelected(manager, index),
                                              .dimmed = !enabled,
                                              .onTap = enabled ? std::function<void()>([m, index] { HighLatState::selectRule(*m, index); })
                                                               : nullptr});
                 }};
}

ui::WidgetPtr buildHighLatSheet(ui::BuildContext& context, HighLatState& state, const HighLatControl& control) {
  auto& manager = ui::watch<PrayerTimeManager>(context);
  auto* m = &manager;
  bool owned = manager.methodOwnsHighLatitudeRule();
  // An empty function is passed on when the method owns the rule, so no change of the flag can
  // start from here. Otherwise the switch writes only the flag; unlike the angle and adjustment
  // sheets, it does not set the method again.
  std::function<void(bool)> onAutoSet;
  if (!owned) onAutoSet = [m](bool v) { m->setAutoLatitudeSet(v); };
  ui::WidgetPtr note;
  if (owned) {
    note = ui::Text(AppLocalizations::of(context)->highLatitudeMethodOwnedNote(),
                    {.style = ui::TextStyle{.color = ZandrelColor::coral, .fontSize = Dimensions::fontSize13()}});
  }
  return settingsSheetFrame(context, {.eyebrow = control.extraSearchTextOf(context, 0),
                                      .title = control.titleOf(context),
                                      .description = control.subtitleOf(context),
                                      .trailing = autoSetSwitch(context, control.extraTextOf(context), manager.autoLatitudeSet(),
                                                                onAutoSet, "high_latitude_rule_auto_set"),
                                      .note = note,
                                      .rows = control.renderChildren(context, state)});
}

}  // namespace

// Selection follows the rule held in the parameters whether AUTO SET is on or off, so under AUTO
// SET the card for the rule in force is still marked. It ignores isRuleEnabled, so the twilight
// card can be selected and dimmed at once.
bool HighLatRuleBottomSheetState::isRuleSelected(const PrayerTimeManager& manager, int index) {
  if (manager.methodOwnsHighLatitudeRule()) return false;
  return index == int(manager.params().highLatitudeRule);
}

bool HighLatRuleBottomSheetState::isRuleEnabled(const PrayerTimeManager& manager, int index) {
  if (manager.methodOwnsHighLatitudeRule()) return false;
  // Only the twilight rule, number 2, has a condition of its own; the other two are open whenever
  // the method leaves the rule free.
  if (index == 2) return manager.canUseTwilightAngle();
  return true;
}

// The check is repeated at the moment of the tap because the manager may have changed since the
// card was built; a rule that is no longer allowed then leaves both the rule and the flag as they
// were. The rule is written first and AUTO SET cleared after it, the reverse of the order in
// updateAdjustment.
void HighLatRuleBottomSheetState::selectRule(PrayerTimeManager& manager, int index) {
  if (!isRuleEnabled(manager, index)) return;
  manager.setHighLatitudeRule(index);
  manager.setAutoLatitudeSet(false);
}

SettingsControlCollection<HighLatState> highLatitudeSettingsControls() {
  using T = SettingsSearchText;
  using L = AppLocalizations;
  // The trailing numbers feed both the comparison with the current rule and the write in
  // selectRule, so cards can be reordered freely as long as each keeps its number.
  return {{HighLatControl{.id = "high-latitude",
                   .title = T(&L::highLatitudeRule),
                   .subtitle = T(&L::highLatitudePanelDescription),
                   .extraText = T(&L::autoSet),
                   .extraSearchTexts = {T(&L::aDVANCED)},
                   .children = {rule("twilight", &L::twilightAngle, &L::twilightAngleDescription, 2),
                                rule("middle", &L::middleOfTheNight, &L::middleOfTheNightDescription, 0),
                                rule("seventh", &L::seventhOfTheNight, &L::seventhOfTheNightDescription, 1)},
                   .builder = buildHighLatSheet}}};
}

ui::WidgetPtr HighLatRuleBottomSheetState::build(ui::BuildContext& context) {
  // A fresh collection is built on each pass, and its single root supplies the whole sheet. Adding
  // a second root here would leave it undrawn.
  return ScreenshotScope({.labels = {{"sheet", "high_lat_rule"}}, .active = true,
                          .child = highLatitudeSettingsControls().render(context, *this)[0]});
}

std::unique_ptr<ui::StateBase> HighLatRuleBottomSheet::createState() const { return std::make_unique<HighLatRuleBottomSheetState>(); }

}  // namespace tessarin
