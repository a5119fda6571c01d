#pragma once
// Listenable: a handle on anything that calls listeners when it changes: a runtime
// ChangeNotifier (the managers), an animation, or several merged. Builders take one and
// rebuild on each call. The handle does not own a notifier given by reference.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace runtime {
class ChangeNotifier;
}

namespace ui {

using ListenerId = uint64_t;

// What a Listenable forwards to.
class ListenableSource {
 public:
  virtual ~ListenableSource() = default;
  virtual ListenerId addListener(std::function<void()> listener) = 0;
  virtual void removeListener(ListenerId id) = 0;
};

class Listenable {
 public:
  Listenable() = default;
  Listenable(runtime::ChangeNotifier& notifier);
  Listenable(std::shared_ptr<ListenableSource> source);
  template <class S, class = std::enable_if_t<std::is_base_of_v<ListenableSource, S>>>
  Listenable(const std::shared_ptr<S>& source) : Listenable(std::static_pointer_cast<ListenableSource>(source)) {}
  static Listenable merge(std::vector<Listenable> parts);

  explicit operator bool() const { return source_ != nullptr; }
  ListenerId addListener(std::function<void()> listener) const;
  void removeListener(ListenerId id) const;
  // What the handle stands for; two handles of one object have the same identity.
  const void* identity() const { return identity_; }
  bool operator==(const Listenable& o) const { return identity_ == o.identity_; }

 private:
  std::shared_ptr<ListenableSource> source_;
  const void* identity_ = nullptr;
};

// Keeps one subscription and drops it when destroyed or reset.
class ListenerSubscription {
 public:
  ListenerSubscription() = default;
  ListenerSubscription(Listenable l, std::function<void()> fn) : l_(std::move(l)) { id_ = l_ ? l_.addListener(std::move(fn)) : 0; }
  ListenerSubscription(ListenerSubscription&& o) noexcept : l_(std::move(o.l_)), id_(o.id_) { o.l_ = {}; }
  ListenerSubscription& operator=(ListenerSubscription&& o) noexcept {
    if (this != &o) {
      reset();
      l_ = std::move(o.l_);
      id_ = o.id_;
      o.l_ = {};
    }
    return *this;
  }
  ~ListenerSubscription() { reset(); }
  void reset() {
    if (l_) l_.removeListener(id_);
    l_ = {};
  }
  const Listenable& listenable() const { return l_; }

 private:
  Listenable l_;
  ListenerId id_ = 0;
};

}  // namespace ui
