/*
 * Builds the sheet that introduces the fasting tracker: a title and description, two cards with
 * sample content, and a button that leads into the real tracker. The samples reuse the tracker's
 * chips, labels and icons but are drawings only, with no tap handling and nothing read from or
 * stored in a manager. All content is assembled in one build from the localizations, the media
 * query and the current date, then placed in a scroll view of fixed height. The button closes this
 * sheet before it opens the tracker.
 */
#include "tessarin/components/fasting_tracker_whats_new_modal.h"

#include <algorithm>

#include "runtime/future_utils.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/components/fasting_tracker_modal/fasting_options.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_header.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_modal.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

ui::TextStyle whatsNewPoppins(double size, ui::Color color, ui::FontWeight weight = ui::FontWeight::w500) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight, .fontFamily = "Poppins"};
}

ui::WidgetPtr navyCard(ui::WidgetList children) {
  return ui::Container({.padding = ui::EdgeInsets::all(Dimensions::dynamicSizeOf(16)),
                        .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(16)},
                        .child = ui::Column({.children = std::move(children),
                                             .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

}  // namespace

// An illustration of a reason chip: it gets no gesture handler, and ExcludeSemantics hides it from
// screen readers, which would otherwise announce a choice that cannot be made here.
ui::WidgetPtr FastingTrackerWhatsNewInfoModal::missedPrayerOption(const std::string& label, const std::string& icon,
                                                                  bool selected) {
  return ui::ExcludeSemantics({.child = FastingReasonChip({.label = label, .icon = icon, .selected = selected})});
}

ui::WidgetPtr FastingTrackerWhatsNewInfoModal::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // Language code alone, for the upper-casing of the heading: "pt_BR" gives "pt", and a name
  // without an underscore stays whole.
  std::string language = l10n.localeName.substr(0, l10n.localeName.find('_'));
  auto media = ui::MediaQuery::of(context);
  // The sheet takes 86% of the height between the system insets: 800 with insets of 50 and 30
  // leaves 720, so 619.2. The clamp to zero keeps a very small window from producing a negative
  // height.
  double height = std::max(0.0, media.size.height - media.padding.top - media.padding.bottom) * 0.86;
  double side = Dimensions::dynamicSizeOf(20), gap = Dimensions::dynamicSizeOf(8);
  // The tap handler keeps this pointer, not a copy, so it relies on the context existing for as
  // long as the button can be tapped.
  ui::BuildContext* c = &context;

  auto closeControl = fastingSheetCloseControl(context, Dimensions::dynamicSizeOf(30));
  ui::TextStyle title = whatsNewPoppins(Dimensions::fontSize28(), ui::Color(0xFFFFFFFF));
  // Starts as a copy of the title style, so emphasized words differ from the rest by the underline
  // alone. Change size or color in title, before this copy, to keep the two in step.
  ui::TextStyle underlined = title;
  underlined.decoration = ui::TextDecoration::underline;
  underlined.decorationColor = ui::Color(0xFFFFFFFF);
  auto titleSpans = emphasisSpans(l10n.fastingWhatsNewIntroTitle(), underlined, title);
  // Copies the spans into a vector of the base span pointer, the element type that the rich text
  // below is given.
  std::vector<ui::InlineSpanPtr> spans(titleSpans.begin(), titleSpans.end());

  // Each pair is a stored reason value and whether its chip looks selected; the value yields both
  // the translated label and the icon. scaleDown shrinks a row that is too wide for the card, as
  // long translations may be, but never enlarges a short one. Each call scales its own row, so two
  // rows can end up with different chip sizes. The lambda captures by reference and must be called
  // only inside this build.
  auto chips = [&](std::initializer_list<std::pair<std::string, bool>> reasons) {
    ui::WidgetList row;
    for (const auto& [value, selected] : reasons) {
      if (!row.empty()) row.push_back(ui::SizedBox({.width = gap}));
      row.push_back(missedPrayerOption(fastingOptionLabel(l10n, value), fastingReasonIcon(value), selected));
    }
    return ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                          .alignment = ui::AlignmentDirectional::centerStart(),
                          .child = ui::Row({.children = std::move(row), .mainAxisSize = ui::MainAxisSize::min})});
  };
  double check = Dimensions::dynamicSizeOf(30);
  // Imitates a recorded missed fast: a check mark, a label over today's Hijri date, and the Health
  // chip, the same reason that appears selected in the first card. Expanded gives the text the
  // width left over, which pushes the chip to the end of the row. The date is taken when the sheet
  // is built and does not advance by itself.
  auto sampleRow = ui::Row(
      {.children = {ui::Container({.decoration = ui::BoxDecoration{.border = ui::Border::all(ZandrelColor::peach, 1.5), .shape = ui::BoxShape::circle},
                                   .width = check,
                                   .height = check,
                                   .child = ui::Center({.child = SVGImage({.assetName = "check_navbar.svg",
                                                                           .color = ZandrelColor::peach,
                                                                           .height = check * 0.5,
                                                                           .width = check * 0.5})})}),
                    ui::SizedBox({.width = Dimensions::dynamicSizeOf(12)}),
                    ui::Expanded({.child = ui::Column(
                                      {.children = {ui::Text(l10n.fastingMissedLabel(),
                                                             {.style = whatsNewPoppins(Dimensions::fontSize14(), ui::Color(0xFFFFFFFF))}),
                                                    ui::Text(fastingHijriDateText(l10n, core::DateTime::now()),
                                                             {.style = whatsNewPoppins(Dimensions::fontSize12(), ui::Color(0x80FFFFFF),
                                                                               ui::FontWeight::w400)})},
                                       .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                    missedPrayerOption(fastingOptionLabel(l10n, "Health"), fastingReasonIcon("Health"))}});
  // Serves as both the visible text and the semantic label; the button's child semantics are
  // excluded so that it is not read twice.
  std::string action = l10n.fastingWhatsNewAction();
  auto button = ui::GestureDetector(
      {.onTap = [c] {
         // The navigator is looked up before the pop, while this sheet's context is still in the
         // tree. Without a navigator the tap does nothing.
         ui::NavigatorState* nav = ui::Navigator::maybeOf(*c);
         if (!nav) return;
         // Popping first makes the tracker replace this sheet instead of stacking on top of it.
         // From here on only nav is used, because the sheet's own context is on its way out. The
         // page passed is today's, and the returned future is left unawaited since nothing here
         // depends on the tracker closing.
         nav->pop();
         // The tracker opens on the navigator that held this sheet.
         runtime::unawaited(showFastingTrackerModal(nav->context(), AdditionalPrayersService::calendarStartIndex()),
                            "fasting tracker");
       },
       .child = ui::Semantics(
           {.label = action,
            .button = true,
            .excludeSemantics = true,
            .child = ui::Container(
                {.padding = ui::EdgeInsets::symmetric(0, Dimensions::dynamicSizeOf(14)),
                 .decoration = ui::BoxDecoration{.color = ZandrelColor::coral, .borderRadius = ui::BorderRadius::circular(14)},
                 .child = ui::Center({.child = ui::Text(action, {.style = whatsNewPoppins(Dimensions::fontSize15(), ZandrelColor::navy,
                                                                                  ui::FontWeight::w600)})})})})});
  // Children appear from top to bottom in this order. The column stretches them to full width,
  // which is why the close control needs its own Align to stay at the end side. The heading is
  // upper-cased with the language code because casing rules differ between languages, as with the
  // Turkish dotted i. spans is moved from here and must not be used afterwards.
  ui::WidgetList content{
      ui::Align({.alignment = ui::AlignmentDirectional::centerEnd(), .child = closeControl}),
      ui::Text(localeUpperCase(l10n.tracker(), language),
               {.style = whatsNewPoppins(Dimensions::fontSize10(), ZandrelColor::peach)}),
      ui::SizedBox({.height = 6}),
      ui::Text::rich(ui::textSpan("", title, std::move(spans))),
      ui::SizedBox({.height = Dimensions::dynamicSizeOf(8)}),
      ui::Text(l10n.fastingWhatsNewDescription(), {.style = whatsNewPoppins(Dimensions::fontSize14(), ui::Color(0x80FFFFFF),
                                                                    ui::FontWeight::w400)}),
      ui::SizedBox({.height = Dimensions::dynamicSizeOf(20)}),
      navyCard({ui::Text(l10n.fastingWhatsNewReasonHelp(), {.style = whatsNewPoppins(Dimensions::fontSize13(), ui::Color(0xFFFFFFFF))}),
                ui::SizedBox({.height = Dimensions::dynamicSizeOf(12)}),
                chips({{"Travel", false}, {"Health", true}, {"Other", false}}), ui::SizedBox({.height = gap}),
                chips({{"Menstruation", false}, {"Pregnancy", false}})}),
      ui::SizedBox({.height = Dimensions::dynamicSizeOf(12)}),
      navyCard({ui::Text(l10n.fastingWhatsNewMakeUpHelp(), {.style = whatsNewPoppins(Dimensions::fontSize13(), ui::Color(0xFFFFFFFF))}),
                ui::SizedBox({.height = Dimensions::dynamicSizeOf(12)}), sampleRow}),
      ui::SizedBox({.height = Dimensions::dynamicSizeOf(24)}),
      button,
      ui::SizedBox({.height = Dimensions::dynamicSizeOf(24)}),
  };
  // The scroll view lets content taller than the fixed height be reached, for instance with large
  // text. The bottom inset is added as padding inside it, so the button can scroll clear of the
  // system area while the sheet's color still runs to the edge. Only the top corners are rounded.
  return ScreenshotScope(
      {.labels = {{"screen", "tracker"}, {"sheet", "fasting_tracker_whats_new"}},
       .active = true,
       .child = ui::Container(
           {.decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                            .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(24), {})},
            .height = height,
            .child = ui::SingleChildScrollView(
                {.padding = ui::EdgeInsets::only(side, Dimensions::dynamicSizeOf(16), side, media.padding.bottom),
                 .child = ui::Column({.children = std::move(content), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})})});
}

}  // namespace tessarin
