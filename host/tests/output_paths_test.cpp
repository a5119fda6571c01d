// Where a picture goes (-o): a regular file is replaced whole, a device or a pipe that is
// already there is written in place and stays what it was, a directory is refused before
// anything is drawn; what is made has the user's umask, what is replaced keeps its mode; a name
// of the longest a file system takes is written. Each command its own process; no root needed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/tests/host_program.h"

namespace {

using host::testing::zandrel;

class OutputPathsTest : public host::testing::FreshHomeTest {
 protected:
  OutputPathsTest() : FreshHomeTest("output-paths") {}
  static bool isPng(const std::string& bytes) { return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0; }
};

TEST_F(OutputPathsTest, ADeviceOrAPipeIsWrittenInPlaceADirectoryRefusedAFileReplaced) {
  const char* commands[] = {
      "render shield",
      "widget render Zandrel_Widget systemMedium --placeholder --at 2026-06-10T09:00:00Z",
  };
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    auto r = zandrel(std::string(command) + " -o /dev/null");
    EXPECT_EQ(r.code, 0) << r.out;
    struct stat st {};
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    // A pipe: the picture comes through it, and the pipe stays a pipe.
    const auto fifo = dir / "picture.fifo";
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
      int fd = open(fifo.c_str(), O_RDONLY);
      if (fd < 0) return;
      char buf[65536];
      for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) received.append(buf, size_t(n));
      close(fd);
    });
    r = zandrel(std::string(command) + " -o '" + fifo.string() + "'");
    // Lets the reader go should the command never have opened the pipe.
    if (int w = open(fifo.c_str(), O_WRONLY | O_NONBLOCK); w >= 0) close(w);
    reader.join();
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(isPng(received)) << received.size();
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // A directory: refused in one line, nothing drawn into it.
    const auto folder = dir / "pictures";
    std::filesystem::create_directories(folder);
    r = zandrel(std::string(command) + " -o '" + folder.string() + "'");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    // A regular file: replaced whole, nothing left beside it.
    const auto file = folder / "x.png";
    std::ofstream(file) << "an older picture";
    r = zandrel(std::string(command) + " -o '" + file.string() + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    std::stringstream bytes;
    bytes << std::ifstream(file, std::ios::binary).rdbuf();
    EXPECT_TRUE(isPng(bytes.str()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(folder);
  }
}

// A name the file system takes (255 bytes) is written whole, a picture's and a file put in the
// phone's Files folder alike, though the temporary file beside it could not take its name whole.
TEST_F(OutputPathsTest, ANameTheFileSystemTakesIsWritten) {
  const std::string name(251, 'q');
  const auto local = dir / "local" / (name + ".txt");
  std::filesystem::create_directories(local.parent_path());
  std::ofstream(local) << "the user's";
  auto put = zandrel("files put '" + local.string() + "'");
  EXPECT_EQ(put.code, 0) << put.out;
  std::ifstream kept(dir / "Files" / local.filename());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's");
  const auto picture = dir / "pictures" / (name + ".png");
  auto r = zandrel("render prayers -o '" + picture.string() + "'");
  EXPECT_EQ(r.code, 0) << r.out;
  std::ifstream drawn(picture, std::ios::binary);
  EXPECT_TRUE(isPng(std::string(std::istreambuf_iterator<char>(drawn), {})));
  for (const auto& folder : {dir / "Files", dir / "pictures"}) {
    for (const auto& e : std::filesystem::directory_iterator(folder))
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  }
}

// A picture a command is told to write is made as every tool makes a file, 0666 less the umask
// the user ran it with (the program's own umask keeps its stores private), the folders it makes
// 0777 less it; a file it replaces keeps its permissions. The data directory stays the user's alone.
TEST_F(OutputPathsTest, APictureIsMadeByTheUsersUmaskAndAReplacedOneKeepsItsMode) {
  const auto home = dir / "home";
  auto modeOf = [](const std::filesystem::path& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  };
  const char* commands[] = {
      "render prayers",
      "widget render Zandrel_Widget systemMedium --placeholder --at 2026-06-10T09:00:00Z",
  };
  for (const char* command : commands) {
    for (int umask : {0000, 0002, 0022, 0027, 0077}) {
      char set[32];
      std::snprintf(set, sizeof set, "umask %03o; ", umask);
      SCOPED_TRACE(std::string(set) + command);
      const std::string env = set + ("ZANDREL_HOME='" + home.string() + "' ");
      const auto folder = dir / "pictures" / "new";
      const auto file = folder / "picture.png";
      std::filesystem::remove_all(dir / "pictures");
      auto r = zandrel(std::string(command) + " -o '" + file.string() + "'", env);
      EXPECT_EQ(r.code, 0) << r.out;
      EXPECT_EQ(modeOf(file), 0666 & ~umask);
      EXPECT_EQ(modeOf(folder), 0777 & ~umask);
      EXPECT_EQ(modeOf(dir / "pictures"), 0777 & ~umask);
      // Replaced: the bytes are new, the permissions the user gave it stay.
      for (int kept : {0600, 0640, 0664}) {
        ASSERT_EQ(chmod(file.c_str(), mode_t(kept)), 0);
        r = zandrel(std::string(command) + " -o '" + file.string() + "'", env);
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(modeOf(file), kept);
      }
    }
  }
  // A walk's pictures and the folder it makes for them.
  for (int umask : {0002, 0077}) {
    char set[32];
    std::snprintf(set, sizeof set, "umask %03o; ", umask);
    SCOPED_TRACE(set);
    const auto folder = dir / "walk" / std::to_string(umask);
    auto r = zandrel("onboarding walk v9 --stop-at why_zandrel --out-dir '" + folder.string() + "'",
                     set + ("TMPDIR='" + dir.string() + "' "));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(modeOf(folder), 0777 & ~umask);
    size_t pictures = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      ++pictures;
      EXPECT_EQ(modeOf(e.path()), 0666 & ~umask) << e.path();
    }
    EXPECT_GE(pictures, 2u);
  }
  std::vector<std::string> open;
  ASSERT_TRUE(std::filesystem::exists(home));
  for (const auto& e : std::filesystem::recursive_directory_iterator(home)) {
    if ((e.symlink_status().permissions() & (std::filesystem::perms::group_all | std::filesystem::perms::others_all)) !=
        std::filesystem::perms::none)
      open.push_back(e.path().string());
  }
  EXPECT_EQ(open, std::vector<std::string>{});
}

}  // namespace
