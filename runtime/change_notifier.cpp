/*
 * Keeps listeners as shared entries and calls them from a copy of the list, so a round survives
 * listeners that change the list, throw, dispose the notifier or destroy it. The scope is made on
 * first request through madeScope(). dispose() ends it and drops the listeners.
 */
#include "runtime/change_notifier.h"

#include "core/errors.h"
#include "runtime/loop.h"
#include "runtime/scope.h"

namespace runtime {

ChangeNotifier::ChangeNotifier() = default;
// Defined here because destroying scope_ needs the complete Scope type, which the header only
// declares.
ChangeNotifier::~ChangeNotifier() = default;

Scope& ChangeNotifier::scope() { return madeScope(); }

std::weak_ptr<void> ChangeNotifier::coroutineToken() const { return madeScope().token(); }

Scope& ChangeNotifier::madeScope() const {
  if (!scope_) {
    scope_ = std::make_unique<Scope>();
    // A scope first requested after dispose() is ended at once, so it matches the disposed state.
    if (disposed_) scope_->end();
  }
  return *scope_;
}

ChangeNotifier::ListenerId ChangeNotifier::addListener(std::function<void()> listener) {
  if (disposed_) throw core::StateError("A " + debugName() + " was used after being disposed.");
  ListenerId id = nextId_++;
  listeners_.push_back(std::make_shared<Entry>(Entry{id, std::move(listener)}));
  return id;
}

void ChangeNotifier::removeListener(ListenerId id) {
  std::erase_if(listeners_, [id](const std::shared_ptr<Entry>& e) {
    if (e->id != id) return false;
    // A running round holds its own copy of the list, so erasing alone would not stop the call;
    // this flag does.
    e->removed = true;
    return true;
  });
}

bool ChangeNotifier::hasListeners() const { return !listeners_.empty(); }

void ChangeNotifier::notifyListeners() {
  if (disposed_ || listeners_.empty()) return;
  // A snapshot, so listeners may change the list; one removed meanwhile is skipped.
  // The snapshot's entries keep each listener alive while it runs, even when it deletes this.
  auto snapshot = listeners_;
  std::weak_ptr<void> alive = lifetime_.token();
  for (const auto& e : snapshot) {
    if (e->removed) continue;
    try {
      e->fn();
    } catch (...) {
      // debugName() needs a live object, so the name is left out when the throwing listener
      // destroyed the notifier.
      if (auto* loop = Loop::currentOrNull(); loop && !alive.expired()) {
        loop->reportError(std::current_exception(), "while dispatching notifications for " + debugName());
      } else if (loop) {
        loop->reportError(std::current_exception(), "while dispatching notifications");
      }
    }
    // The token is tested first because disposed_ cannot be read once the notifier is gone.
    if (alive.expired() || disposed_) return;
  }
}

void ChangeNotifier::dispose() {
  disposed_ = true;
  if (scope_) scope_->end();
  for (auto& e : listeners_) e->removed = true;
  listeners_.clear();
}

}  // namespace runtime
