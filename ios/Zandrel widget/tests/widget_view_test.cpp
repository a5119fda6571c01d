// The widgets as drawn: the empty state by family and onboarding, and the program's render
// answering with a picture.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>

#include "core/json.h"
#include "ios/Shared/View/widget_root.h"
#include "ios/Shared/WidgetViews/shared_widget_views.h"
#include "ios/Zandrel widget/tests/widget_test_support.h"
#include "ios/Zandrel widget/widget_render.h"
#include "ui/testing/widget_tester.h"

namespace ios {
namespace {

// Takes an entry as JSON through configuration, environment and content to a pumped widget, the
// same kind of input the program's render command accepts with --entry.
class WidgetViewTest : public test::WidgetTest {
 protected:
  // The texts the widget of `kind` shows for the entry in `family`.
  std::vector<std::string> textsOf(const std::string& kind, WidgetFamily family, const core::Json& entry) {
    // Registered before any content is built; the catalogue itself can be read without it.
    registerWidgetBundle();
    const auto config = *widgetConfiguration(kind, 17);
    const auto env = widgetEnvironment(config, family, defaultDisplaySize(family), 17, now(), {});
    ui::ViewConfiguration view;
    // The test surface is exactly the family's display size, so the text is laid out within the
    // widget's real bounds.
    view.size = {env.displaySize.width, env.displaySize.height};
    ui::WidgetTester t(view);
    t.pumpWidget(view::widgetRoot(widgetContent(config, family, entry), env));
    return t.texts();
  }
  static core::Json emptyEntry() {
    PrayerTimeEntry e;
    e.date = now();
    // This flag selects the empty state, whatever the other fields hold.
    e.hasData = false;
    return toJson(e);
  }
};

TEST_F(WidgetViewTest, AnEntryWithoutDataShowsWhatToDoByFamilyAndOnboarding) {
  struct Case {
    WidgetFamily family;
    const char* onboarding;  // nullptr: no key
    const char* message;
  } cases[] = {
      {WidgetFamily::systemMedium, "false", "Finish setting up Zandrel."},
      {WidgetFamily::accessoryCircular, "false", "Setup Zandrel"},
      {WidgetFamily::accessoryInline, "false", "Setup Zandrel"},
      {WidgetFamily::systemMedium, nullptr, "Open Zandrel to load your prayer times."},
      {WidgetFamily::accessoryCircular, "true", "Open Zandrel"},
  };
  // The cases share one storage, so a case without the key has to remove it: the fourth would
  // otherwise still see the "false" of the third. Only "false" asks to finish the setup; a missing
  // key reads like a finished one.
  for (const auto& c : cases) {
    if (c.onboarding) {
      appSuite().set("onboardingComplete", platform::DefaultsValue(std::string(c.onboarding)));
    } else {
      appSuite().remove("onboardingComplete");
    }
    // Read afresh at each render.
    EXPECT_EQ(textsOf("Zandrel_Widget", c.family, emptyEntry()), std::vector<std::string>{c.message})
        << rawValue(c.family) << " " << (c.onboarding ? c.onboarding : "-");
  }
  // The rectangular accessory takes the long sentence like the system families, unlike the
  // circular and inline ones.
  for (auto family : {WidgetFamily::systemSmall, WidgetFamily::systemLarge, WidgetFamily::accessoryRectangular}) {
    EXPECT_EQ(EmptyWidgetView::message(family, false), "Finish setting up Zandrel.");
  }
}

TEST_F(WidgetViewTest, AnEntryOfAnotherShapeIsRefused) {
  registerWidgetBundle();
  const auto config = *widgetConfiguration("Zandrel_Widget", 17);
  EXPECT_THROW(widgetContent(config, WidgetFamily::systemMedium, core::Json{{"date", "noon"}}), core::FormatError);
}

// Returns the raw bytes, since the answer may be a picture. They are appended by the count fread
// gives, so zero bytes inside a PNG do not end the string.
std::string runProgram(const std::string& args, int* code) {
  const std::string command = std::string("'") + ZANDREL_WIDGET_EXTENSION + "' " + args + " --data-dir '" +
                              test::dataDirectory().string() + "'";
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  *code = WEXITSTATUS(pclose(p));
  return out;
}

TEST_F(WidgetViewTest, TheProgramAnswersARenderWithThePicture) {
  // Written by the test and read by the program, which is pointed at the same directory with
  // --data-dir.
  appSuite().set("onboardingComplete", platform::DefaultsValue(std::string("false")));
  // Without a record every family of the main widget draws the empty state.
  for (const char* family : {"systemMedium", "accessoryCircular", "accessoryInline"}) {
    int code = -1;
    const auto png = runProgram(std::string("render Zandrel_Widget ") + family + " --at 2026-06-10T09:00:00Z", &code);
    // On failure the answer is an error text, so its first 200 characters go into the message.
    EXPECT_EQ(code, 0) << family << ": " << png.substr(0, 200);
    EXPECT_TRUE(png.starts_with("\x89PNG\r\n\x1a\n")) << family;
  }
  int code = -1;
  // The single quotes keep the entry, with its blanks and double quotes, one argument for the
  // shell.
  const auto bad = runProgram("render Zandrel_Widget systemMedium --entry '{\"date\": \"noon\"}'", &code);
  EXPECT_EQ(code, 2);
  // A misshapen entry throws inside the library, but the program turns that into a JSON error and
  // exit code 2.
  EXPECT_NE(core::Json::parse(bad)["error"].get<std::string>().find("the entry does not fit"), std::string::npos);
  runProgram("render Zandrel_Widget systemMedium --mode sepia", &code);
  EXPECT_EQ(code, 2);
  // A tinted home screen is a look of system 18 on.
  runProgram("render Zandrel_Widget systemMedium --mode accented", &code);
  EXPECT_EQ(code, 2);
  // The same request as above with only the system changed, so the refusal there came from the
  // version and not from the mode.
  EXPECT_TRUE(runProgram("render Zandrel_Widget systemMedium --mode accented --os 18", &code).starts_with("\x89PNG"));
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace ios
