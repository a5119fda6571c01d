#include "ui/raster/render_registry.h"

#include <algorithm>

namespace ui::raster {

void RenderRegistry::add(RenderableView view) {
  for (auto& v : views_) {
    if (v.name == view.name) {
      v = std::move(view);
      return;
    }
  }
  views_.push_back(std::move(view));
}

const RenderableView* RenderRegistry::find(const std::string& name) const {
  for (const auto& v : views_) {
    if (v.name == name) return &v;
  }
  return nullptr;
}

std::vector<const RenderableView*> RenderRegistry::all() const {
  std::vector<const RenderableView*> out;
  for (const auto& v : views_) out.push_back(&v);
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
  return out;
}

}  // namespace ui::raster
