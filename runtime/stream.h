#pragma once
// Stream<T> and StreamController<T>: sequences of events delivered as microtasks, in order.
// A single-subscription stream buffers events until its one listener comes; a second listen
// throws core::StateError. A broadcast stream delivers to the listeners present when the
// event is added and drops events that find none. Loop-bound, like futures.
//
// The StreamSubscription handle owns the subscription: dropping it cancels, so no callback
// reaches an owner that is gone. detach() lets a subscription run on to the stream's end.
// A controller kept past the end of its loop refuses add() with core::StateError; close() and
// cancel() stay safe.
//
// map, where, distinct, debounce and throttle (stream_transform.h) derive streams from one.

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "core/errors.h"
#include "runtime/future.h"
#include "runtime/loop.h"

namespace runtime {

template <class T>
class Stream;
template <class T>
class StreamController;

namespace detail {

template <class T>
struct StreamCore;

struct StreamAccess {
  template <class T>
  static Stream<T> make(std::shared_ptr<StreamCore<T>> core) {
    return Stream<T>(std::move(core));
  }
};

inline constexpr const char* kStreamLoopEnded = "The event loop of this stream has ended";

template <class T>
struct Subscriber {
  std::function<void(const T&)> onData;
  std::function<void(std::exception_ptr)> onError;
  std::function<void()> onDone;
  bool active = true;
  bool delivering = false;
  // Callbacks may own things that own this subscriber; dropping them breaks such cycles.
  void clear() {
    onData = nullptr;
    onError = nullptr;
    onDone = nullptr;
  }
};

template <class T>
struct StreamCore {
  using Event = std::variant<T, std::exception_ptr, std::monostate>;  // data, error, done
  bool broadcast = false;
  bool closed = false;
  bool everListened = false;
  std::deque<Event> buffer;  // single-subscription, before the listener comes
  std::vector<std::shared_ptr<Subscriber<T>>> subscribers;
  std::function<void()> onListen, onCancel;
  LoopHandle loop = Loop::handleOf(Loop::currentOrNull());

  void deliver(const std::shared_ptr<Subscriber<T>>& s, Event e) {
    // The queued delivery holds the subscriber, and checks it is still active when it runs:
    // a cancel in between (the owner going away) stops it.
    auto run = [s, e = std::move(e)]() {
      if (!s->active) return;
      struct Finish {
        Subscriber<T>& s;
        ~Finish() {
          s.delivering = false;
          if (!s.active) s.clear();
        }
      } finish{*s};
      s->delivering = true;
      if (auto* v = std::get_if<0>(&e)) {
        if (s->onData) s->onData(*v);
      } else if (auto* err = std::get_if<1>(&e)) {
        if (s->onError) {
          s->onError(*err);
        } else {
          std::rethrow_exception(*err);  // goes to the loop's error handler
        }
      } else {
        s->active = false;
        if (s->onDone) s->onDone();
      }
    };
    if (Loop* l = loop.get()) {
      l->scheduleMicrotask(std::move(run));
    } else if (!loop.ended()) {
      run();
    }
  }

  void emit(Event e) {
    if (!broadcast && subscribers.empty()) {
      if (!everListened) buffer.push_back(std::move(e));
      return;
    }
    for (auto& s : subscribers) deliver(s, e);
    if (std::holds_alternative<std::monostate>(e)) subscribers.clear();
  }

  void add(Event e) {
    if (closed) throw core::StateError("Cannot add event after closing");
    if (loop.ended()) throw core::StateError(kStreamLoopEnded);
    emit(std::move(e));
  }

  void close() {
    if (closed) return;
    closed = true;
    if (loop.ended()) {
      // Nothing can be delivered any more: let the listeners go.
      for (auto& s : subscribers) {
        s->active = false;
        if (!s->delivering) s->clear();
      }
      subscribers.clear();
      buffer.clear();
      return;
    }
    emit(Event(std::in_place_index<2>));
  }

  void remove(const std::shared_ptr<Subscriber<T>>& s) {
    s->active = false;
    if (!s->delivering) s->clear();
    std::erase(subscribers, s);
    if (subscribers.empty() && onCancel) onCancel();
  }
};

}  // namespace detail

template <class T>
class [[nodiscard]] StreamSubscription {
 public:
  StreamSubscription() = default;
  StreamSubscription(StreamSubscription&& o) noexcept : core_(std::move(o.core_)), sub_(std::move(o.sub_)) {}
  StreamSubscription& operator=(StreamSubscription&& o) noexcept {
    if (this != &o) {
      cancel();
      core_ = std::move(o.core_);
      sub_ = std::move(o.sub_);
    }
    return *this;
  }
  ~StreamSubscription() { cancel(); }

  // Stops delivery at once, including events already queued.
  void cancel() {
    if (auto core = core_.lock(); core && sub_ && sub_->active) core->remove(sub_);
    if (sub_ && sub_->active) {
      sub_->active = false;
      if (!sub_->delivering) sub_->clear();
    }
  }
  // Lets the subscription run on until the stream ends; this handle no longer refers to it.
  void detach() {
    core_.reset();
    sub_.reset();
  }
  bool isActive() const { return sub_ && sub_->active; }

 private:
  friend class Stream<T>;
  StreamSubscription(std::weak_ptr<detail::StreamCore<T>> c, std::shared_ptr<detail::Subscriber<T>> s)
      : core_(std::move(c)), sub_(std::move(s)) {}
  std::weak_ptr<detail::StreamCore<T>> core_;
  std::shared_ptr<detail::Subscriber<T>> sub_;
};

template <class T>
class Stream {
 public:
  using value_type = T;
  Stream() = default;
  bool isBroadcast() const { return core_->broadcast; }

  StreamSubscription<T> listen(std::function<void(const T&)> onData,
                               std::function<void(std::exception_ptr)> onError = {},
                               std::function<void()> onDone = {}) {
    if (!core_->broadcast && core_->everListened) throw core::StateError("Stream has already been listened to.");
    if (core_->loop.ended()) throw core::StateError(detail::kStreamLoopEnded);
    auto s = std::make_shared<detail::Subscriber<T>>();
    s->onData = std::move(onData);
    s->onError = std::move(onError);
    s->onDone = std::move(onDone);
    bool first = core_->subscribers.empty();
    core_->subscribers.push_back(s);
    if (!core_->broadcast) {
      core_->everListened = true;
      auto pending = std::move(core_->buffer);
      core_->buffer.clear();
      for (auto& e : pending) {
        bool done = std::holds_alternative<std::monostate>(e);
        core_->deliver(s, std::move(e));
        if (done) core_->subscribers.clear();
      }
    } else if (core_->closed) {
      core_->deliver(s, std::monostate{});
      core_->subscribers.clear();
    }
    if (first && core_->onListen) core_->onListen();
    return StreamSubscription<T>(core_, s);
  }

  // The first event: its value, or its error; a stream that ends first fails with
  // core::StateError("No element").
  Future<T> first() {
    auto c = std::make_shared<Completer<T>>();
    auto out = c->future();
    // The callbacks reach their own subscriber weakly, so nothing owns itself.
    auto self = std::make_shared<std::weak_ptr<detail::Subscriber<T>>>();
    auto stop = [weakCore = std::weak_ptr<detail::StreamCore<T>>(core_), self] {
      auto core = weakCore.lock();
      auto s = self->lock();
      if (core && s && s->active) core->remove(s);
    };
    auto sub = listen(
        [c, stop](const T& v) {
          if (!c->isCompleted()) c->complete(v);
          stop();
        },
        [c, stop](std::exception_ptr e) {
          if (!c->isCompleted()) c->completeError(e);
          stop();
        },
        [c] {
          if (!c->isCompleted()) c->completeError(std::make_exception_ptr(core::StateError("No element")));
        });
    *self = sub.sub_;
    sub.detach();  // it ends itself at the first event
    return out;
  }

  // Derived streams (defined in stream_transform.h).
  template <class F>
  auto map(F convert) const;
  Stream where(std::function<bool(const T&)> test) const;
  Stream distinct() const;
  Stream debounce(core::Duration quiet) const;
  Stream throttle(core::Duration window) const;

 private:
  friend class StreamController<T>;
  friend struct detail::StreamAccess;
  explicit Stream(std::shared_ptr<detail::StreamCore<T>> c) : core_(std::move(c)) {}
  std::shared_ptr<detail::StreamCore<T>> core_;
};

template <class T>
class StreamController {
 public:
  explicit StreamController(bool broadcast = false, std::function<void()> onListen = {},
                            std::function<void()> onCancel = {})
      : core_(std::make_shared<detail::StreamCore<T>>()) {
    core_->broadcast = broadcast;
    core_->onListen = std::move(onListen);
    core_->onCancel = std::move(onCancel);
  }
  static StreamController broadcastController(std::function<void()> onListen = {},
                                              std::function<void()> onCancel = {}) {
    return StreamController(true, std::move(onListen), std::move(onCancel));
  }

  Stream<T> stream() const { return Stream<T>(core_); }
  bool hasListener() const { return !core_->subscribers.empty(); }
  bool isClosed() const { return core_->closed; }

  // Adding after close() throws core::StateError, as on the platform.
  void add(T value) { core_->add(typename detail::StreamCore<T>::Event(std::in_place_index<0>, std::move(value))); }
  void addError(std::exception_ptr e) {
    core_->add(typename detail::StreamCore<T>::Event(std::in_place_index<1>, std::move(e)));
  }
  void close() { core_->close(); }

 private:
  std::shared_ptr<detail::StreamCore<T>> core_;
};

}  // namespace runtime

#include "runtime/stream_transform.h"  // IWYU pragma: export
