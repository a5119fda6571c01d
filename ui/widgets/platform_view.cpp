/*
 * Shows a view made by the factory registered under its type name. The state looks the factory up
 * once, in initState, so it must be registered before the view is first built. The instance is
 * painted through a custom painter and is handed taps by position; when it reports a change, a
 * revision counter goes up and makes the painter repaint. Its controls are laid over it as empty
 * semantic buttons in reading order.
 */
#include "ui/widgets/platform_view.h"

#include <algorithm>
#include <map>

#include "core/json.h"
#include "ui/gestures/recognizer.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"

namespace ui {
namespace {

// Built on first use, so registering from another file's static initialiser works whatever the
// initialisation order.
std::map<std::string, PlatformViewFactory>& factories() {
  static std::map<std::string, PlatformViewFactory> f;
  return f;
}
// Goes up for each view state, even one that finds no factory, and is not set back by reset(), so
// a later view does not take an earlier one's id.
int nextViewId = 0;

class InstancePainter final : public CustomPainter {
 public:
  InstancePainter(std::shared_ptr<PlatformViewInstance> instance, int revision)
      : instance_(std::move(instance)), revision_(revision) {}
  void paint(Canvas& canvas, Size size) const override {
    if (instance_) instance_->paint(canvas, size);
  }
  // The instance stays the same object while its content changes, so the pointer alone would miss
  // a change; the revision catches it.
  bool shouldRepaint(const CustomPainter& old) const override {
    auto* o = dynamic_cast<const InstancePainter*>(&old);
    return !o || o->instance_ != instance_ || o->revision_ != revision_;
  }

 private:
  std::shared_ptr<PlatformViewInstance> instance_;
  int revision_;
};

class PlatformViewState : public State<PlatformView> {
 public:
  void initState() override {
    id_ = nextViewId++;
    auto it = factories().find(widget().args.viewType);
    // Without a factory instance_ stays null: nothing is painted, taps go nowhere and
    // onPlatformViewCreated is not called.
    if (it == factories().end() || !it->second) return;
    static const core::Json kNone;
    instance_ = it->second(id_, widget().args.creationParams ? *widget().args.creationParams : kNone);
    if (!instance_) return;
    auto alive = lifetime();
    instance_->onChanged = [this, alive] {
      // The instance can outlive this state, so `alive` must be tested first: mounted() would
      // already touch a destroyed object.
      if (!alive.expired() && mounted()) setState([this] { ++revision_; });
    };
    // The host reports the view once it stands, as a message after this frame.
    Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
      // The view may be gone by the end of the frame. The callback is read only now, so it comes
      // from the current widget.
      if (alive.expired() || !mounted()) return;
      if (widget().args.onPlatformViewCreated) widget().args.onPlatformViewCreated(id_);
    });
  }
  void dispose() override {
    // Painters and layout closures share the instance and may keep it alive after this, so the
    // link back to the state is cut explicitly.
    if (instance_) instance_->onChanged = nullptr;
    instance_.reset();
    eager_.dispose();
  }

  WidgetPtr build(BuildContext&) override {
    WidgetPtr painted = CustomPaint({.painter = std::make_shared<InstancePainter>(instance_, revision_),
                                     .child = SizedBox::expand()});
    WidgetPtr touched = Listener({.onPointerDown =
                                      [this](const PointerEvent& e) {
                                        if (widget().args.eagerGestures) eager_.addPointer(e);
                                        down_ = e.localPosition;
                                      },
                                  .onPointerUp =
                                      [this](const PointerEvent& e) {
                                        // Only a short move counts as a tap: from (10, 10) to (20,
                                        // 20) is about 14.1 and passes, from (10, 10) to (30, 10)
                                        // is 20 and does not.
                                        if (instance_ && (e.localPosition - down_).distance() < 18)
                                          instance_->tap(e.localPosition, context().size().value_or(Size{}));
                                      },
                                  .behavior = HitTestBehavior::opaque,
                                  .child = painted});
    if (!instance_) return touched;
    // The host's controls over the view, at the size it is laid out at (they take no touches:
    // a touch reaches the view, which finds its control itself).
    auto instance = instance_;
    const int revision = revision_;
    return LayoutBuilder([instance, touched, revision](BuildContext& context,
                                                       const BoxConstraints& constraints) -> WidgetPtr {
      (void)revision;
      // Asked for during layout, because the control rectangles depend on the final size.
      auto controls = instance->controls(constraints.biggest());
      if (controls.empty()) return touched;
      // In reading order: line by line, each line from the side the text starts.
      const bool rtl = Directionality::of(context) == TextDirection::rtl;
      std::stable_sort(
          controls.begin(), controls.end(),
          [](const PlatformViewControl& a, const PlatformViewControl& b) { return a.rect.top < b.rect.top; });
      std::vector<std::pair<int, double>> keys;
      double lineBottom = 0;
      int line = -1;
      for (const auto& c : controls) {
        if (line < 0 || c.rect.top >= lineBottom) ++line, lineBottom = c.rect.bottom;
        lineBottom = std::max(lineBottom, c.rect.bottom);
        // Pairs compare by line first, then by side. Negating the right edge puts the rightmost
        // control first in right-to-left text: right edges 150 and 50 give -150 and -50.
        keys.emplace_back(line, rtl ? -c.rect.right : c.rect.left);
      }
      // Indexes are sorted instead of the controls, because keys[i] belongs to controls[i] and
      // moving the controls would break that pairing.
      std::vector<size_t> order(controls.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
      std::vector<WidgetPtr> children{Positioned::fill(touched)};
      for (size_t i : order) {
        auto& c = controls[i];
        // The activate callback can be moved out, since `controls` is local to this call and
        // `order` holds each index once.
        children.push_back(Positioned({.left = c.rect.left,
                                       .top = c.rect.top,
                                       .width = c.rect.width(),
                                       .height = c.rect.height(),
                                       .child = Semantics({.label = c.label,
                                                           .button = true,
                                                           .onTap = std::move(c.activate),
                                                           .container = true,
                                                           .child = SizedBox::expand()})}));
      }
      return Stack({.children = std::move(children)});
    });
  }

 private:
  int id_ = -1, revision_ = 0;
  std::shared_ptr<PlatformViewInstance> instance_;
  EagerGestureRecognizer eager_;
  Offset down_{};
};

}  // namespace

// An empty factory unregisters the type, so the map holds no empty ones and hasFactory can simply
// count. Views already built keep their instance, whether a factory is replaced or erased.
void PlatformViewRegistry::registerViewFactory(const std::string& viewType, PlatformViewFactory factory) {
  if (factory) {
    factories()[viewType] = std::move(factory);
  } else {
    factories().erase(viewType);
  }
}

bool PlatformViewRegistry::hasFactory(const std::string& viewType) { return factories().count(viewType) > 0; }

void PlatformViewRegistry::reset() { factories().clear(); }

std::unique_ptr<StateBase> PlatformView::createState() const { return std::make_unique<PlatformViewState>(); }

}  // namespace ui
