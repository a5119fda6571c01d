#include "ui/raster/pixels/shortcuts.h"

#include <atomic>
#include <cstdlib>
#include <string_view>

namespace ui::raster::pixels {
namespace {

constexpr std::string_view kNames[] = {"deferredClear", "columnGradient", "fadeMask",      "gradientCard",
                                       "roundedClips",  "solidMask",      "wideRows",      "maskBands",
                                       "backdropScale",  "layerPool",      "coveredShadow", "layerInPlace",
                                       "rowGradient", "tintRows"};
constexpr int kCount = int(sizeof kNames / sizeof kNames[0]);
static_assert(kCount == int(Shortcut::tintRows) + 1, "a name for every shortcut");

struct Switches {
  std::atomic<bool> on[kCount];
  Switches() {
    for (auto& s : on) s.store(true, std::memory_order_relaxed);
    // A measurement's program: the shortcuts named (comma-separated) are off.
    const char* without = std::getenv("ZANDREL_RASTER_WITHOUT");
    for (std::string_view rest = without ? without : ""; !rest.empty();) {
      const size_t comma = rest.find(',');
      const std::string_view name = rest.substr(0, comma);
      for (int i = 0; i < kCount; ++i) {
        if (kNames[i] == name || name == "all") on[i].store(false, std::memory_order_relaxed);
      }
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
  }
};

Switches& switches() {
  static Switches s;
  return s;
}

}  // namespace

bool on(Shortcut s) { return switches().on[int(s)].load(std::memory_order_relaxed); }
void set(Shortcut s, bool value) { switches().on[int(s)].store(value, std::memory_order_relaxed); }

void setCompared(bool value) {
  for (Shortcut s : {Shortcut::deferredClear, Shortcut::columnGradient, Shortcut::fadeMask, Shortcut::gradientCard,
                     Shortcut::roundedClips, Shortcut::solidMask, Shortcut::coveredShadow, Shortcut::layerInPlace,
                     Shortcut::rowGradient, Shortcut::tintRows}) {
    set(s, value);
  }
}

}  // namespace ui::raster::pixels
