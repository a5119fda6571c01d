#pragma once
// How each complication last fared: every snapshot and timeline run of a watch provider that is
// not a preview leaves one record in the watch suite, under
// "watchDiagnostics.render.<phase>.<kind>" (the newest replaces the older), as a dictionary of
// exactly "at" (seconds since 1970, with fraction), "family", "state" and "entry_count".
// Nothing in the extension reads them back.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "ios/Shared/Providers/widget_kit.h"

namespace platform {
class UserDefaults;
}

namespace ios::watch {

enum class ComplicationRenderPhase { timeline, snapshot };
std::span<const ComplicationRenderPhase> allComplicationRenderPhases();
std::string_view rawValue(ComplicationRenderPhase phase);  // "timeline"
std::optional<ComplicationRenderPhase> complicationRenderPhaseFromRawValue(std::string_view raw);

enum class ComplicationRenderState { content, noPhoneData, invalidPrayerData };
std::string_view rawValue(ComplicationRenderState state);  // "no_phone_data"
std::optional<ComplicationRenderState> complicationRenderStateFromRawValue(std::string_view raw);

struct ComplicationRenderRecord {
  std::string kind;  // a ComplicationKind raw value
  ComplicationRenderPhase phase = ComplicationRenderPhase::timeline;
  core::DateTime at;
  std::string family;  // the family's text form, "accessoryCircular"
  ComplicationRenderState state = ComplicationRenderState::content;
  int64_t entryCount = 0;
  bool isPreview = false;
  bool operator==(const ComplicationRenderRecord&) const = default;
};

// "watchDiagnostics.render.timeline.NextPrayerTimeWidget"
std::string complicationRenderKey(ComplicationRenderPhase phase, std::string_view kind);

// Stores the record in the suite (a preview's is dropped); reports nothing.
void writeComplicationRenderRecord(const ComplicationRenderRecord& record, platform::UserDefaults* suite);

// A provider's record at the end of its run: now, the family's text, the context's flag.
ComplicationRenderRecord renderRecord(ComplicationKind kind, ComplicationRenderPhase phase,
                                      const TimelineContext& context, ComplicationRenderState state,
                                      int64_t entryCount);
// Writes it into the watch suite.
void writeRenderRecord(const ComplicationRenderRecord& record);

}  // namespace ios::watch
