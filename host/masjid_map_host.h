#pragma once
// The phone's map view for the mosque pages, as the host plays it: the platform view
// "com.zandrel.zandrel/masjid_map". Each view answers the app's calls on its own channel
// ("…/masjid_map_<id>"), draws a plain street map with the mosque's or the pins' markers, the
// route from the user and the user's dot, the walking and driving times from the distance and
// a directions control; a pin update drops its pins one per 120 ms after a pop-in (else all at
// once) and tells the app ("pinsDropped"). A tap on a pin sends "selectMosque", on a time pill
// or the control "openDirections". With a journal every call is kept in
// <data>/system/masjid-map.jsonl.

#include <optional>
#include <string>
#include <vector>

#include "core/duration.h"
#include "core/json_fwd.h"
#include "ui/foundation/geometry.h"

namespace host {

struct MasjidMapHostOptions {
  bool journal = true;
};

// Registers the view's factory on the process's platform-view registry.
void installMasjidMapHost(MasjidMapHostOptions options = {});

// Where a view's parts stood when it was last drawn (in the view's coordinates): its pins, the
// selected mosque's name label, the time pills and the directions control. None for a view
// that is gone or was never drawn.
struct MasjidMapLayout {
  std::vector<ui::Rect> pins;
  std::optional<ui::Rect> name;
  std::vector<ui::Rect> pills;
  std::optional<ui::Rect> control;
  std::optional<ui::Rect> user;  // the location dot
};
std::optional<MasjidMapLayout> masjidMapLayout(int viewId);

// The parts of the drawing worth checking without pixels.
struct MasjidMapFigures {
  static constexpr core::Duration kPinDrop = core::Duration::milliseconds(120);
  // "12 min", "1 hr 5 min" in the view's units.
  static std::string duration(double minutes, const std::string& unitMin, const std::string& unitHr);
  // The minutes on foot (5 km/h) and by car (30 km/h, 2 min to start) over a distance.
  static double walkingMinutes(double kilometres);
  static double drivingMinutes(double kilometres);
  // The label with the duration in place of "{duration}".
  static std::string label(const std::string& pattern, const std::string& duration);
};

}  // namespace host
