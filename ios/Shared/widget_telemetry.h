#pragma once
// The trail the widget extension leaves in the suite "group.com.zandrel": heartbeats (when
// each timeline provider last started, previewed and finished a timeline, with the duration,
// the entry count and the memory the process had), and "widgetErrors", a list of at most 20
// error lines that the app imports, reports and clears, each kind at most once per 900
// seconds. Nothing here fails toward the caller; without a suite nothing is stored.

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "core/date_time.h"

namespace ios {

enum class WidgetErrorKind {
  invalidHostData,
  invalidPrayerTimeManager,
  invalidPrayerTimes,
  emptyTimeline,
  taskCancelled
};

// The kind's message, by which the app recognises it ("Timeline is empty").
std::string_view message(WidgetErrorKind kind);

inline constexpr int kMaxWidgetErrors = 20;
inline constexpr int64_t kWidgetErrorIntervalSeconds = 900;

// A real (non-preview) timeline begins; the start time is kept for recordTimelineCompleted.
core::DateTime recordTimelineHeartbeat(std::string_view provider);
void recordPreviewHeartbeat(std::string_view provider);
void recordTimelineCompleted(std::string_view provider, const core::DateTime& start, int64_t entryCount);
// The extension process built its widgets.
void recordExtensionLaunch();

// Appends "[<UTC time>] <file> - <function> at line <n> - <message> - backgroundRefreshStatus:
// <status>[ - <details>]" unless the same kind was stored less than 900 seconds ago.
void logWidgetError(WidgetErrorKind kind, const std::optional<std::string>& details = std::nullopt,
                    std::source_location where = std::source_location::current());

// "2025-03-07T12:34:56Z".
std::string iso8601Utc(const core::DateTime& t);

}  // namespace ios
