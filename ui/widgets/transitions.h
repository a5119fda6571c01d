#pragma once
// Widgets that rebuild (or repaint) when a Listenable changes: AnimatedBuilder and
// ListenableBuilder, ValueListenableBuilder, and the explicit transitions (fade, slide,
// scale, size) driven by an animation.

#include <functional>

#include "runtime/change_notifier.h"
#include "ui/animation/animation.h"
#include "ui/foundation/listenable.h"
#include "ui/widgets/basic.h"

namespace ui {

// Rebuilds `builder` on every notification of `listenable`.
class ListenableBuilder : public StatefulWidget {
 public:
  struct Args {
    Listenable listenable{};
    std::function<WidgetPtr(BuildContext&, const WidgetPtr& child)> builder{};
    WidgetPtr child{};
    Key key{};
  };
  explicit ListenableBuilder(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

// The toolkit's name for the same thing, used with animations.
class AnimatedBuilder : public ListenableBuilder {
 public:
  using ListenableBuilder::ListenableBuilder;
};

// Rebuilds when the notifier's value changes; the builder receives the value.
template <class T>
class ValueListenableBuilder : public StatefulWidget {
 public:
  struct Args {
    runtime::ValueNotifier<T>* valueListenable = nullptr;
    std::function<WidgetPtr(BuildContext&, const T&, const WidgetPtr& child)> builder{};
    WidgetPtr child{};
    Key key{};
  };
  explicit ValueListenableBuilder(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override {
    // The value listenable is a ChangeNotifier; rebuilding on notify sees its current value.
    struct S final : State<ValueListenableBuilder> {
      ListenerSubscription sub;
      void subscribe() { sub = ListenerSubscription(Listenable(*this->widget().args.valueListenable), [this] { this->setState(); }); }
      void initState() override { subscribe(); }
      void didUpdateWidget(const ValueListenableBuilder& old) override {
        if (old.args.valueListenable != this->widget().args.valueListenable) subscribe();
      }
      void dispose() override { sub.reset(); }
      WidgetPtr build(BuildContext& c) override {
        const auto& w = this->widget();
        return w.args.builder(c, w.args.valueListenable->value(), w.args.child);
      }
    };
    return std::make_unique<S>();
  }
};

class FadeTransition : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    AnimationPtr<double> opacity{};
    bool alwaysIncludeSemantics = false;
    WidgetPtr child{};
    Key key{};
  };
  explicit FadeTransition(Args a)
      : SingleChildRenderObjectWidget(std::move(a.child), std::move(a.key)), opacity(std::move(a.opacity)),
        alwaysIncludeSemantics(a.alwaysIncludeSemantics) {}
  AnimationPtr<double> opacity;
  bool alwaysIncludeSemantics;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override;
  void updateRenderObject(BuildContext&, RenderObject& ro) const override;
};

// Moves the child by a fraction of its size.
class SlideTransition : public StatelessWidget {
 public:
  struct Args {
    AnimationPtr<Offset> position{};
    bool transformHitTests = true;
    std::optional<TextDirection> textDirection{};
    WidgetPtr child{};
    Key key{};
  };
  explicit SlideTransition(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

class ScaleTransition : public StatelessWidget {
 public:
  struct Args {
    AnimationPtr<double> scale{};
    Alignment alignment = Alignment::center();
    WidgetPtr child{};
    Key key{};
  };
  explicit ScaleTransition(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

// Clips the child to a fraction of its size along an axis.
class SizeTransition : public StatelessWidget {
 public:
  struct Args {
    AnimationPtr<double> sizeFactor{};
    Axis axis = Axis::vertical;
    double axisAlignment = 0.0;
    WidgetPtr child{};
    Key key{};
  };
  explicit SizeTransition(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace ui
