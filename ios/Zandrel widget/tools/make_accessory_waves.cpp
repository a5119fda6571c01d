// Writes the lock-screen wave pictures into a folder (the bundle's Assets/): each prayer's
// place on the wave the views draw, as SVG.
//
//   make_accessory_waves "ios/Zandrel widget/Assets"
#include <cstdio>
#include <fstream>

#include "ios/Shared/WidgetViews/wave_widget_views.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_accessory_waves <folder>\n");
    return 2;
  }
  for (const auto& picture : ios::accessoryWavePictures()) {
    const std::string path = std::string(argv[1]) + "/" + picture.name + ".svg";
    std::ofstream out(path, std::ios::trunc);
    out << ios::accessoryWaveSvg(picture);
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
