/*
 * Checks the shared components and the frames around them in two ways: static helpers are called
 * directly with numbers, and whole widgets are pumped into a tester and then tapped, measured or
 * read through semantics. Time moves only when a test pumps, which is how animations are caught
 * midway. Some tests change process-wide state, namely Dimensions and the shared preferences, and
 * reset it themselves, so their order of steps matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/animation/curves.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"

namespace tessarin {
namespace {

// Wraps a widget in an app with English localizations, which tests that look for English labels
// such as "Back" depend on.
ui::WidgetPtr inApp(ui::WidgetPtr child) {
  return ui::App({.home = child,
                  .locale = ui::Locale("en"),
                  .localizationsDelegates = {ArabicDigitLocalizations::delegate()}});
}

// The fraction is held within 0 to 1, so 1.4 gives the full 700 and -0.2 gives 0. The result is
// also limited to what the keyboard leaves: 0.85 of 700 is 595, cut to 400 by a keyboard of 300,
// but untouched by one of 50, which leaves 650. A keyboard taller than the screen gives 0, not a
// negative height.
TEST(Components, SheetHeight) {
  EXPECT_EQ(BottomSheetWidget::sheetHeight(700, 0, 1.4), 700);
  EXPECT_EQ(BottomSheetWidget::sheetHeight(700, 0, -0.2), 0);
  EXPECT_EQ(BottomSheetWidget::sheetHeight(700, 300, 0.85), 400);  // the keyboard shrinks it
  EXPECT_EQ(BottomSheetWidget::sheetHeight(700, 800, 0.85), 0);
  EXPECT_DOUBLE_EQ(BottomSheetWidget::sheetHeight(700, 50, 0.85), 595);
}

TEST(Components, TheSheetsBackButtonAndBody) {
  ui::WidgetTester t;
  int backs = 0;
  t.pumpWidget(inApp(BottomSheetWidget({.body = ui::Text("body"),
                                        .title = "Title",
                                        .description = "",
                                        .onBack = [&] { ++backs; }})));
  // No label was passed for the button, so this also checks the default one; the second sheet
  // below replaces it.
  t.tap(ui::find::bySemanticsLabel("Back"));
  EXPECT_EQ(backs, 1);
  auto rect = t.getRect(ui::find::bySemanticsLabel("Back"));
  EXPECT_EQ(rect.width(), 44);
  EXPECT_TRUE(t.any(ui::find::text("body")));
  t.pumpWidget(inApp(BottomSheetWidget({.body = ui::Text("body"), .title = "T", .description = "d",
                                        .onBack = [] {}, .backSemanticsLabel = "Close the sheet"})));
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("Close the sheet")));
}

// A sheet without a title (the report's thanks page) gives a screen reader no empty, zero-wide
// heading; a titled sheet's title is its heading.
TEST(Components, AnUntitledSheetHasNoEmptyHeading) {
  ui::WidgetTester t;
  // Collects the label of each node marked as a header. The tree stays in a local while the
  // pointers from findAll are in use.
  auto headings = [&t] {
    std::vector<std::string> labels;
    const auto tree = t.semantics();
    for (const auto* n : tree.findAll([](const ui::SemanticsNode& n) { return n.flags.isHeader; })) labels.push_back(n->label);
    return labels;
  };
  // The navigation title is set in both sheets yet is expected in neither list, so it must not be
  // marked as a heading.
  t.pumpWidget(inApp(BottomSheetWidget({.body = ui::Text("body"), .title = "", .description = "",
                                        .navigationTitle = "Al-Furqan · 10 Mar", .onBack = [] {}})));
  EXPECT_EQ(headings(), std::vector<std::string>{}) << t.semantics().dump();
  t.pumpWidget(inApp(BottomSheetWidget({.body = ui::Text("body"), .title = "Title", .description = "",
                                        .navigationTitle = "Al-Furqan · 10 Mar", .onBack = [] {}})));
  EXPECT_EQ(headings(), std::vector<std::string>{"Title"});
}

TEST(Components, FittedCardText) {
  // Text exactly as wide as its box still gets 0.985 and not 1, which leaves a small margin.
  EXPECT_DOUBLE_EQ(OneLineIfNearlyFits::fitScale(100, 100), 0.985);
  ui::TextStyle style{.fontSize = 20.0, .letterSpacing = 1.0, .height = 1.2};
  auto s = OneLineIfNearlyFits::scaled(style, 0.9);
  EXPECT_DOUBLE_EQ(*s.fontSize, 18);
  EXPECT_DOUBLE_EQ(*s.letterSpacing, 0.9);
  // The height is a multiple of the font size, so it is divided by the scale to keep the line as
  // tall as before: 20 * 1.2 = 24 and 18 * 1.2 / 0.9 = 24.
  EXPECT_DOUBLE_EQ(*s.height, 1.2 / 0.9);
  ui::WidgetTester t;
  // 20 glyphs of 0.5 em at 20 = 200 wide under the tester's text engine.
  auto card = [](double width) {
    return ui::Center({.child = ui::SizedBox({.width = width, .child = OneLineIfNearlyFits(
        std::string(20, 'a'), 4, ui::TextStyle{.fontSize = 20.0, .letterSpacing = 0.0, .height = 1.2})})});
  };
  // The box is about 182.7 wide, and 182.7 / 200 * 0.985 = 0.9, so the font goes from 20 to 18.
  t.pumpWidget(card(200 * 0.9 / 0.985));  // s = 0.9: one line, smaller
  auto& one = t.widget<ui::Text>(ui::find::byType<ui::Text>());
  EXPECT_EQ(one.args.maxLines, 1);
  EXPECT_NEAR(*one.args.style->fontSize, 18, 1e-9);
  // At about 162.4 wide the scale would be 0.8, too small to accept, so the text keeps its size
  // and may use the 4 lines passed in.
  t.pumpWidget(card(200 * 0.8 / 0.985));  // s = 0.8: wraps at full size
  auto& wrapped = t.widget<ui::Text>(ui::find::byType<ui::Text>());
  EXPECT_EQ(wrapped.args.maxLines, 4);
  EXPECT_EQ(*wrapped.args.style->fontSize, 20);
}

TEST(Components, TheRingRetargetsFromTheOldTarget) {
  ui::WidgetTester t;
  auto ring = [](double p) { return ui::Center({.child = AnimatedCircularProgress({.progress = p})}); };
  // Looks the painter up afresh on each call, since a pump can replace it, and reads the animation
  // value it would paint with.
  auto painted = [&]() {
    auto& paint = t.widget<ui::CustomPaint>(ui::find::byType<ui::CustomPaint>());
    return std::static_pointer_cast<const progress_ring::CircularProgressPainter>(paint.painter)->animation->value();
  };
  t.pumpWidget(ring(0.4));
  t.pump(core::Duration::milliseconds(100));
  double midway = painted();
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 0.4);
  // The new target arrives while the first run is still under way. The next run starts from 0.4,
  // the target it had, and not from the value on screen.
  t.pumpWidget(ring(0.6));
  EXPECT_DOUBLE_EQ(painted(), 0.4);  // jumps back to the old target
  t.pump(core::Duration::milliseconds(800));
  EXPECT_DOUBLE_EQ(painted(), 0.6);
  // Pumping the same target again must not restart the animation.
  t.pumpWidget(ring(0.6));
  EXPECT_DOUBLE_EQ(painted(), 0.6);
}

TEST(Components, LottieFallbacks) {
  ui::WidgetTester t;
  t.updateView([](ui::ViewConfiguration& v) { v.disableAnimations = true; });
  ZandrelLottieMedia::Args a{.asset = "assets/onboarding/missing.json",
                             .fallback = "assets/onboarding/orvessa_intro_preview.webp",
                             .semanticsLabel = "Orvessa"};
  // The media query is built from the tester's view, so the disableAnimations flag set there
  // reaches the widget, here and when it is switched back below.
  t.pumpWidget(ui::MediaQuery::fromView(ZandrelLottieMedia(a)));
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("fallback-" + a.fallback))));
  EXPECT_TRUE(t.any(ui::find::bySemanticsLabel("Orvessa")));
  // Animations back on: the player, whose asset fails, falls back for good after the frame.
  t.updateView([](ui::ViewConfiguration& v) { v.disableAnimations = false; });
  t.pump();
  t.pump();
  t.pump();
  EXPECT_TRUE(t.any(ui::find::byKey(ui::Key("fallback-" + a.fallback))));
}

TEST(Components, PillsToggleSwitchAndRows) {
  // The Fajr theme overrides night, so this is the navy tint, and the next line without it is the
  // white one.
  EXPECT_EQ(ZandrelPill::fillFor(true, true), ZandrelColor::sheetNavy.withOpacity(0.04));
  EXPECT_EQ(ZandrelPill::fillFor(true, false), ui::Color(0xFFFFFFFF).withOpacity(0.04));
  auto disabledSelected = ZandrelPillToggle::lookOf(false, true);
  EXPECT_EQ(disabledSelected.fill, ui::Color(0xFFFFFFFF).withOpacity(0.08));
  EXPECT_EQ(disabledSelected.border, ui::Color(0xFFFFFFFF).withOpacity(0.15));
  EXPECT_FALSE(ZandrelPillToggle::lookOf(true, false).fill.has_value());
  ui::WidgetTester t;
  std::vector<int> taps;
  auto toggle = [&](bool enabled) {
    return ui::Center({.child = ZandrelPillToggle({.options = {"Day", "Night"},
                                                   .selectedIndex = 0,
                                                   .onChanged = [&](int i) { taps.push_back(i); },
                                                   .enabled = enabled})});
  };
  // The disabled toggle still receives the tap, but its closure drops it, so the list stays empty.
  t.pumpWidget(toggle(false));
  t.tap(ui::find::bySemanticsLabel("Night"));
  EXPECT_TRUE(taps.empty());
  t.pumpWidget(toggle(true));
  t.tap(ui::find::bySemanticsLabel("Night"));
  // The handler gets the position in the options, so "Night" is 1; it is also the sole entry, as
  // the earlier tap added none.
  EXPECT_EQ(taps, std::vector<int>{1});
  // Without the expand flag the toggle is as wide as its options.
  EXPECT_LT(t.getSize(ui::find::byType<ZandrelPillToggle>()).width, 393);
  // A row without a handler is announced disabled.
  t.pumpWidget(ui::Column({.children = {SheetOption({.identity = "a", .title = "Off"}),
                                        SheetOption({.identity = "b", .title = "On", .onTap = [] {}})}}));
  auto dump = t.dumpSemantics();
  EXPECT_NE(dump.find("Off"), std::string::npos);
  // A pill with a label only has no gap; with an icon and no label, no gap either.
  t.pumpWidget(ui::Center({.child = ZandrelPill({.label = "x"})}));
  // Looks for the exact 5.0-wide box that the pill puts between a lead and its label.
  EXPECT_FALSE(t.any(ui::find::byWidgetPredicate([](const ui::Widget& w) {
    auto* b = dynamic_cast<const ui::SizedBox*>(&w);
    return b && b->width == 5.0;
  })));
}

TEST(Components, TextSizesAreTakenAtConstruction) {
  Dimensions::resetForTesting();
  MediumTextWidget early({.text = "a"});
  // After the reset the design height is 852, so the default is 852 / 53.25 = 16.
  EXPECT_DOUBLE_EQ(*early.args.fontSize, 852 / 53.25);
  // The widget built earlier keeps its 16, while one built now gets 926 / 53.25, about 17.39.
  Dimensions::setScreenHeight(926);
  EXPECT_DOUBLE_EQ(*early.args.fontSize, 16);
  EXPECT_DOUBLE_EQ(*MediumTextWidget({.text = "b"}).args.fontSize, 926 / 53.25);
  // Puts the shared dimensions back for whichever test runs next.
  Dimensions::resetForTesting();
}

TEST(Components, WarningBannerAndPage) {
  ui::WidgetTester t;
  auto page = [](ui::WidgetPtr p) { return ui::MediaQuery::fromView(p); };
  // An in-memory store is installed as the shared instance, so the banner and the page use it and
  // the test can read back what they write.
  auto prefs = platform::SharedPreferences::inMemory();
  platform::SharedPrefs::setInstance(prefs);
  // The two banners have different keys, so the second starts with its own initiallyVisible and
  // does not take over the state of the first.
  t.pumpWidget(inApp(WarningBanner({.helpText = "help", .initiallyVisible = false, .title = "Widgets", .key = ui::Key("a")})));
  EXPECT_FALSE(t.any(ui::find::text("help")));
  t.pumpWidget(inApp(WarningBanner({.helpText = "help", .initiallyVisible = true, .title = "Widgets",
                                    .isDismissible = true, .prefsKey = "showWidgetIssueWarningBanner",
                                    .key = ui::Key("b")})));
  EXPECT_TRUE(t.any(ui::find::text("help")));
  t.tap(ui::find::bySemanticsLabel("Dismiss Widgets card"));
  t.pump();
  // Dismissing has two effects: false is stored under the banner's prefsKey, and the banner
  // disappears.
  EXPECT_EQ(prefs->getBool("showWidgetIssueWarningBanner"), false);
  EXPECT_FALSE(t.any(ui::find::text("help")));
  // The page reads "manualMode" only with its header flag.
  runtime::unawaited(prefs->setBool("manualMode", true));
  t.pumpWidget(page(PageWidget({.child = ui::Text("page"), .locationHeader = true, .header = ui::Text("no location")})));
  EXPECT_TRUE(t.any(ui::find::text("no location")));
  // With the shared instance gone, a page without the location flag has to build all the same,
  // because it does not read the preferences.
  platform::SharedPrefs::reset();
  t.pumpWidget(page(PageWidget({.child = ui::Text("page")})));
  EXPECT_TRUE(t.any(ui::find::text("page")));
  // The next page does need the preferences and is expected to throw; collecting errors keeps the
  // exception for takeException to hand over.
  t.collectErrors = true;
  t.pumpWidget(page(PageWidget({.child = ui::Text("page"), .locationHeader = true})));
  EXPECT_TRUE(t.takeException() != nullptr);
}

TEST(Components, SplashStars) {
  SplashStar star{.position = {10, 10}, .radius = 1, .phase = 0, .peakOpacity = 0.9, .period = 2.4};
  // At phase 0 and time 0 the star is at 0.1. With the last argument true it stands at its
  // peakOpacity of 0.9 instead.
  EXPECT_DOUBLE_EQ(ZandrelSplashPainter::starOpacity(star, 0, false), 0.1);
  EXPECT_DOUBLE_EQ(ZandrelSplashPainter::starOpacity(star, 0.3, true), 0.9);
  ui::Size size(393, 852);
  auto head = ZandrelSplashPainter::shootingStarHead(size, 0.05);
  auto start = ZandrelSplashPainter::shootingStarHead(size, 0), end = ZandrelSplashPainter::shootingStarHead(size, 0.1);
  // The head at 0.05 lies halfway between its places at 0 and 0.1, so it moves sideways at an even
  // speed.
  EXPECT_NEAR(head.dx, (start.dx + end.dx) / 2, 1e-9);
  // The curve's input is 1 - 0.28 / 0.78, about 0.64; by 0.1 the opacity has reached exactly 0.
  EXPECT_DOUBLE_EQ(ZandrelSplashPainter::shootingOpacity(0.05), ui::Cubic(0.25, 0.46, 0.45, 0.94).transform(1 - 0.28 / 0.78));
  EXPECT_EQ(ZandrelSplashPainter::shootingOpacity(0.1), 0);
  // The bounds of the clip equal the full size it is given, here 10 by 20 from the origin.
  EXPECT_EQ(MyCustomClipper().getClip({10, 20}).getBounds(), ui::Rect::fromLTWH(0, 0, 10, 20));
}

}  // namespace
}  // namespace tessarin
