#pragma once
// How an image or a child of one size is fitted into a box of another (the toolkit's BoxFit).

#include "ui/foundation/geometry.h"

namespace ui {

enum class BoxFit { fill, contain, cover, fitWidth, fitHeight, none, scaleDown };
// The destination of an image of `input` size fitted into `output` (the toolkit's applyBoxFit).
Size fittedSize(BoxFit fit, Size input, Size output);

// The placement of an image or a child fitted into a box: the part of the source shown and
// the destination size (the toolkit's applyBoxFit).
struct FittedSizes {
  Size source{}, destination{};
};
FittedSizes applyBoxFit(BoxFit fit, Size input, Size output);

}  // namespace ui
