/*
 * Chooses the line of text from the facing flag, the signed angle difference and whether the user
 * is near the Kaaba. Being near replaces the facing and turn messages with the greeting. The turn
 * texts share one helper, which puts the direction word before or after the phrase as the app's
 * locale asks, and their font size is the one the facing text uses.
 */
#include "tessarin/screens/qibla_screen/direction_message.h"

#include "tessarin/backend/managers/app_locale.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/qibla_screen/compass.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

const ui::Color kWhite{0xFFFFFFFF};

ui::InlineSpanPtr poppins(ui::Color colour, std::string text, double size) {
  return ui::textSpan(std::move(text), ui::TextStyle{.color = colour, .fontSize = size, .fontWeight = ui::FontWeight::w500,
                                                     .fontFamily = "Poppins"});
}

// The parent span is empty and has no style, so colour and size come from the two children; one
// rich text lets them wrap together as a sentence.
ui::WidgetPtr twoSpans(ui::InlineSpanPtr first, ui::InlineSpanPtr second) {
  return ui::Text::rich(ui::textSpan("", std::nullopt, {std::move(first), std::move(second)}),
                        {.textAlign = ui::TextAlign::center});
}

ui::WidgetPtr turnText(ui::BuildContext& context, bool directionWordFirst, bool left) {
  const auto& l10n = *AppLocalizations::of(context);
  double size = qiblaMessageFontSize();
  std::string word = left ? l10n.left() : l10n.right();
  if (directionWordFirst) {
    // The first span carries the separating space in either word order.
    return twoSpans(poppins(kWhite, word + " ", size), poppins(kWhite.withOpacity(0.5), l10n.turnToYour(), size));
  }
  return twoSpans(poppins(kWhite.withOpacity(0.5), l10n.turnToYour() + " ", size), poppins(kWhite, word, size));
}

}  // namespace

double qiblaMessageFontSize() { return Device::get().isLargeScreen ? 35 : Dimensions::fontSize28(); }

ui::WidgetPtr TurnLeftText::build(ui::BuildContext& context) const { return turnText(context, directionWordFirst, true); }

ui::WidgetPtr TurnRightText::build(ui::BuildContext& context) const {
  return turnText(context, directionWordFirst, false);
}

ui::WidgetPtr FacingMakkahText::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  double size = qiblaMessageFontSize();
  return twoSpans(poppins(ZandrelColor::peach.withOpacity(0.5), l10n.youreFacing() + " ", size),
                  poppins(ZandrelColor::peach, l10n.makkah(), size));
}

ui::WidgetPtr DirectionMessage::build(ui::BuildContext& context) const {
  auto& vm = ui::read<QiblaViewModel>(context);
  const auto& l10n = *AppLocalizations::of(context);
  // A locale code that finds no entry falls back to the phrase first and the direction word last.
  auto locale = AppLocales::byCode(l10n.localeName);
  bool wordFirst = locale && locale->directionWordFirst;
  bool near = vm.isNearKaaba();
  ui::WidgetList items;
  if (near) {
    ui::TextStyle base{.fontSize = Dimensions::fontSize30(), .fontWeight = ui::FontWeight::w500, .height = 1.2,
                       .fontFamily = "Poppins"};
    ui::TextStyle dim = base, full = base;
    dim.color = kWhite.withOpacity(0.5);
    full.color = kWhite;
    items.push_back(ui::Text::rich(ui::textSpan("", std::nullopt,
                                                {ui::textSpan(l10n.qiblaNearMakkahGreeting(), dim),
                                                 ui::textSpan(l10n.qiblaNearMakkahDuaRequest(), full)}),
                                   {.textAlign = ui::TextAlign::center}));
  }
  if (facing && !near) items.push_back(FacingMakkahText());
  // A negative difference means the Qibla lies to the right: −20 gives the right turn, 20 the
  // left. Both limits are strict, so exactly 5 or −5 gives no turn text, in step with
  // qiblaGuidanceForAngle, which counts 5 as facing.
  if (angleDifference < -5 && !near) items.push_back(TurnRightText(wordFirst));
  if (angleDifference > 5 && !near) items.push_back(TurnLeftText(wordFirst));
  ui::WidgetList slots;
  // Flexible holds a long translation to the row's width, so it wraps instead of overflowing.
  for (auto& item : items) slots.push_back(ui::Flexible({.child = item}));
  ui::WidgetPtr row = ui::Row({.children = std::move(slots), .mainAxisAlignment = ui::MainAxisAlignment::center});
  if (near) return row;
  return ui::ExcludeSemantics({.child = row});
}

}  // namespace tessarin
