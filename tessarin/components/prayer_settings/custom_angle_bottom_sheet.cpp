/*
 * Builds a settings sheet with a Fajr row and, when the method has an Isha angle, an Isha row,
 * each opening a wheel of angles. The wheel's list comes from wheelAngles, and every selection
 * goes through applyAngle, which turns AUTO SET off and stores the angle in PrayerTimeManager.
 * Turning AUTO SET back on sets the current method again. Both the sheet and its rows watch the
 * manager, which is the only holder of the angles.
 */
#include "tessarin/components/prayer_settings/custom_angle_bottom_sheet.h"

#include <algorithm>

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/prayer_settings/settings_sheet_kit.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/wheel_picker.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {

using AngleState = CustomAngleBottomSheetState;
using AngleControl = SettingsControl<AngleState>;

// The flag is cleared before the angle is written, and only if it is set, so further steps on the
// same wheel only write the angle.
void applyAngle(PrayerTimeManager& manager, bool isFajr, double angle) {
  if (manager.autoAngleSet()) manager.setAutoAngleSet(false);
  if (isFajr) {
    manager.setFajrAngle(angle);
  } else {
    manager.setIshaAngle(angle);
  }
}

ui::WidgetPtr angleRow(ui::BuildContext& context, const AngleControl& control, bool isFajr) {
  auto& manager = ui::watch<PrayerTimeManager>(context);
  // The Fajr angle is wrapped so that both branches share one optional type. Only Isha can be
  // empty here, and then the bare gap is returned in place of a row.
  std::optional<double> angle = isFajr ? std::optional<double>(manager.fajrAngle()) : manager.ishaAngle();
  ui::WidgetPtr gap = ui::SizedBox({.height = isFajr ? 0.0 : settingsSize(17)});
  if (!angle) return gap;
  auto* m = &manager;
  ui::BuildContext* c = &context;
  double current = *angle;
  auto open = [c, m, isFajr, current] {
    // The list is built on tap and copied into the callback, because an index means something only
    // against this very list: an inserted angle shifts all those after it.
    auto angles = wheelAngles(current);
    std::vector<std::string> items;
    for (double a : angles) items.push_back(angleText(a) + "°");
    // The search cannot run off the end, since wheelAngles adds current when it is missing. For
    // 18.0 the wheel starts at index 18.
    int start = int(std::find(angles.begin(), angles.end(), current) - angles.begin());
    runtime::unawaited(ui::showWheelPickerPopup(*c, {.items = std::move(items),
                                                     .initialIndex = start,
                                                     .onSelectedItemChanged =
                                                         [m, isFajr, angles](int index) { applyAngle(*m, isFajr, angles[size_t(index)]); }}),
                       "angle picker");
  };
  ui::WidgetPtr row = settingsValueRow(context, {.title = control.titleOf(context),
                                                 .value = angleText(current),
                                                 .onTap = open,
                                                 .key = ui::Key("angle:" + control.id)});
  if (isFajr) return row;
  return ui::Column({.children = {gap, row}, .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

ui::WidgetPtr buildAngleSheet(ui::BuildContext& context, AngleState& state, const AngleControl& control) {
  auto& manager = ui::watch<PrayerTimeManager>(context);
  auto* m = &manager;
  // The flag is already on when setParamInt is called with the number the manager already has.
  // Switching off leaves the method untouched.
  auto onAutoSet = [m](bool v) {
    m->setAutoAngleSet(v);
    if (v) m->setParamInt(m->paramInt());
  };
  return settingsSheetFrame(context, {.eyebrow = control.extraSearchTextOf(context, 0),
                                      .title = control.titleOf(context),
                                      .description = control.subtitleOf(context),
                                      .trailing = autoSetSwitch(context, control.extraTextOf(context), manager.autoAngleSet(),
                                                                onAutoSet, "custom_angles_auto_set"),
                                      .rows = control.renderChildren(context, state)});
}

}  // namespace

// Built once on first use and returned by reference, so callers that need another list must copy
// it, as wheelAngles does.
const std::vector<double>& possibleAngles() {
  static const std::vector<double> angles = [] {
    std::vector<double> v;
    // Halves are exact in binary floating point, so these values can be compared with ==. A step
    // such as 0.1 would break the lookups that depend on this.
    for (int i = 0; i < 20; ++i) v.push_back(9.0 + 0.5 * i);
    return v;
  }();
  return angles;
}

std::vector<double> wheelAngles(double current) {
  const auto& all = possibleAngles();
  if (std::find(all.begin(), all.end(), current) != all.end()) return all;
  std::vector<double> v = all;
  v.insert(std::upper_bound(v.begin(), v.end(), current), current);
  return v;
}

SettingsControlCollection<AngleState> customAngleSettingsControls() {
  using T = SettingsSearchText;
  // The Isha row carries its own spacing above it, so the Fajr row must come first for the gap to
  // fall between the two.
  return {{AngleControl{.id = "custom-angles",
                   .title = T(&AppLocalizations::customAngles),
                   .subtitle = T(&AppLocalizations::customAnglesPanelDescription),
                   .extraText = T(&AppLocalizations::autoSet),
                   .extraSearchTexts = {T(&AppLocalizations::aDVANCED)},
                   .children = {AngleControl{.id = "fajr-angle",
                                        .title = T(&AppLocalizations::fajrAngle),
                                        .builder = [](ui::BuildContext& c, AngleState&, const AngleControl& control) {
                                          return angleRow(c, control, true);
                                        }},
                                AngleControl{.id = "isha-angle",
                                        .title = T(&AppLocalizations::ishaAngle),
                                        .builder = [](ui::BuildContext& c, AngleState&, const AngleControl& control) {
                                          return angleRow(c, control, false);
                                        }}},
                   .builder = buildAngleSheet}}};
}

ui::WidgetPtr CustomAngleBottomSheetState::build(ui::BuildContext& context) {
  return ScreenshotScope({.labels = {{"sheet", "custom_angle"}}, .active = true,
                          .child = customAngleSettingsControls().render(context, *this)[0]});
}

std::unique_ptr<ui::StateBase> CustomAngleBottomSheet::createState() const { return std::make_unique<CustomAngleBottomSheetState>(); }

}  // namespace tessarin
