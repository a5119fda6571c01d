#pragma once
// Implicit animations: widgets that animate to each new value of a property over a duration
// and curve (opacity, padding, position, slide, size), a tween builder, and the switcher
// that cross-fades between children of different types or keys.

#include <functional>
#include <optional>

#include "ui/animation/animation.h"
#include "ui/widgets/basic.h"

namespace ui {

// What every implicit animation takes.
struct ImplicitAnimationArgs {
  core::Duration duration{};
  CurvePtr curve = Curves::linear;
  std::function<void()> onEnd{};
};

// The controller shared by the implicit animations: restarts on every change of target.
class ImplicitAnimation {
 public:
  void init(StateBase& state, const ImplicitAnimationArgs& args, std::function<void()> onTick);
  void update(const ImplicitAnimationArgs& args);
  void restart();
  void dispose();
  // The curved progress, 1 when settled.
  double t() const;
  AnimationPtr<double> animation() const { return curved_; }

 private:
  AnimationControllerPtr controller_;
  std::shared_ptr<CurvedAnimation> curved_;
  std::function<void()> onEnd_;
};

class AnimatedOpacity : public StatefulWidget {
 public:
  struct Args {
    double opacity = 1.0;
    core::Duration duration{};
    CurvePtr curve = Curves::linear;
    std::function<void()> onEnd{};
    bool alwaysIncludeSemantics = false;
    WidgetPtr child{};
    Key key{};
  };
  explicit AnimatedOpacity(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

class AnimatedPadding : public StatefulWidget {
 public:
  struct Args {
    EdgeInsets padding{};
    core::Duration duration{};
    CurvePtr curve = Curves::linear;
    std::function<void()> onEnd{};
    WidgetPtr child{};
    Key key{};
  };
  explicit AnimatedPadding(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

// A Positioned (in a Stack) whose edges and size animate.
class AnimatedPositioned : public StatefulWidget {
 public:
  struct Args {
    std::optional<double> left{}, top{}, right{}, bottom{}, width{}, height{};
    core::Duration duration{};
    CurvePtr curve = Curves::linear;
    std::function<void()> onEnd{};
    WidgetPtr child{};
    Key key{};
  };
  explicit AnimatedPositioned(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

// Slides the child by a fraction of its size.
class AnimatedSlide : public StatefulWidget {
 public:
  struct Args {
    Offset offset{};
    core::Duration duration{};
    CurvePtr curve = Curves::linear;
    std::function<void()> onEnd{};
    WidgetPtr child{};
    Key key{};
  };
  explicit AnimatedSlide(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

// Animates its own size whenever the child's size changes.
class AnimatedSize : public StatefulWidget {
 public:
  struct Args {
    core::Duration duration{};
    CurvePtr curve = Curves::linear;
    Alignment alignment = Alignment::center();
    WidgetPtr child{};
    Key key{};
  };
  explicit AnimatedSize(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

// Animates from the current value to `end` whenever `end` changes.
template <class T>
class TweenAnimationBuilder : public StatefulWidget {
 public:
  struct Args {
    Tween<T> tween{};
    core::Duration duration{};
    CurvePtr curve = Curves::linear;
    std::function<WidgetPtr(BuildContext&, const T&, const WidgetPtr&)> builder{};
    std::function<void()> onEnd{};
    WidgetPtr child{};
    Key key{};
  };
  explicit TweenAnimationBuilder(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override {
    struct S final : State<TweenAnimationBuilder> {
      ImplicitAnimation anim;
      Tween<T> tween;
      void initState() override {
        const auto& a = this->widget().args;
        tween = a.tween;
        anim.init(*this, {a.duration, a.curve, a.onEnd}, [this] { this->setState(); });
        if (!(tween.begin == tween.end)) anim.restart();
      }
      void didUpdateWidget(const TweenAnimationBuilder& old) override {
        const auto& a = this->widget().args;
        anim.update({a.duration, a.curve, a.onEnd});
        if (!(a.tween.end == old.args.tween.end)) {
          tween = Tween<T>(tween.transform(anim.t()), a.tween.end);
          anim.restart();
        }
      }
      void dispose() override { anim.dispose(); }
      WidgetPtr build(BuildContext& c) override {
        return this->widget().args.builder(c, tween.transform(anim.t()), this->widget().args.child);
      }
    };
    return std::make_unique<S>();
  }
};

using AnimatedSwitcherTransitionBuilder = std::function<WidgetPtr(WidgetPtr child, AnimationPtr<double> animation)>;
using AnimatedSwitcherLayoutBuilder = std::function<WidgetPtr(WidgetPtr current, const WidgetList& previous)>;

// Switches between children with a transition (a fade by default): a child of another type
// or key fades in over `duration` while the old ones fade out and are then removed.
class AnimatedSwitcher : public StatefulWidget {
 public:
  struct Args {
    WidgetPtr child{};
    core::Duration duration{};
    std::optional<core::Duration> reverseDuration{};
    CurvePtr switchInCurve = Curves::linear;
    CurvePtr switchOutCurve = Curves::linear;
    AnimatedSwitcherTransitionBuilder transitionBuilder{};
    AnimatedSwitcherLayoutBuilder layoutBuilder{};
    Key key{};
  };
  explicit AnimatedSwitcher(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
  static WidgetPtr defaultTransitionBuilder(WidgetPtr child, AnimationPtr<double> animation);
  static WidgetPtr defaultLayoutBuilder(WidgetPtr current, const WidgetList& previous);
};

}  // namespace ui
