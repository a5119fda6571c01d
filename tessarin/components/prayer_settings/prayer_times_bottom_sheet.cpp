#include "tessarin/components/prayer_settings/prayer_times_bottom_sheet.h"

#include <cmath>

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/prayer_settings/auto_pilot.h"
#include "tessarin/components/prayer_settings/calculation_method_bottom_sheet.h"
#include "tessarin/components/prayer_settings/custom_adjustments_bottom_sheet.h"
#include "tessarin/components/prayer_settings/custom_angle_bottom_sheet.h"
#include "tessarin/components/prayer_settings/high_lat_rule_bottom_sheet.h"
#include "tessarin/components/prayer_settings/madhab_settings.h"
#include "tessarin/components/prayer_settings/settings_sheet_kit.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

using TimesState = PrayerTimesBottomSheetState;
using TimesControl = SettingsControl<TimesState>;

namespace {

ui::TextStyle titleStyle() { return ui::TextStyle{.color = ui::Colors::white, .fontSize = Dimensions::fontSize14()}; }
ui::TextStyle valueStyle() { return ui::TextStyle{.color = ui::Colors::white.withOpacity(0.5), .fontSize = Dimensions::fontSize12()}; }

// Opens a summary row's sheet; when it closes while the hub is still shown, notifications and
// app-blocking windows follow the new times.
void openRowSheet(ui::BuildContext& context, TimesState& state, std::function<ui::WidgetPtr()> sheet, std::string name) {
  auto followUp = TimesChangeFollowUp::of(context);
  auto run = [](ui::BuildContext& c, TimesState* s, std::weak_ptr<void> hub, std::function<ui::WidgetPtr()> sheet,
                std::string name, TimesChangeFollowUp followUp) -> runtime::Future<void> {
    auto opening = openSettingsSheet(c, [sheet](ui::BuildContext&) { return sheet(); }, std::move(name));
    co_await opening;
    if (hub.expired() || !s->mounted()) co_return;
    co_await followUp.run();
  };
  runtime::unawaited(run(context, &state, state.lifetime(), std::move(sheet), std::move(name), followUp), "prayer settings sheet");
}

// A locked row: dimmed and inert while the method is detected automatically.
ui::WidgetPtr summaryRow(ui::BuildContext& context, TimesState& state, const TimesControl& control, std::string value,
                         std::function<ui::WidgetPtr()> sheet, std::string name, int valueMaxLines = 1) {
  auto& manager = ui::watch<PrayerTimeManager>(context);
  bool locked = manager.autoMethodChange();
  std::function<void()> onTap;
  if (!locked) {
    ui::BuildContext* c = &context;
    auto* s = &state;
    onTap = [c, s, sheet, name] { openRowSheet(*c, *s, sheet, name); };
  }
  return settingsValueRow(context, {.title = control.titleOf(context),
                                    .value = std::move(value),
                                    .onTap = std::move(onTap),
                                    .opacity = TimesState::opacityFor(manager),
                                    .valueMaxLines = valueMaxLines,
                                    .key = ui::Key("row:" + control.id)});
}

// The method row: the title gives way to a long method name down to 12/14 of its size, past
// which the name wraps to two lines.
ui::WidgetPtr methodRow(ui::BuildContext& context, TimesState& state, const TimesControl& control) {
  auto& manager = ui::watch<PrayerTimeManager>(context);
  bool locked = manager.autoMethodChange();
  std::string title = control.titleOf(context);
  std::string method = methodNameOf(context, manager);
  auto direction = ui::Directionality::of(context);
  auto scaler = ui::MediaQuery::textScalerOf(context);
  std::function<void()> onTap;
  if (!locked) {
    ui::BuildContext* c = &context;
    auto* s = &state;
    onTap = [c, s] { openRowSheet(*c, *s, [] { return ui::WidgetPtr(CalculationMethodBottomSheet()); }, "calculation_method"); };
  }
  ui::WidgetPtr line = ui::LayoutBuilder([title, method, direction, scaler](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
    double a = ui::singleLineTextWidth(title, titleStyle(), direction, scaler);
    double free = c.maxWidth - settingsSize(16) - settingsSize(4) - settingsSize(16) -
                  ui::singleLineTextWidth(method, valueStyle(), direction, scaler);
    double box = a;
    double ratio = Dimensions::fontSize12() / Dimensions::fontSize14();
    if (a > free && free > 0 && std::floor(free) / a >= ratio) box = std::floor(free);
    return ui::Row(
        {.children = {ui::SizedBox({.width = settingsSize(16)}),
                      ui::SizedBox({.width = box,
                                    .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                                            .alignment = ui::AlignmentDirectional::centerStart(),
                                                            .child = ui::Text(title, {.style = titleStyle(), .maxLines = 1})})}),
                      ui::Expanded({.child = ui::Padding(
                                        {.padding = ui::EdgeInsetsDirectional{settingsSize(4), 0, settingsSize(16), 0},
                                         .child = ui::Text(method, {.style = valueStyle(),
                                                                    .textAlign = ui::TextAlign::end,
                                                                    .overflow = ui::TextOverflow::ellipsis,
                                                                    .maxLines = 2})})})},
         .crossAxisAlignment = ui::CrossAxisAlignment::center});
  });
  ui::WidgetPtr box = ui::Container({.padding = ui::EdgeInsets::symmetric(0, settingsSize(8)),
                                     .decoration = AppTheme().navyCardDecoration,
                                     .constraints = ui::BoxConstraints(0, ui::kInfinity, settingsSize(46), ui::kInfinity),
                                     .child = ui::Align({.alignment = ui::Alignment::center(), .heightFactor = 1.0, .child = line})});
  return ui::Semantics({.label = title,
                        .button = true,
                        .onTap = onTap,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = onTap,
                                                      .behavior = ui::HitTestBehavior::opaque,
                                                      .child = ui::Opacity({.opacity = TimesState::opacityFor(manager), .child = box})}),
                        .key = ui::Key("row:" + control.id)});
}

ui::WidgetPtr asrMithlToggle(ui::BuildContext& context, TimesState&, const TimesControl& control) {
  auto& manager = ui::watch<PrayerTimeManager>(context);
  auto* m = &manager;
  ui::WidgetPtr row = ui::Container(
      {.padding = ui::EdgeInsetsDirectional{settingsSize(16), settingsSize(4), settingsSize(8), settingsSize(4)},
       .decoration = AppTheme().navyCardDecoration,
       .constraints = ui::BoxConstraints(0, ui::kInfinity, settingsSize(46), ui::kInfinity),
       .child = ui::Row({.children = {ui::Expanded({.child = ui::Text(control.titleOf(context), {.style = titleStyle()})}),
                                      ZandrelSwitch({.value = manager.showBothAsrMithl(),
                                                     .onChanged = [m](bool v) { m->setShowBothAsrMithl(v); },
                                                     .analyticsSetting = "show_both_asr_mithl"})},
                         .crossAxisAlignment = ui::CrossAxisAlignment::center})});
  return ui::MergeSemantics(row, ui::Key("row:" + control.id));
}

ui::WidgetPtr buildTimesSheet(ui::BuildContext& context, TimesState& state, const TimesControl& control) {
  ui::WidgetList rows;
  for (auto& child : control.renderChildren(context, state)) {
    rows.push_back(child);
    rows.push_back(ui::SizedBox({.height = settingsSize(10)}));
  }
  return BottomSheetWidget({.body = ui::Padding({.padding = ui::EdgeInsets::symmetric(settingsSize(24), 0),
                                                 .child = ui::Column({.children = std::move(rows),
                                                                      .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
                            .title = control.titleOf(context),
                            .description = control.subtitleOf(context),
                            .navigationTitle = control.extraTextOf(context)});
}

}  // namespace

double PrayerTimesBottomSheetState::opacityFor(const PrayerTimeManager& manager) {
  return manager.autoMethodChange() ? 0.5 : 1.0;
}

int highLatitudeValueIndex(const PrayerTimeManager& manager) {
  if (manager.methodOwnsHighLatitudeRule()) return 3;
  switch (manager.params().highLatitudeRule) {
    case mirvex::HighLatitudeRule::middle_of_the_night: return 0;
    case mirvex::HighLatitudeRule::seventh_of_the_night: return 1;
    case mirvex::HighLatitudeRule::twilight_angle: return 2;
  }
  return 0;
}

std::string anglesValueText(const PrayerTimeManager& manager) {
  const auto& p = manager.params();
  if (!p.ishaAngle) return "(" + angleText(p.fajrAngle) + ")";
  return "(" + angleText(p.fajrAngle) + ", " + angleText(*p.ishaAngle) + ")";
}

std::string adjustmentsValueText(const PrayerTimeManager& m) {
  return adjustmentsText(m.fajrAdjustment(), m.sunriseAdjustment(), m.dhuhrAdjustment(), m.asrAdjustment(),
                         m.maghribAdjustment(), m.ishaAdjustment());
}

SettingsControlCollection<TimesState> prayerTimesSettingsControls() {
  using T = SettingsSearchText;
  auto plain = [](std::string id, ui::WidgetPtr (*make)()) {
    return TimesControl{.id = std::move(id), .builder = [make](ui::BuildContext&, TimesState&, const TimesControl&) { return make(); }};
  };
  std::vector<TimesControl> rows;
  rows.push_back(plain("madhab", [] { return ui::WidgetPtr(MadhabSettings()); }));
  rows.push_back(TimesControl{.id = "asr-mithl", .title = T(&AppLocalizations::settingsShowBothAsrMithl), .builder = asrMithlToggle});
  rows.push_back(plain("autopilot", [] { return ui::WidgetPtr(AutoPilotWidget()); }));
  rows.push_back(TimesControl{.id = "calculation-method", .title = T(&AppLocalizations::calculationMethod), .builder = methodRow});
  rows.push_back(TimesControl{
      .id = "high-latitude",
      .title = T(&AppLocalizations::highLatitudeRule),
      .extraSearchTexts = {T(&AppLocalizations::middleOfNTheNight), T(&AppLocalizations::seventhOfNTheNight),
                           T(&AppLocalizations::twilightAngle), T(&AppLocalizations::highLatitudeSetByDiyanet)},
      .builder = [](ui::BuildContext& c, TimesState& s, const TimesControl& control) {
        auto& m = ui::watch<PrayerTimeManager>(c);
        // Two of the rules' names are written over two lines; beside a long title (Dutch) the
        // method's own rule needs a third.
        return summaryRow(c, s, control, control.extraSearchTextOf(c, size_t(highLatitudeValueIndex(m))),
                          [] { return ui::WidgetPtr(HighLatRuleBottomSheet()); }, "high_lat_rule", 3);
      }});
  rows.push_back(TimesControl{.id = "custom-angles",
                         .title = T(&AppLocalizations::customAngles),
                         .builder = [](ui::BuildContext& c, TimesState& s, const TimesControl& control) {
                           auto& m = ui::watch<PrayerTimeManager>(c);
                           return summaryRow(c, s, control, anglesValueText(m),
                                             [] { return ui::WidgetPtr(CustomAngleBottomSheet()); }, "custom_angle");
                         }});
  rows.push_back(TimesControl{.id = "custom-adjustments",
                         .title = T(&AppLocalizations::customAdjustments),
                         .builder = [](ui::BuildContext& c, TimesState& s, const TimesControl& control) {
                           auto& m = ui::watch<PrayerTimeManager>(c);
                           return summaryRow(c, s, control, adjustmentsValueText(m),
                                             [] { return ui::WidgetPtr(CustomAdjustmentsBottomSheet()); },
                                             "custom_adjustments", 2);
                         }});
  return {{TimesControl{.id = "prayer-times",
                   .title = T(&AppLocalizations::prayerTimes),
                   .subtitle = T(&AppLocalizations::prayerPanelDescription),
                   .extraText = T(&AppLocalizations::sETTINGS),
                   .children = std::move(rows),
                   .builder = buildTimesSheet}}};
}

ui::WidgetPtr PrayerTimesBottomSheetState::build(ui::BuildContext& context) {
  (void)ui::watch<PrayerTimeManager>(context);
  auto controls = prayerTimesSettingsControls();
  return ScreenshotScope({.labels = {{"sheet", "prayer_times"}}, .active = true, .child = controls.render(context, *this)[0]});
}

std::unique_ptr<ui::StateBase> PrayerTimesBottomSheet::createState() const {
  return std::make_unique<PrayerTimesBottomSheetState>();
}

runtime::Future<void> showPrayerTimesBottomSheet(ui::BuildContext& context, bool fromOnboarding) {
  co_await openSettingsSheet(context, [fromOnboarding](ui::BuildContext&) { return ui::WidgetPtr(PrayerTimesBottomSheet(fromOnboarding)); },
                             "prayer_times");
}

}  // namespace tessarin
