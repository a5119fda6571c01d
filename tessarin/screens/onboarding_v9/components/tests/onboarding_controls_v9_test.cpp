// The v9 controls: the button's states and sizes, the back button and progress node, the
// footer's padding and the answer kept above it, the answer card, the marks and the wrappers.

#include <gtest/gtest.h>

#include "runtime/future_utils.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_chrome_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_marks_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_option_card_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_app_test_support.h"
#include "tessarin/screens/onboarding_v9/icons/zandrel_icon_v9.h"
#include "ui/raster/vector_animation.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {
namespace {

using testing::inV9App;

// Most tests here pump a control into the app wrapper and then check it from several sides: the
// widgets it built, its rectangles, its semantics node and the callbacks or haptics a tap sets
// off. The sizes, the scroll target and the painters are called directly, without a tree. The
// sizes depend on a shared screen height and a fixed-reference switch in Dimensions, so the order
// in which a test sets these two matters.
class OnboardingControlsV9 : public testing::V9Test {};

TEST_F(OnboardingControlsV9, TheButtonLooksActiveWhileEnabledOrLoadingAndActsOnlyWhenEnabled) {
  struct Case {
    bool enabled, loading;
    ui::Color fill;
    double opacity;
    bool acts;
  };
  // Look and behaviour are separate: either flag gives the coral fill and full opacity, but only
  // enabled lets a tap through. The third row is the telling one, a button that looks active and
  // does nothing.
  const Case cases[] = {
      {true, false, OnboardingV9Colors::coral, 1.0, true},
      {true, true, OnboardingV9Colors::coral, 1.0, true},
      {false, true, OnboardingV9Colors::coral, 1.0, false},
      {false, false, ui::Color(0x4D9E9E9E), 0.5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.enabled ? "enabled" : "disabled") + (c.loading ? ", loading" : ""));
    ui::WidgetTester t;
    int taps = 0;
    t.pumpWidget(inV9App(ui::Center({.child = OnboardingButtonV9(
                                         {.label = "Next", .onTap = [&] { ++taps; }, .enabled = c.enabled, .loading = c.loading})})));
    // Limits a search to the button's own subtree, so that containers and opacities of the
    // surrounding app aren't picked up.
    auto in = [](const ui::Finder& f) { return ui::find::descendant(ui::find::byType<OnboardingButtonV9>(), f); };
    EXPECT_EQ(t.widget<ui::Container>(in(ui::find::byType<ui::Container>()).first()).args.decoration->color, c.fill);
    EXPECT_EQ(t.widget<ui::Opacity>(in(ui::find::byType<ui::Opacity>()).first()).opacity, c.opacity);
    EXPECT_EQ(t.count(ui::find::byType<ui::raster::VectorAnimationView>()), c.loading ? 1u : 0u);
    EXPECT_EQ(t.any(ui::find::text("Next")), !c.loading);
    // While loading, the animation replaces the visible text, yet the semantics node must keep the
    // label so that a screen reader can still name the button.
    auto tree = t.semantics();
    const auto* node = tree.findByLabel("Next");
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->flags.isButton);
    // The announced state follows enabled alone, so a disabled button that is loading is coral on
    // screen but still announced as disabled.
    EXPECT_EQ(node->flags.isEnabled, std::optional<bool>(c.enabled));

    t.tap(ui::find::byType<OnboardingButtonV9>());
    EXPECT_EQ(taps, c.acts ? 1 : 0);
    EXPECT_EQ(t.haptics(), c.acts ? std::vector<ui::HapticFeedbackType>{ui::HapticFeedbackType::mediumImpact}
                                  : std::vector<ui::HapticFeedbackType>{});
  }
  // Without an action an enabled button still gives its haptic.
  ui::WidgetTester t;
  t.pumpWidget(inV9App(ui::Center({.child = OnboardingButtonV9({.label = "Next"})})));
  t.tap(ui::find::byType<OnboardingButtonV9>());
  EXPECT_EQ(t.haptics().size(), 1u);
}

TEST_F(OnboardingControlsV9, SizesFollowTheDesignHeightWithoutAClamp) {
  // No height yet, or a foldable's fixed reference: the design values.
  EXPECT_DOUBLE_EQ(OnboardingButtonV9::slotHeight(), 69);
  Dimensions::setFixedReferenceMode(true);
  // The height is set while the fixed reference is on and has no effect yet. It counts as soon as
  // the mode is switched off below, where the slot becomes 69 * 1200 / 852, about 97.2.
  screenHeight(1200);
  EXPECT_DOUBLE_EQ(OnboardingButtonV9::height(), 57);
  EXPECT_DOUBLE_EQ(OnboardingFloatingFooterV9::scrollPadding(false), 33 + 69);
  Dimensions::setFixedReferenceMode(false);
  EXPECT_DOUBLE_EQ(OnboardingButtonV9::slotHeight(), 69 * 1200 / 852.0);
  screenHeight(700);
  EXPECT_DOUBLE_EQ(OnboardingButtonV9::bottomInset(), 12 * 700 / 852.0);
  // The flag adds 46 design units, which scale like the rest: about 37.8 at a height of 700.
  EXPECT_NEAR(OnboardingFloatingFooterV9::scrollPadding(true) - OnboardingFloatingFooterV9::scrollPadding(false),
              46 * 700 / 852.0, 1e-9);
  // The card's 80 scales, its 48 does not.
  screenHeight(400);
  // 80 * 400 / 852 is about 37.6, less than the 48 floor, so the floor wins. The gaps below have
  // no floor and shrink to about 8.5 and 13.1.
  EXPECT_DOUBLE_EQ(OnboardingOptionCardV9::minHeight(), 48);
  EXPECT_DOUBLE_EQ(onboardingOptionGapV9(), 18 * 400 / 852.0);
  EXPECT_DOUBLE_EQ(onboardingHeaderToOptionsGapV9(), 28 * 400 / 852.0);
}

// The target is a scroll offset, and an empty result means the page stays where it is. The band
// reaches from 8 below the viewport's top to the limit, 460 in all.
TEST_F(OnboardingControlsV9, TheAnswerScrollsOnlyOutOfItsBand) {
  // A viewport 600 high whose bottom 148 the footer covers (limit 600 − 148 + 16 = 468).
  auto band = [](double top, double height, double pixels = 300) {
    return OnboardingAnswerBand{.answerTop = top, .answerHeight = height, .viewportHeight = 600, .bottomPadding = 148,
                                .pixels = pixels, .minScrollExtent = 0, .maxScrollExtent = 1000};
  };
  struct Case {
    const char* name;
    OnboardingAnswerBand band;
    std::optional<double> target;
  };
  // Worked from an offset of 300: an answer at 420 ends at 500, 32 past 468, so the target is 332.
  // At -50 it must come down by 58, to 242. The one 520 high can't fit, so its top goes to 8, a
  // move of 192. From 999.5 the target of 1031.5 is cut to 1000, a move of half a pixel, which is
  // dropped. From 20 the target of -38 is cut to 0.
  const Case cases[] = {
      {"in the band", band(100, 80), std::nullopt},
      {"under the footer: by the overlap beyond the limit", band(420, 80), 300 + 32},
      {"above the margin: 8 below the top", band(-50, 80), 300 - 58},
      {"taller than the band: its top 8 below the top", band(200, 520), 300 + 192},
      {"less than a pixel", band(388.5, 80), std::nullopt},
      {"clamped to under a pixel", band(420, 80, 999.5), std::nullopt},
      {"clamped to the extent", band(-50, 80, 20), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(onboardingAnswerScrollTargetV9(c.band), c.target);
  }
}

TEST_F(OnboardingControlsV9, ATappedAnswerUnderTheFooterIsScrolledAboveIt) {
  ui::WidgetTester t;
  const double padding = OnboardingFloatingFooterV9::scrollPadding(false);
  ui::WidgetList cards;
  for (int i = 0; i < 12; ++i) {
    // The builder gives each card a context of its own, which the tap needs in order to find that
    // card's place in the scroll view. The callback keeps a bare pointer to it, so it may run only
    // while the card is mounted.
    cards.push_back(ui::Builder([i, padding](ui::BuildContext& context) -> ui::WidgetPtr {
      ui::BuildContext* self = &context;
      return ui::SizedBox({.height = 90,
                           .child = OnboardingOptionCardV9({.title = "Answer " + std::to_string(i),
                                                            .onTap = [self, padding] {
                                                              ensureOnboardingAnswerVisibleAboveFooterV9(*self, padding);
                                                            }})});
    }));
  }
  ui::ScrollController controller;
  // The footer comes second in the stack and so lies over the list, which is why an answer can be
  // hidden behind it.
  t.pumpWidget(inV9App(ui::Stack({.children = {ui::SingleChildScrollView({.controller = &controller,
                                                                           .child = ui::Column({.children = cards})}),
                                               OnboardingFloatingFooterV9({OnboardingButtonV9({.label = "Next"})})}})));
  // Answer 7 spans 630-720 on an 852-high page whose band ends at 852 − 102 + 16 = 766: no move.
  t.tap(ui::find::text("Answer 7"));
  // The scroll is started from a frame after the tap, not in the tap itself, so one pump comes
  // first and the settling then runs the animation to its end.
  t.pump();
  t.pumpAndSettle();
  EXPECT_EQ(controller.offset(), 0);
  // Answer 8 (720-810) sticks out by 44 below the limit; its top shows above the footer.
  t.tapAt({100, 730});
  t.pump();
  t.pumpAndSettle();
  EXPECT_NEAR(controller.offset(), 44, 1e-6);
  // An answer removed before the frame moves nothing (Answer 0 now sticks out above the margin).
  t.tapAt({100, 20});
  t.pumpWidget(inV9App(ui::SizedBox::shrink()));
  t.pump(core::Duration::milliseconds(300));
}

TEST_F(OnboardingControlsV9, TheBackButtonAndTheProgressNode) {
  ui::WidgetTester t;
  int backs = 0;
  auto page = [&](bool rtl) {
    return inV9App(ui::Column({.children = {OnboardingBackButtonV9({.onPressed = [&] { ++backs; }}),
                                            OnboardingStepProgressSemanticsV9(
                                                {.step = 2, .count = 5, .progressBar = ui::Text("bar")})}}),
                   rtl);
  };
  t.pumpWidget(page(false));
  auto gestures = ui::find::descendant(ui::find::byType<OnboardingBackButtonV9>(), ui::find::byType<ui::GestureDetector>());
  // The rectangle is that of the gesture area, not of the chevron, so it is the size a finger can
  // hit.
  ui::Rect target = t.getRect(gestures);
  EXPECT_EQ(target.size(), ui::Size(44, 45));
  EXPECT_NEAR(target.left, 10, 1e-9);
  t.tap(ui::find::byKey(ui::Key(OnboardingBackButtonV9::kSemanticsKey)));
  EXPECT_EQ(backs, 1);
  auto tree = t.semantics();
  const auto* back = tree.findByLabel("Back");
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->flags.isButton);
  // Assistive technology acts through the node instead of a touch, and must reach the same
  // callback: the count goes from 1 to 2.
  EXPECT_TRUE(back->performAction(ui::SemanticsAction::tap));
  EXPECT_EQ(backs, 2);
  const auto* progress = tree.findByLabel("Onboarding progress");
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->value, "Step 2 of 5");
  // The bar's own content is kept out of the semantics, leaving one node that carries the step as
  // its value.
  EXPECT_EQ(tree.findByLabel("bar"), nullptr);
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key(OnboardingStepProgressSemanticsV9::kSemanticsKey))));

  // The chevron points right in right-to-left text.
  auto mirrored = [&] {
    const auto& paint = t.widget<ui::CustomPaint>(ui::find::descendant(ui::find::byType<OnboardingBackButtonV9>(),
                                                                        ui::find::byType<ui::CustomPaint>()));
    // The cast is unchecked and relies on the button's one custom paint using the icon painter. A
    // different painter there needs a change here too.
    return static_cast<const ZandrelIconPainterV9&>(*paint.painter).mirrored;
  };
  EXPECT_FALSE(mirrored());
  t.pumpWidget(page(true));
  EXPECT_TRUE(mirrored());
  // The finder is evaluated again on the rebuilt page. The inset of 10 now counts from the right
  // edge of the 393-wide page, so the whole button changes sides, not just its chevron.
  EXPECT_NEAR(t.getRect(gestures).right, 393 - 10, 1e-9);
}

// An icon moves the title from 18 to 56: a 24-wide icon and a gap of 14 come before it. A card
// without one reserves no empty slot.
TEST_F(OnboardingControlsV9, TheAnswerCardsSlotsAndLabel) {
  struct Case {
    const char* name;
    OnboardingOptionCardV9::Args args;
    size_t icons, brands;
    std::string label;
  };
  // A glyph wins when a brand is given as well. The label joins the texts that are present with a
  // full stop and a space, so a missing subtitle or trailing text leaves no stray separator.
  const Case cases[] = {
      {"glyph and brand: the glyph", {.title = "TikTok", .glyph = ZandrelGlyphV9::people, .brand = OnboardingBrandV9::tiktok}, 1, 0,
       "TikTok"},
      {"a brand", {.title = "Reddit", .brand = OnboardingBrandV9::reddit}, 0, 1, "Reddit"},
      {"neither, all texts", {.title = "Solo", .subtitle = "On my own", .trailing = "5"}, 0, 0, "Solo. On my own. 5"},
      {"a title alone", {.title = "Solo"}, 0, 0, "Solo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::WidgetTester t;
    int taps = 0;
    auto args = c.args;
    args.onTap = [&] { ++taps; };
    t.pumpWidget(inV9App(ui::Center({.child = OnboardingOptionCardV9(args)})));
    EXPECT_EQ(t.count(ui::find::byType<ZandrelIconV9>()), c.icons);
    // Glyphs and brands both end in a custom paint, so this count covers the two together, and the
    // icon count above tells them apart.
    EXPECT_EQ(t.count(ui::find::descendant(ui::find::byType<OnboardingOptionCardV9>(), ui::find::byType<ui::CustomPaint>())),
              c.icons + c.brands);
    const auto& card = t.widget<OnboardingOptionCardV9>(ui::find::byType<OnboardingOptionCardV9>());
    EXPECT_EQ(card.semanticsLabel(), c.label);
    auto tree = t.semantics();
    ASSERT_NE(tree.findByLabel(c.label), nullptr);
    // With no icon the title starts at the padding (16) inside the 2-point border.
    if (c.icons + c.brands == 0)
      EXPECT_NEAR(t.getRect(ui::find::text(c.args.title)).left - t.getRect(ui::find::byType<OnboardingOptionCardV9>()).left, 18, 1e-9);
    else
      EXPECT_NEAR(t.getRect(ui::find::text(c.args.title)).left - t.getRect(ui::find::byType<OnboardingOptionCardV9>()).left,
                  18 + 24 + 14, 1e-9);
    t.tapAt(t.getRect(ui::find::byType<OnboardingOptionCardV9>()).topLeft() + ui::Offset(3, 3));  // transparent areas too
    EXPECT_EQ(taps, 1);
  }
}

TEST_F(OnboardingControlsV9, ChoosingACardTurnsItPeachOver180Milliseconds) {
  ui::WidgetTester t;
  auto card = [](bool selected) {
    return inV9App(ui::Center({.child = OnboardingOptionCardV9({.title = "Group", .selected = selected})}));
  };
  auto border = [&] {
    // The colour is read from the card's first container, the one that carries the border.
    // Wrapping the card in another container would make this read the wrong one.
    return t.widget<ui::Container>(ui::find::descendant(ui::find::byType<OnboardingOptionCardV9>(), ui::find::byType<ui::Container>()).first())
        .args.decoration->border->top.color;
  };
  t.pumpWidget(card(false));
  EXPECT_EQ(border(), OnboardingV9Colors::midnightNavy);
  // Pumping the same tester again updates the existing card and keeps its state, so the change
  // animates from navy. A new tester would build the card already selected.
  t.pumpWidget(card(true));
  t.pump(core::Duration::milliseconds(90));
  // Half the time must give exactly half the colour change, so a curve that isn't at 0.5 halfway
  // would fail here.
  EXPECT_EQ(border(), ui::Color::lerp(OnboardingV9Colors::midnightNavy, OnboardingV9Colors::peach, 0.5));
  t.pump(core::Duration::milliseconds(90));
  EXPECT_EQ(border(), OnboardingV9Colors::peach);
  auto tree = t.semantics();
  EXPECT_EQ(tree.findByLabel("Group")->flags.isSelected, true);
}

TEST_F(OnboardingControlsV9, TheMarksScaleWithTheirBox) {
  ui::RecordingCanvas canvas;
  onboarding_v9::BoldCrossPainter(OnboardingV9Colors::navy).paint(canvas, {16, 16});
  auto lines = canvas.draws(ui::DrawOp::line);
  ASSERT_EQ(lines.size(), 2u);
  // The stroke is 0.16 of the 16-point box, and the ends lie at 0.22 and 0.78 of it, which is 3.52
  // and 12.48.
  EXPECT_DOUBLE_EQ(lines[0].paint.strokeWidth, 2.56);
  EXPECT_EQ(lines[0].p1, ui::Offset(0.22 * 16, 0.22 * 16));
  EXPECT_EQ(lines[1].p2, ui::Offset(0.22 * 16, 0.78 * 16));
  EXPECT_EQ(lines[0].paint.strokeCap, ui::StrokeCap::round);

  ui::RecordingCanvas tick;
  // The box isn't square, so a mix-up of width and height would show: the tick ends at 0.88 of the
  // width and 0.24 of the height, at (44, 9.6).
  onboarding_v9::BoldTickPainter(OnboardingV9Colors::peach).paint(tick, {50, 40});
  auto paths = tick.draws(ui::DrawOp::path);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_DOUBLE_EQ(paths[0].paint.strokeWidth, 8);
  EXPECT_EQ(paths[0].paint.strokeJoin, ui::StrokeJoin::round);
  EXPECT_EQ(paths[0].path.verbs().back().p1, ui::Offset(0.88 * 50, 0.24 * 40));

  // Only the colour is varied: equal colours need no repaint, another colour does.
  onboarding_v9::BoldTickPainter a(OnboardingV9Colors::peach), b(OnboardingV9Colors::peach), c(OnboardingV9Colors::coral);
  EXPECT_FALSE(a.shouldRepaint(b));
  EXPECT_TRUE(a.shouldRepaint(c));
}

TEST_F(OnboardingControlsV9, TheNoteTheBodyAndTheWrappers) {
  ui::WidgetTester t;
  ui::UnmutedTickerProvider tickers;
  // The test owns this controller, which starts at 0, so the box is first laid out at its lowest
  // position.
  auto rise = ui::AnimationController::create(tickers, {.duration = core::Duration::seconds(1)});
  // Everything fits: the spacer pushes the note to the bottom of the page.
  t.pumpWidget(inV9App(OnboardingFillOrScrollV9({.children = {ui::Text("top"), onboarding_v9::Fade(nullptr, ui::Text("plain")),
                                                              ui::Spacer(), OnboardingAnonymousNoteV9(),
                                                              onboarding_v9::Rise(rise, ui::SizedBox({.width = 10, .height = 40}))}})));
  EXPECT_TRUE(t.any(ui::find::text("All your answers will be anonymous")));
  EXPECT_TRUE(t.any(ui::find::text("plain")));
  // Risen from a quarter of its own height below.
  EXPECT_NEAR(t.getRect(ui::find::byType<onboarding_v9::Rise>()).top, 852 - 40, 1e-9);
  // The outer widget keeps its place at 812 while its child is shown 10 lower, a quarter of 40.
  // The shift doesn't affect the layout, so nothing around it moves during the animation.
  const ui::Rect box = t.getRect(ui::find::descendant(ui::find::byType<onboarding_v9::Rise>(), ui::find::byType<ui::SizedBox>()));
  EXPECT_NEAR(box.top, 852 - 40 + 10, 1e-9);
  rise->setValue(1);
  t.pump();
  EXPECT_NEAR(t.getRect(ui::find::descendant(ui::find::byType<onboarding_v9::Rise>(), ui::find::byType<ui::SizedBox>())).top,
              852 - 40, 1e-9);
  // Too much for the page: it scrolls.
  ui::WidgetList tall;
  // Twenty rows of 100 make 2000, well over the page's 852.
  for (int i = 0; i < 20; ++i) tall.push_back(ui::SizedBox({.height = 100, .child = ui::Text("row " + std::to_string(i))}));
  t.pumpWidget(inV9App(OnboardingFillOrScrollV9({.children = tall})));
  // Row 1 ends at 200 before the drag, so moving the list up by about 500 puts it wholly above the
  // page.
  t.drag(ui::find::text("row 3"), {0, -500});
  t.pumpAndSettle();
  EXPECT_LT(t.getRect(ui::find::text("row 1")).bottom, 0);
  // Disposed last, once the second page has replaced the widget that was listening to it.
  rise->dispose();
}

}  // namespace
}  // namespace tessarin
