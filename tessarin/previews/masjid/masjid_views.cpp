#include "tessarin/previews/masjid/masjid_views.h"

#include <cstdio>

#include "core/errors.h"
#include "core/json.h"
#include "masjid_service/masjid_directory.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/components/masjid/masjid_preview_sheet.h"
#include "tessarin/components/masjid/masjid_timetable_list.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

constexpr const char* kDefaultMosque = "lon-al-furqan";

const masjid_service::Masjid& directoryMosque(const std::string& id) {
  const auto* found = masjid_service::MasjidDirectory::builtIn().find(id);
  if (!found) throw core::ArgumentError("no mosque \"" + id + "\" in the local directory");
  return *found;
}

MasjidSummary summaryOf(const masjid_service::Masjid& m) { return *MasjidSummary::fromJson(m.summaryJson()); }

int64_t daysOf(const core::DateTime& d) {
  return core::DateTime::utc(d.year(), d.month(), d.day()).microsecondsSinceEpoch() / 86'400'000'000LL;
}

std::optional<MasjidDay> directoryDay(const masjid_service::Masjid& mosque, const core::DateTime& date) {
  return MasjidDay::fromJson(masjid_service::MasjidDirectory::builtIn().day(mosque, daysOf(date)));
}

std::array<std::string, 6> prayerNames(const AppLocalizations& l10n) {
  return {l10n.fajr(), l10n.sunrise(), l10n.dhuhr(), l10n.asr(), l10n.maghrib(), l10n.isha()};
}

struct TimetableOptions {
  PreviewLanguage language;
  std::string mosque = kDefaultMosque;
  std::optional<core::DateTime> date;
};

TimetableOptions parseTimetable(const std::vector<std::string>& args) {
  TimetableOptions o;
  o.language = readPreviewOptions(args, [&o](const std::string& option, const std::function<std::string()>& value) {
    if (option == "--mosque") {
      o.mosque = value();
    } else if (option == "--date") {
      std::string v = value();
      int y, m, d;
      if (std::sscanf(v.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 || d > 31)
        throw core::ArgumentError("--date wants YYYY-MM-DD, not \"" + v + "\"");
      o.date = core::DateTime::utc(y, m, d);
    } else {
      return false;
    }
    return true;
  });
  return o;
}

ui::WidgetPtr timetableView(const TimetableOptions& o) {
  const auto& mosque = directoryMosque(o.mosque);
  MasjidSummary summary = summaryOf(mosque);
  return previewApp(
      ui::Builder([mosque, summary, o](ui::BuildContext& context) -> ui::WidgetPtr {
        const auto& l10n = *AppLocalizations::of(context);
        core::DateTime now = MasjidLocalClock::localNow(summary);
        core::DateTime date = o.date.value_or(MasjidLocalClock::dateAtOffset(summary, 0));
        auto day = directoryDay(mosque, date);
        return ui::ColoredBox(
            {.color = ui::Color(0xFF001A3E),
             .child = ui::SafeArea({.child = ui::Column(
                                        {.children = {ui::Padding({.padding = ui::EdgeInsets::all(16),
                                                                   .child = ui::Text(summary.displayName(),
                                                                                     {.style = ui::TextStyle{
                                                                                          .color = ui::Color(0xFFFFFFFF),
                                                                                          .fontSize = 20,
                                                                                          .fontWeight = ui::FontWeight::w600,
                                                                                          .fontFamily = "Poppins"}})}),
                                                      MasjidTimetableList({.masjid = summary,
                                                                           .date = date,
                                                                           .isToday = MasjidLocalClock::calendarDayOffset(date, now) == 0,
                                                                           .isNight = true,
                                                                           .ink = ui::Color(0xFFFFFFFF),
                                                                           .now = now,
                                                                           .day = day,
                                                                           .timesReliable = mosque.timesReliable.value_or(true),
                                                                           .prayerNames = prayerNames(l10n)})},
                                         .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
      }),
      {.lang = o.language.lang.empty() ? std::nullopt : std::optional(o.language.lang), .rtl = o.language.rtl});
}

// The sheet over a dimmed page, its days read from the local directory.
ui::WidgetPtr previewView(const TimetableOptions& o) {
  const auto& mosque = directoryMosque(o.mosque);
  return previewApp(
      ui::ColoredBox({.color = ui::Color(0xFF000B1C),
                      .child = ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                          .child = MasjidPreviewSheet({.mosque = summaryOf(mosque),
                                                                       .epoch = 1,
                                                                       .onChoice = [](bool) {},
                                                                       .dayOf = [&mosque](const core::DateTime& date) {
                                                                         return directoryDay(mosque, date);
                                                                       }})})}),
      {.lang = o.language.lang.empty() ? std::nullopt : std::optional(o.language.lang), .rtl = o.language.rtl});
}

}  // namespace

void registerMasjidViews(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView preview;
  preview.name = "mosque-preview";
  preview.description = "the preview sheet of a mosque not saved: map, the day's times, day arrows, Cancel and add";
  preview.optionsUsage = "      --mosque ID (of the local directory)  --rtl  --lang CODE\n";
  preview.build = [] { return previewView(parseTimetable({})); };
  preview.buildWithOptions = [](const std::vector<std::string>& args) { return previewView(parseTimetable(args)); };
  preview.defaults.at = core::DateTime::utc(2026, 3, 6, 13, 0, 5);
  onPhone(preview.defaults);
  registry.add(std::move(preview));
  ui::raster::RenderableView timetable;
  timetable.name = "mosque-timetable";
  timetable.description = "one mosque's day: athan and iqama, the current row, the iqama countdown";
  timetable.optionsUsage = "      --mosque ID (of the local directory)  --date YYYY-MM-DD (default the mosque's today)\n"
                           "      --rtl  --lang CODE\n";
  timetable.build = [] { return timetableView(parseTimetable({})); };
  timetable.buildWithOptions = [](const std::vector<std::string>& args) { return timetableView(parseTimetable(args)); };
  timetable.defaults.at = core::DateTime::utc(2026, 3, 6, 13, 0, 5);  // a Friday, before Jumuah
  onPhone(timetable.defaults);
  registry.add(std::move(timetable));
}

}  // namespace tessarin
