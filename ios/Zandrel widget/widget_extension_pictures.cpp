// The widget extension's program that draws: the answers, the widgets' pictures and the Live
// Activities' presentations.
#include "core/errors.h"
#include "core/json.h"
#include "ios/Zandrel widget/LiveActivity/live_activity_program.h"
#include "ios/Zandrel widget/widget_extension.h"
#include "ios/Zandrel widget/widget_render.h"

namespace ios {

// The moment is read once and serves both the entry and the environment, so the two agree on the
// time. Without a requested size the family's default size is used; without a requested mode the
// environment keeps its own.
std::string renderWidgetRequest(const WidgetRequest& request) {
  const auto config = offeredConfiguration(request);
  const auto now = core::DateTime::now();  // the system's time of the request
  const core::Json entry = entryToRender(request, answerWidgetRequest, now);
  RenderSettings settings;
  if (request.mode) settings.mode = view::renderingModeFromRawValue(*request.mode);
  // Tinted home screens came with system 18: earlier widgets have no accented look to draw.
  if (settings.mode == view::WidgetRenderingMode::accented && request.osVersion < 18) {
    // Accented with osVersion 17 ends here and with 18 goes on; a request without a mode passes
    // whatever its version.
    throw core::ArgumentError("the accented mode comes with system 18 (add --os 18)");
  }
  settings.dimmed = request.dimmed;
  settings.dark = request.dark;
  settings.redacted = request.placeholder;
  settings.scale = request.scale;
  const auto size = request.size.value_or(defaultDisplaySize(request.family));
  const auto env = widgetEnvironment(config, request.family, size, request.osVersion, now, settings);
  try {
    return renderWidgetEntry(config, request.family, entry, env, request.scale);
  } catch (const core::FormatError& e) {
    // Widget content is read from the entry inside the try, so a wrong shape shows up here. It
    // leaves as the same error type as the mode check, with the reader's message at the end.
    throw core::ArgumentError(std::string("the entry does not fit the widget: ") + e.what());
  }
}

// The run hook sees the arguments first and takes those of a Live Activity; nullopt says the run
// is not one. The hook keeps its own copy of logPrayer, so it does not depend on this function's
// parameter.
int runDrawingWidgetProgram(int argc, char** argv, LogPrayerRun logPrayer) {
  return runWidgetProgram(argc, argv,
                          {.run = [logPrayer](const std::vector<std::string_view>& args, char**) -> std::optional<int> {
                             if (isLiveActivityRun(args)) return runLiveActivity(args, logPrayer);
                             return std::nullopt;
                           },
                           .prepare = nullptr,
                           .scope = inWidgetRequestScope,
                           .answer = answerWidgetRequest,
                           .render = renderWidgetRequest});
}

// The null LogPrayerRun means that this program brings no function for logging a prayer.
int runPicturesWidgetExtension(int argc, char** argv) { return runDrawingWidgetProgram(argc, argv, nullptr); }

}  // namespace ios
