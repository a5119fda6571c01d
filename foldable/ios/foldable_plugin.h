#pragma once
// The foldable plug-in's native side: registered by the host at start, it answers
// "getSnapshot" and "debugDumpNativeApi" on "foldable/methods" and sends a snapshot on
// "foldable/events" on every hinge update and every change of the host view's reserved regions.
//
// - The host view is the root view of the key (else first) window of the first window scene in
//   the foreground; the hinge source and an invisible observer view are attached to it at
//   registration, on every "getSnapshot" and every activation, and once more 0.25 s after an
//   attempt that found none. Attaching twice is harmless: one interaction, one observer.
// - Nothing crosses a channel as an error: missing interfaces are data ("unsupported", "none",
//   empty lists, null entries); any other method is not implemented.
// - Every callback handed out holds the plug-in weakly; once it is gone they do nothing and the
//   snapshot builder gives an empty map.
// - Loop-bound on the main thread, except HingeStreamHandler::emit, which may be called from any
//   thread and delivers on the main loop.

#include <memory>
#include <optional>
#include <string>

#include "core/json_fwd.h"
#include "foldable/ios/hinge_source.h"
#include "foldable/ios/region_source.h"
#include "platform/main_queue.h"
#include "platform/plugin_registrar.h"

namespace foldable::native {

class HingeStreamHandler : public platform::objc::Object, public platform::EventStreamHandler {
 public:
  using SnapshotBuilder = std::function<core::Json(const std::optional<HingeReading>& reading)>;

  // Made on the main thread.
  static std::shared_ptr<HingeStreamHandler> make(std::shared_ptr<HingeSource> hingeSource,
                                                  SnapshotBuilder snapshotBuilder);
  HingeStreamHandler(platform::objc::ClassRef cls, std::shared_ptr<HingeSource> hingeSource,
                     SnapshotBuilder snapshotBuilder);

  // Keeps `sink` (a later listen replaces it). Without the hinge interface: the end of the
  // stream at once; else the current reading's snapshot, if there is one, and the end when the
  // source knows there is no hinge.
  std::optional<platform::PlatformException> onListen(const core::Json& arguments,
                                                      std::shared_ptr<platform::EventSink> sink) override;
  std::optional<platform::PlatformException> onCancel(const core::Json& arguments) override;
  // One event, dropped while nobody listens; then the end when the source knows there is no hinge.
  void emit(const std::optional<HingeReading>& reading);

  const SnapshotBuilder& snapshotBuilder() const { return snapshotBuilder_; }
  bool isListening() const { return sink_ != nullptr; }

 private:
  std::shared_ptr<HingeSource> hingeSource_;
  SnapshotBuilder snapshotBuilder_;
  std::shared_ptr<platform::EventSink> sink_;
  platform::MainQueue mainQueue_;
};

class FoldablePlugin : public platform::objc::Object,
                       public platform::MethodCallDelegate,
                       public platform::ApplicationDelegate {
 public:
  static constexpr const char* kMethodChannel = "foldable/methods";
  static constexpr const char* kEventChannel = "foldable/events";
  static constexpr core::Duration kRetryDelay = core::Duration::milliseconds(250);

  // The registration (the toolkit's `register`, a keyword here). Once, on the main thread.
  static void registerWith(platform::PluginRegistrar& registrar);

  // Chooses the sources; the other fields start empty.
  static std::shared_ptr<FoldablePlugin> make();
  FoldablePlugin(platform::objc::ClassRef cls, std::shared_ptr<HingeSource> hingeSource,
                 std::shared_ptr<RegionSource> regionSource);

  void handle(const platform::MethodCall& call, platform::MethodResult result) override;
  void applicationDidBecomeActive(const std::shared_ptr<platform::uikit::Application>& application) override;
  void installInteractionWhenPossible();
  static std::shared_ptr<platform::uikit::View> hostView();
  // The capability snapshot of `reading` (foldable_snapshot.cpp).
  core::Json snapshot(const std::optional<HingeReading>& reading) const;

  const std::shared_ptr<HingeSource>& hingeSource() const { return hingeSource_; }
  const std::shared_ptr<RegionSource>& regionSource() const { return regionSource_; }
  const std::shared_ptr<HingeStreamHandler>& streamHandler() const { return streamHandler_; }
  std::shared_ptr<RegionLayoutObserver> regionObserver() const { return regionObserver_.lock(); }
  const std::string& lastRegionSignature() const { return lastRegionSignature_; }

 private:
  std::weak_ptr<FoldablePlugin> weakSelf();
  void install(bool isRetry);
  void observeRegionLayout(const std::shared_ptr<platform::uikit::View>& host);
  void checkRegions(const std::shared_ptr<platform::uikit::View>& observer);

  std::shared_ptr<HingeSource> hingeSource_;
  std::shared_ptr<RegionSource> regionSource_;
  std::shared_ptr<HingeStreamHandler> streamHandler_;
  std::weak_ptr<RegionLayoutObserver> regionObserver_;
  std::string lastRegionSignature_;
  platform::MainQueue mainQueue_;
};

}  // namespace foldable::native
