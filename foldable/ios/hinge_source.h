#pragma once
// Where hinge readings come from. The run-time source attaches the system's hinge interaction
// (looked up by name) to the host view and turns each of its updates into a reading; the
// unsupported source stands for a system without the interaction and knows there is no hinge.
//
// The run-time source's state is read and written on the main thread: an update the system
// delivers on another thread is handed to the main queue first.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/main_queue.h"
#include "platform/object_runtime.h"

namespace platform::uikit {
class View;
}

namespace foldable::native {

enum class FoldableHingeStatus { closed, partiallyOpen, fullyOpen, unknown };

std::string_view rawValue(FoldableHingeStatus status);  // "closed", "partiallyOpen", "fullyOpen", "unknown"
std::optional<FoldableHingeStatus> foldableHingeStatus(std::string_view raw);
// The system's status number: 1 closed, 2 partially open, 3 fully open; anything else unknown.
FoldableHingeStatus hingeStatusFromSystem(int64_t value);
// Radians to degrees, clamped to 0..180.
double hingeDegreesFromRadians(double radians);

struct HingeReading {
  FoldableHingeStatus status = FoldableHingeStatus::unknown;
  std::optional<double> angleDegrees;  // 0 to 180; none when the system gave no angle
  bool angleUnitVerified = false;      // read from a hinge object by the run-time source

  bool operator==(const HingeReading&) const = default;
};

class HingeSource {
 public:
  using ChangeCallback = std::function<void(const HingeReading&)>;
  virtual ~HingeSource() = default;
  // None until known.
  virtual std::optional<bool> hasHinge() const = 0;
  virtual std::string_view strategy() const = 0;
  virtual std::optional<HingeReading> currentReading() const = 0;
  // Attaches to `view`; true when readings will come.
  virtual bool start(const std::shared_ptr<platform::uikit::View>& view, ChangeCallback onChange) = 0;
};

class RuntimeHingeSource : public platform::objc::Object, public HingeSource {
 public:
  // Made on the main thread.
  static std::shared_ptr<RuntimeHingeSource> make();
  explicit RuntimeHingeSource(platform::objc::ClassRef cls);

  std::optional<bool> hasHinge() const override { return knownHasHinge_; }
  std::string_view strategy() const override { return "updateHandler"; }
  std::optional<HingeReading> currentReading() const override { return latest_; }
  // Keeps `onChange` (replacing the earlier one) and attaches the interaction once: true once
  // it is attached, false while it cannot be (the next call tries again).
  bool start(const std::shared_ptr<platform::uikit::View>& view, ChangeCallback onChange) override;

  // One update: the system's second argument to the update handler.
  void handle(const platform::objc::Id& update);

  const platform::objc::Id& interaction() const { return interaction_; }
  std::shared_ptr<platform::uikit::View> attachedView() const { return attachedView_.lock(); }

 private:
  platform::objc::Id interaction_;
  std::weak_ptr<platform::uikit::View> attachedView_;
  ChangeCallback onChange_;
  std::optional<HingeReading> latest_;
  std::optional<bool> knownHasHinge_;
  platform::MainQueue mainQueue_;
};

class UnsupportedHingeSource : public HingeSource {
 public:
  std::optional<bool> hasHinge() const override { return false; }
  std::string_view strategy() const override { return "none"; }
  std::optional<HingeReading> currentReading() const override { return std::nullopt; }
  bool start(const std::shared_ptr<platform::uikit::View>&, ChangeCallback) override { return false; }
};

}  // namespace foldable::native
