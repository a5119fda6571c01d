// zandrel: the native-host stand-in. It starts the app, answers its channels, plays the
// system for the extensions and shows what they draw. Subcommands join as they are built.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "ui/raster/render_registry.h"
#include "ui/samples/sample_app.h"
#include "ui/widgets/basic.h"

namespace {

constexpr const char* kUsage =
    "usage: zandrel <command> [options]\n"
    "\n"
    "commands:\n"
    "  render      draw a screen or extension view to a PNG picture (render --help lists them)\n"
    "  version     print the version\n"
    "  help        print this text (also --help, -h)\n";

constexpr const char* kRenderUsage =
    "usage: zandrel render <view> [options]\n"
    "\n"
    "options:\n"
    "  -o, --out FILE        where to write the PNG (default: <view>.png)\n"
    "  --size WxH            the view's size in points (default: the view's own)\n"
    "  --dpr N               device pixels per point (default: the view's own, usually 3)\n"
    "  --safe-area TOP,BOTTOM  safe-area insets in points\n"
    "  --at TIME             the moment the view sees, ISO 8601 (default: now)\n"
    "  --advance MS          run the view's animations this long before the picture\n"
    "  --rtl                 lay the view out right to left\n";

// Every view the host can draw; screens and extension views add their own here.
ui::raster::RenderRegistry& registry() {
  static ui::raster::RenderRegistry r = [] {
    ui::raster::RenderRegistry reg;
    ui::samples::registerRenderableViews(reg);
    return reg;
  }();
  return r;
}

void listViews(FILE* out) {
  std::fputs("\nviews:\n", out);
  for (const auto* v : registry().all()) {
    std::fprintf(out, "  %-22s %s\n", v->name.c_str(), v->description.c_str());
  }
}

bool parseNumber(std::string_view text, double& out) {
  std::string s(text);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0';
}

int render(const std::vector<std::string_view>& args) {
  if (args.empty()) {
    std::fputs(kRenderUsage, stderr);
    listViews(stderr);
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(kRenderUsage, stdout);
    listViews(stdout);
    return 0;
  }
  std::string name(args[0]);
  const ui::raster::RenderableView* view = registry().find(name);
  if (!view) {
    std::fprintf(stderr, "zandrel render: no view named '%s'\n", name.c_str());
    listViews(stderr);
    return 2;
  }
  ui::raster::RenderOptions options = view->defaults;
  std::string out = name + ".png";
  bool rtl = false;
  auto bad = [](std::string_view what, std::string_view value) {
    std::fprintf(stderr, "zandrel render: bad %.*s '%.*s'\n", int(what.size()), what.data(), int(value.size()), value.data());
    return 2;
  };
  for (size_t i = 1; i < args.size(); ++i) {
    std::string_view a = args[i];
    auto value = [&]() -> std::string_view { return i + 1 < args.size() ? args[++i] : std::string_view(); };
    if (a == "-o" || a == "--out") {
      std::string_view v = value();
      if (v.empty()) return bad("output file", v);
      out = std::string(v);
    } else if (a == "--size") {
      std::string_view v = value();
      size_t x = v.find('x');
      double w = 0, h = 0;
      if (x == std::string_view::npos || !parseNumber(v.substr(0, x), w) || !parseNumber(v.substr(x + 1), h) || w <= 0 ||
          h <= 0 || w > 5000 || h > 5000)
        return bad("size", v);
      options.view.size = {w, h};
    } else if (a == "--dpr") {
      std::string_view v = value();
      double d = 0;
      if (!parseNumber(v, d) || d <= 0 || d > 8) return bad("pixel ratio", v);
      options.view.devicePixelRatio = d;
    } else if (a == "--safe-area") {
      std::string_view v = value();
      size_t comma = v.find(',');
      double top = 0, bottom = 0;
      if (comma == std::string_view::npos || !parseNumber(v.substr(0, comma), top) ||
          !parseNumber(v.substr(comma + 1), bottom) || top < 0 || bottom < 0)
        return bad("safe area", v);
      options.view.padding = options.view.viewPadding = ui::EdgeInsets::only(0, top, 0, bottom);
    } else if (a == "--at") {
      std::string_view v = value();
      try {
        options.at = core::DateTime::parse(v);
      } catch (const std::exception&) {
        return bad("time", v);
      }
    } else if (a == "--advance") {
      std::string_view v = value();
      double ms = 0;
      if (!parseNumber(v, ms) || ms < 0 || ms > 600000) return bad("duration", v);
      options.advance = core::Duration::microseconds(int64_t(ms * 1000));
    } else if (a == "--rtl") {
      rtl = true;
    } else {
      std::fprintf(stderr, "zandrel render: unknown option '%.*s'\n\n%s", int(a.size()), a.data(), kRenderUsage);
      return 2;
    }
  }
  try {
    ui::WidgetPtr root = view->build();
    if (rtl) root = ui::Directionality({.textDirection = ui::TextDirection::rtl, .child = root});
    ui::raster::RenderOptions o = options;
    auto image = ui::raster::renderToImage(root, o);
    image.writePng(out);
    std::printf("%s (%d x %d)\n", out.c_str(), image.width, image.height);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zandrel render: %s\n", e.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string_view cmd = argv[1];
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (cmd == "version" || cmd == "--version") {
    std::printf("zandrel %s\n", ZANDREL_VERSION);
    return 0;
  }
  if (cmd == "render") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return render(args);
  }
  std::fprintf(stderr, "zandrel: unknown command '%s'\n\n%s", argv[1], kUsage);
  return 2;
}
