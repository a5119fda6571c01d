#pragma once
// The capability snapshot's vocabulary: the size classes as the wire writes them and their
// reading from a view's traits. The snapshot map itself is FoldablePlugin::snapshot.

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace platform::uikit {
class View;
}

namespace foldable::native {

enum class FoldableSizeClass { compact, regular, unspecified };

std::string_view rawValue(FoldableSizeClass sizeClass);  // "compact", "regular", "unspecified"

class FoldableTraits {
 public:
  FoldableTraits() = delete;
  // (horizontal, vertical); both unspecified without a view.
  static std::pair<FoldableSizeClass, FoldableSizeClass> sizeClasses(const std::shared_ptr<platform::uikit::View>& view);
};

// "unsupported" without the hinge interface; else "unknown", "available" or "availableNoHinge"
// as `hasHinge` is not known, true or false.
std::string_view supportLevel(bool hingeInterface, std::optional<bool> hasHinge);

}  // namespace foldable::native
