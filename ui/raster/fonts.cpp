#include "ui/raster/fonts.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/log.h"
#include "ui/raster/raster_internal.h"

#ifndef ZANDREL_FONT_DIR
#define ZANDREL_FONT_DIR ""
#endif

namespace ui::raster {

namespace {

struct Fonts {
  FcConfig* config = nullptr;
  PangoFontMap* fontMap = nullptr;
  PangoContext* ltr = nullptr;
  PangoContext* rtl = nullptr;
  FontStatus status;
  ~Fonts() { clear(); }
  void clear() {
    if (ltr) g_object_unref(ltr);
    if (rtl) g_object_unref(rtl);
    if (fontMap) g_object_unref(fontMap);
    if (config) FcConfigDestroy(config);
    ltr = rtl = nullptr;
    fontMap = nullptr;
    config = nullptr;
  }
};

Fonts& fonts() {
  static Fonts f;
  return f;
}
bool configured = false;

// Files of a family in the system's own configuration (upright styles only).
std::vector<std::string> systemFiles(FcConfig* system, const char* family) {
  std::vector<std::string> out;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcObjectSet* os = FcObjectSetBuild(FC_FILE, FC_FAMILY, FC_SLANT, nullptr);
  FcFontSet* set = FcFontList(system, pat, os);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      int slant = FC_SLANT_ROMAN;
      FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant);
      if (slant != FC_SLANT_ROMAN) continue;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
        out.emplace_back(reinterpret_cast<const char*>(file));
      }
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return out;
}

// The system's fonts as its caches hold them, in the folders the system's configuration names
// (Debian's), without reading that configuration: its dozens of rule files were most of the
// font set-up of a program that draws one picture. Only the fallback families' file names are
// read from it; nothing when its caches cannot be read.
FcConfig* systemFontFolders() {
  static constexpr const char* kFolders =
      "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\"><fontconfig>"
      "<dir>/usr/share/fonts</dir><dir>/usr/local/share/fonts</dir><dir prefix=\"xdg\">fonts</dir>"
      "<dir>~/.fonts</dir><cachedir>/var/cache/fontconfig</cachedir>"
      "<cachedir prefix=\"xdg\">fontconfig</cachedir><cachedir>~/.fontconfig</cachedir></fontconfig>";
  FcConfig* config = FcConfigCreate();
  if (!config) return nullptr;
  if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFolders), FcFalse) ||
      !FcConfigBuildFonts(config)) {
    FcConfigDestroy(config);
    return nullptr;
  }
  return config;
}

PangoContext* makeContext(PangoFontMap* map, PangoDirection dir) {
  PangoContext* ctx = pango_font_map_create_context(map);
  // Layout in logical pixels, independent of the pixel ratio it is drawn at: no hinting of
  // outlines or metrics, grey antialiasing.
  cairo_font_options_t* opts = cairo_font_options_create();
  cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(ctx, opts);
  cairo_font_options_destroy(opts);
  pango_cairo_context_set_resolution(ctx, 96);
  pango_context_set_base_dir(ctx, dir);
  pango_context_set_round_glyph_positions(ctx, FALSE);
  return ctx;
}

void configure(std::optional<std::string> designDir) {
  Fonts& f = fonts();
  f.clear();
  f.status = FontStatus{};
  f.config = FcConfigCreate();
  if (designDir && !designDir->empty()) {
    f.status.designFontDir = *designDir;
    std::error_code ec;
    if (std::filesystem::is_directory(*designDir, ec)) {
      for (const auto& e : std::filesystem::directory_iterator(*designDir, ec)) {
        auto ext = e.path().extension().string();
        if (ext != ".ttf" && ext != ".otf") continue;
        if (FcConfigAppFontAddFile(f.config, reinterpret_cast<const FcChar8*>(e.path().c_str()))) {
          f.status.files.push_back(e.path().string());
          f.status.designFontInstalled = true;
        }
      }
    }
  }
  std::vector<std::vector<std::string>> fallback;
  auto findFallback = [&](FcConfig* system) {
    fallback.clear();
    for (const char* family : {"Noto Sans", "Noto Sans Arabic"}) {
      fallback.push_back(system ? systemFiles(system, family) : std::vector<std::string>{});
    }
    return !fallback[0].empty() && !fallback[1].empty();
  };
  FcConfig* system = systemFontFolders();
  if (!findFallback(system)) {
    // Fonts elsewhere or no caches: the system's whole configuration.
    if (system) FcConfigDestroy(system);
    system = FcInitLoadConfigAndFonts();
    findFallback(system);
  }
  int fallbackFamilies = 0;
  for (const auto& files : fallback) {
    if (!files.empty()) ++fallbackFamilies;
    for (const auto& file : files) {
      if (FcConfigAppFontAddFile(f.config, reinterpret_cast<const FcChar8*>(file.c_str()))) f.status.files.push_back(file);
    }
  }
  f.status.fallbackInstalled = fallbackFamilies == 2;
  if (f.status.files.empty()) {
    // Nothing of ours: draw with whatever the system has rather than with no glyphs at all.
    platform::log(platform::LogLevel::warning, "ui.raster",
                  "neither Poppins nor Noto fonts were found; text uses the system's fonts");
    FcConfigDestroy(f.config);
    f.config = system;
    system = nullptr;
  } else if (!f.status.fallbackInstalled) {
    platform::log(platform::LogLevel::warning, "ui.raster", "the Noto fallback fonts were not found (fonts-noto-core)");
  }
  if (system) FcConfigDestroy(system);
  // Ours is also the process's configuration: Pango's first font map otherwise loads the
  // system's whole configuration on a thread of its own, which a short run pays for and never
  // uses.
  FcConfigSetCurrent(f.config);
  f.fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(f.fontMap), f.config);
  f.ltr = makeContext(f.fontMap, PANGO_DIRECTION_LTR);
  f.rtl = makeContext(f.fontMap, PANGO_DIRECTION_RTL);
  configured = true;
}

void ensureConfigured() {
  if (!configured) configure(defaultDesignFontDir());
}

std::mutex aliasMutex;
std::map<std::string, FontAlias>& aliases() {
  static std::map<std::string, FontAlias> a = [] {
    std::map<std::string, FontAlias> m;
    // The names the extensions register their fonts under. Poppins has no tabular figures, so
    // the tabular face of the count-downs is Noto Sans with them.
    m["Poppins-Regular"] = {kDesignFontFamily, FontWeight::w400, {}, {}};
    m["Poppins-Medium"] = {kDesignFontFamily, FontWeight::w500, {}, {}};
    m["Poppins-SemiBold"] = {kDesignFontFamily, FontWeight::w600, {}, {}};
    m["Poppins-Bold"] = {kDesignFontFamily, FontWeight::w700, {}, {}};
    m["Poppins-ExtraBold"] = {kDesignFontFamily, FontWeight::w800, {}, {}};
    m["Poppins-Light"] = {kDesignFontFamily, FontWeight::w300, {}, {}};
    m["ZandrelTabular-SemiBold"] = {"Noto Sans", FontWeight::w600, {}, "tnum 1"};
    return m;
  }();
  return a;
}

}  // namespace

std::string defaultDesignFontDir() {
  if (const char* env = std::getenv("ZANDREL_FONT_DIR"); env && *env) return env;
  return ZANDREL_FONT_DIR;
}

const FontStatus& fontStatus() {
  ensureConfigured();
  return fonts().status;
}

void configureFonts(std::optional<std::string> designFontDir) { configure(std::move(designFontDir)); }

void registerFontAlias(const std::string& name, FontAlias alias) {
  std::lock_guard<std::mutex> lock(aliasMutex);
  aliases()[name] = std::move(alias);
}

std::optional<FontAlias> fontAlias(const std::string& name) {
  std::lock_guard<std::mutex> lock(aliasMutex);
  auto it = aliases().find(name);
  if (it == aliases().end()) return std::nullopt;
  return it->second;
}

PangoContext* pangoContext(TextDirection direction) {
  ensureConfigured();
  return direction == TextDirection::rtl ? fonts().rtl : fonts().ltr;
}

std::string familyList(const std::vector<std::string>& requested) {
  std::string out;
  auto add = [&](const std::string& f) {
    if (f.empty()) return;
    if (!out.empty()) out += ",";
    out += f;
  };
  for (const auto& r : requested) add(r);
  add(kDesignFontFamily);
  add("Noto Sans");
  add("Noto Sans Arabic");
  return out;
}

}  // namespace ui::raster
