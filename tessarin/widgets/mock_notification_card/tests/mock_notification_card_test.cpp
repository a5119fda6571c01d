// The mock notification face: the stacked platter, where the parts sit in both layouts, and the
// banner's frame.

#include <gtest/gtest.h>

#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/widgets/mock_notification_card/mock_notification_card.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

using mock_notification::CardFace;
using mock_notification::CardLayout;
using mock_notification::CardStackPainter;

// The locale stays English in both directions, so right-to-left runs can look for the same texts.
// The alignment lets the child keep its own size instead of being stretched to the screen.
ui::WidgetPtr inApp(ui::WidgetPtr child, bool rtl = false) {
  return ui::App({.home = ui::Directionality({.textDirection = rtl ? ui::TextDirection::rtl : ui::TextDirection::ltr,
                                              .child = ui::Align({.alignment = ui::Alignment::topLeft(), .child = child})}),
                  .locale = ui::Locale("en"),
                  .localizationsDelegates = {ArabicDigitLocalizations::delegate()}});
}

// Calls the painter directly, with no widget tree, and returns its draws in paint order; the tests
// rely on that order when they index them.
std::vector<ui::DrawCommand> painted(const CardStackPainter& painter, ui::Size size) {
  ui::RecordingCanvas canvas;
  painter.paint(canvas, size);
  return canvas.draws();
}

TEST(MockNotificationFace, TheStackShowsOnlyTheUncoveredEdges) {
  const ui::Size size(373, 120);  // a face 102 high over 18 of stack
  auto draws = painted(CardStackPainter(18, std::nullopt), size);
  // The draws are the nearer card, the farther card and the platter. This must stop the test on
  // failure, as the lines below index all three.
  ASSERT_EQ(draws.size(), 3u);
  const ui::Path& nearer = draws[0].path;
  const ui::Path& farther = draws[1].path;
  EXPECT_EQ(draws[0].paint.color, ui::Color(0x1A000000));
  EXPECT_EQ(draws[1].paint.color, ui::Color(0x0D000000));
  EXPECT_EQ(draws[2].paint.color, ui::Color(0x42000000));
  // The nearer card shows below the face only; the farther one below the nearer one only.
  EXPECT_TRUE(nearer.contains({186.5, 106}));
  // All the points lie on the vertical middle, 373 / 2 = 186.5. There y = 96 is inside the face,
  // which ends at 102; 106 is in the nearer card's strip, from 102 to 110; and 116 is in the
  // farther one's, from 110 to 120.
  EXPECT_FALSE(nearer.contains({186.5, 96}));
  EXPECT_TRUE(farther.contains({186.5, 116}));
  EXPECT_FALSE(farther.contains({186.5, 106}));
  EXPECT_FALSE(farther.contains({186.5, 96}));
  // Their bottom edges: 8 and 18 below the face's, so the farther one shows 10 below the nearer.
  EXPECT_NEAR(nearer.getBounds().bottom, 110, 1e-6);
  // 102 + 18 = 120, the full height of the painting: the stack uses up its room and doesn't leave
  // it.
  EXPECT_NEAR(farther.getBounds().bottom, 120, 1e-6);
  EXPECT_NEAR(nearer.getBounds().width(), 373 * 0.935, 1e-6);
  EXPECT_NEAR(farther.getBounds().width(), 373 * 0.775, 1e-6);
  EXPECT_NEAR(draws[2].path.getBounds().bottom, 102, 1e-6);

  // The banner: no stack, the face fills the painting; an accent goes under the platter.
  draws = painted(CardStackPainter(0, ui::Color(0xFF123456)), {309, 90});
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].paint.color, ui::Color(0xFF123456));
  EXPECT_EQ(draws[1].paint.color, ui::Color(0x42000000));
  EXPECT_EQ(draws[1].path.getBounds(), ui::Rect::fromLTWH(0, 0, 309, 90));

  // The first pair is equal, and each of the others changes one input alone, so leaving out either
  // comparison in shouldRepaint fails here.
  EXPECT_FALSE(CardStackPainter(18, std::nullopt).shouldRepaint(CardStackPainter(18, std::nullopt)));
  EXPECT_TRUE(CardStackPainter(18, std::nullopt).shouldRepaint(CardStackPainter(0, std::nullopt)));
  EXPECT_TRUE(CardStackPainter(0, std::nullopt).shouldRepaint(CardStackPainter(0, ui::Color(0xFF000000))));
}

// Start inset, icon and gap add up to the same start for the texts: 12 + 39 + 12.25 = 63.25 for
// the stacked card and 13 + 39 + 11.25 = 63.25 for the banner.
TEST(MockNotificationFace, TextsBeginAtTheSamePlaceInBothLayouts) {
  EXPECT_DOUBLE_EQ(CardLayout::card().iconGap(), 12.25);
  EXPECT_DOUBLE_EQ(CardLayout::banner().iconGap(), 11.25);
  for (bool rtl : {false, true}) {
    for (const CardLayout* layout : {&CardLayout::card(), &CardLayout::banner()}) {
      SCOPED_TRACE(std::string(rtl ? "rtl " : "ltr ") + std::to_string(layout->width));
      ui::WidgetTester t;
      // The bare face is built at the layout's own width, without the frame, so nothing is scaled
      // and the measured distances are in the picture's units.
      t.pumpWidget(inApp(ui::SizedBox({.width = layout->width,
                                       .child = CardFace({.title = "Asr", .body = "It's time to pray!", .layout = *layout})}),
                         rtl));
      ui::Rect title = t.getRect(ui::find::text("Asr"));
      ui::Rect face = t.getRect(ui::find::byType<CardFace>());
      // Right-to-left mirrors the row, so the same distance is measured from the right edge.
      if (rtl)
        EXPECT_NEAR(face.right - title.right, 63.25, 1e-6);
      else
        EXPECT_NEAR(title.left - face.left, 63.25, 1e-6);
      EXPECT_TRUE(t.any(ui::find::text("TIME SENSITIVE")));
      EXPECT_TRUE(t.any(ui::find::text("16:47 PM")));
      // The stack's room is below the content: the face is as tall as the texts' column with
      // its 11 and 15.9 plus the stack depth.
      ui::Rect body = t.getRect(ui::find::text("It's time to pray!"));
      // The body's measured place includes its shift, but the column's height doesn't, so the
      // shift is taken off first. The remainder is 15.9 + 18 = 33.9 for the stacked card and 15.9
      // + 0 for the banner, whose body is shifted by 1.1.
      EXPECT_NEAR(face.bottom - (body.bottom - layout->bodyShift), 15.9 + layout->stackDepth, 1e-6);
    }
  }
}

TEST(MockNotificationFace, TheBannerIsAPictureScaledToItsBox) {
  ui::WidgetTester t;
  t.pumpWidget(inApp(ui::SizedBox(
      {.width = 200, .child = MockNotificationBanner({.title = "Maghrib", .body = "Time to break your fast"})})));
  auto tree = t.semantics();
  // The frame hides the picture from screen readers, so neither the given title nor the label from
  // the catalogue may turn up in the semantics tree.
  EXPECT_EQ(tree.findByLabel("Maghrib"), nullptr);
  EXPECT_EQ(tree.findByLabel("TIME SENSITIVE"), nullptr);
  // Laid out 309 wide and scaled down to the 200 it is given.
  EXPECT_NEAR(t.getRect(ui::find::byType<CardFace>()).width(), 200, 1e-6);
}

}  // namespace
}  // namespace tessarin

namespace tessarin {
namespace {

// The catalogue of every language the app ships.
std::vector<std::string> languages() { return {"ar", "de", "en", "es", "fr", "it", "nl", "tr"}; }

TEST(MockNotificationCatalogue, EveryKindHasItsTextsAndTheRemindersDifferOnlyByTheirMinutes) {
  const auto english_ = lookupAppLocalizations(ui::Locale("en"));
  const auto& en = *english_;
  const std::pair<MockNotification, MockNotificationCopy> texts[] = {
      {MockNotification::timeToPray, {"Asr", "It's time to pray!"}},
      {MockNotification::comeToSuccess, {"Asr", "\"Come to Prayer, Come to Success!\""}},
      {MockNotification::oneToOne, {"Asr", "1:1 with Allah"}},
      {MockNotification::reminder20, {"Dhuhr Prayer Reminder", "There is 20 mins left until Asr."}},
      {MockNotification::prayerReminder, {"Prayer Reminder ⏳", "Asr will start in 15 minutes."}},
      {MockNotification::whiteDay, {"White Day 🌕", "Tomorrow is a White Day!"}},
  };
  for (const auto& [n, copy] : texts) EXPECT_EQ(mockNotificationCopy(n, en), copy) << mockNotificationName(n);
  for (const auto& lang : languages()) {
    const auto catalogue = lookupAppLocalizations(ui::Locale(lang));
    const auto& l10n = *catalogue;
    // Casting the index relies on the enum running from 0 without gaps up to the count; a kind
    // added to the enum without raising the count would not be visited.
    for (int i = 0; i < kMockNotificationCount; ++i) {
      const auto copy = mockNotificationCopy(MockNotification(i), l10n);
      EXPECT_FALSE(copy.title.empty() || copy.body.empty()) << lang << " " << i;
      // The lookup returns the first match, so a name used twice would come back as the earlier
      // kind and fail here.
      EXPECT_EQ(mockNotificationNamed(mockNotificationName(MockNotification(i))), MockNotification(i));
    }
    const auto r15 = mockNotificationCopy(MockNotification::reminder15, l10n);
    const auto r30 = mockNotificationCopy(MockNotification::reminder30, l10n);
    // The minutes go into the body only; the title is made from Dhuhr's name alone.
    EXPECT_EQ(r15.title, r30.title) << lang;
    std::string body = r15.body;
    // The catalogues are read directly here, so every language, Arabic included, must write the
    // number with the digits "15".
    const auto at = body.find("15");
    // Stops before the replacement below, which would throw if given npos as its position.
    ASSERT_NE(at, std::string::npos) << lang << ": " << body;
    // Swapping the two digits must give the 30-minute text exactly, so the wording around the
    // number can't vary with it.
    EXPECT_EQ(body.replace(at, 2, "30"), r30.body) << lang;
  }
}

TEST(MockNotificationCardTest, OneSampleOrTwoNineUnitsApartAndNoneRead) {
  ui::WidgetTester t;
  // The box is as wide as the layout, 373, so the frame's scale is 1 and the gap further down can
  // be compared with 9 itself.
  t.pumpWidget(inApp(ui::SizedBox({.width = 373, .child = MockNotificationCard({.notification = MockNotification::timeToPray})})));
  EXPECT_EQ(t.count(ui::find::byType<CardFace>()), 1u);
  t.pumpWidget(inApp(ui::SizedBox({.width = 373,
                                   .child = MockNotificationCard({.notification = MockNotification::fridayDua,
                                                                  .secondNotification = MockNotification::rainDua})})));
  auto faces = ui::find::byType<CardFace>();
  ASSERT_EQ(t.count(faces), 2u);
  // A face's box includes the 18 units for its stacked edges, so the gap runs from the lowest edge
  // of the first card to the top of the second.
  EXPECT_DOUBLE_EQ(t.getRect(faces.at(1)).top - t.getRect(faces.at(0)).bottom, MockNotificationCard::kGap);
  // The Friday and rain samples share this body, so finding it twice shows that both cards carry
  // their texts; the rain title then belongs to the second sample alone.
  EXPECT_EQ(t.count(ui::find::text("Stop what you’re doing and make dua!")), 2u);
  EXPECT_TRUE(t.any(ui::find::text("Sa’at al Istijaba - It’s Raining 🌧️")));
  EXPECT_EQ(t.semantics().findByLabel("Stop what you’re doing and make dua!"), nullptr);
}

}  // namespace
}  // namespace tessarin
