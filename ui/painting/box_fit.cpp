/*
 * Computes how a box of one size is fitted into another. fittedSize gives only the resulting size,
 * while applyBoxFit also gives the part of the input to show, so cropping appears there as a
 * smaller source.
 */
#include "ui/painting/box_fit.h"

#include <algorithm>

namespace ui {

Size fittedSize(BoxFit fit, Size in, Size out) {
  // Guards the divisions below; an empty box on either side yields a default-constructed size.
  if (in.width <= 0 || in.height <= 0 || out.width <= 0 || out.height <= 0) return {};
  switch (fit) {
    case BoxFit::fill: return out;
    case BoxFit::contain: {
      double s = std::min(out.width / in.width, out.height / in.height);
      return in * s;
    }
    case BoxFit::cover: {
      // The larger ratio fills both sides and the overflow is cut: 200x100 into 100x100 gives s =
      // 1, then 100x100.
      double s = std::max(out.width / in.width, out.height / in.height);
      return {std::min(out.width, in.width * s), std::min(out.height, in.height * s)};
    }
    // The height is not capped here: 100x200 into 100x100 stays 200 high, where applyBoxFit crops
    // the source.
    case BoxFit::fitWidth: return {out.width, in.height * out.width / in.width};
    case BoxFit::fitHeight: return {in.width * out.height / in.height, out.height};
    case BoxFit::none: return {std::min(in.width, out.width), std::min(in.height, out.height)};
    case BoxFit::scaleDown: {
      double s = std::min({1.0, out.width / in.width, out.height / in.height});
      return in * s;
    }
  }
  return out;
}

FittedSizes applyBoxFit(BoxFit fit, Size in, Size out) {
  if (in.width <= 0 || in.height <= 0 || out.width <= 0 || out.height <= 0) return {};
  Size source = in, dest = out;
  switch (fit) {
    case BoxFit::fill: break;
    case BoxFit::contain:
      dest = in.width / in.height > out.width / out.height ? Size(out.width, in.height * out.width / in.width)
                                                           : Size(in.width * out.height / in.height, out.height);
      break;
    case BoxFit::cover:
      // Crops the input to the output's proportions: 200x100 into 100x100 shows a 100x100 source
      // across the whole output.
      source = out.width / out.height > in.width / in.height ? Size(in.width, in.width * out.height / out.width)
                                                             : Size(in.height * out.width / out.height, in.height);
      break;
    case BoxFit::fitWidth:
      // A relatively wider output makes the scaled input too tall, so the source loses height;
      // otherwise the destination shrinks.
      if (out.width / out.height > in.width / in.height) {
        source = Size(in.width, in.width * out.height / out.width);
      } else {
        dest = Size(out.width, in.height * out.width / in.width);
      }
      break;
    case BoxFit::fitHeight:
      if (out.width / out.height > in.width / in.height) {
        dest = Size(in.width * out.height / in.height, out.height);
      } else {
        source = Size(in.height * out.width / out.height, in.height);
      }
      break;
    case BoxFit::none:
      source = Size(std::min(in.width, out.width), std::min(in.height, out.height));
      dest = source;
      break;
    case BoxFit::scaleDown:
      dest = in.width / in.height > out.width / out.height ? Size(out.width, in.height * out.width / in.width)
                                                           : Size(in.width * out.height / in.height, out.height);
      // Both sizes share their proportions, so comparing heights is enough to detect enlargement:
      // 50x50 into 100x100 returns to 50x50.
      if (dest.height > in.height) dest = in;
      break;
  }
  return {source, dest};
}

}  // namespace ui
