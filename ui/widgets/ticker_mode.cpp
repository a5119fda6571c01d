/*
 * Combines a widget's own enabled flag with the effective value of the nearest TickerMode above,
 * so a muted ancestor mutes everything below it. The result is published as an inherited value for
 * dependants and as a notifier that nested TickerModes listen to, which carries a change down
 * level by level.
 */
#include "ui/widgets/ticker_mode.h"

#include "ui/widgets/element.h"

namespace ui {

namespace {

class TickerModeState final : public State<TickerMode> {
 public:
  // No parent is known yet, so this starts from the widget's own flag; didChangeDependencies then
  // applies the parent's value.
  void initState() override { notifier_ = std::make_shared<runtime::ValueNotifier<bool>>(computed()); }
  void didChangeDependencies() override {
    auto parent = TickerMode::notifierOf(context());
    if (parent != parent_) {
      // The listener captures this, so it must leave the old notifier before the new one replaces
      // it.
      if (parent_) parent_->removeListener(listener_);
      parent_ = parent;
      if (parent_) listener_ = parent_->addListener([this] { update(); });
    }
    update();
  }
  void didUpdateWidget(const TickerMode&) override { update(); }
  void dispose() override {
    if (parent_) parent_->removeListener(listener_);
    parent_.reset();
  }
  WidgetPtr build(BuildContext&) override {
    return EffectiveTickerMode(
        {.enabled = notifier_->value(), .notifier = notifier_, .child = widget().child});
  }

 private:
  bool computed() const { return widget().enabled && (!parent_ || parent_->value()); }
  void update() {
    bool v = computed();
    if (v != notifier_->value()) {
      notifier_->setValue(v);
      if (mounted()) setState();
    }
  }
  std::shared_ptr<runtime::ValueNotifier<bool>> notifier_;
  std::shared_ptr<runtime::ValueNotifier<bool>> parent_;
  runtime::ChangeNotifier::ListenerId listener_ = 0;
};

}  // namespace

std::unique_ptr<StateBase> TickerMode::createState() const { return std::make_unique<TickerModeState>(); }

bool TickerMode::of(BuildContext& context) {
  auto* w = context.dependOnInheritedWidgetOfExactType<EffectiveTickerMode>();
  return !w || w->enabled;
}

std::shared_ptr<runtime::ValueNotifier<bool>> TickerMode::notifierOf(BuildContext& context) {
  // Looks up without a dependency; changes arrive through the notifier.
  auto* w = context.getInheritedWidgetOfExactType<EffectiveTickerMode>();
  return w ? w->notifier : nullptr;
}

}  // namespace ui
