/*
 * Connects the app to the plug-in's method and event channels and works out whether the device
 * folds. One process-wide client answers single snapshots and owns the broadcast stream, whose
 * first listener triggers startChanges: a snapshot first, then the channel's events.
 * FoldableDevice builds on both: settled() waits for a conclusive snapshot from either source, and
 * detect() puts a time limit on that wait and stores a positive answer. Coroutines and callbacks
 * reach the stream's state through weak pointers, so they must lock it again after each wait.
 */
#include "foldable/src/platform/foldable_platform.h"

#include <optional>
#include <string>

#include "core/json.h"
#include "platform/channels.h"
#include "platform/log.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "ui/foundation/error_sink.h"
#include "foldable/src/bridge/foldable_codec.h"

namespace foldable {

// Owned by the client through a shared pointer; the callbacks hold only weak ones, so a replaced
// client's state can go away while a snapshot is still on its way.
struct MethodChannelFoldable::State : std::enable_shared_from_this<State> {
  std::unique_ptr<runtime::StreamController<FoldableData>> controller;
  runtime::StreamSubscription<core::Json> events;
  bool listening = false;

  void onListen();
  // Clearing the flag also stops a startChanges that is still waiting for its snapshot: it checks
  // the flag on waking and doesn't subscribe.
  void onCancel() {
    listening = false;
    events.cancel();
    events = {};
  }
};

namespace {

std::unique_ptr<MethodChannelFoldable>& slot() {
  static std::unique_ptr<MethodChannelFoldable> s;
  return s;
}

// Only a missing plug-in and a platform error become the unsupported snapshot. Other exceptions,
// such as the decoder's FormatError, pass to the caller.
runtime::Future<FoldableData> fetchSnapshot() {
  try {
    auto asking = platform::MethodChannel(MethodChannelFoldable::kMethodChannel).invokeMethod("getSnapshot");
    core::Json answer = co_await asking;
    co_return FoldableCodec::decodeSnapshot(answer);
  } catch (const platform::MissingPluginException&) {
  } catch (const platform::PlatformException&) {
  }
  co_return FoldableData::unsupported();
}

runtime::Future<void> startChanges(std::weak_ptr<MethodChannelFoldable::State> weak) {
  auto fetching = fetchSnapshot();
  std::optional<FoldableData> first;
  try {
    first = co_await fetching;
  } catch (...) {
    // The failure reaches listeners as a stream error; the stream itself is not closed here.
    if (auto s = weak.lock(); s && !s->controller->isClosed()) s->controller->addError(std::current_exception());
    co_return;
  }
  auto s = weak.lock();
  // Everything may have changed during the wait: the client replaced, the stream closed or the
  // last listener gone.
  if (!s || s->controller->isClosed() || !s->listening) co_return;
  // The stream ends without delivering this snapshot, so listeners see only its end. A level of
  // unknown goes on, since a later event may settle it.
  if (!first->capabilities.isFoldable && first->capabilities.supportLevel != FoldableSupportLevel::unknown) {
    s->controller->close();  // a device that does not fold: nothing will change
    co_return;
  }
  s->controller->add(*first);
  s->events = platform::EventChannel(MethodChannelFoldable::kEventChannel)
                  .receiveBroadcastStream()
                  .listen(
                      [weak](const core::Json& event) {
                        auto s = weak.lock();
                        // An event that is not a map is dropped here; decodeSnapshot would turn it
                        // into the unsupported snapshot and overwrite good data.
                        if (!s || s->controller->isClosed() || !event.is_object()) return;
                        try {
                          // A malformed event becomes a stream error, and later events still get
                          // through.
                          s->controller->add(FoldableCodec::decodeSnapshot(event));
                        } catch (...) {
                          s->controller->addError(std::current_exception());
                        }
                      },
                      [](std::exception_ptr error) { ui::reportError(error, "foldable: while receiving hinge events"); },
                      [weak] {
                        if (auto s = weak.lock(); s && !s->controller->isClosed()) s->controller->close();
                      });
}

}  // namespace

void MethodChannelFoldable::State::onListen() {
  // Set before the start, because startChanges gives up when it finds the flag false.
  listening = true;
  runtime::unawaited(startChanges(weak_from_this()), "starting the foldable changes");
}

MethodChannelFoldable::MethodChannelFoldable() : state_(std::make_shared<State>()) {
  // The state owns the controller and the controller holds these callbacks, so a strong pointer in
  // them would be a cycle that never frees.
  std::weak_ptr<State> weak = state_;
  state_->controller = std::make_unique<runtime::StreamController<FoldableData>>(
      true,
      [weak] {
        if (auto s = weak.lock()) s->onListen();
      },
      [weak] {
        if (auto s = weak.lock()) s->onCancel();
      });
}

MethodChannelFoldable& MethodChannelFoldable::instance() {
  auto& s = slot();
  if (!s) s.reset(new MethodChannelFoldable());
  return *s;
}

void MethodChannelFoldable::resetForTesting() {
  // Ending the stream lets every waiter on it finish (a settled-snapshot wait among them).
  if (auto& s = slot()) {
    s->state_->events.cancel();
    if (!s->state_->controller->isClosed()) s->state_->controller->close();
  }
  slot().reset();
}

runtime::Future<FoldableData> MethodChannelFoldable::getSnapshot() { return fetchSnapshot(); }

runtime::Stream<FoldableData> MethodChannelFoldable::changes() { return state_->controller->stream(); }

// Asks once and doesn't wait for a settled answer: an unknown support level gives false.
runtime::Future<bool> Foldable::isFoldable() {
  auto fetching = snapshot();
  FoldableData d = co_await fetching;
  co_return d.capabilities.isFoldable;
}

// ---------------------------------------------------------------------------------------------

namespace {

struct Detection {
  std::optional<runtime::Future<bool>> result;
};
Detection& detection() {
  static Detection d;
  return d;
}

// Three sources compete for one completer: stream events, the end of the stream and a direct
// snapshot. The first usable one wins, and each checks isCompleted because a completer can be
// completed only once.
runtime::Future<FoldableData> settled() {
  // Subscribed first, so no event between the snapshot and the subscription is missed.
  auto completer = std::make_shared<runtime::Completer<FoldableData>>();
  auto out = completer->future();
  auto subscription = std::make_shared<runtime::StreamSubscription<FoldableData>>();
  *subscription = Foldable::changes().listen(
      [completer](const FoldableData& d) {
        if (!completer->isCompleted() && FoldableDevice::isSettled(d)) completer->complete(d);
      },
      [completer](std::exception_ptr e) {
        if (!completer->isCompleted()) completer->completeError(e);
      },
      [completer] {
        if (!completer->isCompleted()) completer->complete(FoldableData::unsupported());
      });
  try {
    auto fetching = Foldable::snapshot();
    FoldableData first = co_await fetching;
    if (FoldableDevice::isSettled(first) && !completer->isCompleted()) completer->complete(first);
  } catch (...) {
    if (!completer->isCompleted()) completer->completeError(std::current_exception());
  }
  // Both paths cancel the subscription, so the wait never leaves a listener on the shared stream.
  try {
    FoldableData result = co_await out;
    subscription->cancel();
    co_return result;
  } catch (...) {
    subscription->cancel();
    throw;
  }
}

// Whichever finishes first, the timer or the settled snapshot, decides. If the snapshot takes 3 s,
// the timer has already answered false at 2 s, and the late result is ignored and not stored.
runtime::Future<bool> detect() {
  auto racing = std::make_shared<runtime::Completer<bool>>();
  auto out = racing->future();
  auto timer = std::make_shared<runtime::Timer>(runtime::Timer::run(FoldableDevice::kDetectionBudget, [racing] {
    if (!racing->isCompleted()) racing->complete(false);
  }));
  FoldableDevice::settledData().onComplete([racing, timer](const runtime::Future<FoldableData>& f) {
    timer->cancel();
    if (racing->isCompleted()) return;
    bool foldable = false;
    // A failed detection is logged and counts as not foldable, so the caller gets an answer and
    // not an exception.
    if (auto e = f.errorOrNull()) {
      std::string what = "unknown error";
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        what = ex.what();
      } catch (...) {
      }
      platform::log(platform::LogLevel::error, "foldable", "Foldable detection failed: " + what);
    } else {
      foldable = f.get().capabilities.isFoldable;
    }
    racing->complete(foldable);
  });
  bool foldable = co_await out;
  // Only a positive answer is written; after a negative one the next process detects again.
  if (foldable) {
    auto writing = platform::SharedPrefs::instance().setBool(FoldableDevice::kHeldOutKey, true);
    co_await writing;
  }
  co_return foldable;
}

}  // namespace

runtime::Future<FoldableData> FoldableDevice::settledData() { return settled(); }

runtime::Future<bool> FoldableDevice::isFoldable() {
  auto held = platform::SharedPrefs::instance().get(kHeldOutKey);
  // A missing entry, one of another type and a stored false all lead to the detection.
  if (held && std::holds_alternative<bool>(*held) && std::get<bool>(*held)) return runtime::Future<bool>::value(true);
  auto& d = detection();
  // The future is stored before it finishes, so callers arriving meanwhile share one detection.
  // Its answer, false included, stays for the rest of the process.
  if (!d.result) d.result = detect();
  return *d.result;
}

// Forgets only the detection in memory; a stored positive answer stays in the preferences.
void FoldableDevice::resetForTesting() { detection() = Detection{}; }

}  // namespace foldable
