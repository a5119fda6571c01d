// Power loss under the stores that keep whole files (the user-defaults files, the host's state
// files): a test layer over the disk keeps what each fsync made durable (a file's content, a
// directory's entries) and, at a cut, puts the directory back to exactly that, as a machine that
// lost its page cache would find it. Every store must then open to its last synced content: what
// a write acknowledged survives, a write cut off part-way leaves the old content, and no file is
// torn or unreadable.
//
// This binary is linked with fsync wrapped (--wrap=fsync), so every fsync of the layers below
// passes through the layer first.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "platform/atomic_file.h"
#include "platform/defaults_file.h"
#include "platform/host_state_file.h"
#include "platform/tests/test_support.h"

extern "C" int __real_fsync(int fd);

namespace platform {
namespace {

// What the disk holds for sure, as of the last fsync of each file and of the directory.
class DurableDisk {
 public:
  static DurableDisk*& current() {
    static DurableDisk* disk = nullptr;
    return disk;
  }

  explicit DurableDisk(std::filesystem::path dir) : dir_(std::filesystem::canonical(dir)) {
    std::lock_guard lock(mutex_);
    entries_ = listing();
    for (const auto& [name, inode] : entries_) content_[inode] = read(dir_ / name);
    current() = this;
  }
  ~DurableDisk() { current() = nullptr; }

  void synced(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return;
    std::lock_guard lock(mutex_);
    if (S_ISDIR(st.st_mode)) {
      char link[64];
      std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
      std::error_code ec;
      if (std::filesystem::read_symlink(link, ec) == dir_) entries_ = listing();
      return;
    }
    std::string text(size_t(st.st_size), '\0');
    ssize_t n = ::pread(fd, text.data(), text.size(), 0);
    text.resize(n > 0 ? size_t(n) : 0);
    content_[st.st_ino] = std::move(text);
  }

  // The power goes: the directory as its last fsync left it, each file as its own last fsync did
  // (a file never synced is empty).
  void cut() {
    std::lock_guard lock(mutex_);
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      if (e.is_regular_file()) std::filesystem::remove(e.path());
    }
    std::map<std::string, ino_t> fresh;
    for (const auto& [name, inode] : entries_) {
      auto it = content_.find(inode);
      std::ofstream(dir_ / name, std::ios::binary) << (it != content_.end() ? it->second : std::string());
    }
    // The directory as written back is the durable state now.
    entries_ = listing();
    std::map<ino_t, std::string> content;
    for (const auto& [name, inode] : entries_) content[inode] = read(dir_ / name);
    content_ = std::move(content);
  }

 private:
  std::map<std::string, ino_t> listing() const {
    std::map<std::string, ino_t> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      struct stat st {};
      if (e.is_regular_file() && ::stat(e.path().c_str(), &st) == 0) out[e.path().filename().string()] = st.st_ino;
    }
    return out;
  }
  static std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path dir_;
  std::mutex mutex_;
  std::map<std::string, ino_t> entries_;
  std::map<ino_t, std::string> content_;
};

}  // namespace
}  // namespace platform

extern "C" int __wrap_fsync(int fd) {
  int rc = __real_fsync(fd);
  if (rc == 0) {
    if (auto* disk = platform::DurableDisk::current()) disk->synced(fd);
  }
  return rc;
}

namespace platform {
namespace {

struct PowerCut {};

class PowerLossTest : public test::DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    dir = dataDir() / "store";
    std::filesystem::create_directories(dir);
    disk.emplace(dir);
  }
  void TearDown() override {
    setFileFaultHook(nullptr);
    disk.reset();
    DataDirTest::TearDown();
  }
  // The power goes at `stage` of the next write (before it happens).
  void cutAt(std::string stage) {
    setFileFaultHook([stage](std::string_view at) {
      if (at == stage) throw PowerCut{};
    });
  }

  std::filesystem::path dir;
  std::optional<DurableDisk> disk;
};

constexpr const char* kStages[] = {"write", "sync", "rename", "sync directory"};

TEST_F(PowerLossTest, ADefaultsFileOpensToItsLastSyncedContent) {
  DefaultsFile file(dir / "suite.json");
  auto value = [&]() -> std::optional<int64_t> {
    auto c = file.read();
    EXPECT_FALSE(c.setAside) << "a torn file";
    auto it = c.values.find("n");
    if (it == c.values.end()) return std::nullopt;
    return it->second.asInt();
  };
  // Acknowledged, then the power goes: the write is there.
  file.update([](DefaultsValue::Dictionary& v) { v.insert_or_assign("n", DefaultsValue(int64_t(1))); });
  disk->cut();
  EXPECT_EQ(value(), 1);
  for (const char* stage : kStages) {
    SCOPED_TRACE(stage);
    cutAt(stage);
    EXPECT_THROW(file.update([](DefaultsValue::Dictionary& v) { v.insert_or_assign("n", DefaultsValue(int64_t(2))); }),
                 PowerCut);
    setFileFaultHook(nullptr);
    disk->cut();
    // Cut off before the directory was flushed: the write never happened.
    EXPECT_EQ(value(), 1);
  }
  file.update([](DefaultsValue::Dictionary& v) { v.insert_or_assign("n", DefaultsValue(int64_t(3))); });
  disk->cut();
  EXPECT_EQ(value(), 3);
}

TEST_F(PowerLossTest, AHostStateFileOpensToItsLastSyncedContent) {
  const auto file = dir / "centre.json";
  writeHostStateFile(file, core::Json{{"n", 1}});
  disk->cut();
  EXPECT_EQ(readHostStateFile(file), (core::Json{{"n", 1}}));
  for (const char* stage : kStages) {
    SCOPED_TRACE(stage);
    cutAt(stage);
    EXPECT_THROW(writeHostStateFile(file, core::Json{{"n", 2}}), PowerCut);
    setFileFaultHook(nullptr);
    disk->cut();
    EXPECT_EQ(readHostStateFile(file), (core::Json{{"n", 1}}));
  }
  updateHostStateFile(file, [](core::Json& doc) {
    doc["n"] = 3;
    return true;
  });
  disk->cut();
  EXPECT_EQ(readHostStateFile(file), (core::Json{{"n", 3}}));
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    EXPECT_FALSE(e.path().filename().string().find(".corrupt-") != std::string::npos) << e.path();
  }
}

// An entry the reader leaves out is kept in the sidecar before the file is written without it: a
// cut at any step of either write leaves it in one of the two, and the rest of the file whole.
TEST_F(PowerLossTest, AnEntryLeftOutIsInTheFileOrItsSidecarAfterACut) {
  const auto path = dir / "suite.json";
  const std::string bad = R"(["{{{",5,null])";
  auto holds = [](const std::filesystem::path& p, const std::string& part) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {}).find(part) != std::string::npos;
  };
  for (int write = 0; write < 2; ++write) {
    for (const char* stage : kStages) {
      SCOPED_TRACE(std::to_string(write) + " " + stage);
      std::filesystem::remove(DefaultsFile::droppedValuesFile(path));
      writeFileAtomically(path, R"({"format":"zandrel-defaults","version":1,"values":{"keep":1,"bad":)" + bad + "}}");
      int writes = 0;
      setFileFaultHook([&, stage](std::string_view at) {
        if (at == "write") ++writes;
        if (writes == write + 1 && at == stage) throw PowerCut{};
      });
      EXPECT_THROW(DefaultsFile(path).read(), PowerCut);
      setFileFaultHook(nullptr);
      disk->cut();
      const auto sidecar = DefaultsFile::droppedValuesFile(path);
      const bool inSidecar = std::filesystem::exists(sidecar) && holds(sidecar, "\"key\":\"bad\"");
      EXPECT_TRUE(inSidecar || holds(path, bad));
      auto c = DefaultsFile(path).read();
      EXPECT_FALSE(c.setAside);
      EXPECT_EQ(c.values.count("keep"), 1u);
      EXPECT_TRUE(holds(sidecar, "\"key\":\"bad\""));  // the read after the cut kept it
    }
  }
}

}  // namespace
}  // namespace platform
