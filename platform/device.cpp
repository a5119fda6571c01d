/*
 * Answers questions about the device from one process-wide DeviceInfo, filled from the host
 * machine on first use unless setInfo came earlier. The version and clock checks go through
 * info(), so they follow whatever was set. The memory figures do not use it: they are read afresh
 * from the kernel's files on each call, against a separately stored process limit.
 */
#include "platform/device.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <optional>
#include <string_view>

#include "platform/intl.h"

#ifndef ZANDREL_VERSION
#define ZANDREL_VERSION "0.0.0"
#endif
#ifndef ZANDREL_BUILD_NUMBER
#define ZANDREL_BUILD_NUMBER "1"
#endif

namespace platform {

namespace {

// Empty until info() or setInfo fills it. Access takes no lock, so callers must keep to one
// thread.
std::optional<DeviceInfo>& stored() {
  static std::optional<DeviceInfo> info;
  return info;
}

std::string trim(std::string s) {
  // The unsigned char parameter matters: std::isspace is undefined for negative values, which
  // bytes above 127 would be where char is signed.
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

// Plain reads: a short-lived program that asks for the device's facts never opens a stream.
std::string readFirstLine(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[256];
  ssize_t n;
  do {
    // A single read fills at most 256 bytes, so a longer first line is cut there. Failure and an
    // empty file both end as an empty string.
    n = ::read(fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n <= 0) return {};
  std::string_view text(buffer, size_t(n));
  return trim(std::string(text.substr(0, text.find('\n'))));
}

// "de_DE.UTF-8@euro" -> "de-DE"; "" for C/POSIX and for anything not shaped like a locale.
std::string posixToTag(std::string_view posix) {
  auto cut = posix.find_first_of(".@");
  if (cut != std::string_view::npos) posix = posix.substr(0, cut);
  // The suffix is cut before this test, so "C.UTF-8" is skipped just like "C".
  if (posix.empty() || posix == "C" || posix == "POSIX") return {};
  std::string tag(posix);
  std::replace(tag.begin(), tag.end(), '_', '-');
  bool ok = std::all_of(tag.begin(), tag.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
  return ok ? tag : std::string();
}

}  // namespace

std::vector<std::string> Device::localesFromEnvironment() {
  std::vector<std::string> out;
  auto add = [&](std::string_view posix) {
    auto tag = posixToTag(posix);
    if (!tag.empty() && std::find(out.begin(), out.end(), tag) == out.end()) out.push_back(tag);
  };
  // LANGUAGE is a colon-separated list in order of preference, so its entries come before the
  // single locale below. With LANGUAGE "de:en" and LANG "de_DE.UTF-8" the result is de, en, de-DE.
  // Empty entries and repeats are dropped by add.
  if (const char* language = std::getenv("LANGUAGE")) {
    std::string_view rest(language);
    while (!rest.empty()) {
      auto colon = rest.find(':');
      add(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // A variable set to an empty string counts as unset, and the next name is tried.
    if (const char* v = std::getenv(name); v && *v) {
      add(v);
      break;  // the first one set is the one in force
    }
  }
  if (out.empty()) out.push_back("en-US");
  return out;
}

DeviceInfo Device::hostDefaults() {
  DeviceInfo info;
  struct utsname un {};
  if (uname(&un) == 0) {
    info.systemName = un.sysname;
    info.systemVersion = un.release;
  }
  info.model = readFirstLine("/sys/devices/virtual/dmi/id/product_name");
  // An unreadable or blank product name falls back to the kernel's name, so model is never empty.
  if (info.model.empty()) info.model = info.systemName.empty() ? "unknown" : info.systemName;
  info.isPhysicalDevice = true;
  info.appVersion = ZANDREL_VERSION;
  info.buildNumber = ZANDREL_BUILD_NUMBER;
  info.preferredLocales = localesFromEnvironment();
  if (const char* hours = std::getenv("ZANDREL_HOURS")) {
    // Any value other than "24" or "12" leaves the switch unset, and the locale decides.
    if (std::string_view(hours) == "24") info.use24HourTime = true;
    if (std::string_view(hours) == "12") info.use24HourTime = false;
  }
  return info;
}

const DeviceInfo& Device::info() {
  auto& s = stored();
  // The environment is read once, here; later changes to it do not show. The returned reference
  // stays valid across setInfo but then shows the new values.
  if (!s) s = hostDefaults();
  return *s;
}

bool Device::systemVersionAtLeast(int major) {
  const auto& i = info();
  if (i.systemName != "iOS" && i.systemName != "iPadOS" && i.systemName != "watchOS") return true;
  int version = 0;
  // Takes the leading digits only: "17.4" goes 1, 17 and stops at the dot. A version without
  // leading digits counts as 0.
  for (char c : i.systemVersion) {
    if (c < '0' || c > '9') break;
    version = version * 10 + (c - '0');
    // Stops long before a long run of digits could overflow the int.
    if (version > 1000) break;
  }
  return version >= major;
}

// front() relies on the list never being empty, which localesFromEnvironment and setInfo both
// ensure.
bool Device::uses24HourTime() { return uses24HourTime(info().preferredLocales.front()); }

bool Device::uses24HourTime(std::string_view locale) {
  if (const auto set = info().use24HourTime) return *set;
  try {
    const auto cycle = hourCycleOf(locale);
    return cycle == "h23" || cycle == "h24";
  } catch (const std::exception&) {
    return false;  // no locale to speak of: the system's own default, 12 hours
  }
}

namespace {
std::optional<int64_t>& processMemoryLimit() {
  static std::optional<int64_t> limit;
  return limit;
}
}  // namespace

void Device::setProcessMemoryLimit(std::optional<int64_t> bytes) { processMemoryLimit() = bytes; }

int64_t Device::residentMemoryBytes() {
  std::ifstream in("/proc/self/statm");
  int64_t pages = 0, resident = 0;
  // The first two fields of statm are the total and resident sizes in pages, hence the
  // multiplication: 2560 pages of 4096 bytes are 10485760 bytes.
  if (!(in >> pages >> resident)) return 0;
  return resident * int64_t(sysconf(_SC_PAGESIZE));
}

int64_t Device::availableMemoryBytes() {
  if (const auto limit = processMemoryLimit()) {
    const int64_t used = residentMemoryBytes();
    // A process already past its limit gets 0, not a negative number.
    return *limit > used ? *limit - used : 0;
  }
  auto number = [](const std::string& text) -> std::optional<int64_t> {
    // Eighteen digits always fit in an int64_t, so the loop below cannot overflow.
    if (text.empty() || text.size() > 18) return std::nullopt;
    int64_t v = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + (c - '0');
    }
    return v;
  };
  const auto limit = number(readFirstLine("/sys/fs/cgroup/memory.max"));  // "max" when unlimited
  const auto used = number(readFirstLine("/sys/fs/cgroup/memory.current"));
  // Both numbers are needed. An unlimited group reads "max", which number() rejects, and the
  // machine-wide figure below is used.
  if (limit && used) return *limit > *used ? *limit - *used : 0;
  std::ifstream in("/proc/meminfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("MemAvailable:", 0) != 0) continue;
    std::string digits;
    for (char c : line) {
      // Neither the label nor the unit holds a digit, so collecting digits from the whole line is
      // enough: "MemAvailable: 8000000 kB" gives 8000000, returned as 8192000000 bytes.
      if (c >= '0' && c <= '9') digits += c;
    }
    if (auto kib = number(digits)) return *kib * 1024;
  }
  return 0;
}

void Device::setInfo(DeviceInfo info) {
  if (info.preferredLocales.empty()) info.preferredLocales.push_back("en-US");
  stored() = std::move(info);
}

}  // namespace platform
