#pragma once
// The fonts the raster backend draws text with. The app's design font is Poppins (weights 300
// to 800, fetched by scripts/setup into build/fonts/poppins, or the folder named by
// ZANDREL_FONT_DIR); the fallback, also for Arabic script and digits, is Noto (Sans and Sans
// Arabic, from the system). They are registered in a font configuration of the app's own, so
// what the machine has installed besides never changes a picture.
//
// Names a view may ask for: a family ("Poppins", "Noto Sans"), or a registered font name that
// stands for a family, a weight and font features ("Poppins-Medium", as the extensions name
// their fonts). Unknown families fall back to the design font, then to Noto.

#include <optional>
#include <string>
#include <vector>

#include "ui/painting/text_style.h"

namespace ui::raster {

struct FontStatus {
  bool designFontInstalled = false;  // Poppins was found and registered
  bool fallbackInstalled = false;    // Noto Sans and Noto Sans Arabic were found
  bool fromCache = false;            // every font came from the font folder's caches
  std::string designFontDir;
  std::vector<std::string> files;  // every font file registered
};

// The font folder the app and its extensions share, around the design-font folder: the design
// fonts, links to the system's fallback files and fontconfig's caches of both. The build
// prepares it (zandrel_font_folder), so a run reads two caches instead of scanning ten font
// files; a folder that is missing or out of date only costs that scan.
struct FontFolder {
  std::string design;    // the design-font folder itself
  std::string fallback;  // <its parent>/noto: links to Noto Sans and Noto Sans Arabic
  std::string cache;     // <its parent>/cache
};
FontFolder fontFolderOf(const std::string& designDir);
// Links the fallback files (none given: the system's upright Noto Sans and Noto Sans Arabic)
// into the folder, replacing links to other files, and writes the caches. False with the
// reason in `error`.
bool prepareFontFolder(const std::string& designDir, std::optional<std::vector<std::string>> fallbackFiles,
                       std::string& error);

// The fonts in use (configured from the default folder at first use).
const FontStatus& fontStatus();
// Reconfigures from another design-font folder (empty: none, only the fallback). Paragraphs
// laid out before keep their fonts; call between pictures, not while painting one.
void configureFonts(std::optional<std::string> designFontDir);
// The design-font folder: $ZANDREL_FONT_DIR, else build/fonts/poppins of the source tree.
std::string defaultDesignFontDir();
// The app's own font of marks no other font has (U+F8FF): $ZANDREL_MARKS_FONT, else
// ui/raster/fonts/zandrel-marks.ttf of the source tree (made by ui/raster/tools/make_marks_font.py).
std::string marksFontFile();

// A font name standing for a family, weight, style and OpenType features ("tnum" ...).
struct FontAlias {
  std::string family;
  std::optional<FontWeight> weight{};
  std::optional<FontStyle> style{};
  std::string features{};  // as Pango writes them: "tnum 1, lnum 1"
};
void registerFontAlias(const std::string& name, FontAlias alias);
std::optional<FontAlias> fontAlias(const std::string& name);

// The design font's family name.
inline constexpr const char* kDesignFontFamily = "Poppins";
// The Arabic fallback drawn when installed (fonts-noto-ui-core), before Noto Sans Arabic.
inline constexpr const char* kArabicUiFamily = "Noto Sans Arabic UI";

}  // namespace ui::raster
