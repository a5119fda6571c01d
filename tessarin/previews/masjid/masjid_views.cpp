/*
 * Builds pictures of the mosque feature's screens for a render registry, with mosques taken from a
 * directory built into the local service. A registered view has two builders, one run on an empty
 * argument list and one on the caller's, so option defaults live in the option structs. On that
 * path a parser turns strings into a struct, and a view function converts directory entries to
 * summaries and wraps the widgets in the preview app. A malformed option value or an unknown
 * mosque id throws ArgumentError before a view is returned. The report pills also share an outbox
 * and a clock that outlive the function that makes them.
 */
#include "tessarin/previews/masjid/masjid_views.h"

#include <cstdio>

#include "core/errors.h"
#include "core/json.h"
#include "masjid_service/masjid_directory.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/masjid_report_outbox.h"
#include "tessarin/components/masjid/masjid_map_view.h"
#include "tessarin/components/masjid/masjid_page_actions.h"
#include "tessarin/components/masjid/masjid_preview_sheet.h"
#include "tessarin/components/masjid/masjid_report_widgets.h"
#include "tessarin/components/masjid/masjid_source_card.h"
#include "tessarin/components/masjid/masjid_timetable_list.h"
#include "tessarin/components/masjid/prayer_timetables_bottom_sheet.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/previews/masjid/masjid_view_fixture.h"
#include "tessarin/previews/masjid/nearby_views.h"
#include "tessarin/services/masjid/masjid_report_day.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/provider.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Stands in when no --mosque is given, and is the mosque the map shows with zero pins. It has to
// be an id of the built-in directory, or those views throw in directoryMosque.
constexpr const char* kDefaultMosque = "lon-al-furqan";

// Looks an id up and throws instead of returning null, so callers use the result unchecked. The
// reference points into the directory itself, and previewView keeps it in a callback that runs
// after the view function has returned.
const masjid_service::Masjid& directoryMosque(const std::string& id) {
  const auto* found = masjid_service::MasjidDirectory::builtIn().find(id);
  if (!found) throw core::ArgumentError("no mosque \"" + id + "\" in the local directory");
  return *found;
}

// Goes through the mosque's JSON form, so the widgets receive what the summary parser makes of it
// and not a hand-copied set of fields.
MasjidSummary summaryOf(const masjid_service::Masjid& m) { return *MasjidSummary::fromJson(m.summaryJson()); }

// Turns a date into the day number the directory is asked by, counted from 1 January 1970. The
// time of day is dropped first, so the division leaves no remainder: 2026-03-06 at 13:00:05
// becomes midnight of that date and gives 20518.
int64_t daysOf(const core::DateTime& d) {
  return core::DateTime::utc(d.year(), d.month(), d.day()).microsecondsSinceEpoch() / 86'400'000'000LL;
}

// One mosque's times for one calendar date, parsed from the directory's JSON. The result is empty
// when the parser yields no day, and the widgets take it in that form.
std::optional<MasjidDay> directoryDay(const masjid_service::Masjid& mosque, const core::DateTime& date) {
  return MasjidDay::fromJson(masjid_service::MasjidDirectory::builtIn().day(mosque, daysOf(date)));
}

// The order is the contract, since the names travel as a plain array: fajr at 0, sunrise at 1,
// dhuhr at 2, up to isha at 5. Sunrise holds a place although it is not one of the five prayers.
std::array<std::string, 6> prayerNames(const AppLocalizations& l10n) {
  return {l10n.fajr(), l10n.sunrise(), l10n.dhuhr(), l10n.asr(), l10n.maghrib(), l10n.isha()};
}

// Shared by the timetable, the preview sheet and the directions sheet.
struct TimetableOptions {
  PreviewLanguage language;
  std::string mosque = kDefaultMosque;
  // Unset means today by the mosque's own clock, worked out when the timetable is built and not
  // when the options are parsed.
  std::optional<core::DateTime> date;
};

// The callback handles this view's own options and returns false for one it does not know. The
// language comes back as the return value and is assigned after the callback has run, so the
// callback must write only to the other fields.
TimetableOptions parseTimetable(const std::vector<std::string>& args) {
  TimetableOptions o;
  o.language = readPreviewOptions(args, [&o](const std::string& option, const std::function<std::string()>& value) {
    if (option == "--mosque") {
      o.mosque = value();
    } else if (option == "--date") {
      std::string v = value();
      int y, m, d;
      // The count is tested first because y, m and d hold nothing until sscanf has filled them;
      // the || then skips the range checks. "2026-3" fills two of the three and throws.
      if (std::sscanf(v.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 || d > 31)
        throw core::ArgumentError("--date wants YYYY-MM-DD, not \"" + v + "\"");
      // Midnight UTC serves as a bare calendar date here; daysOf reads the year, month and day
      // back from it.
      o.date = core::DateTime::utc(y, m, d);
    } else {
      return false;
    }
    return true;
  });
  return o;
}

// Shows one mosque's day. The mosque is looked up before the app is made, so a bad id fails at
// once and not during a widget build.
ui::WidgetPtr timetableView(const TimetableOptions& o) {
  const auto& mosque = directoryMosque(o.mosque);
  MasjidSummary summary = summaryOf(mosque);
  // The builder runs later, under the app, so it owns copies of the mosque, the summary and the
  // options. An empty language code is passed on as nullopt.
  return previewApp(
      ui::Builder([mosque, summary, o](ui::BuildContext& context) -> ui::WidgetPtr {
        // Needs a context below previewApp, which is why the whole page sits in a Builder.
        const auto& l10n = *AppLocalizations::of(context);
        // Read on each build from the mosque's local time, so that the date, the current row and
        // the countdown refer to the mosque's place and not to the machine's time zone.
        core::DateTime now = MasjidLocalClock::localNow(summary);
        // Offset 0 is the mosque's today. A date given with --date replaces it but leaves now
        // alone: with the clock on 6 March, 2026-03-07 lies a day off, so isToday below comes out
        // false.
        core::DateTime date = o.date.value_or(MasjidLocalClock::dateAtOffset(summary, 0));
        auto day = directoryDay(mosque, date);
        // A mosque that does not state whether its times are reliable counts as reliable here;
        // only an explicit false changes what the list is told.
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
  // Must stay a reference into the directory. The dayOf callback below captures it by reference
  // and is called after this function has returned, so a local copy would be gone by then.
  const auto& mosque = directoryMosque(o.mosque);
  // No manager stands behind this sheet, so the epoch is a fixed 1 and the choice callback does
  // nothing: pressing a button saves no mosque.
  return previewApp(
      ui::ColoredBox({.color = ui::Color(0xFF000B1C),
                      .child = ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                          .child = MasjidPreviewSheet({.mosque = summaryOf(mosque),
                                                                       .epoch = 1,
                                                                       .onChoice = [](bool) {},
                                                                       .dayOf = [&mosque](const core::DateTime& date) {
                                                                         // Answers for whichever date the sheet passes, so
                                                                         // its day arrows work without a client or a network.
                                                                         return directoryDay(mosque, date);
                                                                       }})})}),
      {.lang = o.language.lang.empty() ? std::nullopt : std::optional(o.language.lang), .rtl = o.language.rtl});
}

// What the pills' view can vary: the mosque, a report on hold, the row's width and the reports
// flag. With held unset no report is submitted.
struct ActionsOptions {
  PreviewLanguage language;
  std::string mosque = kDefaultMosque;
  std::optional<int> held;  // seconds left of a report held back
  bool narrow = false;
  bool reports = true;
};

// Reads the pills' options; --narrow and --reports-off are bare switches, so they never call
// value().
ActionsOptions parseActions(const std::vector<std::string>& args) {
  ActionsOptions o;
  o.language = readPreviewOptions(args, [&o](const std::string& option, const std::function<std::string()>& value) {
    if (option == "--mosque") {
      o.mosque = value();
    } else if (option == "--held") {
      std::string v = value();
      int s = 0;
      char rest = 0;
      // The extra %c catches trailing text: "3" fills one field and passes, "3s" fills two and
      // throws. The range matters to actionsView, which subtracts the number from a five-second
      // hold, so a 6 would date the submission into the future.
      if (std::sscanf(v.c_str(), "%d%c", &s, &rest) != 1 || s < 1 || s > 5)
        throw core::ArgumentError("--held wants the seconds left, 1 to 5, not \"" + v + "\"");
      o.held = s;
    } else if (option == "--narrow") {
      o.narrow = true;
    } else if (option == "--reports-off") {
      o.reports = false;
    } else {
      return false;
    }
    return true;
  });
  return o;
}

// The pills at night and by day. A held report is submitted to an outbox of the view's own,
// queued as if `held` seconds were left; the outbox's clock then stands still, so the picture
// shows that hold however long the view runs before it is taken (nothing is ever sent).
ui::WidgetPtr actionsView(const ActionsOptions& o) {
  usePreviewStore();
  // Set on both paths, on as well as off, so that a view built earlier in the same process with
  // --reports-off does not leave its choice behind.
  FeatureFlagManager::setOverride(FeatureFlag::masjidReports, o.reports);
  MasjidSummary summary = summaryOf(directoryMosque(o.mosque));
  // The time the outbox sees, shared between its nowMs callback and the submit coroutine. It first
  // runs behind the real clock by shift, then stands still once stoppedAt is set.
  struct HeldClock {
    // Zero when nothing is held, so the outbox then simply follows the current time.
    int64_t shift = 0;                // ms the submission is dated back by
    // Set once, after the submission has finished; from then on it overrides both the running
    // clock and the shift.
    std::optional<int64_t> stoppedAt{};
  };
  // Dates the submission back by the part of the hold already used up. With --held 1 the shift is
  // (5 - 1) * 1000 = 4000 ms, with --held 5 it is 0. It is shared because the outbox and the
  // widget closures use it after this function returns.
  auto clock = std::make_shared<HeldClock>(HeldClock{.shift = o.held ? (5 - *o.held) * 1000 : 0});
  // The host lies under the reserved .invalid domain, which does not resolve, and the preferences
  // live in memory, so a report held here is not found again by a later run.
  auto outbox = std::make_shared<MasjidReportOutbox>(
      std::make_shared<MasjidTimesClient>("https://masjid.invalid", "", std::nullopt),
      platform::SharedPreferences::inMemory({}),
      MasjidReportOutboxOptions{.nowMs = [clock] {
        return clock->stoppedAt.value_or(core::DateTime::now().millisecondsSinceEpoch() - clock->shift);
      }});
  // Submitted at the first build, once the view's clock stands at its moment.
  auto started = std::make_shared<bool>(!o.held);
  // The lambda captures nothing and takes its data by value on purpose: a coroutine keeps its
  // parameters in its own frame, while captures would live in the lambda object, which can be gone
  // before the await resumes.
  auto submit = [](std::shared_ptr<MasjidReportOutbox> outbox, std::shared_ptr<HeldClock> clock,
                   MasjidSummary mosque) -> runtime::Future<void> {
    // The real moment T, taken before the submission. The outbox meanwhile reads T - shift, so the
    // report is queued as if it had been made that much earlier.
    const int64_t at = core::DateTime::now().millisecondsSinceEpoch();
    // A sample confirmation with fixed times, filed under the mosque's own date of today and not
    // the machine's.
    auto report = MasjidReport(IqamahReport::confirm(MasjidPrayer::asr, "15:30", "15:12"), mosque.id,
                               isoDay(MasjidLocalClock::dateAtOffset(mosque, 0)));
    (void)co_await outbox->submit(std::move(report));
    // Stopping at T fixes the elapsed time: for --held 1 the report was queued at T - 4000, so
    // 4000 of the 5000 ms are gone and one second stays. Stopping before the await would queue the
    // report at T and show a full hold.
    clock->stoppedAt = at;
  };
  double width = o.narrow ? 150 : 393;
  // Draws the pills on a night or a day background. Both rows capture the same outbox, clock and
  // started flag, so they show one report between them and not one each.
  auto row = [summary, width, started, submit, outbox, clock](bool night) -> ui::WidgetPtr {
    return ui::Container({.padding = ui::EdgeInsets::symmetric(0, 24),
                          .color = night ? ZandrelColor::sheetNavy : ui::Color(0xFFC5DFF1),
                          .child = ui::Center({.heightFactor = 1.0,
                                               .child = ui::SizedBox({.width = width,
                                                                      .child = ui::Builder([=](ui::BuildContext&) {
                                                                        // Whichever row is built first submits. The flag is
                                                                        // raised before the call, so neither the second row
                                                                        // nor a rebuild set off by the outbox queues another
                                                                        // report.
                                                                        if (!*started) {
                                                                          *started = true;
                                                                          // A build cannot wait, so the submission runs on by
                                                                          // itself; the label names the view it belongs to.
                                                                          runtime::unawaited(submit(outbox, clock, summary),
                                                                                             "mosque-actions view");
                                                                        }
                                                                        // Epoch 1 is a constant here, as there is no fixture
                                                                        // to supply one.
                                                                        return MasjidPageActions(
                                                                            {.mosque = summary, .epoch = 1, .isNight = night});
                                                                      })})})});
  };
  // The provider sits above both rows, which is how their pills reach this outbox and not one
  // belonging to the app.
  return previewApp(
      ui::ChangeNotifierProvider<MasjidReportOutbox>::value(
          outbox, ui::ColoredBox({.color = ui::Color(0xFF000B1C),
                                  .child = ui::SafeArea({.child = ui::Column({.children = {row(true), row(false)},
                                                                              .crossAxisAlignment =
                                                                                  ui::CrossAxisAlignment::stretch})})})),
      {.lang = o.language.lang.empty() ? std::nullopt : std::optional(o.language.lang), .rtl = o.language.rtl});
}

// The mosque pages' welcome page over the prayers tab's night.
ui::WidgetPtr welcomeView(const PreviewLanguage& o) {
  // Needs neither the directory nor a manager: what the page shows comes from its arguments, and
  // its add button is given an empty callback.
  return previewApp(ui::ColoredBox({.color = ui::Color(0xFF001A3E),
                                    .child = MosqueStackWelcomePage({.isNight = true, .bottomInset = 120, .onAdd = [] {}})}),
                    {.lang = o.lang.empty() ? std::nullopt : std::optional(o.lang), .rtl = o.rtl});
}

// A query only has meaning in the search view, so parseSources turns search on along with it.
struct SourcesOptions {
  PreviewLanguage language;
  bool search = false;
  std::string query;
  bool empty = false;
};

// Reads the sheet's options. They combine freely: --empty with --query searches while no mosque is
// saved.
SourcesOptions parseSources(const std::vector<std::string>& args) {
  SourcesOptions o;
  o.language = readPreviewOptions(args, [&o](const std::string& option, const std::function<std::string()>& value) {
    if (option == "--search") {
      o.search = true;
    } else if (option == "--query") {
      o.query = value();
      // Makes --query enough by itself; otherwise the sheet would open on its list with a query
      // nobody sees.
      o.search = true;
    } else if (option == "--empty") {
      o.empty = true;
    } else {
      return false;
    }
    return true;
  });
  return o;
}

// The sources sheet over a dimmed page: the user in London, two mosques saved (the first one
// the source), or none; or its search view, with the nearby list or a query's answers.
ui::WidgetPtr sourcesView(const SourcesOptions& o) {
  std::vector<std::string> saved;
  // Goes together with selected below: 1 is the first saved mosque, 0 the location. With nothing
  // saved the selection has to fall back to 0, as there is no first mosque to point at.
  if (!o.empty) saved = {"lon-al-furqan", "lon-tawhid-brixton"};
  // Plain copies for the builder, which the fixture calls later, when o may no longer exist.
  std::string query = o.query;
  bool search = o.search;
  return previewApp(
      ui::ColoredBox(
          {.color = ui::Color(0xFF000B1C),
           .child = MasjidViewFixture({.saved = saved,
                                       .selected = o.empty ? 0 : 1,
                                       .builder = [search, query](ui::BuildContext&, int64_t epoch) -> ui::WidgetPtr {
                                         // Takes the epoch the fixture hands over, not a constant,
                                         // because this sheet works against the fixture's manager
                                         // and that manager refuses a stale epoch.
                                         return ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                                           .child = PrayerTimetablesBottomSheet(
                                                               {.epoch = epoch, .startInSearch = search, .initialQuery = query})});
                                       }})}),
      {.lang = o.language.lang.empty() ? std::nullopt : std::optional(o.language.lang), .rtl = o.language.rtl});
}

// The report wizard's drawings on its navy: the star through its run, for a confirmation and a
// correction; the thanks pill's ring and the action pills' hold ring as their holds drain; the
// place page's map.
ui::WidgetPtr reportPaintersView(const PreviewLanguage& o) {
  // Gives a painter a fixed box, as a bare CustomPaint has no child to take a size from.
  auto paint = [](std::shared_ptr<ui::CustomPainter> painter, double w, double h) {
    return ui::CustomPaint({.painter = std::move(painter), .size = ui::Size(w, h)});
  };
  // Takes the list by value so the callers can move theirs in; a list is spent after its row is
  // made.
  auto row = [](ui::WidgetList cells) {
    return ui::Padding({.padding = ui::EdgeInsets::symmetric(0, 10),
                        .child = ui::Row({.children = std::move(cells), .mainAxisAlignment = ui::MainAxisAlignment::spaceEvenly})});
  };
  ui::WidgetList stars[2];
  // Two rows of five stars at the same five points of the run, so a confirmation (k is 0) and a
  // correction can be compared column by column.
  for (int k = 0; k < 2; ++k)
    for (double t : {0.0, 0.2, 0.45, 0.7, 1.0})
      stars[k].push_back(paint(std::make_shared<MasjidReportStarPainter>(t, k == 0), 64, 64));
  ui::WidgetList thanks, holds;
  // From a full ring to an empty one, with the value passed straight to the painter, so no
  // animation has to run.
  for (double v : {1.0, 0.6, 0.2, 0.0}) thanks.push_back(paint(std::make_shared<ReportThanksRingPainter>(v), 24, 24));
  for (int left : {5, 3, 1, 0}) holds.push_back(HoldRing({.remaining = core::Duration::seconds(left)}));
  // Same second left as the third ring before it, so the two differ by the reduced-motion flag
  // alone.
  holds.push_back(HoldRing({.remaining = core::Duration::seconds(1), .reducesMotion = true}));  // full, still
  ui::WidgetPtr body = ui::Column({.children = {row(std::move(stars[0])), row(std::move(stars[1])), row(std::move(thanks)),
                                                row(std::move(holds)),
                                                ui::Padding({.padding = ui::EdgeInsets::all(24),
                                                             .child = paint(std::make_shared<ReportMapPainter>(), 340, 104)})},
                                   .mainAxisAlignment = ui::MainAxisAlignment::center});
  return previewApp(ui::ColoredBox({.color = ZandrelColor::sheetNavy, .child = ui::SafeArea({.child = body})}),
                    {.lang = o.lang.empty() ? std::nullopt : std::optional(o.lang), .rtl = o.rtl});
}

// The pin count also picks the kind of map: zero shows a single mosque, any other number shows
// pins and no chosen mosque.
struct MapOptions {
  PreviewLanguage language;
  int pins = 0;  // 0: one mosque with its route
  bool night = false;
};

MapOptions parseMap(const std::vector<std::string>& args) {
  MapOptions o;
  o.language = readPreviewOptions(args, [&o](const std::string& option, const std::function<std::string()>& value) {
    if (option == "--pins") {
      std::string v = value();
      // Starts outside the accepted range, so n has a defined value even when sscanf reads no
      // number.
      int n = -1;
      char rest = 0;
      // Rejects text after the number, as "8x" fills two fields. Ruling out negatives also matters
      // to mapView, which casts the count to size_t, where -1 would become an enormous limit.
      if (std::sscanf(v.c_str(), "%d%c", &n, &rest) != 1 || n < 0 || n > 8)
        throw core::ArgumentError("--pins wants 0 to 8, not \"" + v + "\"");
      o.pins = n;
    } else if (option == "--night") {
      o.night = true;
    } else {
      return false;
    }
    return true;
  });
  return o;
}

// The host's map on a mosque page: the user in central London and the nearest mosques of the
// local directory dropping in as pins, or one mosque with the route and the times to it.
ui::WidgetPtr mapView(const MapOptions& o) {
  // The same point as the fixture's default place. It is used twice below, to pick the nearest
  // mosques and as the user's position, and the two have to agree for the route and the pins to
  // make sense.
  const double lat = 51.5074, lng = -0.1278;
  std::vector<MasjidSummary> pins;
  // The count is an upper limit: when fewer mosques lie within range, fewer pins are drawn. The
  // distance that comes with each mosque is not needed.
  for (const auto& [m, km] : masjid_service::MasjidDirectory::builtIn().nearby(lat, lng, 32, size_t(o.pins))) {
    (void)km;
    pins.push_back(summaryOf(*m));
  }
  bool night = o.night;
  // Used both behind the map and as the colour the map fades to, so that its edge runs into the
  // page without a seam.
  ui::Color backdrop = night ? ZandrelColor::sheetNavy : ui::Color(0xFFC5DFF1);
  // Either masjid or pins carries the content: with --pins 3 masjid is nullopt and three summaries
  // are passed, with 0 the default mosque is set.
  MasjidMapView::Args a{.masjid = o.pins == 0 ? std::optional(summaryOf(directoryMosque(kDefaultMosque))) : std::nullopt,
                        .pins = pins,
                        .popInTrigger = true,
                        .showRoute = true,
                        .focus = true,
                        .userPosition = std::pair{lat, lng},
                        .isNight = night,
                        .fadeTo = backdrop,
                        .pillBackground = MasjidMapHeader::pillBackground(night),
                        .pillForeground = night ? ui::Color(0xFFFFFFFF) : ZandrelColor::navy,
                        .pinColor = night ? ui::Color(0xFFFFFFFF) : ZandrelColor::sheetNavy,
                        .pinGlyphColor = night ? std::optional(ZandrelColor::navy) : std::nullopt,
                        .showsDirectionsControl = true,
                        .height = 520};
  return previewApp(ui::ColoredBox({.color = backdrop,
                                    .child = ui::SafeArea({.child = ui::Column({.children = {MasjidMapView(a)}})})}),
                    {.lang = o.language.lang.empty() ? std::nullopt : std::optional(o.language.lang), .rtl = o.language.rtl});
}

// The directions sheet over a dimmed page: Apple Maps or Google Maps to the mosque.
ui::WidgetPtr directionsView(const TimetableOptions& o) {
  // Takes the mosque and the language from the options; the travel mode is fixed to walking.
  return previewApp(
      ui::ColoredBox({.color = ui::Color(0xFF000B1C),
                      .child = ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                          .child = DirectionsSheet({.masjid = summaryOf(directoryMosque(o.mosque)),
                                                                    .mode = DirectionsMode::walking})})}),
      {.lang = o.language.lang.empty() ? std::nullopt : std::optional(o.language.lang), .rtl = o.language.rtl});
}

}  // namespace

// Fills a descriptor per view and moves it into the registry. The local is spent after the move,
// so names, builders, defaults and onPhone have to come before add. The builders capture nothing
// and stay valid after this function returns.
void registerMasjidViews(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView preview;
  preview.name = "mosque-preview";
  preview.description = "the preview sheet of a mosque not saved: map, the day's times, day arrows, Cancel and add";
  preview.optionsUsage = "      --mosque ID (of the local directory)  --rtl  --lang CODE\n";
  // Parses an empty list instead of repeating defaults, so a change in TimetableOptions reaches
  // both builders.
  preview.build = [] { return previewView(parseTimetable({})); };
  preview.buildWithOptions = [](const std::vector<std::string>& args) { return previewView(parseTimetable(args)); };
  // A fixed moment keeps pictures repeatable: the sheet's days and countdowns would otherwise
  // change with the time of the run.
  preview.defaults.at = core::DateTime::utc(2026, 3, 6, 13, 0, 5);
  onPhone(preview.defaults);
  registry.add(std::move(preview));
  ui::raster::RenderableView actions;
  actions.name = "mosque-actions";
  actions.description = "the pills under a mosque page, at night and by day: report (or undo a held report), share";
  actions.optionsUsage = "      --held S (a report held back, S seconds left, 1-5)  --narrow (a 150-point row)\n"
                         "      --reports-off (the support form's pill)  --mosque ID  --rtl  --lang CODE\n";
  actions.build = [] { return actionsView(parseActions({})); };
  actions.buildWithOptions = [](const std::vector<std::string>& args) { return actionsView(parseActions(args)); };
  // The submission in actionsView reads this clock too, both for its time and for the report's
  // date.
  actions.defaults.at = core::DateTime::utc(2026, 3, 6, 13, 0, 5);
  onPhone(actions.defaults);
  registry.add(std::move(actions));
  ui::raster::RenderableView welcome;
  welcome.name = "mosque-welcome";
  welcome.description = "the mosque pages' welcome page while no mosque is saved";
  welcome.optionsUsage = "      --rtl  --lang CODE\n";
  welcome.build = [] { return welcomeView(readPreviewOptions({})); };
  welcome.buildWithOptions = [](const std::vector<std::string>& args) { return welcomeView(readPreviewOptions(args)); };
  // No moment is set, as welcomeView itself reads no clock.
  onPhone(welcome.defaults);
  registry.add(std::move(welcome));
  ui::raster::RenderableView map;
  map.name = "mosque-map";
  map.description = "the host's map of a mosque page: one mosque with the route and the times to it, or pins dropping in";
  map.optionsUsage = "      --pins 3|8 (or N, 0 to 8: the nearest mosques as pins)  --night  --rtl  --lang CODE\n";
  map.build = [] { return mapView(parseMap({})); };
  map.buildWithOptions = [](const std::vector<std::string>& args) { return mapView(parseMap(args)); };
  map.defaults.at = core::DateTime::utc(2026, 3, 6, 13, 0, 5);
  map.defaults.advance = core::Duration::seconds(1);  // past the last pin's drop
  onPhone(map.defaults);
  registry.add(std::move(map));
  ui::raster::RenderableView directions;
  directions.name = "mosque-directions";
  directions.description = "the directions sheet: the mosque's address, Apple Maps or Google Maps";
  directions.optionsUsage = "      --mosque ID (of the local directory)  --rtl  --lang CODE\n";
  directions.build = [] { return directionsView(parseTimetable({})); };
  directions.buildWithOptions = [](const std::vector<std::string>& args) { return directionsView(parseTimetable(args)); };
  onPhone(directions.defaults);
  registry.add(std::move(directions));
  ui::raster::RenderableView painters;
  painters.name = "report-painters";
  painters.description = "the report wizard's drawings: the thanks star through its run, the two rings, the place map";
  painters.optionsUsage = "      --rtl  --lang CODE\n";
  // The painters are given fixed progress values, so this view needs neither a moment nor an
  // advance.
  painters.build = [] { return reportPaintersView(readPreviewOptions({})); };
  painters.buildWithOptions = [](const std::vector<std::string>& args) { return reportPaintersView(readPreviewOptions(args)); };
  onPhone(painters.defaults);
  registry.add(std::move(painters));
  ui::raster::RenderableView sources;
  sources.name = "prayer-sources";
  sources.description = "the prayer sources sheet: the location, the saved mosques, add, the tab's first page; or its search";
  sources.optionsUsage = "      --search (its search view, the nearby list)  --query Q (the search view's answers for Q)\n"
                         "      --empty (no mosque saved)  --rtl  --lang CODE\n";
  sources.build = [] { return sourcesView(parseSources({})); };
  sources.buildWithOptions = [](const std::vector<std::string>& args) { return sourcesView(parseSources(args)); };
  // The nearby list and the selected mosque come from the fixture, while the time of day comes
  // from here.
  sources.defaults.at = core::DateTime::utc(2026, 3, 6, 13, 0, 5);
  sources.defaults.advance = core::Duration::milliseconds(100);
  onPhone(sources.defaults);
  registry.add(std::move(sources));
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
  // The nearby views join through this call, so a caller needs only this one function to get both
  // groups.
  registerNearbyMosqueViews(registry);
}

}  // namespace tessarin
