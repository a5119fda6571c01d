/*
 * Tests by name whether the running system has the hinge and region interfaces, and picks the
 * matching source for each. The names are resolved at run time, so nothing here needs the system
 * classes at build or load time.
 */
#include "foldable/ios/foldable_source_factory.h"

namespace foldable::native {

using namespace platform::objc;

bool FoldableSourceFactory::hingeInterfacePresent() {
  ClassRef cls = NSClassFromString("UIHingeInteraction");
  return cls && instancesRespondToSelector(*cls, NSSelectorFromString("initWithUpdateHandler:"));
}

bool FoldableSourceFactory::regionInterfacePresent() {
  ClassRef view = NSClassFromString("UIView");
  // The selector alone is not enough, because the region source also needs the kind class to
  // obtain the arguments it passes.
  return view && instancesRespondToSelector(*view, NSSelectorFromString("reservedRegionsOfKind:options:")) &&
         NSClassFromString("UIViewReservedRegionKind") != nullptr;
}

std::shared_ptr<HingeSource> FoldableSourceFactory::makeHingeSource() {
  if (hingeInterfacePresent()) return RuntimeHingeSource::make();
  return std::make_shared<UnsupportedHingeSource>();
}

std::shared_ptr<RegionSource> FoldableSourceFactory::makeRegionSource() {
  if (regionInterfacePresent()) return std::make_shared<RuntimeRegionSource>();
  return std::make_shared<UnsupportedRegionSource>();
}

}  // namespace foldable::native
