#include "ui/raster/fonts.h"

#include <fontconfig/fontconfig.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "platform/log.h"
#include "ui/raster/raster_internal.h"

#ifndef ZANDREL_FONT_DIR
#define ZANDREL_FONT_DIR ""
#endif
#ifndef ZANDREL_MARKS_FONT
#define ZANDREL_MARKS_FONT ""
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

// The fallback families: the text faces (needed), then, taken when installed, the UI cut of the
// Arabic face and the symbols and the colour emoji the texts and the views use (arrows, the close
// cross, chips' marks, emoji). The UI cut keeps Arabic within the Latin faces' line (1.36 em
// against the text cut's 2.11 em, made for stacked marks), as a phone's Arabic system face
// does: a screen laid out for a Latin line then holds its Arabic texts.
constexpr const char* kNeededFallbackFamilies[] = {"Noto Sans", "Noto Sans Arabic"};
// In the order text falls back to them (familyList): the order fontconfig gave the prepared
// folder's faces, which the pictures were reviewed in (the arrows from the math face, whose line
// keeps within a Latin one, not from the symbols face's two-em line).
constexpr const char* kOptionalFallbackFamilies[] = {kArabicUiFamily, "Noto Sans Symbols2", "Noto Sans Math",
                                                     "Noto Sans Symbols", "Noto Color Emoji"};

// The system's upright files of the fallback families; empty when a needed family is missing.
// The system's caches first, its whole configuration when they do not have them.
std::vector<std::string> systemFallbackFiles() {
  std::vector<std::vector<std::string>> found;
  auto find = [&](FcConfig* system) {
    found.clear();
    for (const char* family : kNeededFallbackFamilies) {
      found.push_back(system ? systemFiles(system, family) : std::vector<std::string>{});
    }
    return !found[0].empty() && !found[1].empty();
  };
  FcConfig* system = systemFontFolders();
  if (!find(system)) {
    if (system) FcConfigDestroy(system);
    system = FcInitLoadConfigAndFonts();
    find(system);
  }
  std::vector<std::string> out;
  for (const auto& files : found) {
    if (files.empty()) {
      if (system) FcConfigDestroy(system);
      return {};
    }
    out.insert(out.end(), files.begin(), files.end());
  }
  for (const char* family : kOptionalFallbackFamilies) {
    if (!system) break;
    for (auto& file : systemFiles(system, family)) out.push_back(std::move(file));
  }
  if (system) FcConfigDestroy(system);
  return out;
}

std::string xmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A configuration of the folders `dirs` with their caches in `cacheDir`, nothing else (no rule
// files). `fromCache` tells whether each folder had a valid cache before it was built.
FcConfig* folderConfig(const std::vector<std::string>& dirs, const std::string& cacheDir, bool* fromCache) {
  std::string xml =
      "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\"><fontconfig>";
  for (const auto& d : dirs) xml += "<dir>" + xmlEscaped(d) + "</dir>";
  xml += "<cachedir>" + xmlEscaped(cacheDir) + "</cachedir></fontconfig>";
  FcConfig* config = FcConfigCreate();
  if (!config) return nullptr;
  if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcFalse)) {
    FcConfigDestroy(config);
    return nullptr;
  }
  if (fromCache) {
    *fromCache = true;
    for (const auto& d : dirs) {
      FcCache* cache = FcDirCacheLoad(reinterpret_cast<const FcChar8*>(d.c_str()), config, nullptr);
      if (!cache) {
        *fromCache = false;
        continue;
      }
      FcDirCacheUnload(cache);
    }
  }
  // Builds from the caches; a folder without a valid one is scanned and its cache written.
  if (!FcConfigBuildFonts(config)) {
    FcConfigDestroy(config);
    return nullptr;
  }
  return config;
}

// Two of fontconfig's own rules, which the configurations here (no rule files) would otherwise
// lack, in one document: faces drawn from fixed-size strikes (the colour emoji's 109-pixel
// bitmaps) scaled to the size asked, not drawn at the strike's; and the family "emoji", which
// Pango asks for the faces of an emoji sequence (a heart with its emoji selector, a flag), given
// the colour face, so that a text face that has the character (the symbols face's heart) does not
// draw it in the text's colour.
void addColourEmojiRules(FcConfig* config) {
  static const char* kRules =
      "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\"><fontconfig>"
      "<match target=\"font\"><test name=\"color\" compare=\"eq\"><bool>true</bool></test>"
      "<edit name=\"pixelsizefixupfactor\" mode=\"assign\"><divide><name target=\"pattern\">pixelsize</name>"
      "<name target=\"font\">pixelsize</name></divide></edit></match>"
      "<match target=\"font\"><test name=\"color\" compare=\"eq\"><bool>true</bool></test>"
      "<test name=\"pixelsizefixupfactor\" compare=\"not_eq\"><double>1.0</double></test>"
      "<edit name=\"matrix\" mode=\"assign\"><times><name>matrix</name><matrix><name>pixelsizefixupfactor</name>"
      "<double>0</double><double>0</double><name>pixelsizefixupfactor</name></matrix></times></edit>"
      "<edit name=\"size\" mode=\"assign\"><divide><name>size</name><name>pixelsizefixupfactor</name></divide></edit>"
      "</match>"
      "<alias binding=\"same\"><family>emoji</family><prefer><family>Noto Color Emoji</family></prefer></alias>"
      "</fontconfig>";
  if (config) FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kRules), FcFalse);
}

// The fallback folder is used only when it has links and every one still leads to a file.
bool fallbackFolderUsable(const std::string& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return false;
  int links = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (!std::filesystem::exists(e.path(), ec)) return false;
    ++links;
  }
  return !ec && links > 0;
}

bool underFolder(const std::string& file, const std::string& dir) {
  return file.size() > dir.size() && file.compare(0, dir.size(), dir) == 0 && file[dir.size()] == '/';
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
  std::error_code ec;
  std::optional<FontFolder> folder;
  std::vector<std::string> dirs;
  if (designDir && !designDir->empty()) {
    f.status.designFontDir = *designDir;
    folder = fontFolderOf(*designDir);
    if (std::filesystem::is_directory(folder->design, ec)) dirs.push_back(folder->design);
    if (fallbackFolderUsable(folder->fallback)) dirs.push_back(folder->fallback);
  }
  if (!dirs.empty()) f.config = folderConfig(dirs, folder->cache, &f.status.fromCache);
  if (!f.config) {
    f.config = FcConfigCreate();
    f.status.fromCache = false;
  }
  std::set<std::string> fallbackFamilies;
  if (FcFontSet* set = FcConfigGetFonts(f.config, FcSetSystem)) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
      std::string path(reinterpret_cast<const char*>(file));
      f.status.files.push_back(path);
      if (folder && underFolder(path, folder->design)) {
        f.status.designFontInstalled = true;
      } else {
        FcChar8* family = nullptr;
        for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
          fallbackFamilies.insert(reinterpret_cast<const char*>(family));
        }
      }
    }
  }
  f.status.fallbackInstalled = fallbackFamilies.contains("Noto Sans") && fallbackFamilies.contains("Noto Sans Arabic");
  if (!f.status.fallbackInstalled) {
    // No prepared folder: the system's files, scanned in this run.
    f.status.fromCache = false;
    const auto files = systemFallbackFiles();
    for (const auto& file : files) {
      if (FcConfigAppFontAddFile(f.config, reinterpret_cast<const FcChar8*>(file.c_str()))) f.status.files.push_back(file);
    }
    f.status.fallbackInstalled = !files.empty();
  }
  if (f.status.files.empty()) {
    // Nothing of ours: draw with whatever the system has rather than with no glyphs at all.
    platform::log(platform::LogLevel::warning, "ui.raster",
                  "neither Poppins nor Noto fonts were found; text uses the system's fonts");
    FcConfigDestroy(f.config);
    f.config = FcInitLoadConfigAndFonts();
  } else if (!f.status.fallbackInstalled) {
    platform::log(platform::LogLevel::warning, "ui.raster", "the Noto fallback fonts were not found (fonts-noto-core)");
  }
  // Our own marks, which no font here has (U+F8FF of the catalogue's texts): the last fallback.
  if (const std::string marks = marksFontFile(); !marks.empty() && std::filesystem::exists(marks, ec) &&
      FcConfigAppFontAddFile(f.config, reinterpret_cast<const FcChar8*>(marks.c_str()))) {
    f.status.files.push_back(marks);
  }
  addColourEmojiRules(f.config);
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

std::string marksFontFile() {
  if (const char* env = std::getenv("ZANDREL_MARKS_FONT"); env && *env) return env;
  return ZANDREL_MARKS_FONT;
}

std::string defaultDesignFontDir() {
  if (const char* env = std::getenv("ZANDREL_FONT_DIR"); env && *env) return env;
  return ZANDREL_FONT_DIR;
}

const FontStatus& fontStatus() {
  ensureConfigured();
  return fonts().status;
}

void configureFonts(std::optional<std::string> designFontDir) { configure(std::move(designFontDir)); }

FontFolder fontFolderOf(const std::string& designDir) {
  std::filesystem::path design = std::filesystem::path(designDir).lexically_normal();
  if (!design.has_filename()) design = design.parent_path();  // "…/poppins/"
  const auto root = design.parent_path();
  return {design.string(), (root / "noto").string(), (root / "cache").string()};
}

bool prepareFontFolder(const std::string& designDir, std::optional<std::vector<std::string>> fallbackFiles,
                       std::string& error) {
  namespace fs = std::filesystem;
  if (designDir.empty()) {
    error = "no design-font folder";
    return false;
  }
  const FontFolder folder = fontFolderOf(designDir);
  const std::vector<std::string> files = fallbackFiles ? *fallbackFiles : systemFallbackFiles();
  if (files.empty()) {
    error = "the Noto fallback fonts were not found (fonts-noto-core)";
    return false;
  }
  std::error_code ec;
  fs::create_directories(folder.fallback, ec);
  if (!ec) fs::create_directories(folder.cache, ec);
  if (ec) {
    error = "cannot make " + folder.fallback + ": " + ec.message();
    return false;
  }
  std::map<std::string, fs::path> wanted;  // link name -> file
  for (const auto& file : files) wanted.emplace(fs::path(file).filename().string(), fs::absolute(file, ec));
  // Links to other files go; changing the folder is what tells fontconfig its cache is stale.
  for (const auto& e : fs::directory_iterator(folder.fallback, ec)) {
    auto it = wanted.find(e.path().filename().string());
    std::error_code linkEc;
    if (it == wanted.end() || !e.is_symlink(linkEc) || fs::read_symlink(e.path(), linkEc) != it->second) {
      fs::remove(e.path(), linkEc);
    }
  }
  for (const auto& [name, file] : wanted) {
    const fs::path link = fs::path(folder.fallback) / name;
    std::error_code linkEc;
    if (fs::is_symlink(link, linkEc)) continue;
    fs::create_symlink(file, link, linkEc);
    if (linkEc && !fs::is_symlink(link)) {
      error = "cannot link " + link.string() + ": " + linkEc.message();
      return false;
    }
  }
  // A file replaced in place (a package upgrade keeps its name and often its date) changes its
  // status time: the folder is touched so its cache is made again.
  struct stat dirStat {};
  if (stat(folder.fallback.c_str(), &dirStat) == 0) {
    for (const auto& [name, file] : wanted) {
      struct stat fileStat {};
      if (stat(file.c_str(), &fileStat) == 0 &&
          (fileStat.st_ctim.tv_sec > dirStat.st_mtim.tv_sec ||
           (fileStat.st_ctim.tv_sec == dirStat.st_mtim.tv_sec && fileStat.st_ctim.tv_nsec >= dirStat.st_mtim.tv_nsec))) {
        utimensat(AT_FDCWD, folder.fallback.c_str(), nullptr, 0);
        break;
      }
    }
  }
  std::vector<std::string> dirs;
  if (fs::is_directory(folder.design, ec)) dirs.push_back(folder.design);
  dirs.push_back(folder.fallback);
  FcConfig* config = folderConfig(dirs, folder.cache, nullptr);
  if (!config) {
    error = "fontconfig cannot read " + folder.fallback;
    return false;
  }
  bool cached = true;
  for (const auto& d : dirs) {
    FcCache* cache = FcDirCacheLoad(reinterpret_cast<const FcChar8*>(d.c_str()), config, nullptr);
    if (cache) {
      FcDirCacheUnload(cache);
    } else {
      cached = false;
    }
  }
  FcConfigDestroy(config);
  if (!cached) {
    error = "cannot write the font caches in " + folder.cache;
    return false;
  }
  return true;
}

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

namespace {

std::string familyListOf(const std::vector<std::string>& requested) {
  std::string out;
  std::vector<std::string> named;
  auto add = [&](const std::string& f) {
    if (f.empty() || std::find(named.begin(), named.end(), f) != named.end()) return;
    named.push_back(f);
    if (!out.empty()) out += ",";
    out += f;
  };
  for (const auto& r : requested) add(r);
  add(kDesignFontFamily);
  add("Noto Sans");
  add(kArabicUiFamily);
  add("Noto Sans Arabic");
  // Every fallback by name, in this order: a character none of the above has is drawn by the
  // first that has it. Left unnamed, fontconfig ranks them as equals, and their order then came
  // from how the fonts were found (the prepared folder's caches, or the system's files scanned):
  // the tour's back arrow was drawn from the symbols face's two-em line in one, cut in its box.
  for (const char* family : kOptionalFallbackFamilies) add(family);
  return out;
}

}  // namespace

std::string familyList(const std::vector<std::string>& requested) {
  // Asked for every text run's face, mostly for the same one or two families: the last few
  // answers are kept (it was 3 % of a calendar frame).
  struct Answer {
    std::vector<std::string> requested;
    std::string list;
  };
  thread_local std::vector<Answer> kept;
  for (const Answer& a : kept) {
    if (a.requested == requested) return a.list;
  }
  std::string out = familyListOf(requested);
  if (kept.size() == 4) kept.erase(kept.begin());
  kept.push_back({requested, out});
  return out;
}

}  // namespace ui::raster
