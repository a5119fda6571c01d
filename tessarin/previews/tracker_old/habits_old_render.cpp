/*
 * Registers pictures of the previous tracker design in several states, one of the tracker tab with
 * its developer row, and one of the support form. The tracker ones share addTrackerView, which
 * pairs a base set of options with a fixed moment and lets command-line options alter that base.
 * oldDesign() is what makes a base draw the previous screen. The support form takes its own path,
 * with its own locale, direction and safe-area wrapping.
 */
#include "tessarin/previews/tracker_old/habits_old_render.h"

#include <algorithm>

#include "core/errors.h"
#include "platform/intl.h"
#include "tessarin/components/stripe_iframe.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/previews/tracker/habits_screen_views.h"
#include "tessarin/screens/habits_screen_old/habits_old.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/media_query.h"

namespace tessarin {

namespace {

// Replaces just the screen factory and leaves the marks, day offset and other fields as given. The
// developer-row view skips this step and so keeps the screen TrackerViewOptions has by default.
TrackerViewOptions oldDesign(TrackerViewOptions o) {
  o.screen = [](std::shared_ptr<HabitsScreenServices> services) -> ui::WidgetPtr {
    return HabitsScreenOld({.services = std::move(services)});
  };
  return o;
}

void addTrackerView(ui::raster::RenderRegistry& registry, const char* name, const char* description, TrackerViewOptions base,
                    core::DateTime at) {
  ui::raster::RenderableView view;
  view.name = name;
  view.description = description;
  view.optionsUsage = "      --rtl  --lang CODE\n";
  // Both builders hold their own copy of base, because they are called after this function has
  // returned.
  view.build = [base] { return trackerScreenView(base); };
  view.buildWithOptions = [base](const std::vector<std::string>& args) {
    TrackerViewOptions o = TrackerViewOptions::parse(args, base);
    // Set again after parsing, so that the design follows the registered view whatever parse()
    // does with the field. Otherwise a view could change design as soon as an option was given.
    o.screen = base.screen;
    return trackerScreenView(o);
  };
  onPhone(view.defaults);
  view.defaults.at = at;
  view.defaults.advance = core::Duration::milliseconds(500);
  registry.add(std::move(view));
}

// The support form over a dark page, as its sheet shows it.
class SupportFormView : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext&) const override {
    return ui::ColoredBox({.color = ui::Color(0xFF000A1F),
                           .child = StripeWebViewPage("https://support.zandrel.app/report?report_id=R-2026-0303&source=tracker")});
  }
};

// The form in one catalogue language ("--lang CODE"; Arabic lays it out right to left).
ui::WidgetPtr supportFormView(const std::vector<std::string>& args) {
  PreviewLanguage language = readPreviewOptions(args);
  // An absent --lang comes back as an empty string, which must not reach the Locale below.
  // Direction is separate from language: "--lang en --rtl" gives an English form laid out from
  // right to left.
  std::string code = language.lang.empty() ? "en" : language.lang;
  bool rtl = code == "ar" || language.rtl;
  // The page keeps to the safe area, which the view's own MediaQuery gives.
  return ui::MediaQuery::fromView(
      ui::Localizations({.locale = ui::Locale(code),
                         .delegates = {ArabicDigitLocalizations::delegate()},
                         .child = ui::Directionality({.textDirection = rtl ? ui::TextDirection::rtl : ui::TextDirection::ltr,
                                                      .child = SupportFormView()})}));
}

}  // namespace

void registerOldTrackerRenderableViews(ui::raster::RenderRegistry& registry) {
  core::DateTime march = core::DateTime::utc(2026, 3, 3, 13);
  addTrackerView(registry, "tracker.old", "the previous tracker design on 3 March 2026 (14 Ramadan, a white day)",
                 oldDesign({.statuses = {1, 2, 1, 0, 0}}), march);
  // The offset counts from the fixed moment: 3 March less 2 days is the 1 March of the
  // description. Moving march means changing both descriptions that name a date.
  addTrackerView(registry, "tracker.old.past", "the previous design on a past day (1 March 2026) with a missed fast",
                 oldDesign({.dayOffset = -2, .statuses = {1, 1, 2, 1, 0}, .missedFast = true}), march);
  addTrackerView(registry, "tracker.old.menstruation", "the previous design with menstruation mode on (Isha excused)",
                 oldDesign({.statuses = {1, 1, 0, 0, 3}, .menstruation = true}), march);
  // The clock is derived from the Hijri date, so the day shown is the one the two sample fasts
  // below carry. Change the day or month here and in both fasts together, or they fall on another
  // day than the one pictured.
  auto shawwal = platform::UmmAlQura::toGregorian(1447, 10, 13);
  addTrackerView(registry, "tracker.old.shawwal", "the previous design on 13 Shawwal 1447 with a white-day and a Shawwal fast",
                 oldDesign({.statuses = {1, 1, 1, 0, 0},
                            .sunnahFasts = {{.id = std::nullopt, .month = "10", .day = "13", .year = "1447", .sunnahFast = "White Days"},
                                            {.id = std::nullopt, .month = "10", .day = "13", .year = "1447", .sunnahFast = "Shawwal"}}}),
                 core::DateTime::utc(shawwal.year, shawwal.month, shawwal.day, 13));
  addTrackerView(registry, "tracker.debug", "the tracker tab with its developer row (\"enableTrackerDebugging\" on)",
                 {.debugTools = true}, march);

  ui::raster::RenderableView form;
  form.name = "support-form";
  form.description = "the support report form in its in-app web page";
  form.optionsUsage = "      --rtl  --lang CODE\n";
  form.build = [] { return supportFormView({}); };
  form.buildWithOptions = [](const std::vector<std::string>& args) { return supportFormView(args); };
  onPhone(form.defaults);
  registry.add(std::move(form));
}

}  // namespace tessarin
