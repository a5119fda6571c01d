#pragma once
// The phone the host plays for the foldable plug-in (`zandrel app`, `zandrel foldable`): its
// screen in the toolkit's objects (a foreground window scene, its key window and root view),
// the system's hinge and region interfaces when it folds, and the plug-in registered on it.
//
// Options, shared by both commands:
//   --foldable[=N[:RADIANS]|none]  the hinge and region interfaces; with a value, a first hinge
//                                  update after the start (N the system's status number, RADIANS
//                                  the angle; none: an update without a hinge)
//   --region KIND:ACTIVE:X,Y,W,H   a reserved region (division|occlusion, true|false, points in the
//                                  host view), repeatable; needs --foldable
//   --no-window                    no screen: the plug-in finds no host view (zandrel foldable only)
//
// Size classes follow the screen's sides: a side of 600 points or more is regular, a shorter one
// compact (393x852: compact, regular).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foldable_host.h"

namespace platform {
class PluginRegistrar;
namespace uikit {
class View;
class Window;
}  // namespace uikit
}  // namespace platform

namespace ui {
class Binding;
}

namespace host {

struct HingeUpdate {
  std::optional<int64_t> status;  // none: an update without a hinge
  std::optional<double> radians;
};

struct FoldableOptions {
  bool foldable = false;
  std::optional<HingeUpdate> firstUpdate;
  std::vector<platform::FoldableHost::Region> regions;
  bool noWindow = false;
};

// "N", "N:RADIANS" or "none"; N is one of the system's status numbers, 0 to 3.
std::optional<HingeUpdate> parseHingeUpdate(std::string_view text);
// "WxH", both above 0.
bool parseSize(std::string_view text, double& width, double& height);

// Reads the option at args[i] into `o`, moving i past its value. Gives none when args[i] is not
// one of them, else the refusal (empty when the option was read). --no-window is read only
// when `withNoWindow`.
std::optional<std::string> readFoldableOption(const std::vector<std::string_view>& args, size_t& i,
                                              FoldableOptions& o, bool withNoWindow);
// The options' combined rule (--region needs --foldable); the refusal, or none.
std::optional<std::string> checkFoldableOptions(const FoldableOptions& o);

class PlayedFoldable {
 public:
  // On the loop: the screen of width x height points (unless --no-window), the interfaces and
  // regions, then the plug-in's registration, as the host registers it at start.
  PlayedFoldable(const FoldableOptions& options, double width, double height);
  ~PlayedFoldable();
  PlayedFoldable(const PlayedFoldable&) = delete;
  PlayedFoldable& operator=(const PlayedFoldable&) = delete;

  // The screen's new size: the window and the views in it resized, laid out on the loop.
  void resize(double width, double height);
  // The host view follows the binding's view size from now on.
  void follow(ui::Binding& binding);
  void send(const HingeUpdate& update);

 private:
  struct Follower;
  platform::FoldableHost system_;
  std::unique_ptr<platform::PluginRegistrar> registrar_;
  std::shared_ptr<platform::uikit::Window> window_;
  std::unique_ptr<Follower> follower_;
};

}  // namespace host
