/*
 * Turns the system's hinge updates into readings. Starting the source builds the interaction
 * around a block and adds it to the view; each update then passes through that block, on the main
 * queue, to the handler, which stores the reading and calls the change callback. The stored
 * reading and hinge knowledge stay empty until the first update arrives. Status numbers and
 * radians are converted on the way in.
 */
#include "foldable/ios/hinge_source.h"

#include "foldable/ios/native_classes.h"
#include "foldable/ios/objc_runtime_support.h"
#include "foldable/ios/raw_values.h"
#include "platform/object_views.h"

namespace foldable::native {

using namespace platform::objc;

namespace {
// Texts are found by the enumerator's number, so their order must match the enumeration:
// partiallyOpen is 1 and takes the second text.
constexpr RawValues<FoldableHingeStatus, 4> kStatusRaw{{"closed", "partiallyOpen", "fullyOpen", "unknown"}};
constexpr double kPi = 3.141592653589793;
}  // namespace

std::string_view rawValue(FoldableHingeStatus status) { return kStatusRaw.of(status); }

std::optional<FoldableHingeStatus> foldableHingeStatus(std::string_view raw) { return kStatusRaw.from(raw); }

// The system counts from 1 while the enumeration starts at 0, so a plain cast would be off by one.
FoldableHingeStatus hingeStatusFromSystem(int64_t value) {
  switch (value) {
    case 1: return FoldableHingeStatus::closed;
    case 2: return FoldableHingeStatus::partiallyOpen;
    case 3: return FoldableHingeStatus::fullyOpen;
    default: return FoldableHingeStatus::unknown;
  }
}

// For example, pi/2 gives 90, 3.5 radians (about 200.5 degrees) gives 180, and -0.1 gives 0.
double hingeDegreesFromRadians(double radians) {
  double degrees = radians * 180 / kPi;
  if (degrees <= 0) return 0;
  if (degrees > 180) return 180;
  return degrees;
}

std::shared_ptr<RuntimeHingeSource> RuntimeHingeSource::make() {
  return std::make_shared<RuntimeHingeSource>(nativeClass("RuntimeHingeSource"));
}

RuntimeHingeSource::RuntimeHingeSource(ClassRef cls) : Object(std::move(cls)), mainQueue_(platform::MainQueue::current()) {}

bool RuntimeHingeSource::start(const std::shared_ptr<platform::uikit::View>& view, ChangeCallback onChange) {
  // Stored before the early return, so a repeated call still swaps the callback although the
  // interaction stays as it is.
  onChange_ = std::move(onChange);
  if (interaction_) return true;
  if (!view) return false;
  // The source owns the interaction, so a strong capture in its handler could keep both alive for
  // ever.
  std::weak_ptr<RuntimeHingeSource> weak = std::static_pointer_cast<RuntimeHingeSource>(shared_from_this());
  platform::MainQueue queue = mainQueue_;
  auto updateHandler = Block::make([weak, queue](std::span<const Value> args) -> Value {
    Id update = args.size() > 1 ? args[1].object() : nullptr;
    if (queue.isCurrent()) {
      if (auto source = weak.lock()) source->handle(update);
    } else {
      queue.async([weak, update] {
        if (auto source = weak.lock()) source->handle(update);
      });
    }
    return nullptr;
  });
  Id made = ObjCRuntimeSupport::makeObject("UIHingeInteraction", "initWithUpdateHandler:", Value(Id(updateHandler)));
  if (!made) return false;
  ProtocolRef uiInteraction = NSProtocolFromString("UIInteraction");
  // Checked before the object reaches the view; a failure leaves `interaction_` null, so a later
  // call starts afresh.
  if (!uiInteraction || !class_conformsToProtocol(object_getClass(made).get(), uiInteraction.get())) return false;
  view->addInteraction(made);
  interaction_ = std::move(made);
  attachedView_ = view;
  return true;
}

void RuntimeHingeSource::handle(const Id& update) {
  if (!update) return;
  Id hinge = ObjCRuntimeSupport::value(update, "hinge");
  HingeReading reading;
  if (hinge) {
    knownHasHinge_ = true;
    auto status = std::dynamic_pointer_cast<Number>(ObjCRuntimeSupport::value(hinge, "status"));
    reading.status = status ? hingeStatusFromSystem(status->integerValue()) : FoldableHingeStatus::unknown;
    if (auto angle = std::dynamic_pointer_cast<Number>(ObjCRuntimeSupport::value(hinge, "angle")))
      reading.angleDegrees = hingeDegreesFromRadians(angle->doubleValue());
    reading.angleUnitVerified = true;
  } else {
    // An update without a hinge object is itself an answer: the reading keeps its defaults, with
    // unknown status and no angle.
    knownHasHinge_ = false;
  }
  // State is stored before the callback runs, so a snapshot built inside it already sees this
  // update.
  latest_ = reading;
  if (onChange_) onChange_(reading);
}

}  // namespace foldable::native
