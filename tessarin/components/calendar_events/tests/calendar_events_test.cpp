// The event cards and their drawings, and the events tab: its rows around now, the today block,
// the date at the top edge and the pinned header.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/testing/device_zone.h"
#include "tessarin/components/calendar_events/calendar_events_tab.h"
#include "tessarin/components/calendar_events/event_card.h"
#include "tessarin/components/calendar_events/event_month_heading.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "ui/controls/app.h"
#include "ui/painting/canvas.h"
#include "ui/raster/cairo_canvas.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::DateTime;
using DeviceZone = platform::testing::ScopedDeviceZone;

ui::WidgetPtr app(ui::WidgetPtr child, const char* lang = "en") {
  return ui::App({.home = child,
                  .locale = ui::Locale(lang),
                  .supportedLocales = {ui::Locale(lang)},
                  .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                  .debugShowCheckedModeBanner = false});
}

constexpr double kW = 350, kH = 96, kDpr = 3;
const ui::Color kAccent{0xFFFFBC91};

ui::raster::RasterImage paintArt(EventArt art, double opacity, ui::TextDirection direction) {
  ui::raster::RasterImage image(int(kW * kDpr), int(kH * kDpr));
  ui::raster::CairoCanvas canvas(image, kDpr);
  EventArtPainter(art, opacity, direction).paint(canvas, {kW, kH});
  return image;
}

ui::Color pixel(const ui::raster::RasterImage& image, ui::Offset p) {
  return image.pixel(int(p.dx * kDpr), int(p.dy * kDpr));
}

TEST(EventArt, StarsAtTheirPlacesAndOpacity) {
  // The radiant night draws all eight stars from place 7 on; full strength 140, muted 49.
  for (double opacity : {1.0, 0.35}) {
    ui::RecordingCanvas canvas;
    EventArtPainter(EventArt::radiantNight, opacity, ui::TextDirection::ltr).paint(canvas, {kW, kH});
    const ui::Rect column = EventArtPainter::artColumn({kW, kH}, ui::TextDirection::ltr);
    std::vector<ui::DrawCommand> stars;
    for (const auto& c : canvas.draws(ui::DrawOp::circle)) {
      if (c.radius < 2) stars.push_back(c);
    }
    ASSERT_EQ(stars.size(), 8u);
    for (int i = 0; i < 8; ++i) {
      const ui::Offset f = kEventArtStarPositions[(7 + i) % 8];
      EXPECT_NEAR(stars[i].p1.dx, column.left + f.dx * column.width(), 1e-9) << i;
      EXPECT_NEAR(stars[i].p1.dy, f.dy * kH, 1e-9) << i;
      EXPECT_EQ(stars[i].radius, i % 2 == 0 ? 1.6 : 1.1);
      EXPECT_EQ(stars[i].paint.color.alpha(), opacity == 1.0 ? 140 : 49);
    }
  }
}

TEST(EventArt, TheColumnMirrorsButTheCutAndThePennantFaceRight) {
  for (auto direction : {ui::TextDirection::ltr, ui::TextDirection::rtl}) {
    const bool rtl = direction == ui::TextDirection::rtl;
    const ui::Rect column = EventArtPainter::artColumn({kW, kH}, direction);
    EXPECT_NEAR(column.left, rtl ? 0 : 0.78 * kW, 1e-9);
    EXPECT_NEAR(column.right, rtl ? 0.22 * kW : kW, 1e-9);
    // The full moon lies in the column, nothing on the other side.
    auto moon = paintArt(EventArt::fullMoon, 1, direction);
    const ui::Offset c = column.center();
    EXPECT_GT(pixel(moon, {c.dx, c.dy - 0.04 * kH}).alpha(), 200);
    EXPECT_EQ(pixel(moon, {kW - c.dx, c.dy}).alpha(), 0);
    // The crescent: its left part filled, the cut up to the right empty.
    auto crescent = paintArt(EventArt::crescentNight, 1, direction);
    const ui::Offset cc{c.dx, c.dy - 0.06 * kH};
    const double r = 0.22 * kH;
    EXPECT_EQ(pixel(crescent, {cc.dx - 0.8 * r, cc.dy}), kAccent) << rtl;
    EXPECT_EQ(pixel(crescent, {cc.dx + 0.5 * r, cc.dy - 0.2 * r}).alpha(), 0) << rtl;
    // The pennant flies to the right of its pole.
    auto banner = paintArt(EventArt::banner, 1, direction);
    const double W = column.width(), L = 0.44 * kH, fw = 0.46 * W, fh = 0.42 * L;
    const ui::Offset top{c.dx - 0.14 * W, c.dy + L / 2 - L};
    EXPECT_EQ(pixel(banner, {top.dx + 0.4 * fw, top.dy + 0.5 * fh}), kAccent) << rtl;
    EXPECT_EQ(pixel(banner, {top.dx - 0.4 * fw, top.dy + 0.5 * fh}).alpha(), 0) << rtl;
  }
}

class EventCardTest : public ::testing::Test {
 protected:
  DeviceZone zone{"UTC"};
  IslamicEventsService events{IslamicEventObservance::fixedNight};
  ui::WidgetTester t;
  IslamicEventPtr first(IslamicEventId id) {
    for (const auto& e : events.eventsInHijriYear(1447, 0)) {
      if (e->id == id) return e;
    }
    return nullptr;
  }
};

TEST_F(EventCardTest, TextsLimitsAndTheButton) {
  int taps = 0;
  auto eclipse = first(IslamicEventId::solarEclipse);
  ASSERT_NE(eclipse, nullptr);
  t.pumpWidget(app(ui::Column({.children = {EventCard({.event = eclipse,
                                                        .today = eclipse->date,
                                                        .dateLine = "17 Feb",
                                                        .subtitle = "Today",
                                                        .onTap = [&] { ++taps; }})}})));
  const auto& title = t.widget<ui::Text>(ui::find::textContaining("Eclipse"));
  EXPECT_EQ(title.args.maxLines, std::optional<int>(2));
  const auto& date = t.widget<ui::Text>(ui::find::text("17 Feb"));
  EXPECT_EQ(date.args.style->color, kAccent);  // dated today
  auto tree = t.semantics();
  const auto* button = tree.find([](const ui::SemanticsNode& n) { return n.flags.isButton; });
  ASSERT_NE(button, nullptr) << tree.dump();
  EXPECT_NE(button->label.find("17 Feb"), std::string::npos);
  EXPECT_TRUE(button->children.empty());
  t.tap(ui::find::byType<EventCard>());
  EXPECT_EQ(taps, 1);
  // Without a tap action: no button, the texts read as they stand; muted texts at 38 %.
  t.pumpWidget(app(ui::Column({.children = {EventCard({.event = first(IslamicEventId::eidAlFitr),
                                                        .today = DateTime::local(2026, 1, 1),
                                                        .dateLine = "20 Mar",
                                                        .muted = true})}})));
  tree = t.semantics();
  EXPECT_EQ(tree.find([](const ui::SemanticsNode& n) { return n.flags.isButton; }), nullptr);
  EXPECT_EQ(t.widget<ui::Text>(ui::find::text("20 Mar")).args.style->color, ui::Color(0x61FFFFFF));
  EXPECT_EQ(t.widget<ui::Text>(ui::find::textContaining("Eid")).args.maxLines, std::optional<int>(4));
}

class EventsTabTest : public ::testing::Test {
 protected:
  DeviceZone zone{"UTC"};
  IslamicEventsService events{IslamicEventObservance::fixedNight};
  ui::WidgetTester t;
  std::vector<IslamicEventPtr> tapped;

  CalendarEventsTabState& open(DateTime instant) {
    t.loop().setWallClock(instant);
    t.pumpWidget(app(CalendarEventsTab({.today = DateTime::local(instant.year(), instant.month(), instant.day()),
                                        .eventsService = &events,
                                        .currentInstant = instant,
                                        .onEventTap = [this](const IslamicEventPtr& e) { tapped.push_back(e); }})));
    t.pump();
    return t.state<CalendarEventsTabState>(ui::find::byType<CalendarEventsTab>());
  }
  static std::vector<IslamicEventId> ids(const IslamicEventList& list) {
    std::vector<IslamicEventId> out;
    for (const auto& e : list) out.push_back(e->id);
    return out;
  }
};

TEST_F(EventsTabTest, TheTodayBlockAroundANight) {
  // 19:30 on 9 March 2026: the Conquest of Makkah since midnight, the first of the last ten nights since 18:00.
  auto& tab = open(DateTime::local(2026, 3, 9, 19, 30));
  EXPECT_EQ(ids(tab.todayEvents()), (std::vector<IslamicEventId>{IslamicEventId::conquestOfMakkah, IslamicEventId::lastTenNights}));
  EXPECT_TRUE(t.any(ui::find::text("Last Ten Nights (Night 1)")));
  // 02:00 the next day only the night goes on.
  auto& later = open(DateTime::local(2026, 3, 10, 2));
  EXPECT_EQ(ids(later.todayEvents()), (std::vector<IslamicEventId>{IslamicEventId::lastTenNights}));
  // 06:00: it is over, a muted card among the past rows, nearest first (on 9 March the higher
  // rank first: the Conquest, then the night).
  auto& morning = open(DateTime::local(2026, 3, 10, 6));
  EXPECT_TRUE(morning.todayEvents().empty());
  ASSERT_GE(morning.pastRows().size(), 2u);
  ASSERT_NE(morning.pastRows()[0].event, nullptr);
  ASSERT_NE(morning.pastRows()[1].event, nullptr);
  EXPECT_EQ(morning.pastRows()[0].event->id, IslamicEventId::conquestOfMakkah);
  EXPECT_EQ(morning.pastRows()[1].event->id, IslamicEventId::lastTenNights);
  EXPECT_EQ(morning.pastRows()[1].event->date, DateTime::local(2026, 3, 9));
  bool nightMuted = false;
  for (ui::Element* e : t.elements(ui::find::byType<EventCard>())) {
    const auto& card = static_cast<const EventCard&>(e->widget());
    if (card.args.event->id == IslamicEventId::lastTenNights && card.args.event->date == DateTime::local(2026, 3, 9)) nightMuted = card.args.muted;
  }
  EXPECT_TRUE(nightMuted);
  // The current month's earlier events lie above under their own heading; later ones follow without.
  ASSERT_FALSE(morning.futureRows().empty());
  EXPECT_NE(morning.futureRows()[0].event, nullptr);
  EXPECT_FALSE(morning.monthEmpty());
}

TEST_F(EventsTabTest, TheDateAtTheTopEdgeAndThePinnedHeader) {
  auto& tab = open(DateTime::local(2026, 3, 10, 6));
  const double todayExtent = tab.todayExtent();
  // At the today block's lower edge: the first future row's month.
  EXPECT_EQ(tab.dateAtTop(todayExtent), tab.futureRows()[0].date);
  EXPECT_EQ(tab.dateAtTop(todayExtent - 1), DateTime::local(2026, 3, 10));
  // Up by exactly the first past row: that row's date.
  const double firstPast = tab.pastRows()[0].event ? CalendarEventsTab::eventRowExtent() : eventMonthHeadingHeight();
  EXPECT_EQ(tab.dateAtTop(-firstPast), tab.pastRows()[0].date);
  // Dragged into last year's events, the header names the month at the top in its tense colour.
  tab.scrollController().jumpTo(tab.scrollController().position().minScrollExtent());
  t.pump();
  auto top = tab.dateAtTop(tab.scrollController().offset());
  ASSERT_TRUE(top.has_value());
  const auto tree = t.semantics();
  auto header = tree.find([](const ui::SemanticsNode& n) { return n.flags.isButton && n.label.find(", ") != std::string::npos && n.label.find("\u00B7") == std::string::npos; });
  ASSERT_NE(header, nullptr);
  EXPECT_LT(*top, DateTime::local(2026, 3, 1));
  // A tap on the header scrolls back to today in 320 ms.
  const std::string headerLabel = header->label;
  t.tap(ui::find::bySemanticsLabel(headerLabel));
  t.pump();  // the animation's first frame
  const double from = tab.scrollController().offset();
  t.pump(core::Duration::milliseconds(160));
  EXPECT_LT(tab.scrollController().offset(), 0);
  EXPECT_GT(tab.scrollController().offset(), from);
  t.pump(core::Duration::milliseconds(160));
  EXPECT_EQ(tab.scrollController().offset(), 0);
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("March 2026, Ramadan 1447")));
}

TEST_F(EventsTabTest, AMonthWithoutEventsAndACardTap) {
  // 25 April 2026: the Shawwal white days are past and the first ten of Dhul Hijjah start in May.
  auto& tab = open(DateTime::local(2026, 4, 25, 12));
  EXPECT_TRUE(tab.monthEmpty());
  EXPECT_TRUE(t.any(ui::find::text("No events this month")));
  ASSERT_FALSE(tab.futureRows().empty());
  EXPECT_EQ(tab.futureRows()[0].event, nullptr);  // the next month opens with its heading
  // A card below the today block hands its event to the sheet.
  tab.scrollController().jumpTo(tab.todayExtent() - 100);
  t.pump();
  t.tap(ui::find::bySemanticsLabelContaining("First Ten Days of Dhul Hijjah").first());
  ASSERT_EQ(tapped.size(), 1u);
  EXPECT_EQ(tapped[0]->id, IslamicEventId::dhulHijjahFirstTen);
}

}  // namespace
}  // namespace tessarin
