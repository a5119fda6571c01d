// The placeholder notes: one read per process, a failure kept, nothing for a step without notes.

#include <gtest/gtest.h>

#include <fstream>

#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_placeholder_page_v9.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

// Feeds JSON to the notes widget through a replaceable reader and checks what is drawn and how
// often the reader ran. The notes are read when first needed, and the result, or the failure, is
// then shared by all the widgets in the process. Installing a reader has to drop that shared
// result, since the failure test serves three bad inputs in turn and expects one read for each.
class PlaceholderNotesV9 : public ::testing::Test {
 protected:
  int reads = 0;
  void serve(std::string json) {
    onboarding_v9::setPlaceholderNotesReaderForTesting([this, json] {
      ++reads;
      return json;
    });
  }
  // The reader from serve() captures the fixture, which is destroyed after the test, so it must
  // not stay installed.
  void TearDown() override { onboarding_v9::setPlaceholderNotesReaderForTesting(nullptr); }
  static ui::WidgetPtr page(std::vector<std::string> steps) {
    ui::WidgetList children;
    // One widget per step in the given order, so at(1) and at(2) below are "streak" and "tracker".
    for (auto& s : steps) children.push_back(OnboardingPlaceholderNotesV9(s));
    return ui::App({.home = ui::Column({.children = std::move(children), .mainAxisSize = ui::MainAxisSize::min}),
                    .locale = ui::Locale("en"),
                    .localizationsDelegates = {ArabicDigitLocalizations::delegate()}});
  }
};

TEST_F(PlaceholderNotesV9, NotesOfAStepReadOncePerProcess) {
  serve(R"({"widget": ["Add it from your Home Screen.", "It updates by itself."], "streak": []})");
  ui::WidgetTester t;
  t.pumpWidget(page({"widget", "streak", "tracker", "widget"}));
  EXPECT_EQ(t.count(ui::find::text("Add it from your Home Screen.")), 2u);
  EXPECT_EQ(t.count(ui::find::text("It updates by itself.")), 2u);
  // Four widgets, one of the steps shown twice, and still a single read.
  EXPECT_EQ(reads, 1);
  // An empty list and a step without an entry take no height.
  EXPECT_EQ(t.getSize(ui::find::byType<OnboardingPlaceholderNotesV9>().at(1)).height, 0);
  EXPECT_EQ(t.getSize(ui::find::byType<OnboardingPlaceholderNotesV9>().at(2)).height, 0);
  // Each note has 14 above it.
  const ui::Rect notes = t.getRect(ui::find::byType<OnboardingPlaceholderNotesV9>().first());
  EXPECT_NEAR(t.getRect(ui::find::text("Add it from your Home Screen.").first()).top - notes.top, 14, 1e-9);
}

TEST_F(PlaceholderNotesV9, AFailureStaysForTheProcess) {
  // An entry that is not a list, a top level that is not an object, and text that is not JSON. The
  // first shows that one wrong entry fails the whole read.
  for (const char* bad : {R"({"widget": "not a list"})", "[1, 2]", "{not json"}) {
    SCOPED_TRACE(bad);
    serve(bad);
    reads = 0;
    ui::WidgetTester t;
    t.pumpWidget(page({"widget", "widget"}));
    EXPECT_TRUE(onboarding_v9::notesByStep().failure);
    EXPECT_EQ(t.getSize(ui::find::byType<OnboardingPlaceholderNotesV9>().first()).height, 0);
    // Building the widgets anew does not try again: the count stays at 1.
    t.pumpWidget(page({"widget"}));
    EXPECT_EQ(reads, 1);
  }
}

TEST_F(PlaceholderNotesV9, TheShippedNotesHaveTheWidgetStep) {
  onboarding_v9::setPlaceholderNotesReaderForTesting([] {
    std::ifstream in(std::string(ZANDREL_ASSET_DIR) + "/onboarding/v9_placeholder_notes.json");
    // A file that cannot be opened gives an empty string, which is not valid JSON and so appears
    // as a failure below.
    return std::string(std::istreambuf_iterator<char>(in), {});
  });
  const auto& notes = onboarding_v9::notesByStep();
  // Stops the test here, so the lookup below runs only on notes that were parsed.
  ASSERT_FALSE(notes.failure);
  EXPECT_FALSE(notes.byStep.at("widget").empty());
}

}  // namespace
}  // namespace tessarin
