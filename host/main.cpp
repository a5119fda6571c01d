// zandrel: the native-host stand-in. It starts the app, answers its channels, plays the
// system for the extensions and shows what they draw. Subcommands join as they are built.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <map>
#include <cstdio>
#include <optional>
#include <cstdlib>
#include <exception>
#include <functional>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/civil.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "platform/atomic_file.h"
#include "platform/device.h"
#include "platform/intl.h"
#include "platform/location_host.h"
#include "platform/log.h"
#include "platform/shared_preferences.h"
#include "host/cli_args.h"
#include "host/device_clock.h"
#include "host/flag_image_service.h"
#include "host/masjid_host.h"
#include "host/masjid_map_host.h"
#include "host/native_host.h"
#include "host/start_answers.h"
#include "host/notification_commands.h"
#include "host/commands.h"
#include "host/files_host.h"
#include "host/layout_review.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "platform/haptics.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/app/bootstrap.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/app/headless/haptics_play.h"
#include "tessarin/app/headless/location_refresh.h"
#include "tessarin/app/headless/today.h"
#include "tessarin/backend/prayer/calculation_presets.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/migrations/tracker_store_recovery.h"
#include "tessarin/previews/campaigns/campaign_views.h"
#include "tessarin/previews/register_all_views.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/foundation/locale.h"
#include "ui/painting/asset_bundle.h"
#include "host/screen_time_host.h"
#include "host/shield_view.h"
#include "host/watch_host.h"
#include "host/widget_host.h"
#include "ui/raster/render_registry.h"
#include "ui/rendering/paragraph.h"
#include "ui/rendering/screen_review.h"
#include "ui/rendering/semantics_review.h"
#include "ui/widgets/localizations.h"
#include "ui/samples/sample_app.h"
#include "ui/widgets/basic.h"

namespace {

constexpr const char* kUsage =
    "usage: zandrel <command> [options]\n"
    "\n"
    "commands:\n"
    "  app         start the app headless: the bootstrap, the splash, the first screen (app --help)\n"
    "  today       the day's prayer times as the prayers screen shows them (today --help)\n"
    "  location    where the device is, and the app's automatic location update (location --help)\n"
    "  notifications  the notification centre: schedule, list, deliver (notifications --help)\n"
    "  alarms      the alarm service: list, ring (alarms --help)\n"
    "  activities  the app's Live Activities: list, start, end, wake (activities --help)\n"
    "  push        the push service: deliver a message, hand out a token (push --help)\n"
    "  nudge       the prayer-reminder Live Activity nudge (nudge --help)\n"
    "  render      draw a screen or extension view to a PNG picture (render --help lists them)\n"
    "  screentime  app blocking: the app's set-up, the system's schedules, the shield (screentime --help)\n"
    "  widget      the widget extension: catalogue, placeholders, snapshots, timelines (widget --help)\n"
    "  watch       the watch: its complications, the phone's record, render records (watch --help)\n"
    "  haptics     play one of the tracker's haptic patterns and print its timeline (haptics --help)\n"
    "  weather     what the weather service's stand-in answers the app: set, show, clear (weather --help)\n"
    "  onboarding  the onboarding decision a new user's start makes, the v9 and v8 routes (onboarding --help)\n"
    "  onboarding-page  one v4 or v8 step's page driven by taps (onboarding-page --help)\n"
    "  support     the support report a user would send and the form it opens (support --help)\n"
    "  qibla       the Qibla diagnostics support receives (qibla --help)\n"
    "  mosques     the mosque-times service of ours and the app's saved mosques and reports (mosques --help)\n"
    "  foldable    the foldable plug-in's answers and events on a played phone (foldable --help)\n"
    "  simulate    the phone over virtual days: every alert, widget and watch entry checked (simulate --help)\n"
    "  native-log  leave a log record for the app as the native side does (native-log --help)\n"
    "  files       the phone's Files folder: the backups saved and the file the next pick answers (files --help)\n"
    "  version     print the version\n"
    "  help        print this text (also --help, -h)\n"
    "\n"
    "app, render, widget, watch, activities, screentime, notifications, alarms and nudge play one\n"
    "phone: --tz ZONE is its time zone, --hours 12|24 its 24-hour switch (default: the locale's clock).\n";

// printViewUsage prints this text from its first "options:" at a line's end onwards. That heading
// has to stay, and no line before it may end in the same word, or a view's help would begin in the
// wrong place; without it substr would throw.
constexpr const char* kRenderUsage =
    "usage: zandrel render <view> [options]\n"
    "       zandrel render --all --lang CODE [--out-dir DIR | --no-pictures | --layout-only] [--accepted FILE]\n"
    "                            [--accepted-layout FILE] [--at TIME]\n"
    "                            [--every-option] [--semantics [--semantics-allowed FILE]]\n"
    "\n"
    "--all draws every view in the catalogue language CODE (ar, de, en, es, fr, it, nl, tr) and\n"
    "lists the texts that are cut or ellipsised; it fails when one is not accepted in\n"
    "docs/l10n-review/accepted-overflow.txt or in --accepted FILE (lines of view, language and text,\n"
    "tab-separated). The pictures go to --out-dir (default: the current directory), made if missing;\n"
    "--no-pictures draws and checks every view but writes no picture; --layout-only checks each\n"
    "laid-out view without painting it (its cut texts and glyphs, not what only painting reaches).\n"
    "Texts under a control no scroll brings them clear of, out of view, breaking a word or crowding\n"
    "their own button, and controls past the screen's edge that no scroll brings into view, fail it\n"
    "too unless docs/l10n-review/accepted-layout.txt or --accepted-layout FILE accepts them (lines\n"
    "of view, language or *, the offence's kind and text, then the reason, tab-separated).\n"
    "--at draws every view that has no moment of its own at TIME (ISO 8601 with its offset), so\n"
    "that a listing can be repeated. Each view is drawn in a process of its own, as its own\n"
    "render draws it; characters no font draws fail the listing too. --every-option draws each\n"
    "view also with each value of its own closed options and each of its flags (--tab\n"
    "prayers|friends|fasting: three more pictures, --page N (1-4): four), and fails when its\n"
    "usage offers one it does not.\n"
    "--semantics also reviews each drawn view's semantics tree (see render VIEW --semantics) and\n"
    "fails on an offence not allowed in docs/semantics-review/allowed.txt or in --semantics-allowed\n"
    "FILE (lines of view, language or * for every language, and node, then the reason,\n"
    "tab-separated).\n"
    "\n"
    "options:\n"
    "  -o, --out FILE        where to write the PNG (default: <view>.png)\n"
    "  --lang CODE           draw the view in one catalogue language (ar, de, en, es, fr, it, nl, tr)\n"
    "  --web                 the shield over a website (view shield)\n"
    "  --size WxH            the view's size in points (default: the view's own)\n"
    "  --dpr N               device pixels per point (default: the view's own, usually 3)\n"
    "  --safe-area TOP,BOTTOM  safe-area insets in points\n"
    "  --at TIME             the moment the view sees, ISO 8601 with its offset (default: now)\n"
    "  --advance MS          run the view's animations this long before the picture (default: until\n"
    "                        the view has settled: its entrance over, a looping animation once round;\n"
    "                        --advance 0 draws the first frame)\n"
    "  --at-ms MS            the same: the moment after the view opens that is drawn\n"
    "  --locale CODE         the device's language (default: the machine's; ar with --rtl)\n"
    "  --letter-spacing N    the device's extra letter spacing in points (0 to 10)\n"
    "  --rtl                 lay the view out right to left, in Arabic unless --lang names another\n"
    "  --semantics           print what a screen reader meets instead of drawing: the nodes in reading\n"
    "                        order (role, label, value, hint, states, actions), then what the review\n"
    "                        finds wrong; --json prints it as JSON\n";

// The names listed under --mode, --style and --hold-pattern are checked against HapticEnum and the
// patterns against hapticsPlayPatterns, not against this text, so a new name has to be added in
// both places.
constexpr const char* kHapticsUsage =
    "usage: zandrel haptics play <pattern> [options]\n"
    "\n"
    "Plays one of the tracker's haptic patterns with the tuning stored in the data directory (the\n"
    "options change a copy; nothing is stored) on a virtual clock, prints what the motor was\n"
    "asked to play and when, and appends each request to haptics/timeline.jsonl of the data\n"
    "directory.\n"
    "\n"
    "patterns: progress, day-completion, current-day-progress, streak-completion,\n"
    "          checkpoint-taps-only, checkpoint-only, hold\n"
    "\n"
    "options:\n"
    "  --count N          the day's completed prayers, for progress (default 3)\n"
    "  --mode NAME        the progress mode: buzzWithCheckpointsAtEnd, buzzWithDistributedCheckpoints,\n"
    "                     distributedCheckpointsOnly, checkpointsAtEndOnly\n"
    "  --style NAME       the day-completion taps: fiveTapsDistributed, twoQuickTaps\n"
    "  --hold-pattern P   the hold pattern: pulse11ms, pulse7ms\n"
    "  --vibrate-off      the user's vibrate setting off\n"
    "  --no-vibrator      a device without a vibrator\n"
    "  --no-amplitude     a device without amplitude control\n"
    "  --json             the timeline as JSON\n";

constexpr const char* kTodayUsage =
    "usage: zandrel today [--lat L --lon L] [--method N] [--date YYYY-MM-DD | --at TIME] [--tz ZONE] [--json]\n"
    "\n"
    "The app's answer for a day: the place, the method and the source of the times, the madhab\n"
    "the app keeps and who chose it (the app's default, onboarding or the settings), the twelve\n"
    "prayer times in local time (Asr in both reckonings, one and two shadow lengths, the\n"
    "madhab's marked), the current and the next prayer with the countdown. Without a\n"
    "place it uses the stored one. Nothing given here is stored.\n"
    "\n"
    "options:\n"
    "  --lat L --lon L   the place, in degrees (latitude -90 to 90, longitude -180 to 180)\n"
    "  --method N        the calculation method number (0-24)\n"
    "  --date D          the day (default: today); current and next are read at the present\n"
    "                    clock time on that day\n"
    "  --at T            the moment, ISO 8601 with its offset (default: now): its day, current\n"
    "                    and next at it\n"
    "  --tz ZONE         the device's time zone, an IANA name (default: $TZ, else the zone of the\n"
    "                    place); app, render, widget, watch, activities and screentime take it too\n"
    "  --json            one JSON object, instants in ISO-8601 with their UTC offset\n";

// Every view the host can draw: the view kit's sample, the shield, and the app's (tessarin/previews).
ui::raster::RenderRegistry& registry() {
  // Filled once, on the first call, and handed out by reference. Commands that draw nothing do not
  // build it, and the view pointers that all() and find() give can be held for the run, as nothing
  // here registers a view later.
  static ui::raster::RenderRegistry r = [] {
    ui::raster::RenderRegistry reg;
    ui::samples::registerRenderableViews(reg);
    host::registerShieldViews(reg);
    tessarin::registerAllViews(reg);
    return reg;
  }();
  return r;
}

void listViews(FILE* out) {
  std::fputs("\nviews:\n", out);
  for (const auto* v : registry().all()) {
    std::fprintf(out, "  %-22s %s\n", v->name.c_str(), v->description.c_str());
    if (!v->optionsUsage.empty()) std::fputs(v->optionsUsage.c_str(), out);
  }
}

using host::parseInteger;
using host::parseNumber;

// A view in the catalogue of one language, laid out in that language's direction.
ui::WidgetPtr inLanguage(ui::WidgetPtr child, const std::string& code) {
  // The direction comes from the language and sits inside the localizations, around the child. A
  // Directionality the child brings itself is nearer to the view and wins over it, which buildView
  // uses for --rtl.
  ui::Locale locale(code);
  return ui::Localizations({.locale = locale,
                            .delegates = {tessarin::ArabicDigitLocalizations::delegate()},
                            .child = ui::Directionality({.textDirection = ui::textDirectionOfLanguage(code),
                                                         .child = std::move(child)})});
}

// The paragraphs whose text does not fit their box: more lines than allowed, or wider or taller
// than the box they were given; and the characters of a paragraph no font draws ("U+2190 in
// "← TODAY"").
void collectCut(ui::RenderObject& node, std::vector<std::string>& cut, std::vector<std::string>& missing) {
  if (auto* p = dynamic_cast<ui::RenderParagraph*>(&node)) {
    const auto& painter = p->textPainter();
    const ui::Size box = p->size();
    // Half a point of tolerance keeps rounding in the layout from counting as a cut: in a box 100
    // wide, a text of 100.4 fits and one of 100.6 is reported. Exceeding the allowed lines counts
    // whatever the sizes are.
    if (painter.didExceedMaxLines() || painter.width() > box.width + 0.5 || painter.height() > box.height + 0.5) {
      cut.push_back(p->plainText());
    }
    // The painter may hold no paragraph, and then there are no glyphs to ask about.
    if (const ui::Paragraph* paragraph = painter.paragraph()) {
      for (char32_t c : paragraph->missingGlyphs()) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
        missing.push_back(std::string(code) + " in \"" + p->plainText() + "\"");
      }
    }
  }
  // The walk goes on below a paragraph too, since other render objects can be embedded in it. The
  // texts come out in the order the tree is visited, and one that occurs twice is listed twice.
  node.visitChildren([&](ui::RenderObject& child) { collectCut(child, cut, missing); });
}


// The app's assets, from the tree the host was built from unless the environment says.
void registerAppAssets() {
  // An environment variable that is set but empty counts as unset. The name on the right is the
  // path fixed when the host was built, not the variable.
  const char* assets = std::getenv("ZANDREL_ASSET_DIR");
  ui::registerAssetDirectory("assets/", assets && *assets ? assets : ZANDREL_ASSET_DIR);
}

// What the app's start readies before its first screen, on the picture's loop: the install's
// device id (the view's store is its own), and the analytics service over the host's stand-in
// with the consent the store holds.
void prepareAppServices() {
  // A view without a store of its own reaches no analytics, as the app before its store is ready.
  if (!platform::SharedPrefs::isInitialized()) return;
  auto& prefs = platform::SharedPrefs::instance();
  // Written only where the store has none, so an id that a view put in its own store is kept.
  if (!prefs.getString("deviceID"))
    runtime::unawaited(prefs.setString("deviceID", "zandrel-render"), "the device id");
  // Consent stays false when the stored answer cannot be read: the picture is drawn with analytics
  // started without it instead of failing.
  bool consent = false;
  try {
    consent = tessarin::AnalyticsService::consentAtStartup(false);
  } catch (const std::exception&) {
  }
  // This runs as the render's prepare step, on the picture's loop, and does not wait: the work
  // started here finishes while the view settles.
  runtime::unawaited(tessarin::AnalyticsService::instance().initialize(consent), "analytics for the picture");
  // The haptics' tuning and the patterns built from it (a held slot plays one).
  runtime::unawaited(tessarin::HapticExperimentManager::instance().initialize(), "haptics for the picture");
}

// What a screen reader meets in a drawn view, as `render VIEW --semantics` prints it.
std::string semanticsReport(ui::RenderObject& view, const std::string& name, const std::string& lang,
                            ui::TextDirection direction, bool json) {
  // Gives the report as text and prints nothing, because it is called from inside the render,
  // while the laid-out tree is still there to be read. The caller prints it afterwards. Both forms
  // carry the same review; the JSON form has the tree nested, the plain one as described lines.
  const ui::SemanticsNode tree = ui::buildSemanticsTree(view);
  const ui::SemanticsReview review = ui::reviewSemantics(tree, direction);
  const char* dir = direction == ui::TextDirection::rtl ? "right to left" : "left to right";
  if (json) {
    core::Json offences = core::Json::array();
    for (const auto& o : review.offences) offences.push_back({{"node", o.node}, {"reason", o.reason}});
    return core::Json{{"view", name}, {"lang", lang}, {"direction", dir}, {"nodes", review.nodes},
                      {"controls", review.controls}, {"tree", ui::semanticsJson(tree)}, {"offences", offences}}
               .dump(2) +
           "\n";
  }
  std::string out = name + " in " + lang + ", " + dir + ": " + std::to_string(review.nodes) + " nodes, " +
                    std::to_string(review.controls) + " controls\n" + ui::describeSemantics(tree);
  for (const auto& o : review.offences) out += "offence: " + o.node + ": " + o.reason + "\n";
  return out;
}

// What drawing one view gave: its picture's size, or why it failed, and its texts that are cut
// or have characters no font draws.
struct DrawnView {
  // What a view gave, as it travels from the child process to the listing. It crosses as JSON, so
  // a new field has to be added in two places in drawInOwnProcess, where the child writes it and
  // where the parent reads it, or the parent would see its default. drawn stays false until the
  // picture is finished.
  bool drawn = false;
  std::string failure;
  int width = 0, height = 0;
  std::vector<std::string> cut, missing;
  // Texts under a control, out of view or breaking a word, controls off the screen: kind, text
  // (a control's label) and what it meets, tab-separated.
  std::vector<std::string> offences;
  // With the semantics review: its counts, and each offence as node and reason.
  int nodes = 0, controls = 0;
  // Two lists with one index: entry k of both belongs to the same offence, so they have to grow
  // together.
  std::vector<std::string> offenceNodes, offenceReasons;
};

DrawnView drawView(const ui::raster::RenderableView& view, const std::vector<std::string>& options,
                   const std::string& code, const std::optional<core::DateTime>& at, const std::string& out,
                   bool semantics, bool paint) {
  DrawnView d;
  // A copy of the view's defaults. What is set below holds for this drawing and leaves the
  // registry's entry as it is for the next variant.
  ui::raster::RenderOptions o = view.defaults;
  o.paint = paint;
  o.view.locales = {ui::Locale(code)};
  o.view.alwaysUse24HourFormat = platform::Device::uses24HourTime(code);
  // A view whose defaults name a moment keeps it; the listing's --at fills in for the others.
  if (at && !o.at) o.at = at;
  // As its own render draws it: once it has settled, its services readied.
  o.settle = true;
  o.prepare = prepareAppServices;
  // Called by renderToImage with the laid-out root, so d is filled before the picture comes back.
  // The references stay valid because the render ends inside this function.
  o.inspect = [&d, semantics, &code](ui::RenderObject& root) {
    collectCut(root, d.cut, d.missing);
    // The root's own size serves as the screen, so "off the screen" is measured against the view's
    // size and not against a fixed phone.
    for (const auto& offence : ui::reviewScreen(root, ui::Rect::fromLTWH(0, 0, root.size().width, root.size().height)))
      d.offences.push_back(std::string(ui::ScreenOffence::kindName(offence.kind)) + "\t" + offence.text + "\t" + offence.detail);
    if (!semantics) return;
    // The same laid-out tree the picture is drawn from: no second pass.
    const auto review = ui::reviewSemantics(ui::buildSemanticsTree(root), code == "ar" ? ui::TextDirection::rtl : ui::TextDirection::ltr);
    d.nodes = review.nodes;
    d.controls = review.controls;
    for (const auto& offence : review.offences) {
      d.offenceNodes.push_back(offence.node);
      d.offenceReasons.push_back(offence.reason);
    }
  };
  try {
    // A view with options of its own builds its frame in the language itself.
    std::vector<std::string> all = options;
    // The language goes last, after the variant's own words: {"--tab", "friends"} for German
    // becomes --tab friends --lang de.
    all.insert(all.end(), {"--lang", code});
    ui::WidgetPtr root = view.buildWithOptions ? view.buildWithOptions(all) : inLanguage(view.build(), code);
    auto image = ui::raster::renderToImage(root, o);
    // An empty path means that no picture is wanted; the view has been rendered and inspected all
    // the same.
    if (!out.empty()) image.writePng(out);
    d.drawn = true;
    d.width = image.width;
    d.height = image.height;
  } catch (const std::exception& e) {
    // A failure is data here, not an exception: the listing prints it and goes on with the next
    // view. What inspect had already collected stays in d, but renderAll skips it because drawn is
    // false.
    d.failure = e.what();
  }
  return d;
}

// Draws the view as its own `render` does: in a process of its own, so that nothing a view
// leaves behind in the process (stores, flags, overrides, the device's zone) reaches the next,
// and a view that aborts is reported instead of ending the listing.
DrawnView drawInOwnProcess(const ui::raster::RenderableView& view, const std::vector<std::string>& options,
                           const std::string& code, const std::optional<core::DateTime>& at, const std::string& out,
                           bool semantics, bool paint) {
  int fds[2];
  // Without a pipe, and below without a fork, the view is drawn in this process. The result has
  // the same form, but what the view leaves behind then stays for the next one.
  if (pipe(fds) != 0) return drawView(view, options, code, at, out, semantics, paint);
  // Emptied before the fork because the child gets a copy of the buffers: text still waiting in
  // them could be written a second time by a child that flushes.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return drawView(view, options, code, at, out, semantics, paint);
  }
  if (pid == 0) {
    // The child only writes to the pipe, so it closes the reading end, draws, and sends its
    // DrawnView as one JSON text.
    close(fds[0]);
    const DrawnView d = drawView(view, options, code, at, out, semantics, paint);
    const std::string answer =
        core::Json{{"drawn", d.drawn},   {"failure", d.failure},   {"width", d.width},
                   {"height", d.height}, {"cut", d.cut},           {"missing", d.missing}, {"offences", d.offences},
                   {"nodes", d.nodes},   {"controls", d.controls}, {"offenceNodes", d.offenceNodes},
                   {"offenceReasons", d.offenceReasons}}
            .dump();
    // write may take less than it was offered, so the rest is sent in further turns. When it
    // fails, the child gives up; the parent then finds text that ends too early, cannot parse it
    // and reports the view as failed.
    for (size_t done = 0; done < answer.size();) {
      const ssize_t n = write(fds[1], answer.data() + done, answer.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    close(fds[1]);
    // _exit and not exit: the exit handlers and static destructors the child inherited belong to
    // the parent, and must not run a second time in the copy.
    _exit(0);
  }
  // The parent has to give up its own writing end first. read reports the end of the data only
  // when no process holds that end open, and the loop below would otherwise wait for ever.
  close(fds[1]);
  std::string answer;
  char buf[4096];
  // Read to the end before waiting for the child. A pipe holds a limited amount, so a child with a
  // long answer would block in write while the parent blocked in waitpid.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) answer.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  DrawnView d;
  // A signal, such as the one abort raises, means that there may be no complete answer, so the
  // pipe's text is not looked at and the signal's name becomes the failure.
  if (WIFSIGNALED(status)) {
    d.failure = std::string("the view aborted (") + strsignal(WTERMSIG(status)) + ")";
    return d;
  }
  try {
    const core::Json j = core::Json::parse(answer);
    d.drawn = j["drawn"].get<bool>();
    d.failure = j["failure"].get<std::string>();
    d.width = j["width"].get<int>();
    d.height = j["height"].get<int>();
    d.cut = j["cut"].get<std::vector<std::string>>();
    d.missing = j["missing"].get<std::vector<std::string>>();
    d.offences = j["offences"].get<std::vector<std::string>>();
    d.nodes = j["nodes"].get<int>();
    d.controls = j["controls"].get<int>();
    d.offenceNodes = j["offenceNodes"].get<std::vector<std::string>>();
    d.offenceReasons = j["offenceReasons"].get<std::vector<std::string>>();
  } catch (const std::exception&) {
    // Reached when the answer is empty, cut short or lacks a field, for instance when the child
    // left through an exit of its own. The exit code is then all there is to report.
    d.failure = "the view's process gave no answer (exit " + std::to_string(WEXITSTATUS(status)) + ")";
  }
  return d;
}

// `startPhone` once the options are taken: a refused listing writes nothing.
int renderAll(const std::vector<std::string_view>& args, const std::function<void()>& startPhone) {
  registerAppAssets();
  // The three lists default to paths fixed at build time; --accepted, --accepted-layout and
  // --semantics-allowed replace a list and do not add to it.
  std::string code, outDir = ".", acceptedPath = ZANDREL_ACCEPTED_OVERFLOW, allowedPath = ZANDREL_SEMANTICS_ALLOWED,
              layoutPath = ZANDREL_ACCEPTED_LAYOUT;
  std::optional<core::DateTime> at;
  bool everyOption = false, pictures = true, semantics = false, paint = true;
  for (size_t i = 1; i < args.size(); ++i) {
    // An option that takes a value matches only when another word follows. A "--lang" at the very
    // end therefore drops through to the refusal of unknown options.
    if (args[i] == "--lang" && i + 1 < args.size()) {
      code = std::string(args[++i]);
    } else if (args[i] == "--out-dir" && i + 1 < args.size()) {
      outDir = std::string(args[++i]);
    } else if (args[i] == "--accepted" && i + 1 < args.size()) {
      acceptedPath = std::string(args[++i]);
    } else if (args[i] == "--accepted-layout" && i + 1 < args.size()) {
      layoutPath = std::string(args[++i]);
    } else if (args[i] == "--every-option") {
      everyOption = true;
    } else if (args[i] == "--no-pictures") {
      pictures = false;
    } else if (args[i] == "--layout-only") {
      // Implies --no-pictures: with nothing painted there is no image worth writing.
      pictures = false;
      paint = false;
    } else if (args[i] == "--semantics") {
      semantics = true;
    } else if (args[i] == "--semantics-allowed" && i + 1 < args.size()) {
      allowedPath = std::string(args[++i]);
    } else if (args[i] == "--at") {
      core::DateTime moment;
      if (auto why = host::readMoment("--at", i + 1 < args.size() ? std::optional(args[++i]) : std::nullopt, moment))
        return host::refuse("render", *why);
      at = moment;
    } else {
      return host::refuse("render", "unknown option " + host::quotedValue(args[i]) + " (zandrel render --help)");
    }
  }
  if (!tessarin::isSupportedLocale(ui::Locale(code))) {
    std::fprintf(stderr, "zandrel render: --all needs --lang with one of ar, de, en, es, fr, it, nl, tr\n");
    return 2;
  }
  // The lists are read before startPhone and before the output directory is made, so a wrong path
  // ends the command with code 2 and leaves nothing on disk. An unreadable list is refused instead
  // of being taken for an empty one, which would turn every accepted offence into a failure.
  const auto acceptedLines = host::reviewLines(acceptedPath);
  if (!acceptedLines) {
    std::fprintf(stderr, "zandrel render: cannot read the accepted cuts in %s\n", acceptedPath.c_str());
    return 2;
  }
  const std::vector<std::string>& accepted = *acceptedLines;
  const auto layoutLines = host::acceptedLayout(layoutPath);
  if (!layoutLines) {
    std::fprintf(stderr, "zandrel render: cannot read the accepted layout offences in %s\n", layoutPath.c_str());
    return 2;
  }
  // The reviewed semantics offences: view, language and node, then the reason (tab-separated).
  std::vector<std::string> allowed;
  if (semantics) {
    const auto allowedLines = host::reviewLines(allowedPath);
    if (!allowedLines) {
      std::fprintf(stderr, "zandrel render: cannot read the allowed semantics offences in %s\n", allowedPath.c_str());
      return 2;
    }
    for (const auto& line : *allowedLines) {
      // The third tab ends the node field: "settings\t*\tbutton\treason" is kept as
      // "settings\t*\tbutton". A line without a third tab is kept whole, since substr then takes
      // everything.
      const size_t third = line.find('\t', line.find('\t', line.find('\t') + 1) + 1);
      allowed.push_back(line.substr(0, third));
    }
  }
  // From here on the run may write. The phone is started once, in the parent, and the drawing
  // processes forked later inherit what was installed.
  startPhone();
  try {
    if (pictures) platform::makeOutputDirectory(outDir);
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "zandrel render: cannot make %s: %s\n", outDir.c_str(), e.code().message().c_str());
    return 2;
  }
  // unaccepted, misplaced, failed, missing, offending and undrawn decide the exit code; views,
  // nodes, controls and offences are only printed.
  int views = 0, unaccepted = 0, failed = 0, missing = 0, nodes = 0, controls = 0, offences = 0, offending = 0,
      misplaced = 0, undrawn = 0;
  // Every value a view's usage offers is one of its choices, or the listing would pass over it.
  if (everyOption) {
    for (const auto* view : registry().all()) {
      for (const auto& offer : view->undrawnOffers()) {
        std::printf("  %s: offers %s, which is none of its choices\n", view->name.c_str(), offer.c_str());
        ++undrawn;
      }
    }
  }
  for (const auto* view : registry().all()) {
    // The first variant is the empty list, the view as it draws without options, so there is at
    // least one picture of a view. --every-option adds the view's choices behind it.
    std::vector<std::vector<std::string>> variants{{}};
    if (everyOption && view->buildWithOptions) {
      for (auto& v : view->choiceVariants()) variants.push_back(std::move(v));
    }
    for (const auto& options : variants) {
      ++views;
      std::string name = view->name, file = view->name;
      // For the view tracker with the options --tab friends, name becomes "tracker --tab friends"
      // for the messages and file "tracker.tab.friends". In German the picture is then
      // tracker.tab.friends.de.png, so the variants of one view do not overwrite each other.
      for (const auto& option : options) {
        name += " " + option;
        file += "." + (option.rfind("--", 0) == 0 ? option.substr(2) : option);
      }
      const std::string out = outDir + "/" + file + "." + code + ".png";
      const DrawnView d = drawInOwnProcess(*view, options, code, at, pictures ? out : std::string(), semantics, paint);
      // A view that failed is counted once and left out of the other counts: its findings may be
      // incomplete.
      if (!d.drawn) {
        std::fprintf(stderr, "zandrel render: %s: %s\n", name.c_str(), d.failure.c_str());
        ++failed;
        continue;
      }
      std::printf("%s (%d x %d)\n", pictures ? out.c_str() : name.c_str(), d.width, d.height);
      for (const auto& text : d.cut) {
        // Accepted by the view's name: the cut is the text's, whichever option shows it.
        std::string line = view->name + "\t" + code + "\t" + text;
        bool ok = false;
        // The whole line has to be equal, view, language and text. Unlike the layout list, the
        // accepted cuts know no star and carry no reason.
        for (const auto& a : accepted) ok = ok || a == line;
        std::printf("  %s: cut text \"%s\"%s\n", name.c_str(), text.c_str(), ok ? " (accepted)" : "");
        if (!ok) ++unaccepted;
      }
      for (const auto& text : d.missing) {
        std::printf("  %s: no glyph for %s\n", name.c_str(), text.c_str());
        ++missing;
      }
      for (const auto& offence : d.offences) {
        // Judged by the view's name without its options, so one accepted line covers the offence
        // in all the view's variants.
        const bool ok = host::isAcceptedLayout(*layoutLines, view->name, code, offence);
        std::printf("  %s: %s%s\n", name.c_str(), host::describeLayoutOffence(offence).c_str(), ok ? " (accepted)" : "");
        if (!ok) ++misplaced;
      }
      nodes += d.nodes;
      controls += d.controls;
      for (size_t k = 0; k < d.offenceNodes.size(); ++k) {
        // A line for every language ("*") holds in each, as the offence it names does.
        auto isAllowed = [&](const std::string& language) {
          // Rebuilt in the form the list's lines were cut to, so that a plain comparison is
          // enough.
          const std::string line = view->name + "\t" + language + "\t" + d.offenceNodes[k];
          return std::find(allowed.begin(), allowed.end(), line) != allowed.end();
        };
        const bool ok = isAllowed(code) || isAllowed("*");
        std::printf("  %s: semantics: %s: %s%s\n", name.c_str(), d.offenceNodes[k].c_str(), d.offenceReasons[k].c_str(),
                    ok ? " (allowed)" : "");
        // Allowed offences are still printed and counted; the ones not allowed are counted a
        // second time in offending, and those fail the listing.
        ++offences;
        if (!ok) ++offending;
      }
    }
  }
  if (semantics)
    std::printf("semantics in %s: %d nodes, %d controls, %d offences, %d not allowed\n", code.c_str(), nodes, controls,
                offences, offending);
  std::printf(
      "%d views in %s, %d texts cut and not accepted, %d texts under a control, out of view or breaking a word or controls off the screen and not "
      "accepted, %d characters without a glyph, %d views failed\n",
      views, code.c_str(), unaccepted, misplaced, missing, failed);
  if (undrawn) std::printf("%d option values offered and not drawn\n", undrawn);
  // 1 when the listing found something that is not accepted, 0 when all is accepted or nothing was
  // found. Refused input and unreadable lists left earlier with 2, so a caller can tell a finding
  // from a wrong call.
  return unaccepted || misplaced || failed || missing || offending || undrawn ? 1 : 0;
}

// The order pictures draw shuffled lists in: the same in every run and in `--all`.
constexpr uint32_t kPictureShuffleSeed = 2026;

// The screen a picture of a view opens on, as the app's splash would prepare it: the
// onboarding's pages, the tracker, settings and Qibla tabs and their views, the prayers tab's
// calendar sheet, else the prayers tab.
tessarin::FirstScreen firstScreenOf(std::string_view view) {
  using tessarin::FirstScreen;
  // Compares the beginning of the name, so "onboarding-v9.why-zandrel" counts as onboarding. None
  // of the prefixes begins another, so the order of the tests does not matter; a name that matches
  // none gets the prayers tab.
  auto starts = [view](std::string_view prefix) { return view.substr(0, prefix.size()) == prefix; };
  if (starts("onboarding")) return FirstScreen::onboarding;
  if (starts("tracker")) return FirstScreen::tracker;
  if (starts("settings")) return FirstScreen::settings;
  if (starts("calendar-sheet")) return FirstScreen::calendarSheet;
  if (starts("qibla")) return FirstScreen::qibla;
  return FirstScreen::prayers;
}

// The page of that screen the view opens on, where it has a warm-up of its own (the onboarding's
// by its step's name).
std::string firstPageOf(std::string_view view) {
  static constexpr std::pair<std::string_view, std::string_view> kPages[] = {
      {"onboarding-v9.why-zandrel", "whyZandrel"}, {"onboarding-v9.mosque-radar-try", "mosqueRadarTry"},
      {"onboarding-v4.motivation", "v4Motivation"}, {"qibla.update-prompt", "updatePrompt"},
      {"tracker.old", "old"}};
  // The full name has to match here, unlike in firstScreenOf. A view that is not in the table gets
  // an empty page name, that is, no page of its own to warm up.
  for (const auto& [name, page] : kPages) {
    if (view == name) return std::string(page);
  }
  return "";
}

// The phone as `app` plays it, for a view that is drawn (a refused command writes nothing): the
// native side's answers on the app's channels, the vendors' recording stand-ins and the remote
// configuration, so a view reaches what the app would; the mosque map as the phone draws it,
// journalling nothing.
struct PlayedPhone {
  // Views that ask the mosque-times service find ours; a view is drawn without it all the same.
  // Started only for a view that is drawn: a refused command writes nothing (the service keeps
  // its keys in the data directory).
  std::unique_ptr<host::LocalMasjidTimes> masjidTimes;
  // The new-country welcome's flags, from ours; a view is drawn without them all the same.
  std::unique_ptr<host::FlagImageService> flagImages;

  void start() {
    // The native side goes in first and the services last. Whatever is installed here is installed
    // for the process, which is why render calls start() once and only after the arguments have
    // been accepted.
    host::installNativeHost();
    // static, because the answers it installs are used until the process ends, while the
    // PlayedPhone is a local of render.
    static host::ScreenTimeHost screenTime;
    screenTime.install();
    host::installVendorStandIns({});
    host::installHostFlagAnswers({});
    host::installMasjidMapHost({.journal = false});
    // A service that cannot start leaves its pointer null, and the command goes on. The two have a
    // try of their own each, so the first one's failure does not keep the second from starting.
    try {
      masjidTimes = host::LocalMasjidTimes::startUnlessConfigured();
    } catch (const std::exception&) {
    }
    try {
      flagImages = host::FlagImageService::startUnlessConfigured();
    } catch (const std::exception&) {
    }
  }
};

// `render VIEW --help`: the view's own options, then those every view takes.
int printViewUsage(const ui::raster::RenderableView& view) {
  std::printf("usage: zandrel render %s [options]\n\n%s\n\n", view.name.c_str(), view.description.c_str());
  if (view.optionsUsage.empty()) {
    std::puts("The view has no options of its own.");
  } else {
    std::printf("the view's options:\n%s", view.optionsUsage.c_str());
  }
  // Takes the general usage from its "options:" heading on and so leaves out the part about --all,
  // which does not concern one view.
  const std::string usage(kRenderUsage);
  std::printf("\n%s", usage.substr(usage.find("options:\n")).c_str());
  return 0;
}

// One view's picture as the options ask it.
struct ViewRequest {
  // What readViewOptions collects and buildView and drawRequested use up. Both of those get it by
  // reference and change it: buildView appends words to viewOptions, drawRequested fills in a
  // missing locale.
  ui::raster::RenderOptions options;
  std::string out;
  // A moment asked for (--advance, --at-ms) is drawn as it is; else the view once it has settled.
  bool rtl = false, semantics = false, json = false, moment = false;
  // Words that the shared options do not know, in their order, for the view's own builder to
  // judge.
  std::vector<std::string> viewOptions;
  // language picks the catalogue the texts are drawn from, locale the language the device is set
  // to. They are kept apart because they can differ: --lang de --locale en-US draws German texts
  // on a phone set to English.
  std::optional<std::string> language;
  std::optional<std::string> locale;
};

// The options after the view's name into `r`; the exit code when the command ends with them (a
// refusal).
std::optional<int> readViewOptions(const std::vector<std::string_view>& args, const ui::raster::RenderableView& view,
                                   ViewRequest& r) {
  auto bad = [](std::string_view what, std::string_view value) {
    return host::refuse("render", "bad " + std::string(what) + " " + host::quotedValue(value));
  };
  auto& options = r.options;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string_view a = args[i];
    // Moves i on to the value. A missing one comes back as an empty view, which the range and
    // format tests then refuse along with other bad values, so there is no separate message for
    // it.
    auto value = [&]() -> std::string_view { return i + 1 < args.size() ? args[++i] : std::string_view(); };
    if (a == "-o" || a == "--out") {
      std::string_view v = value();
      if (auto why = host::outputFileProblem(a, v)) return host::refuse("render", *why);
      r.out = std::string(v);
    } else if (a == "--size") {
      std::string_view v = value();
      size_t x = v.find('x');
      double w = 0, h = 0;
      // "393x852" is split at the first x into 393 and 852. Both sides have to be above 0 and at
      // most 5000 points, which bounds the memory an image takes together with the limit of 8 on
      // the pixel ratio.
      if (x == std::string_view::npos || !parseNumber(v.substr(0, x), w) || !parseNumber(v.substr(x + 1), h) || w <= 0 ||
          h <= 0 || w > 5000 || h > 5000)
        return bad("size", v);
      options.view.size = {w, h};
    } else if (a == "--dpr") {
      std::string_view v = value();
      double d = 0;
      if (!parseNumber(v, d) || d <= 0 || d > 8) return bad("pixel ratio", v);
      options.view.devicePixelRatio = d;
    } else if (a == "--safe-area") {
      std::string_view v = value();
      size_t comma = v.find(',');
      double top = 0, bottom = 0;
      if (comma == std::string_view::npos || !parseNumber(v.substr(0, comma), top) ||
          !parseNumber(v.substr(comma + 1), bottom) || top < 0 || bottom < 0)
        return bad("safe area", v);
      // Both insets get the same values, top and bottom; left and right stay 0.
      options.view.padding = options.view.viewPadding = ui::EdgeInsets::only(0, top, 0, bottom);
    } else if (a == "--at") {
      core::DateTime moment;
      if (auto why = host::readMoment(a, i + 1 < args.size() ? std::optional(args[++i]) : std::nullopt, moment))
        return host::refuse("render", *why);
      options.at = moment;
    } else if (a == "--advance" || a == "--at-ms") {
      std::string_view v = value();
      double ms = 0;
      if (!parseNumber(v, ms) || ms < 0 || ms > 600000) return bad("duration", v);
      // Kept in whole microseconds so that fractions of a millisecond survive: 16.5 becomes 16500.
      // The limit above is 600000 ms, ten minutes.
      options.advance = core::Duration::microseconds(int64_t(ms * 1000));
      r.moment = true;
    } else if (a == "--locale") {
      std::string_view v = value();
      // Only the form is checked here, 2 to 8 letters, hyphens or underscores; "en-US" passes.
      // Whether the app has a catalogue for it is not asked, since a device can be set to a
      // language the app lacks.
      if (v.size() < 2 || v.size() > 8 || v.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_") != std::string_view::npos)
        return bad("locale", v);
      r.locale = std::string(v);
    } else if (a == "--letter-spacing") {
      std::string_view v = value();
      double d = 0;
      if (!parseNumber(v, d) || d < 0 || d > 10) return bad("letter spacing", v);
      options.view.letterSpacing = d;
    } else if (a == "--rtl") {
      r.rtl = true;
    } else if (a == "--semantics") {
      r.semantics = true;
    } else if (a == "--json") {
      r.json = true;
    } else if (a == "--lang") {
      std::string_view v = value();
      if (!tessarin::isSupportedLocale(ui::Locale(std::string(v)))) return bad("language", v);
      r.language = std::string(v);
    } else if (a == "--web" && std::string_view(args[0]) == "shield") {
    } else if (view.buildWithOptions) {
      // Words are passed on one at a time, a value like its option: --tab friends adds two
      // entries. A misspelt option also ends up here for such a view, and it is left to the view's
      // builder to refuse it.
      r.viewOptions.emplace_back(a);
    } else {
      return host::refuse("render", "unknown option " + host::quotedValue(a) + " (zandrel render --help)");
    }
  }
  if (r.json && !r.semantics) return host::refuse("render", "--json goes with --semantics");
  if (!r.semantics) {
    // The path is tested again after the loop because it may be the default, which no option has
    // checked. With --semantics no file is written, so the path does not matter.
    if (auto why = host::outputFileProblem("-o", r.out)) return host::refuse("render", *why);
  }
  // Right to left is drawn in Arabic unless a language is named.
  if (r.rtl && !r.language) r.language = "ar";
  return std::nullopt;
}

// The view's widget in the language and direction asked for.
ui::WidgetPtr buildView(const ui::raster::RenderableView& view, ViewRequest& r) {
  if (view.buildWithOptions) {
    // A view with options of its own builds its frame in the language itself (its app would
    // override a catalogue put around it).
    if (r.rtl) r.viewOptions.emplace_back("--rtl");
    if (r.language) r.viewOptions.insert(r.viewOptions.end(), {"--lang", *r.language});
    return view.buildWithOptions(r.viewOptions);
  }
  ui::WidgetPtr root = view.build();
  // Wrapped before the catalogue, so that it ends up nearer to the view than the direction
  // inLanguage adds. --rtl --lang en is therefore laid out right to left with English texts.
  if (r.rtl) root = ui::Directionality({.textDirection = ui::TextDirection::rtl, .child = root});
  if (r.language) root = inLanguage(root, *r.language);
  return root;
}

// Draws the view once it has settled (or at the moment asked for) into its picture, or prints
// what a screen reader meets in it.
int drawRequested(ui::WidgetPtr root, const std::string& name, ViewRequest& r) {
  // A copy, as the settings below complete what the options left open. Their order counts: the
  // locale has to be known before the clock format is chosen, and both before warmUpFirstScreen
  // reads the view's settings.
  ui::raster::RenderOptions o = r.options;
  o.settle = !r.moment;
  o.prepare = prepareAppServices;
  auto& locale = r.locale;
  const auto& language = r.language;
  // A language without a locale sets the device too: --lang de alone gives a German phone. A
  // locale that was named is not touched.
  if (!locale && language) locale = *language;
  if (!locale && r.rtl) locale = "ar";
  if (locale) o.view.locales = {ui::Locale::parse(*locale)};
  // With a locale its clock convention is asked for, without one the machine's.
  o.view.alwaysUse24HourFormat = locale ? platform::Device::uses24HourTime(*locale) : platform::Device::uses24HourTime();
  // The app draws every screen after its splash, which prepares the first one's frame.
  ui::raster::installRasterBackend();
  // The warm-up's language is the catalogue's, else the device's, else English. It gets a pointer
  // to the settings the view is about to be drawn with, so it has to come after them and before
  // renderToImage.
  tessarin::warmUpFirstScreen(&o.view, language.value_or(locale ? *locale : "en"), firstScreenOf(name),
                              firstPageOf(name));
  if (r.semantics) {
    // The language's own direction unless --rtl says right to left.
    const auto direction =
        r.rtl || language.value_or(locale.value_or("")) == "ar" ? ui::TextDirection::rtl : ui::TextDirection::ltr;
    std::string text;
    // The report is made while the tree is alive and kept in text, then printed after the render
    // has ended. The image itself is thrown away, and without --lang the report is headed "en".
    o.inspect = [&](ui::RenderObject& view) { text = semanticsReport(view, name, language.value_or("en"), direction, r.json); };
    (void)ui::raster::renderToImage(root, o);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    return 0;
  }
  auto image = ui::raster::renderToImage(root, o);
  image.writePng(r.out);
  std::printf("%s (%d x %d)\n", r.out.c_str(), image.width, image.height);
  return 0;
}

// Everything that can be refused is looked at before phone.start(), since starting the services
// may write. Help, an unknown view and bad options therefore leave the data directory alone.
int render(const std::vector<std::string_view>& args) {
  // The views' own debug lines would mix with the listing.
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  // Lives until the function returns, and so do the services it holds: they have to be there while
  // the view is built and drawn.
  PlayedPhone phone;
  // The partner carousel shuffles on every load, as on the phone; a picture keeps one order.
  tessarin::usePictureShuffleSeed(kPictureShuffleSeed);
  // renderAll gets the start as a function and calls it after its own checks, for the same reason
  // as below.
  if (!args.empty() && args[0] == "--all") return renderAll(args, [&phone] { phone.start(); });
  if (args.empty()) return host::refuse("render", "give a view (zandrel render --help lists them)");
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(kRenderUsage, stdout);
    listViews(stdout);
    return 0;
  }
  std::string name(args[0]);
  // The website shield is the shield's own option.
  if (name == "shield" && std::find(args.begin() + 1, args.end(), std::string_view("--web")) != args.end()) {
    // Only the name changes. args[0] stays "shield", and by that readViewOptions knows that --web
    // belongs here and passes over it; the default file also stays shield.png.
    name = "shield_web";
  }
  const ui::raster::RenderableView* view = registry().find(name);
  if (!view) {
    return host::refuse("render", "no view named " + host::quotedValue(name) + " (zandrel render --help lists them)");
  }
  // Help wins wherever it stands after the view's name, before the other options are checked, so
  // it is shown even next to a wrong one.
  if (std::any_of(args.begin() + 1, args.end(), [](std::string_view a) { return a == "--help" || a == "-h"; }))
    return printViewUsage(*view);
  ViewRequest request;
  // Starts from the view's defaults, so an option that is not given keeps the view's own size,
  // pixel ratio or moment.
  request.options = view->defaults;
  request.out = std::string(args[0]) + ".png";
  if (auto done = readViewOptions(args, *view, request)) return *done;
  phone.start();
  registerAppAssets();
  ui::WidgetPtr root;
  try {
    root = buildView(*view, request);
  } catch (const core::ArgumentError& e) {
    // A view's builder throws ArgumentError for an option it does not take. That is the caller's
    // mistake and is refused like the options read here; errors while drawing go through fail
    // below.
    return host::refuse("render", e.what());
  }
  try {
    return drawRequested(root, name, request);
  } catch (const std::exception& e) {
    return host::fail("render", e.what());
  }
}

// Bad input gets one line and exit code 2, before anything is opened or written.
int today(const std::vector<std::string_view>& args) {
  // Fields that no option fills stay empty, and runToday falls back to what is stored. The options
  // are checked one by one in the loop; the rules about two of them together follow it, when all
  // are known.
  tessarin::TodayRequest request;
  bool json = false;
  auto bad = [](const std::string& message) { return host::refuse("today", message); };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    // Tells a missing value, nullopt, from an empty one, so the messages can say that the option
    // needs something.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kTodayUsage, stdout);
      return 0;
    } else if (a == "--json") {
      json = true;
    } else if (a == "--lat" || a == "--lon") {
      double d = 0;
      if (auto why = host::readCoordinate(a, value(), d)) return bad(*why);
      (a == "--lat" ? request.latitude : request.longitude) = d;
    } else if (a == "--method") {
      auto v = value();
      int64_t n = 0;
      if (!v) return bad("--method needs a number");
      // Two steps with two messages: text that is not a whole number, then a number that names no
      // method.
      if (!parseInteger(*v, n)) return bad("method " + host::quotedValue(*v) + " is not a whole number");
      if (!tessarin::knowsMethod(n)) return bad("there is no calculation method " + std::string(*v) + " (the methods are 0 to 24)");
      request.method = n;
    } else if (a == "--date") {
      auto v = value();
      if (!v) return bad("--date needs a day, YYYY-MM-DD");
      auto day = host::parseDay(*v);
      if (!day) return bad(host::quotedValue(*v) + " is not a day of the calendar (YYYY-MM-DD)");
      // A day can exist in the calendar and still lie outside the range the host accepts, so it is
      // tested separately from its form.
      if (auto why = host::dayOutsideCalendar(*day, std::string(*v))) return bad(*why);
      request.date = mirvex::DateComponents{day->year, day->month, day->day};
    } else if (a == "--tz") {
      auto v = value();
      if (!v) return bad("--tz needs a time-zone name");
      if (!core::TimeZone::find(*v)) return bad("unknown time zone " + host::quotedValue(*v));
      request.timeZone = std::string(*v);
    } else if (a == "--at") {
      auto v = value();
      core::DateTime at;
      if (auto why = host::readMoment(a, v, at)) return bad(*why);
      if (auto why = host::momentOutsideCalendar(at, "--at " + std::string(*v))) return bad(*why);
      request.at = at;
    } else {
      return bad("unknown option " + host::quotedValue(a) + " (zandrel today --help)");
    }
  }
  // Half a place would otherwise be completed from nowhere: a latitude has no meaning without its
  // longitude.
  if (request.latitude.has_value() != request.longitude.has_value()) return bad("give --lat and --lon together");
  if (request.date && request.at) return bad("give --date or --at, not both");
  // The phone's one clock: $TZ before the place's zone, as for every other command.
  if (!request.timeZone) request.timeZone = host::environmentZone();

  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  runtime::Loop loop;
  runtime::Future<tessarin::TodayOutcome> f = tessarin::runToday(request);
  // The loop has to be told to stop, as it does not know what it is run for. A future that is done
  // already skips run(), because its stop() may have come before the loop started.
  f.onComplete([&loop](const runtime::Future<tessarin::TodayOutcome>&) { loop.stop(); });
  if (!f.isDone()) loop.run();
  try {
    tessarin::TodayOutcome outcome = f.get();
    // No report means that no place was given and none is stored. The input was well formed, so
    // this ends with 1 and not with the 2 of a refusal.
    if (!outcome.report) {
      std::fputs("zandrel today: no place is stored yet; give one with --lat L --lon L\n", stderr);
      return 1;
    }
    if (json) {
      std::printf("%s\n", outcome.report->toJson().dump(2).c_str());
    } else {
      std::fputs(outcome.report->toText().c_str(), stdout);
    }
    return 0;
  } catch (const std::exception& e) {
    return host::fail("today", e.what());
  }
}

constexpr const char* kLocationUsage =
    "usage: zandrel location <set|show|clear|refresh> [options]\n"
    "\n"
    "The device's location as the host plays it for the app (the data directory's\n"
    "simulated-position.json), and the app's automatic location update.\n"
    "\n"
    "  set --lat L --lon L [--accuracy M] [--permission P] [--dialog P] [--services on|off]\n"
    "                 where the device is; P is notDetermined, denied, restricted,\n"
    "                 authorizedWhenInUse (the default) or authorizedAlways; --dialog is what\n"
    "                 the user answers the permission dialog\n"
    "  show           the stored device and the place the geocoder names there\n"
    "  clear          forget it (the device has no fix)\n"
    "  refresh [--lat L --lon L] [--json]\n"
    "                 the app's automatic update: the fix, its city and country stored in the\n"
    "                 preferences (then `zandrel today` uses them); --lat/--lon place the\n"
    "                 device for this run only\n";

// The place the host's geocoder names at a point, as one line.
std::string placeLine(double lat, double lon) {
  auto places = platform::LocationHost::placemarksAt(lat, lon);
  // An empty list is an ordinary answer, for example at sea, and has to be caught before the first
  // entry is read.
  if (places.empty()) return "no town within 100 km";
  return places[0].locality + ", " + places[0].country + " (" + places[0].isoCountryCode + ")";
}

int location(const std::vector<std::string_view>& args) {
  auto bad = [](const std::string& message) { return host::refuse("location", message); };
  if (args.empty()) return bad("give set, show, clear or refresh (zandrel location --help)");
  std::string_view verb = args[0];
  if (verb == "--help" || verb == "-h") {
    std::fputs(kLocationUsage, stdout);
    return 0;
  }
  if (verb != "set" && verb != "show" && verb != "clear" && verb != "refresh") {
    return bad("unknown verb " + host::quotedValue(verb) + " (zandrel location --help)");
  }
  std::optional<platform::SimulatedPosition> stored;
  try {
    stored = platform::SimulatedPosition::load();
  } catch (const std::exception& e) {
    // An unreadable file must not block the two verbs that get rid of it: set goes on from an
    // empty device and writes a new one, clear deletes it. show and refresh need its content and
    // refuse.
    if (verb != "set" && verb != "clear") return bad(std::string(e.what()) + " (zandrel location clear forgets it)");
  }
  // set works on the stored device, so options that are not given keep their old values: set
  // --permission denied leaves the place where it was. For the first set, or after an unreadable
  // file, the defaults apply.
  platform::SimulatedPosition device = stored.value_or(platform::SimulatedPosition{});
  bool json = false;
  // Kept apart from the device until the loop is over, so that a latitude given alone is refused
  // and does not mix with a stored longitude.
  std::optional<double> lat, lon;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string_view a = args[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    bool setting = verb == "set";
    if (a == "--lat" || a == "--lon") {
      if (!setting && verb != "refresh") return bad(std::string(a) + " is for set and refresh");
      double d = 0;
      if (auto why = host::readCoordinate(a, value(), d)) return bad(*why);
      (a == "--lat" ? lat : lon) = d;
    } else if (setting && a == "--accuracy") {
      auto v = value();
      double d = 0;
      if (!v || !parseNumber(*v, d) || !std::isfinite(d) || d < 0) return bad("--accuracy needs metres, 0 or more");
      device.accuracy = d;
    } else if (setting && (a == "--permission" || a == "--dialog")) {
      auto v = value();
      auto p = v ? platform::locationAuthorizationFromString(*v) : std::nullopt;
      if (!p) return bad(std::string(a) + " needs notDetermined, denied, restricted, authorizedWhenInUse or authorizedAlways");
      (a == "--permission" ? device.authorization : device.dialogAnswer) = *p;
    } else if (setting && a == "--services") {
      auto v = value();
      if (!v || (*v != "on" && *v != "off")) return bad("--services needs on or off");
      device.servicesEnabled = *v == "on";
    } else if (verb == "refresh" && a == "--json") {
      json = true;
    } else {
      return bad("unknown option " + host::quotedValue(a) + " for " + std::string(verb) + " (zandrel location --help)");
    }
  }
  if (lat.has_value() != lon.has_value()) return bad("give --lat and --lon together");
  // One test is enough: the line before made sure that both are there or neither.
  if (lat) {
    device.latitude = lat;
    device.longitude = lon;
  }

  try {
    if (verb == "clear") {
      std::puts(platform::SimulatedPosition::clear() ? "The device's location is forgotten." : "No location was stored.");
      return 0;
    }
    if (verb == "set") {
      // Looks at the merged device, so the place may come from this call or from an earlier one.
      if (!device.latitude) return bad("give the place with --lat L --lon L");
      platform::SimulatedPosition::store(device);
    }
    // set goes on into the output of show, and prints the device as it has just been stored.
    if (verb == "set" || verb == "show") {
      if (verb == "show" && !stored) {
        std::puts("No location is stored: the device has no fix (zandrel location set --lat L --lon L).");
        return 0;
      }
      std::printf("%s\n", device.toJson().dump(2).c_str());
      if (device.latitude) std::printf("Nearest town: %s\n", placeLine(*device.latitude, *device.longitude).c_str());
      return 0;
    }
    // refresh
    tessarin::ZandrelLogger::setConsole([](std::string_view) {});
    runtime::Loop loop;
    // Gets the device with the place from --lat and --lon by value of this run: nothing here calls
    // store for refresh, so the next command meets the stored position again.
    runtime::Future<tessarin::LocationRefreshReport> f = tessarin::runLocationRefresh(device);
    f.onComplete([&loop](const runtime::Future<tessarin::LocationRefreshReport>&) { loop.stop(); });
    if (!f.isDone()) loop.run();
    tessarin::LocationRefreshReport report = f.get();
    if (json) {
      std::printf("%s\n", report.toJson().dump(2).c_str());
    } else {
      std::fputs(report.toText().c_str(), stdout);
    }
    return 0;
  } catch (const std::exception& e) {
    return host::fail("location", e.what());
  }
}

// The enumeration value of a name ("checkpointsAtEndOnly"), if it is one.
template <class E>
std::optional<E> enumValue(std::string_view name) {
  const auto& values = tessarin::HapticEnum<E>::values;
  // The position in the list becomes the enumerator, so HapticEnum's names have to stand in the
  // order of the enumeration, which has to count from 0 without gaps: the third name gives E(2).
  // The comparison is exact, capitals included.
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i] == name) return E(i);
  }
  return std::nullopt;
}

// Bad input gets one line and exit code 2, before anything is opened or written.
int haptics(const std::vector<std::string_view>& args) {
  auto bad = [](const std::string& message) { return host::refuse("haptics", message); };
  // Answers an empty command line and a request for help, so args[0] can be read from here on.
  if (auto done = host::usageOrHelp("haptics", args, kHapticsUsage)) return *done;
  if (args[0] != "play") return bad("unknown command " + host::quotedValue(args[0]) + " (zandrel haptics --help)");
  if (args.size() < 2) return bad("play needs a pattern (zandrel haptics --help)");
  tessarin::HapticsPlayRequest request;
  request.pattern = std::string(args[1]);
  const auto& names = tessarin::hapticsPlayPatterns();
  if (std::find(names.begin(), names.end(), args[1]) == names.end())
    return bad("unknown pattern " + host::quotedValue(request.pattern) + " (zandrel haptics --help)");
  bool json = false;
  for (size_t i = 2; i < args.size(); ++i) {
    std::string_view a = args[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (a == "--json") {
      json = true;
    } else if (a == "--vibrate-off") {
      request.enabled = false;
    } else if (a == "--no-vibrator") {
      request.capabilities.hasVibrator = false;
    } else if (a == "--no-amplitude") {
      request.capabilities.hasAmplitudeControl = false;
    } else if (a == "--count") {
      auto v = value();
      int64_t n = 0;
      // Whole numbers from 0 to 5: "6" and "2.5" are refused with the same message.
      if (!v || !parseInteger(*v, n) || n < 0 || n > 5) return bad("--count needs the day's completed prayers, 0 to 5");
      request.count = n;
    } else if (a == "--mode") {
      auto v = value();
      // The conditional keeps a missing value from being read. It gives nullopt as an unknown name
      // does, and the message then quotes an empty text.
      auto mode = v ? enumValue<tessarin::ProgressHapticMode>(*v) : std::nullopt;
      if (!mode) return bad("unknown progress mode " + host::quotedValue(std::string(v.value_or(""))));
      request.mode = mode;
    } else if (a == "--style") {
      auto v = value();
      auto style = v ? enumValue<tessarin::DayCompletionCheckpointStyle>(*v) : std::nullopt;
      if (!style) return bad("unknown day-completion style " + host::quotedValue(std::string(v.value_or(""))));
      request.style = style;
    } else if (a == "--hold-pattern") {
      auto v = value();
      auto hold = v ? enumValue<tessarin::PrayerHoldPattern>(*v) : std::nullopt;
      if (!hold) return bad("unknown hold pattern " + host::quotedValue(std::string(v.value_or(""))));
      request.holdPattern = hold;
    } else {
      return bad("unknown option " + host::quotedValue(a) + " (zandrel haptics --help)");
    }
  }

  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  try {
    std::map<std::string, platform::PrefValue> stored;
    {
      // A loop of its own for the one read, in a block so that it is gone before playHaptics runs
      // on its virtual clock.
      runtime::Loop loop;
      auto f = tessarin::readStoredPreferences();
      f.onComplete([&loop](const auto&) { loop.stop(); });
      if (!f.isDone()) loop.run();
      stored = f.get();
    }
    // The preferences are handed over as a copy in memory; the options change the tuning there,
    // and nothing here writes it back. The result holds the requests to the motor with the time of
    // each.
    tessarin::HapticsPlayOutcome outcome = tessarin::playHaptics(request, std::move(stored));
    // No loop runs now: each line is written at once.
    for (const auto& e : outcome.entries) platform::HapticsJournal::append(e.event);
    if (json) {
      core::Json j = {{"pattern", request.pattern}, {"tuning", outcome.tuning}, {"completedAtMs", outcome.completedAtMs}};
      j["timeline"] = core::Json::array();
      for (const auto& e : outcome.entries) {
        core::Json entry = e.event.toJson();
        // The event's own JSON with the virtual time added. The journal lines above hold the event
        // without it.
        entry["atMs"] = e.atMs;
        j["timeline"].push_back(std::move(entry));
      }
      std::printf("%s\n", j.dump(2).c_str());
    } else {
      std::printf("%s (%s)\n", request.pattern.c_str(), outcome.tuning.c_str());
      if (outcome.entries.empty()) std::puts("  nothing played");
      for (const auto& e : outcome.entries) std::printf("%s\n", tessarin::describeHapticEntry(e).c_str());
      // The same six-wide column for the milliseconds whatever the number. The cast makes the
      // argument fit %lld on platforms where a 64-bit integer is a long.
      std::printf("%6lld ms  done\n", (long long)outcome.completedAtMs);
    }
    return 0;
  } catch (const std::exception& e) {
    return host::fail("haptics", e.what());
  }
}

}  // namespace

namespace {

// Picks the command by its first word and gives it the words after it. help and version are
// answered before the phone's system is set up. Commands that share the phone's clock go through
// the block below, which takes --tz and --hours out of their words first.
int dispatch(int argc, char** argv) {
  if (argc < 2) return host::refuse("", "give a command (zandrel --help)");
  std::string_view cmd = argv[1];
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (cmd == "version" || cmd == "--version") {
    std::printf("zandrel %s\n", ZANDREL_VERSION);
    return 0;
  }
  // Every command plays the one phone's system; app and support take --os for another.
  host::playPhoneSystem();
  // The commands that play the phone share its one clock: "--tz ZONE" becomes the TZ every
  // part of the run reads, this process's and the extension programs' it starts.
  if (cmd == "app" || cmd == "render" || cmd == "widget" || cmd == "watch" || cmd == "activities" ||
      cmd == "screentime" || cmd == "notifications" || cmd == "alarms" || cmd == "nudge") {
    // A vector of its own, from which the two take... functions can remove their options, so that
    // the command's parser does not meet them as unknown.
    std::vector<std::string_view> args(argv + 2, argv + argc);
    std::optional<std::string> zone;
    if (cmd != "notifications") {  // its schedule has a --tz of its own
      if (auto why = host::takeTimeZoneOption(args, zone)) return host::refuse(std::string(cmd), *why);
    }
    // Overwrites a TZ that is already set, as the option is the stronger wish. It has to happen
    // before the clock is applied and before the command starts, because both read the variable.
    if (zone) setenv("TZ", zone->c_str(), 1);
    if (auto why = host::takeHoursOption(args)) return host::refuse(std::string(cmd), *why);
    // app applies the clock itself once its data directory and place are known; a view drawn
    // at a place of its own takes that place's zone unless TZ names one.
    if (cmd != "app" && cmd != "render") host::applyDeviceClock(std::nullopt);
    if (cmd == "app") return host::appCommand(args);
    if (cmd == "render") return render(args);
    if (cmd == "widget") return host::widgetCommand(args);
    if (cmd == "watch") return host::watchCommand(args);
    if (cmd == "activities") return host::activitiesCommand(args);
    if (cmd == "notifications") return host::notificationsCommand(args);
    if (cmd == "alarms") return host::alarmsCommand(args);
    if (cmd == "nudge") return host::nudgeCommand(args);
    // screentime is what remains: the condition of this block lets nine names in, and the other
    // eight have returned above.
    return host::screenTimeCommand(args);
  }
  if (cmd == "app") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return host::appCommand(args);
  }
  // today reads --tz itself, into its request, and so does not go through the shared block; the
  // process's TZ stays as it was.
  if (cmd == "today") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return today(args);
  }
  if (cmd == "notifications" || cmd == "alarms") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return cmd == "notifications" ? host::notificationsCommand(args) : host::alarmsCommand(args);
  }
  if (cmd == "haptics") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return haptics(args);
  }
  if (cmd == "location") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return location(args);
  }
  if (cmd == "activities") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return host::activitiesCommand(args);
  }
  if (cmd == "weather") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return host::weatherCommand(args);
  }
  if (cmd == "nudge") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return host::nudgeCommand(args);
  }
  if (cmd == "support") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return host::supportCommand(args);
  }
  if (cmd == "simulate") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return host::simulateCommand(args);
  }
  if (cmd == "foldable") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return host::foldableCommand(args);
  }
  if (cmd == "qibla") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return host::qiblaCommand(args);
  }
  if (cmd == "files") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return host::filesCommand(args);
  }
  if (cmd == "native-log") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return host::nativeLogCommand(args);
  }
  if (cmd == "push") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return host::pushCommand(args);
  }
  if (cmd == "render") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return render(args);
  }
  if (cmd == "onboarding") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return host::onboardingCommand(args);
  }
  if (cmd == "onboarding-page") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return host::onboardingPageCommand(args);
  }
  if (cmd == "widget") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return host::widgetCommand(args);
  }
  if (cmd == "watch") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return host::watchCommand(args);
  }
  if (cmd == "mosques") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return host::mosquesCommand(args);
  }
  if (cmd == "screentime") {
    std::vector<std::string_view> args(argv + 2, argv + argc);
    return host::screenTimeCommand(args);
  }
  // An empty command name in the refusal, since the word given is not one.
  return host::refuse("", "unknown command " + host::quotedValue(cmd) + " (zandrel --help)");
}

// A command that reports success although one of its writes did not land would tell the user
// that something was kept which is not: it fails instead. Each file not yet named is named once.
int closeRun(std::string_view command, int code) {
  const auto failed = platform::failedWrites();
  for (const auto& w : failed) {
    // A failure already reported by the part that met it is not repeated, but it still counts for
    // the exit code below.
    if (w.said) continue;
    // The command is a view without a terminating zero of its own, so its length is passed along
    // with the pointer.
    std::fprintf(stderr, "zandrel %.*s: %s\n", int(command.size()), command.data(), host::unwrittenText(w).c_str());
  }
  // A command that failed keeps its own code, so 2 for refused input stays 2. Only a 0 with a
  // failed write turns into 1.
  if (code != 0 || failed.empty()) return code;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The settings for the whole process come before dispatch, because from there on files are
  // created and lines logged: how failed writes behave and are told, who may read new files, and
  // that a log line is said once.
  platform::failWritesPastTheSizeLimit();
  platform::keepCreatedFilesPrivate();
  platform::tellFailedWritesInTheProgram();
  platform::sayEachLogLineOnce();
  // A failure nothing awaited is one diagnostic line like the others, said once however often it
  // comes back, and not at all when the one who met it has said it already.
  runtime::Loop::setFallbackErrorHandler([](std::exception_ptr error, const std::string& context) {
    try {
      // Throwing it again is the way to learn the type behind an exception_ptr: a std::exception
      // has a text to log, anything else is logged as "failed".
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      const std::string text = host::failureText(e);
      if (!platform::saidInALogLine(text)) platform::log(platform::LogLevel::error, context, text);
    } catch (...) {
      platform::log(platform::LogLevel::error, context, "failed");
    }
  });
  // Every command plays a process that may be the first to find the app's preference file
  // unreadable: the tracker's history comes back from its database as the file is set aside.
  tessarin::TrackerStoreRecovery::installPreferenceRecovery();
  // Whatever a command lets through is reported in one line, never an abort.
  const std::string_view command = argc > 1 ? argv[1] : "";
  // Counts as failed until dispatch has returned a code.
  int code = 1;
  try {
    code = dispatch(argc, argv);
  } catch (const std::exception& e) {
    code = host::fail(command, e.what());
  } catch (...) {
    code = host::fail(command, "failed");
  }
  // Runs after success, refusal and a caught exception alike, so a write that failed is named on
  // each of these ways out.
  return closeRun(command, code);
}
