/*
 * Turns the progress of a future or a stream into widget rebuilds. Each State copies the initial
 * data into a snapshot and subscribes in initState; the callbacks then change that snapshot inside
 * setState, and build hands it to the caller's builder. The two differ in teardown: the future
 * callback checks a lifetime token, while the stream subscription is cancelled in dispose.
 */
#pragma once
// FutureBuilder and StreamBuilder: build from the latest state of a future or a stream.
// Each subscribes once, to what it was first given; give it a new key for a new future or
// stream (a future's or a stream's identity cannot be compared).

#include <exception>
#include <functional>
#include <optional>

#include "runtime/future.h"
#include "runtime/stream.h"
#include "ui/widgets/framework.h"

namespace ui {

enum class ConnectionState { none, waiting, active, done };

// The state and the data are independent: with initialData given, hasData() is already true while
// the state is still none or waiting.
template <class T>
struct AsyncSnapshot {
  ConnectionState connectionState = ConnectionState::none;
  std::optional<T> data{};
  std::exception_ptr error{};
  bool hasData() const { return data.has_value(); }
  bool hasError() const { return error != nullptr; }
};

template <class T>
class FutureBuilder : public StatefulWidget {
 public:
  struct Args {
    std::optional<runtime::Future<T>> future{};
    std::optional<T> initialData{};
    // Must be set despite the empty default: build calls it unchecked, and calling an empty
    // std::function throws std::bad_function_call.
    std::function<WidgetPtr(BuildContext&, const AsyncSnapshot<T>&)> builder{};
    Key key{};
  };
  explicit FutureBuilder(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;

  std::unique_ptr<StateBase> createState() const override {
    struct S final : State<FutureBuilder> {
      AsyncSnapshot<T> snapshot;
      void initState() override {
        const auto& a = this->widget().args;
        snapshot.data = a.initialData;
        if (!a.future || !a.future->valid()) return;
        snapshot.connectionState = ConnectionState::waiting;
        // The callback may run after this State is destroyed, so it tests the token first; only
        // then may it touch this, even to ask mounted().
        std::weak_ptr<void> alive = this->lifetime();
        a.future->onComplete([this, alive](const runtime::Future<T>& f) {
          if (alive.expired() || !this->mounted()) return;
          this->setState([&] {
            snapshot.connectionState = ConnectionState::done;
            if (auto e = f.errorOrNull()) {
              snapshot.data.reset();  // an error snapshot carries no data, not the initial one
              snapshot.error = e;
            } else {
              snapshot.data = f.get();
            }
          });
        });
      }
      WidgetPtr build(BuildContext& c) override { return this->widget().args.builder(c, snapshot); }
    };
    return std::make_unique<S>();
  }
};

template <class T>
class StreamBuilder : public StatefulWidget {
 public:
  struct Args {
    std::optional<runtime::Stream<T>> stream{};
    std::optional<T> initialData{};
    std::function<WidgetPtr(BuildContext&, const AsyncSnapshot<T>&)> builder{};
    Key key{};
  };
  explicit StreamBuilder(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;

  std::unique_ptr<StateBase> createState() const override {
    struct S final : State<StreamBuilder> {
      AsyncSnapshot<T> snapshot;
      runtime::StreamSubscription<T> sub;
      void initState() override {
        const auto& a = this->widget().args;
        snapshot.data = a.initialData;
        if (!a.stream) return;
        snapshot.connectionState = ConnectionState::waiting;
        runtime::Stream<T> s = *a.stream;
        // These callbacks capture a bare this with no token, so they depend on sub being kept and
        // cancelled in dispose. A value clears the error and an error clears the data, so after
        // either event just one of them is set. Closing changes the state alone: after the value 7
        // and then done, the builder still sees 7.
        sub = s.listen(
            [this](const T& v) {
              this->setState([&] {
                snapshot.connectionState = ConnectionState::active;
                snapshot.data = v;
                snapshot.error = nullptr;
              });
            },
            [this](std::exception_ptr e) {
              this->setState([&] {
                snapshot.connectionState = ConnectionState::active;
                snapshot.data.reset();
                snapshot.error = e;
              });
            },
            [this] { this->setState([&] { snapshot.connectionState = ConnectionState::done; }); });
      }
      void dispose() override { sub.cancel(); }
      WidgetPtr build(BuildContext& c) override { return this->widget().args.builder(c, snapshot); }
    };
    return std::make_unique<S>();
  }
};

}  // namespace ui
