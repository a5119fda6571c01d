/*
 * Builds the card for one event: up to four texts stacked over painted art and a colour gradient.
 * eventVisualFor() picks the colours and the art from the event's id, while the optional args
 * decide which texts appear and how many lines they may take. The muted flag dims texts and art
 * together. The height is fixed whatever the content, which lets a list reserve room for a card
 * without measuring it. With a tap handler the finished card is wrapped as one button.
 */
#include "tessarin/components/calendar_events/event_card.h"

#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/services/islamic_events/islamic_event_labels.h"
#include "tessarin/utils/dimensions.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

constexpr ui::Color kEventAccent{0xFFFFBC91};
// White at alpha 0x61, 97 of 255 or about 38 percent; kSoft below is about 45 percent, so muted
// text stays the fainter of the two.
constexpr ui::Color kFaded{0x61FFFFFF};   // muted texts
constexpr ui::Color kSoft{0x73FFFFFF};    // date line, subtitle, visibility

double eventSize(double v) { return Dimensions::dynamicSizeOf(v); }

// Both sides are turned to local time before the fields are compared, so two instants match when
// they share a local calendar day, even if their UTC days differ.
bool sameDay(const core::DateTime& a, const core::DateTime& b) {
  const core::DateTime x = a.toLocal(), y = b.toLocal();
  return x.year() == y.year() && x.month() == y.month() && x.day() == y.day();
}

ui::TextStyle style(double size, ui::FontWeight weight, ui::Color colour) {
  return ui::TextStyle{.color = colour, .fontSize = eventSize(size), .fontWeight = weight, .height = 1.2, .fontFamily = "Poppins"};
}

}  // namespace

// The visuals are function statics, built on the first call and kept until the program ends, so
// the returned reference stays valid and callers need no copy. Related events share a visual: both
// Eids get the mosque.
const EventVisual& eventVisualFor(IslamicEventId id) {
  static const EventVisual newYear{ui::Color(0xFF13243F), ui::Color(0xFF24395C), EventArt::crescentNight};
  static const EventVisual isra{ui::Color(0xFF101B3B), ui::Color(0xFF2A2A63), EventArt::radiantNight};
  static const EventVisual sighting{ui::Color(0xFF122036), ui::Color(0xFF20405F), EventArt::newCrescent};
  static const EventVisual ramadan{ui::Color(0xFF10203F), ui::Color(0xFF1D3A66), EventArt::crescentNight};
  static const EventVisual battle{ui::Color(0xFF1A2A3C), ui::Color(0xFF2D4459), EventArt::banner};
  static const EventVisual nights{ui::Color(0xFF0B1A33), ui::Color(0xFF172E55), EventArt::crescentNight};
  static const EventVisual eid{ui::Color(0xFF1C4746), ui::Color(0xFF2F6157), EventArt::mosque};
  static const EventVisual hajj{ui::Color(0xFF16233E), ui::Color(0xFF2B3A58), EventArt::kaaba};
  static const EventVisual white{ui::Color(0xFF1C3455), ui::Color(0xFF2E5077), EventArt::fullMoon};
  static const EventVisual sun{ui::Color(0xFF2A2030), ui::Color(0xFF4A3346), EventArt::eclipsedSun};
  static const EventVisual moon{ui::Color(0xFF241C33), ui::Color(0xFF3E2C4A), EventArt::eclipsedMoon};
  // There is no default label, which lets a compiler that checks enum switches point out a new id
  // that has no case here.
  switch (id) {
    case IslamicEventId::islamicNewYear:
    case IslamicEventId::tasua:
    case IslamicEventId::ashura: return newYear;
    case IslamicEventId::israAndMiraj: return isra;
    case IslamicEventId::sightingNight: return sighting;
    case IslamicEventId::ramadanBegins: return ramadan;
    case IslamicEventId::battleOfBadr:
    case IslamicEventId::conquestOfMakkah: return battle;
    case IslamicEventId::lastTenNights: return nights;
    case IslamicEventId::eidAlFitr:
    case IslamicEventId::eidAlAdha: return eid;
    case IslamicEventId::dhulHijjahFirstTen:
    case IslamicEventId::dayOfArafah: return hajj;
    case IslamicEventId::whiteDay: return white;
    case IslamicEventId::solarEclipse: return sun;
    case IslamicEventId::lunarEclipse: return moon;
  }
  // Reached for a value outside the cases above; the new year visual stands in, so the function
  // returns a valid reference for it too.
  return newYear;
}

// CalendarEventsTab subtracts this from its row extent to get the gap below a card: 108 less 96
// design points. Raising it above the row extent would make that padding negative.
double EventCard::height() { return eventSize(96); }

ui::WidgetPtr EventCard::build(ui::BuildContext& context) const {
  const IslamicEvent& event = *args.event;
  const AppLocalizations& l10n = calendarTexts(context);
  const std::string title = eventTitle(l10n, event, args.sameDayLabels);
  const std::optional<std::string> visibility = eclipseVisibility(l10n, event);
  const EventVisual& visual = eventVisualFor(event.id);
  const ui::TextDirection direction = ui::Directionality::of(context);
  // The reading direction turns both the gradient and the art, so the start colour lies on the
  // side where the text begins.
  const bool rtl = direction == ui::TextDirection::rtl;
  const bool muted = args.muted;

  ui::WidgetList lines;
  if (args.dateLine) {
    // Muted wins over the other two: an event dated today that is muted gets the faded colour, not
    // the accent. The accent marks an unmuted event on the day of args.today.
    const ui::Color colour = muted ? kFaded : sameDay(event.date, args.today) ? kEventAccent : kSoft;
    // One line that gives way in size rather than losing the relative day at its end
    // ("(149 days ago)", "(Dentro de 21 días)").
    lines.push_back(ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                   .alignment = ui::AlignmentDirectional::centerStart(),
                                   .child = ui::Text(*args.dateLine, {.style = style(11, ui::FontWeight::w500, colour),
                                                                      .softWrap = false,
                                                                      .maxLines = 1})}));
    lines.push_back(ui::SizedBox({.height = eventSize(4)}));
  }
  // The title gives up lines when a visibility text follows, two instead of four, because both
  // share the card's fixed height. Longer titles end in an ellipsis.
  lines.push_back(ui::Text(title, {.style = style(16, ui::FontWeight::w600, muted ? kFaded : ui::Colors::white),
                                   .overflow = ui::TextOverflow::ellipsis,
                                   .maxLines = visibility ? 2 : 4}));
  if (args.subtitle) {
    lines.push_back(ui::SizedBox({.height = eventSize(4)}));
    // Set in the title's size and weight, so the softer colour alone sets it apart from the title.
    lines.push_back(ui::Text(*args.subtitle, {.style = style(16, ui::FontWeight::w600, muted ? kFaded : kSoft),
                                              .overflow = ui::TextOverflow::ellipsis,
                                              .maxLines = 1}));
  }
  if (visibility) {
    lines.push_back(ui::SizedBox({.height = eventSize(4)}));
    // Follows the same trade as the title: two lines when a subtitle takes up room, up to four
    // without one.
    lines.push_back(ui::Text(*visibility, {.style = style(11, ui::FontWeight::w400, muted ? kFaded : kSoft),
                                           .overflow = ui::TextOverflow::ellipsis,
                                           .maxLines = args.subtitle ? 2 : 4}));
  }

  // Used twice below. The decoration's radius rounds the gradient but does not clip children, so
  // ClipRRect needs the same radius to keep the art inside the corners.
  const ui::BorderRadius radius = ui::BorderRadius::circular(eventSize(16));
  // The art is the first child of the stack and so lies behind the texts; a muted card passes it
  // 0.35 instead of 1.0. The flex values 78 and 22 add up to 100, so of 300 units inside the
  // padding the texts get 234 and 66 stay free at the end of the row.
  ui::WidgetPtr card = ui::Container(
      {.decoration = ui::BoxDecoration{.gradient = ui::LinearGradient{.begin = rtl ? ui::Alignment::centerRight()
                                                                                   : ui::Alignment::centerLeft(),
                                                                      .end = rtl ? ui::Alignment::centerLeft()
                                                                                 : ui::Alignment::centerRight(),
                                                                      .colors = {visual.start, visual.end}},
                                       .borderRadius = radius},
       .height = height(),
       .child = ui::ClipRRect(
           {.borderRadius = radius,
            .child = ui::Stack(
                {.children = {ui::Positioned::fill(ui::CustomPaint(
                                  {.painter = std::make_shared<EventArtPainter>(visual.art, muted ? 0.35 : 1.0, direction)})),
                              ui::Padding(
                                  {.padding = ui::EdgeInsets::symmetric(eventSize(16), eventSize(12)),
                                   .child = ui::Row({.children = {ui::Expanded({.flex = 78,
                                                                                .child = ui::Column(
                                                                                    {.children = std::move(lines),
                                                                                     .mainAxisAlignment = ui::MainAxisAlignment::center,
                                                                                     .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                                                                  ui::Spacer(22)}})})},
                 .fit = ui::StackFit::expand})})});
  // Without a handler the bare card is returned, so it is not announced as a button and its texts
  // keep their own semantics.
  if (!args.onTap) return card;
  // One label stands for all the texts, which are excluded to avoid reading them twice. It takes
  // the date line, or the subtitle when there is no date line; a card with both leaves the
  // subtitle out of the label. The opaque hit test makes blank areas of the card respond to taps
  // too.
  return ui::Semantics(
      {.label = eventCardSemanticsLabel(l10n, args.dateLine ? args.dateLine : args.subtitle, title, visibility),
       .button = true,
       .onTap = args.onTap,
       .excludeSemantics = true,
       .child = ui::GestureDetector({.onTap = args.onTap, .behavior = ui::HitTestBehavior::opaque, .child = card})});
}

}  // namespace tessarin
