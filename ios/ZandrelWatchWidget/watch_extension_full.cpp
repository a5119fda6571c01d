// The watch widget extension's whole program: the answers and the pictures.
#include "core/errors.h"
#include "core/json.h"
#include "ios/Shared/Style/widget_style.h"
#include "ios/Shared/View/effects.h"
#include "ios/Shared/View/shapes.h"
#include "ios/Shared/View/widget_root.h"
#include "ios/Shared/app_language.h"
#include "ios/Zandrel widget/widget_render.h"
#include "ios/ZandrelWatchWidget/View/watch_colors.h"
#include "ios/ZandrelWatchWidget/View/watch_views.h"
#include "ios/ZandrelWatchWidget/watch_entries.h"
#include "ios/ZandrelWatchWidget/watch_extension.h"
#include "ui/widgets/basic.h"

namespace ios::watch {

namespace {

constexpr int kWatchSystem = 26;

ui::WidgetPtr watchContent(const WatchWidgetConfiguration& config, WidgetFamily family, const core::Json& entry) {
  switch (config.kind) {
    case ComplicationKind::wave:
      return WaveWatchWidgetRouter(prayerTimeEntryFromJson(entry));
    case ComplicationKind::nextPrayer: {
      ui::WidgetPtr content = NextPrayerTimeWidgetEntryView(NextPrayerTimeEntry::fromJson(entry));
      return ui::Builder([content](ui::BuildContext& context) -> ui::WidgetPtr {
        return view::containerBackground(
            view::ColorView(tertiarySystemFill(view::Environment::of(context).colorScheme)), content);
      });
    }
    case ComplicationKind::todaysPrayers:
      return TodaysPrayersEntryView(WatchWidgetEntry::fromJson(entry));
    case ComplicationKind::currentPrayerCountdown:
    case ComplicationKind::currentPrayerProgress:
    case ComplicationKind::prayerTrackerGrid:
      return widgetContent(*widgetConfiguration(config.kindString(), 17), family, entry);
  }
  throw core::ArgumentError("no view for " + config.kindString());
}

}  // namespace

std::string renderWatchRequest(const WidgetRequest& request) {
  const auto config = offeredWatchConfiguration(request);
  const auto now = core::DateTime::now();
  const core::Json entry = entryToRender(request, answerWatchRequest, now);
  const auto size = request.size.value_or(watchDisplaySize(request.family));
  auto env = view::ViewEnvironment::forLanguage(AppLanguage::current(), request.family, now);
  env.displaySize = size;
  env.osVersion = kWatchSystem;
  env.contentMarginsDisabled = config.contentMarginsDisabled;
  env.renderingMode = request.mode ? *view::renderingModeFromRawValue(*request.mode) : view::WidgetRenderingMode::fullColor;
  env.isLuminanceReduced = request.dimmed;
  env.colorScheme = request.dark ? view::ColorScheme::dark : view::ColorScheme::light;
  env.redacted = request.placeholder;
  registerWidgetBundle();
  try {
    return view::renderWidgetPng(watchContent(config, request.family, entry), {.environment = env, .scale = request.scale});
  } catch (const core::FormatError& e) {
    throw core::ArgumentError(std::string("the entry does not fit the complication: ") + e.what());
  }
}

int runFullWatchWidgetExtension(int argc, char** argv) {
  return runWidgetProgram(argc, argv,
                          {.run = nullptr,
                           .prepare =
                               [] {
                                 readRecordOfWatch();
                                 // ... and draws with its own catalogue's colours.
                                 registerWatchColors();
                               },
                           .scope = inWatchRequestScope,
                           .answer = answerWatchRequest,
                           .render = renderWatchRequest,
                           .offered = checkWatchRequest});
}

}  // namespace ios::watch
