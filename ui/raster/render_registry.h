#pragma once
// The views the host can draw by name (`zandrel render NAME`): each screen or extension view
// registers a builder with the size and settings it is drawn at by default.

#include <functional>
#include <string>
#include <vector>

#include "ui/raster/renderer.h"

namespace ui::raster {

struct RenderableView {
  std::string name;         // "sample", "prayers", "widget.small" …
  std::string description;  // one line for the listing
  std::function<WidgetPtr()> build;
  RenderOptions defaults{};  // size, pixel ratio, insets, time, background
  // A view with options of its own gets every option the host does not know, in order, and
  // "--rtl" (it lays itself out right to left); it throws core::ArgumentError for bad ones.
  std::function<WidgetPtr(const std::vector<std::string>& options)> buildWithOptions{};
  std::string optionsUsage{};  // its option lines for the listing
};

class RenderRegistry {
 public:
  // Adds a view (one of the same name is replaced).
  void add(RenderableView view);
  const RenderableView* find(const std::string& name) const;
  // By name.
  std::vector<const RenderableView*> all() const;

 private:
  std::vector<RenderableView> views_;
};

}  // namespace ui::raster
