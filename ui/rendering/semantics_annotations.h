#pragma once
// Proxy boxes that annotate, exclude or merge the semantics of their subtree.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/rendering/render_object.h"
#include "ui/rendering/semantics.h"

namespace ui {

// The properties a Semantics widget annotates its subtree with.
struct SemanticsProperties {
  std::optional<std::string> label{}, value{}, hint{}, tooltip{}, identifier{}, increasedValue{}, decreasedValue{};
  // The label made only when the semantics are read (`label` wins): for a text that costs more to
  // format than a frame should spend, on a view drawn far more often than it is read.
  std::function<std::string()> lazyLabel{};
  std::optional<bool> button{}, header{}, textField{}, readOnly{}, focused{}, focusable{}, image{}, link{}, liveRegion{},
      hidden{}, obscured{}, slider{}, scopesRoute{}, namesRoute{}, inMutuallyExclusiveGroup{};
  std::optional<bool> selected{}, enabled{}, checked{}, toggled{};
  std::optional<TextDirection> textDirection{};
  std::function<void()> onTap{}, onLongPress{}, onScrollLeft{}, onScrollRight{}, onScrollUp{}, onScrollDown{},
      onIncrease{}, onDecrease{}, onDismiss{};
  std::function<void(const std::string&)> onSetText{};
  std::vector<CustomSemanticsAction> customSemanticsActions{};
};

class RenderSemanticsAnnotations final : public RenderProxyBox {
 public:
  RenderSemanticsAnnotations(SemanticsProperties p, bool container, bool explicitChildNodes, bool excludeSemantics)
      : props(std::move(p)), container(container), explicitChildNodes(explicitChildNodes), excludeSemantics(excludeSemantics) {}
  SemanticsProperties props;
  bool container, explicitChildNodes, excludeSemantics;
  void describeSemanticsConfiguration(SemanticsConfiguration& config) override;
  void visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) override;
  bool paintsOpaquely(const Rect& r) const override { return childPaintsOpaquely(r); }
};

class RenderExcludeSemantics final : public RenderProxyBox {
 public:
  explicit RenderExcludeSemantics(bool excluding) : excluding(excluding) {}
  bool excluding;
  void visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) override;
  bool paintsOpaquely(const Rect& r) const override { return childPaintsOpaquely(r); }
};

// Drops the semantics of what was painted before it (a modal barrier over the routes below).
class RenderBlockSemantics final : public RenderProxyBox {
 public:
  explicit RenderBlockSemantics(bool blocking) : blocking(blocking) {}
  bool blocking;
  void describeSemanticsConfiguration(SemanticsConfiguration& config) override {
    config.isBlockingSemanticsOfPreviouslyPaintedNodes = blocking;
  }
};

class RenderMergeSemantics final : public RenderProxyBox {
 public:
  void describeSemanticsConfiguration(SemanticsConfiguration& config) override {
    config.isSemanticBoundary = true;
    config.isMergingSemanticsOfDescendants = true;
  }
};

}  // namespace ui
