/*
 * Records how a provider's run ended: `renderRecord` gathers the facts, `writeRenderRecord` picks
 * the watch suite, and `writeComplicationRenderRecord` drops or stores the result as a dictionary.
 * The enums are stored as text, and reading a text back compares it with `rawValue` of each listed
 * value, so every spelling stands in one place.
 */
#include "ios/ZandrelWatchWidget/complication_render.h"

#include <array>

#include "ios/ZandrelWatchWidget/watch_session.h"
#include "platform/user_defaults.h"

namespace ios::watch {

namespace {

constexpr std::array kPhases = {ComplicationRenderPhase::timeline, ComplicationRenderPhase::snapshot};

}  // namespace

std::span<const ComplicationRenderPhase> allComplicationRenderPhases() { return kPhases; }

// Whatever is not `timeline` reads "snapshot"; a further phase would need its own branch here and
// a place in `kPhases`, or it would share the snapshot's key.
std::string_view rawValue(ComplicationRenderPhase phase) {
  return phase == ComplicationRenderPhase::timeline ? "timeline" : "snapshot";
}

std::optional<ComplicationRenderPhase> complicationRenderPhaseFromRawValue(std::string_view raw) {
  for (auto p : kPhases) {
    if (rawValue(p) == raw) return p;
  }
  return std::nullopt;
}

std::string_view rawValue(ComplicationRenderState state) {
  switch (state) {
    case ComplicationRenderState::content:
      return "content";
    case ComplicationRenderState::noPhoneData:
      return "no_phone_data";
    case ComplicationRenderState::invalidPrayerData:
      return "invalid_prayer_data";
  }
  // Reached just for a value outside the enumerators.
  return "content";
}

std::optional<ComplicationRenderState> complicationRenderStateFromRawValue(std::string_view raw) {
  for (auto s : {ComplicationRenderState::content, ComplicationRenderState::noPhoneData,
                 ComplicationRenderState::invalidPrayerData}) {
    if (rawValue(s) == raw) return s;
  }
  return std::nullopt;
}

std::string complicationRenderKey(ComplicationRenderPhase phase, std::string_view kind) {
  return "watchDiagnostics.render." + std::string(rawValue(phase)) + "." + std::string(kind);
}

// Kind and phase are kept in the key and not in the dictionary. `set` replaces the whole
// dictionary, so no field of an earlier run is left behind.
void writeComplicationRenderRecord(const ComplicationRenderRecord& record, platform::UserDefaults* suite) {
  if (record.isPreview || !suite) return;
  platform::DefaultsValue::Dictionary d;
  // Dividing as a double keeps the fraction: 1,500,000 microseconds become 1.5.
  d.emplace("at", platform::DefaultsValue(double(record.at.microsecondsSinceEpoch()) / 1e6));
  d.emplace("family", platform::DefaultsValue(record.family));
  d.emplace("state", platform::DefaultsValue(std::string(rawValue(record.state))));
  d.emplace("entry_count", platform::DefaultsValue(record.entryCount));
  suite->set(complicationRenderKey(record.phase, record.kind), platform::DefaultsValue(std::move(d)));
}

// The moment is taken here, so call it when the run ends. The braces fill the struct by position
// and must follow its member order.
ComplicationRenderRecord renderRecord(ComplicationKind kind, ComplicationRenderPhase phase,
                                      const TimelineContext& context, ComplicationRenderState state,
                                      int64_t entryCount) {
  return {std::string(ios::rawValue(kind)), phase,      core::DateTime::now(), std::string(ios::rawValue(context.family)),
          state,                            entryCount, context.isPreview};
}

void writeRenderRecord(const ComplicationRenderRecord& record) {
  writeComplicationRenderRecord(record, watchSuiteDefaults().get());
}

}  // namespace ios::watch
