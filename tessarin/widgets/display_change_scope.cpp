/*
 * Pushes the window size and the foldable flag into the static Dimensions state. Since build hands
 * on the same child, a new design scale would not by itself reach widgets already built, so the
 * elements below are marked dirty after the frame. Empty sizes and repeated values are dropped
 * before anything is stored.
 */
#include "tessarin/widgets/display_change_scope.h"

#include <optional>

#include "foldable/src/widgets/foldable_provider.h"
#include "tessarin/utils/dimensions.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/element.h"
#include "ui/widgets/media_query.h"

namespace tessarin {
namespace {

int& rebuilds() {
  static int n = 0;
  return n;
}

void markSubtree(ui::Element& e) {
  e.markNeedsBuild();
  e.visitChildren([](ui::Element& child) { markSubtree(child); });
}

class DisplayChangeScopeState : public ui::State<DisplayChangeScope> {
 public:
  std::optional<ui::Size> lastSize;
  std::optional<bool> lastFoldable;

  void didChangeDependencies() override {
    ui::Size size = ui::MediaQuery::sizeOf(context());
    bool foldable = foldable::DuoMediaQuery::isFoldableOf(context());
    if (size.width <= 0 || size.height <= 0) return;
    if (lastSize && *lastSize == size && lastFoldable == foldable) return;
    // Must be read before the setters below replace the scale it is compared with.
    double before = Dimensions::designHeight();
    bool first = !lastSize;
    lastSize = size;
    lastFoldable = foldable;
    Dimensions::setFixedReferenceMode(foldable);
    Dimensions::setScreenHeight(size.height);
    double after = foldable ? Dimensions::kReferenceHeight : size.height;
    if (first || before / Dimensions::kReferenceHeight == after / Dimensions::kReferenceHeight) return;
    auto alive = lifetime();
    ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
      // The callback may run after this state is gone, so the lifetime token is tested before any
      // member is touched.
      if (alive.expired() || !mounted()) return;
      ++rebuilds();
      markSubtree(context().element());
    });
    ui::Binding::instance().scheduleFrame();
  }

  ui::WidgetPtr build(ui::BuildContext&) override { return widget().child; }
};

}  // namespace

std::unique_ptr<ui::StateBase> DisplayChangeScope::createState() const {
  return std::make_unique<DisplayChangeScopeState>();
}

int DisplayChangeScope::fullRebuilds() { return rebuilds(); }

}  // namespace tessarin
