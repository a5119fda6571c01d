/*
 * Turns the plug-in's loosely typed JSON map into a FoldableData value. decodeSnapshot reads the
 * map key by key through small helpers, which differ in how strict they are: enumerations and
 * flags fall back quietly, while numbers and the strategy text throw when their type is wrong. The
 * wire texts live in constant tables that enumOf searches. No state is kept between calls.
 */
#include "foldable/src/bridge/foldable_codec.h"

#include <string>

#include "core/errors.h"
#include "core/json.h"

namespace foldable {
namespace {

// The pointer borrows from the map and is valid only while the map lives unchanged. An explicit
// JSON null gives a non-null pointer, so callers test for it themselves.
const core::Json* field(const core::Json& map, const char* key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &*it;
}

// Searches the table in order and compares whole texts, so "Available" doesn't match "available".
// A missing key, a value of another type and an unlisted text all end in the fallback.
template <class E, size_t N>
E enumOf(const core::Json& map, const char* key, const std::pair<const char*, E> (&values)[N], E fallback) {
  const core::Json* v = field(map, key);
  if (!v || !v->is_string()) return fallback;
  const auto& text = v->get_ref<const std::string&>();
  for (const auto& [wire, value] : values) {
    if (text == wire) return value;
  }
  return fallback;
}

// Nothing is converted: the number 1 and the text "true" both read as false.
bool flagOf(const core::Json& map, const char* key) {
  const core::Json* v = field(map, key);
  return v && v->is_boolean() && v->get<bool>();
}

// A number, none for absent or null; anything else fails the decoding.
std::optional<double> numberOf(const core::Json& map, const char* key) {
  const core::Json* v = field(map, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_number()) throw core::FormatError(std::string("Foldable snapshot: \"") + key + "\" is not a number");
  return v->get<double>();
}

// The tables have no row for unknown or unspecified; those come from the fallback, even when the
// wire spells them out.
constexpr std::pair<const char*, FoldableSupportLevel> kLevels[] = {
    {"unsupported", FoldableSupportLevel::unsupported},
    {"availableNoHinge", FoldableSupportLevel::availableNoHinge},
    {"available", FoldableSupportLevel::available}};
constexpr std::pair<const char*, HingeStatus> kStatuses[] = {
    {"closed", HingeStatus::closed}, {"partiallyOpen", HingeStatus::partiallyOpen}, {"fullyOpen", HingeStatus::fullyOpen}};
constexpr std::pair<const char*, SizeClass> kSizeClasses[] = {{"compact", SizeClass::compact},
                                                              {"regular", SizeClass::regular}};
constexpr std::pair<const char*, ReservedRegionKind> kKinds[] = {{"division", ReservedRegionKind::division},
                                                                 {"occlusion", ReservedRegionKind::occlusion}};

}  // namespace

FoldableData FoldableCodec::decodeSnapshot(const core::Json& map) {
  // Not the same as an empty map, which decodes with support level unknown and so doesn't count as
  // settled.
  if (!map.is_object()) return FoldableData::unsupported();
  FoldableData d;
  auto& c = d.capabilities;
  c.supportLevel = enumOf(map, "supportLevel", kLevels, FoldableSupportLevel::unknown);
  c.isFoldable = flagOf(map, "isFoldable");
  c.hingeApiPresent = flagOf(map, "hingeApiPresent");
  c.regionApiPresent = flagOf(map, "regionApiPresent");
  c.angleUnitVerified = flagOf(map, "angleUnitVerified");
  // Absent or null keeps the struct's default, "none".
  if (const core::Json* s = field(map, "strategy"); s && !s->is_null()) {
    if (!s->is_string()) throw core::FormatError("Foldable snapshot: \"strategy\" is not a text");
    c.strategy = s->get<std::string>();
  }
  d.status = enumOf(map, "status", kStatuses, HingeStatus::unknown);
  d.angle = numberOf(map, "angleDegrees");
  if (const core::Json* regions = field(map, "regions"); regions && regions->is_array()) {
    for (const auto& r : *regions) {
      if (!r.is_object()) continue;
      // All four are read before any is tested, so a coordinate of the wrong type throws even if
      // another one is missing.
      auto left = numberOf(r, "left"), top = numberOf(r, "top"), width = numberOf(r, "width"),
           height = numberOf(r, "height");
      if (!left || !top || !width || !height) continue;
      // The wire carries width and height, the rectangle keeps edges: top 400 with height 20 gives
      // bottom 420.
      d.regions.push_back({enumOf(r, "kind", kKinds, ReservedRegionKind::unknown),
                           ui::Rect::fromLTWH(*left, *top, *width, *height), flagOf(r, "active")});
    }
  }
  d.horizontalSizeClass = enumOf(map, "horizontalSizeClass", kSizeClasses, SizeClass::unspecified);
  d.verticalSizeClass = enumOf(map, "verticalSizeClass", kSizeClasses, SizeClass::unspecified);
  return d;
}

}  // namespace foldable
