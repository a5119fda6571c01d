#pragma once
// The widget system as the extensions see it: the families a widget can be placed in, the
// context of a request (family, size, gallery preview), the reload policies and the timeline
// a provider answers, the entry dates' JSON form (seconds since 1 January 2001 UTC, the phone's
// default date encoding) and `ComplicationKind`, shared with the watch widgets.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "ios/Shared/tracker_data.h"

namespace ios {

enum class WidgetFamily {
  systemSmall,
  systemMedium,
  systemLarge,
  accessoryCircular,
  accessoryRectangular,
  accessoryInline
};
std::span<const WidgetFamily> allWidgetFamilies();
std::string_view rawValue(WidgetFamily family);  // "systemMedium"
std::optional<WidgetFamily> widgetFamilyFromRawValue(std::string_view raw);
bool isAccessory(WidgetFamily family);
// Our sizes for a 393 x 852 point phone.
DisplaySize defaultDisplaySize(WidgetFamily family);

// What the system tells a provider about the request.
struct TimelineContext {
  WidgetFamily family = WidgetFamily::systemMedium;
  DisplaySize displaySize;
  bool isPreview = false;
};

struct TimelineReloadPolicy {
  enum class Kind { atEnd, never, after };
  Kind kind = Kind::atEnd;
  core::DateTime date;  // `after` only

  static TimelineReloadPolicy atEnd() { return {Kind::atEnd, {}}; }
  static TimelineReloadPolicy never() { return {Kind::never, {}}; }
  static TimelineReloadPolicy after(core::DateTime date) { return {Kind::after, date}; }
  bool operator==(const TimelineReloadPolicy&) const = default;

  // {"kind": "after", "date": seconds}; `fromJson` throws core::FormatError on another shape.
  core::Json toJson() const;
  static TimelineReloadPolicy fromJson(const core::Json& json);
};

template <class Entry>
struct Timeline {
  std::vector<Entry> entries;
  TimelineReloadPolicy policy;
};

// Seconds since 2001-01-01T00:00:00Z, as a JSON number; instants come back local.
double referenceSeconds(const core::DateTime& t);
core::DateTime fromReferenceSeconds(double seconds);
core::Json dateJson(const core::DateTime& t);
// A number, else core::FormatError.
core::DateTime dateFromJson(const core::Json& json);

// The prayer widgets' entry: the field names as keys, dates as reference seconds (an absent
// time is null inside a list and has no key alone), prayers by raw value, the Hijri date in its
// own form. `prayerTimeEntryFromJson` throws core::FormatError on another shape.
core::Json toJson(const PrayerTimeEntry& entry);
PrayerTimeEntry prayerTimeEntryFromJson(const core::Json& json);

// The kinds of the current-prayer widgets and of their watch counterparts.
enum class ComplicationKind {
  wave,
  nextPrayer,
  currentPrayerCountdown,
  currentPrayerProgress,
  todaysPrayers,
  prayerTrackerGrid
};
std::span<const ComplicationKind> allComplicationKinds();
std::string_view rawValue(ComplicationKind kind);  // "CurrentPrayerCountdownWidget"
// Exactly one of the six raw values, case and all.
std::optional<ComplicationKind> complicationKindFromRawValue(std::string_view raw);

// How the system draws a widget (the views' environment carries it): full colour on the home
// screen, accented on a tinted one, vibrant on the lock screen. Here with the request
// vocabulary, so a program that only answers timelines can read a request without the views.
namespace view {
enum class WidgetRenderingMode { fullColor, accented, vibrant };
std::string_view rawValue(WidgetRenderingMode mode);  // "fullColor"
std::optional<WidgetRenderingMode> renderingModeFromRawValue(std::string_view raw);
}  // namespace view

}  // namespace ios

template <>
struct std::hash<::ios::ComplicationKind> {
  size_t operator()(::ios::ComplicationKind kind) const noexcept {
    return std::hash<std::string_view>()(::ios::rawValue(kind));
  }
};
