#pragma once
// The app's side of the foldable plug-in: the channel client (MethodChannelFoldable, one per
// process), the facade (Foldable) and the persistent detection (FoldableDevice).
//
// - A snapshot is one "getSnapshot" on "foldable/methods"; no plug-in or a platform error gives
//   the unsupported snapshot.
// - changes() is one broadcast stream for the process. Its first listener gets a snapshot; a
//   device that folds, or whose support is not known yet, then streams "foldable/events"; any
//   other device ends the stream at once.
// - A snapshot is settled when it says foldable or its support level is known.
// - The detection races the settled snapshot against 2 s, once per process; a positive answer
//   is kept in "foldable_device_held_out" for good.
//
// Loop-bound.

#include <memory>

#include "foldable/src/model/foldable_data.h"
#include "runtime/future.h"
#include "runtime/stream.h"

namespace foldable {

class MethodChannelFoldable {
 public:
  static constexpr const char* kMethodChannel = "foldable/methods";
  static constexpr const char* kEventChannel = "foldable/events";

  static MethodChannelFoldable& instance();
  runtime::Future<FoldableData> getSnapshot();
  runtime::Stream<FoldableData> changes();

  // Ends the changes stream and starts a fresh instance (tests, between cases; run the loop
  // after it so the waiters finish).
  static void resetForTesting();

  struct State;

 private:
  MethodChannelFoldable();
  std::shared_ptr<State> state_;
};

class Foldable {
 public:
  static runtime::Future<FoldableData> snapshot() { return MethodChannelFoldable::instance().getSnapshot(); }
  static runtime::Stream<FoldableData> changes() { return MethodChannelFoldable::instance().changes(); }
  static runtime::Future<bool> isFoldable();
};

class FoldableDevice {
 public:
  static constexpr const char* kHeldOutKey = "foldable_device_held_out";
  static constexpr core::Duration kDetectionBudget = core::Duration::seconds(2);

  static bool isSettled(const FoldableData& data) {
    return data.capabilities.isFoldable || data.capabilities.supportLevel != FoldableSupportLevel::unknown;
  }
  // The first settled snapshot; the unsupported one when the changes end first.
  static runtime::Future<FoldableData> settledData();
  // True at once once held out; else the process's one detection.
  static runtime::Future<bool> isFoldable();

  static void resetForTesting();
};

}  // namespace foldable
