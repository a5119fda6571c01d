// Text fields (typing, submitting, focus, limits, obscured text, hints) and the standard
// controls (switch, buttons, bottom navigation bar, progress ring, scaffold, slider, expansion
// tile, tooltip, selectable text, a long press of set length, wheel picker).

#include <gtest/gtest.h>

#include <algorithm>

#include "core/time_zone.h"
#include "platform/sharing.h"
#include "ui/controls/app.h"
#include "ui/controls/bar_chart.h"
#include "ui/controls/calendar_date_picker.h"
#include "ui/controls/controls.h"
#include "ui/controls/expansion_tile.h"
#include "ui/controls/pull_to_refresh.h"
#include "ui/controls/selectable_text.h"
#include "ui/controls/tooltip.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/controls/slider.h"
#include "ui/controls/text_field.h"
#include "ui/controls/wheel_picker.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/focus.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace ui {
namespace {

// Takes the body by value and moves it into the scaffold. A test that pumps a second time
// therefore builds a fresh body and calls this again, which is how a control receives its owner's
// new value.
WidgetPtr page(WidgetPtr body) { return App({.home = Scaffold({.body = std::move(body)})}); }

TEST(TextFieldTest, TypingReachesTheControllerAndOnChangedAndSubmitUnfocuses) {
  // The field gets plain pointers to the controller and the focus node. Both are declared before
  // the tester, so they are destroyed after it and outlive the widgets that point to them.
  TextEditingController controller;
  FocusNode focus("city");
  WidgetTester t;
  std::vector<std::string> changes, submits;
  t.pumpWidget(
      page(Column({.children = {TextField({.controller = &controller,
                                           .focusNode = &focus,
                                           .decoration = {.hintText = "Search city"},
                                           .textInputAction = TextInputAction::search,
                                           .onChanged = [&](const std::string& s) { changes.push_back(s); },
                                           .onSubmitted = [&](const std::string& s) { submits.push_back(s); },
                                           .key = Key("search")})}})));
  EXPECT_TRUE(t.any(find::text("Search city"))) << "the hint shows while the field is empty";
  // The whole word arrives as one edit, so onChanged runs once with "Ipoh" and not once for each
  // letter.
  t.enterText(find::byKey(Key("search")), "Ipoh");
  t.pump();
  EXPECT_TRUE(focus.hasFocus());
  EXPECT_EQ(controller.text(), "Ipoh");
  // The caret ends up behind the last letter: "Ipoh" has four, so the selection is collapsed at
  // offset 4.
  EXPECT_EQ(controller.selection(), TextSelection::collapsed(4));
  EXPECT_EQ(changes, (std::vector<std::string>{"Ipoh"}));
  EXPECT_FALSE(t.any(find::text("Search city")));
  EXPECT_TRUE(t.any(find::text("Ipoh")));
  // The keyboard's action is the one the field was given as textInputAction. It hands the current
  // text to onSubmitted and also takes the focus away, which is checked after the next frame.
  t.testTextInputAction(TextInputAction::search);
  t.pump();
  EXPECT_EQ(submits, (std::vector<std::string>{"Ipoh"}));
  EXPECT_FALSE(focus.hasFocus());

  // Setting the text from code shows it but is not a change by the user.
  controller.setText("Kuching");
  t.pump();
  EXPECT_TRUE(t.any(find::text("Kuching")));
  // The one entry is still the typed "Ipoh"; "Kuching" went in through the controller and added
  // none.
  EXPECT_EQ(changes.size(), 1u);
  // The callbacks capture vectors that were declared after the tester and so die before it.
  // Replacing the tree here removes the field while everything it refers to still exists.
  t.pumpWidget(SizedBox({.width = 1.0, .height = 1.0}));
}

TEST(TextFieldTest, ATapFocusesAndUnfocusingTheScopeDropsIt) {
  FocusNode focus("name");
  WidgetTester t;
  int taps = 0;
  // The Builder supplies a context inside the page, from which FocusScope::of reaches the scope
  // that holds the field. The button's callback keeps a reference to that context, so the Builder
  // has to stay mounted until Done is tapped.
  t.pumpWidget(page(Builder([&](BuildContext& c) {
    return Column({.children = {TextField({.focusNode = &focus,
                                           .decoration = {.labelText = "Name"},
                                           .onTap = [&] { ++taps; },
                                           .key = Key("f")}),
                                TextButton({.onPressed = [&c] { FocusScope::of(c).unfocus(); },
                                            .child = Text("Done")})}});
  })));
  t.tap(find::byKey(Key("f")));
  t.pump();
  EXPECT_TRUE(focus.hasFocus());
  // Taking the focus does not use up the tap: the field's own onTap runs as well, once.
  EXPECT_EQ(taps, 1);
  // find returns a pointer into this tree, so the tree is kept in a local for as long as the node
  // is read.
  SemanticsNode tree = t.semantics();
  const SemanticsNode* field = tree.find([](const SemanticsNode& n) { return n.flags.isTextField; });
  ASSERT_NE(field, nullptr) << tree.dump();
  EXPECT_EQ(field->label, "Name");
  // The flag is an optional, so comparing it with an engaged true also rejects a node on which it
  // was never set.
  EXPECT_EQ(field->flags.isFocused, std::optional<bool>(true));
  // The button never touches the focus node itself; the node loses focus because the scope around
  // it is told to unfocus.
  t.tap(find::text("Done"));
  t.pump();
  EXPECT_FALSE(focus.hasFocus());
  t.pumpWidget(SizedBox({.width = 1.0, .height = 1.0}));
}

TEST(TextFieldTest, MaxLengthCutsInCodePointsAndObscuredTextIsNotRead) {
  TextEditingController pin, name;
  WidgetTester t;
  t.pumpWidget(page(Column({.children = {TextField({.controller = &name, .maxLength = 3, .key = Key("name")}),
                                         TextField({.controller = &pin,
                                                    .decoration = {.labelText = "PIN"},
                                                    .obscureText = true,
                                                    .key = Key("pin")})}})));
  t.enterText(find::byKey(Key("name")), "\u00e9t\u00e9s");  // "étés": four code points
  t.enterText(find::byKey(Key("pin")), "1234");
  t.pump();
  EXPECT_EQ(name.text(), "\u00e9t\u00e9");
  EXPECT_EQ(pin.text(), "1234");
  // One bullet is shown for each of the four digits, while the controller checked above still
  // holds the real text. Obscuring changes the display and not the value.
  EXPECT_TRUE(t.any(find::text("\u2022\u2022\u2022\u2022")));
  EXPECT_FALSE(t.any(find::text("1234")));
  SemanticsNode tree = t.semantics();
  const SemanticsNode* p = tree.find([](const SemanticsNode& n) { return n.flags.isObscured; });
  ASSERT_NE(p, nullptr) << tree.dump();
  // The semantics value is empty, so a screen reader is given neither the digits nor the row of
  // bullets.
  EXPECT_EQ(p->value, "");
  t.pumpWidget(SizedBox({.width = 1.0, .height = 1.0}));
}

TEST(TextFieldTest, InputFormattersFilterThenLimitEachEdit) {
  TextEditingController controller;
  WidgetTester t;
  std::vector<std::string> changes;
  // The formatters are listed as filter first, then limit. The pattern matches one character at a
  // time, an ASCII digit, an Arabic-Indic digit or a slash; matches stay and everything between
  // them is dropped.
  t.pumpWidget(page(TextField({.controller = &controller,
                               .inputFormatters = {FilteringTextInputFormatter::allow("[0-9\u0660-\u0669]|/"),
                                                   LengthLimitingTextInputFormatter::of(5)},
                               .onChanged = [&](const std::string& s) { changes.push_back(s); },
                               .key = Key("date")})));
  t.enterText(find::byKey(Key("date")), "1a/2 b");
  // From "1a/2 b" the letters and the space go, leaving "1/2". That is three code points, so the
  // limit of five plays no part here.
  EXPECT_EQ(controller.text(), "1/2");
  // Five code points, not five bytes.
  t.enterText(find::byKey(Key("date")), "\u0661/\u0662/\u0663");
  // Three digits of two bytes each and two slashes make eight bytes but five code points, which
  // just fills the field.
  EXPECT_EQ(controller.text(), "\u0661/\u0662/\u0663");
  // A full field refuses a longer edit; a letter alone changes nothing and reports nothing.
  t.enterText(find::byKey(Key("date")), "\u0661/\u0662/\u0663\u0664");
  // The sixth code point is refused and the text stays as it was.
  EXPECT_EQ(controller.text(), "\u0661/\u0662/\u0663");
  // The count is taken just before the edit, so the check below does not depend on how many
  // changes the earlier edits reported.
  size_t before = changes.size();
  t.enterText(find::byKey(Key("date")), "\u0661/\u0662/\u0663x");
  // The filter removes the x, which leaves the text the field already had, and an edit that ends
  // in the same text does not reach onChanged.
  EXPECT_EQ(changes.size(), before);

  auto deny = FilteringTextInputFormatter::deny(" ");
  // The formatter is called directly here, without a field: the first argument is the old value,
  // the second the new one. deny is the reverse of allow, removing what matches and keeping the
  // rest.
  EXPECT_EQ(deny->formatEditUpdate({}, {"1 2 3", {}}).text, "123");
  // Each character with a meaning in a pattern gets a backslash, so plain text can be put into
  // one. The doubled backslashes are C++ escapes; the result holds one before the dot and one
  // before the bar.
  EXPECT_EQ(FilteringTextInputFormatter::escape("a.b|c"), "a\\.b\\|c");
  // The bracket is never closed. A bad pattern is reported when the formatter is made, not at the
  // first edit that uses it.
  EXPECT_THROW(FilteringTextInputFormatter::allow("[0-"), core::ArgumentError);
}

// The device time zone is shared by the whole process and local dates depend on it. Each test
// therefore runs in UTC and puts the earlier zone back afterwards, while the callbacks of picker()
// collect their dates in the fixture.
class CalendarDatePickerTest : public ::testing::Test {
 protected:
  // Read while the fixture is being constructed, which GoogleTest does before SetUp, so this is
  // the zone in force before the test changes it.
  const core::TimeZone* saved = &core::TimeZone::device();
  void SetUp() override { core::TimeZone::setDevice(core::TimeZone::utc()); }
  void TearDown() override { core::TimeZone::setDevice(*saved); }
  // Days chosen by tapping and months brought into view, each in the order reported. GoogleTest
  // makes a new fixture for each test, so both start empty.
  std::vector<core::DateTime> picked, months;
  // The current date is fixed at 10 March 2026 so that results do not depend on the day the tests
  // run. The language is also the only supported locale, which leaves nothing else to fall back
  // on. The callbacks capture the fixture, which outlives the tester local to a test body.
  WidgetPtr picker(core::DateTime initial, core::DateTime first, core::DateTime last, const char* lang = "en") {
    return App({.home = Scaffold({.body = CalendarDatePicker({.initialDate = initial,
                                                             .firstDate = first,
                                                             .lastDate = last,
                                                             .currentDate = core::DateTime::local(2026, 3, 10),
                                                             .onDateChanged = [this](core::DateTime d) { picked.push_back(d); },
                                                             .onDisplayedMonthChanged = [this](core::DateTime d) { months.push_back(d); }})}),
                .locale = Locale(lang),
                .supportedLocales = {Locale(lang)}});
  }
};

TEST_F(CalendarDatePickerTest, DaysAreButtonsWithinTheRangeAndMonthsPage) {
  WidgetTester t;
  // The range starts and ends in the middle of a month, 5 March to 20 April. March thus has days
  // before the first date, and there are just two months to page between.
  t.pumpWidget(picker(core::DateTime::local(2026, 3, 10), core::DateTime::local(2026, 3, 5), core::DateTime::local(2026, 4, 20)));
  EXPECT_TRUE(t.any(find::text("March 2026")));
  // Sunday first in English: the weekday row, then 1 March (a Sunday) in the first column.
  EXPECT_TRUE(t.any(find::text("S")));
  auto semantics = t.semantics();
  // A day's label is its number followed by the full date, so it is found by the whole string and
  // cannot be confused with the 10th of another month.
  const SemanticsNode* tenth = semantics.findByLabel("10, Tuesday, March 10, 2026");
  ASSERT_NE(tenth, nullptr);
  EXPECT_EQ(tenth->flags.isSelected, true);
  const SemanticsNode* fourth = semantics.findByLabel("4, Wednesday, March 4, 2026");
  ASSERT_NE(fourth, nullptr);
  // 4 March is one day before the first date. It still has a node, which reads as disabled instead
  // of being left out.
  EXPECT_EQ(fourth->flags.isEnabled, false);
  t.tap(find::bySemanticsLabel("4, Wednesday, March 4, 2026"));
  EXPECT_TRUE(picked.empty()) << "a day before the first date ignores taps";
  // All of February lies before 5 March, so there is no earlier month to go to.
  EXPECT_EQ(semantics.findByLabel("Previous month")->flags.isEnabled, false);

  t.tap(find::bySemanticsLabel("Next month"));
  // The page turn is animated; April's days are looked up only after it has come to rest.
  t.pumpAndSettle();
  EXPECT_TRUE(t.any(find::text("April 2026")));
  // There is one entry, so opening on March was not reported; only the move to April was, as the
  // first day of that month.
  ASSERT_EQ(months.size(), 1u);
  EXPECT_EQ(months[0], core::DateTime::local(2026, 4, 1));
  // 20 April is the last date itself, and it can be picked: the range includes its end.
  t.tap(find::bySemanticsLabel("20, Monday, April 20, 2026"));
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0], core::DateTime::local(2026, 4, 20));
  // The snapshot taken earlier describes March, so a new one is needed to read the buttons as they
  // are in April.
  auto after = t.semantics();
  EXPECT_EQ(after.findByLabel("Next month")->flags.isEnabled, false);
  // A swipe pages back.
  t.drag(find::bySemanticsLabel("15, Wednesday, April 15, 2026"), Offset(300, 0));
  // The drag goes 300 points to the right, which in a left-to-right locale brings the earlier
  // month back once the page settles.
  t.pumpAndSettle();
  EXPECT_TRUE(t.any(find::text("March 2026")));
}

TEST_F(CalendarDatePickerTest, TheYearChooserKeepsTheMonthWithinTheRange) {
  WidgetTester t;
  // The last date is 1 February 2030, so the final year offers only January and February. That is
  // what makes the month change when 2030 is chosen below.
  t.pumpWidget(picker(core::DateTime::local(2026, 3, 10), core::DateTime::local(2020, 6, 1), core::DateTime::local(2030, 2, 1)));
  // The month title doubles as the button that opens the year chooser.
  t.tap(find::bySemanticsLabel("March 2026"));
  t.pumpAndSettle();
  EXPECT_TRUE(t.any(find::text("2026")));
  auto years = t.semantics();
  ASSERT_NE(years.findByLabel("2026"), nullptr);
  EXPECT_EQ(years.findByLabel("2026")->flags.isSelected, true);
  t.tap(find::bySemanticsLabel("2030"));
  t.pumpAndSettle();
  // March 2030 lies beyond the last date: the last month opens.
  EXPECT_TRUE(t.any(find::text("February 2030")));
  ASSERT_FALSE(months.empty());
  // The month is adjusted before it is reported, so the callback gets 1 February 2030 and not the
  // March that was asked for.
  EXPECT_EQ(months.back(), core::DateTime::local(2030, 2, 1));
}

TEST_F(CalendarDatePickerTest, TheLocalesFirstWeekdayAndItsDigits) {
  WidgetTester t;
  // This test builds its own App because picker() has no parameter for digits. The digits are set
  // apart from the locale, so German day and month names appear with Arabic-Indic numerals.
  t.pumpWidget(App({.home = Scaffold({.body = CalendarDatePicker({.initialDate = core::DateTime::local(2015, 2, 10),
                                                                 .firstDate = core::DateTime::local(2015, 1, 1),
                                                                 .lastDate = core::DateTime::local(2015, 12, 31),
                                                                 .digits = platform::Digits::arabicIndic})}),
                    .locale = Locale("de"),
                    .supportedLocales = {Locale("de")}}));
  // Monday first: 1 February 2015 (a Sunday) stands in the seventh column of the first row.
  Rect first = t.getRect(find::bySemanticsLabelContaining("Sonntag, \u0661. Februar \u0662\u0660\u0661\u0665"));
  Rect second = t.getRect(find::bySemanticsLabelContaining("Montag, \u0662. Februar \u0662\u0660\u0661\u0665"));
  // Monday the 2nd opens the second row, so Sunday the 1st lies to its right and above it. With
  // weeks starting on Sunday the two would share a row, with the 1st on the left, and both checks
  // would fail.
  EXPECT_GT(first.left, second.left);
  EXPECT_GT(second.top, first.top);
  EXPECT_TRUE(t.any(find::text("\u0661")));
}

TEST(Controls, ASwitchTogglesThroughItsOwnerAndReadsAsToggled) {
  WidgetTester t;
  bool on = false;
  std::vector<bool> calls;
  // Reads the variable on afresh at each call. The switch shows the value it is given, so a tap
  // becomes visible only when the owner pumps a new build.
  auto build = [&] {
    return page(Center({.child = Switch({.value = on,
                                         .onChanged =
                                             [&](bool v) {
                                               calls.push_back(v);
                                               on = v;
                                             },
                                         .key = Key("s")})}));
  };
  t.pumpWidget(build());
  // Center lets the switch take its own size, so this is its natural measure and not that of the
  // page.
  EXPECT_EQ(t.getSize(find::byKey(Key("s"))), Size(51, 31));
  t.tap(find::byKey(Key("s")));
  EXPECT_EQ(calls, (std::vector<bool>{true}));
  t.pumpWidget(build());
  SemanticsNode tree = t.semantics();
  EXPECT_NE(tree.find([](const SemanticsNode& n) { return n.flags.isToggled == std::optional<bool>(true); }), nullptr) << tree.dump();

  // Without onChanged it is disabled: taps do nothing and it reads as not enabled.
  t.pumpWidget(page(Center({.child = Switch({.value = true, .key = Key("s")})})));
  t.tap(find::byKey(Key("s")));
  // The one entry dates from the first tap. The rebuilt switch has no callback, and the one from
  // the earlier build is not called in its place.
  EXPECT_EQ(calls.size(), 1u);
  tree = t.semantics();
  EXPECT_NE(tree.find([](const SemanticsNode& n) { return n.flags.isEnabled == std::optional<bool>(false); }), nullptr);
}

TEST(Controls, ButtonsReadAsButtonsAndADisabledOneIgnoresTaps) {
  WidgetTester t;
  int presses = 0, longs = 0;
  t.pumpWidget(page(Column(
      {.children = {
           TextButton(
               {.onPressed = [&] { ++presses; }, .onLongPress = [&] { ++longs; }, .child = Text("Save")}),
           ElevatedButton({.child = Text("Later")}),
           IconButton(
               {.icon = Icon(IconData(0xe5cd)), .onPressed = [&] { ++presses; }, .tooltip = "Close"})}})));
  // The size is read from the button around the label, not from the text itself, which would be
  // smaller.
  EXPECT_GE(t.getSize(find::ancestor(find::text("Save"), find::byType<TextButton>())).height, 36);
  // A raised button is as wide as its label and padding (at least 64), not as the column.
  EXPECT_EQ(t.getSize(find::ancestor(find::text("Later"), find::byType<ElevatedButton>())),
            Size(std::max(64.0, t.getSize(find::text("Later")).width + 32), 36));
  t.tap(find::text("Save"));
  t.longPress(find::text("Save"));
  t.tap(find::text("Later"));
  t.tap(find::byTooltip("Close"));
  // The two presses are the tap on Save and the tap on Close. The long press on Save counts only
  // in longs, and the tap on Later reaches no callback.
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(longs, 1);
  SemanticsNode tree = t.semantics();
  const SemanticsNode* save = tree.findByLabel("Save");
  ASSERT_NE(save, nullptr) << tree.dump();
  EXPECT_TRUE(save->flags.isButton);
  EXPECT_EQ(save->flags.isEnabled, std::optional<bool>(true));
  const SemanticsNode* later = tree.findByLabel("Later");
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->flags.isEnabled, std::optional<bool>(false));
  // The disabled button keeps its node and label but offers no tap action, so a screen reader
  // cannot press it either.
  EXPECT_FALSE(later->hasAction(SemanticsAction::tap));
}

TEST(Controls, TheBottomBarSitsAboveTheHomeIndicatorAndReportsTaps) {
  ViewConfiguration v;
  // The last value, 34, is the bottom inset that the bar's height has to include.
  v.padding = EdgeInsets::only(0, 47, 0, 34);
  WidgetTester t(v);
  int index = 0;
  auto build = [&] {
    return App({.home = Scaffold({.body = Text("Body " + std::to_string(index)),
                                  .bottomNavigationBar = BottomNavigationBar({.items = {{.icon = Icon(IconData(1)), .label = "Times"},
                                                                                        {.icon = Icon(IconData(2)), .label = "Qibla"},
                                                                                        {.icon = Icon(IconData(3)), .label = "Settings"}},
                                                                              .currentIndex = index,
                                                                              .onTap = [&](int i) { index = i; }})})});
  };
  t.pumpWidget(build());
  Rect bar = t.getRect(find::byType<BottomNavigationBar>());
  // The view is 393 by 852. The bar's top is at 852 - 56 - 34 = 762 and it is 90 high, so it
  // reaches the bottom edge: its background runs under the inset while 56 points remain above it
  // for the tiles.
  EXPECT_EQ(bar, Rect::fromLTWH(0, 852 - 56 - 34, 393, 56 + 34));
  t.tap(find::bySemanticsLabel("Qibla"));
  // The bar reports the index and leaves the switching to its owner; the body and the selected
  // tile change only with the next build.
  EXPECT_EQ(index, 1);
  t.pumpWidget(build());
  EXPECT_TRUE(t.any(find::text("Body 1")));
  SemanticsNode tree = t.semantics();
  ASSERT_NE(tree.findByLabel("Qibla"), nullptr);
  EXPECT_EQ(tree.findByLabel("Qibla")->flags.isSelected, std::optional<bool>(true));
  EXPECT_EQ(tree.findByLabel("Times")->flags.isSelected, std::optional<bool>(false));
  // The screen reader's tap on a tile's node switches, as a finger's does.
  EXPECT_TRUE(tree.findByLabel("Settings")->performAction(SemanticsAction::tap));
  // No frame is pumped in between, because performAction runs the callback before it returns.
  EXPECT_EQ(index, 2);
}

TEST(Controls, AnIndeterminateRingNeverSettlesAndADeterminateOneDoes) {
  WidgetTester t;
  t.pumpWidget(
      page(Center({.child = CircularProgressIndicator({.value = 0.3, .semanticsLabel = "Loading"})})));
  // The result is the number of frames pumped. A ring with a fixed value asks for no further
  // frame, so one is enough.
  EXPECT_EQ(t.pumpAndSettle(), 1);
  auto arcs = t.paint().draws(DrawOp::arc);
  ASSERT_FALSE(arcs.empty());
  // The last arc drawn stands for the value: 0.3 of a full turn, about 1.885 radians.
  EXPECT_NEAR(arcs.back().sweepAngle, 0.3 * 2 * 3.141592653589793, 1e-9);
  t.pumpWidget(page(Center({.child = CircularProgressIndicator()})));
  // Frames are pumped 100 ms apart for at most 5 seconds. A ring without a value keeps asking for
  // the next one, so settling gives up with a StateError.
  EXPECT_THROW(t.pumpAndSettle(core::Duration::milliseconds(100), core::Duration::seconds(5)), core::StateError);
  // Takes the ring out of the tree, and its endless animation with it, before the test ends.
  t.pumpWidget(SizedBox({.width = 1.0, .height = 1.0}));
}

// A slider whose owner keeps the value, as a screen does.
class SliderHost : public StatefulWidget {
 public:
  // What each of the three slider callbacks received, in order, so a test can tell the start of a
  // drag from its changes and its release.
  struct Log {
    std::vector<double> starts, changes, ends;
  };
  SliderHost(Log* log, std::optional<int> divisions, bool enabled = true)
      : log(log), divisions(divisions), enabled(enabled) {}
  // Borrowed, not owned. The tests declare their log before the tester, so it is still there when
  // the tree is torn down.
  Log* log;
  std::optional<int> divisions;
  bool enabled;
  std::unique_ptr<StateBase> createState() const override;
};

class SliderHostState : public State<SliderHost> {
 public:
  // Lies on a division when there are four (100, 150, 200, 250, 300). It is also the value the
  // first onChangeStart reports.
  double value = 150;
  WidgetPtr build(BuildContext&) override {
    auto* log = widget().log;
    // Stays empty when the host is disabled. An empty onChanged is what tells the slider to ignore
    // touches, while the start and end callbacks are passed either way.
    std::function<void(double)> onChanged;
    if (widget().enabled) {
      onChanged = [this, log](double v) {
        log->changes.push_back(v);
        // Storing the value inside setState rebuilds the slider with it, so the thumb and the
        // label follow and the next gesture starts from the new value.
        setState([&] { value = v; });
      };
    }
    // 248 points leave a 200-point track once the inset at both ends is taken off. The values run
    // from 100 to 300, so one point of travel is one unit of value.
    return Center({.child = SizedBox(
                       {.width = 248,
                        .child = Slider({.value = value,
                                         .onChanged = onChanged,
                                         .onChangeStart = [log](double v) { log->starts.push_back(v); },
                                         .onChangeEnd = [log](double v) { log->ends.push_back(v); },
                                         .min = 100,
                                         .max = 300,
                                         .divisions = widget().divisions,
                                         .label = std::to_string(int(value)),
                                         .semanticsLabel = "Strength"})})});
  }
};
// Defined down here because make_unique needs the complete SliderHostState, which in turn needs
// SliderHost.
std::unique_ptr<StateBase> SliderHost::createState() const { return std::make_unique<SliderHostState>(); }

TEST(Controls, ASliderFollowsTheDragSnapsToItsDivisionsAndReportsTheRelease) {
  SliderHost::Log log;
  WidgetTester t;
  t.pumpWidget(page(SliderHost(&log, 4)));  // steps of 50 on a 200-point track
  Rect r = t.getRect(find::byType<Slider>());
  ASSERT_EQ(r.width(), 248);
  double y = r.center().dy;
  // Turns a value into a horizontal position: 190 is (190 - 100) / 200 * 200 = 90 points from the
  // start of the track. The first 200 is the range of values, the second the length of the track.
  auto x = [&](double v) { return r.left + Slider::kTrackInset + (v - 100) / 200 * 200; };
  // The finger goes down on the thumb, which stands at 150.
  auto g = t.startGesture({x(150), y});
  g.moveTo({x(190), y});
  t.pump();
  EXPECT_EQ(log.changes.back(), 200);  // 190 snaps to 200
  EXPECT_TRUE(t.any(find::text("200"))) << "the label floats above the thumb while dragging";
  g.moveTo({r.right + 40, y});  // past the end: the maximum
  t.pump();
  EXPECT_EQ(log.changes.back(), 300);
  // The end is reported on release, so nothing may be recorded while the finger is still down,
  // even at the maximum.
  EXPECT_TRUE(log.ends.empty());
  g.up();
  t.pump();
  // One start for the whole drag, carrying the value from before it moved.
  EXPECT_EQ(log.starts, std::vector<double>{150});
  EXPECT_EQ(log.ends, std::vector<double>{300});
  // The label belongs to the drag and disappears with the release, although the value stays at
  // 300.
  EXPECT_FALSE(t.any(find::text("300")));

  // A tap on the track reports all three at once.
  log = {};
  // The log was emptied in place, so the host's pointer to it remains valid. The host still holds
  // 300 from the drag, which is why the start below reports 300 and not 100.
  t.tapAt({x(100), y});
  t.pump();
  EXPECT_EQ(log.starts, std::vector<double>{300});
  EXPECT_EQ(log.changes, std::vector<double>{100});
  EXPECT_EQ(log.ends, std::vector<double>{100});
}

TEST(Controls, ASliderRightToLeftStartsAtTheRightAndReadsAsOneSliderNode) {
  SliderHost::Log log;
  WidgetTester t;
  t.pumpWidget(page(Directionality({.textDirection = TextDirection::rtl, .child = SliderHost(&log, std::nullopt)})));
  Rect r = t.getRect(find::byType<Slider>());
  t.tapAt({r.right - Slider::kTrackInset - 50, r.center().dy});  // a quarter from the right
  t.pump();
  // From the right, 50 of 200 points is a quarter of the range: 100 + 50 = 150. Read from the
  // left, the same spot would be 250. The value was 150 already, so a tap reports its position
  // even if the number stays the same.
  EXPECT_EQ(log.changes, std::vector<double>{150});

  auto tree = t.semantics();
  auto* node = tree.find([](const SemanticsNode& n) { return n.flags.isSlider; });
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->label, "Strength");
  EXPECT_EQ(node->value, "150");
  EXPECT_EQ(node->flags.isEnabled, true);
  EXPECT_TRUE(node->performAction(SemanticsAction::increase));  // a twentieth without divisions
  t.pump();
  // A twentieth of the range of 200 is 10, which takes 150 to 160. The step also reports an end,
  // as a finished drag does.
  EXPECT_EQ(log.changes.back(), 160);
  EXPECT_EQ(log.ends.back(), 160);
  // Assigning a new tree replaces the one that node points into, so the slider is looked up again
  // instead of being reused.
  tree = t.semantics();
  EXPECT_TRUE(tree.find([](const SemanticsNode& n) { return n.flags.isSlider; })->performAction(SemanticsAction::decrease));
  t.pump();
  EXPECT_EQ(log.changes.back(), 150);
}

TEST(Controls, ASliderWithoutOnChangedIgnoresTouches) {
  SliderHost::Log log;
  WidgetTester t;
  // Only onChanged is missing here; the host still passes the start and end callbacks. An empty
  // starts list therefore shows that the slider itself turns the touch away.
  t.pumpWidget(page(SliderHost(&log, 4, false)));
  Rect r = t.getRect(find::byType<Slider>());
  t.tapAt({r.right - 30, r.center().dy});
  t.drag(find::byType<Slider>(), {-100, 0});
  t.pump();
  EXPECT_TRUE(log.starts.empty() && log.changes.empty() && log.ends.empty());
  auto tree = t.semantics();
  auto* node = tree.find([](const SemanticsNode& n) { return n.flags.isSlider; });
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->flags.isEnabled, false);
  // Without the action a screen reader has no way to move the value either.
  EXPECT_FALSE(node->hasAction(SemanticsAction::increase));
}


TEST(Controls, AnExpansionTileBuildsItsRowsOnlyWhileOpen) {
  WidgetTester t;
  int built = 0;
  std::vector<bool> changes;
  t.pumpWidget(page(ExpansionTile({.title = Text("3 values"),
                                   .childrenBuilder =
                                       [&] {
                                         // Counts the calls of the builder, which shows directly
                                         // whether a closed tile makes its rows.
                                         ++built;
                                         return WidgetList{Text("Roll"), Text("Pitch"), Text("Yaw")};
                                       },
                                   .onExpansionChanged = [&](bool open) { changes.push_back(open); },
                                   .expandHint = "Expand",
                                   .collapseHint = "Collapse"})));
  EXPECT_EQ(built, 0);
  EXPECT_FALSE(t.any(find::text("Roll")));
  auto tree = t.semantics();
  const SemanticsNode* heading = tree.findByLabel("3 values");
  ASSERT_NE(heading, nullptr);
  EXPECT_TRUE(heading->flags.isButton);
  EXPECT_EQ(heading->hint, "Expand");

  t.tap(find::text("3 values"));
  t.pumpAndSettle();
  EXPECT_TRUE(t.any(find::text("Yaw")));
  // Only a lower bound is checked, since a rebuild while the tile is open may call the builder
  // again.
  EXPECT_GE(built, 1);
  tree = t.semantics();
  // The hint describes what the next tap will do, so it changes with the state while the label
  // stays the same.
  EXPECT_EQ(tree.findByLabel("3 values")->hint, "Collapse");

  t.tap(find::text("3 values"));
  t.pumpAndSettle();
  EXPECT_FALSE(t.any(find::text("Roll")));  // not kept while closed
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  t.pumpWidget(SizedBox({}));
}

TEST(Controls, ALongPressOfSetLengthWaitsItsTimeOut) {
  WidgetTester t;
  int held = 0;
  t.pumpWidget(page(Center({.child = GestureDetector({.onLongPress = [&] { ++held; },
                                                      .longPressDuration = core::Duration::seconds(5),
                                                      .behavior = HitTestBehavior::opaque,
                                                      .child = SizedBox({.width = 100, .height = 100, .key = Key("hold")})})})));
  // One complete press: finger down at the centre, the test clock moved on by the given time,
  // finger up. Each call is a gesture of its own, so time held in one does not count towards the
  // next.
  auto hold = [&](core::Duration d) {
    auto g = t.startGesture(t.getCenter(find::byKey(Key("hold"))));
    t.pump(d);
    g.up();
    t.pump();
  };
  hold(core::Duration::milliseconds(4900));
  // 4.9 seconds is 100 ms short of the set five, and letting go then drops the press.
  EXPECT_EQ(held, 0);
  hold(core::Duration::seconds(5));
  // Reaching exactly five seconds is enough, and the press reports once.
  EXPECT_EQ(held, 1);
  t.pumpWidget(SizedBox({}));
}

// Stands in for the platform clipboard. Its futures are already complete when returned, so a copy
// can be checked without waiting, and last shows what was written.
class MemoryClipboard : public platform::Clipboard {
 public:
  runtime::Future<void> setText(std::string text) override {
    last = std::move(text);
    return runtime::Future<void>::done();
  }
  runtime::Future<std::optional<std::string>> text() override { return runtime::Future<std::optional<std::string>>::value(last); }
  // Empty until something is copied, which differs from having copied an empty string.
  std::optional<std::string> last;
};

TEST(Controls, SelectableTextCopiesFromItsMenuOrItsScreenReaderAction) {
  auto clipboard = std::make_shared<MemoryClipboard>();
  // The instance is shared by the whole process, so it is replaced before the widget can copy and
  // cleared again when the test is done.
  platform::Clipboard::setInstance(clipboard);
  WidgetTester t;
  t.pumpWidget(page(Center({.child = SelectableText("12.35 deg")})));
  t.longPress(find::text("12.35 deg"));
  t.pump();
  ASSERT_TRUE(t.any(find::text("Copy")));
  t.tap(find::text("Copy"));
  t.pump();
  EXPECT_EQ(clipboard->last, "12.35 deg");
  EXPECT_FALSE(t.any(find::text("Copy")));

  // A tap elsewhere closes the menu without copying.
  clipboard->last.reset();
  t.longPress(find::text("12.35 deg"));
  t.pump();
  // This point is near the left edge, away from the centred text and its menu.
  t.tapAt(Offset(5, 400));
  t.pump();
  EXPECT_FALSE(t.any(find::text("Copy")));
  // last was emptied before the second long press, so it would hold a value if closing the menu
  // had copied anything.
  EXPECT_FALSE(clipboard->last);

  auto tree = t.semantics();
  const SemanticsNode* node = tree.findByLabel("12.35 deg");
  ASSERT_NE(node, nullptr);
  // The custom action copies straight away; the menu does not have to be opened first.
  EXPECT_TRUE(node->performCustomAction("Copy"));
  t.pump();
  EXPECT_EQ(clipboard->last, "12.35 deg");
  t.pumpWidget(SizedBox({}));
  platform::Clipboard::setInstance(nullptr);
}

TEST(Controls, ATooltipIsReadAndShownForAWhileOnALongPress) {
  WidgetTester t;
  int taps = 0;
  t.pumpWidget(page(Center({.child = Tooltip({.message = "Refresh",
                                              .child = IconButton({.icon = SizedBox({}), .onPressed = [&] { ++taps; }})})})));
  auto tree = t.semantics();
  // The message is in the semantics before it has ever been shown, so a screen reader need not
  // press and wait for it.
  EXPECT_NE(tree.find([](const SemanticsNode& n) { return n.tooltip == "Refresh"; }), nullptr);
  t.tap(find::byType<IconButton>());
  EXPECT_EQ(taps, 1);
  // An ordinary tap goes to the button and does not bring the message up.
  EXPECT_FALSE(t.any(find::text("Refresh")));
  t.longPress(find::byType<IconButton>());
  t.pump();
  EXPECT_TRUE(t.any(find::text("Refresh")));
  // The long press belongs to the tooltip: the count stays at 1, so the button was not pressed a
  // second time.
  EXPECT_EQ(taps, 1);
  t.pump(core::Duration::milliseconds(1600));
  EXPECT_FALSE(t.any(find::text("Refresh")));
  t.pumpWidget(SizedBox({}));
}

TEST(Controls, AWheelPickerTurnsByDragTapAndScreenReaderAndReportsEachChange) {
  std::vector<int> changes;
  WidgetTester t;
  std::vector<std::string> items{"-2", "-1", "0", "+1", "+2"};
  // 160 points with items of 32 show five rows. The chosen one is in the middle band, and the
  // wheel starts on index 2, "0".
  t.pumpWidget(page(Center({.child = SizedBox({.height = 160,
                                               .child = WheelPicker({.items = items,
                                                                     .initialIndex = 2,
                                                                     .onSelectedItemChanged = [&](int i) { changes.push_back(i); },
                                                                     .itemExtent = 32,
                                                                     .semanticsLabel = "Fajr"})})})));
  Rect r = t.getRect(find::byType<WheelPicker>());
  // A finger moving up by two items turns the wheel towards the end; each passing item reports.
  auto g = t.startGesture(r.center());
  // 40 points are 1.25 items, so index 3 is passed; the next move makes it 64 points, exactly two
  // items, and index 4 is reached. Letting go there adds no report.
  g.moveTo(r.center() + Offset(0, -40));
  t.pump();
  g.moveTo(r.center() + Offset(0, -64));
  t.pump();
  g.up();
  t.pump();
  EXPECT_EQ(changes, (std::vector<int>{3, 4}));
  // Past the end it stays on the last item.
  t.drag(find::byType<WheelPicker>(), {0, -200});
  t.pump();
  // 200 points would be more than six items further on, but the wheel is already at index 4, the
  // last, so nothing new is reported.
  EXPECT_EQ(changes.size(), 2u);

  // A tap on the item above the band turns to it.
  t.tapAt(r.center() + Offset(0, -32));
  t.pump();
  EXPECT_EQ(changes.back(), 3);

  auto tree = t.semantics();
  auto* node = tree.find([](const SemanticsNode& n) { return n.label == "Fajr"; });
  ASSERT_NE(node, nullptr);
  // Index 3 is "+1", and its neighbours are read out as what a step up or down would give.
  EXPECT_EQ(node->value, "+1");
  EXPECT_EQ(node->increasedValue, "+2");
  EXPECT_EQ(node->decreasedValue, "0");
  EXPECT_TRUE(node->performAction(SemanticsAction::decrease));
  t.pump();
  EXPECT_EQ(changes.back(), 2);

  // The list shrinking under the wheel keeps the index in range.
  t.pumpWidget(page(Center({.child = SizedBox({.height = 160, .child = WheelPicker({.items = {"a"}})})})));
  // The wheel stood on index 2, which a list of one item does not have. It moves to the only item,
  // and with nothing on either side neither step is offered.
  tree = t.semantics();
  node = tree.find([](const SemanticsNode& n) { return n.value == "a"; });
  ASSERT_NE(node, nullptr);
  EXPECT_FALSE(node->hasAction(SemanticsAction::increase));
  EXPECT_FALSE(node->hasAction(SemanticsAction::decrease));
}

TEST(Controls, AWheelPickerControllerJumpsSilentlyAndTurnsItemByItem) {
  std::vector<int> changes;
  WheelPickerController controller;
  EXPECT_FALSE(controller.hasClients());
  controller.jumpToItem(3);  // nothing attached: nothing happens
  WidgetTester t;
  t.pumpWidget(page(Center({.child = SizedBox({.height = 160,
                                               .child = WheelPicker({.items = {"a", "b", "c", "d", "e"},
                                                                     .onSelectedItemChanged = [&](int i) { changes.push_back(i); },
                                                                     .semanticsLabel = "Day",
                                                                     .controller = &controller,
                                                                     .stepDuration = core::Duration::milliseconds(200)})})})));
  ASSERT_TRUE(controller.hasClients());
  controller.jumpToItem(2);
  t.pump();
  EXPECT_EQ(controller.selectedItem(), 2);
  // The jump moved the wheel to 2, yet neither the callback nor a haptic tick came of it: setting
  // the position from code does not count as a turn by the user.
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(t.haptics().empty());
  controller.animateToItem(4, core::Duration::milliseconds(200), Curves::linear);
  // Five frames of 50 ms cover 250 ms, one frame more than the 200 ms animation needs.
  for (int i = 0; i < 5; ++i) t.pump(core::Duration::milliseconds(50));
  // Unlike the jump, an animated turn reports each item it passes: 3 on the way, then 4.
  EXPECT_EQ(changes, (std::vector<int>{3, 4}));
  // A screen reader's step turns over the step duration, not at once.
  auto tree = t.semantics();
  auto* node = tree.find([](const SemanticsNode& n) { return n.label == "Day"; });
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->performAction(SemanticsAction::decrease));
  t.pump(core::Duration::milliseconds(50));
  // 50 ms into a step of 200 ms the wheel is still closer to item 4, so the selection has not
  // changed yet.
  EXPECT_EQ(controller.selectedItem(), 4);
  t.pump(core::Duration::milliseconds(200));
  EXPECT_EQ(controller.selectedItem(), 3);
  t.pumpWidget(SizedBox({}));
  // Removing the picker detaches the controller, which outlives it and can be asked afterwards.
  EXPECT_FALSE(controller.hasClients());
}

TEST(Controls, AWheelPickerPopupOpensAtTheBottomAndClosesOnATapOutside) {
  WidgetTester t;
  // -1 is not an index, so any report from the wheel can be told from none.
  int chosen = -1;
  runtime::Future<std::any> popup;
  t.pumpWidget(page(Builder([&](BuildContext& c) {
    return TextButton({.onPressed =
                           [&] {
                             // The future is kept because it completes when the popup closes,
                             // which is checked at the end.
                             popup = showWheelPickerPopup(c, {.items = {"10", "20", "30"},
                                                              .initialIndex = 0,
                                                              .onSelectedItemChanged = [&](int i) { chosen = i; }});
                           },
                       .child = Text("open")});
  })));
  t.tap(find::text("open"));
  t.pumpAndSettle();
  ASSERT_TRUE(t.any(find::byType<WheelPicker>()));
  Rect r = t.getRect(find::byType<WheelPicker>());
  // The margin of 40 points leaves room for an inset between the wheel and the edge of the screen.
  EXPECT_NEAR(r.bottom, t.view().size.height, 40) << "the popup sits on the bottom edge, over the home indicator";
  t.tapAt(r.center() + Offset(0, 32));
  t.pump();
  // The tap 32 points below the centre lands on the next item, "20", and reports index 1. The
  // popup stays open, since choosing does not close it.
  EXPECT_EQ(chosen, 1);
  t.tapAt({10, 10});
  t.pumpAndSettle();
  EXPECT_FALSE(t.any(find::byType<WheelPicker>()));
  EXPECT_TRUE(popup.isDone());
}


// A pull let go below the trigger rebounds on the configured spring: the list comes back to its
// top without passing it, and a pager inside the list keeps the ambient spring.
TEST(Controls, APulledListReboundsOnTheConfiguredSpringWithoutOvershoot) {
  WidgetTester t;
  // The damping is 2 * sqrt(2.2 * 850), about 86.487, which is critical damping: the quickest
  // return that does not swing past the target. A smaller value would let the list run beyond its
  // top.
  const SpringDescription spring{.mass = 2.2, .stiffness = 850, .damping = 86.48699324175861};
  auto controller = std::make_shared<RefreshController>();
  t.pumpWidget(Directionality(
      {.textDirection = TextDirection::ltr,
       .child = RefreshConfiguration(
           {.springDescription = spring,
            .child = PullToRefresh(
                {.controller = controller,
                 .child = SingleChildScrollView(
                     {.child = Column({.children = {SizedBox({.height = 200,
                                                              .child = PageView({.children = {Text("1"), Text("2")}})}),
                                                    SizedBox({.height = 1200})}})})})})}));
  ASSERT_EQ(t.count(find::byType<Scrollable>()), 2u);
  // The first Scrollable found is the outer list, the last the pager nested in it.
  auto& list = t.state<ScrollableState>(find::byType<Scrollable>().first());
  auto& pager = t.state<ScrollableState>(find::byType<Scrollable>().last());
  EXPECT_DOUBLE_EQ(list.position().physics->spring().damping, spring.damping);
  EXPECT_DOUBLE_EQ(pager.position().physics->spring().damping, SpringDescription::withDampingRatio(0.5, 100.0, 1.1).damping);

  // The finger starts at 300, below the 200-point pager, so the list takes the drag.
  auto gesture = t.startGesture({200, 300});
  for (int i = 0; i < 10; ++i) gesture.moveBy({0, 10}, core::Duration::milliseconds(16));
  t.pump();
  // A negative offset means the list is pulled down past its top. The status is still idle, so the
  // pull has not reached the trigger and letting go leads to a rebound and not to a refresh.
  ASSERT_LT(list.position().pixels(), -10);
  EXPECT_EQ(controller->status(), RefreshStatus::idle);
  gesture.up();
  // Keeps the largest offset seen over 60 frames, close to a second. An overshoot would show as a
  // value above zero even if the list came back to rest afterwards.
  double highest = list.position().pixels();
  for (int i = 0; i < 60; ++i) {
    t.pump(core::Duration::milliseconds(16));
    highest = std::max(highest, list.position().pixels());
  }
  // The small margin only allows for rounding.
  EXPECT_LE(highest, 1e-6);
  EXPECT_NEAR(list.position().pixels(), 0, 0.5);
}

}  // namespace
}  // namespace ui

// This test stands outside namespace ui, hence the full names.
TEST(Controls, ABarChartLabelsInTheShortestDecimalFormAndAxesStartAtZero) {
  // Whole numbers keep one decimal, so 50 gives "50.0"; fractions get no more digits than they
  // need, so 0.1 stays "0.1"; and 1e21 is written with an exponent.
  struct Case {
    double v;
    const char* text;
  } cases[] = {{50, "50.0"}, {2.5, "2.5"}, {3000, "3000.0"}, {0, "0.0"}, {0.1, "0.1"}, {1e21, "1e+21"}};
  for (const auto& c : cases) EXPECT_EQ(ui::BarChart::shortestDecimal(c.v), c.text);
  // A largest value of 0 still gives an axis, with the single mark 0.
  EXPECT_EQ(ui::BarChart::axisValues(0), std::vector<double>{0});
  EXPECT_EQ(ui::BarChart::axisValues(3), (std::vector<double>{0, 1, 2, 3}));
  auto big = ui::BarChart::axisValues(37);
  EXPECT_EQ(big.front(), 0);
  EXPECT_GE(big.back(), 37);
  // Steps of one would take 38 marks to reach 37. At most 12 are allowed, so the step has to grow
  // with the value; the exact step is left open.
  EXPECT_LE(big.size(), 12u);
}
