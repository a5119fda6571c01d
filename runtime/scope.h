#pragma once
// Scope: ties loop work to its owner's lifetime (a manager, a screen's state). Timers and
// stream subscriptions handed to add() are cancelled, and coroutines suspended in
// `co_await scope.bind(work)` are destroyed without resuming, when the scope ends: at end()
// or when it is destroyed. So nothing the owner started calls back into it once it is gone.
//
// Own one as the last member (destroyed first, before the members its callbacks use), or use
// the one a ChangeNotifier or a view-kit State gives, which ends at their dispose(). Work
// handed to an ended scope ends at once. Loop-bound.

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/future.h"
#include "runtime/lifetime.h"

namespace runtime {

class Scope {
  struct Slot;

 public:
  Scope() = default;
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  ~Scope() { end(); }

  // Keeps a handle that cancels when dropped (Timer, StreamSubscription<T>) until the scope ends.
  template <class Handle>
  void add(Handle handle) {
    if (ended_) return;  // dropped here, so cancelled
    if (held_.size() >= pruneAt_) {
      std::erase_if(held_, [](const std::unique_ptr<Held>& h) { return !h->live(); });
      pruneAt_ = std::max<size_t>(16, held_.size() * 2);
    }
    held_.push_back(std::make_unique<HeldOf<Handle>>(std::move(handle)));
  }

  // `co_await scope.bind(work)` gives work's result, or never returns when the scope ends
  // first: the coroutine's frame is destroyed (its locals with it) and its own future breaks.
  template <class T>
  auto bind(Future<T> work);

  // Runs `fn(future)` once `f` is done, unless the scope has ended by then.
  template <class T, class F>
  void onComplete(const Future<T>& f, F fn) {
    f.onComplete([alive = token(), fn = std::move(fn)](const Future<T>& done) mutable {
      if (!alive.expired()) fn(done);
    });
  }

  // Expires when the scope ends, for a continuation that checks by hand.
  std::weak_ptr<void> token() const { return lifetime_.token(); }

  void end() {
    if (ended_) return;
    ended_ = true;
    lifetime_.end();
    // Moved out first: what a cancel or a destroyed frame does may reach this scope again.
    auto held = std::move(held_);
    held.clear();
    auto suspended = std::move(suspended_);
    for (auto& s : suspended) s->frame.reset();
  }
  bool ended() const { return ended_; }

 private:
  struct Held {
    virtual ~Held() = default;
    virtual bool live() const = 0;
  };
  template <class H>
  struct HeldOf final : Held {
    explicit HeldOf(H h) : handle(std::move(h)) {}
    bool live() const override { return handle.isActive(); }
    H handle;
  };

  // A frame suspended in bind(), held by the scope and by the awaited future's listener;
  // whichever acts first (resume, the scope's end, or the listener dropped unrun) wins.
  struct Slot {
    std::optional<detail::ResumeHandle> frame;
    // The scopes the coroutine itself is bound to (future.h), in its frame; nullptr: none.
    const detail::BoundScopes* alsoBound = nullptr;
  };
  struct SlotListener {
    std::shared_ptr<Slot> slot;
    SlotListener(std::shared_ptr<Slot> s) : slot(std::move(s)) {}
    SlotListener(SlotListener&&) noexcept = default;
    ~SlotListener() {
      if (slot) slot->frame.reset();
    }
    template <class S>
    void operator()(S&) {
      auto s = std::move(slot);
      if (!s->frame) return;  // the scope ended first: already destroyed
      if (s->alsoBound && detail::anyEnded(*s->alsoBound)) {
        s->frame.reset();  // an owner the coroutine holds has ended: never resumed either
        return;
      }
      detail::ResumeHandle r = std::move(*s->frame);
      s->frame.reset();
      r.resume();
    }
  };

  template <class T>
  struct BoundAwaiter {
    Scope* scope;
    std::shared_ptr<detail::State<T>> state;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
      state->checkLoop();
      detail::StateCore* self = detail::ownState(h);
      detail::leaving(self, state.get());
      auto slot = std::make_shared<Slot>();
      slot->frame.emplace(h, self);
      slot->alsoBound = detail::boundScopesOf(h);
      if (scope->ended_) {
        // Never resumed: the loop destroys the frame after this event (not from inside
        // its own await).
        Loop::current().scheduleMicrotask([owner = SlotListener(std::move(slot))] {});
        return;
      }
      std::erase_if(scope->suspended_, [](const std::shared_ptr<Slot>& s) { return !s->frame; });
      scope->suspended_.push_back(slot);
      state->listen(SlotListener(std::move(slot)));
    }
    T await_resume() {
      if constexpr (std::is_void_v<T>) {
        state->take();
      } else {
        return state->take();
      }
    }
  };

  std::vector<std::unique_ptr<Held>> held_;
  std::vector<std::shared_ptr<Slot>> suspended_;
  size_t pruneAt_ = 16;
  Lifetime lifetime_;
  bool ended_ = false;
};

template <class T>
auto Scope::bind(Future<T> work) {
  return BoundAwaiter<T>{this, detail::Access::state(work)};
}

}  // namespace runtime
