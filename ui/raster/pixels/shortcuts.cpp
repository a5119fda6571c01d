/*
 * Keeps one process-wide on/off flag per shortcut, read through on() and changed through set().
 * The first call of either builds the flags: they start on, then the environment turns some off.
 * Switched overrides several for its lifetime, which other threads see too.
 */
#include "ui/raster/pixels/shortcuts.h"

#include <atomic>
#include <cstdlib>
#include <string_view>

namespace ui::raster::pixels {
namespace {

// Indexed by the Shortcut's value, so the order must follow the enum; the assert below checks only
// the count.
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
    // "wideRows,,tintRows" turns off two: the empty name between the commas matches nothing, as
    // does an unknown one. Spaces are not trimmed.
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
  // Built once, so later changes to the environment have no effect.
  static Switches s;
  return s;
}

}  // namespace

bool on(Shortcut s) { return switches().on[int(s)].load(std::memory_order_relaxed); }
void set(Shortcut s, bool value) { switches().on[int(s)].store(value, std::memory_order_relaxed); }

Switched::Switched(std::span<const Shortcut> which, bool value) {
  for (Shortcut s : which) {
    // The old value must be read before set() overwrites it.
    was_.emplace_back(s, on(s));
    set(s, value);
  }
}

Switched::~Switched() {
  // Back in the other order: a shortcut named twice ends as it was before the first.
  for (auto it = was_.rbegin(); it != was_.rend(); ++it) set(it->first, it->second);
}

}  // namespace ui::raster::pixels
