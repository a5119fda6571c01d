/*
 * Gives the foldable model its text forms and its two ways of building a value. The name overloads
 * map each enumerator to a fixed text, and the toString methods put these together with the flag
 * and number helpers. unsupported() and copyWith() return new values and leave existing ones
 * untouched.
 */
#include "foldable/src/model/foldable_data.h"

#include <cstdio>

namespace foldable {
namespace {

std::string flag(bool b) { return b ? "true" : "false"; }

// A number as the platform's text form writes a double: at least one decimal.
std::string number(double v) {
  char buf[64];
  // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
  std::snprintf(buf, sizeof buf, "%.15g", v);
  std::string s = buf;
  // Adds the decimal only where the text has no point, exponent or letter n: 180 becomes 180.0,
  // while 1e+21, nan and inf stay as they are.
  if (s.find_first_of(".en") == std::string::npos) s += ".0";
  return s;
}

}  // namespace

// There is no default case, so a compiler can warn when an enumerator is added without a text. The
// return after the switch covers values outside the enumeration; the overloads below follow the
// same pattern.
std::string_view name(FoldableSupportLevel v) {
  switch (v) {
    case FoldableSupportLevel::unsupported: return "unsupported";
    case FoldableSupportLevel::availableNoHinge: return "availableNoHinge";
    case FoldableSupportLevel::available: return "available";
    case FoldableSupportLevel::unknown: return "unknown";
  }
  return "unknown";
}
std::string_view name(HingeStatus v) {
  switch (v) {
    case HingeStatus::closed: return "closed";
    case HingeStatus::partiallyOpen: return "partiallyOpen";
    case HingeStatus::fullyOpen: return "fullyOpen";
    case HingeStatus::unknown: return "unknown";
  }
  return "unknown";
}
std::string_view name(SizeClass v) {
  switch (v) {
    case SizeClass::compact: return "compact";
    case SizeClass::regular: return "regular";
    case SizeClass::unspecified: return "unspecified";
  }
  return "unspecified";
}
std::string_view name(ReservedRegionKind v) {
  switch (v) {
    case ReservedRegionKind::division: return "division";
    case ReservedRegionKind::occlusion: return "occlusion";
    case ReservedRegionKind::unknown: return "unknown";
  }
  return "unknown";
}

std::string FoldableCapabilities::toString() const {
  return "FoldableCapabilities(" + std::string(name(supportLevel)) + ", isFoldable: " + flag(isFoldable) +
         ", hingeApi: " + flag(hingeApiPresent) + ", regionApi: " + flag(regionApiPresent) +
         ", angleVerified: " + flag(angleUnitVerified) + ", strategy: " + strategy + ")";
}

// Prints edges, not sizes: a region at top 400 with height 20 shows 420.0 as its last number.
std::string ReservedRegion::toString() const {
  return "ReservedRegion(" + std::string(name(kind)) + ", Rect.fromLTRB(" + number(rect.left) + ", " +
         number(rect.top) + ", " + number(rect.right) + ", " + number(rect.bottom) + "), active: " + flag(active) + ")";
}

FoldableData FoldableData::unsupported() {
  FoldableData d;
  // Must be set, because the default level is unknown, which means the answer is still open.
  d.capabilities.supportLevel = FoldableSupportLevel::unsupported;
  return d;
}

FoldableData FoldableData::copyWith(std::vector<ui::DisplayFeature> features) const {
  FoldableData d = *this;
  d.displayFeatures = std::move(features);
  return d;
}

std::string FoldableData::toString() const {
  // Lists are given by their length only, so two different values can share one text; use equality
  // to compare. An absent angle prints as null.
  return "FoldableData(" + std::string(name(status)) + ", angle: " + (angle ? number(*angle) : "null") +
         "°, regions: " + std::to_string(regions.size()) + ", features: " + std::to_string(displayFeatures.size()) +
         ")";
}

}  // namespace foldable
