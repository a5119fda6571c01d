/*
 * Gathers one snapshot map from live lookups and the caller's reading. The two interface tests,
 * the host view and its regions are queried on every call, and whether a hinge exists is asked of
 * the hinge source. Status and angle come only from the reading passed in, so a map can report a
 * hinge and still carry an unknown status. The helpers turn enumerations and optional values into
 * the fixed texts the map holds.
 */
#include "foldable/ios/foldable_snapshot.h"

#include "core/json.h"
#include "foldable/ios/foldable_plugin.h"
#include "foldable/ios/foldable_source_factory.h"
#include "foldable/ios/raw_values.h"
#include "platform/object_views.h"

namespace foldable::native {

namespace uikit = platform::uikit;

namespace {

// Size-class values other than compact and regular, including ones a later system might add, end
// as unspecified.
FoldableSizeClass fromSystem(uikit::SizeClass c) {
  switch (c) {
    case uikit::SizeClass::compact: return FoldableSizeClass::compact;
    case uikit::SizeClass::regular: return FoldableSizeClass::regular;
    default: return FoldableSizeClass::unspecified;
  }
}

}  // namespace

std::string_view rawValue(FoldableSizeClass sizeClass) {
  static constexpr RawValues<FoldableSizeClass, 3> kRaw{{"compact", "regular", "unspecified"}};
  return kRaw.of(sizeClass);
}

std::pair<FoldableSizeClass, FoldableSizeClass> FoldableTraits::sizeClasses(const std::shared_ptr<uikit::View>& view) {
  if (!view) return {FoldableSizeClass::unspecified, FoldableSizeClass::unspecified};
  auto traits = view->traitCollection();
  return {fromSystem(traits.horizontalSizeClass), fromSystem(traits.verticalSizeClass)};
}

// The interface test must come first: the unsupported source answers false for the hinge, which
// would otherwise read as "availableNoHinge".
std::string_view supportLevel(bool hingeInterface, std::optional<bool> hasHinge) {
  if (!hingeInterface) return "unsupported";
  if (!hasHinge) return "unknown";
  return *hasHinge ? "available" : "availableNoHinge";
}

core::Json FoldablePlugin::snapshot(const std::optional<HingeReading>& reading) const {
  const bool hingeApi = FoldableSourceFactory::hingeInterfacePresent();
  const bool regionApi = FoldableSourceFactory::regionInterfacePresent();
  const std::optional<bool> hasHinge = hingeSource_->hasHinge();
  auto view = hostView();
  auto [horizontal, vertical] = FoldableTraits::sizeClasses(view);
  core::Json regions = core::Json::array();
  // Without a host view the list stays empty but the key is still sent, so the map has the same
  // keys in every case.
  if (view) {
    for (const auto& r : regionSource_->regions(view)) {
      regions.push_back({{"kind", rawValue(r.kind)},
                         {"active", r.isActive},
                         {"left", r.frame.x},
                         {"top", r.frame.y},
                         {"width", r.frame.width},
                         {"height", r.frame.height}});
    }
  }
  // A missing angle is sent as null, keeping it distinct from a real 0, which means a measured
  // angle of zero degrees.
  core::Json angle = reading && reading->angleDegrees ? core::Json(*reading->angleDegrees) : core::Json(nullptr);
  // Comparing the optional with true makes "isFoldable" false both for a known absence and for not
  // yet known; "supportLevel" tells these two apart.
  return {{"wireVersion", 1},
          {"supportLevel", supportLevel(hingeApi, hasHinge)},
          {"isFoldable", hasHinge == true},
          {"hingeApiPresent", hingeApi},
          {"regionApiPresent", regionApi},
          {"angleUnitVerified", reading ? reading->angleUnitVerified : false},
          {"strategy", hingeSource_->strategy()},
          {"status", rawValue(reading ? reading->status : FoldableHingeStatus::unknown)},
          {"regions", std::move(regions)},
          {"horizontalSizeClass", rawValue(horizontal)},
          {"verticalSizeClass", rawValue(vertical)},
          {"angleDegrees", std::move(angle)}};
}

}  // namespace foldable::native
