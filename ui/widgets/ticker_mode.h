#pragma once
// TickerMode: enables or mutes the tickers of a subtree (routes below an opaque route and
// offstage overlay entries are muted, so their animations cost no frames).

#include <memory>

#include "runtime/change_notifier.h"
#include "ui/widgets/framework.h"

namespace ui {

class TickerMode : public StatefulWidget {
 public:
  struct Args {
    bool enabled = true;
    WidgetPtr child{};
    Key key{};
  };
  explicit TickerMode(Args a)
      : StatefulWidget(std::move(a.key)), enabled(a.enabled), child(std::move(a.child)) {}
  bool enabled;
  WidgetPtr child;
  std::unique_ptr<StateBase> createState() const override;

  // Whether tickers at `context` may tick (with a dependency).
  static bool of(BuildContext& context);
  // The effective value as a notifier, shared with the subtree (null above every TickerMode).
  static std::shared_ptr<runtime::ValueNotifier<bool>> notifierOf(BuildContext& context);
};

// What TickerMode puts above its subtree.
class EffectiveTickerMode : public InheritedWidget {
 public:
  struct Args {
    bool enabled = true;
    std::shared_ptr<runtime::ValueNotifier<bool>> notifier{};
    WidgetPtr child{};
  };
  explicit EffectiveTickerMode(Args a)
      : InheritedWidget(std::move(a.child)), enabled(a.enabled), notifier(std::move(a.notifier)) {}
  bool enabled;
  std::shared_ptr<runtime::ValueNotifier<bool>> notifier;
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const EffectiveTickerMode&>(old).enabled != enabled;
  }
};

}  // namespace ui
