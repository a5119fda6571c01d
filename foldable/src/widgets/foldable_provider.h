#pragma once
// The foldable state for the views: FoldableProvider keeps a snapshot current (hinge events,
// resumes, size changes) and hands it down as DuoMediaQuery, whose dependents subscribe to
// single aspects, so a stream of hinge angles wakes only the views that use the angle, and
// only beyond half a degree.

#include "foldable/src/model/foldable_data.h"
#include "ui/widgets/framework.h"

namespace foldable {

enum class FoldableAspect { capabilities, hingeStatus, angle, reservedRegions, displayFeatures, sizeClasses };

// Whether the aspect differs between two snapshots (the angle: by more than 0.5°, or present
// in one only).
bool aspectChanged(FoldableAspect aspect, const FoldableData& before, const FoldableData& after);

class DuoMediaQuery : public ui::InheritedModel<FoldableAspect> {
 public:
  DuoMediaQuery(FoldableData data, ui::WidgetPtr child) : InheritedModel(std::move(child)), data(std::move(data)) {}
  FoldableData data;

  bool updateShouldNotify(const ui::InheritedWidget& old) const override {
    return static_cast<const DuoMediaQuery&>(old).data != data;
  }
  bool updateShouldNotifyDependent(const ui::InheritedModel<FoldableAspect>& old,
                                   const std::set<FoldableAspect>& aspects) const override;

  // The nearest data with a dependency on the aspect; the unsupported device without one.
  static FoldableData of(ui::BuildContext& context, FoldableAspect aspect);
  static bool isFoldableOf(ui::BuildContext& context);
};

enum class DisplayFeatureBridgeMode { none };

class FoldableProvider : public ui::StatefulWidget {
 public:
  explicit FoldableProvider(ui::WidgetPtr child, DisplayFeatureBridgeMode mode = DisplayFeatureBridgeMode::none)
      : child(std::move(child)), mode(mode) {}
  ui::WidgetPtr child;
  DisplayFeatureBridgeMode mode;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace foldable
