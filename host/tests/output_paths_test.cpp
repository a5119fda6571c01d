// Where a picture goes (-o): a regular file is replaced whole, a device or a pipe that is
// already there is written in place and stays what it was, a directory is refused before
// anything is drawn. Each command its own process; no root needed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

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

}  // namespace
