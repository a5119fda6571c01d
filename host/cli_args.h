#pragma once
// The host's strict readers of command-line values, and the front every subcommand shares.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/civil.h"
#include "core/date_time.h"
#include "core/utf8.h"
#include "platform/atomic_file.h"
#include "platform/channels.h"
#include "platform/intl.h"
#include "platform/log.h"

namespace host {

// The quoting of every refusal (core/utf8.h): values in single quotes, escaped and cut.
using core::escapedText;
using core::quotedValue;

// A plain decimal number, "-12.5" or "40": an optional sign, digits, an optional fraction.
// Nothing else (no blanks, no "0x10", no exponent, no "inf"), so what is read is what was written.
inline bool parseNumber(std::string_view text, double& out) {
  size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  size_t digits = 0, dot = std::string_view::npos;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] >= '0' && text[k] <= '9') {
      ++digits;
    } else if (text[k] == '.' && dot == std::string_view::npos && k > i && k + 1 < text.size()) {
      dot = k;
    } else {
      return false;
    }
  }
  if (digits == 0 || digits > 30) return false;
  std::string s(text.substr(text[0] == '+' ? 1 : 0));
  out = std::strtod(s.c_str(), nullptr);
  return std::isfinite(out);
}

// A whole decimal integer with an optional sign, at most 18 digits.
inline bool parseInteger(std::string_view text, int64_t& out) {
  if (text.empty() || text.size() > 18) return false;
  size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (i == text.size()) return false;
  int64_t v = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
    v = v * 10 + (text[k] - '0');
  }
  out = text[0] == '-' ? -v : v;
  return true;
}

// --lat or --lon in degrees (latitude -90 to 90, longitude -180 to 180) into `out`; the reason
// when the value is missing or bad.
inline std::optional<std::string> readCoordinate(std::string_view option, std::optional<std::string_view> text,
                                                 double& out) {
  const bool lat = option == "--lat";
  const std::string what = lat ? "latitude" : "longitude";
  if (!text) return std::string(option) + " needs a number";
  if (!parseNumber(*text, out) || !std::isfinite(out)) return what + " " + quotedValue(*text) + " is not a number";
  if (lat ? (out < -90 || out > 90) : (out < -180 || out > 180))
    return what + " " + quotedValue(*text) + " is outside " + (lat ? "-90 to 90" : "-180 to 180");
  return std::nullopt;
}

// "YYYY-MM-DD" of a day the calendar has (2026-02-31 is none).
struct Day {
  int year = 0, month = 0, day = 0;
};
inline std::optional<Day> parseDay(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  auto number = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t k = at; k < at + n; ++k) v = v * 10 + (text[k] - '0');
    return v;
  };
  Day d{number(0, 4), number(5, 2), number(8, 2)};
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1) return std::nullopt;
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  if (d.day > kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0)) return std::nullopt;
  return d;
}

// The days every command takes: those of the Hijri table with a day of it on either side (a
// moment's local day is a day off its UTC one in the far zones, and the Hijri day turns at
// sunset), so that the range a refusal names is the range it holds.
inline bool commandsCoverDay(int64_t days) {
  return platform::UmmAlQura::coversGregorian(days - 1) && platform::UmmAlQura::coversGregorian(days + 1);
}
// That range as "1882-11-13 to 2174-11-24", and its first and last day (days since 1970-01-01).
inline std::pair<int64_t, int64_t> commandDays() {
  static const std::pair<int64_t, int64_t> range = [] {
    int64_t first = core::civil::daysFromCivil(1882, 1, 1), last = core::civil::daysFromCivil(2175, 12, 31);
    while (!commandsCoverDay(first)) ++first;
    while (!commandsCoverDay(last)) --last;
    return std::pair{first, last};
  }();
  return range;
}
inline std::string dayText(int64_t days) {
  const auto d = core::civil::civilFromDays(days);
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", int(d.year), d.month, d.day);
  return b;
}
inline std::string commandDaysText() { return dayText(commandDays().first) + " to " + dayText(commandDays().second); }

// The reason a day is one the app cannot show (outside those days), none when it can; `what`
// names the value ("--date 9999-12-31").
inline std::optional<std::string> dayOutsideCalendar(const Day& d, const std::string& what) {
  if (commandsCoverDay(core::civil::daysFromCivil(d.year, d.month, d.day))) return std::nullopt;
  return what + " is outside the days the Hijri calendar covers, " + commandDaysText();
}
// The same for a moment (--at), by its day in UTC.
inline std::optional<std::string> momentOutsideCalendar(const core::DateTime& at, const std::string& what) {
  if (commandsCoverDay(core::civil::floorDiv(at.microsecondsSinceEpoch(), int64_t(86'400'000'000)))) return std::nullopt;
  return what + " is outside the days the Hijri calendar covers, " + commandDaysText();
}

// The form of every moment a command takes (--at, --sent-at, ...): with its offset, since a time
// without one would be read in a zone it does not name.
inline constexpr const char* kMomentForm = "ISO 8601 with its offset, 2026-03-01T13:00:00+03:00 or 2026-03-01T10:00:00Z";

// A moment given to `option` into `out`; the reason, naming the form, when it is missing, is no
// time or has no offset.
inline std::optional<std::string> readMoment(std::string_view option, std::optional<std::string_view> text,
                                             core::DateTime& out) {
  const std::string needs = std::string(option) + " needs a time, " + kMomentForm;
  if (!text) return needs;
  const auto t = core::DateTime::tryParse(*text);
  if (!t) return quotedValue(*text) + " is not a time: " + needs;
  if (!t->isUtc()) return quotedValue(*text) + " has no offset: " + needs;
  out = *t;
  return std::nullopt;
}

// The played phone's system version given to `option` (--os) into `out`: one to three parts of
// digits joined by dots ("26.1"); the reason when it is missing or is none.
inline std::optional<std::string> readSystemVersion(std::string_view option, std::optional<std::string_view> text,
                                                    std::string& out) {
  const std::string needs = std::string(option) + " needs a system version, numbers and dots (26.1)";
  if (!text) return needs;
  int parts = 0;
  for (size_t start = 0; start <= text->size(); ++parts) {
    size_t dot = text->find('.', start);
    if (dot == std::string_view::npos) dot = text->size();
    std::string_view part = text->substr(start, dot - start);
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string_view::npos) return needs;
    start = dot + 1;
  }
  if (parts > 3) return needs;
  out = std::string(*text);
  return std::nullopt;
}

// A prayer as the app's stored keys spell it ("Fajr", "Dhuhr", "Asr", "Maghrib", "Isha");
// `lowerCaseToo` also takes "fajr" ... for the commands whose texts document that spelling.
inline std::optional<std::string> readPrayer(std::string_view text, bool lowerCaseToo = false) {
  for (const char* p : {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"}) {
    std::string_view key(p);
    if (text == key) return std::string(key);
    if (lowerCaseToo && text.size() == key.size() && text[0] == key[0] + ('a' - 'A') && text.substr(1) == key.substr(1))
      return std::string(key);
  }
  return std::nullopt;
}

// The alarm service's authorization as --alarm-auth names it: the three the system answers.
inline bool isAlarmAuthorization(std::string_view text) {
  return text == "notDetermined" || text == "authorized" || text == "denied";
}

// The reason an output file given to `option` (-o) cannot be written, before anything is drawn:
// none given, or a directory. A device or a pipe is written in place, a regular file replaced.
inline std::optional<std::string> outputFileProblem(std::string_view option, std::optional<std::string_view> path) {
  if (!path || path->empty()) return std::string(option) + " needs a file";
  std::error_code ec;
  if (std::filesystem::is_directory(std::filesystem::path(*path), ec))
    return std::string(option) + " needs a file, not the directory '" + std::string(*path) + "'";
  return std::nullopt;
}

// One line "zandrel <command>: <message>" on stderr; the exit code of bad input. The values a
// message quotes go through quotedValue(); what else might break the line is escaped here.
inline int refuse(std::string_view command, const std::string& message) {
  const std::string line = escapedText(message);
  if (command.empty()) {
    std::fprintf(stderr, "zandrel: %s\n", line.c_str());
  } else {
    std::fprintf(stderr, "zandrel %.*s: %s\n", int(command.size()), command.data(), line.c_str());
  }
  return 2;
}

// One line "zandrel <command>: <message>" on stderr for a run that failed (not for bad input);
// the exit code 1. A file whose write failed and that the message names is not named again
// when the run ends; the line gives why its write failed when the message does not.
inline int fail(std::string_view command, const std::string& message) {
  std::string line = message;
  for (const auto& w : platform::failedWrites()) {
    if (message.find(w.file.string()) == std::string::npos) continue;
    platform::markFailedWriteSaid(w.file);
    if (!w.reason.empty() && line.find(w.reason) == std::string::npos) line += " (" + w.reason + ")";
  }
  std::fprintf(stderr, "zandrel %.*s: %s\n", int(command.size()), command.data(), line.c_str());
  return 1;
}

// How a run names a write of `w` that did not land: "<file> was not written (<reason>)".
inline std::string unwrittenText(const platform::FailedWrite& w) {
  return w.file.string() + " was not written (" + w.reason + ")";
}

// The write of `file` this run noted as failed, if any.
inline std::optional<platform::FailedWrite> failedWriteOf(const std::filesystem::path& file) {
  for (auto& w : platform::failedWrites()) {
    if (w.file == file) return w;
  }
  return std::nullopt;
}

// What a failure says to the user: a platform answer's own message ("Cannot read … alarms.json:
// Is a directory"), not its wrapping.
inline std::string failureText(const std::exception& e) {
  if (const auto* p = dynamic_cast<const platform::PlatformException*>(&e)) return p->message().value_or(p->code());
  return e.what();
}

// The diagnostic lines of a run, held until it is over: a failure the command then reports
// itself is left out of them, so that it is said once. Lines said meanwhile by other threads are
// held too.
class HeldLog {
 public:
  HeldLog() {
    previous_ = platform::setLogSink([this](platform::LogLevel level, std::string_view source, std::string_view message) {
      std::lock_guard lock(mutex_);
      lines_.push_back({level, std::string(source), std::string(message)});
    });
  }
  HeldLog(const HeldLog&) = delete;
  HeldLog& operator=(const HeldLog&) = delete;
  ~HeldLog() { release(); }
  // Says the lines held, but those holding `said` (what the command reports itself).
  void release(std::string_view said = {}) {
    if (released_) return;
    released_ = true;
    platform::setLogSink(std::move(previous_));
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_) {
      if (said.empty() || l.message.find(said) == std::string::npos) platform::log(l.level, l.source, l.message);
    }
    lines_.clear();
  }

 private:
  struct Line {
    platform::LogLevel level;
    std::string source, message;
  };
  platform::LogSink previous_;
  std::mutex mutex_;
  std::vector<Line> lines_;
  bool released_ = false;
};

// The front of a subcommand with verbs: no words is refused in one line (exit code 2);
// --help, -h or help prints the usage on stdout (0); otherwise nothing, and the command goes on.
inline std::optional<int> usageOrHelp(std::string_view command, const std::vector<std::string_view>& args,
                                      const char* usage) {
  if (args.empty()) return refuse(command, "give a verb (zandrel " + std::string(command) + " --help)");
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(usage, stdout);
    return 0;
  }
  return std::nullopt;
}

}  // namespace host
