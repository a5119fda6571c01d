#pragma once
// Pull-to-refresh over a vertical scrollable: pulling its content down past the top shows a
// header drawn for the current status; releasing it pulled far enough starts the refresh, and
// the owner ends it through the controller (completed or failed). The completed or failed state
// stays for a while, then the header goes away. The child should scroll with bouncing physics
// (its overscroll is the pull).

#include <functional>
#include <memory>

#include "core/duration.h"
#include "runtime/change_notifier.h"
#include "ui/animation/simulation.h"
#include "ui/widgets/framework.h"

namespace ui {

enum class RefreshStatus { idle, canRefresh, refreshing, completed, failed };

class RefreshController : public runtime::ChangeNotifier {
 public:
  RefreshStatus status() const { return status_; }
  // Ignored unless a refresh is running.
  void refreshCompleted() { finish(RefreshStatus::completed); }
  void refreshFailed() { finish(RefreshStatus::failed); }
  // Starts a refresh as a release past the trigger would.
  void requestRefresh();
  // For the view: the pulled state and its end.
  void setStatus(RefreshStatus s);

 protected:
  std::string debugName() const override { return "RefreshController"; }

 private:
  void finish(RefreshStatus s);
  RefreshStatus status_ = RefreshStatus::idle;
  friend class PullToRefreshState;
  std::function<void()> onRequest_;
};

// What every pull-to-refresh below it shares: the spring its content rebounds with when a pull
// is let go. Only the pulled scrollable takes it; scrollables nested inside it keep theirs.
class RefreshConfiguration : public InheritedWidget {
 public:
  struct Args {
    SpringDescription springDescription = SpringDescription::withDampingRatio(0.5, 100.0, 1.1);
    WidgetPtr child{};
    Key key{};
  };
  explicit RefreshConfiguration(Args a)
      : InheritedWidget(std::move(a.child), std::move(a.key)), springDescription(a.springDescription) {}
  SpringDescription springDescription;
  bool updateShouldNotify(const InheritedWidget& old) const override {
    const auto& o = static_cast<const RefreshConfiguration&>(old).springDescription;
    return o.mass != springDescription.mass || o.stiffness != springDescription.stiffness ||
           o.damping != springDescription.damping;
  }
  static const RefreshConfiguration* maybeOf(BuildContext& context);
};

class PullToRefresh : public StatefulWidget {
 public:
  struct Args {
    std::shared_ptr<RefreshController> controller{};
    // The header for a status; nullptr draws nothing.
    std::function<WidgetPtr(BuildContext&, RefreshStatus)> header{};
    double headerHeight = 60;
    core::Duration completeDuration = core::Duration::milliseconds(600);
    bool enablePullDown = true;
    std::function<void()> onRefresh{};
    WidgetPtr child{};
    Key key{};
  };
  explicit PullToRefresh(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
