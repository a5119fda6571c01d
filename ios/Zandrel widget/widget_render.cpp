/*
 * Turns one JSON entry into a PNG. The configuration's provider kind decides how the JSON is read,
 * its view name then picks the view, and background and URL are wrapped round that view before the
 * tree is rendered. Rendering first registers the linked SVGs under short names, which happens
 * once per process. Look and moment travel separately, in an environment that the caller builds
 * with widgetEnvironment and passes to renderWidgetEntry.
 */
#include "ios/Zandrel widget/widget_render.h"

#include <algorithm>

#include "core/errors.h"
#include "ios/Shared/Style/widget_style.h"
#include "core/json.h"
#include "ios/Shared/Providers/current_prayer_widget_provider.h"
#include "ios/Shared/View/effects.h"
#include "ios/Shared/View/image.h"
#include "ios/Shared/View/shapes.h"
#include "ios/Shared/View/widget_root.h"
#include "ios/Shared/app_language.h"
#include "ios/Zandrel widget/Providers/prayer_tracker_widget_provider.h"
#include "ios/Zandrel widget/View/FastingCountdownWidget/fasting_widget_provider.h"
#include "ios/Shared/WidgetViews/current_prayer_views.h"
#include "ios/Shared/WidgetViews/shared_widget_views.h"
#include "ios/Shared/WidgetViews/wave_widget_views.h"
#include "ios/Zandrel widget/View/FastingCountdownWidget/fasting_widget_views.h"
#include "ios/Zandrel widget/View/HomeScreenCountdownWidget/home_screen_countdown_views.h"
#include "ios/Zandrel widget/View/IslamicCalendarWidget/islamic_calendar_view.h"
#include "ios/Zandrel widget/View/PrayerTrackerWidget/prayer_tracker_views.h"
#include "ios/Zandrel widget/View/ZandrelWidget/zandrel_widget_views.h"
#include "ui/painting/asset_bundle.h"
#include "ui/widgets/basic.h"

// The bundle's images linked in (Assets/).
void zandrel_widget_assets_register();

namespace ios {

namespace {

// An entry of a configuration, read by its provider's shape.
struct AnyEntry {
  // readEntry fills one of these and entryView tests which one it is. A new entry shape needs a
  // field here and a branch in both functions.
  std::optional<PrayerTimeEntry> prayer;
  std::optional<CurrentPrayerCountdownEntry> current;
  std::optional<FastingWidgetEntry> fasting;
  std::optional<PrayerTrackerEntry> tracker;
};

AnyEntry readEntry(WidgetProviderKind provider, const core::Json& json) {
  AnyEntry e;
  switch (provider) {
    // These two kinds share one entry shape, so from here on only the configuration's view name
    // tells their views apart.
    case WidgetProviderKind::zandrel:
    case WidgetProviderKind::extraPrayers:
      e.prayer = prayerTimeEntryFromJson(json);
      break;
    case WidgetProviderKind::currentPrayer:
      e.current = CurrentPrayerCountdownEntry::fromJson(json);
      break;
    case WidgetProviderKind::fasting:
      e.fasting = FastingWidgetEntry::fromJson(json);
      break;
    case WidgetProviderKind::prayerTracker:
      e.tracker = PrayerTrackerEntry::fromJson(json);
      break;
    case WidgetProviderKind::liveActivity:
      // Throwing here keeps an AnyEntry with no field set from reaching entryView.
      throw core::ArgumentError("a Live Activity has no widget entry");
  }
  return e;
}

// The view name is compared only with the views that take the filled entry's type. A name of
// another type falls through to the throw at the end: a fasting entry with "WaveWidgetRouter"
// gives "no view WaveWidgetRouter for this entry".
ui::WidgetPtr entryView(const WidgetConfiguration& config, const AnyEntry& entry) {
  const auto& view = config.entryView;
  if (entry.prayer) {
    const auto& e = *entry.prayer;
    if (view == "ZandrelWidgetEntryView") return ZandrelWidgetEntryView(e);
    if (view == "WaveWidgetRouter") return WaveWidgetRouter(e, kPhoneDayWaveLead);
    if (view == "IslamicCalendarWidgetEntryView") return IslamicCalendarWidgetEntryView(e);
    if (view == "HomeScreenCountdownWidgetView") {
      // Without data the empty view takes the countdown's place. Both results are converted to
      // WidgetPtr because the conditional operator needs one common type.
      return e.hasData ? ui::WidgetPtr(HomeScreenCountdownWidgetView(e)) : ui::WidgetPtr(EmptyWidgetView());
    }
  }
  if (entry.current) {
    if (view == "CurrentPrayerCountdownEntryView") return CurrentPrayerCountdownEntryView(*entry.current);
    if (view == "CurrentPrayerProgressEntryView") return CurrentPrayerProgressEntryView(*entry.current);
  }
  if (entry.fasting && view == "FastingCountDownWidgetView") return FastingCountDownWidgetView(*entry.fasting, 16, 5);
  if (entry.tracker) {
    if (view == "PrayerTrackerGridWidgetView") return PrayerTrackerGridWidgetView(*entry.tracker);
    if (view == "PrayerTrackerStreaksWidgetEntryView") return PrayerTrackerStreaksWidgetEntryView(*entry.tracker);
  }
  throw core::ArgumentError("no view " + view + " for this entry");
}

}  // namespace

void registerWidgetBundle() {
  // The initializer of a function's static runs once, even when several threads arrive together,
  // so later calls cost next to nothing.
  static const bool once = [] {
    // Has to come before assetKeys() is asked, or the loop would not see the linked images.
    zandrel_widget_assets_register();
    for (const auto& key : ui::assetKeys()) {
      // Cuts the 7 characters of "widget/" and the 4 of ".svg": "widget/moon.svg" has 15
      // characters, so substr(7, 4) gives "moon". The full key is passed along as the image's
      // source.
      if (key.starts_with("widget/") && key.ends_with(".svg")) view::registerBundleImage(key.substr(7, key.size() - 11), key);
    }
    return true;
  }();
  (void)once;
}

ui::WidgetPtr widgetContent(const WidgetConfiguration& config, WidgetFamily family, const core::Json& json) {
  // Read before the family is checked, so an entry of the wrong shape is reported even when the
  // family is wrong too.
  const auto entry = readEntry(config.provider, json);
  if (std::find(config.families.begin(), config.families.end(), family) == config.families.end()) {
    throw core::ArgumentError(config.kind + " is not offered as " + std::string(rawValue(family)));
  }
  ui::WidgetPtr content = entryView(config, entry);
  if (config.tertiaryFillBackground) {
    // The colour depends on the colour scheme, which is known only while building, hence the
    // Builder. It captures content by value: the variable is reassigned to the Builder itself and
    // is gone by the time the lambda runs.
    content = ui::Builder([content](ui::BuildContext& context) -> ui::WidgetPtr {
      return view::containerBackground(view::ColorView(tertiarySystemFill(view::Environment::of(context).colorScheme)),
                                       content);
    });
  }
  // Applied last, so the URL wraps the background as well as the view.
  if (config.widgetURL) content = view::widgetURL(*config.widgetURL, std::move(content));
  return content;
}

view::ViewEnvironment widgetEnvironment(const WidgetConfiguration& config, WidgetFamily family, DisplaySize size,
                                        int osVersion, const core::DateTime& now, const RenderSettings& settings) {
  auto env = view::ViewEnvironment::forLanguage(AppLanguage::current(), family, now);
  env.displaySize = size;
  env.osVersion = osVersion;
  env.contentMarginsDisabled = config.contentMarginsDisabled;
  // Left alone when no mode is given, so the mode that forLanguage chose for the family stands.
  if (settings.mode) env.renderingMode = *settings.mode;
  env.isLuminanceReduced = settings.dimmed;
  env.colorScheme = settings.dark ? view::ColorScheme::dark : view::ColorScheme::light;
  env.redacted = settings.redacted;
  return env;
}

std::string renderWidgetEntry(const WidgetConfiguration& config, WidgetFamily family, const core::Json& entry,
                              const view::ViewEnvironment& env, double scale) {
  // The images must be registered before the content is built and drawn, since views refer to them
  // by short name.
  registerWidgetBundle();
  return view::renderWidgetPng(widgetContent(config, family, entry), {.environment = env, .scale = scale});
}

}  // namespace ios
