#pragma once
// TickerMode: enables or mutes the tickers of a subtree (routes below an opaque route and
// offstage overlay entries are muted, so their animations cost no frames).

#include <memory>

#include "runtime/change_notifier.h"
#include "ui/widgets/framework.h"

namespace ui {

class TickerMode : public StatefulWidget {
 public:
  TickerMode(bool enabled, WidgetPtr child, Key key = {})
      : StatefulWidget(std::move(key)), enabled(enabled), child(std::move(child)) {}
  bool enabled;
  WidgetPtr child;
  std::unique_ptr<StateBase> createState() const override;

  // Whether tickers at `context` may tick (with a dependency).
  static bool of(BuildContext& context);
  // The effective value as a notifier, shared with the subtree (null above every TickerMode).
  static std::shared_ptr<runtime::ValueNotifier<bool>> notifierOf(BuildContext& context);
};

class EffectiveTickerMode : public InheritedWidget {
 public:
  EffectiveTickerMode(bool enabled, std::shared_ptr<runtime::ValueNotifier<bool>> notifier, WidgetPtr child)
      : InheritedWidget(std::move(child)), enabled(enabled), notifier(std::move(notifier)) {}
  bool enabled;
  std::shared_ptr<runtime::ValueNotifier<bool>> notifier;
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const EffectiveTickerMode&>(old).enabled != enabled;
  }
};

}  // namespace ui
