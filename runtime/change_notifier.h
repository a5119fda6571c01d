#pragma once
// ChangeNotifier and ValueNotifier<T>: the observable objects managers are made of.
// Listeners run synchronously in the order they were added. A listener may add or remove
// listeners (itself included) while being notified; one added during a notification is not
// called in that round. A throwing listener is reported to the loop and the others still run.
// A listener may also destroy the notifier: the round stops there.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/lifetime.h"

namespace runtime {

class Scope;

class ChangeNotifier {
 public:
  using ListenerId = uint64_t;

  ChangeNotifier();
  ChangeNotifier(const ChangeNotifier&) = delete;
  ChangeNotifier& operator=(const ChangeNotifier&) = delete;
  virtual ~ChangeNotifier();

  ListenerId addListener(std::function<void()> listener);
  void removeListener(ListenerId id);
  bool hasListeners() const;
  void notifyListeners();

  // After dispose the notifier has no listeners and refuses new ones (core::StateError,
  // "A <type> was used after being disposed."), and its scope() has ended.
  virtual void dispose();
  bool isDisposed() const { return disposed_; }
  // Expires when the notifier is destroyed: for a holder of a plain pointer that may outlive it.
  std::weak_ptr<void> lifetime() const { return lifetime_.token(); }
  // Binds every coroutine that is a member of the notifier, or takes it by reference, to its
  // scope() (BindsCoroutines, runtime/future.h): once the scope ends (dispose(), at the latest
  // the destructor) none of its awaits resumes; its frame is destroyed at its next wake-up and
  // its future breaks. Const, so a const member or a `const Notifier&` argument binds too.
  std::weak_ptr<void> coroutineToken() const;

 protected:
  // The name in error texts.
  virtual std::string debugName() const { return "ChangeNotifier"; }

  // The notifier's timers, subscriptions and bound coroutines (runtime/scope.h); it ends at
  // dispose() and at the latest in ~ChangeNotifier, after a subclass's members are gone: a
  // subclass whose bound work uses its members in their destructors calls dispose() first.
  Scope& scope();

 private:
  struct Entry {
    ListenerId id;
    std::function<void()> fn;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Entry>> listeners_;
  ListenerId nextId_ = 1;
  // The scope, made on first use, also by the const coroutineToken(): bookkeeping, not state.
  Scope& madeScope() const;

  bool disposed_ = false;
  mutable std::unique_ptr<Scope> scope_;
  // Expires with the notifier, so a round of notifications knows a listener deleted it.
  runtime::Lifetime lifetime_;
};

template <class T>
class ValueNotifier : public ChangeNotifier {
 public:
  explicit ValueNotifier(T initial) : value_(std::move(initial)) {}
  const T& value() const { return value_; }
  // Notifies only when the value changed.
  void setValue(T v) {
    if (v == value_) return;
    value_ = std::move(v);
    notifyListeners();
  }

 protected:
  std::string debugName() const override { return "ValueNotifier"; }

 private:
  T value_;
};

}  // namespace runtime
