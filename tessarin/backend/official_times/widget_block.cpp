/*
 * Builds the timetable block for a day's gate and, in the other direction, collects the artifact
 * hashes that a stored record names. Both readers decode the text into an object first and share
 * one list filter. Absent or malformed input ends as an empty list.
 */
#include "tessarin/backend/official_times/widget_block.h"

#include "tessarin/backend/official_times/json_values.h"

namespace tessarin {

using core::Json;

namespace {

std::vector<std::string> hashList(const Json* value) {
  std::vector<std::string> out;
  if (!value || !value->is_array()) return out;
  for (const Json& v : *value) {
    if (v.is_string()) out.push_back(v.get<std::string>());
  }
  return out;
}

// Absent, empty and non-object input all become a null value, so the readers need one path for
// every unusable record.
Json decodedPayload(std::optional<std::string_view> text) {
  if (!text || text->empty()) return Json();
  Json payload = json_values::decode(*text);
  return payload.is_object() ? payload : Json();
}

}  // namespace

std::optional<IOSWidgetOfficialTimetable> forGate(const SourceGate& gate, const mirvex::DateComponents& day) {
  const auto* granted = std::get_if<OfficialGranted>(&gate);
  if (!granted) return std::nullopt;
  std::optional<std::string> named = localityOn(granted->selection, day, sourceOf(granted->data));
  // Downloaded data yields the published block; any other granted data falls through to the JAKIM
  // one.
  if (const auto* downloaded = std::get_if<Downloaded>(&granted->data)) {
    return PublishedTimetableBlock{granted->authority.id(), downloaded->pin.revision, downloaded->pin.hashes,
                                   granted->authority.methodParamInt(), std::move(named), granted->adjustments};
  }
  return JakimTimetableBlock{std::move(named), granted->adjustments};
}

std::vector<std::string> artifactsNamedBy(std::optional<std::string_view> recordText) {
  // The block and provider pointers reach into this value, so it must stay alive until the hashes
  // are copied out.
  Json payload = decodedPayload(recordText);
  const Json* block = core::jsonMember(payload, kOfficialTimetableKey);
  if (!block || !block->is_object()) return {};
  const std::string* provider = json_values::textMember(*block, "provider");
  if (provider && *provider == "jakim") return {};
  return hashList(core::jsonMember(*block, "artifacts"));
}

std::vector<std::string> previousArtifactsNamedBy(std::optional<std::string_view> recordText) {
  Json payload = decodedPayload(recordText);
  return hashList(core::jsonMember(payload, kPreviousOfficialArtifactsKey));
}

}  // namespace tessarin
