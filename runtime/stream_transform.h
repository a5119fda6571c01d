#pragma once
// Streams derived from a stream: map, where, distinct, and debounce / throttle on the loop's
// clock (virtual in a TestLoop). Included by stream.h; the members are declared on Stream.
//
// A derived stream is broadcast when its source is. It listens to the source when it gets its
// listener (the first, when broadcast) and cancels the source when the last one cancels, so a
// derived stream nobody listens to costs nothing. Errors pass through as they come; a throwing
// convert or test becomes an error event. The source's end ends it.

#include <optional>
#include <type_traits>
#include <utility>

#include "runtime/timer.h"

namespace runtime {
namespace detail {

// Where a step sends what it makes of the source's events.
template <class U>
struct Sink {
  std::shared_ptr<StreamCore<U>> out;
  void data(U v) { out->add(typename StreamCore<U>::Event(std::in_place_index<0>, std::move(v))); }
  void error(std::exception_ptr e) { out->add(typename StreamCore<U>::Event(std::in_place_index<1>, std::move(e))); }
  void close() { out->close(); }
};

// Step: a copyable object with data(Sink&, const T&), error(Sink&, e) and done(Sink&); a fresh
// copy serves each listen, so a step's memory (distinct's last value) starts anew.
template <class U, class T, class Step>
Stream<U> derive(std::shared_ptr<StreamCore<T>> sourceCore, Step step) {
  auto out = std::make_shared<StreamCore<U>>();
  out->broadcast = sourceCore->broadcast;
  auto upstream = std::make_shared<StreamSubscription<T>>();
  std::weak_ptr<StreamCore<U>> weakOut = out;
  // The derived core owns these two; they hold it only weakly, so it does not own itself.
  // While the source subscription is live its callbacks hold the derived core, which keeps
  // the derived stream alive for its listeners; cancelling or the source's end lets it go.
  out->onListen = [source = StreamAccess::make(sourceCore), weakOut, upstream, step]() mutable {
    auto core = weakOut.lock();
    if (!core) return;
    auto st = std::make_shared<Step>(step);
    *upstream = source.listen(
        [core, st](const T& v) {
          Sink<U> sink{core};
          try {
            st->data(sink, v);
          } catch (...) {
            if (!core->closed) sink.error(std::current_exception());
          }
        },
        [core, st](std::exception_ptr e) {
          Sink<U> sink{core};
          st->error(sink, e);
        },
        [core, st] {
          Sink<U> sink{core};
          st->done(sink);
        });
  };
  out->onCancel = [upstream] { upstream->cancel(); };
  return StreamAccess::make(std::move(out));
}

template <class F>
struct MapStep {
  F convert;
  template <class U, class T>
  void data(Sink<U>& s, const T& v) {
    s.data(convert(v));
  }
  template <class U>
  void error(Sink<U>& s, std::exception_ptr e) {
    s.error(e);
  }
  template <class U>
  void done(Sink<U>& s) {
    s.close();
  }
};

template <class T>
struct WhereStep {
  std::function<bool(const T&)> test;
  void data(Sink<T>& s, const T& v) {
    if (test(v)) s.data(v);
  }
  void error(Sink<T>& s, std::exception_ptr e) { s.error(e); }
  void done(Sink<T>& s) { s.close(); }
};

template <class T>
struct DistinctStep {
  std::optional<T> last;
  void data(Sink<T>& s, const T& v) {
    if (last && *last == v) return;
    last = v;
    s.data(v);
  }
  void error(Sink<T>& s, std::exception_ptr e) { s.error(e); }
  void done(Sink<T>& s) { s.close(); }
};

// Holds the latest value until the timer says it may go. Timers hold the step weakly: a
// cancelled subscription drops the step, whose Timer handle then cancels the timer.
template <class T>
struct TimedStep : std::enable_shared_from_this<TimedStep<T>> {
  core::Duration period;
  bool throttle = false;  // else debounce
  std::optional<T> pending;
  Timer timer;
  std::weak_ptr<StreamCore<T>> out;

  void data(Sink<T>& s, const T& v) {
    out = s.out;
    if (!throttle) {
      pending = v;
      arm();
    } else if (!timer.isActive()) {
      s.data(v);  // leading edge: at once, then a window opens
      arm();
    } else {
      pending = v;  // the window's latest, sent when it closes
    }
  }
  void error(Sink<T>& s, std::exception_ptr e) { s.error(e); }
  void done(Sink<T>& s) {
    timer.cancel();
    if (pending) s.data(*std::exchange(pending, std::nullopt));
    s.close();
  }
  void arm() {
    timer = Timer::run(period, [weak = this->weak_from_this()] {
      auto self = weak.lock();
      if (!self) return;
      auto core = self->out.lock();
      if (!core || core->closed || !self->pending) return;
      Sink<T> sink{core};
      sink.data(*std::exchange(self->pending, std::nullopt));
      if (self->throttle) self->arm();  // the value just sent opens the next window
    });
  }
};

// A copyable front for TimedStep, which must live in one place for its timer's weak handle.
template <class T>
struct TimedStepRef {
  core::Duration period;
  bool throttle;
  std::shared_ptr<TimedStep<T>> impl;
  TimedStepRef(core::Duration p, bool t) : period(p), throttle(t) {}
  TimedStepRef(const TimedStepRef& o) : period(o.period), throttle(o.throttle) {}
  TimedStep<T>& get() {
    if (!impl) {
      impl = std::make_shared<TimedStep<T>>();
      impl->period = period;
      impl->throttle = throttle;
    }
    return *impl;
  }
  void data(Sink<T>& s, const T& v) { get().data(s, v); }
  void error(Sink<T>& s, std::exception_ptr e) { get().error(s, e); }
  void done(Sink<T>& s) { get().done(s); }
};

}  // namespace detail

// Each event converted by `convert` (a throw becomes an error event).
template <class T>
template <class F>
auto Stream<T>::map(F convert) const {
  using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
  return detail::derive<U>(core_, detail::MapStep<F>{std::move(convert)});
}

// The events that pass `test`.
template <class T>
Stream<T> Stream<T>::where(std::function<bool(const T&)> test) const {
  return detail::derive<T>(core_, detail::WhereStep<T>{std::move(test)});
}

// Drops an event equal to the one before it (errors pass and do not count).
template <class T>
Stream<T> Stream<T>::distinct() const {
  return detail::derive<T>(core_, detail::DistinctStep<T>{});
}

// An event once `quiet` has passed without another; the end sends the one still held.
template <class T>
Stream<T> Stream<T>::debounce(core::Duration quiet) const {
  return detail::derive<T>(core_, detail::TimedStepRef<T>(quiet, false));
}

// At most one event per `window`: the first at once, and the latest of those that came during
// the window when it closes (which opens the next one); the end sends the one still held.
template <class T>
Stream<T> Stream<T>::throttle(core::Duration window) const {
  return detail::derive<T>(core_, detail::TimedStepRef<T>(window, true));
}

}  // namespace runtime
