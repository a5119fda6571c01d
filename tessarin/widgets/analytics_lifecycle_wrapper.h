#pragma once
// Feeds the product-analytics client's session replay: a snapshot of the screen when a frame
// changed it, at most one per throttle delay, and none while the app is not in the foreground.
// The capture, the change detection and the channel to the client's native side are the
// client's facilities, handed in as SessionReplayFacilities.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/duration.h"
#include "runtime/future.h"
#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace tessarin {

struct ReplayCapture {
  std::string image;  // encoded bytes
  int id = 0;
  ui::Offset position{};
  double width = 0, height = 0;
  bool needsMetaEvent = false;
};

struct SessionReplayFacilities {
  // Session replay is on in the client's configuration, and its throttle delay.
  bool enabled = false;
  core::Duration throttleDelay = core::Duration::seconds(1);
  // Calls the listener after every rendered frame that changed the screen; returns the stop.
  std::function<std::function<void()>(std::function<void()> onChange)> watchChanges;
  std::function<runtime::Future<std::optional<ReplayCapture>>()> capture;
  std::function<void(double width, double height)> sendMetaEvent;
  std::function<void(const ReplayCapture&)> sendFullSnapshot;
};

class AnalyticsLifecycleWrapper : public ui::StatefulWidget {
 public:
  AnalyticsLifecycleWrapper(std::shared_ptr<SessionReplayFacilities> facilities, ui::WidgetPtr child)
      : facilities(std::move(facilities)), child(std::move(child)) {}
  std::shared_ptr<SessionReplayFacilities> facilities;
  ui::WidgetPtr child;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
