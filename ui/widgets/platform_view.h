#pragma once
// Views the native host draws inside the app's layout (the toolkit's platform views). The host
// registers a factory per view type; a PlatformView of that type asks it for an instance with
// a process-wide id and the creation parameters, reports the id once the instance exists (the
// app then opens the view's own channels), and hands the instance its size, paint and taps.
// A type nobody registered draws nothing and reports no id. With `eagerGestures` every touch
// that starts on the view is its own at once, so a drag there never moves a pager or a sheet.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/json_fwd.h"
#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace ui {

class Canvas;

// A control the host draws inside its view (a button on a map), for the screen reader: where it
// stands in the view's coordinates, its label and what activating it does.
struct PlatformViewControl {
  Rect rect;
  std::string label;
  std::function<void()> activate;
};

// The host's side of one view.
class PlatformViewInstance {
 public:
  virtual ~PlatformViewInstance() = default;
  virtual void paint(Canvas& canvas, Size size) = 0;
  // The controls the view shows at that size, each its own labelled node over the view (none:
  // the view is one node, as the app labels it).
  virtual std::vector<PlatformViewControl> controls(Size size) {
    (void)size;
    return {};
  }
  // A touch that went down and up within the tap slop, in the view's coordinates, with the
  // view's laid-out size (a view need not have painted to be tapped).
  virtual void tap(Offset position, Size size) {
    (void)position;
    (void)size;
  }
  // The view asks to be drawn again.
  void markNeedsPaint() {
    if (onChanged) onChanged();
  }
  std::function<void()> onChanged;
};

using PlatformViewFactory =
    std::function<std::unique_ptr<PlatformViewInstance>(int id, const core::Json& creationParams)>;

struct PlatformViewRegistry {
  // Replaces the type's factory; nullptr removes it.
  static void registerViewFactory(const std::string& viewType, PlatformViewFactory factory);
  static bool hasFactory(const std::string& viewType);
  static void reset();
};

class PlatformView : public StatefulWidget {
 public:
  struct Args {
    std::string viewType;
    std::shared_ptr<const core::Json> creationParams{};  // null: no parameters
    std::function<void(int id)> onPlatformViewCreated{};
    bool eagerGestures = false;
    Key key{};
  };
  explicit PlatformView(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
