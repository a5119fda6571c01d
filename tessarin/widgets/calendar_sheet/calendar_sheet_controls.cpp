// The calendar sheet's controls around its content: the three tab pills, the events tab and its
// event taps, and the bottom bar with Go to Date, the today button and Settings.

#include <cmath>

#include "tessarin/components/calendar_events/calendar_events_tab.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/calendar_sheet/calendar_sheet_state.h"
#include "tessarin/widgets/navigation_state.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/animation/curves.h"
#include "ui/painting/canvas.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

// Builds the sheet's tab row, events tab and bottom bar, and carries out what a tap on them asks
// for. Each builder reads the shared fields tab_, selected_ and today_ and puts the Hijri offset
// it was given into its tap callbacks, so a tap counts dates with the offset that was on screen.
// The day and tab changes go through replacePanelOwner, which retires the panel made before them.
// A change of day also ends in report; a change of tab does not, because the selected day stays.
constexpr ui::Color kAccent{0xFFFFBC91};
constexpr ui::Color kCard{0xFF0C3158};

// Widget measures here pass through this call, so they follow the scale in Dimensions.
// GlyphPainter has no need of it: it draws in fractions of a box whose size is already scaled.
double controlsSize(double v) { return Dimensions::dynamicSizeOf(v); }

// back and forward name the side the chevron points to, left and right on screen, not a reading
// direction. Layouts that can be mirrored choose between them with arrow().
enum class Glyph { calendar, crescent, sparkles, back, forward };

// The tab icons and the today arrows, drawn (no icon font here).
class GlyphPainter final : public ui::CustomPainter {
 public:
  GlyphPainter(Glyph glyph, ui::Color colour) : glyph(glyph), colour(colour) {}
  Glyph glyph;
  ui::Color colour;
  // Coordinates are fractions of the shorter side, counted from the top left corner, so an icon
  // keeps its shape at any size but is not centred in a box that isn't square.
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    const double s = std::min(size.width, size.height);
    // A tenth of the side, but never under 1.2, so small icons keep a visible line: a side of 14
    // gives 1.4, a side of 10 gives 1.2 and not 1.0.
    ui::Paint line = ui::Paint::stroke(colour, std::max(1.2, s * 0.1));
    line.strokeCap = ui::StrokeCap::round;
    line.strokeJoin = ui::StrokeJoin::round;
    switch (glyph) {
      case Glyph::calendar: {
        canvas.drawRRect(ui::RRect::fromRectAndRadius(ui::Rect::fromLTWH(s * 0.12, s * 0.2, s * 0.76, s * 0.68),
                                                      ui::Radius::circular(s * 0.1)),
                         line);
        canvas.drawLine({s * 0.12, s * 0.42}, {s * 0.88, s * 0.42}, line);
        canvas.drawLine({s * 0.34, s * 0.1}, {s * 0.34, s * 0.28}, line);
        canvas.drawLine({s * 0.66, s * 0.1}, {s * 0.66, s * 0.28}, line);
        break;
      }
      case Glyph::crescent: {
        ui::Path moon;
        moon.addOval(ui::Rect::fromCircle({s * 0.46, s * 0.52}, s * 0.38));
        ui::Path cut;
        cut.addOval(ui::Rect::fromCircle({s * 0.64, s * 0.4}, s * 0.32));
        canvas.save();
        // The clip is set while the path still holds the first circle alone. The second circle
        // reaches x = 0.96 s, past the first one's edge at 0.84 s, and without the clip that
        // overhang would be painted too.
        canvas.clipPath(moon);
        moon.addPath(cut, {});
        // With even-odd filling, the area inside both circles counts as outside. Together with the
        // clip, what remains is the first circle minus the second: the crescent.
        moon.fillType = ui::PathFillType::evenOdd;
        canvas.drawPath(moon, ui::Paint::fill(colour));
        canvas.restore();
        break;
      }
      case Glyph::sparkles: {
        // Draws a four-pointed star with its tips at distance r from c. Every curve has the centre
        // as its control point, which pulls the sides inward between the tips.
        auto star = [&](ui::Offset c, double r) {
          ui::Path p;
          p.moveTo(c.dx, c.dy - r);
          p.quadraticBezierTo(c.dx, c.dy, c.dx + r, c.dy);
          p.quadraticBezierTo(c.dx, c.dy, c.dx, c.dy + r);
          p.quadraticBezierTo(c.dx, c.dy, c.dx - r, c.dy);
          p.quadraticBezierTo(c.dx, c.dy, c.dx, c.dy - r);
          p.close();
          canvas.drawPath(p, ui::Paint::fill(colour));
        };
        star({s * 0.42, s * 0.56}, s * 0.34);
        star({s * 0.78, s * 0.22}, s * 0.18);
        break;
      }
      case Glyph::back:
      case Glyph::forward: {
        const bool back = glyph == Glyph::back;
        // x1 is the tip and x0 holds the two open ends. For back the tip is at 0.35 s, left of the
        // ends at 0.65 s; forward swaps the two.
        const double x0 = back ? s * 0.65 : s * 0.35, x1 = back ? s * 0.35 : s * 0.65;
        canvas.drawLine({x0, s * 0.2}, {x1, s * 0.5}, line);
        canvas.drawLine({x1, s * 0.5}, {x0, s * 0.8}, line);
        break;
      }
    }
  }
  // An old painter of another type gives a null cast and forces a repaint. A field added to the
  // painter that changes the drawing has to be compared here as well, or the old picture may stay.
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    const auto* o = dynamic_cast<const GlyphPainter*>(&old);
    return !o || o->glyph != glyph || o->colour != colour;
  }
};

// The box is square, so the painter's shorter side equals the given size.
ui::WidgetPtr glyph(Glyph g, ui::Color colour, double size) {
  return ui::SizedBox({.width = size, .height = size, .child = ui::CustomPaint({.painter = std::make_shared<GlyphPainter>(g, colour)})});
}

// In right-to-left layouts "back" points right.
Glyph arrow(bool back, bool rtl) { return back != rtl ? Glyph::back : Glyph::forward; }

}  // namespace

// The list gets the sheet's own today_ and currentInstant_ and not a new reading of the clock, so
// it agrees with the today button about which day is today.
ui::WidgetPtr CalendarSheetState::buildEventsTab(ui::BuildContext&, int64_t offset, int owner) {
  // The same side margins as the calendar card.
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(controlsSize(16), 0),
                      .child = CalendarEventsTab({.today = today_,
                                                  .hijriOffset = offset,
                                                  .eventsService = events(),
                                                  .currentInstant = currentInstant_,
                                                  .onEventTap = [this, offset, owner](const IslamicEventPtr& e) {
                                                    // The check has to stand before the call, since
                                                    // openEvent changes the tab and the day without
                                                    // asking ownsPanel itself.
                                                    if (ownsPanel(owner)) openEvent(e, offset, owner);
                                                  }})});
}

// The pill comes back wrapped in Expanded, so it must be a direct child of a Row or another flex.
ui::WidgetPtr CalendarSheetState::buildTabPill(ui::BuildContext& context, CalendarSheetTab tab, int64_t offset) {
  const AppLocalizations& l10n = calendarTexts(context);
  // shown is the text painted on the pill, label the one given to accessibility services; the
  // translations may word them differently.
  std::string shown, label;
  Glyph icon = Glyph::calendar;
  switch (tab) {
    case CalendarSheetTab::gregorian:
      shown = l10n.calendarTabWesternDisplay();
      label = l10n.calendarTabWestern();
      break;
    case CalendarSheetTab::hijri:
      shown = l10n.calendarTabHijriDisplay();
      label = l10n.calendarTabHijri();
      icon = Glyph::crescent;
      break;
    case CalendarSheetTab::events:
      shown = l10n.calendarTabEventsDisplay();
      label = l10n.calendarTabEvents();
      icon = Glyph::sparkles;
      break;
  }
  const bool open = tab == tab_;
  auto tap = [this, tab, offset] { switchTab(tab, offset); };
  // Both ends of the tween are the same value, so a pill starts at rest, at 1 when open and at 0
  // when closed, with no animation as the sheet appears.
  ui::WidgetPtr pill = ui::TweenAnimationBuilder<double>(
      {.tween = ui::Tween<double>(open ? 1.0 : 0.0, open ? 1.0 : 0.0),
       .duration = core::Duration::milliseconds(220),
       .curve = ui::Curves::easeOut,
       .builder = [shown, icon](ui::BuildContext&, const double& t, const ui::WidgetPtr&) -> ui::WidgetPtr {
         // Fill and ink run in opposite directions: at 0 the accent is written on the card colour,
         // at 1 the card colour on the accent. The font weight has no steps between and changes at
         // 0.5.
         const ui::Color fill = ui::Color::lerp(kCard, kAccent, t), ink = ui::Color::lerp(kAccent, kCard, t);
         return ui::Container(
             {.alignment = ui::Alignment::center(),
              .padding = ui::EdgeInsets::symmetric(controlsSize(10), 0),
              .decoration = ui::BoxDecoration{.color = fill, .borderRadius = ui::BorderRadius::circular(controlsSize(20))},
              .height = controlsSize(36),
              .child = ui::FittedBox(
                  {.fit = ui::BoxFit::scaleDown,
                   .child = ui::Row({.children = {ui::Text(shown, {.style = ui::TextStyle{.color = ink,
                                                                                          .fontSize = controlsSize(12),
                                                                                          .fontWeight = t < 0.5 ? ui::FontWeight::w500
                                                                                                                : ui::FontWeight::w600,
                                                                                          .fontFamily = "Poppins"},
                                                                   .maxLines = 1}),
                                                  ui::SizedBox({.width = controlsSize(6)}), glyph(icon, ink, controlsSize(14))},
                                     .mainAxisSize = ui::MainAxisSize::min})})});
       }});
  // excludeSemantics hides the text and the gesture below from accessibility, so label and onTap
  // are given again here. Both routes share the same tap.
  return ui::Expanded({.child = ui::Semantics({.label = label,
                                               .button = true,
                                               .selected = open,
                                               .inMutuallyExclusiveGroup = true,
                                               .onTap = tap,
                                               .excludeSemantics = true,
                                               .child = ui::GestureDetector(
                                                   {.onTap = tap, .behavior = ui::HitTestBehavior::opaque, .child = pill})})});
}

ui::WidgetPtr CalendarSheetState::buildTabs(ui::BuildContext& context, int64_t offset) {
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(controlsSize(16), controlsSize(4)),
                      .child = ui::Row({.children = {buildTabPill(context, CalendarSheetTab::gregorian, offset),
                                                     ui::SizedBox({.width = controlsSize(8)}),
                                                     buildTabPill(context, CalendarSheetTab::hijri, offset),
                                                     ui::SizedBox({.width = controlsSize(8)}),
                                                     buildTabPill(context, CalendarSheetTab::events, offset)}})});
}

ui::WidgetPtr CalendarSheetState::buildTodayButton(ui::BuildContext& context, int64_t offset) {
  const AppLocalizations& l10n = calendarTexts(context);
  // Compares with today_ itself, whereas goToToday selects what clampDate makes of it.
  const bool onToday = selected_ == today_;
  const ui::Color colour = onToday ? kAccent : kAccent.withOpacity(0.5);
  const bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
  ui::WidgetList row;
  // The arrow goes on the side where today lies. With 20 February selected and today the 17th, it
  // is pushed before the text; with an earlier day selected, after it; on today there is none. A
  // right-to-left row also reverses its children, so arrow() turns the chevron to keep it pointing
  // outward.
  if (today_ < selected_) row.push_back(glyph(arrow(true, rtl), colour, controlsSize(14)));
  row.push_back(ui::Text(l10n.calendarToday(), {.style = ui::TextStyle{.color = colour,
                                                                        .fontSize = controlsSize(15),
                                                                        .fontWeight = ui::FontWeight::w600,
                                                                        .fontFamily = "Poppins"},
                                                .maxLines = 1}));
  if (selected_ < today_) row.push_back(glyph(arrow(false, rtl), colour, controlsSize(14)));
  // The button stays active on today as well, because the month or the zoom may still have to
  // change; goToToday decides that.
  auto tap = [this, offset] { goToToday(offset); };
  return ui::Semantics({.label = l10n.calendarToday(),
                        .button = true,
                        .selected = onToday,
                        .onTap = tap,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = tap,
                                                      .behavior = ui::HitTestBehavior::opaque,
                                                      .child = ui::Padding({.padding = ui::EdgeInsets::symmetric(controlsSize(12), controlsSize(10)),
                                                                            .child = ui::Row({.children = std::move(row),
                                                                                              .mainAxisSize = ui::MainAxisSize::min})})})});
}

ui::WidgetPtr CalendarSheetState::buildBottomBar(ui::BuildContext& context, int64_t offset) {
  const AppLocalizations& l10n = calendarTexts(context);
  // The alignment is used twice: Align puts the button's content at its edge, and FittedBox keeps
  // a label there after shrinking it.
  auto barButton = [](std::string text, std::function<void()> onTap, ui::AlignmentGeometry alignment) -> ui::WidgetPtr {
    return ui::Expanded({.child = ui::Semantics(
                             {.label = text,
                              .button = true,
                              .onTap = onTap,
                              .excludeSemantics = true,
                              .child = ui::GestureDetector(
                                  {.onTap = onTap,
                                   .behavior = ui::HitTestBehavior::opaque,
                                   .child = ui::Align({.alignment = alignment,
                                                       // A longer label (French) shrinks to fit its third.
                                                       .child = ui::Padding({.padding = ui::EdgeInsets::symmetric(controlsSize(16), controlsSize(10)),
                                                                             .child = ui::FittedBox(
                                                                                 {.fit = ui::BoxFit::scaleDown,
                                                                                  .alignment = alignment,
                                                                                  .child = ui::Text(text, {.style = ui::TextStyle{.color = kAccent,
                                                                                                                                  .fontSize = controlsSize(15),
                                                                                                                                  .fontWeight = ui::FontWeight::w500,
                                                                                                                                  .fontFamily = "Poppins"},
                                                                                                           .maxLines = 1})})})})})})});
  };
  // Nothing is reported here: a chosen day was reported when it was chosen, so closing leaves the
  // last report standing. The explicit this-> is needed because the plain name would mean the
  // enclosing function's parameter, which the lambda does not capture.
  auto goToDate = [this] {
    ZandrelHaptics::medium(this->context());
    closeSheet();
  };
  return ui::Container(
      {.decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                       .border = ui::Border{.top = ui::BorderSide{ui::Color(0x1AFFFFFF), 1.0, ui::BorderStyle::solid}}},
       .height = controlsSize(56),
       .child = ui::Row({.children = {barButton(l10n.calendarGoToDate(), goToDate, ui::AlignmentDirectional::centerStart()),
                                      buildTodayButton(context, offset),
                                      barButton(l10n.settings(), [this] { openHijriAdjustSettings(); },
                                                ui::AlignmentDirectional::centerEnd())}})});
}

void CalendarSheetState::goToToday(int64_t offset) {
  const core::DateTime target = clampDate(today_);
  // tabSystem() gives Hijri on the Hijri tab and Gregorian on the other two, so on the events tab
  // the month is a Gregorian one.
  const CalendarMonthRef month = monthForDate(target, tabSystem(), offset);
  // All three must hold for the press to do nothing. With today selected but the months zoom open,
  // it goes on, returns to the days and calls report again. Leaving before the haptic keeps an
  // idle press silent.
  if (selected_ == target && month == visibleMonth_ && zoom_ == CalendarZoom::days) return;
  ZandrelHaptics::medium(context());
  replacePanelOwner([&] {
    // Both fields move together. A drag moves selected_ alone as a preview; here the choice is
    // final, so no difference may remain between them.
    selected_ = appliedSelected_ = target;
    visibleMonth_ = month;
    ++scrollerEpoch_;
    zoom_ = CalendarZoom::days;
  });
  report(target);
}

void CalendarSheetState::switchTab(CalendarSheetTab tab, int64_t offset) {
  // A tap on the open tab leaves its zoom and month as they are.
  if (tab == tab_) return;
  ZandrelHaptics::light(context());
  replacePanelOwner([&] {
    tab_ = tab;
    zoom_ = CalendarZoom::days;
    // A month reference doesn't say which calendar it is in: 10 February 2026 may be {2026, 2} or,
    // with an offset of 1, {1447, 8}. It must therefore be worked out anew for the tab being
    // opened. The events tab leaves the old value, and the next switch away from it replaces that.
    if (tab != CalendarSheetTab::events) visibleMonth_ = monthOfSelection(tab, offset);
  });
}

void CalendarSheetState::openEvent(const IslamicEventPtr& event, int64_t offset, int) {
  // An event outside the sheet's range is ignored without haptic or report, so selected_ cannot
  // leave the range this way.
  if (!isInRange(event->date)) return;
  ZandrelHaptics::medium(context());
  // Uses the offset the events tab was built with, so the month opened matches it. With an offset
  // of 1, an event on 17 February 2026 falls on 1 Ramadan 1447 and opens {1447, 9}.
  const auto h = hijriFor(event->date, offset);
  const core::DateTime day = dateOnly(event->date);
  replacePanelOwner([&] {
    tab_ = CalendarSheetTab::hijri;
    zoom_ = CalendarZoom::days;
    selected_ = appliedSelected_ = day;
    visibleMonth_ = {h.year, h.month};
    ++scrollerEpoch_;
  });
  report(day);
}

void CalendarSheetState::openHijriAdjustSettings() {
  // Looked up before closeSheet, while the sheet's context is still in the tree; the reference
  // then serves to open the adjustment page once the sheet has been told to close.
  NavigationState& navigation = NavigationState::of(context());
  closeSheet();
  navigation.openHijriDateAdjustment();
}

}  // namespace tessarin
