/*
 * Limits how far the two nested pagers may move; a boundary method returns the part of the
 * proposed position to refuse, and 0 lets it all through.
 */
#include "tessarin/screens/activity_centre/activity_centre_content.h"

namespace tessarin {

std::string activityCentreTabName(ActivityCentreTab tab) {
  switch (tab) {
    case ActivityCentreTab::prayers: return "prayers";
    case ActivityCentreTab::friends: return "friends";
    case ActivityCentreTab::fasting: return "fasting";
  }
  return "prayers";
}

double ActivityCentreTabScrollPhysics::applyPhysicsToUserOffset(const ui::ScrollMetrics& position, double offset) const {
  // A null handoff never freezes the tabs.
  if (handoff && handoff->freezeChild()) return 0;
  return ScrollPhysics::applyPhysicsToUserOffset(position, offset);
}

double ActivityCentreTabScrollPhysics::applyBoundaryConditions(const ui::ScrollMetrics& position, double value) const {
  // The sign tells the end: -15 before the first page, 14 when 800 is asked of a maximum of 786.
  if (value < position.minScrollExtent()) return value - position.minScrollExtent();
  if (value > position.maxScrollExtent()) return value - position.maxScrollExtent();
  return 0;
}

double ActivityCentreScrollPhysics::applyBoundaryConditions(const ui::ScrollMetrics& position, double value) const {
  double pixels = position.pixels();
  bool canOpen = canOpenActivityCentre && canOpenActivityCentre();
  // At pixels 0 a value of 30 is refused whole; at 200 this test fails, so a page already part-way
  // in stays movable.
  if (!canOpen && pixels <= 0 && value > pixels) return value - pixels;
  if (value < 0) return value;
  if (value > position.maxScrollExtent()) return value - position.maxScrollExtent();
  return ScrollPhysics::applyBoundaryConditions(position, value);
}

}  // namespace tessarin
