// The option card's looks: border, title and subtitle colours per state, the gap under the
// title, the icon image over the glyph; the selectable sheet row that draws it.

#include <gtest/gtest.h>

#include "tessarin/widgets/calculation_method_option.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

constexpr ui::Color kWhite{0xFFFFFFFF};

// Dimensions holds state shared by the whole process, so it is reset on both sides of each test:
// sizes set elsewhere don't reach these measurements, and none are left behind.
class OptionCardTest : public ::testing::Test {
 protected:
  ui::WidgetTester t;
  void SetUp() override { Dimensions::resetForTesting(); }
  void TearDown() override { Dimensions::resetForTesting(); }

  // Supplies the reading direction, as there is no app above the card. The column lets the card
  // take its own height, which the measuring tests rely on.
  void show(ui::WidgetPtr card) {
    t.pumpWidget(ui::Directionality({.textDirection = ui::TextDirection::ltr,
                                     .child = ui::Column({.children = {card}})}));
  }
  // Reads the top side only, from the container's decoration. Both the decoration and its border
  // have to be set, since they are dereferenced unchecked.
  ui::Color border() {
    auto& c = t.widget<ui::Container>(ui::find::byType<ui::Container>());
    return c.args.decoration->border->top.color;
  }
  // Finds the text by its exact string and needs an explicit colour on it; an inherited colour
  // would leave nothing to dereference.
  ui::Color textColor(const std::string& s) { return *t.widget<ui::Text>(ui::find::text(s)).args.style->color; }
};

TEST_F(OptionCardTest, PlainCardLooksByState) {
  // All four combinations of the two flags. The title follows selection alone and the subtitle
  // follows dimming alone, while the coloured border needs a card that is selected and not dimmed.
  struct Case {
    bool selected, dimmed;
    ui::Color border, title, subtitle;
  } cases[] = {
      {false, false, OptionCardColors::background, kWhite, kWhite.withOpacity(0.32)},
      {true, false, OptionCardColors::plainBorder, ZandrelColor::peach, kWhite.withOpacity(0.32)},
      {false, true, OptionCardColors::background, kWhite, ui::Color(0xFF616161).withOpacity(0.32)},
      // Selected and dimmed: the title stays peach, the border goes.
      {true, true, OptionCardColors::background, ZandrelColor::peach, ui::Color(0xFF616161).withOpacity(0.32)},
  };
  for (const auto& c : cases) {
    // Names the failing case by its flags: "10" is selected and not dimmed.
    SCOPED_TRACE(std::to_string(c.selected) + std::to_string(c.dimmed));
    show(prayer_settings::CalculationMethodOption(
        {.isSelected = c.selected, .isDimmed = c.dimmed, .title = "Muslim World League", .subtitle = "18°, 17°"}));
    EXPECT_EQ(border(), c.border);
    EXPECT_EQ(textColor("Muslim World League"), c.title);
    EXPECT_EQ(textColor("18°, 17°"), c.subtitle);
  }
}

TEST_F(OptionCardTest, PlainCardWithoutSubtitleIsTheTitleAlone) {
  show(prayer_settings::CalculationMethodOption({.title = "Hanafi"}));
  // Compares the full list of texts, so an empty text built for the absent subtitle would fail
  // here.
  EXPECT_EQ(t.texts(), std::vector<std::string>{"Hanafi"});
  // 10 above and below, the 2-point border, no gap under the title.
  double title = t.getSize(ui::find::text("Hanafi")).height;
  EXPECT_NEAR(t.getSize(ui::find::byType<ui::Container>()).height, title + 2 * 10 + 2 * 2 + 17, 0.01);
}

TEST_F(OptionCardTest, IconCardLooksAndSpacing) {
  for (bool selected : {false, true}) {
    show(notification_settings::CalculationMethodOption(
        {.isSelected = selected, .title = "Alarm", .subtitle = "Rings like an alarm", .titleSpacing = 0,
         .iconAsset = "smart_alarm_icon.png"}));
    // The title and the image share one tint: peach when selected, white otherwise. The border
    // uses peach too, but falls back to the card's background colour.
    ui::Color tint = selected ? ZandrelColor::peach : kWhite;
    EXPECT_EQ(border(), selected ? ZandrelColor::peach : OptionCardColors::background);
    EXPECT_EQ(textColor("Alarm"), tint);
    auto& image = t.widget<ui::Image>(ui::find::byType<ui::Image>());
    // The card is given the bare file name and adds the "assets/" prefix itself.
    EXPECT_EQ(image.assetName, "assets/smart_alarm_icon.png");
    EXPECT_EQ(*image.args.color, tint);
    EXPECT_EQ(*image.args.width, 18.0);
    // titleSpacing 0: the subtitle right under the title.
    EXPECT_NEAR(t.getRect(ui::find::text("Rings like an alarm")).top, t.getRect(ui::find::text("Alarm")).bottom, 0.01);
  }
  show(notification_settings::CalculationMethodOption({.title = "Alarm", .subtitle = "Rings", .titleSpacing = 4}));
  // The distance from the title's bottom to the subtitle's top equals titleSpacing: 0 in the loop
  // above, 4 here.
  EXPECT_NEAR(t.getRect(ui::find::text("Rings")).top - t.getRect(ui::find::text("Alarm")).bottom, 4, 0.01);
}

// Both a glyph and an image are given; the image has to be built and the glyph left out
// altogether, not drawn beneath it.
TEST_F(OptionCardTest, IconCardPrefersTheImageToTheGlyph) {
  show(notification_settings::CalculationMethodOption(
      {.title = "Call to prayer", .subtitle = "", .icon = ui::IconData{.codePoint = 0xe7f4}, .iconAsset = "notification_megaphone.svg"}));
  EXPECT_TRUE(t.any(ui::find::byType<ui::Image>()));
  EXPECT_FALSE(t.any(ui::find::byType<ui::Icon>()));
}


// The settings sheets' row is the plain card in a tap target: its looks follow the card's, and
// it is one button for screen readers, announced disabled without a handler.
TEST_F(OptionCardTest, TheSheetRowDrawsTheCardAndIsOneButton) {
  // The last case has no handler but is still selected, which shows that a disabled row keeps its
  // peach title while dimming takes the border colour away.
  struct Case {
    bool selected, dimmed, tappable;
    ui::Color border, title;
  } cases[] = {
      {true, false, true, OptionCardColors::plainBorder, ZandrelColor::peach},
      {false, false, true, OptionCardColors::background, kWhite},
      {true, true, false, OptionCardColors::background, ZandrelColor::peach},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.selected) + std::to_string(c.dimmed) + std::to_string(c.tappable));
    int taps = 0;
    // The nullptr branch becomes an empty std::function, which SheetOption treats as disabled.
    show(SheetOption({.identity = "method.3",
                      .title = "Hanafi",
                      .subtitle = std::string("Later Asr"),
                      .selected = c.selected,
                      .dimmed = c.dimmed,
                      .onTap = c.tappable ? std::function<void()>([&taps] { ++taps; }) : nullptr}));
    EXPECT_EQ(border(), c.border);
    // The width is 2 in each case, even where the border has the background colour, so selecting a
    // row does not change its size.
    EXPECT_EQ(t.widget<ui::Container>(ui::find::byType<ui::Container>()).args.decoration->border->top.width, 2);
    EXPECT_EQ(textColor("Hanafi"), c.title);
    // The tree is held in a local because row points into it.
    auto tree = t.semantics();
    const ui::SemanticsNode* row = tree.find([](const ui::SemanticsNode& n) { return n.identifier == "method.3"; });
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->label, "Hanafi");
    EXPECT_TRUE(row->flags.isButton);
    // No child nodes: the title and subtitle inside the card must not be announced separately from
    // the row.
    EXPECT_TRUE(row->children.empty());
    // An unselected row must leave the flag unset, which differs from false; the enabled flag
    // below is likewise unset for a tappable row and false otherwise.
    EXPECT_EQ(row->flags.isSelected, c.selected ? std::optional<bool>(true) : std::nullopt);
    EXPECT_EQ(row->flags.isEnabled, c.tappable ? std::nullopt : std::optional<bool>(false));
    // The tap lands on the title inside the card and has to reach the detector around it; without
    // a handler the count stays 0.
    t.tap(ui::find::text("Hanafi"));
    EXPECT_EQ(taps, c.tappable ? 1 : 0);
  }
}

}  // namespace
}  // namespace tessarin
