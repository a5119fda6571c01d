#pragma once
// The reserved regions of a view: where the system reserves the screen for a hinge or fold
// ("division") or hardware covers it ("occlusion"). The run-time source reaches the system's
// region interface by name; the unsupported source stands for a system without it.
//
// RegionLayoutObserver is the invisible view the plug-in inserts into the host view: after
// each of its layout passes it calls onLayout, where the plug-in checks the regions'
// signature for a change.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object_runtime.h"
#include "platform/object_views.h"

namespace foldable::native {

enum class FoldableRegionKind { division, occlusion, unknown };

std::string_view rawValue(FoldableRegionKind kind);  // "division", "occlusion", "unknown"
std::optional<FoldableRegionKind> foldableRegionKind(std::string_view raw);

struct FoldableRegion {
  FoldableRegionKind kind = FoldableRegionKind::unknown;
  platform::objc::Rect frame;  // as the region object reports it
  bool isActive = false;

  bool operator==(const FoldableRegion&) const = default;
};

// "division:true:(0.0, 0.0, 390.0, 844.0)" per region, joined with "|"; empty for none.
std::string regionSignature(const std::vector<FoldableRegion>& regions);

class RegionSource {
 public:
  virtual ~RegionSource() = default;
  // Division regions first, then occlusion regions, each in the system's order.
  virtual std::vector<FoldableRegion> regions(const std::shared_ptr<platform::uikit::View>& view) = 0;
};

class RuntimeRegionSource : public RegionSource {
 public:
  // The selector and the kinds are looked up on first need; what is found is kept, what is
  // not is looked up again next time.
  std::vector<FoldableRegion> regions(const std::shared_ptr<platform::uikit::View>& view) override;

 private:
  std::vector<FoldableRegion> read(const std::shared_ptr<platform::uikit::View>& view, platform::objc::Selector selector,
                                   const platform::objc::Id& kind, unsigned options, FoldableRegionKind reportAs) const;

  std::optional<platform::objc::Selector> resolvedSelector_;
  platform::objc::Id divisionKind_;
  platform::objc::Id occlusionKind_;
};

class UnsupportedRegionSource : public RegionSource {
 public:
  std::vector<FoldableRegion> regions(const std::shared_ptr<platform::uikit::View>&) override { return {}; }
};

class RegionLayoutObserver : public platform::uikit::View {
 public:
  using LayoutCallback = std::function<void(const std::shared_ptr<platform::uikit::View>& observer)>;
  RegionLayoutObserver(platform::objc::ClassRef cls, platform::objc::Rect frame);
  static std::shared_ptr<RegionLayoutObserver> make(platform::objc::Rect frame);

  LayoutCallback onLayout;

  void layoutSubviews() override;
};

}  // namespace foldable::native
