/*
 * Feeds foldable snapshots into the widget tree and rebuilds only the dependents whose aspect
 * changed. The provider's state takes a first snapshot, then follows the change stream, and asks
 * again when the app resumes or the window size changes. Each result goes through apply(), which
 * rebuilds the DuoMediaQuery that descendants read. Since snapshots arrive asynchronously, each
 * continuation first checks that the state is still alive and mounted.
 */
#include "foldable/src/widgets/foldable_provider.h"

#include <cmath>
#include <optional>

#include "foldable/src/platform/foldable_platform.h"
#include "runtime/future_utils.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/media_query.h"

namespace foldable {

bool aspectChanged(FoldableAspect aspect, const FoldableData& o, const FoldableData& n) {
  switch (aspect) {
    case FoldableAspect::capabilities: return o.capabilities != n.capabilities;
    case FoldableAspect::hingeStatus: return o.status != n.status;
    case FoldableAspect::angle:
      // An angle that appears or disappears is a change; two absent angles are not.
      if (!o.angle || !n.angle) return o.angle.has_value() != n.angle.has_value();
      // Small jitter is ignored: from 90.0 to 90.5 nothing is reported, from 90.0 to 90.6 it is.
      // The other aspects compare exactly.
      return std::abs(*n.angle - *o.angle) > 0.5;
    case FoldableAspect::reservedRegions: return o.regions != n.regions;
    case FoldableAspect::displayFeatures: return o.displayFeatures != n.displayFeatures;
    case FoldableAspect::sizeClasses:
      return o.horizontalSizeClass != n.horizontalSizeClass || o.verticalSizeClass != n.verticalSizeClass;
  }
  return false;
}

bool DuoMediaQuery::updateShouldNotifyDependent(const ui::InheritedModel<FoldableAspect>& old,
                                                const std::set<FoldableAspect>& aspects) const {
  const auto& before = static_cast<const DuoMediaQuery&>(old).data;
  // A dependent that named no aspect is told of any difference, including an angle change below
  // the threshold.
  if (aspects.empty()) return before != data;
  for (auto a : aspects) {
    if (aspectChanged(a, before, data)) return true;
  }
  return false;
}

// Registers the caller for this one aspect, though the whole value is returned: reading other
// parts of it won't bring a rebuild when they change. Without a provider above, the answer is the
// unsupported value.
FoldableData DuoMediaQuery::of(ui::BuildContext& context, FoldableAspect aspect) {
  const auto* q = context.dependOnInheritedWidgetOfExactType<DuoMediaQuery>(aspect);
  return q ? q->data : FoldableData::unsupported();
}

// Depends on the capabilities alone, so angle events don't rebuild the caller.
bool DuoMediaQuery::isFoldableOf(ui::BuildContext& context) {
  const auto* q = context.dependOnInheritedWidgetOfExactType<DuoMediaQuery>(FoldableAspect::capabilities);
  return q && q->data.capabilities.isFoldable;
}

namespace {

class FoldableProviderState : public ui::State<FoldableProvider>, public ui::WidgetsBindingObserver {
 public:
  // The first build runs before any snapshot has arrived and shows the device as unsupported.
  FoldableData data = FoldableData::unsupported();
  std::vector<ui::DisplayFeature> features;
  std::optional<runtime::StreamSubscription<FoldableData>> hinge;
  // Remembers whether start() got as far as registering, so dispose() removes only an observer
  // that was added.
  bool observing = false;
  std::optional<ui::Size> lastSize;

  void initState() override { runtime::unawaited(start(), "foldable snapshot"); }

  runtime::Future<void> start() {
    // Taken before the wait, while the object surely exists. Afterwards it must be tested before
    // mounted(), which would itself touch a destroyed state.
    auto alive = lifetime();
    FoldableData first = co_await Foldable::snapshot();
    if (alive.expired() || !mounted()) co_return;
    apply(first);
    // The snapshot is applied first; an unsupported device then needs neither the stream nor the
    // observer.
    if (first.capabilities.supportLevel == FoldableSupportLevel::unsupported) co_return;
    // A failing event stream keeps the last snapshot; resumes and size changes still refresh.
    hinge = Foldable::changes().listen(
        [this, alive](const FoldableData& d) {
          if (!alive.expired() && mounted()) apply(d);
        },
        [](std::exception_ptr) {});
    ui::Binding::instance().addObserver(this);
    observing = true;
  }

  runtime::Future<void> refresh() {
    auto alive = lifetime();
    FoldableData d = co_await Foldable::snapshot();
    if (!alive.expired() && mounted()) apply(d);
  }

  // Bridge mode none: no display features.
  void apply(const FoldableData& next) {
    std::vector<ui::DisplayFeature> bridged;
    setState([&] {
      if (bridged != features) features = bridged;
      // Replaces whatever display features the snapshot carried with the provider's own list.
      data = next.copyWith(features);
    });
  }

  void didChangeAppLifecycleState(ui::AppLifecycleState state) override {
    if (state == ui::AppLifecycleState::resumed) runtime::unawaited(refresh(), "foldable snapshot");
  }

  void didChangeDependencies() override {
    auto size = ui::MediaQuery::maybeSizeOf(context());
    if (!size) return;
    // The first size is only remembered, as start() already asks for a snapshot. Turning from 390
    // x 844 to 844 x 390 differs in both sides and refreshes.
    if (lastSize && (lastSize->width != size->width || lastSize->height != size->height))
      runtime::unawaited(refresh(), "foldable snapshot");
    lastSize = size;
  }

  void dispose() override {
    hinge.reset();
    if (observing) ui::Binding::instance().removeObserver(this);
    observing = false;
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    ui::WidgetPtr child = DuoMediaQuery(data, widget().child);
    if (features.empty()) return child;
    auto media = ui::MediaQuery::of(context);
    // Changes a copy of the surrounding media data, so the other values pass down as they were.
    media.displayFeatures = features;
    return ui::MediaQuery({.data = media, .child = child});
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> FoldableProvider::createState() const { return std::make_unique<FoldableProviderState>(); }

}  // namespace foldable
