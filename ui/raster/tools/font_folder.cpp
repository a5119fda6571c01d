// Prepares the font folder the app and its extensions read (ui/raster/fonts.h):
// `zandrel_font_folder [DESIGN_DIR]`, by default $ZANDREL_FONT_DIR or build/fonts/poppins. Run
// by the build; a machine without the fonts only gets a warning (text then draws as before,
// from files scanned at each run).

#include <cstdio>
#include <string>

#include "ui/raster/fonts.h"

int main(int argc, char** argv) {
  const std::string design = argc > 1 ? argv[1] : ui::raster::defaultDesignFontDir();
  std::string error;
  if (!ui::raster::prepareFontFolder(design, std::nullopt, error)) {
    std::fprintf(stderr, "zandrel_font_folder: %s; text is drawn from fonts scanned at each run\n", error.c_str());
  }
  return 0;
}
