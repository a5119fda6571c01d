// A file of the played phone's state that is a directory: each command that meets it says which
// file, in one line, and goes on without it where it may set it aside.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

// What a command met, said for what it is: a file to put that is a pipe, a device or a folder
// (never read, so never waited on); the reason the watch's copy was not written, on the line
// that says so; a location update without a position, at once and with no error; what
// native-log stored.
TEST_F(HostStateMessagesTest, EachMessageSaysWhatItMet) {
  const auto pipe = dir / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string none = (dir / "none").string();
  struct Case {
    std::string command;
    int code;
    std::string last;  // the output's last line
  } cases[] = {
      {"files put '" + pipe.string() + "'", 2,
       "zandrel files: " + pipe.string() + " is a named pipe (FIFO), not a regular file"},
      {"files put /dev/zero", 2, "zandrel files: /dev/zero is a character device, not a regular file"},
      {"files put '" + dir.string() + "'", 2, "zandrel files: " + dir.string() + " is a directory, not a file"},
      {"files put '" + none + "'", 2, "zandrel files: no such file: " + none},
      {"location refresh", 0, "Country: - (-)"},
      {"native-log 'widget reloaded' --level warning", 0,
       R"(Stored for the app in "nativeLogs" of the app group group.com.zandrel: {"message":"widget reloaded","category":"[NATIVE] [Host]","level":"warning","timestamp":")"},
      {"watch sync", 1,
       "zandrel watch: the phone's record was not written to " + (dir / "Watch").string() +
           "/AppGroups/group.com.zandrel.watchapp/Library/Preferences/group.com.zandrel.watchapp.json (Not a "
           "directory)"},
  };
  // The watch's folder cannot be made: a file stands in its place.
  std::ofstream(dir / "Watch") << "not a folder";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto r = zandrel(c.command, "timeout 60 ");
    EXPECT_EQ(r.code, c.code) << r.out;
    std::string out = r.out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    const std::string last = out.substr(out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
    EXPECT_EQ(last.substr(0, c.last.size()), c.last) << r.out;
    EXPECT_EQ(r.out.find("[error]"), c.command.starts_with("watch") ? 0u : std::string::npos) << r.out;
  }
  const auto refresh = zandrel("location refresh");
  EXPECT_EQ(refresh.out.substr(0, refresh.out.find('\n')),
            "No position was available: the device has never had one (zandrel location set --lat L --lon L places "
            "it).");
}

// A file name holding a control character would split its `files list` line: `files put` and
// `files pick` refuse it in one line (2), nothing lands in the folder, and a name the folder got
// from elsewhere is listed escaped, on its line.
TEST_F(HostStateMessagesTest, AFileNameWithAControlCharacterIsRefusedInOneLine) {
  const auto source = dir / "source";
  std::filesystem::create_directories(source);
  struct Case {
    std::string name, shown;
  } cases[] = {
      {"a\nb.txt", "'a\\nb.txt'"},
      {"tab\tc.txt", "'tab\\tc.txt'"},
      {"bell\a.txt", "'bell\\x07.txt'"},
      {"del\x7f.txt", "'del\\x7f.txt'"},
      {"next\xc2\x85line.txt", "'next\\u0085line.txt'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    { std::ofstream(source / c.name) << "x"; }
    auto put = zandrel("files put '" + (source / c.name).string() + "'");
    EXPECT_EQ(put.code, 2) << put.out;
    EXPECT_EQ(put.out, "zandrel files: not a file name the folder takes: " + c.shown + "\n");
    auto pick = zandrel("files pick '" + c.name + "'");
    EXPECT_EQ(pick.code, 2) << pick.out;
    EXPECT_EQ(pick.out, "zandrel files: not a plain file name: " + c.shown + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "Files"));
  std::filesystem::create_directories(dir / "Files");
  { std::ofstream(dir / "Files" / "a\nb.txt") << "x"; }
  auto list = zandrel("files list");
  EXPECT_EQ(list.code, 0) << list.out;
  EXPECT_EQ(list.out, "a\\nb.txt  1 bytes\n");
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
