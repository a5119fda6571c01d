#pragma once
// The host's stand-in for a foldable phone's hinge and reserved-region interfaces. install()
// adds them to the process's object runtime by name, as such a system has them; without it the
// runtime is a phone without them.
//
// - The protocol "UIInteraction" (required "willMoveToView:" and "didMoveToView:", property
//   "view") and the class "UIHingeInteraction" that adopts it: "initWithUpdateHandler:" keeps
//   the block. Each update calls the block of every interaction that is on a view with the
//   interaction and an update object; the update's "hinge" is a hinge object ("status": the
//   system's status number, "angle": radians, when given) or absent on a device without one.
// - "UIViewReservedRegionKind" with the class methods "divisionRegionKind" and
//   "occlusionRegionKind" (one kind object each), and UIView's
//   "reservedRegionsOfKind:options:": the regions set here of that kind, in the order given,
//   as objects with a "frame" (a boxed rectangle) and "isActive" (a number). The options are
//   not used.
//
// A second install() replaces the first one's answers. Once the host is gone, the interfaces
// stay but list no regions and send no updates. Loop-bound.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/object_runtime.h"

namespace platform {

class FoldableHost {
 public:
  struct Region {
    enum class Kind { division, occlusion };
    Kind kind = Kind::division;
    bool active = true;
    objc::Rect frame;
  };

  FoldableHost();
  ~FoldableHost();
  FoldableHost(const FoldableHost&) = delete;
  FoldableHost& operator=(const FoldableHost&) = delete;

  void install();

  void setRegions(std::vector<Region> regions);
  const std::vector<Region>& regions() const;

  // An update with a hinge of the system's `status` number and, when given, `angleRadians`.
  void sendHingeUpdate(int64_t status, std::optional<double> angleRadians);
  // An update without a hinge.
  void sendNoHinge();
  // Interactions made and still alive; those on a view.
  size_t interactionCount() const;
  size_t attachedInteractionCount() const;

  struct State;

 private:
  void send(objc::Id hinge);
  std::shared_ptr<State> state_;
};

}  // namespace platform
