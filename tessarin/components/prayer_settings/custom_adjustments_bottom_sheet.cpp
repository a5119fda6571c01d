/*
 * Builds a settings sheet of six minute rows and writes each change straight into
 * PrayerTimeManager. The control tree has one root, whose builder draws the frame and the AUTO SET
 * switch, while its children draw the rows. A row reads its value and range from the watched
 * manager, then offers a wheel on tap and single steps up or down. Both paths end in
 * updateAdjustment, which leaves AUTO SET before it stores the minutes. The rows keep no value of
 * their own, so a new number shows once the manager causes a rebuild.
 */
#include "tessarin/components/prayer_settings/custom_adjustments_bottom_sheet.h"

#include <algorithm>

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/prayer_settings/settings_sheet_kit.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/wheel_picker.h"
#include "ui/rendering/semantics.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {

using AdjustmentsState = CustomAdjustmentsBottomSheetState;
using AdjustmentsControl = SettingsControl<AdjustmentsState>;
using Pick = PrayerTimeManager::AdjustmentSelector;

// The first change under AUTO SET stores the six preset values before the changed one.
void updateAdjustment(ui::BuildContext& context, PrayerTimeManager& manager, Pick pick, int64_t minutes) {
  // The order matters: if the switch went off after setAdjustment, the stored presets would
  // replace the minutes just chosen. The check spares the later steps of a turning wheel a
  // repeated call.
  if (manager.autoAdjustmentSet()) manager.setAutoAdjustmentSet(false);
  manager.setAdjustment(pick, minutes);
  if (ui::MediaQuery::accessibleNavigationOf(context)) {
    if (const auto* l10n = AppLocalizations::of(context))
      ui::SemanticsService::announce(minuteValueText(*l10n, minutes), ui::Directionality::of(context));
  }
}

// Wheel positions count from zero while minutes start at range.min, so the minimum is subtracted
// on opening and added back on selection. With a range of -60 to 60, a value of 5 opens at index
// 65, and index 70 applies 10 minutes.
void showPicker(ui::BuildContext& context, std::weak_ptr<void> sheet, PrayerTimeManager& manager,
                PrayerTimeManager::Range range, Pick pick, int64_t value) {
  const auto& l10n = *AppLocalizations::of(context);
  std::vector<std::string> items;
  for (int64_t m = range.min; m <= range.max; ++m) items.push_back(minuteValueText(l10n, m));
  // A shown value outside the range would give an index beyond the item list, so the wheel starts
  // at the nearest end instead.
  int64_t start = std::clamp(value, range.min, range.max);
  ui::BuildContext* c = &context;
  auto* m = &manager;
  runtime::unawaited(ui::showWheelPickerPopup(context, {.items = std::move(items),
                                                        .initialIndex = int(start - range.min),
                                                        .onSelectedItemChanged =
                                                            [c, sheet, m, pick, range](int index) {
                                                              // The popup can outlive the sheet, and c is a raw
                                                              // pointer. The weak pointer is therefore tested
                                                              // first: only while the sheet's state is alive may c
                                                              // be dereferenced to ask whether it is mounted.
                                                              if (!sheet.expired() && c->mounted())
                                                                updateAdjustment(*c, *m, pick, range.min + index);
                                                            }}),
                     "adjustment picker");
}

// The selector pick is the only thing that ties a row to its prayer; reading, range and writing
// all go through it. The value and range are captured at build time, so the handlers rely on the
// watch to rebuild the row after a change.
AdjustmentsControl adjustment(std::string id, SettingsSearchText::Getter title, Pick pick) {
  return AdjustmentsControl{
      .id = std::move(id),
      .title = SettingsSearchText(title),
      .builder = [pick](ui::BuildContext& c, AdjustmentsState& state, const AdjustmentsControl& control) -> ui::WidgetPtr {
        auto& manager = ui::watch<PrayerTimeManager>(c);
        const auto& l10n = *AppLocalizations::of(c);
        int64_t value = manager.shownAdjustment(pick);
        auto range = sheetAdjustmentRange(manager, pick);
        auto* m = &manager;
        ui::BuildContext* ctx = &c;
        auto setValue = [ctx, m, pick, range](int64_t v) { updateAdjustment(*ctx, *m, pick, std::clamp(v, range.min, range.max)); };
        SettingsValueRowArgs row{.title = control.titleOf(c),
                                 .value = minuteValueText(l10n, value),
                                 .onTap = [ctx, alive = state.lifetime(), m, range, pick, value] {
                                   showPicker(*ctx, alive, *m, range, pick, value);
                                 },
                                 .semanticsValue = minuteValueText(l10n, value),
                                 .key = ui::Key("adjustment:" + control.id)};
        // At either end of the range the handler and its preview text are both left unset, so the
        // row offers no step that the clamp in setValue would swallow.
        if (value < range.max) {
          row.onIncrease = [setValue, value] { setValue(value + 1); };
          row.increasedValue = minuteValueText(l10n, value + 1);
        }
        if (value > range.min) {
          row.onDecrease = [setValue, value] { setValue(value - 1); };
          row.decreasedValue = minuteValueText(l10n, value - 1);
        }
        return settingsValueRow(c, std::move(row));
      }};
}

ui::WidgetPtr buildAdjustmentsSheet(ui::BuildContext& context, AdjustmentsState& state, const AdjustmentsControl& control) {
  auto& manager = ui::watch<PrayerTimeManager>(context);
  auto* m = &manager;
  // Switching on sets the flag first, so it already holds when setParamInt runs with the unchanged
  // method number. Switching off changes the flag alone and reloads nothing.
  auto onAutoSet = [m](bool v) {
    m->setAutoAdjustmentSet(v);
    // Back to the method: its preset adjustments, angles and high-latitude handling.
    if (v) m->setParamInt(m->paramInt());
  };
  return settingsSheetFrame(context, {.eyebrow = control.extraSearchTextOf(context, 0),
                                      .title = control.titleOf(context),
                                      .description = control.subtitleOf(context),
                                      .trailing = autoSetSwitch(context, control.extraTextOf(context), manager.autoAdjustmentSet(),
                                                                onAutoSet, "custom_adjustments_auto_set"),
                                      .rows = control.renderChildren(context, state)});
}

}  // namespace

// base is the offset between the stored and the shown minutes. With 7 stored and 2 shown it is 5,
// so the row offers -60 to 55, and 55 stores exactly 60. With a base of -5 the lower end moves
// instead, giving -55 to 60. The minimum stays at or below the maximum, as std::clamp needs, while
// base is within 120 either way.
PrayerTimeManager::Range sheetAdjustmentRange(const PrayerTimeManager& manager, Pick pick) {
  int64_t base = manager.params().methodAdjustments.*pick - manager.shownAdjustment(pick);
  return {std::max<int64_t>(-60, -60 - base), std::min<int64_t>(60, 60 - base)};
}

SettingsControlCollection<AdjustmentsState> customAdjustmentsSettingsControls() {
  using T = SettingsSearchText;
  using A = mirvex::PrayerAdjustments;
  // Each child's id also ends up in its row's widget key, as in "adjustment:fajr", so ids must
  // stay unique among the rows. The order here is the order of the children handed to the frame.
  return {{AdjustmentsControl{.id = "custom-adjustments",
                   .title = T(&AppLocalizations::customAdjustments),
                   .subtitle = T(&AppLocalizations::customAdjustmentsPanelDescription),
                   .extraText = T(&AppLocalizations::autoSet),
                   .extraSearchTexts = {T(&AppLocalizations::aDVANCED)},
                   .children = {adjustment("fajr", &AppLocalizations::fajrAdjustment, &A::fajr),
                                adjustment("sunrise", &AppLocalizations::sunriseAdjustment, &A::sunrise),
                                adjustment("dhuhr", &AppLocalizations::dhuhrAdjustment, &A::dhuhr),
                                adjustment("asr", &AppLocalizations::asrAdjustment, &A::asr),
                                adjustment("maghrib", &AppLocalizations::maghribAdjustment, &A::maghrib),
                                adjustment("isha", &AppLocalizations::ishaAdjustment, &A::isha)},
                   .builder = buildAdjustmentsSheet}}};
}

ui::WidgetPtr CustomAdjustmentsBottomSheetState::build(ui::BuildContext& context) {
  // Taking element 0 relies on the collection holding exactly one root control; the rows are
  // reached through that root's builder, not through this list.
  return ScreenshotScope({.labels = {{"sheet", "custom_adjustments"}}, .active = true,
                          .child = customAdjustmentsSettingsControls().render(context, *this)[0]});
}

std::unique_ptr<ui::StateBase> CustomAdjustmentsBottomSheet::createState() const {
  return std::make_unique<CustomAdjustmentsBottomSheetState>();
}

}  // namespace tessarin
