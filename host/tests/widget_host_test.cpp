// The widget system through the host, every request its own process: a placed widget's
// timeline from the record the app wrote, and the widget drawn without one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/json.h"
#include "host/tests/host_program.h"
#include "platform/settings.h"
#include "platform/user_defaults.h"
#include "platform/testing/test_home.h"

namespace {

using host::testing::zandrel;

// Each test gets a temporary home of its own, and ZANDREL_HOME points both this process and the
// commands it starts at it, so a value stored here through `suite()` can be read by the next
// command.
class WidgetHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("ZANDREL_TEST_TMP");
    auto root = base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "widget-host-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs the string's own writable buffer. If
    // it fails, SetUp ends before the environment changes, and TearDown still runs, with `dir`
    // empty.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    setenv("ZANDREL_HOME", dir.c_str(), 1);
    setenv("TZ", "Asia/Riyadh", 1);
    platform::Settings::reload();
  }
  // The starting home is put back before the reload and the removal, so the settings are not
  // reloaded from a folder about to go. With the error code, a failed removal does not throw.
  void TearDown() override {
    platform::testing::restoreStartingDataDir();
    platform::Settings::reload();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  static std::shared_ptr<platform::UserDefaults> suite() { return platform::UserDefaults::suite("group.com.zandrel"); }
  std::string dir;
};

TEST_F(WidgetHostTest, ThePlacedWidgetShowsTheTimelineOfTheAppsRecord) {
  const core::Json record{{"latitude", 21.4225}, {"longitude", 39.8262}, {"paramNum", 4}, {"cityName", "Makkah"}};
  // The record is stored as one JSON text, not as a dictionary of values.
  suite()->set("widgetData", platform::DefaultsValue(record.dump()));
  auto r = zandrel("widget timeline Zandrel_Widget systemMedium --at 2026-06-10T09:00:00Z --json");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(core::Json::parse(r.out)["entries"].size(), 13u);
  r = zandrel("widget show Zandrel_Widget systemMedium --at 2026-06-10T09:30:00Z");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("hasData=true"), std::string::npos) << r.out;
}

TEST_F(WidgetHostTest, WithoutARecordTheWidgetIsDrawnEmpty) {
  // The group's store holds a value here but no `widgetData`, so exit code 0 and an image are
  // expected without a record.
  suite()->set("onboardingComplete", platform::DefaultsValue(std::string("false")));
  for (const char* family : {"systemMedium", "accessoryCircular"}) {
    const auto png = std::filesystem::path(dir) / (std::string(family) + ".png");
    auto r = zandrel(std::string("widget render Zandrel_Widget ") + family + " --at 2026-06-10T09:00:00Z -o '" +
                     png.string() + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    std::ifstream in(png, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The eight bytes that open every PNG file; a missing or empty output fails here.
    EXPECT_TRUE(bytes.str().starts_with("\x89PNG\r\n\x1a\n")) << family;
  }
  EXPECT_EQ(zandrel("widget render Zandrel_Widget systemMedium").code, 2) << "no file named";
  EXPECT_EQ(zandrel("widget render Zandrel_Widget systemMedium -o x.png --mode sepia").code, 2);
  // A family the widget does not offer is bad input too.
  const auto r = zandrel("widget render Zandrel_Widget systemLarge -o '" + dir + "/x.png'");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("not offered"), std::string::npos) << r.out;
  // A refused family must leave no file behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(dir + "/x.png"));
}

}  // namespace
