#pragma once
// A first frame's cold work done ahead, while nothing waits on it (a splash's hold): the font
// faces, shaping and glyphs of some text styles, the decoding and first drawing of some asset
// images, at the pixel ratio the frame will use, and the memory the frame will take, brought in
// so that the frame meets no fresh page (each a fault). The raster backend does the work
// (ui::raster::installRasterBackend installs it); without a backend nothing happens. On the
// thread that draws.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ui/foundation/geometry.h"
#include "ui/painting/text_style.h"

namespace ui {

struct FrameWarmUp {
  struct Text {
    TextStyle style;
    std::string text;
  };
  double devicePixelRatio = 1;
  Size pictureSize{};               // the frame's size in points: its picture memory made ready
  std::vector<TextStyle> styles;    // each drawn over `sample`
  std::string sample;               // the characters the frame shows
  std::vector<Text> texts;          // each in its own style: what only one text shows (a colour emoji,
                                    // or none: the line an empty text measures)
  std::vector<std::string> images;  // asset keys
  // A drawing with text, at the size in points the frame draws it too: its text's faces are
  // matched anew at each scale.
  struct Image {
    std::string key;
    Size size{};
  };
  std::vector<Image> imagesAt{};
  // Of the heap, what the frame grows it by: its widget, element and render trees, its texts,
  // and the layers, blurs and masks Cairo keeps in the heap. Brought in last and left free in
  // the heap for the frame; measured per screen (docs/benchmarks.md), no more than it takes.
  size_t heapBytes = 0;
};

void warmUpFrame(const FrameWarmUp& warmUp);
void setFrameWarmer(std::function<void(const FrameWarmUp&)> warmer);

}  // namespace ui
