// zandrel support: the support report a user would send from one of the app's entry points,
// the form address it opens, and the URL launcher as the host plays it.

#include <cstdio>
#include <string>

#include "core/json.h"
#include "core/utf8.h"
#include "host/cli_args.h"
#include "host/commands.h"
#include "host/device_clock.h"
#include "host/native_host.h"
#include "host/screen_time_host.h"
#include "platform/heading_host.h"
#include "platform/location_host.h"
#include "platform/native_log_records.h"
#include "platform/permission_host.h"
#include "platform/url_launcher.h"
#include "runtime/loop.h"
#include "tessarin/app/headless/support_report.h"
#include "tessarin/services/support/support_diagnostics_service.h"
#include "tessarin/utils/zandrel_logger.h"

namespace host {

namespace {

constexpr const char* kSupportUsage =
    "usage: zandrel support <report|submit> [--source NAME] [--os VERSION] [--json]\n"
    "       zandrel support <sources|opened>\n"
    "       zandrel support cannot-open <on|off>\n"
    "\n"
    "The support report of the data directory's app state and the support form's address (the\n"
    "form's host is the setting ZANDREL_SUPPORT_FORM_URL; the hosted database that files the report\n"
    "is ZANDREL_SUPPORT_DB_URL with its publishable key ZANDREL_SUPPORT_DB_KEY).\n"
    "\n"
    "  report       print the report and the form address; nothing is stored or sent\n"
    "  submit       what the user's tap does: the event filed (when the database is configured),\n"
    "               the form opened through the URL launcher; prints the same\n"
    "  --source NAME  the entry point (default settings; `sources` lists them)\n"
    "  --os VERSION   the phone's system version (\"26.1\"; default 17), which the report's \"OS\"\n"
    "               and the form carry\n"
    "  --json       the report alone, as JSON\n"
    "  sources      the entry points, with their form path, sections and where the form opens\n"
    "  opened       the addresses the URL launcher has opened, oldest first\n"
    "  cannot-open on|off  the phone can (off) or cannot (on) open addresses\n";

// For mistakes in how the command was typed: the message goes to stderr and the status is 2, which
// callers return as it stands.
int badSupport(const std::string& message) {
  std::fprintf(stderr, "zandrel support: %s\n", message.c_str());
  return 2;
}

// Sets up the phone's hosts as locals, starts the report as a future, turns the loop until that
// future completes and prints the outcome. The hosts have to stay alive until the loop has ended,
// because the report's sections query them while it runs. A report that was produced gives status
// 0, whatever became of the form.
int runReport(tessarin::SupportReportRequest request, bool json) {
  // The logger gets a console sink that drops each line, so log output does not mix with the
  // printed report; a --json reader needs the document alone.
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  runtime::Loop loop;
  installNativeHost();
  ScreenTimeHost screenTime;  // the Orvessa section asks the Screen Time channel
  screenTime.install();
  // The Qibla section asks the compass ("hasCompass": ZANDREL_HAS_COMPASS) and the location
  // facility, as the app's run plays them.
  platform::HeadingHost compass;
  platform::LocationHost location;
  // With no stored position the location host simply keeps the state it was constructed with.
  if (auto device = platform::SimulatedPosition::load()) location.apply(*device);
  // The notifications section reads the permission the phone keeps, as the app's runs keep it.
  platform::PermissionHost permissions(&location);
  // The permission host was given the address of `location`, so `location` must be declared first:
  // locals are destroyed in reverse order, and the pointer then stays valid for as long as the
  // permission host exists.
  permissions.keepAnswersIn();
  auto f = tessarin::runSupportReport(std::move(request));
  // The callback holds the loop by reference, which works because both live in this function and
  // the loop is left before it returns.
  f.onComplete([&loop](const auto&) { loop.stop(); });
  // A report that finished at once has already made its stop call; entering the loop after that
  // could wait for a stop that is not coming again.
  if (!f.isDone()) loop.run();
  tessarin::SupportReportOutcome out = f.get();
  // Undoes the install made above while `screenTime` still exists.
  ScreenTimeHost::uninstall();
  // Only the printing is cut short here. With `submit --json` the submission has already run by
  // this point, but its result and the form address are not shown.
  if (json) {
    std::printf("%s\n", out.report->dump(2).c_str());
    return 0;
  }
  std::printf("%s\n\n", out.report->dump(2).c_str());
  // Without a form host there is no complete address, so the setting's name is printed in its
  // place, followed by the path and query the form would have received.
  if (!out.formUrl) {
    std::printf("form (%s): <ZANDREL_SUPPORT_FORM_URL>%s\n(the setting ZANDREL_SUPPORT_FORM_URL is empty: nothing opens)\n",
                out.launchMode.c_str(), out.formPathAndQuery.c_str());
  } else {
    std::printf("form (%s): %s\n", out.launchMode.c_str(), out.formUrl->c_str());
  }
  if (out.submitted) std::printf("submitted; the form %s\n", out.opened ? "was opened" : "could not be opened");
  return 0;
}

}  // namespace

// `sources`, `opened` and `cannot-open` answer and return at once; `report` and `submit` share the
// option loop and end in runReport. The dispatch sits inside one try block, so a standard
// exception from the launcher, the option readers or the report becomes a failure message and
// status instead of ending the process.
int supportCommand(const std::vector<std::string_view>& args) {
  if (args.empty()) return refuse("support", "give a verb (zandrel support --help)");
  std::string verb(args[0]);
  if (verb == "--help" || verb == "-h" || verb == "help") {
    std::fputs(kSupportUsage, stdout);
    return 0;
  }
  try {
    if (verb == "sources") {
      // args[0] is the verb itself, so a size of 1 means nothing followed it.
      if (args.size() != 1) return badSupport("sources takes no options");
      for (const auto& e : tessarin::supportReportEntries()) {
        // An empty issue area prints as "-", which keeps the column filled for anyone splitting
        // the lines on spaces.
        std::printf("%-26s %-14s %-22s %s\n", e.source.entryPoint.c_str(),
                    e.source.selectedIssueArea.empty() ? "-" : e.source.selectedIssueArea.c_str(),
                    std::string(e.formPath).c_str(),
                    (std::string(e.fullSet ? "full set" : "no sections") + ", " + std::string(platform::toString(e.mode))).c_str());
      }
      return 0;
    }
    if (verb == "opened") {
      if (args.size() != 1) return badSupport("opened takes no options");
      for (const auto& l : platform::UrlLauncher::launched()) {
        std::printf("%s %s\n", std::string(platform::toString(l.mode)).c_str(), l.url.c_str());
      }
      return 0;
    }
    if (verb == "cannot-open") {
      // The size is tested first, so args[1] is read only when it exists.
      if (args.size() != 2 || (args[1] != "on" && args[1] != "off")) return badSupport("cannot-open takes on or off");
      // The sense is inverted: "on" passes true and makes addresses fail to open, "off" lets them
      // open again.
      if (!platform::UrlLauncher::setCannotOpen(args[1] == "on")) return badSupport("the launcher's state could not be written");
      return 0;
    }
    if (verb != "report" && verb != "submit") return badSupport("unknown verb " + quotedValue(verb) + " (zandrel support --help)");
    tessarin::SupportReportRequest request;
    // The one difference between the two verbs; everything after this treats them alike.
    request.submit = verb == "submit";
    bool json = false;
    for (size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "--json") {
        json = true;
      } else if (args[i] == "--os") {
        std::string version;
        // The index moves only when a value follows. For `report --os 26.1`, i goes from 1 to 2
        // here and the loop's own step takes it to 3. With `--os` last, the reader gets nullopt
        // and its returned reason becomes the message.
        if (auto why = readSystemVersion("--os", i + 1 < args.size() ? std::optional(args[++i]) : std::nullopt, version))
          return badSupport(*why);
        // Takes effect during parsing, hence before runReport gathers the report that carries the
        // version.
        playPhoneSystem(version);
      } else if (args[i] == "--source") {
        if (i + 1 >= args.size()) return badSupport("--source needs a name");
        request.entryPoint = std::string(args[++i]);
        // Checked here so that an unknown name is refused before any host is installed. Without
        // --source the request keeps its own default entry point.
        if (!tessarin::supportReportEntry(request.entryPoint)) {
          return badSupport(quotedValue(request.entryPoint) + " is not an entry point (zandrel support sources)");
        }
      } else {
        return badSupport("unknown option " + quotedValue(args[i]));
      }
    }
    return runReport(std::move(request), json);
  } catch (const std::exception& e) {
    return fail("support", e.what());
  }
}

// The message is the first argument and options follow it. The record is built and stored only
// after every check has passed, so a refused command leaves nothing in the app group.
int nativeLogCommand(const std::vector<std::string_view>& args) {
  constexpr const char* kNativeLogUsage =
      "usage: zandrel native-log MESSAGE [--level debug|info|warning|error] [--category TEXT]\n"
      "\n"
      "Leaves a log record for the app as the native side does: appended to \"nativeLogs\" of the\n"
      "app group under its file lock (the app's logger imports it; the log viewer shows it), and\n"
      "prints the record stored.\n"
      "The category defaults to \"[NATIVE] [Host]\", the level to info.\n";
  if (args.empty()) return refuse("native-log", "give the message (zandrel native-log --help)");
  if (args[0] == "--help" || args[0] == "-h") {
    std::fputs(kNativeLogUsage, stdout);
    return 0;
  }
  // Hides the namespace's function of the same name within this command, so refusals are reported
  // under "native-log".
  auto badSupport = [](const std::string& m) { return refuse("native-log", m); };
  std::string message(args[0]), level = "info", category = "[NATIVE] [Host]";
  if (message.empty()) return badSupport("the message is empty");
  // A terminal's escape sequences or other control characters are no part of a log line: what
  // the store would take out is refused here (line feeds and tabs are text).
  auto controlIn = [](const std::string& text) { return platform::NativeLogRecords::printable(text) != text; };
  // Bytes that are no UTF-8 are no text a log record can carry.
  if (!core::isValidUtf8(message)) return badSupport("the message is not UTF-8 text");
  // Follows the UTF-8 check, so the comparison with the printable form is made on well-formed text
  // only.
  if (controlIn(message))
    return badSupport(
        "the message is text without control characters (escape sequences, bells, direction overrides)");
  // An option given twice keeps its last value. One given last, with no value after it, matches
  // neither branch and is refused as unknown.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--level" && i + 1 < args.size()) {
      level = std::string(args[++i]);
      if (level != "debug" && level != "info" && level != "warning" && level != "error") {
        return badSupport("the level is one of debug, info, warning, error");
      }
    } else if (args[i] == "--category" && i + 1 < args.size()) {
      category = std::string(args[++i]);
      // The category is stored beside the message, so it meets the same text rules.
      if (category.empty() || !core::isValidUtf8(category) || controlIn(category))
        return badSupport("--category needs a UTF-8 text without control characters");
    } else {
      return badSupport("unknown option " + quotedValue(args[i]));
    }
  }
  const core::Json record = platform::NativeLogRecords::record(message, category, level);
  try {
    platform::NativeLogRecords::store({record});
  } catch (const std::exception& e) {
    // Caught here so the user learns that nothing was confirmed as stored; the line below prints
    // only once the store call has returned.
    return fail("native-log", std::string("the record was not stored: ") + e.what());
  }
  std::printf("Stored for the app in \"%s\" of the app group %s: %s\n", platform::NativeLogRecords::kKey,
              platform::NativeLogRecords::kSuite, record.dump().c_str());
  return 0;
}

}  // namespace host
