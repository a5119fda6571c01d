// `render --all` draws each view as its own `render` does: the same bytes, so nothing one view
// leaves in the process reaches the next; and a view that aborts is reported, not fatal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/tests/host_program.h"

namespace {

using host::testing::zandrel;

class RenderAllTest : public host::testing::FreshHomeTest {
 protected:
  RenderAllTest() : FreshHomeTest("render-all") {}
  static std::string bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(RenderAllTest, EachViewIsDrawnAsItsOwnRenderDrawsIt) {
  setenv("TZ", "Europe/London", 1);
  const std::string at = "--at 2026-03-10T09:30:00Z";
  auto all = zandrel("render --all --lang de " + at + " --out-dir '" + (dir / "all").string() + "'");
  EXPECT_NE(all.out.find("views in de"), std::string::npos) << all.out.substr(0, 2000);
  // No text cut that is not accepted, no character without a glyph, no view failed.
  EXPECT_EQ(all.code, 0) << all.out.substr(all.out.size() > 4000 ? all.out.size() - 4000 : 0);
  // Views that keep state of their own (stores, feature flags, the device's zone), drawn after
  // others in the listing; --at only for those without a moment of their own (as --all does).
  const std::pair<const char*, bool> views[] = {
      {"prayers.manual-location", true}, {"activity-centre", true}, {"calculation-method", true},
      {"ramadan", true},                 {"fajr-smart-alarm", true}, {"notifications", true},
      {"tracker-tutorial", false},       {"tracker", false},         {"calendar-sheet", false},
      // A flag from the host's image service, a shuffled carousel, log entries stamped when the
      // view starts.
      {"welcome-new-country", true},     {"partner-banners", true},  {"log-viewer", true}};
  for (const auto& [view, atToo] : views) {
    SCOPED_TRACE(view);
    const auto alone = dir / (std::string(view) + ".png");
    auto r = zandrel(std::string("render ") + view + " --lang de " + (atToo ? at : "") + " -o '" + alone.string() + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string one = bytes(alone), listed = bytes(dir / "all" / (std::string(view) + ".de.png"));
    EXPECT_FALSE(one.empty());
    EXPECT_TRUE(one == listed) << "the picture of --all differs from the view's own";
  }
  unsetenv("TZ");
}

TEST_F(RenderAllTest, AViewWithATabOfItsOwnDrawsEveryTab) {
  for (const char* tab : {"prayers", "friends", "fasting"}) {
    auto r = zandrel(std::string("render activity-centre --tab ") + tab + " -o '" + (dir / "centre.png").string() + "'");
    EXPECT_EQ(r.code, 0) << tab << ": " << r.out;
  }
}

}  // namespace
