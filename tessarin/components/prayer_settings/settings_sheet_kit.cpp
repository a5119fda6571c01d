/*
 * Builds the pieces that settings sheets are put together from, and runs the work that follows a
 * change of prayer times. openSettingsSheet puts a panel on screen, settingsSheetFrame lays that
 * panel out, and the option card, value row and AUTO SET switch are the parts a caller can hand to
 * the frame. The text helpers turn minutes, angles and the method in use into display strings. A
 * TimesChangeFollowUp is made while the context is at hand and run later. Nothing here keeps state
 * between calls; the managers are borrowed from the tree.
 */
#include "tessarin/components/prayer_settings/settings_sheet_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {
constexpr ui::Color kWhite{0xFFFFFFFF};
}

double settingsSize(double designValue) { return Dimensions::dynamicSizeOf(designValue); }

runtime::Future<std::any> openSettingsSheet(ui::BuildContext& context, std::function<ui::WidgetPtr(ui::BuildContext&)> builder,
                                            std::string routeName, bool dismissible) {
  // The route paints no background of its own, so the rounded top corners drawn by
  // settingsSheetFrame stay visible. One flag governs both ways out: with false, neither a tap
  // outside nor a drag closes the sheet.
  return ui::showModalBottomSheet(context, {.builder = std::move(builder),
                                            .backgroundColor = ui::Color(0x00000000),
                                            .elevation = 0.0,
                                            .isScrollControlled = true,
                                            .isDismissible = dismissible,
                                            .enableDrag = dismissible,
                                            .routeSettings = {.name = std::move(routeName)}});
}

// A manager the tree does not provide stays null, and run() checks each pointer before using it.
// The pointers are borrowed, so the managers must outlive the follow-up.
TimesChangeFollowUp TimesChangeFollowUp::of(ui::BuildContext& context) {
  return {ui::maybeRead<PrayerTimeManager>(context), ui::maybeRead<NotificationManager>(context),
          ui::maybeRead<OrvessaStateManager>(context)};
}

runtime::Future<void> TimesChangeFollowUp::run() const {
  // Copies in the frame: the follow-up outlives the sheet that made it.
  auto* prayers = this->prayers;
  auto* orvessa = this->orvessa;
  // Both steps below work on the prayer manager, so without it there is nothing to do.
  if (!prayers) co_return;
  // Left running on its own, so a slow reschedule does not hold up the app-blocking windows below.
  if (notifications) runtime::unawaited(notifications->resetAndScheduleNotifications(*prayers), "reschedule notifications");
  // The future of the widget write is handed over, and the scheduling waits for it. Without the
  // app-blocking manager the widget is not refreshed here either.
  if (orvessa) co_await orvessa->scheduleAfterWidgetWrite(prayers->refreshWidget());
}

ui::WidgetPtr settingsOptionCard(SettingsOptionCardArgs a) {
  return SheetOption({.identity = std::move(a.identity),
                      .title = std::move(a.title),
                      .subtitle = std::move(a.subtitle),
                      .selected = a.selected,
                      .dimmed = a.dimmed,
                      .onTap = std::move(a.onTap)});
}

ui::WidgetPtr autoSetSwitch(ui::BuildContext& context, const std::string& caption, bool value,
                            std::function<void(bool)> onChanged, std::optional<std::string> analyticsSetting) {
  // Upper-casing depends on the language: Turkish, for one, has a dotted capital for "i".
  std::string language = languageCodeOf(context);
  return ui::MergeSemantics(ui::Column(
      {.children = {ui::Text(localeUpperCase(caption, language),
                             {.style = ui::TextStyle{.color = kWhite.withOpacity(0.6), .fontSize = settingsSize(10),
                                                     .fontWeight = ui::FontWeight::w500},
                              .textAlign = ui::TextAlign::center}),
                    ui::SizedBox({.height = settingsSize(4)}),
                    ui::Transform::scale(0.8, ZandrelSwitch({.value = value,
                                                             .onChanged = std::move(onChanged),
                                                             .analyticsSetting = std::move(analyticsSetting)}))},
       .mainAxisSize = ui::MainAxisSize::min,
       .crossAxisAlignment = ui::CrossAxisAlignment::center}));
}

ui::WidgetPtr settingsSheetFrame(ui::BuildContext& context, SettingsSheetFrameArgs a) {
  const auto& media = ui::MediaQuery::of(context);
  // heightRatio applies to the height between the system insets. On a screen 852 high with insets
  // of 59 and 34 that is 759, so a ratio of 0.85 gives a panel of about 645.
  double usable = media.size.height - media.padding.top - media.padding.bottom;
  ui::WidgetList lead;
  if (!a.eyebrow.empty()) {
    lead.push_back(ui::Text(a.eyebrow, {.style = ui::TextStyle{.color = ZandrelColor::peach, .fontSize = settingsSize(10),
                                                               .fontWeight = ui::FontWeight::w500, .fontFamily = "Poppins"}}));
    lead.push_back(ui::SizedBox({.height = settingsSize(4)}));
  }
  // Shared by the title itself and by the word measuring in rowKeepingWordsWhole. The two must
  // stay the same, or the width kept for the longest word would not match the drawn text.
  const ui::TextStyle titleStyle{.color = kWhite, .fontSize = settingsSize(22), .fontWeight = ui::FontWeight::w500,
                                 .fontFamily = "Poppins"};
  lead.push_back(ui::Semantics({.header = true, .child = ui::Text(a.title, {.style = titleStyle})}));
  ui::WidgetPtr leading = ui::Column({.children = std::move(lead),
                                      .mainAxisSize = ui::MainAxisSize::min,
                                      .crossAxisAlignment = ui::CrossAxisAlignment::start});
  // Without a trailing view the title block gets the full width; with one this row is replaced.
  ui::WidgetPtr header = ui::Row({.children = {ui::Expanded({.child = leading})}});
  if (a.trailing) {
    // The title keeps its longest word on one line: the caption over the switch wraps beside it.
    header = rowKeepingWordsWhole({.primary = leading,
                                   .text = a.title,
                                   .style = titleStyle,
                                   .gap = settingsSize(12),
                                   .trailing = a.trailing,
                                   .minTrailing = settingsSize(48),
                                   .crossAxisAlignment = ui::CrossAxisAlignment::end});
  }
  ui::WidgetList column{header};
  if (!a.description.empty()) {
    column.push_back(ui::SizedBox({.height = settingsSize(10)}));
    column.push_back(ui::Text(a.description, {.style = ui::TextStyle{.color = kWhite.withOpacity(0.36),
                                                                     .fontSize = Dimensions::fontSize13()}}));
  }
  if (a.note) {
    column.push_back(ui::SizedBox({.height = settingsSize(10)}));
    column.push_back(a.note);
  }
  // This gap is added even without rows. Each row then brings its own gap below it, the last one
  // too, on top of the scroll view's bottom padding.
  column.push_back(ui::SizedBox({.height = settingsSize(20)}));
  for (auto& row : a.rows) {
    column.push_back(row);
    column.push_back(ui::SizedBox({.height = settingsSize(10)}));
  }
  // The height is fixed, so longer content scrolls inside the panel. The bottom padding is the
  // larger of 24 design units and the system inset, which keeps the last row clear of the home
  // indicator.
  return ui::SizedBox(
      {.width = ui::kInfinity,
       .height = usable * a.heightRatio,
       .child = ui::DecoratedBox(
           {.decoration = {.color = ZandrelColor::sheetNavy,
                           .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(settingsSize(15)), {})},
            .child = ui::SingleChildScrollView(
                {.padding = ui::EdgeInsets::only(settingsSize(24), settingsSize(27), settingsSize(24),
                                                 std::max(settingsSize(24), media.padding.bottom)),
                 .child = ui::Column({.children = std::move(column),
                                      .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})})});
}

namespace {

// A value of several lines wraps at its spaces; a word wider than the row (German, Dutch
// compounds) shrinks the value until it fits rather than being broken inside.
ui::WidgetPtr rowValueText(const std::string& value, int maxLines) {
  ui::TextStyle style{.color = kWhite.withOpacity(0.5), .fontSize = Dimensions::fontSize12()};
  if (maxLines <= 1) {
    // A one-line value is never shrunk; what does not fit ends in an ellipsis.
    return ui::Text(value, {.style = style, .textAlign = ui::TextAlign::end, .overflow = ui::TextOverflow::ellipsis, .maxLines = 1});
  }
  // The width left beside the title is known only during layout, so the fitting has to happen in a
  // LayoutBuilder.
  return ui::LayoutBuilder([value, style, maxLines](ui::BuildContext& c, const ui::BoxConstraints& box) -> ui::WidgetPtr {
    auto widestWord = [&](const ui::TextStyle& s) { return widestWordWidth(c, value, s); };
    ui::TextStyle fitted = style;
    // An unbounded or zero width gives nothing to fit to, so the value keeps its normal size.
    if (std::isfinite(box.maxWidth) && box.maxWidth > 0) {
      // Glyph advances are rounded, so the width does not follow the size exactly: measure again.
      double widest = widestWord(fitted);
      // Eight passes bound the work. If a word is still too wide after them, the text is drawn at
      // the last size reached.
      for (int i = 0; i < 8 && widest > box.maxWidth; ++i) {
        // A word 120 wide in a box of 100 takes size 12 to 12 × 0.833 × 0.99, about 9.9. The 0.99
        // leaves room for rounding, and the 0.5 stops one pass from shrinking the text to less
        // than about half.
        fitted.fontSize = *fitted.fontSize * std::max(0.5, box.maxWidth / widest) * 0.99;
        widest = widestWord(fitted);
      }
    }
    return ui::Text(value, {.style = fitted, .textAlign = ui::TextAlign::end, .overflow = ui::TextOverflow::ellipsis, .maxLines = maxLines});
  });
}

}  // namespace

ui::WidgetPtr settingsValueRow(ui::BuildContext&, SettingsValueRowArgs a) {
  // The height is only a minimum, so a value of several lines makes the row taller. The title
  // takes its natural width and the value gets what is left.
  ui::WidgetPtr row = ui::Container(
      {.padding = ui::EdgeInsetsDirectional{settingsSize(16), settingsSize(8), settingsSize(16), settingsSize(8)},
       .decoration = AppTheme().navyCardDecoration,
       .constraints = ui::BoxConstraints(0, ui::kInfinity, settingsSize(a.height), ui::kInfinity),
       .child = ui::Row(
           {.children = {ui::Text(a.title, {.style = ui::TextStyle{.color = kWhite, .fontSize = Dimensions::fontSize14()}}),
                         ui::SizedBox({.width = settingsSize(8)}),
                         ui::Expanded({.child = rowValueText(a.value, a.valueMaxLines)})},
            .crossAxisAlignment = ui::CrossAxisAlignment::center})});
  // The child's own semantics are excluded, or the title and value would be read out a second
  // time; the tap action is therefore given both here and to the gesture detector. The opaque hit
  // test lets the gaps between the texts take taps. The opacity only dims: a row that must ignore
  // taps needs that from its onTap.
  return ui::Semantics({.label = a.title,
                        .value = a.semanticsValue,
                        .button = true,
                        .onTap = a.onTap,
                        .onIncrease = a.onIncrease,
                        .onDecrease = a.onDecrease,
                        .increasedValue = a.increasedValue,
                        .decreasedValue = a.decreasedValue,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = a.onTap,
                                                      .behavior = ui::HitTestBehavior::opaque,
                                                      .child = ui::Opacity({.opacity = a.opacity, .child = row})}),
                        .key = a.key});
}

std::string minuteValueText(const AppLocalizations& l10n, int64_t minutes) {
  // Negative numbers bring their minus from to_string, and zero carries no sign.
  std::string sign = minutes >= 1 ? "+" : "";
  std::string unit = (minutes == 1 || minutes == -1) ? l10n.minute() : l10n.minutes();
  return sign + std::to_string(minutes) + " " + unit;
}

std::string angleText(double angle) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", angle);
  // More precision only when the angle has it (19.25 stays 19.25).
  if (std::fabs(std::strtod(buf, nullptr) - angle) > 1e-9) {
    // 19.25 prints with one decimal as a text 0.05 away from the angle, so it is printed again
    // with %g, which keeps up to six significant digits. 18 reads back exactly and stays "18.0".
    std::snprintf(buf, sizeof buf, "%g", angle);
  }
  return buf;
}

std::string adjustmentsText(int64_t fajr, int64_t sunrise, int64_t dhuhr, int64_t asr, int64_t maghrib, int64_t isha) {
  auto one = [](int64_t v) { return (v >= 1 ? "+" : "") + std::to_string(v); };
  return "(" + one(fajr) + ", " + one(sunrise) + ", " + one(dhuhr) + ", " + one(asr) + ", " + one(maghrib) + ", " +
         one(isha) + ")";
}

std::string languageCodeOf(ui::BuildContext& context) {
  // Only the language is kept; a region in the locale is dropped.
  auto locale = ui::Localizations::maybeLocaleOf(context);
  return locale ? locale->languageCode() : std::string("en");
}

}  // namespace tessarin

#include "tessarin/l10n/catalogue_method_names.h"

namespace tessarin {
// Yields "" both without a catalogue and when the manager has no name to give. The shared pointer
// below has an empty owner, so destroying the names object frees nothing.
std::string methodNameOf(ui::BuildContext& context, const PrayerTimeManager& manager) {
  const auto* l10n = AppLocalizations::of(context);
  if (!l10n) return "";
  // The catalogue lives in the tree; the names object only borrows it for this call.
  CatalogueMethodNames names(std::shared_ptr<const AppLocalizations>(std::shared_ptr<void>(), l10n));
  return manager.getParamAsString(names, languageCodeOf(context)).value_or("");
}
}  // namespace tessarin
