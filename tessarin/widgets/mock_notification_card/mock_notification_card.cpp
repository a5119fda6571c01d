/*
 * Builds the notification pictures from two halves: a catalogue that turns a sample into a title
 * and body, and a face that sets such texts over a painted platter. A sample card looks its texts
 * up and hands them to the face, while the banner hands over its own. One layout value runs
 * through it all: the frame takes its width, the face its insets and shifts, the painter its stack
 * depth. Content and painting agree only while they use the same layout.
 */
#include "tessarin/widgets/mock_notification_card/mock_notification_card.h"

#include <algorithm>

#include "tessarin/l10n/generated/app_localizations.h"
#include "ui/painting/path_ops.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace mock_notification {

namespace {

// The phone's system font; the host draws it in Noto Sans, as the extensions do.
constexpr const char* kSystemFont = "Noto Sans";

// `drop` is how far the card's bottom edge lies below the face's, `scale` its size against the
// face. The largest drop, 18, equals the stacked layout's depth, so the last edge ends exactly at
// the painting's bottom; a larger drop would run past it.
struct StackedCard {
  ui::Color color;
  double drop, scale;
};
// The nearer card first: each is filled only where the face and the cards before it leave
// room, so the translucent colours never add up.
constexpr StackedCard kStack[] = {{ui::Color(0x1A000000), 8, 0.935}, {ui::Color(0x0D000000), 18, 0.775}};
constexpr ui::Color kPlatter{0x42000000};  // black at 26 %

// Moves only where the child is painted: its place in the layout stays, so a shift never pushes
// the neighbouring rows or changes the card's height.
ui::WidgetPtr shifted(double dy, ui::WidgetPtr child) {
  if (dy == 0) return child;
  return ui::Transform::translate({0, dy}, std::move(child));
}

}  // namespace

const CardLayout& CardLayout::card() {
  static const CardLayout layout{};
  return layout;
}

// Designated initialisers have to follow the order of the fields in CardLayout. The end inset and
// icon shift differ from the stacked card's as well, so a changed default there doesn't reach the
// fields set here.
const CardLayout& CardLayout::banner() {
  static const CardLayout layout{.width = 309,
                                 .maxWidth = 618,
                                 .endInset = 16.25,
                                 .stackDepth = 0,
                                 .startInset = 13,
                                 .iconShift = 0,
                                 .labelShift = -1.25,
                                 .timeShift = -1.25,
                                 .titleShift = -1.25,
                                 .bodyShift = 1.1,
                                 .titleWeight = ui::FontWeight::w500};
  return layout;
}

// A painting lower than the stack depth gives a face of height 0, not a negative one.
ui::Path CardStackPainter::faceShape(ui::Size size, double stackDepth) {
  return ui::continuousRoundedRect(ui::Rect::fromLTWH(0, 0, size.width, std::max(0.0, size.height - stackDepth)), kRadius);
}

// In a 373 × 120 painting with depth 18 the face is 102 high. Scale 0.935 and drop 8 give a card
// 348.755 wide and 95.37 high, its bottom at 110 and its top at 14.63, hidden behind the face. The
// corner radius shrinks with it, to 22.44.
ui::Path CardStackPainter::stackedShape(ui::Size size, double stackDepth, double scale, double drop) {
  const double faceHeight = std::max(0.0, size.height - stackDepth);
  const double w = size.width * scale, h = faceHeight * scale;
  const double bottom = faceHeight + drop;
  return ui::continuousRoundedRect(ui::Rect::fromLTWH((size.width - w) / 2, bottom - h, w, h), kRadius * scale);
}

void CardStackPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  const ui::Path face = faceShape(size, stackDepth);
  if (stackDepth > 0) {
    // Holds the whole shape of the card before, not its visible remainder, so that the next one is
    // cut along the true outline.
    std::optional<ui::Path> nearer;
    for (const StackedCard& card : kStack) {
      ui::Path shape = stackedShape(size, stackDepth, card.scale, card.drop);
      ui::Path visible = ui::pathDifference(shape, face);
      if (nearer) visible = ui::pathDifference(visible, *nearer);
      canvas.drawPath(visible, ui::Paint::fill(card.color));
      nearer = shape;
    }
  }
  // The accent has to come before the platter, whose translucent black then darkens it.
  if (accent) canvas.drawPath(face, ui::Paint::fill(*accent));
  canvas.drawPath(face, ui::Paint::fill(kPlatter));
}

// These two fields are all that the painting depends on besides its size; a new field that changes
// the picture must be compared here too.
bool CardStackPainter::shouldRepaint(const ui::CustomPainter& old) const {
  const auto* o = dynamic_cast<const CardStackPainter*>(&old);
  return !o || o->stackDepth != stackDepth || o->accent != accent;
}

ui::TextStyle CardFace::labelStyle() {
  return ui::TextStyle{.color = ui::Color(0x5CFFFFFF),
                       .fontSize = 13,
                       .fontWeight = ui::FontWeight::w400,
                       .letterSpacing = -0.08,
                       .height = 18.0 / 13.0,
                       .fontFamily = kSystemFont};
}

ui::TextStyle CardFace::bodyStyle() {
  return ui::TextStyle{.color = ui::Colors::white,
                       .fontSize = 15,
                       .fontWeight = ui::FontWeight::w400,
                       .letterSpacing = -0.24,
                       .height = 20.0 / 15.0,
                       .fontFamily = kSystemFont};
}

ui::TextStyle CardFace::titleStyle(ui::FontWeight weight) {
  ui::TextStyle s = bodyStyle();
  s.fontWeight = weight;
  return s;
}

// Needs an AppLocalizations in the context, since the result is dereferenced at once. In the
// header row the time keeps its natural width and the label gets what is left, so a long
// translation is cut with an ellipsis and the time isn't pushed out.
ui::WidgetPtr CardFace::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const CardLayout& k = args.layout;
  const ui::TextStyle label = labelStyle();
  ui::WidgetPtr header = ui::Row({.children = {
                                      ui::SizedBox({.width = 0.75}),
                                      ui::Expanded({.child = shifted(k.labelShift, ui::Text(l10n.previewTimeSensitive(),
                                                                                             {.style = label,
                                                                                              .softWrap = false,
                                                                                              .overflow = ui::TextOverflow::ellipsis,
                                                                                              .maxLines = 1}))}),
                                      ui::SizedBox({.width = 8}),
                                      shifted(k.timeShift, ui::Text(l10n.previewNotificationTime(),
                                                                    {.style = label, .softWrap = false, .maxLines = 1})),
                                  }});
  // The 11 above and 15.9 below, with the column's own height, set how tall the face is; the
  // column takes no more height than its rows need.
  ui::WidgetPtr texts = ui::Padding(
      {.padding = ui::EdgeInsets::only(0, 11, 0, 15.9),
       .child = ui::Column({.children = {header, ui::SizedBox({.height = 1.25}),
                                         shifted(k.titleShift, OneLineIfNearlyFits(args.title, 2, titleStyle(k.titleWeight))),
                                         ui::SizedBox({.height = 0.85}),
                                         shifted(k.bodyShift, OneLineIfNearlyFits(args.body, 4, bodyStyle()))},
                            .mainAxisSize = ui::MainAxisSize::min,
                            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
  // The bottom padding must be the same depth the painter gets: the painter takes it off the
  // height to find the face, and the padding keeps the texts inside that face. The directional
  // insets mirror the card in right-to-left languages.
  return ui::CustomPaint(
      {.painter = std::make_shared<CardStackPainter>(k.stackDepth, args.accent),
       .child = ui::Padding({.padding = ui::EdgeInsetsDirectional::only(k.startInset, 0, k.endInset, k.stackDepth),
                             .child = ui::Row({.children = {shifted(k.iconShift, mockCardAppIcon()),
                                                            ui::SizedBox({.width = k.iconGap()}),
                                                            ui::Expanded({.child = texts})}})})});
}

ui::WidgetPtr Card::build(ui::BuildContext& context) const {
  auto copy = mockNotificationCopy(notification, *AppLocalizations::of(context));
  return CardFace({.title = std::move(copy.title), .body = std::move(copy.body), .layout = layout});
}

}  // namespace mock_notification

namespace {

// Indexed by the enum's value, so the names must stand in the enum's order and be distinct.
constexpr std::string_view kNames[kMockNotificationCount] = {
    "timeToPray", "meetingDue", "comeToSuccess", "oneToOne",  "meetingNow",   "reminder15",     "reminder20",
    "reminder30", "istijaba",   "fridayDua",     "rainDua",   "istijabahDua", "prayerReminder", "whiteDay"};

MockNotificationCopy reminder(const AppLocalizations& l10n, int minutes) {
  return {l10n.previewReminderTitle(l10n.dhuhr()), l10n.previewReminderBody(minutes, l10n.asr())};
}

}  // namespace

// There is no default case, so a compiler that warns about unhandled enumerators can point out a
// new kind. A value outside the enum falls through to an empty title and body.
MockNotificationCopy mockNotificationCopy(MockNotification n, const AppLocalizations& l10n) {
  using M = MockNotification;
  switch (n) {
    case M::timeToPray: return {l10n.asr(), l10n.notificationText()};
    case M::meetingDue: return {l10n.asr(), l10n.notificationMessageMeeting()};
    // The entries the notification messages of these two presets read.
    case M::comeToSuccess: return {l10n.asr(), l10n.settingsNotificationSuccessQuoted()};
    case M::oneToOne: return {l10n.asr(), l10n.onboardingNotificationOneToOne()};
    case M::meetingNow: return {l10n.asr(), l10n.previewMeetingNowBody()};
    case M::reminder15: return reminder(l10n, 15);
    case M::reminder20: return reminder(l10n, 20);
    case M::reminder30: return reminder(l10n, 30);
    case M::istijaba: return {l10n.previewIstijabaTitle(), l10n.previewDuaBody()};
    case M::fridayDua: return {l10n.previewFridayDua(), l10n.previewDuaBody()};
    case M::rainDua: return {l10n.previewRainDua(), l10n.previewDuaBody()};
    case M::istijabahDua: return {l10n.onboardingIstijabahDemoTitle(), l10n.previewRememberDuaBody()};
    case M::prayerReminder: return {l10n.previewPrayerReminderTitle(), l10n.backgroundPrayerReminder(l10n.asr(), 15)};
    case M::whiteDay: return {l10n.previewWhiteDayTitle(), l10n.previewWhiteDayBody()};
  }
  return {};
}

// The value is used as an index without a range check, so `n` must be one of the declared kinds.
std::string_view mockNotificationName(MockNotification n) { return kNames[int(n)]; }

// Matches the bare name exactly, case included; "MockNotification.rainDua" finds nothing,
// "rainDua" does.
std::optional<MockNotification> mockNotificationNamed(std::string_view name) {
  for (int i = 0; i < kMockNotificationCount; ++i) {
    if (kNames[i] == name) return MockNotification(i);
  }
  return std::nullopt;
}

// The gap is part of the framed picture, so it scales with the cards: at half size the 9 units
// show as 4.5.
ui::WidgetPtr MockNotificationCard::build(ui::BuildContext&) const {
  ui::WidgetList cards{mock_notification::Card(args.notification, args.layout)};
  if (args.secondNotification) {
    cards.push_back(ui::SizedBox({.height = kGap}));
    cards.push_back(mock_notification::Card(*args.secondNotification, args.layout));
  }
  return MockNotificationFrame(args.layout.frame(), std::move(cards));
}

// The frame gets the banner's 309 as design width and 618 as limit, so the picture grows to twice
// its size at most.
ui::WidgetPtr MockNotificationBanner::build(ui::BuildContext&) const {
  const auto& layout = mock_notification::CardLayout::banner();
  return MockNotificationFrame(layout.frame(), {mock_notification::CardFace(
                                                   {.title = args.title, .body = args.body, .layout = layout, .accent = args.accentColor})});
}

}  // namespace tessarin
