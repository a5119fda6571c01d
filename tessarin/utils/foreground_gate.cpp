/*
 * Turns lifecycle notifications into one shared future for the return to the foreground. The first
 * caller in the background creates the completer and registers the listener, and later callers get
 * the same future. On resume the listener removes itself, empties the gate and completes the wait.
 */
#include "tessarin/utils/foreground_gate.h"

#include <memory>
#include <optional>

#include "platform/app_lifecycle.h"

namespace tessarin {
namespace {

struct GateState {
  std::unique_ptr<runtime::Completer<void>> pending;
  std::optional<runtime::Future<void>> future;
  std::optional<platform::AppLifecycle::ListenerId> observer;
};
GateState& gate() {
  static GateState g;
  return g;
}

void onLifecycleChange() {
  auto& g = gate();
  // Other lifecycle changes arrive here too; the wait and the listener stay until the app is
  // really resumed.
  if (!platform::AppLifecycle::instance().isResumed()) return;
  if (g.observer) platform::AppLifecycle::instance().removeListener(*g.observer);
  g.observer.reset();
  // The gate is emptied before completing, so code that runs on completion and waits again starts
  // a new wait instead of receiving the finished one.
  auto done = std::move(g.pending);
  g.future.reset();
  if (done) done->complete();
}

}  // namespace

bool ForegroundGate::isForegroundNow() { return platform::AppLifecycle::instance().isResumed(); }

runtime::Future<void> ForegroundGate::whenForeground() {
  if (isForegroundNow()) return runtime::Future<void>::done();
  auto& g = gate();
  if (!g.pending) {
    g.pending = std::make_unique<runtime::Completer<void>>();
    g.future = g.pending->future();
  }
  if (!g.observer) g.observer = platform::AppLifecycle::instance().addListener(onLifecycleChange);
  return *g.future;
}

void ForegroundGate::resetForTesting() {
  auto& g = gate();
  if (g.observer) platform::AppLifecycle::instance().removeListener(*g.observer);
  g = GateState{};
}

}  // namespace tessarin
