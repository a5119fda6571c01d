#pragma once
// The two Live Activities' contracts, as ActivityKit moves them in JSON between the app, the
// push-registry service's pushes and the extension: the Ramadan activity's attributes (its id;
// its texts travel in the suite under "<ID>_<field>") and the prayer reminder's attributes and
// content state; the reminder's deep link and countdown end; and how the reminder's widget
// places its presentations.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"

namespace ios {

// Whether the text is a real calendar day written "YYYY-MM-DD" (4, 2 and 2 ASCII digits).
bool isIsoDayText(std::string_view text);

struct LiveActivitiesAppAttributes {
  static constexpr std::string_view kTypeName = "LiveActivitiesAppAttributes";

  std::string id;  // upper-case UUID text

  struct ContentState {
    std::optional<std::string> appGroupId;
    bool operator==(const ContentState&) const = default;
    size_t hash() const;
    core::Json toJson() const;
    static ContentState fromJson(const core::Json& json);  // core::FormatError
  };

  // A fresh random id.
  static LiveActivitiesAppAttributes make();
  core::Json toJson() const;
  // "id" must be a UUID (either case); it is kept in its upper-case form. core::FormatError.
  static LiveActivitiesAppAttributes fromJson(const core::Json& json);
};

struct PrayerReminderAttributes {
  static constexpr std::string_view kTypeName = "PrayerReminderAttributes";

  std::string prayer;
  std::string day;
  std::optional<int64_t> windowStartEpoch;
  int64_t windowEndEpoch = 0;
  std::optional<int64_t> activityEndEpoch;
  std::optional<bool> earlyPhase;

  struct ContentState {
    bool logged = false;
    int64_t windowEndEpoch = 0;
    bool operator==(const ContentState&) const = default;
    size_t hash() const;
    core::Json toJson() const;
    static ContentState fromJson(const core::Json& json);  // core::FormatError
  };

  bool operator==(const PrayerReminderAttributes&) const = default;
  // Optional keys only when present; decoding: absent or null optional keys are none, a
  // missing required key or a wrong type fails (core::FormatError), unknown keys are ignored.
  core::Json toJson() const;
  static PrayerReminderAttributes fromJson(const core::Json& json);

  // "zandrel://tracker?day=<day>" for a day of "YYYY-MM-DD", else "zandrel://tracker".
  std::string trackerURL() const;
  // The earlier of the window's end and the activity's own end.
  core::DateTime effectiveEndDate() const;
};

// What ActivityKit hands a presentation: the attributes and the current content state.
struct PrayerReminderContext {
  PrayerReminderAttributes attributes;
  PrayerReminderAttributes::ContentState state;
};

// The reminder widget's presentations and their settings.
enum class ActivityPresentation { lockScreen, expandedLeading, expandedTrailing, expandedBottom, compactLeading, compactTrailing, minimal };
std::string_view rawValue(ActivityPresentation p);  // "lockScreen", ...

struct PresentationLook {
  ActivityPresentation presentation;
  std::string_view view;        // the view's name
  std::optional<int> priority;  // the expanded regions' priority
  bool appLanguage = false;     // the app language's locale and direction are set
  double leadingPadding = 0, trailingPadding = 0;
};
// In the configuration's order: lock screen, the three expanded regions, compact leading and
// trailing, minimal.
const std::vector<PresentationLook>& prayerReminderPresentations();
// Whether the configuration keeps the system's content margins (before system 17).
bool prayerReminderKeepsContentMargins(int osVersion);

}  // namespace ios
