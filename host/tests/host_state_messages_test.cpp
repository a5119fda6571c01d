// A file of the played phone's state that is a directory: each command that meets it says which
// file, in one line, and goes on without it where it may set it aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/tests/host_program.h"

namespace {

using host::testing::zandrel;

class HostStateMessagesTest : public host::testing::FreshHomeTest {
 protected:
  HostStateMessagesTest() : FreshHomeTest("host-state-messages") {}
};

TEST_F(HostStateMessagesTest, AStateFileThatIsADirectoryIsNamed) {
  // Set aside as a damaged file is, and the command goes on as with none (0); the position
  // `location show` is asked for is only read, never set aside: it stops, naming the file (2).
  struct Case {
    const char* file;
    const char* command;
    int code;
  } cases[] = {
      {"Library/Alarms/alarms.json", "alarms list", 0},
      {"Library/Alarms/alarms.json", "notifications schedule --lat 21.4225 --lon 39.8262 --tz Asia/Riyadh", 0},
      {"simulated-position.json", "location show", 2},
      {"simulated-position.json", "app --lat 21.4225 --lon 39.8262", 0},
      {"Library/Host/widgets/Zandrel_Widget.systemMedium.json", "widget timeline Zandrel_Widget systemMedium", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const auto file = dir / c.file;
    std::filesystem::create_directories(file);
    auto r = zandrel(c.command);
    EXPECT_EQ(r.code, c.code) << r.out;
    // One line names the file and why.
    size_t named = 0;
    for (size_t at = 0; at < r.out.size();) {
      size_t end = r.out.find('\n', at);
      if (end == std::string::npos) end = r.out.size();
      const std::string line = r.out.substr(at, end - at);
      named += line.find(c.code == 0 ? file.filename().string() : file.string()) != std::string::npos &&
               (line.find("Is a directory") != std::string::npos || line.find("a directory") != std::string::npos);
      at = end + 1;
    }
    EXPECT_EQ(named, 1u) << r.out;
    EXPECT_EQ(r.out.find("basic_filebuf"), std::string::npos) << r.out;
    // No line of its own without saying whose it is (a failure's type goes under its message).
    EXPECT_EQ(r.out.find("\nplatform::PlatformException"), std::string::npos) << r.out;
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path())) {
      if (e.path().filename().string().starts_with(file.filename().string())) std::filesystem::remove_all(e.path());
    }
  }
}

// A damaged position file (not JSON, or no position) is set aside when the app starts, as the
// host's other state files are, and the app starts without it.
TEST_F(HostStateMessagesTest, ADamagedPositionIsSetAsideAtTheAppsStart) {
  for (const char* junk : {"{\"latitude\": ", "[1, 2]", "{\"latitude\": \"north\"}"}) {
    SCOPED_TRACE(junk);
    const auto file = dir / "simulated-position.json";
    { std::ofstream(file, std::ios::trunc) << junk; }
    auto r = zandrel("app --home '" + dir.string() + "' --at 2026-03-10T09:00:00Z");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("simulated-position.json ("), std::string::npos) << r.out;
    size_t asides = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      if (e.path().filename().string().starts_with("simulated-position.json.corrupt-")) {
        ++asides;
        std::filesystem::remove(e.path());
      }
    }
    EXPECT_EQ(asides, 1u);
  }
}

}  // namespace
