#pragma once
// The app's lifecycle state as the host reports it: resumed (visible and focused), inactive
// (visible, not taking input), hidden, paused (in the background) and detached (no view).
// The host is the only writer; the app observes. Before the host's first report the state is
// absent. Loop-bound, like every notifier.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "runtime/change_notifier.h"

namespace platform {

enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

// "resumed", "inactive", "hidden", "paused", "detached".
std::string_view toString(AppLifecycleState state);
std::optional<AppLifecycleState> appLifecycleStateFromString(std::string_view text);

class AppLifecycle {
 public:
  using ListenerId = runtime::ChangeNotifier::ListenerId;

  AppLifecycle();

  // The process-wide instance that the host drives.
  static AppLifecycle& instance();

  std::optional<AppLifecycleState> state() const { return state_; }
  // The state before the last change (absent until there were two reports).
  std::optional<AppLifecycleState> previousState() const { return previous_; }
  bool isResumed() const { return state_ == AppLifecycleState::resumed; }

  // The host's report. Listeners are notified only when the state changed.
  void setState(AppLifecycleState state);

  // Listeners run synchronously on each change, as ChangeNotifier's do.
  ListenerId addListener(std::function<void()> listener) { return notifier_->addListener(std::move(listener)); }
  void removeListener(ListenerId id) { notifier_->removeListener(id); }
  bool hasListeners() const { return notifier_->hasListeners(); }

  // Back to "no report yet", listeners dropped. For tests, between cases.
  void reset();

 private:
  std::unique_ptr<runtime::ChangeNotifier> notifier_;
  std::optional<AppLifecycleState> state_;
  std::optional<AppLifecycleState> previous_;
};

}  // namespace platform
