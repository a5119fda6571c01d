/*
 * Reads the foldable options from text and plays the phone they describe. The parsers turn words
 * into a FoldableOptions; PlayedFoldable's constructor then installs the system's interfaces,
 * builds the screen and registers the plug-in last, so that registration finds both in place.
 * Afterwards send passes hinge updates to the system object, and resize changes the window, called
 * directly or through the Follower when a binding's metrics change. Without a window, resize does
 * nothing while send still works.
 */
#include "host/foldable_device.h"

#include <cmath>

#include "foldable/ios/foldable_plugin.h"
#include "host/cli_args.h"
#include "platform/object_views.h"
#include "platform/plugin_registrar.h"
#include "ui/widgets/binding.h"

namespace host {

namespace uikit = platform::uikit;
using Region = platform::FoldableHost::Region;

namespace {

uikit::SizeClass sizeClassOf(double side) { return side >= 600 ? uikit::SizeClass::regular : uikit::SizeClass::compact; }

// Whatever parseNumber reads, an infinity or a NaN is refused here, so none gets into a frame, a
// size or an angle.
bool finiteNumber(std::string_view text, double& out) { return parseNumber(text, out) && std::isfinite(out); }

// "division:true:0,400,390,20"
bool parseRegion(std::string_view text, Region& out) {
  // For "division:true:0,400,390,20" a is 8 and b is 13, which leaves "division", "true" and
  // "0,400,390,20". Without a first colon b takes npos as well, and one test covers both.
  size_t a = text.find(':');
  size_t b = a == std::string_view::npos ? a : text.find(':', a + 1);
  if (b == std::string_view::npos) return false;
  std::string_view kind = text.substr(0, a), active = text.substr(a + 1, b - a - 1), rect = text.substr(b + 1);
  if (kind == "division") {
    out.kind = Region::Kind::division;
  } else if (kind == "occlusion") {
    out.kind = Region::Kind::occlusion;
  } else {
    return false;
  }
  if (active != "true" && active != "false") return false;
  out.active = active == "true";
  double v[4];
  // The first three numbers end at a comma and the fourth takes all that is left, so too few
  // numbers fail at the missing comma and a further comma lands in the fourth one's text.
  for (int k = 0; k < 4; ++k) {
    size_t comma = k < 3 ? rect.find(',') : rect.size();
    if (comma == std::string_view::npos || !finiteNumber(rect.substr(0, comma), v[k])) return false;
    rect = k < 3 ? rect.substr(comma + 1) : std::string_view();
  }
  // The origin may be negative, a region that begins off the view; the width and the height may
  // not.
  if (v[2] < 0 || v[3] < 0) return false;
  out.frame = {v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace

// "2:1.5" gives status 2 and 1.5 radians, "2" leaves the angle empty. "none" gives an update with
// both fields empty, which is a valid answer and differs from nullopt, the refusal.
std::optional<HingeUpdate> parseHingeUpdate(std::string_view text) {
  if (text == "none") return HingeUpdate{};
  HingeUpdate u;
  size_t colon = text.find(':');
  int64_t status = 0;
  // The numbers the system sends: 0 unknown, 1 closed, 2 partially open, 3 fully open.
  if (!parseInteger(text.substr(0, colon), status) || status < 0 || status > 3) return std::nullopt;
  u.status = status;
  if (colon != std::string_view::npos) {
    double r = 0;
    if (!finiteNumber(text.substr(colon + 1), r)) return std::nullopt;
    u.radians = r;
  }
  return u;
}

// The outputs count only when this gives true: in "852x" the width is read before the height is
// refused.
bool parseSize(std::string_view text, double& width, double& height) {
  size_t x = text.find('x');
  return x != std::string_view::npos && finiteNumber(text.substr(0, x), width) &&
         finiteNumber(text.substr(x + 1), height) && width > 0 && height > 0;
}

std::optional<std::string> readFoldableOption(const std::vector<std::string_view>& args, size_t& i,
                                              FoldableOptions& o, bool withNoWindow) {
  std::string_view a = args[i];
  if (a == "--foldable" || a.starts_with("--foldable=")) {
    o.foldable = true;
    // A bare --foldable leaves firstUpdate as it was. The value sits in the same word, so i does
    // not move.
    if (a.size() > std::string_view("--foldable").size()) {
      auto update = parseHingeUpdate(a.substr(std::string_view("--foldable=").size()));
      if (!update)
        return "--foldable=" + std::string(a.substr(11)) + " is not N, N:RADIANS or none (N from 0 to 3)";
      o.firstUpdate = update;
    }
    return std::string();
  }
  if (a == "--region") {
    Region r;
    // i moves past the value only once the region has been read.
    if (i + 1 >= args.size() || !parseRegion(args[i + 1], r))
      return std::string("--region needs KIND:ACTIVE:X,Y,W,H (division|occlusion, true|false, four numbers)");
    ++i;
    o.regions.push_back(r);
    return std::string();
  }
  if (withNoWindow && a == "--no-window") {
    o.noWindow = true;
    return std::string();
  }
  return std::nullopt;
}

std::optional<std::string> checkFoldableOptions(const FoldableOptions& o) {
  if (!o.regions.empty() && !o.foldable) return std::string("--region needs --foldable (the system's region interface)");
  return std::nullopt;
}

// Passes the binding's changes of metrics on to resize. Both pointers are borrowed: the owner
// holds this object, and the binding has to outlive it, because the owner's destructor still calls
// it.
struct PlayedFoldable::Follower : ui::WidgetsBindingObserver {
  PlayedFoldable* owner = nullptr;
  ui::Binding* binding = nullptr;
  void didChangeMetrics() override { owner->resize(binding->view().size.width, binding->view().size.height); }
};

PlayedFoldable::PlayedFoldable(const FoldableOptions& options, double width, double height) {
  if (options.foldable) {
    system_.install();
    system_.setRegions(options.regions);
  }
  if (!options.noWindow) {
    auto scene = uikit::WindowScene::make(uikit::ActivationState::foregroundActive);
    window_ = uikit::Window::make({0, 0, width, height});
    window_->setTraitOverride(uikit::TraitCollection{sizeClassOf(width), sizeClassOf(height)});
    window_->makeKey();
    scene->addWindow(window_);
    window_->setRootViewController(uikit::ViewController::make(uikit::View::make()));
    // The scene is connected once its window is key and has its root view, so the application does
    // not meet a half-built one.
    uikit::Application::shared()->connectScene(scene);
  }
  registrar_ = std::make_unique<platform::PluginRegistrar>();
  foldable::native::FoldablePlugin::registerWith(*registrar_);
}

PlayedFoldable::~PlayedFoldable() {
  // The binding was given a raw pointer, which has to be taken back before follower_ is freed.
  if (follower_) follower_->binding->removeObserver(follower_.get());
}

void PlayedFoldable::resize(double width, double height) {
  if (!window_) return;
  // The size classes go first, so that they already match when the new frame arrives. 393x852
  // turned to 852x393 changes from compact, regular to regular, compact.
  window_->setTraitOverride(uikit::TraitCollection{sizeClassOf(width), sizeClassOf(height)});
  window_->setFrame({0, 0, width, height});
}

void PlayedFoldable::follow(ui::Binding& binding) {
  follower_ = std::make_unique<Follower>();
  follower_->owner = this;
  follower_->binding = &binding;
  binding.addObserver(follower_.get());
}

void PlayedFoldable::send(const HingeUpdate& update) {
  if (update.status) {
    system_.sendHingeUpdate(*update.status, update.radians);
  } else {
    system_.sendNoHinge();
  }
}

}  // namespace host
