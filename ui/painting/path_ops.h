#pragma once
// Paths made and combined: the rounded rectangle with continuous corners (the platform's
// squircle, used by the extensions' shapes and the app's cards alike), the difference of two
// areas for filling, and the outline of two areas combined.

#include "ui/painting/canvas.h"

namespace ui {

// The rounded rectangle with corners that ease into the sides (continuous curvature): each
// corner spans 1.528 radii of its sides; where the sides are too short for that, the corners
// are circular (at most half the shorter side).
Path continuousRoundedRect(const Rect& rect, double radius);

// The area of `a` outside `b`, as one path filled by the even-odd rule: `a`'s own contours
// (curves kept) and the part of `a` inside `b` as polygons, so that it cancels out. Each area is
// read by the even-odd rule; one of the two must be a single convex contour (the other may be
// anything), else core::ArgumentError. An empty `b` gives `a` unchanged.
Path pathDifference(const Path& a, const Path& b);

enum class PathOperation { union_, difference, intersect };

// The outline of `a` and `b` combined (each area read by its own fill rule), as closed polygons
// with curves flattened to within about a thousandth of a unit, holes turning against their
// outer contour: a path fit to be stroked as well as filled (pathDifference's is not). Empty
// when nothing is left.
Path combinePaths(PathOperation op, const Path& a, const Path& b);

// Whether the path is one closed contour that turns the same way throughout (curves sampled).
bool isConvexContour(const Path& path);

}  // namespace ui
