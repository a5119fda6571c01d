#pragma once
// The foldable state of the device as the plug-in reports it: capabilities, hinge status and
// angle, reserved regions and size classes. Immutable values with equality and text forms.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/foundation/geometry.h"
#include "ui/widgets/view.h"

namespace foldable {

enum class FoldableSupportLevel { unsupported, availableNoHinge, available, unknown };
enum class HingeStatus { closed, partiallyOpen, fullyOpen, unknown };
enum class SizeClass { compact, regular, unspecified };
enum class ReservedRegionKind { division, occlusion, unknown };

std::string_view name(FoldableSupportLevel v);  // "unsupported", ...
std::string_view name(HingeStatus v);
std::string_view name(SizeClass v);
std::string_view name(ReservedRegionKind v);

struct FoldableCapabilities {
  FoldableSupportLevel supportLevel = FoldableSupportLevel::unknown;
  bool isFoldable = false;
  bool hingeApiPresent = false;
  bool regionApiPresent = false;
  bool angleUnitVerified = false;
  std::string strategy = "none";

  bool operator==(const FoldableCapabilities&) const = default;
  // "FoldableCapabilities(available, isFoldable: true, hingeApi: true, regionApi: false,
  // angleVerified: true, strategy: updateHandler)"
  std::string toString() const;
};

struct ReservedRegion {
  ReservedRegionKind kind = ReservedRegionKind::unknown;
  ui::Rect rect;  // logical points
  bool active = false;

  bool operator==(const ReservedRegion& o) const {
    return kind == o.kind && rect.left == o.rect.left && rect.top == o.rect.top && rect.right == o.rect.right &&
           rect.bottom == o.rect.bottom && active == o.active;
  }
  std::string toString() const;  // "ReservedRegion(division, Rect(…), active: true)"
};

struct FoldableData {
  FoldableCapabilities capabilities;
  HingeStatus status = HingeStatus::unknown;
  std::optional<double> angle;  // degrees
  std::vector<ReservedRegion> regions;
  std::vector<ui::DisplayFeature> displayFeatures;  // set by the provider only
  SizeClass horizontalSizeClass = SizeClass::unspecified;
  SizeClass verticalSizeClass = SizeClass::unspecified;

  // A device that does not fold: unsupported, no flags, strategy "none", nothing else.
  static FoldableData unsupported();
  FoldableData copyWith(std::vector<ui::DisplayFeature> features) const;
  bool operator==(const FoldableData&) const = default;
  // "FoldableData(fullyOpen, angle: 180.0°, regions: 1, features: 0)"
  std::string toString() const;
};

}  // namespace foldable
