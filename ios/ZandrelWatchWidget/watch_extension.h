#pragma once
// ZandrelWatchWidgetExtension as the watch starts it: one request per run, in the phone widget
// program's request form (the catalogue, or a complication's placeholder, snapshot or timeline
// for a kind and family, in the gallery or not, at a moment, over a data directory; `render`
// draws an entry as the watch shows it), one JSON answer (or PNG) on stdout, and an exit; no
// failure gets out. The requests that wait for the watch's location run on the program's own
// loop.
//
//   ZandrelWatchWidgetExtension list
//   ZandrelWatchWidgetExtension placeholder|snapshot|timeline <kind> <family>
//       [--size WxH] [--preview] [--at TIME] [--data-dir DIR]
//   ZandrelWatchWidgetExtension render <kind> <family> [--entry JSON] [--placeholder]
//       [--mode fullColor|accented] [--dim] [--dark] [--scale S] (and the above)

#include <functional>
#include <string>

#include "core/json_fwd.h"
#include "ios/Zandrel widget/widget_extension.h"
#include "ios/ZandrelWatchWidget/watch_bundle.h"

namespace ios::watch {

// The answer to a request under the clock and data directory in force, on the calling thread's
// loop; core::ArgumentError for a kind or family the bundle does not offer.
core::Json answerWatchRequest(const WidgetRequest& request);
// The PNG of a render request; core::ArgumentError for a bad request or entry.
std::string renderWatchRequest(const WidgetRequest& request);

// The configuration a request asks for; core::ArgumentError when the bundle does not offer it
// in that family.
WatchWidgetConfiguration offeredWatchConfiguration(const WidgetRequest& request);
// The same check as the programs parse a request: the watch's bundle, not the phone's.
inline void checkWatchRequest(const WidgetRequest& request) { offeredWatchConfiguration(request); }
// What the program holds around a request: its loop and clock, the suite's writes in one batch.
int inWatchRequestScope(const std::function<int()>& respond);
void readRecordOfWatch();

// The program answers; it holds no pictures: a render is handed whole to
// `kFullWatchWidgetExtension` beside it, so a timeline run loads none of the drawing libraries.
int runWatchWidgetExtension(int argc, char** argv);
// The whole program, with the pictures.
inline constexpr const char* kFullWatchWidgetExtension = "ZandrelWatchWidgetExtensionFull";
int runFullWatchWidgetExtension(int argc, char** argv);

}  // namespace ios::watch
