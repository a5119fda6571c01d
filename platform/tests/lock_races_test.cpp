// The locks of the temporary files where another process's step falls between a file's opening and
// its lock: a sweep that removes a writer's new file before the writer locks it, and a name given
// to a live writer's file while a sweep opens the old one. This binary is linked with flock wrapped
// (--wrap=flock), so a test puts that step right before the lock is taken.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/atomic_file.h"
#include "platform/held_lock.h"
#include "platform/tests/test_support.h"

extern "C" int __real_flock(int fd, int operation);

namespace {

// Run before the next flock of the process whose file and operation it takes (true: done, not
// again); never within itself.
std::function<bool(const std::filesystem::path& file, int operation)> beforeLock;
thread_local bool inHook = false;

std::filesystem::path pathOf(int fd) {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
}

}  // namespace

extern "C" int __wrap_flock(int fd, int operation) {
  if (beforeLock && !inHook) {
    inHook = true;
    if (beforeLock(pathOf(fd), operation)) beforeLock = nullptr;
    inHook = false;
  }
  return __real_flock(fd, operation);
}

namespace platform {
namespace {

std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LockRacesTest : public test::DataDirTest {
 protected:
  void TearDown() override {
    beforeLock = nullptr;
    test::DataDirTest::TearDown();
  }
};

// A sweep that takes a writer's new temporary file before the writer has locked it removes it;
// the writer sees its file gone and makes another, and its write lands.
TEST_F(LockRacesTest, AWriterWhoseNewFileASweepRemovedMakesAnother) {
  const auto file = dataDir() / "store.json";
  std::filesystem::path taken;
  beforeLock = [&](const std::filesystem::path& locked, int operation) {
    if (operation != LOCK_EX || locked.filename().string().find(".tmp-") == std::string::npos) return false;
    taken = locked;
    EXPECT_TRUE(removeUnlessHeld(locked));  // unheld yet: a killed writer's, as far as a sweep can tell
    return true;
  };
  EXPECT_NO_THROW(writeFileAtomically(file, "landed"));
  EXPECT_FALSE(taken.empty());
  EXPECT_EQ(bytesOf(file), "landed");
  for (const auto& e : std::filesystem::directory_iterator(dataDir()))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// A sweep opened a killed writer's leftover; before it takes the lock, a live writer's file is
// given that name (the leftover removed by another sweep meanwhile). The sweep's lock is then on
// a file no longer there: it removes nothing, and the live writer's file stays.
TEST_F(LockRacesTest, ASweepRemovesNothingWhenTheNameWasGivenToAnotherFile) {
  const auto leftover = dataDir() / "store.json.tmp-999999-12345-abcdef";
  std::ofstream(leftover) << "a killed writer's";
  int live = -1;
  beforeLock = [&](const std::filesystem::path& locked, int operation) {
    if (operation != (LOCK_EX | LOCK_NB) || locked != leftover) return false;
    const auto fresh = dataDir() / "fresh";
    std::ofstream(fresh) << "a live writer's";
    live = ::open(fresh.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(__real_flock(live, LOCK_EX), 0);
    std::filesystem::rename(fresh, leftover);
    return true;
  };
  EXPECT_FALSE(removeUnlessHeld(leftover));
  ASSERT_GE(live, 0);
  EXPECT_EQ(bytesOf(leftover), "a live writer's");
  ::close(live);
}

}  // namespace
}  // namespace platform
