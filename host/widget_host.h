#pragma once
// The host's widget system: it starts Zandrel_WidgetExtension for each request as the phone
// would, keeps each placed widget's timeline and reload date in the data directory
// (Library/Host/widgets/<kind>.<family>.json), shows the latest entry whose date has passed,
// and asks again at the reload date or when the app requested a reload since; it draws a placed
// widget as the phone shows it (the extension renders the entry in force). `zandrel widget
// ...` drives it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "host/device_clock.h"

namespace host {

struct WidgetAsk {
  std::string kind;
  std::string family;
  std::optional<std::string> size;  // "WxH"
  bool preview = false;
  int osVersion = kPhoneSystemMajor;
};

// How a widget is drawn: the rendering mode ("fullColor", "accented", "vibrant"; none: the
// family's), dimmed by the always-on display, in the dark scheme, as the placeholder, pixels
// per point.
struct WidgetLook {
  std::optional<std::string> mode;
  bool dimmed = false;
  bool dark = false;
  bool placeholder = false;
  double scale = 3;
};

class WidgetHost {
 public:
  // The extension's answer to one request ("list", "placeholder", "snapshot", "timeline");
  // none (reported on stderr) when it refused or could not run.
  static std::optional<core::Json> request(const std::string& verb, const WidgetAsk& ask, const core::DateTime& at);
  // A new timeline, kept with the time it was made.
  static std::optional<core::Json> reload(const WidgetAsk& ask, const core::DateTime& at);
  // The entry the widget shows at `at`: from the kept timeline unless it is due (no timeline,
  // its reload date has come, or the app asked for a reload after it was made); "reloaded"
  // says whether it was asked anew.
  static std::optional<core::Json> entryAt(const WidgetAsk& ask, const core::DateTime& at, bool* reloaded = nullptr);
  // The PNG of the widget at `at`: the entry it shows then (the placeholder, or in the gallery
  // the snapshot) drawn by the extension; none (reported on stderr) when that failed.
  static std::optional<std::string> render(const WidgetAsk& ask, const WidgetLook& look, const core::DateTime& at);
  // Whether the extension's last failure was a refusal of the request (an unknown kind, a
  // size it cannot draw): bad input, exit code 2.
  static bool lastRefused();
};

// The widgets the user placed (`zandrel widget place|remove`), kept in
// <data>/Library/Host/placed_widgets.json: [{"kind", "family"}] in the order placed.
core::Json placedWidgets();

// `zandrel widget <verb> ...`
int widgetCommand(const std::vector<std::string_view>& args);

}  // namespace host
