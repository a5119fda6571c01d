/*
 * Takes each log call through one function, which stamps the entry, prints it in development,
 * hands errors to the platform log and then decides whether to keep it in a bounded in-memory
 * ring. The reads, counts and exports work from that ring. The native import is a second way in:
 * it reads a JSON list from the app group, appends its objects straight to the ring, then removes
 * what it read while leaving records added meanwhile. Ring, console override, cached production
 * switch and import flag share one static state without locks.
 */
#include "tessarin/utils/zandrel_logger.h"

#include "platform/native_log_records.h"

#include "tessarin/utils/native_log_import.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <memory>

#include "core/json.h"
#include "platform/app_group_items.h"
#include "platform/log.h"
#include "platform/shared_preferences.h"
#include "tessarin/utils/environment.h"

namespace tessarin {

namespace {

struct LoggerState {
  std::deque<LogEntry> ring;
  // The last reading of "enableProductionLogging" and when it was taken (wall micros).
  std::optional<std::pair<bool, int64_t>> productionLogging;
  ZandrelLogger::Console console;
  bool importing = false;  // one import at a time; a tick during one skips
};

// Built on first use, so a log call made while other statics are still being initialised finds a
// constructed state.
LoggerState& state() {
  static LoggerState s;
  return s;
}

void append(LogEntry entry) {
  auto& ring = state().ring;
  // Newest entries sit at the back and trimming takes from the front, so the 1,001st entry pushes
  // out the oldest one.
  ring.push_back(std::move(entry));
  while (ring.size() > ZandrelLogger::kMaxEntries) ring.pop_front();
}

void printLine(std::string_view line) {
  if (state().console) {
    state().console(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

// A reading of the switch holds for 30 seconds. A store that cannot be read yet counts as off
// and is asked again at the next call (the logger never throws at its callers).
bool productionLoggingEnabled() {
  auto& cached = state().productionLogging;
  int64_t now = core::nowMicros();
  if (cached) {
    int64_t age = now - cached->second;
    // The wall clock can be set back, which makes the age negative. The switch is then read again;
    // without the lower bound the old reading would hold until the clock had caught up.
    if (age >= 0 && age <= ZandrelLogger::kProductionLoggingRecheck.inMicroseconds()) return cached->first;
  }
  try {
    bool on = platform::SharedPrefs::instance().getBool(ZandrelLogger::kProductionLoggingKey).value_or(false);
    cached = std::make_pair(on, now);
    return on;
  } catch (...) {
    return false;
  }
}

std::string twoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

std::string exportLine(const LogEntry& e) {
  return e.timestamp.toIso8601String() + " [" + e.category + "] [" + std::string(logLevelLabel(e.level)) + "] " +
         e.message + "\n";
}

// A record's field as text: a text as it is, anything else as its JSON form; null is missing.
std::optional<std::string> textOf(const core::Json& record, const char* key) {
  auto it = record.find(key);
  if (it == record.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

// The comparison is case-sensitive, and a missing level equals none of the three texts. "error"
// gives error, while "ERROR", an unknown word or no level at all gives debug.
LogLevel levelOf(const std::optional<std::string>& text) {
  if (text == "info") return LogLevel::info;
  if (text == "warning") return LogLevel::warning;
  if (text == "error") return LogLevel::error;
  return LogLevel::debug;
}

LogEntry entryOf(const core::Json& record, core::DateTime importTime) {
  LogEntry e;
  // Another writer's records may carry control characters; none reaches the kept entries.
  e.message = platform::NativeLogRecords::printable(textOf(record, "message").value_or(""));
  e.category = platform::NativeLogRecords::printable(textOf(record, "category").value_or(ZandrelLogger::kNativeCategory));
  // Any category that contains the native tag is cut down to the tag alone, so such records share
  // one category in the counts and in the filter, which compares whole strings.
  if (e.category.find(ZandrelLogger::kNativeCategory) != std::string::npos) e.category = ZandrelLogger::kNativeCategory;
  e.level = levelOf(textOf(record, "level"));
  auto stamp = textOf(record, "timestamp");
  std::optional<core::DateTime> parsed = stamp ? core::DateTime::tryParse(*stamp) : std::nullopt;
  // A missing or unreadable timestamp falls back to the time of the import, so the record is still
  // kept.
  e.timestamp = parsed.value_or(importTime);
  e.stackTrace = textOf(record, "stackTrace");
  if (e.stackTrace) e.stackTrace = platform::NativeLogRecords::printable(*e.stackTrace);
  return e;
}

}  // namespace

// Computes what the stored item should hold after an import. `current` is the value at the time of
// the update, `read` the raw value fetched earlier and `readRecords` its decoded list. If nothing
// changed in between, the answer is an empty list as JSON text; whatever can't be compared is
// returned untouched.
core::Json remainingNativeRecords(const core::Json& current, const core::Json& read, const core::Json& readRecords) {
  if (current == read) return "[]";
  core::Json list = current;
  if (current.is_string()) {
    try {
      list = core::Json::parse(current.get<std::string>());
    } catch (const std::exception&) {
      return current;  // replaced by something unreadable: not ours to clear
    }
  }
  if (!list.is_array() || !readRecords.is_array()) return current;
  // The longest tail of what was read that the stored list starts with (the writer may have
  // dropped its oldest records meanwhile).
  const size_t n = readRecords.size();
  // With [a, b, c] read and [b, c, d] stored now, k = 3 compares b, c, d with a, b, c and fails; k
  // = 2 compares b, c with the tail b, c and matches, so only [d] stays. Trying the longest
  // overlap first keeps a shorter chance match from leaving records that were already read.
  for (size_t k = std::min(n, list.size()); k > 0; --k) {
    if (std::equal(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(k),
                   readRecords.begin() + static_cast<std::ptrdiff_t>(n - k))) {
      core::Json rest = core::Json::array();
      for (auto it = list.begin() + static_cast<std::ptrdiff_t>(k); it != list.end(); ++it) rest.push_back(*it);
      return rest.dump();
    }
  }
  // No overlap means that none of the stored records can be recognised as read, so all of them
  // stay.
  return current;
}

namespace {

// The key is taken by value because the coroutine uses it after suspending. The caller passes a C
// string, and a reference to the temporary made from it would dangle once the call expression had
// ended.
runtime::Future<void> importKey(const std::string key) {
  try {
    auto reading = platform::AppGroupItemWriter::instance().getItem(key);
    core::Json value = co_await reading;
    if (value.is_null()) co_return;

    core::Json records;
    if (value.is_string()) {
      try {
        records = core::Json::parse(value.get<std::string>());
      } catch (const std::exception& e) {
        ZandrelLogger::error("Failed to decode " + key + " JSON string: " + e.what());
        // Text that does not parse is left in the app group: this return skips the clearing step.
        co_return;
      }
      // With an empty list nothing is imported, but the clearing step still runs and empties the
      // item if it has not changed since the read.
      if (!records.is_array()) records = core::Json::array();  // decoded, just no records
    } else if (value.is_array()) {
      records = value;
    } else {
      ZandrelLogger::debug(key + " data is in unexpected format: " + value.type_name());
      co_return;
    }

    // These pointers refer to elements of `records`, so `records` must not be changed or moved
    // until the loop over them is done. It is moved into the clearing callback only after that.
    std::vector<const core::Json*> kept;
    for (const auto& r : records) {
      if (r.is_object()) kept.push_back(&r);
    }
    ZandrelLogger::debug("Importing " + std::to_string(kept.size()) + " " + key + " logs");

    size_t imported = 0;
    // Taken once, so all records of this import without a usable timestamp get the same time.
    core::DateTime now = core::DateTime::now();
    for (const auto* r : kept) {
      try {
        append(entryOf(*r, now));
        ++imported;
      } catch (...) {
        // One bad record is logged and skipped, and the others are still imported.
        std::string why = describeError(std::current_exception());
        ZandrelLogger::error("Failed to import " + key + " log entry: " + why, ZandrelLogger::kErrorCategory, why);
      }
    }
    if (imported > 0) ZandrelLogger::debug("Successfully imported " + std::to_string(imported) + " " + key + " logs");

    // Only what was read goes, in one locked update: records the native side appended
    // meanwhile stay for the next import.
    auto clearing = platform::AppGroupItemWriter::instance().updateItem(
        key, [read = std::move(value), records = std::move(records)](const core::Json& current) -> core::Json {
          return remainingNativeRecords(current, read, records);
        });
    if (!co_await clearing) throw std::runtime_error("the app group could not be written");
  } catch (...) {
    ZandrelLogger::error("Failed to import " + key + " logs: " + describeError(std::current_exception()));
  }
}

}  // namespace

std::string_view logLevelLabel(LogLevel level) {
  switch (level) {
    case LogLevel::debug: return "DEBUG";
    case LogLevel::info: return "INFO";
    case LogLevel::warning: return "WARNING";
    case LogLevel::error: return "ERROR";
  }
  return "DEBUG";
}

std::string_view logLevelIcon(LogLevel level) {
  switch (level) {
    case LogLevel::debug: return "\U0001F50D";
    case LogLevel::info: return "\u2139\uFE0F";
    case LogLevel::warning: return "\u26A0\uFE0F";
    case LogLevel::error: return "\u274C";
  }
  return "\U0001F50D";
}

// The time parts are padded to two digits: 9:05:07 with category "[NATIVE]" and message "x" gives
// "[NATIVE] 09:05:07: x".
std::string LogEntry::formattedMessage() const {
  auto f = timestamp.fields();
  return category + " " + twoDigits(f.hour) + ":" + twoDigits(f.minute) + ":" + twoDigits(f.second) + ": " + message;
}

std::string describeError(const std::exception_ptr& error) {
  if (!error) return "unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

std::string describeErrorType(const std::exception_ptr& error) {
  if (!error) return "unknown";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, hence std::free as the deleter. typeid on the
    // reference gives the thrown object's dynamic type, not std::exception. If demangling fails,
    // the raw type name is returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(e).name());
  } catch (...) {
    return "unknown";
  }
}

void ZandrelLogger::log(std::string message, std::string category, LogLevel level,
                        std::optional<std::string> stackTrace) {
  LogEntry entry{std::move(message), std::move(category), level, core::DateTime::now(), std::move(stackTrace)};
  Environment env = currentEnvironment();
  if (env == Environment::development) {
    std::string line = entry.formattedMessage();
    printLine(line);
    printLine(line);
  }
  // This runs in every environment and does not depend on the production switch, so errors reach
  // the platform log even when the ring does not keep them.
  if (level == LogLevel::error) {
    std::string text = entry.message;
    if (entry.stackTrace && !entry.stackTrace->empty()) text += "\n" + *entry.stackTrace;
    platform::log(platform::LogLevel::error, entry.category, text);
  }
  // The entry is moved away here, so this must stay the last use of it. The stored switch is
  // consulted only in production, because the first test settles the other environments.
  if (env != Environment::production || productionLoggingEnabled()) append(std::move(entry));
}

bool ZandrelLogger::isEnabled(LogLevel level) {
  if (level == LogLevel::error) return true;  // errors always reach the diagnostic log
  // Must stay the same condition as the one in log() that decides on keeping an entry; otherwise
  // callers would skip lines that log() would have kept.
  return currentEnvironment() != Environment::production || productionLoggingEnabled();
}

void ZandrelLogger::debug(std::string message, std::string category) {
  log(std::move(message), std::move(category), LogLevel::debug);
}
void ZandrelLogger::info(std::string message, std::string category) {
  log(std::move(message), std::move(category), LogLevel::info);
}
void ZandrelLogger::warning(std::string message, std::string category) {
  log(std::move(message), std::move(category), LogLevel::warning);
}
void ZandrelLogger::error(std::string message, std::string category, std::optional<std::string> stackTrace) {
  log(std::move(message), std::move(category), LogLevel::error, std::move(stackTrace));
}
void ZandrelLogger::notification(std::string message) { log(std::move(message), kNotificationCategory, LogLevel::info); }
void ZandrelLogger::location(std::string message) { log(std::move(message), kLocationCategory, LogLevel::info); }
void ZandrelLogger::background(std::string message) { log(std::move(message), kBackgroundCategory, LogLevel::info); }

std::vector<LogEntry> ZandrelLogger::logs() { return {state().ring.begin(), state().ring.end()}; }

size_t ZandrelLogger::logCount() { return state().ring.size(); }

std::vector<std::pair<std::string, size_t>> ZandrelLogger::logCountByCategory() {
  std::vector<std::pair<std::string, size_t>> out;
  for (const auto& e : state().ring) {
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == e.category; });
    if (it == out.end()) {
      out.emplace_back(e.category, 1);
    } else {
      ++it->second;
    }
  }
  return out;
}

std::vector<LogEntry> ZandrelLogger::getLogsByCategory(std::string_view category) {
  std::vector<LogEntry> out;
  for (const auto& e : state().ring) {
    if (e.category == category) out.push_back(e);
  }
  return out;
}

std::string ZandrelLogger::exportLogs() {
  const auto& ring = state().ring;
  std::string out = "=== Zandrel App Logs Export ===\n";
  out += "Generated: " + core::DateTime::now().toIso8601String() + "\n";
  out += "Total Logs: " + std::to_string(ring.size()) + "\n";
  out += "Environment: " + std::string(environmentLabel(currentEnvironment())) + "\n";
  out += "Platform: iOS\n\n";
  for (const auto& e : ring) {
    out += exportLine(e);
    // Stack traces appear only in this full export; the export by category writes the entry lines
    // alone.
    if (e.stackTrace) out += "  Stack Trace: " + *e.stackTrace + "\n";
  }
  return out;
}

std::string ZandrelLogger::exportLogsByCategory(std::string_view category) {
  auto entries = getLogsByCategory(category);
  std::string out = "=== Zandrel App Logs Export (" + std::string(category) + ") ===\n";
  out += "Generated: " + core::DateTime::now().toIso8601String() + "\n";
  out += "Total Logs: " + std::to_string(entries.size()) + "\n\n";
  for (const auto& e : entries) out += exportLine(e);
  return out;
}

void ZandrelLogger::clearLogs() { state().ring.clear(); }

runtime::Future<void> ZandrelLogger::importNativeLogs() {
  if (state().importing) co_return;
  state().importing = true;
  // The destructor clears the flag however the coroutine ends. If the flag stayed set, every later
  // import would return at the check above.
  struct Done {
    ~Done() { state().importing = false; }
  } done;
  try {
    auto importing = importKey(kNativeLogsKey);
    co_await importing;
  } catch (...) {
    auto e = std::current_exception();
    error(std::string("Failed to import native logs: ") + describeError(e));
  }
}

void ZandrelLogger::setConsole(Console console) { state().console = std::move(console); }

// Assigning a fresh state also clears the import flag.
void ZandrelLogger::resetForTesting() { state() = {}; }

}  // namespace tessarin
