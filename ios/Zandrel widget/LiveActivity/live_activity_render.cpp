/*
 * Builds the widget tree for one activity in one of four views and draws it. activityPresentation
 * decodes the system's record and picks reminderView or ramadanView by its type; these lay out
 * regions of fixed size and wrap them in language settings, after which renderActivity adds the
 * environment and renderActivityPng encodes the picture. Direction is settled at two levels: the
 * island's decides which side a region sits on, and a region's own decides how its content runs.
 * The sizes stand both in the layouts and in activityViewSize, so the two have to change together.
 */
#include "ios/Zandrel widget/LiveActivity/live_activity_render.h"

#include "core/errors.h"
#include "core/json.h"
#include "ios/Shared/Style/widget_style.h"
#include "ios/Shared/View/effects.h"
#include "ios/Shared/View/environment.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/shapes.h"
#include "ios/Shared/View/widget_root.h"
#include "ios/Shared/app_group.h"
#include "ios/Shared/app_language.h"
#include "ios/Zandrel widget/LiveActivity/live_activity_contracts.h"
#include "ios/Zandrel widget/LiveActivity/prayer_reminder_views.h"
#include "ios/Zandrel widget/LiveActivity/ramadan_live_activity.h"
#include "ios/Zandrel widget/widget_render.h"
#include "platform/user_defaults.h"
#include "ui/widgets/basic.h"

namespace ios {

using namespace view;

namespace {

const ui::Color kIslandBlack{0xFF000000};

// A region with the app language's locale and direction, or the system's.
ui::WidgetPtr withLanguage(bool appLanguage, ui::WidgetPtr child) {
  // The language is read once and captured by value, so the environment function does not depend
  // on this call's locals. The direction is set twice, in the ViewEnvironment and in the ui
  // Directionality around the child, and the two must agree.
  const AppLanguage language = AppLanguage::current();
  return EnvironmentOverride(
      [appLanguage, language](ViewEnvironment& e) {
        if (appLanguage) {
          e.localization = language.code;
          e.locale = language.formattingLocale;
          e.layoutDirection = language.layoutDirection;
        } else {
          // Without the app language the text direction is left to right whatever the device uses.
          // localization is not touched, so it stays as the surrounding environment has it.
          e.locale = e.deviceLocale;
          e.layoutDirection = LayoutDirection::leftToRight;
        }
      },
      ui::Directionality({.textDirection = appLanguage && language.layoutDirection == LayoutDirection::rightToLeft
                                               ? ui::TextDirection::rtl
                                               : ui::TextDirection::ltr,
                          .child = std::move(child)}));
}

ui::WidgetPtr region(double w, double h, Alignment alignment, ui::WidgetPtr child) {
  return Frame({.width = w, .height = h, .alignment = alignment, .child = std::move(child)});
}

// The island's regions sit on the sides of the language: the leading region on the right in
// Arabic. Each region then sets its own language settings.
ui::WidgetPtr island(double w, double h, double radius, ui::WidgetPtr content) {
  const bool rtl = AppLanguage::current().layoutDirection == LayoutDirection::rightToLeft;
  // The content comes after the black in the stack and so is drawn over it; the clip then rounds
  // both together. The compact and minimal islands pass 18.5, half their height of 37, which makes
  // their ends fully round.
  return ui::Directionality({.textDirection = rtl ? ui::TextDirection::rtl : ui::TextDirection::ltr,
                             .child = Frame({.width = w, .height = h,
                                             .child = clipShape(roundedRectangle(radius),
                                                                ZStack({.children = {ColorView(kIslandBlack), std::move(content)}}))})});
}

// Returns a reference into the static table, so it stays valid. The table has a row for each
// enumerator; the front row, the lock screen's, answers for any other value.
const PresentationLook& lookOf(ActivityPresentation p) {
  for (const auto& s : prayerReminderPresentations()) {
    if (s.presentation == p) return s;
  }
  return prayerReminderPresentations().front();
}

// A reminder presentation with its language and padding from the configuration. The padding is
// the region's, on the island's leading and trailing edges (right and left in Arabic), whatever
// language the view inside takes.
ui::WidgetPtr placed(ActivityPresentation p, ui::WidgetPtr view) {
  const auto& s = lookOf(p);
  // The nesting is what ties the padding to the island: it lies outside withLanguage and so
  // follows the direction around it. In Arabic the compact arc's 4 falls on the right, although
  // the arc itself is drawn left to right. Moving the padding inside would put it on the left.
  return padding({s.leadingPadding, 0, s.trailingPadding, 0}, withLanguage(s.appLanguage, std::move(view)));
}

ui::WidgetPtr reminderView(const PrayerReminderContext& c, ActivityView view) {
  const std::string url = c.attributes.trackerURL();
  switch (view) {
    case ActivityView::lock:
      return widgetURL(url, placed(ActivityPresentation::lockScreen, PrayerReminderLockScreenView(c)));
    case ActivityView::expanded:
      // The regions fill the island exactly: 290 + 81 = 371 across, and 96 + 64 = 160 down. With
      // no spacing in the stacks, changing one size means changing its neighbour.
      return widgetURL(url, island(371, 160, 44, VStack({.spacing = 0, .children = {
          HStack({.spacing = 0, .children = {
              region(290, 96, Alignment::topLeading(), placed(ActivityPresentation::expandedLeading, PrayerIslandExpandedLeading(c))),
              region(81, 96, Alignment::topTrailing(), placed(ActivityPresentation::expandedTrailing, PrayerIslandExpandedTrailing(c)))}}),
          region(371, 64, Alignment::topLeading(), placed(ActivityPresentation::expandedBottom, PrayerIslandExpandedBottom(c)))}})));
    case ActivityView::compact:
      // The middle box has no content and keeps the camera's place black: 87 + 126 + 87 = 300.
      return widgetURL(url, island(300, 37, 18.5, HStack({.spacing = 0, .children = {
          region(87, 37, Alignment::leading(), placed(ActivityPresentation::compactLeading, PrayerIslandSunArc(c.attributes.prayer, 14))),
          region(126, 37, Alignment::center(), ColorView(kIslandBlack)),
          region(87, 37, Alignment::trailing(), placed(ActivityPresentation::compactTrailing, PrayerIslandCheck(c.state.logged, 22)))}})));
    case ActivityView::minimal:
      return widgetURL(url, island(37, 37, 18.5, placed(ActivityPresentation::minimal, PrayerIslandCheck(c.state.logged, 24))));
  }
  return nullptr;
}

// Unlike the reminder, this activity carries no link of its own here, and its language and padding
// are written in place rather than read from the presentation table.
ui::WidgetPtr ramadanView(const FastingWidgetEntry& e, ActivityView view) {
  switch (view) {
    case ActivityView::lock:
      return withLanguage(true, RamadanLockScreenView(e));
    case ActivityView::expanded:
      // Here 110 + 151 + 110 = 371 across, and 70 + 90 = 160 down.
      return island(371, 160, 44, VStack({.spacing = 0, .children = {
          HStack({.spacing = 0, .children = {
              region(110, 70, Alignment::bottomLeading(), withLanguage(true, RamadanExpandedLeading(e))),
              region(151, 70, Alignment::center(), withLanguage(true, RamadanExpandedCenter(e))),
              region(110, 70, Alignment::bottomTrailing(), withLanguage(true, RamadanExpandedTrailing(e)))}}),
          region(371, 90, Alignment::center(), withLanguage(true, RamadanExpandedBottom(e)))}}));
    case ActivityView::compact:
      return island(300, 37, 18.5, HStack({.spacing = 0, .children = {
          region(87, 37, Alignment::leading(), withLanguage(true, RamadanCompactLeading(e))),
          region(126, 37, Alignment::center(), ColorView(kIslandBlack)),
          // The compact trailing region takes only the app language's locale.
          region(87, 37, Alignment::trailing(), EnvironmentOverride([locale = AppLanguage::current().formattingLocale](ViewEnvironment& env) {
                   // localization and layoutDirection are left as the surrounding environment has
                   // them, which is why withLanguage is not used for this region.
                   env.locale = locale;
                 }, RamadanCompactTrailing(e)))}}));
    case ActivityView::minimal:
      // The inset of 4 on each side leaves 29 × 29 of the 37 × 37 for the content.
      return island(37, 37, 18.5, withLanguage(true, padding(Insets::all(4), RamadanMinimal(e))));
  }
  return nullptr;
}

}  // namespace

std::optional<ActivityView> activityViewFromName(std::string_view name) {
  // Names match exactly: "Lock" gives none, which the program reports as an unknown presentation.
  if (name == "lock") return ActivityView::lock;
  if (name == "expanded") return ActivityView::expanded;
  if (name == "compact") return ActivityView::compact;
  if (name == "minimal") return ActivityView::minimal;
  return std::nullopt;
}

ui::Size activityViewSize(ActivityView view, std::string_view type) {
  switch (view) {
    // The type counts for the lock-screen card alone. An unknown type gets the height of 128 here
    // and is refused only by activityPresentation.
    case ActivityView::lock: return {361, type == LiveActivitiesAppAttributes::kTypeName ? 160.0 : 128.0};
    case ActivityView::expanded: return {371, 160};
    case ActivityView::compact: return {300, 37};
    case ActivityView::minimal: return {37, 37};
  }
  return {361, 128};
}

ui::WidgetPtr activityPresentation(const platform::LiveActivityRecord& record, ActivityView view, const core::DateTime& now) {
  registerWidgetBundle();
  // The final false turns off the parser's exceptions, so bad text comes back as a discarded
  // value. The check below turns that into core::FormatError, the type the program reports as an
  // activity that cannot be presented.
  core::Json attributes = core::Json::parse(record.attributesJson, nullptr, false);
  core::Json content = core::Json::parse(record.contentJson, nullptr, false);
  if (attributes.is_discarded() || content.is_discarded()) throw core::FormatError("the activity's record is not JSON");
  if (record.type == PrayerReminderAttributes::kTypeName) {
    PrayerReminderContext c{PrayerReminderAttributes::fromJson(attributes), PrayerReminderAttributes::ContentState::fromJson(content)};
    return reminderView(c, view);
  }
  if (record.type == LiveActivitiesAppAttributes::kTypeName) {
    const auto a = LiveActivitiesAppAttributes::fromJson(attributes);
    // Called for its checks; the result is dropped. A malformed content state thus fails the
    // activity even though the entry is built from the attributes, the suite and the time.
    LiveActivitiesAppAttributes::ContentState::fromJson(content);
    // makeRamadanEntry borrows the suite through a raw pointer, and this local keeps it alive
    // until the entry and its views have been built.
    auto suite = openSuite();
    return ramadanView(makeRamadanEntry(a, suite.get(), now), view);
  }
  throw core::FormatError("the extension presents no activity of type " + record.type);
}

ui::raster::RasterImage renderActivity(const platform::LiveActivityRecord& record, ActivityView view,
                                       const core::DateTime& now, double scale) {
  auto content = activityPresentation(record, view, now);
  // The medium family is a starting point. Display size, margins, colour scheme and direction are
  // overwritten below, so the activity's own size is what counts.
  auto env = ViewEnvironment::forLanguage(AppLanguage::current(), WidgetFamily::systemMedium, now);
  const auto size = activityViewSize(view, record.type);
  env.displaySize = {size.width, size.height};
  env.contentMarginsDisabled = true;
  env.colorScheme = ColorScheme::dark;
  // The presentations set their own language; the root only sizes and draws.
  env.layoutDirection = LayoutDirection::leftToRight;
  return renderWidget(std::move(content), {.environment = env, .scale = scale});
}

std::string renderActivityPng(const platform::LiveActivityRecord& record, ActivityView view, const core::DateTime& now,
                              double scale) {
  return renderActivity(record, view, now, scale).encodePng();
}

}  // namespace ios
