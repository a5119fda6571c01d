/*
 * Checks which differences between two foldable snapshots count as a change of an aspect, and that
 * a widget rebuilds only when an aspect it asked for has changed. The snapshots are the
 * unsupported device with single fields altered, so a difference belongs to one aspect. The
 * rebuild test pumps a new DuoMediaQuery around one shared child for each angle and reads two
 * namespace-level build counters.
 */
#include "foldable/src/widgets/foldable_provider.h"

#include <gtest/gtest.h>

#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace foldable {
namespace {

FoldableData withAngle(std::optional<double> angle) {
  FoldableData d = FoldableData::unsupported();
  d.angle = angle;
  return d;
}

TEST(DuoMediaQuery, AspectChanges) {
  EXPECT_FALSE(aspectChanged(FoldableAspect::angle, withAngle(90.0), withAngle(90.4)));
  EXPECT_TRUE(aspectChanged(FoldableAspect::angle, withAngle(90.0), withAngle(90.6)));
  // Presence counts by itself: no angle and 0.0 differ, although reading the missing angle as zero
  // would show no change.
  EXPECT_TRUE(aspectChanged(FoldableAspect::angle, withAngle(std::nullopt), withAngle(0.0)));
  EXPECT_FALSE(aspectChanged(FoldableAspect::angle, withAngle(std::nullopt), withAngle(std::nullopt)));
  EXPECT_FALSE(aspectChanged(FoldableAspect::hingeStatus, withAngle(90.0), withAngle(120.0)));
  auto folded = withAngle(90.0);
  folded.capabilities.isFoldable = true;
  EXPECT_TRUE(aspectChanged(FoldableAspect::capabilities, withAngle(90.0), folded));
  auto regular = withAngle(90.0);
  regular.horizontalSizeClass = SizeClass::regular;
  EXPECT_TRUE(aspectChanged(FoldableAspect::sizeClasses, withAngle(90.0), regular));
}

int angleBuilds = 0, statusBuilds = 0;
class AngleReader : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& c) const override {
    ++angleBuilds;
    auto a = DuoMediaQuery::of(c, FoldableAspect::angle).angle;
    return ui::Text(a ? std::to_string(*a) : "none");
  }
};
class StatusReader : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& c) const override {
    ++statusBuilds;
    return ui::Text(DuoMediaQuery::isFoldableOf(c) ? "folds" : "flat");
  }
};

TEST(DuoMediaQuery, DependentsWakeForTheirAspectsOnly) {
  ui::WidgetTester t;
  // One child instance: only the dependencies rebuild it.
  ui::WidgetPtr child = ui::Column({.children = {AngleReader(), StatusReader()}});
  auto tree = [child](std::optional<double> angle) { return DuoMediaQuery(withAngle(angle), child); };
  t.pumpWidget(tree(90.0));
  // The first pump builds both readers, so counting starts after it.
  angleBuilds = statusBuilds = 0;
  t.pumpWidget(tree(90.4));
  EXPECT_EQ(angleBuilds, 0);
  // Goes back to 90.0 first, because a pump is compared with the one before it: from 90.4 to 90.6
  // is only 0.2 degrees and would wake nobody.
  t.pumpWidget(tree(90.0));
  EXPECT_EQ(angleBuilds, 0);
  t.pumpWidget(tree(90.6));
  EXPECT_EQ(angleBuilds, 1);
  EXPECT_EQ(statusBuilds, 0);
  EXPECT_TRUE(t.any(ui::find::text("flat")));
  EXPECT_EQ(withAngle(180.0).toString().substr(0, 12), "FoldableData");
}

}  // namespace
}  // namespace foldable
