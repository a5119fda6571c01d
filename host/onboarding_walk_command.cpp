// zandrel onboarding walk: a new user's onboarding walked to the main tabs on the played phone, on
// its virtual clock: the app started on an empty data directory (or --home, where a walk that
// stopped goes on), each page passed as its table's answer says, one line per page.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "host/cli_args.h"
#include "host/commands.h"
#include "host/device_clock.h"
#include "host/layout_review.h"
#include "host/masjid_host.h"
#include "host/native_host.h"
#include "host/screen_time_host.h"
#include "host/start_answers.h"
#include "platform/channel_registry.h"
#include "platform/settings.h"
#include "runtime/loop.h"
#include "tessarin/app/onboarding_walk/onboarding_walk.h"
#include "tessarin/app/onboarding_walk/walk_phone.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/foundation/locale.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/renderer.h"

namespace host {

namespace {

namespace walk = tessarin::onboarding_walk;

// The flows and languages listed here are spelled out again in the refusals of
// onboardingWalkCommand; a new one has to be added in each place.
constexpr const char* kWalkUsage =
    "usage: zandrel onboarding walk v9|v8|v4|v5|v3|v2|v1 [--lang CODE] [--path NAME] [--answers FILE]\n"
    "                               [--out-dir DIR] [--home DIR | --keep] [--stop-at STEP] [--json]\n"
    "\n"
    "A new user's onboarding walked to the main tabs on the played phone (London, notifications\n"
    "allowed, location allowed while in use), on its virtual clock: the app starts on an empty\n"
    "data directory, the loading screen opens the flow (v9, v8, v4 and v5 by their experiments'\n"
    "answers, v3 as the offline default, v2 and v1 by the developer menu's route after it), and\n"
    "each page is passed as a user passes it: the screen reader's tap on its answer's labels, or\n"
    "a wait where the page goes on by itself. One line per page: the route, the step, what was\n"
    "tapped, what was stored. Exit 0 once the tabs show (or --stop-at's step), 1 on a page the\n"
    "walk cannot get past (with the labels on screen).\n"
    "\n"
    "  --lang CODE     the device's language (ar, de, en, es, fr, it, nl, tr)\n"
    "  --path NAME     the answers of a way through the flow: default, back-and-forth (each page\n"
    "                  left backwards once, then passed), and the flow's branches (--path list)\n"
    "  --answers FILE  JSON {\"step\": [\"label\", \"@catalogueKey\", \"wait\", \"back\", ...]} over the path's\n"
    "  --out-dir DIR   a picture of each page once it has settled, NN-step.png (with --stop-at, of\n"
    "                  the page it stops on too); a text a picture shows under a control, out of\n"
    "                  view or breaking a word, or a control past the screen's edge, is listed\n"
    "                  under its page and fails the walk unless docs/l10n-review/\n"
    "                  accepted-layout.txt accepts it (place walk-FLOW.STEP)\n"
    "  --home DIR      the data directory (default: a new empty one in the system's temporary\n"
    "                  folder, named in the first line and removed at the end); a walk stopped\n"
    "                  there goes on\n"
    "  --keep          keep the new data directory the walk made\n"
    "  --stop-at STEP  stop, successfully, once that step shows (the resume point stays stored)\n"
    "  --json          the pages as JSON\n";

// What the command line asked for. An empty optional means the option was not given, which the
// command tells apart from a default: no home means a temporary directory, no outDir means no
// pictures. keep and home exclude each other.
struct WalkCommandOptions {
  walk::Flow flow = walk::Flow::v9;
  std::string lang = "en";
  std::string path = "default";
  // Laid over the chosen path's answers step by step, so a file may name just the steps it
  // changes.
  std::optional<walk::Answers> answers;
  std::optional<std::filesystem::path> outDir, home;
  std::optional<std::string> stopAt;
  bool json = false;
  bool keep = false;
};

// The text form of one page. With n = 7 and taps Yes and Next it starts "  7", then gives the
// route, the step and: tapped "Yes", "Next". The number is padded to three places so that the
// columns line up; stored values are printed as compact JSON.
std::string line(size_t n, const walk::PageRecord& p) {
  std::string tapped;
  for (const auto& t : p.tapped) tapped += (tapped.empty() ? "" : ", ") + ("\"" + t + "\"");
  char head[32];
  std::snprintf(head, sizeof head, "%3zu", n);
  return std::string(head) + "  " + p.route + "  " + p.step + (p.backward ? " (back)" : "") + "  tapped " +
         (tapped.empty() ? "nothing" : tapped) + "  stored " + p.stored.dump();
}

}  // namespace

int onboardingWalkCommand(const std::vector<std::string_view>& args) {
  auto bad = [](const std::string& message) { return refuse("onboarding", message); };
  if (args.size() >= 2 && (args[1] == "--help" || args[1] == "-h")) {
    std::fputs(kWalkUsage, stdout);
    return 0;
  }
  WalkCommandOptions o;
  if (args.size() < 2) return bad("walk needs a flow: v9, v8, v4, v5, v3, v2 or v1 (zandrel onboarding walk --help)");
  // The flow is read before the options because --path is checked against that flow's own paths
  // while the options are still being read.
  if (auto f = walk::parseFlow(args[1])) {
    o.flow = *f;
  } else {
    return bad("walk needs a flow: v9, v8, v4, v5, v3, v2 or v1, not " + quotedValue(args[1]));
  }
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // Takes the argument after the option and moves i onto it, so the loop's own ++i then steps
    // past the value. At the end of args it gives nothing and leaves i alone. It does not look at
    // what it takes: "--home --json" makes --json the directory.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kWalkUsage, stdout);
      return 0;
    } else if (a == "--lang") {
      auto v = value();
      if (!v || !tessarin::isSupportedLocale(ui::Locale(std::string(*v))))
        return bad("--lang needs one of ar, de, en, es, fr, it, nl, tr");
      o.lang = std::string(*v);
    } else if (a == "--path") {
      auto v = value();
      // Listing is a command of its own: it prints the names and ends, and options after it are
      // not looked at.
      if (v && *v == "list") {
        for (const auto& p : walk::pathsOf(o.flow)) std::printf("%s\n", p.name.c_str());
        return 0;
      }
      // A name that gets past this check is known to exist in the flow, which is what lets the run
      // dereference pathOf later without testing it.
      if (!v || !walk::pathOf(o.flow, *v)) {
        std::string names;
        for (const auto& p : walk::pathsOf(o.flow)) names += (names.empty() ? "" : ", ") + p.name;
        return bad("--path needs one of the " + std::string(walk::flowName(o.flow)) + " paths: " + names);
      }
      o.path = std::string(*v);
    } else if (a == "--answers") {
      auto v = value();
      if (!v || v->empty()) return bad("--answers needs a JSON file");
      try {
        // The braces matter: with parentheses this line would declare a function named in that
        // takes a pointer to string, not open a file.
        std::ifstream in{std::string(*v)};
        if (!in) return bad("--answers: cannot read " + quotedValue(*v));
        // Bad JSON and a document of the wrong shape both arrive as exceptions and get the same
        // refusal below; a file that cannot be opened has its own.
        o.answers = walk::parseAnswers(core::Json::parse(in));
      } catch (const std::exception& e) {
        return bad("--answers needs a JSON object of step ids and labels: " + std::string(e.what()));
      }
    } else if (a == "--out-dir") {
      auto v = value();
      if (!v || v->empty()) return bad("--out-dir needs a directory");
      o.outDir = std::filesystem::path(*v);
    } else if (a == "--home") {
      auto v = value();
      if (!v || v->empty()) return bad("--home needs a directory");
      o.home = std::filesystem::path(*v);
    } else if (a == "--stop-at") {
      auto v = value();
      if (!v || v->empty()) return bad("--stop-at needs a step id");
      o.stopAt = std::string(*v);
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--keep") {
      o.keep = true;
    } else {
      return bad("unknown option " + quotedValue(a) + " (zandrel onboarding walk --help)");
    }
  }
  // A mistyped step id would otherwise simply never come up during the walk, and the answer meant
  // for it would be lost without a word. It is refused here, before any directory is made.
  if (o.answers)
    for (const auto& [step, answer] : *o.answers)
      if (!walk::isStepOf(o.flow, step))
        return bad("--answers names " + quotedValue(step) + ", no step of the " + std::string(walk::flowName(o.flow)) + " flow");
  // Likewise for --stop-at: a step the flow does not have would never show, and the walk would run
  // on to the tabs.
  if (o.stopAt && !walk::isStepOf(o.flow, *o.stopAt))
    return bad("--stop-at needs a step of the " + std::string(walk::flowName(o.flow)) + " flow, not " + quotedValue(*o.stopAt));
  if (o.keep && o.home) return bad("--keep is for the data directory the walk makes, not --home's");
  // Only an existing path that is something else is refused; a directory that does not exist yet
  // is accepted.
  if (o.outDir && std::filesystem::exists(*o.outDir) && !std::filesystem::is_directory(*o.outDir))
    return bad("--out-dir " + quotedValue(o.outDir->string()) + " is not a directory");

  // What the pictures may show (read first: a walk that cannot check them makes nothing).
  const auto accepted = acceptedLayout(ZANDREL_ACCEPTED_LAYOUT);
  // Exit code 2 keeps this apart from a walk that failed, which ends with 1. Nothing has been
  // created yet, so there is nothing to clean up.
  if (!accepted) {
    std::fprintf(stderr, "zandrel onboarding: cannot read the accepted layout offences in %s\n", ZANDREL_ACCEPTED_LAYOUT);
    return 2;
  }

  // An empty data directory of its own unless one is given.
  std::filesystem::path home;
  if (o.home) {
    home = *o.home;
  } else {
    std::string pattern = (std::filesystem::temp_directory_path() / "zandrel-walk-XXXXXX").string();
    // mkdtemp fills in the X's of pattern in place; home is read from it once that has succeeded.
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "zandrel onboarding: no temporary data directory\n");
      return 1;
    }
    home = pattern;
  }
  std::error_code ec;
  // This serves a --home that names a new path, parents included. For the directory mkdtemp has
  // just made it changes nothing.
  std::filesystem::create_directories(home, ec);
  // The data directory the walk made goes when the walk is over (whatever its end), after
  // everything that writes there: it is declared before them.
  struct Removed {
    // Empty means nothing is to be removed, as with --home or --keep; the destructor then does
    // nothing.
    std::optional<std::filesystem::path> dir;
    bool say = false;
    // Runs on each return below, the early failures included. Locals are destroyed in reverse
    // order, so anything declared after removed is gone before the directory is. The notice is
    // printed even if the removal failed, since the error is dropped.
    ~Removed() {
      if (!dir) return;
      std::error_code ignored;
      std::filesystem::remove_all(*dir, ignored);
      if (say) std::printf("removed %s (--keep keeps it)\n", dir->c_str());
    }
  } removed;
  // Only a directory this command made itself may be deleted, never one the user named. With
  // --json the notice is held back, as it would follow the document on standard output and spoil
  // it for a parser.
  if (!o.home && !o.keep) {
    removed.dir = home;
    removed.say = !o.json;
  }
  // Set before the reload so that the settings are read again with the walk's directory in force,
  // and before the host is installed further down.
  setenv("ZANDREL_HOME", home.c_str(), 1);
  platform::Settings::reload();
  // The phone as `app` plays it: its analytics and crash reporting configured (the walk's
  // answers are its own stand-in's), so a walk logs no set-up failure.
  installVendorSettings();

  // London, where the walk's phone is.
  const double latitude = 51.5074, longitude = -0.1278;
  // This comes before the loop is built, because the loop takes its starting time from
  // DateTime::now().
  applyDeviceClock(std::nullopt, Place{latitude, longitude});
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  // Held outside the try blocks so that it lasts through the whole walk; being declared after
  // removed, it is also destroyed before the directory goes.
  std::unique_ptr<LocalMasjidTimes> masjidTimes;
  try {
    masjidTimes = LocalMasjidTimes::startUnlessConfigured();
  } catch (const std::exception& e) {
    return fail("onboarding", e.what());
  }
  installHostFlagAnswers({}, {});
  // ZANDREL_ASSET_DIR in the environment overrides the built-in directory of the same name; a
  // variable that is set but empty counts as not set.
  const char* assets = std::getenv("ZANDREL_ASSET_DIR");
  ui::registerAssetDirectory("assets/", assets && *assets ? assets : ZANDREL_ASSET_DIR);
  ui::raster::installRasterBackend();

  // pages, result and misplaced are declared outside the try block because the report and the exit
  // code are worked out after the loop and the phone are gone.
  core::Json pages = core::Json::array();
  walk::WalkResult result;
  int misplaced = 0;
  try {
    // The phone's clock starts now, as the app's does, and then moves as fast as the work allows.
    runtime::TestLoop loop(core::DateTime::now());
    platform::ChannelRegistry::instance();
    installNativeHost();
    ScreenTimeHost screenTime;
    screenTime.install();
    // The user picks two apps in the system's picker (the Orvessa set-up asks).
    screenTime.pickerChoice = platform::FamilyActivitySelection{.applicationTokens = {"app.instagram", "app.tiktok"}};
    walk::WalkPhone phone(loop, {.language = o.lang, .latitude = latitude, .longitude = longitude});
    // A copy, not a reference: the options take it over and then have the answers of --answers
    // written into them, which leaves the flow's own table untouched.
    const auto path = *walk::pathOf(o.flow, o.path);
    if (!phone.start(o.flow, path)) {
      return fail("onboarding", phone.failure());
    }
    walk::WalkOptions options{.flow = o.flow, .path = path, .stopAt = o.stopAt, .pictures = o.outDir};
    // A step named in the file loses its whole answer from the path, as the lists are replaced and
    // not joined; steps the file leaves out keep the path's. If the path taps "Yes" then "Next"
    // and the file gives ["wait"], the step only waits.
    if (o.answers)
      for (const auto& [step, answer] : *o.answers) options.path.answers[step] = answer;
    size_t n = 0;
    // Called by the walk for each page. It captures the surrounding variables by reference, which
    // holds because the walk is run inside this same block. Each page goes into pages in either
    // mode, and as text at once in the plain one, so a walk that gets stuck has already shown the
    // pages before it.
    options.onPage = [&](const walk::PageRecord& p) {
      ++n;
      core::Json j = {{"route", p.route}, {"step", p.step}, {"tapped", p.tapped}, {"stored", p.stored}, {"back", p.backward}};
      if (p.picture) j["picture"] = p.picture->string();
      // The key an accepted offence is filed under: for step "welcome" of a flow named v9 it is
      // "walk-v9.welcome". Renaming a flow or a step therefore orphans its entries in the accepted
      // list.
      const std::string place = "walk-" + std::string(walk::flowName(o.flow)) + "." + p.step;
      core::Json offences = core::Json::array();
      std::vector<std::string> listed;
      for (const auto& offence : p.offences) {
        // Acceptance depends on the language as well as the place, so an offence excused in one
        // language may still count in another. An accepted one is still listed, marked as such,
        // but does not fail the walk.
        const bool ok = isAcceptedLayout(*accepted, place, o.lang, offence);
        if (!ok) ++misplaced;
        offences.push_back({{"offence", describeLayoutOffence(offence)}, {"accepted", ok}});
        listed.push_back("       " + describeLayoutOffence(offence) + (ok ? " (accepted)" : ""));
      }
      if (!p.offences.empty()) j["offences"] = offences;
      pages.push_back(j);
      if (!o.json) {
        std::printf("%s\n", line(n, p).c_str());
        for (const auto& l : listed) std::printf("%s\n", l.c_str());
      }
    };
    // With --json nothing but the final document may go to standard output, so the heading is left
    // out and the directory goes into the report as "home".
    if (!o.json)
      std::printf("onboarding %s (%s, %s) on %s\n", std::string(walk::flowName(o.flow)).c_str(), o.path.c_str(),
                  o.lang.c_str(), home.c_str());
    result = walk::walk(loop, phone.binding(), options);
    // The phone is stopped while the loop and the Screen Time host it ran with still exist.
    phone.stop();
  } catch (const std::exception& e) {
    return fail("onboarding", e.what());
  }
  // reachedTabs is looked at first, so a walk that got there is reported that way. stopped relies
  // on --stop-at having been given, as the step's name is taken from o.stopAt.
  const std::string end = result.reachedTabs ? "the tabs" : result.stopped ? "stopped at " + *o.stopAt : "";
  if (o.json) {
    core::Json report = {{"flow", walk::flowName(o.flow)}, {"path", o.path}, {"lang", o.lang}, {"home", home.string()},
                         {"pages", pages},            {"tabs", result.reachedTabs}, {"stopped", result.stopped}};
    // The key appears only when there is a failure to tell, so a reader of the JSON should test
    // for its presence.
    if (!result.failure.empty()) report["failure"] = result.failure;
    std::printf("%s\n", report.dump(2).c_str());
  } else if (result.succeeded()) {
    std::printf("reached %s after %zu pages\n", end.c_str(), result.pages.size());
  }
  // Failures go to standard error in both modes, so under --json the document printed above stays
  // whole.
  if (!result.succeeded()) {
    std::fprintf(stderr, "zandrel onboarding: the walk did not reach the tabs: %s\n", result.failure.c_str());
    return 1;
  }
  // A walk can reach the tabs and still end with 1: one offence that is not accepted is enough.
  // The success line has been printed by then, since it speaks only of how far the walk got.
  if (misplaced) {
    std::fprintf(stderr, "zandrel onboarding: %d texts in the pictures lie under a control, out of view or across a word, or controls off the screen\n",
                 misplaced);
    return 1;
  }
  return 0;
}

}  // namespace host
