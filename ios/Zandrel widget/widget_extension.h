#pragma once
// Zandrel_WidgetExtension as the system starts it: one request per run (the catalogue, or a
// widget's placeholder, snapshot or timeline for a family and size, in the gallery or not, on a
// phone system version, at a moment, over a data directory), one JSON answer on stdout, and
// an exit; no failure gets out. `render` draws an entry (given, or the one the provider's
// timeline shows at the moment) as the system would and answers with its PNG.
//
//   Zandrel_WidgetExtension list [--os N]
//   Zandrel_WidgetExtension placeholder|snapshot|timeline <kind> <family>
//       [--size WxH] [--preview] [--os N] [--at TIME] [--data-dir DIR]
//   Zandrel_WidgetExtension render <kind> <family> [--entry JSON] [--placeholder]
//       [--mode fullColor|accented|vibrant] [--dim] [--dark] [--scale S] (and the above)
//   Zandrel_WidgetExtension activity ... | intent log-prayer ...   (LiveActivity/live_activity_program.h)

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_fwd.h"
#include "ios/Shared/Providers/widget_kit.h"
#include "ios/Zandrel widget/LiveActivity/live_activity_program.h"
#include "ios/Zandrel widget/widget_bundle.h"

namespace ios {

enum class WidgetOperation { placeholder, snapshot, timeline };

struct WidgetRequest {
  enum class Verb { list, placeholder, snapshot, timeline, render } verb = Verb::list;
  std::string kind;
  WidgetFamily family = WidgetFamily::systemMedium;
  std::optional<DisplaySize> size;
  bool preview = false;
  int osVersion = 17;
  std::optional<std::string> at;       // ISO 8601
  std::optional<std::string> dataDir;  // ZANDREL_HOME
  // render: the entry (as the providers answer it), else the placeholder (redacted) or the
  // entry the timeline (the snapshot in the gallery) shows at the moment; how it is drawn.
  std::optional<std::string> entry;
  bool placeholder = false;
  std::optional<std::string> mode;  // "fullColor", "accented", "vibrant"
  bool dimmed = false;
  bool dark = false;
  double scale = 3;
};

// The request of the arguments (after the program's name); core::ArgumentError when they do
// not form one, or when `offered` (the bundle's check of a kind and family, the phone's when
// empty) refuses it.
using OfferedCheck = std::function<void(const WidgetRequest&)>;
WidgetRequest parseWidgetRequest(const std::vector<std::string_view>& args, const OfferedCheck& offered = {});

// The answer to a request, under the clock and data directory already in force:
// {"widgets": [...]} for the catalogue; else {"kind", "family", "provider", "displaySize",
// "environment": {"locale", "layoutDirection"}, and "entry" or "entries" with "policy"}.
// core::ArgumentError for a kind the system does not offer in that family on that version.
core::Json answerWidgetRequest(const WidgetRequest& request);

// The PNG of a render request, under the clock and data directory already in force;
// core::ArgumentError for a bad request or entry.
std::string renderWidgetRequest(const WidgetRequest& request);

// The program: parses, points the process at the data directory and the moment, answers;
// exit 0, or 2 with {"error": ...} for a bad request. Never throws. It holds no pictures: a
// render or a Live Activity presentation is handed whole to `kPicturesWidgetExtension` beside
// it, the log button's intent to `kFullWidgetExtension`, so a timeline run loads none of the
// drawing libraries, and a render none of the networking ones.
int runWidgetExtension(int argc, char** argv);
// The program that draws (every request but the intent).
inline constexpr const char* kPicturesWidgetExtension = "Zandrel_WidgetExtensionPictures";
int runPicturesWidgetExtension(int argc, char** argv);
// Either program that draws, with the intent's run (the whole one) or without it.
int runDrawingWidgetProgram(int argc, char** argv, LogPrayerRun logPrayer);
// The whole program (every request, the pictures and the Live Activity runs).
inline constexpr const char* kFullWidgetExtension = "Zandrel_WidgetExtensionFull";
int runFullWidgetExtension(int argc, char** argv);

// The configuration a request asks for, as the system offers it on the request's version;
// core::ArgumentError when it offers none in that family.
WidgetConfiguration offeredConfiguration(const WidgetRequest& request);

// The entry of a timeline's entries (as answered) the system shows at `now`: the latest whose
// date has passed; before the first, the first. core::ArgumentError for no entry.
core::Json entryShownAt(const core::Json& entries, const core::DateTime& now);

// The entry a render request draws: its --entry, or the one `answer` gives for the request's
// placeholder, snapshot or timeline that the system shows at `now`.
core::Json entryToRender(const WidgetRequest& request, const std::function<core::Json(const WidgetRequest&)>& answer,
                         const core::DateTime& now);

// How a widget program answers, for the phone's program and the watch's: `run` may take the
// arguments first (runs that are not widget requests: its exit code); `prepare` runs once the
// request is parsed and the process points at its data directory and moment; `scope` runs the
// answer (its argument) inside what the program holds around a request; `answer` and `render`
// give the JSON and the PNG. Without `render`, a render run is handed whole to `drawingProgram`,
// the program beside this one that has it. `offered` is the bundle's check of a request (the
// phone's when empty).
struct WidgetProgram {
  std::function<std::optional<int>(const std::vector<std::string_view>&, char**)> run{};
  std::function<void()> prepare{};
  std::function<int(const std::function<int()>&)> scope{};
  std::function<core::Json(const WidgetRequest&)> answer{};
  std::function<std::string(const WidgetRequest&)> render{};
  const char* drawingProgram = nullptr;
  OfferedCheck offered{};
};
// What the phone's program holds around a request: the suite's writes in one batch, the bundle.
int inWidgetRequestScope(const std::function<int()>& respond);
// Hands the run to `program` beside this one (execProgramBeside); when it cannot be started,
// {"error": ...} and exit 1.
int handOverRun(const char* program, char** argv);
int runWidgetProgram(int argc, char** argv, const WidgetProgram& program);

}  // namespace ios
