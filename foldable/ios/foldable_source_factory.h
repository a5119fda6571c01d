#pragma once
// The choice of sources, made once when the plug-in is created, and the two interface tests
// every snapshot and dump makes afresh.

#include <memory>

#include "foldable/ios/hinge_source.h"
#include "foldable/ios/region_source.h"

namespace foldable::native {

class FoldableSourceFactory {
 public:
  FoldableSourceFactory() = delete;

  // The run-time source where the hinge interface is present, else the unsupported one.
  static std::shared_ptr<HingeSource> makeHingeSource();
  // The run-time source where the region interface is present, else the unsupported one.
  static std::shared_ptr<RegionSource> makeRegionSource();

  // A class "UIHingeInteraction" whose instances answer "initWithUpdateHandler:".
  static bool hingeInterfacePresent();
  // UIView's instances answer "reservedRegionsOfKind:options:" and a class
  // "UIViewReservedRegionKind" exists.
  static bool regionInterfacePresent();
};

}  // namespace foldable::native
