#include "platform/defaults_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "core/errors.h"
#include "core/json.h"
#include "platform/base64.h"
#include "platform/log.h"

namespace platform {

namespace {

constexpr std::string_view kFormat = "zandrel-defaults";

std::mutex& hookMutex() {
  static std::mutex m;
  return m;
}

DefaultsFile::FaultHook& hook() {
  static DefaultsFile::FaultHook h;
  return h;
}

void fault(std::string_view stage) {
  DefaultsFile::FaultHook h;
  {
    std::lock_guard lock(hookMutex());
    h = hook();
  }
  if (h) h(stage);
}

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file, int err = errno) {
  throw std::system_error(err, std::generic_category(), what + " " + file.string());
}

FileStamp stampOf(const struct stat& st) {
  FileStamp s;
  s.exists = true;
  s.device = uint64_t(st.st_dev);
  s.inode = uint64_t(st.st_ino);
  s.size = int64_t(st.st_size);
  s.modifiedNanos = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// An exclusive advisory lock on "<file>.lock", across processes (and across threads, since
// each holder opens its own descriptor). Released by the kernel if the holder dies.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& file) {
    auto lockPath = file.string() + ".lock";
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) fail("Cannot open lock", lockPath);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DefaultsFile::kLockTimeoutMs);
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        int err = errno;
        ::close(fd_);
        fail("Cannot lock", lockPath, err);
      }
      if (std::chrono::steady_clock::now() > deadline) {
        ::close(fd_);
        fail("Timed out waiting for the lock of", file, ETIMEDOUT);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }

 private:
  int fd_ = -1;
};

enum class ReadOutcome { ok, missing, corrupt };

struct RawRead {
  ReadOutcome outcome = ReadOutcome::missing;
  DefaultsValue::Dictionary values;
  FileStamp stamp;
  std::string problem;
};

// The last content this process read or wrote of each file, by its stamp: the suites a program
// opens over one file (and each new instance of one) decode it once while it is unchanged.
class DecodedFiles {
 public:
  static DecodedFiles& shared() {
    static DecodedFiles files;
    return files;
  }
  std::optional<DefaultsValue::Dictionary> find(const std::filesystem::path& file, const FileStamp& stamp) {
    std::lock_guard lock(mutex_);
    auto it = files_.find(file.native());
    if (it == files_.end() || it->second.stamp != stamp) return std::nullopt;
    return it->second.values;
  }
  void keep(const std::filesystem::path& file, const FileStamp& stamp, const DefaultsValue::Dictionary& values) {
    std::lock_guard lock(mutex_);
    files_.insert_or_assign(file.native(), Entry{stamp, values});
  }

 private:
  struct Entry {
    FileStamp stamp;
    DefaultsValue::Dictionary values;
  };
  std::mutex mutex_;
  std::map<std::string, Entry> files_;
};

RawRead readRaw(const std::filesystem::path& file) {
  RawRead r;
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return r;
    fail("Cannot open", file);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) fail("Cannot stat", file);
  r.stamp = stampOf(st);
  if (auto known = DecodedFiles::shared().find(file, r.stamp)) {
    r.values = std::move(*known);
    r.outcome = ReadOutcome::ok;
    return r;
  }
  std::string text;
  text.resize(size_t(st.st_size));
  size_t got = 0;
  while (got < text.size()) {
    ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("Cannot read", file);
    }
    if (n == 0) break;
    got += size_t(n);
  }
  text.resize(got);
  try {
    r.values = DefaultsFile::decode(text);
    r.outcome = ReadOutcome::ok;
    DecodedFiles::shared().keep(file, r.stamp, r.values);
  } catch (const core::FormatError& e) {
    r.outcome = ReadOutcome::corrupt;
    r.problem = e.message();
  }
  return r;
}

std::filesystem::path setAsideName(const std::filesystem::path& file) {
  auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
  std::filesystem::path base = file.string() + ".corrupt-" + stamp;
  auto candidate = base;
  for (int n = 2; std::filesystem::exists(candidate); ++n) candidate = base.string() + "-" + std::to_string(n);
  return candidate;
}

// Called with the lock held.
std::filesystem::path setAside(const std::filesystem::path& file, const std::string& problem) {
  auto target = setAsideName(file);
  if (::rename(file.c_str(), target.c_str()) != 0) fail("Cannot set aside", file);
  log(LogLevel::error, "platform.defaults",
      "Unreadable store " + file.filename().string() + " (" + problem + "); set aside as " + target.filename().string() +
          ", starting empty");
  return target;
}

// Returns the stamp of what it wrote, taken from its own descriptor: a stat after the rename
// could already see another process's newer file and hide that change from us.
FileStamp writeAtomically(const std::filesystem::path& file, const std::string& text) {
  auto tmp = std::filesystem::path(file.string() + ".tmp");
  Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (fd.get() < 0) fail("Cannot create", tmp);
  fault("write");
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("Cannot write", tmp);
    }
    done += size_t(n);
  }
  fault("sync");
  if (::fsync(fd.get()) != 0) fail("Cannot flush", tmp);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) fail("Cannot stat", tmp);
  if (::close(fd.release()) != 0) fail("Cannot close", tmp);
  fault("rename");
  // The rename is atomic; it reaches the disk with the filesystem's next commit. Flushing the
  // directory too would make every write wait for two flushes, and after a power cut the old
  // content is as acceptable as it is during the write.
  if (::rename(tmp.c_str(), file.c_str()) != 0) fail("Cannot replace", file);
  return stampOf(st);
}

// --- encoding ---

core::Json encodeValue(const DefaultsValue& v) {
  using Kind = DefaultsValue::Kind;
  switch (v.kind()) {
    case Kind::boolean: return *v.asBool();
    case Kind::integer: return *v.asInt();
    case Kind::real: {
      double d = *v.asReal();
      if (std::isnan(d)) return core::Json{{"$real", "nan"}};
      if (std::isinf(d)) return core::Json{{"$real", d > 0 ? "inf" : "-inf"}};
      return d;
    }
    case Kind::string: return *v.asString();
    case Kind::data: return core::Json{{"$data", base64Encode(*v.asData())}};
    case Kind::date: return core::Json{{"$date", v.asDate()->microsecondsSinceEpoch()}};
    case Kind::array: {
      core::Json a = core::Json::array();
      for (const auto& e : *v.asArray()) a.push_back(encodeValue(e));
      return a;
    }
    case Kind::dictionary: {
      core::Json o = core::Json::object();
      for (const auto& [k, e] : *v.asDictionary()) o[k] = encodeValue(e);
      return core::Json{{"$dict", std::move(o)}};
    }
  }
  return nullptr;
}

DefaultsValue decodeValue(const core::Json& j, const std::string& where) {
  auto bad = [&](const std::string& why) { return core::FormatError("defaults." + why + ": at " + where); };
  switch (j.type()) {
    case core::Json::value_t::boolean: return DefaultsValue(j.get<bool>());
    case core::Json::value_t::number_integer: return DefaultsValue(j.get<int64_t>());
    case core::Json::value_t::number_unsigned:
      if (j.get<uint64_t>() > uint64_t(INT64_MAX)) throw bad("int: integer out of range");
      return DefaultsValue(int64_t(j.get<uint64_t>()));
    case core::Json::value_t::number_float: return DefaultsValue(j.get<double>());
    case core::Json::value_t::string: return DefaultsValue(j.get<std::string>());
    case core::Json::value_t::array: {
      DefaultsValue::Array a;
      a.reserve(j.size());
      for (size_t i = 0; i < j.size(); ++i) a.push_back(decodeValue(j[i], where + "[" + std::to_string(i) + "]"));
      return DefaultsValue(std::move(a));
    }
    case core::Json::value_t::object: {
      if (j.size() != 1) throw bad("tag: an object must be one tagged value");
      auto first = j.begin();
      const std::string tag = first.key();
      const core::Json& body = first.value();
      if (tag == "$data") {
        if (!body.is_string()) throw bad("data: not a string");
        auto bytes = base64Decode(body.get<std::string>());
        if (!bytes) throw bad("data: not base64");
        return DefaultsValue(std::move(*bytes));
      }
      if (tag == "$date") {
        if (!body.is_number_integer()) throw bad("date: not an integer");
        return DefaultsValue(core::DateTime::fromMicrosecondsSinceEpoch(body.get<int64_t>(), true));
      }
      if (tag == "$real") {
        auto s = body.is_string() ? body.get<std::string>() : std::string();
        if (s == "nan") return DefaultsValue(std::nan(""));
        if (s == "inf") return DefaultsValue(HUGE_VAL);
        if (s == "-inf") return DefaultsValue(-HUGE_VAL);
        throw bad("real: unknown special value");
      }
      if (tag == "$dict") {
        if (!body.is_object()) throw bad("dict: not an object");
        DefaultsValue::Dictionary d;
        for (const auto& [k, e] : body.items()) d.emplace(k, decodeValue(e, where + "." + k));
        return DefaultsValue(std::move(d));
      }
      throw bad("tag: unknown tag " + tag);
    }
    default:
      throw bad("value: null or binary is not a value");
  }
}

}  // namespace

std::string DefaultsFile::encode(const DefaultsValue::Dictionary& values) {
  core::Json body = core::Json::object();
  for (const auto& [k, v] : values) body[k] = encodeValue(v);
  core::Json doc = {{"format", kFormat}, {"version", 1}, {"values", std::move(body)}};
  try {
    return doc.dump();
  } catch (const core::Json::type_error& e) {
    // dump refuses invalid UTF-8 in a key or a string.
    throw core::ArgumentError("Text is not valid UTF-8", "value", e.what());
  }
}

DefaultsValue::Dictionary DefaultsFile::decode(std::string_view text) {
  auto doc = core::Json::parse(text, nullptr, false);
  if (doc.is_discarded()) throw core::FormatError("defaults.json: not JSON");
  auto format = doc.is_object() ? doc.find("format") : doc.end();
  if (!doc.is_object() || format == doc.end() || !format->is_string() || format->get<std::string>() != kFormat) {
    throw core::FormatError("defaults.format: not a defaults file");
  }
  if (!doc.contains("version") || doc["version"] != 1) throw core::FormatError("defaults.version: unknown version");
  if (!doc.contains("values") || !doc["values"].is_object()) throw core::FormatError("defaults.values: missing");
  DefaultsValue::Dictionary out;
  for (const auto& [k, v] : doc["values"].items()) out.emplace(k, decodeValue(v, k));
  return out;
}

void DefaultsFile::setFaultHook(FaultHook h) {
  std::lock_guard lock(hookMutex());
  hook() = std::move(h);
}

FileStamp DefaultsFile::stamp() const {
  struct stat st {};
  if (::stat(file_.c_str(), &st) != 0) return {};
  return stampOf(st);
}

DefaultsFile::Contents DefaultsFile::read() const {
  auto r = readRaw(file_);
  if (r.outcome != ReadOutcome::corrupt) return {std::move(r.values), r.stamp, std::nullopt};
  // Set aside under the lock, after a second look: a writer may have just replaced it.
  FileLock lock(file_);
  r = readRaw(file_);
  if (r.outcome != ReadOutcome::corrupt) return {std::move(r.values), r.stamp, std::nullopt};
  auto moved = setAside(file_, r.problem);
  return {{}, {}, moved};
}

DefaultsFile::Contents DefaultsFile::update(const std::function<void(DefaultsValue::Dictionary&)>& edit) const {
  if (auto dir = file_.parent_path(); !dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw std::system_error(ec, "Cannot create " + dir.string());
  }
  FileLock lock(file_);
  auto r = readRaw(file_);
  Contents out;
  if (r.outcome == ReadOutcome::corrupt) {
    out.setAside = setAside(file_, r.problem);
    r.values.clear();
  }
  edit(r.values);
  auto text = encode(r.values);
  out.stamp = writeAtomically(file_, text);
  DecodedFiles::shared().keep(file_, out.stamp, r.values);
  out.values = std::move(r.values);
  return out;
}

}  // namespace platform
