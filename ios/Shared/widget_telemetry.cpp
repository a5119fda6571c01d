/*
 * Stores heartbeats, per-provider timeline statistics and a bounded list of error lines in the
 * suite. The heartbeat functions go through one wrapper that skips a missing suite and swallows
 * store exceptions, and they change a nested map by reading it whole, altering one provider's
 * member and writing it back. A timeline's start resets that provider's statistics and its
 * completion adds to them, so the start has to be recorded first. Error logging opens its suite
 * itself and uses a stored time per kind to decide whether a line is written.
 */
#include "ios/Shared/widget_telemetry.h"

#include <cstdio>
#include <functional>

#include "core/utf8.h"
#include "ios/Shared/app_group.h"
#include "platform/device.h"
#include "platform/user_defaults.h"

namespace ios {

namespace {

using platform::DefaultsValue;
using Dictionary = DefaultsValue::Dictionary;

constexpr const char* kStats = "widgetHeartbeats.timelineStatsByProvider";

// A missing key gives an empty map, so the first write for a provider needs no special case.
Dictionary dictionaryAt(platform::UserDefaults& suite, const std::string& key) {
  return suite.getDictionary(key).value_or(Dictionary{});
}

// Sets the provider's member of the map stored under `key` and stores the map back.
void setMember(platform::UserDefaults& suite, const std::string& key, std::string_view provider,
               DefaultsValue value) {
  auto map = dictionaryAt(suite, key);
  map.insert_or_assign(std::string(provider), std::move(value));
  suite.set(key, DefaultsValue(std::move(map)));
}

DefaultsValue availableMemory() { return DefaultsValue(platform::Device::availableMemoryBytes()); }

// Replaces the provider's whole dictionary, so the duration and entry count of the previous
// timeline do not linger beside the new start.
void recordTimelineStartMemory(platform::UserDefaults& suite, std::string_view provider) {
  setMember(suite, kStats, provider, DefaultsValue(Dictionary{{"memory_at_start_bytes", availableMemory()}}));
}

// Unlike setMember, this passes the provider's present statistics through `transform`, so members
// it leaves alone survive. A missing or non-dictionary member starts as empty.
void updateTimelineStats(platform::UserDefaults& suite, std::string_view provider,
                         const std::function<Dictionary(Dictionary)>& transform) {
  auto outer = dictionaryAt(suite, kStats);
  Dictionary stats;
  if (auto it = outer.find(std::string(provider)); it != outer.end() && it->second.asDictionary()) {
    stats = *it->second.asDictionary();
  }
  outer.insert_or_assign(std::string(provider), DefaultsValue(transform(std::move(stats))));
  suite.set(kStats, DefaultsValue(std::move(outer)));
}

std::function<Dictionary(Dictionary)> timelineCompletionStats(const core::DateTime& start,
                                                              const core::DateTime& now, int64_t entryCount) {
  // Captures by value, since the references `start` and `now` may no longer be valid when the
  // returned function runs. The memory is measured at that run, not when the function is built.
  return [=](Dictionary stats) {
    // Microseconds to milliseconds, truncated toward zero.
    stats.insert_or_assign("duration_ms", DefaultsValue((now - start).inMicroseconds() / 1000));
    stats.insert_or_assign("entry_count", DefaultsValue(entryCount));
    stats.insert_or_assign("memory_at_completion_bytes", availableMemory());
    return stats;
  };
}

std::string fileName(const char* path) {
  std::string_view p(path);
  const auto slash = p.find_last_of('/');
  return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

// Runs `write` on the process's suite; nothing happens without one, and no failure of the
// store reaches the caller (a provider name that is not valid text is refused by the store).
template <class Write>
void withSuite(Write write) {
  auto suite = sharedSuite();
  if (!suite) return;
  try {
    write(*suite);
  } catch (const std::exception&) {
  }
}

}  // namespace

// The text is also part of the key that holds the kind's last logged time, so changing it makes
// the next error of that kind ignore the time already stored.
std::string_view message(WidgetErrorKind kind) {
  switch (kind) {
    case WidgetErrorKind::invalidHostData:
      return "Invalid Host data";
    case WidgetErrorKind::invalidPrayerTimeManager:
      return "Invalid PrayerTimeManager";
    case WidgetErrorKind::invalidPrayerTimes:
      return "Invalid prayer times - one or more obligatory prayers are nil";
    case WidgetErrorKind::emptyTimeline:
      return "Timeline is empty";
    case WidgetErrorKind::taskCancelled:
      return "Task cancelled during widget timeline generation";
  }
  // Reached only by a value outside the enumerators.
  return "Timeline is empty";
}

std::string iso8601Utc(const core::DateTime& t) {
  const auto f = t.toUtc().fields();
  // A 64-bit year takes at most 20 characters and the rest 16, so 37 bytes with the terminator
  // fit. Fractions of a second are dropped.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02d:%02d:%02dZ", static_cast<long long>(f.year), f.month,
                f.day, f.hour, f.minute, f.second);
  return buf;
}

core::DateTime recordTimelineHeartbeat(std::string_view provider) {
  // Read once, so that both stored times and the returned start are the same instant. It is
  // returned even when nothing could be stored.
  const auto now = core::DateTime::now();
  withSuite([&](platform::UserDefaults& suite) {
    suite.set("widgetHeartbeats.lastTimelineAt", DefaultsValue(now));
    setMember(suite, "widgetHeartbeats.timelineByProvider", provider, DefaultsValue(now));
    recordTimelineStartMemory(suite, provider);
  });
  return now;
}

void recordPreviewHeartbeat(std::string_view provider) {
  const auto now = core::DateTime::now();
  withSuite([&](platform::UserDefaults& suite) {
    suite.set("widgetHeartbeats.lastPreviewAt", DefaultsValue(now));
    setMember(suite, "widgetHeartbeats.previewByProvider", provider, DefaultsValue(now));
  });
}

void recordTimelineCompleted(std::string_view provider, const core::DateTime& start, int64_t entryCount) {
  const auto now = core::DateTime::now();
  withSuite([&](platform::UserDefaults& suite) {
    suite.set("widgetHeartbeats.lastTimelineCompletedAt", DefaultsValue(now));
    setMember(suite, "widgetHeartbeats.timelineCompletedByProvider", provider, DefaultsValue(now));
    // The duration comes from the caller's `start`, not from the stored heartbeat. Without an
    // earlier heartbeat the statistics lack the memory at the start.
    updateTimelineStats(suite, provider, timelineCompletionStats(start, now, entryCount));
  });
}

void recordExtensionLaunch() {
  withSuite([](platform::UserDefaults& suite) {
    suite.set("widgetHeartbeats.extensionLastLaunchAt", DefaultsValue(core::DateTime::now()));
  });
}

// The default argument for `where` is evaluated at the call site, so the line names the caller's
// file, function and line.
void logWidgetError(WidgetErrorKind kind, const std::optional<std::string>& details,
                    std::source_location where) {
  auto suite = openSuite();
  const std::string rateKey = "widgetErrors.lastLoggedAt." + std::string(message(kind));
  const auto now = core::DateTime::now();
  if (suite) {
    // A time in the future holds the kind back too, until 900 seconds after it.
    const auto last = suite->getDate(rateKey);
    // Exactly 900 seconds passes. A call held back returns before anything is written, so repeated
    // errors do not extend the interval.
    if (last && (now - *last).inMicroseconds() < kWidgetErrorIntervalSeconds * 1'000'000) return;
  }
  std::string status = "unknown";
  if (suite) {
    if (auto s = suite->getString("backgroundRefreshStatus")) status = *s;
  }
  std::string entry = "[" + iso8601Utc(now) + "] " + fileName(where.file_name()) + " - " +
                      where.function_name() + " at line " + std::to_string(where.line()) + " - " +
                      std::string(message(kind)) + " - backgroundRefreshStatus: " + status;
  // Tests for presence, not for content: an empty string still adds the separator.
  if (details) entry += " - " + *details;
  entry = core::utf8Repaired(entry);  // a store takes valid text only

  DefaultsValue::Array list;
  if (suite) {
    if (auto stored = suite->getArray("widgetErrors")) {
      bool allText = true;
      for (const auto& e : *stored) allText = allText && e.asString();
      // A single element that is not text discards the stored list, and the new line becomes its
      // only entry.
      if (allText) list = std::move(*stored);
    }
  }
  list.emplace_back(std::move(entry));
  // Keeps the newest 20: with 21 entries the first goes, and a stored list of 25 becomes 26 and
  // loses six.
  if (list.size() > size_t(kMaxWidgetErrors)) list.erase(list.begin(), list.end() - kMaxWidgetErrors);
  if (!suite) return;
  // The time is written only together with a line, so a kind is held back only after one of its
  // errors was recorded.
  suite->set(rateKey, DefaultsValue(now));
  suite->set("widgetErrors", DefaultsValue(std::move(list)));
}

}  // namespace ios
