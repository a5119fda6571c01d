/*
 * Turns command options into one page of the mosque report sheet, drawn over the built-in
 * directory. The options are parsed and normalised first; the view then builds a summary and an
 * outbox, and the fixture calls the builder once its managers stand. That builder looks up the
 * target row, submits the sample answers at most once per view, and hands the sheet its starting
 * page, mode and report. The flags for these submissions are shared between builds, because the
 * builder can run again.
 */
#include "tessarin/previews/masjid/masjid_report_views.h"

#include <map>

#include "core/errors.h"
#include "core/json.h"
#include "masjid_service/masjid_directory.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/masjid_report_outbox.h"
#include "tessarin/components/masjid/masjid_report_sheet.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/previews/masjid/masjid_view_fixture.h"
#include "tessarin/services/masjid/masjid_report_day.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using Page = MasjidReportSheet::Page;

// The defaults give the plain view: the grid page, no row and nothing submitted. The target is
// kept as raw text, since the rows it can name depend on the mosque's day and are known only while
// building.
struct ReportOptions {
  PreviewLanguage language;
  Page page = Page::grid;
  std::string mosque = "lon-al-furqan";
  std::optional<std::string> target;  // "asr", "jumuah:2"
  bool answers = false;
  MasjidReportTimeView::Mode mode = MasjidReportTimeView::Mode::none;
  bool receipt = false;  // the target confirmed today
};

// Reads the options into one struct, leaving --rtl and --lang to the shared reader. An option's
// value is fetched only in the branches that need one, so --answers and --receipt do not take the
// argument after them.
ReportOptions parseReport(const std::vector<std::string>& args) {
  static const std::map<std::string, Page> pages = {
      {"grid", Page::grid},     {"router", Page::router}, {"time", Page::time},   {"access", Page::access},
      {"status", Page::status}, {"place", Page::place},   {"facilities", Page::facilities},
      {"note", Page::note},     {"thanks", Page::thanks}};
  ReportOptions o;
  o.language = readPreviewOptions(args, [&o](const std::string& option, const std::function<std::string()>& value) {
    if (option == "--page") {
      std::string v = value();
      auto it = pages.find(v);
      if (it == pages.end())
        throw core::ArgumentError("--page wants grid, router, time, access, status, place, facilities, note or thanks, not \"" + v + "\"");
      o.page = it->second;
    } else if (option == "--mosque") {
      o.mosque = value();
    } else if (option == "--target") {
      o.target = value();
    } else if (option == "--answers") {
      o.answers = true;
    } else if (option == "--mode") {
      std::string v = value();
      if (v != "two" && v != "unsure") throw core::ArgumentError("--mode wants two or unsure, not \"" + v + "\"");
      // The check above leaves two possible values, so anything but "two" is "unsure" here.
      o.mode = v == "two" ? MasjidReportTimeView::Mode::two : MasjidReportTimeView::Mode::unsure;
    } else if (option == "--receipt") {
      o.receipt = true;
    } else {
      // False hands the option back to the shared reader, which throws for an unknown one.
      return false;
    }
    return true;
  });
  // A mode or a receipt is the time page's: on Asr unless a row is named.
  if (o.mode != MasjidReportTimeView::Mode::none || o.receipt) {
    // This runs after all options are read, so their order does not matter. For example, "--mode
    // two" alone gives the time page on Asr, and "--page grid --receipt" also ends on the time
    // page. "--page thanks --receipt" stays on thanks, with Asr as its target.
    if (o.page != Page::thanks) o.page = Page::time;
    if (!o.target) o.target = "asr";
  }
  return o;
}

// The row of the mosque's today that `name` names ("asr", "jumuah:2"); the router's is the
// Friday Dhuhr.
MasjidReportTarget targetOf(const AppLocalizations& l10n, const MasjidSummary& mosque, const std::string& name) {
  // Today is the mosque's own date, not the device's. The mosque must be in the built-in
  // directory, which reportView checks before any build reaches this point.
  core::DateTime today = MasjidLocalClock::dateAtOffset(mosque, 0);
  const auto* found = masjid_service::MasjidDirectory::builtIn().find(mosque.id);
  // The directory counts days from 1970-01-01. The local date is taken as midnight UTC, so the
  // division by the microseconds of a day leaves no remainder: 2026-03-06 gives 20518.
  auto json = masjid_service::MasjidDirectory::builtIn().day(
      *found, core::DateTime::utc(today.year(), today.month(), today.day()).microsecondsSinceEpoch() / 86'400'000'000LL);
  auto day = MasjidDay::fromJson(json);
  if (!day) throw core::ArgumentError("no timetable for \"" + mosque.id + "\" today");
  auto reportDay = MasjidReportDay::of(
      today, *day, [&l10n](int i, int n) { return l10n.masjidJumuahName(n, i); },
      {l10n.fajr(), l10n.sunrise(), l10n.dhuhr(), l10n.asr(), l10n.maghrib(), l10n.isha()});
  // Rows without a prayer are passed over. The qualified call is needed because the parameter
  // called name hides the function.
  for (const auto& row : reportDay.prayers)
    if (row.prayer && name == std::string(tessarin::name(*row.prayer))) return row;
  // Sessions are matched by the number they carry, not by their position in the list.
  for (const auto& row : reportDay.sessions)
    if (name == "jumuah:" + std::to_string(row.session.value_or(0))) return row;
  throw core::ArgumentError("--target wants a prayer (fajr ... isha) or jumuah:N of the day, not \"" + name + "\"");
}

// The row's listed time confirmed.
MasjidReportBodyPtr confirmationOf(const MasjidReportTarget& row) {
  // The session number decides the kind of report. A row without one must carry a prayer, which is
  // dereferenced next.
  if (row.session) return JumuahReport::confirm(*row.session, row.iqamah);
  return IqamahReport::confirm(*row.prayer, row.iqamah, row.athan);
}

// Answers given today: Asr confirmed, no parking, the doors locked around Isha.
runtime::Future<void> giveAnswers(std::shared_ptr<MasjidReportOutbox> outbox, MasjidSummary mosque) {
  // The date is worked out once, so the three reports carry the same day. They are awaited in
  // turn, each submitted after the one before has finished. Outbox and mosque are taken by value
  // because the coroutine can outlive the build that started it.
  std::string today = isoDay(MasjidLocalClock::dateAtOffset(mosque, 0));
  (void)co_await outbox->submit(MasjidReport(IqamahReport::confirm(MasjidPrayer::asr, "15:30", "15:12"), mosque.id, today));
  (void)co_await outbox->submit(MasjidReport(std::make_shared<AmenityReport>("parking", AmenityPresence::no), mosque.id, today));
  (void)co_await outbox->submit(MasjidReport(std::make_shared<AccessReport>(AccessWindow::isha, AccessFinding::locked), mosque.id, today));
}

// Everything the builder needs is copied into locals first, since the lambda outlives the options
// passed in by reference.
ui::WidgetPtr reportView(const ReportOptions& o) {
  usePreviewStore();
  // An unknown mosque is refused here, before any widget exists, so the later lookups by its id
  // can rely on finding it.
  const auto* found = masjid_service::MasjidDirectory::builtIn().find(o.mosque);
  if (!found) throw core::ArgumentError("no mosque \"" + o.mosque + "\" in the local directory");
  MasjidSummary mosque = *MasjidSummary::fromJson(found->summaryJson());
  // The .invalid domain is reserved and does not resolve, so a submission reaches no server. The
  // outbox also gets its own store in memory, separate from the shared preview store.
  auto outbox = std::make_shared<MasjidReportOutbox>(std::make_shared<MasjidTimesClient>("https://masjid.invalid", "", std::nullopt),
                                                     platform::SharedPreferences::inMemory({}));
  // Given at the first build, once the view's clock and loop stand.
  auto pending = std::make_shared<bool>(o.answers);
  std::optional<std::string> targetName = o.target;
  // The router page needs a row to route from, and a target given by option still wins. On the
  // default Friday the row is Dhuhr.
  if (!targetName && o.page == Page::router) targetName = "dhuhr";
  Page page = o.page;
  auto mode = o.mode;
  // Shared like the pending flag, so that clearing it in one build is seen by the next.
  auto receipt = std::make_shared<bool>(o.receipt);
  return previewApp(
      ui::ChangeNotifierProvider<MasjidReportOutbox>::value(
          outbox,
          ui::ColoredBox(
              {.color = ui::Color(0xFF000B1C),
               .child = MasjidViewFixture(
                   {.saved = {mosque.id},
                    .selected = 1,
                    .builder = [mosque, targetName, page, pending, outbox, mode, receipt](ui::BuildContext& context,
                                                                                         int64_t epoch) -> ui::WidgetPtr {
                      if (*pending) {
                        *pending = false;
                        // The flag is cleared before the submission starts, so a rebuild during or
                        // after it does not send the answers a second time.
                        runtime::unawaited(giveAnswers(outbox, mosque), "mosque-report view");
                      }
                      // The row is looked up on every build, because its labels need the
                      // localizations, which are found only through a context below the app. A bad
                      // --target therefore throws here and not while parsing.
                      std::optional<MasjidReportTarget> target;
                      if (targetName) target = targetOf(*AppLocalizations::of(context), mosque, *targetName);
                      // The confirmation is dated with the row's own day. The thanks page submits
                      // nothing: it only receives the report it should give thanks for.
                      if (*receipt && target && page != Page::thanks) {
                        *receipt = false;
                        runtime::unawaited(outbox->submit(MasjidReport(confirmationOf(*target), mosque.id, target->day)),
                                           "mosque-report view");
                      }
                      // The thanks page after a confirmation of the row, else after doors found locked.
                      MasjidReportBodyPtr sent;
                      // On other pages the starting report stays null.
                      if (page == Page::thanks)
                        sent = target ? confirmationOf(*target)
                                      : MasjidReportBodyPtr(std::make_shared<AccessReport>(AccessWindow::between, AccessFinding::locked));
                      // With a target the sheet opens as if from a row of the timetable, otherwise
                      // as if from the pill.
                      return ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                        .child = MasjidReportSheet({.mosque = mosque,
                                                                    .target = target,
                                                                    .epoch = epoch,
                                                                    .entry = target ? MasjidReportEntry::row : MasjidReportEntry::pill,
                                                                    .startOn = page,
                                                                    .startMode = mode,
                                                                    .startReport = sent})});
                    }})})),
      {.lang = o.language.lang.empty() ? std::nullopt : std::optional(o.language.lang), .rtl = o.language.rtl});
}

}  // namespace

void registerMasjidReportViews(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView report;
  report.name = "mosque-report";
  report.description = "the mosque report wizard on one of its pages: the grid, the Friday router, a time page, ...";
  report.optionsUsage =
      "      --page grid|router|time|access|status|place|facilities|note|thanks  --mosque ID (of the local directory)\n"
      "      --target asr|jumuah:1 (the row the sheet opens on: a prayer or a Friday session of the day)\n"
      "      --mode two|unsure (the time page's mode)  --receipt (the row confirmed today)\n"
      "      --answers (three answers given today)\n"
      "      --rtl  --lang CODE\n";
  // Parsing an empty list gives the plain view the same defaults and the same path as one with
  // options.
  report.build = [] { return reportView(parseReport({})); };
  report.buildWithOptions = [](const std::vector<std::string>& args) { return reportView(parseReport(args)); };
  // The weekday matters: the router page falls back to the Friday Dhuhr, and jumuah targets need a
  // day with sessions.
  report.defaults.at = core::DateTime::utc(2026, 3, 6, 13, 0, 5);  // a Friday, before Jumuah
  report.defaults.advance = core::Duration::milliseconds(600);  // past the height animation
  onPhone(report.defaults);
  registry.add(std::move(report));
}

}  // namespace tessarin
