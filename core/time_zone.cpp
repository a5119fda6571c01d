#include "core/time_zone.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/civil.h"
#include "core/errors.h"

namespace core {

namespace {

constexpr const char* kZoneFolder = "/usr/share/zoneinfo/";

int64_t floorSeconds(int64_t micros) { return civil::floorDiv(micros, 1'000'000); }

// One of a zone's clock settings: its offset east of UTC, daylight flag and abbreviation.
struct ZoneType {
  int32_t offset = 0;
  bool isDst = false;
  std::string abbreviation;
};

// The rule a TZif file's footer gives for the times past its last transition, a POSIX TZ
// string such as "GMT0BST,M3.5.0/1,M10.5.0" (the files list transitions only up to 2037).
struct PosixRule {
  struct Day {
    char kind = 'M';  // 'J': 1..365 without 29 February; 'D': 0..365; 'M': month.week.weekday
    int number = 0, month = 0, week = 0, weekday = 0;
    int64_t seconds = 7200;  // local time of the change
  };
  ZoneType standard, daylight;
  Day start, end;

  // The instant daylight time starts (`starting`) or ends in `year`.
  int64_t changeIn(int64_t year, bool starting) const {
    const Day& d = starting ? start : end;
    int64_t day = 0;
    if (d.kind == 'J') {
      day = civil::daysFromCivil(year, 1, 1) + d.number - 1 +
            (civil::isLeapYear(year) && d.number >= 60 ? 1 : 0);
    } else if (d.kind == 'D') {
      day = civil::daysFromCivil(year, 1, 1) + d.number;
    } else {
      int64_t first = civil::daysFromCivil(year, d.month, 1);
      int firstWeekday = civil::weekdayFromDays(first) % 7;  // 0 = Sunday
      day = first + (d.weekday - firstWeekday + 7) % 7 + int64_t(d.week - 1) * 7;
      if (day >= first + civil::daysInMonth(year, d.month)) day -= 7;  // week 5: the last
    }
    return day * 86400 + d.seconds - (starting ? standard.offset : daylight.offset);
  }

  // The latest change at or before `limit` (by its instant, or by the wall clock from which
  // its new offset reads, past the gap or the repeated hour) and after `after`: whether it
  // starts daylight time, or nothing.
  std::optional<bool> lastChange(int64_t limit, bool byWall, int64_t after) const {
    int64_t year = civil::civilFromDays(civil::floorDiv(limit - standard.offset, 86400)).year;
    std::optional<bool> found;
    int64_t best = 0;
    const int64_t wallShift = byWall ? std::max(standard.offset, daylight.offset) : 0;
    for (int64_t y = year - 1; y <= year + 1; ++y) {
      for (bool starting : {true, false}) {
        int64_t at = changeIn(y, starting);
        if (at <= after || at + wallShift > limit || (found && at <= best)) continue;
        best = at;
        found = starting;
      }
    }
    return found;
  }
};

// Reads a footer's TZ string; nothing when it is empty, has no daylight rule or is malformed.
std::optional<PosixRule> parsePosixRule(std::string_view text) {
  size_t i = 0;
  auto peek = [&] { return i < text.size() ? text[i] : '\0'; };
  auto isAlpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto name = [&](std::string& out) {
    size_t from = i;
    if (peek() == '<') {
      size_t close = text.find('>', i);
      if (close == std::string_view::npos) return false;
      out = std::string(text.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      while (isAlpha(peek())) ++i;
      out = std::string(text.substr(from, i - from));
    }
    return out.size() >= 3;
  };
  auto number = [&](int& out, int most) {
    if (!isDigit(peek())) return false;
    out = 0;
    while (isDigit(peek())) {
      out = out * 10 + (text[i++] - '0');
      if (out > most) return false;
    }
    return true;
  };
  // [+-]hh[:mm[:ss]], hours up to 167 (offsets up to 24).
  auto clock = [&](int64_t& out, int mostHours) {
    int sign = 1;
    if (peek() == '+' || peek() == '-') sign = text[i++] == '-' ? -1 : 1;
    int h = 0, m = 0, sec = 0;
    if (!number(h, mostHours)) return false;
    if (peek() == ':') {
      ++i;
      if (!number(m, 59)) return false;
      if (peek() == ':') {
        ++i;
        if (!number(sec, 59)) return false;
      }
    }
    out = sign * (int64_t(h) * 3600 + m * 60 + sec);
    return true;
  };
  auto day = [&](PosixRule::Day& d) {
    if (peek() == 'J') {
      ++i;
      d.kind = 'J';
      if (!number(d.number, 365) || d.number < 1) return false;
    } else if (peek() == 'M') {
      ++i;
      d.kind = 'M';
      if (!number(d.month, 12) || d.month < 1 || peek() != '.') return false;
      ++i;
      if (!number(d.week, 5) || d.week < 1 || peek() != '.') return false;
      ++i;
      if (!number(d.weekday, 6)) return false;
    } else {
      d.kind = 'D';
      if (!number(d.number, 365)) return false;
    }
    if (peek() == '/') {
      ++i;
      if (!clock(d.seconds, 167)) return false;
    }
    return true;
  };
  PosixRule rule;
  int64_t west = 0;
  if (!name(rule.standard.abbreviation) || !clock(west, 24)) return std::nullopt;
  rule.standard.offset = int32_t(-west);
  if (i == text.size()) return std::nullopt;  // no daylight time: the last type holds
  if (!name(rule.daylight.abbreviation)) return std::nullopt;
  rule.daylight.isDst = true;
  rule.daylight.offset = rule.standard.offset + 3600;
  if (peek() != ',') {
    if (!clock(west, 24)) return std::nullopt;
    rule.daylight.offset = int32_t(-west);
  }
  if (peek() != ',') return std::nullopt;
  ++i;
  if (!day(rule.start) || peek() != ',') return std::nullopt;
  ++i;
  if (!day(rule.end) || i != text.size()) return std::nullopt;
  return rule;
}

// One zone's compiled rules (a TZif file), read once and never changed.
struct ZoneRules {
  using Type = ZoneType;
  std::vector<Type> types;
  std::vector<int64_t> transitions;  // UTC seconds, ascending
  std::vector<uint8_t> typeAfter;    // the type from each transition on
  // The wall clock (seconds, as if UTC) from which each transition's new offset is used for
  // a wall reading: past the gap or past the repeated hour.
  std::vector<int64_t> wallFrom;
  size_t initialType = 0;          // before the first transition
  std::optional<PosixRule> later;  // past the last transition

  int64_t lastTransition() const { return transitions.empty() ? INT64_MIN : transitions.back(); }

  const Type& atUtc(int64_t seconds) const {
    if (later && seconds > lastTransition()) {
      if (auto starting = later->lastChange(seconds, false, lastTransition()))
        return *starting ? later->daylight : later->standard;
    }
    auto it = std::upper_bound(transitions.begin(), transitions.end(), seconds);
    if (it == transitions.begin()) return types[initialType];
    return types[typeAfter[size_t(it - transitions.begin()) - 1]];
  }

  int32_t offsetForWall(int64_t wallSeconds) const {
    if (later && (wallFrom.empty() || wallSeconds >= wallFrom.back())) {
      if (auto starting = later->lastChange(wallSeconds, true, lastTransition()))
        return *starting ? later->daylight.offset : later->standard.offset;
    }
    auto it = std::upper_bound(wallFrom.begin(), wallFrom.end(), wallSeconds);
    if (it == wallFrom.begin()) return types[initialType].offset;
    return types[typeAfter[size_t(it - wallFrom.begin()) - 1]].offset;
  }
};

const ZoneRules* rulesOf(const void* impl) { return static_cast<const ZoneRules*>(impl); }

// Zone names as the database writes them: components of letters, digits, '_', '-' and '+',
// joined by '/'. Nothing else may reach the file system, so no name leaves the zone folder.
// The folder's other files (tables, the "posix" and "right" copies, "Factory") are no zones.
bool isZoneName(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty()) return false;
    for (char c : part) {
      bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                c == '-' || c == '+';
      if (!ok) return false;
    }
    if (part.substr(0, 5) == "posix" || part == "right" || part == "Factory" || part == "+VERSION" ||
        part == "version" || part == "leapseconds")
      return false;
    start = end + 1;
  }
  return true;
}

// The whole of a regular file no larger than `limit`, or nothing.
std::optional<std::string> readSmallFile(const std::string& path, size_t limit) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> out;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) <= limit) {
    std::string bytes(size_t(st.st_size), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n <= 0) break;
      got += size_t(n);
    }
    if (got == bytes.size()) out = std::move(bytes);
  }
  ::close(fd);
  return out;
}

int64_t bigEndian(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  if (bytes == 4) return int64_t(int32_t(uint32_t(v)));
  return int64_t(v);
}

// Reads a TZif file (RFC 8536): the 64-bit block of version 2 and later, else the 32-bit one.
// Nothing when the bytes are not a well-formed one.
std::unique_ptr<ZoneRules> parseTzif(const std::string& file) {
  const auto* data = reinterpret_cast<const unsigned char*>(file.data());
  const size_t size = file.size();
  struct Header {
    int64_t isUt, isStd, leap, time, type, chars;
  };
  auto header = [&](size_t at) -> std::optional<Header> {
    if (at + 44 > size || file.compare(at, 4, "TZif") != 0) return std::nullopt;
    const unsigned char* c = data + at + 20;
    Header h{bigEndian(c, 4),      bigEndian(c + 4, 4),  bigEndian(c + 8, 4),
             bigEndian(c + 12, 4), bigEndian(c + 16, 4), bigEndian(c + 20, 4)};
    if (h.isUt < 0 || h.isStd < 0 || h.leap < 0 || h.time < 0 || h.type <= 0 || h.type > 256 || h.chars < 0)
      return std::nullopt;
    return h;
  };
  auto blockSize = [](const Header& h, int timeBytes) {
    return h.time * timeBytes + h.time + h.type * 6 + h.chars + h.leap * (timeBytes + 4) + h.isStd + h.isUt;
  };
  auto first = header(0);
  if (!first) return nullptr;
  size_t at = 44;
  int timeBytes = 4;
  Header h = *first;
  if (data[4] >= '2') {
    at += size_t(blockSize(h, 4));
    auto second = header(at);
    if (!second) return nullptr;
    h = *second;
    at += 44;
    timeBytes = 8;
  }
  if (at + size_t(blockSize(h, timeBytes)) > size) return nullptr;

  auto rules = std::make_unique<ZoneRules>();
  const unsigned char* times = data + at;
  const unsigned char* indices = times + h.time * timeBytes;
  const unsigned char* infos = indices + h.time;
  const char* chars = reinterpret_cast<const char*>(infos + h.type * 6);
  for (int64_t i = 0; i < h.type; ++i) {
    const unsigned char* t = infos + i * 6;
    size_t abbr = t[5];
    if (abbr >= size_t(h.chars)) return nullptr;
    std::string_view rest(chars + abbr, size_t(h.chars) - abbr);
    rules->types.push_back(
        {int32_t(bigEndian(t, 4)), t[4] != 0, std::string(rest.substr(0, rest.find('\0')))});
  }
  for (int64_t i = 0; i < h.time; ++i) {
    int64_t when = bigEndian(times + i * timeBytes, timeBytes);
    if (indices[i] >= h.type || (!rules->transitions.empty() && when <= rules->transitions.back()))
      return nullptr;
    rules->transitions.push_back(when);
    rules->typeAfter.push_back(indices[i]);
  }
  // Before the first transition: the first standard-time type, as the zone's oldest reading.
  for (size_t i = 0; i < rules->types.size(); ++i) {
    if (!rules->types[i].isDst) {
      rules->initialType = i;
      break;
    }
  }
  int32_t before = rules->types[rules->initialType].offset;
  for (size_t i = 0; i < rules->transitions.size(); ++i) {
    int32_t after = rules->types[rules->typeAfter[i]].offset;
    int64_t from = rules->transitions[i] + std::max(before, after);
    // Kept ascending for the search, should two changes ever come closer than their offsets.
    if (!rules->wallFrom.empty()) from = std::max(from, rules->wallFrom.back());
    rules->wallFrom.push_back(from);
    before = after;
  }
  if (timeBytes == 8) {  // the footer: "\n" TZ string "\n"
    size_t footer = at + size_t(blockSize(h, 8));
    size_t close = footer < size && data[footer] == '\n' ? file.find('\n', footer + 1) : std::string::npos;
    if (close != std::string::npos)
      rules->later = parsePosixRule(std::string_view(file).substr(footer + 1, close - footer - 1));
  }
  return rules;
}

// The name of the zone the machine is set to, from $TZ or the /etc/localtime link.
std::string systemZoneName() {
  if (const char* tz = std::getenv("TZ"); tz && *tz) {
    std::string name = tz[0] == ':' ? tz + 1 : tz;
    return name;
  }
  std::error_code ec;
  auto target = std::filesystem::read_symlink("/etc/localtime", ec);
  if (!ec) {
    std::string s = target.string();
    if (auto pos = s.find("zoneinfo/"); pos != std::string::npos) return s.substr(pos + 9);
  }
  std::ifstream in("/etc/timezone");
  std::string name;
  if (in >> name) return name;
  return "UTC";
}

}  // namespace

struct TimeZoneRegistry {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<TimeZone>, std::less<>> zones;
  std::vector<std::unique_ptr<ZoneRules>> rules;
  TimeZone utcZone{"UTC", nullptr};
  std::atomic<const TimeZone*> device{nullptr};

  static TimeZoneRegistry& instance() {
    static TimeZoneRegistry registry;
    return registry;
  }

  // Reads only the named zone's file, the first time it is asked for.
  const TimeZone* find(std::string_view name) {
    if (name == "UTC" || name == "Etc/UTC" || name == "Z") return &utcZone;
    if (!isZoneName(name)) return nullptr;
    std::lock_guard lock(mutex);
    if (auto it = zones.find(name); it != zones.end()) return it->second.get();
    auto file = readSmallFile(kZoneFolder + std::string(name), 1 << 20);
    if (!file) return nullptr;
    auto parsed = parseTzif(*file);
    if (!parsed) return nullptr;
    auto zone = std::unique_ptr<TimeZone>(new TimeZone(std::string(name), parsed.get()));
    rules.push_back(std::move(parsed));
    auto* raw = zone.get();
    zones.emplace(std::string(name), std::move(zone));
    return raw;
  }
};

const TimeZone* TimeZone::find(std::string_view name) { return TimeZoneRegistry::instance().find(name); }

const TimeZone& TimeZone::get(std::string_view name) {
  if (auto* z = find(name)) return *z;
  throw ArgumentError("Unknown time zone", "name", std::string(name));
}

const TimeZone& TimeZone::utc() { return TimeZoneRegistry::instance().utcZone; }

const TimeZone& TimeZone::device() {
  auto& reg = TimeZoneRegistry::instance();
  const TimeZone* z = reg.device.load(std::memory_order_acquire);
  if (!z) {
    z = find(systemZoneName());
    if (!z) z = &reg.utcZone;
    const TimeZone* expected = nullptr;
    if (!reg.device.compare_exchange_strong(expected, z)) z = expected;
  }
  return *z;
}

void TimeZone::setDevice(const TimeZone& zone) {
  TimeZoneRegistry::instance().device.store(&zone, std::memory_order_release);
}

TimeZone::Offset TimeZone::offsetAt(int64_t utcMicros) const {
  if (!impl_) return {0, "UTC", false};
  const auto& type = rulesOf(impl_)->atUtc(floorSeconds(utcMicros));
  return {type.offset, type.abbreviation, type.isDst};
}

int64_t TimeZone::offsetSecondsAt(int64_t utcMicros) const {
  if (!impl_) return 0;
  return rulesOf(impl_)->atUtc(floorSeconds(utcMicros)).offset;
}

int64_t TimeZone::instantOfWall(int64_t wallMicros) const {
  if (!impl_) return wallMicros;
  // In a gap and in an overlap alike, the offset in force before the change.
  return wallMicros - int64_t(rulesOf(impl_)->offsetForWall(floorSeconds(wallMicros))) * 1'000'000;
}

}  // namespace core
