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
  // Nothing failed in a view either: the host's channels and vendor stand-ins answer, as for `app`.
  for (const char* error : {"[error]", "[ERROR]"}) {
    const size_t at = all.out.find(error);
    EXPECT_EQ(at, std::string::npos) << all.out.substr(at == std::string::npos ? 0 : at, 300);
  }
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

// A view is drawn once it has settled: its entrance over, the same picture as eight seconds on,
// and not its first frame (the page not there yet), which --advance 0 still draws.
TEST_F(RenderAllTest, AViewIsDrawnOnceItsEntranceHasRun) {
  auto draw = [&](const std::string& view, const std::string& moment, const std::string& name) {
    const auto file = dir / name;
    auto r =
        zandrel("render " + view + " --at 2026-03-10T09:30:00Z " + moment + " -o '" + file.string() + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    return bytes(file);
  };
  for (const char* view : {"onboarding-v9.hijri-age", "onboarding-v9.routine"}) {
    SCOPED_TRACE(view);
    const std::string settled = draw(view, "", "settled.png");
    ASSERT_FALSE(settled.empty());
    EXPECT_TRUE(settled == draw(view, "--advance 8000", "later.png"))
        << "the picture is not of the settled view";
    EXPECT_FALSE(settled == draw(view, "--advance 0", "first.png")) << "--advance 0 draws the first frame";
  }
}

// A screen reader meets what the app shows it: a sheet over its route's barrier (not the tab
// under it), each of the log viewer's entries a node of its own.
TEST_F(RenderAllTest, AScreenReaderMeetsTheSheetAloneAndEachLogEntryByItself) {
  auto modal = zandrel("render notification-modal.fajr --semantics --at 2026-03-10T09:30:00Z");
  ASSERT_EQ(modal.code, 0) << modal.out;
  EXPECT_NE(modal.out.find("button \"Fajr: Silent\""), std::string::npos) << modal.out;
  EXPECT_EQ(modal.out.find("until Dhuhr"), std::string::npos) << "the tab under the sheet is read:\n"
                                                              << modal.out;
  auto log = zandrel("render log-viewer --semantics --at 2026-03-10T09:30:00Z");
  ASSERT_EQ(log.code, 0) << log.out;
  std::istringstream lines(log.out);
  int entries = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Widget timeline reloaded") == std::string::npos) continue;
    ++entries;
    EXPECT_EQ(line.find("Scheduled 35 prayer notifications"), std::string::npos) << line;
  }
  EXPECT_EQ(entries, 1) << log.out;
}

TEST_F(RenderAllTest, AViewWithATabOfItsOwnDrawsEveryTab) {
  for (const char* tab : {"prayers", "friends", "fasting"}) {
    auto r = zandrel(std::string("render activity-centre --tab ") + tab + " -o '" + (dir / "centre.png").string() + "'");
    EXPECT_EQ(r.code, 0) << tab << ": " << r.out;
  }
}

}  // namespace
