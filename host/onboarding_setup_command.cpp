// zandrel onboarding setup: one of the v9 feature set-ups played through, on a fresh phone of its
// own (a temporary home): the full-athan sheet opened from the reminder-type page, the Fajr ask
// page with its alarm set-up sheet, or the Orvessa question page with its set-up sheet, over the
// host's alarm centre and Screen Time. The taps are the screen reader's, by label; the report is
// the preferences stored, the events tracked (recorded, never sent) and how it ended.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/json.h"
#include "host/commands.h"
#include "host/cli_args.h"
#include "host/page_driver.h"
#include "host/screen_time_host.h"
#include "platform/alarm_centre.h"
#include "platform/app_lifecycle.h"
#include "platform/channel_registry.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/app/onboarding_driver/onboarding_driver.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/app.h"
#include "ui/rendering/semantics.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/provider.h"

namespace host {

namespace {

// Two facts here are fixed further down: the second between taps is the 1000 ms run after each
// one, and the STATUS names recur in the refusal of a bad --alarm-auth. Change them together.
constexpr const char* kSetupUsage =
    "usage: zandrel onboarding setup full-athan|fajr|orvessa --taps LABEL,LABEL,... [--alarm-auth STATUS] [--deny]\n"
    "\n"
    "One v9 feature set-up played through on a fresh phone (a temporary home; nothing of yours\n"
    "changes): full-athan opens the full-athan sheet as the reminder-type page does (alarms\n"
    "offered); fajr shows the Fajr ask page with the smart-alarm fact on; orvessa the Orvessa\n"
    "question page. Each tap is the screen reader's on the node of that label (\"Yes\", \"Next\",\n"
    "\"Fajr\", \"Allow Alarms\", \"Continue Screen Time permission\", \"Select Apps\", ...), a second\n"
    "of virtual time apart; an unknown label stops the run with the labels on screen. Prints the\n"
    "preferences stored, the events tracked and the result (the sheet's, or how often the page\n"
    "moved on).\n"
    "\n"
    "  --alarm-auth STATUS  the system's alarm authorization before the run (notDetermined,\n"
    "                       authorized, denied); its prompt allows\n"
    "  --deny               the user refuses: the alarm authorization is denied, the Screen Time\n"
    "                       prompt refused\n";

// The wrapper setup.root is given for the feature's page. The locale is fixed to English so that
// the labels in --taps match whatever language the host machine runs in.
ui::WidgetPtr inApp(ui::WidgetPtr home) {
  return ui::App({.home = std::move(home),
                  .locale = ui::Locale("en"),
                  .localizationsDelegates = {tessarin::appLocalizationsDelegate()},
                  .debugShowCheckedModeBanner = false});
}

}  // namespace

int onboardingSetupCommand(const std::vector<std::string_view>& args) {
  auto bad = [](const std::string& message) { return refuse("onboarding", message); };
  if (args.size() < 2) return bad("setup needs full-athan, fajr or orvessa (zandrel onboarding setup --help)");
  if (args[1] == "--help" || args[1] == "-h") {
    std::fputs(kSetupUsage, stdout);
    return 0;
  }
  const std::string feature(args[1]);
  if (!tessarin::onboarding_driver::FeatureSetup::isFeature(feature))
    return bad("setup needs full-athan, fajr or orvessa, not " + quotedValue(feature));
  // Empty stands for not given. splitLabels drops empty pieces, so "--taps ," is refused on the
  // spot, and a run without --taps is refused after the loop.
  std::vector<std::string> taps;
  std::optional<std::string> alarmAuth;
  bool deny = false;
  for (size_t i = 2; i < args.size(); ++i) {
    std::string_view a = args[i];
    // The bound is tested together with the name, so args[++i] stays inside args; a --taps
    // standing last falls through to the unknown-option refusal. Given twice, the later list
    // replaces the earlier.
    if (a == "--taps" && i + 1 < args.size()) {
      taps = splitLabels(args[++i]);
      if (taps.empty()) return bad("--taps needs labels, LABEL,LABEL,...");
    } else if (a == "--alarm-auth" && i + 1 < args.size()) {
      alarmAuth = std::string(args[++i]);
      if (!isAlarmAuthorization(*alarmAuth)) return bad("--alarm-auth needs notDetermined, authorized or denied");
    } else if (a == "--deny") {
      deny = true;
    } else {
      return bad("unknown option " + quotedValue(a) + " (zandrel onboarding setup --help)");
    }
  }
  if (taps.empty()) return bad("setup needs --taps LABEL,LABEL,... (zandrel onboarding setup --help)");

  // A phone of its own: every file the run writes lands in a temporary home, removed after.
  std::string pattern = (std::filesystem::temp_directory_path() / "zandrel-setup-XXXXXX").string();
  // mkdtemp writes the directory's real name over the X's in pattern itself, so the string must be
  // mutable and home is taken from it only afterwards.
  if (!mkdtemp(pattern.data())) return bad("cannot make a temporary home");
  const std::filesystem::path home = pattern;
  // The variable is set before the reload, so settings are read again with the temporary home in
  // force; the 1 replaces a ZANDREL_HOME the caller already had.
  setenv("ZANDREL_HOME", home.c_str(), 1);
  platform::Settings::reload();
  // Log lines are dropped so that standard output holds the report alone.
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  int code = 0;
  try {
    runtime::TestLoop loop(core::DateTime::now());
    platform::ChannelRegistry::instance();
    // The in-memory store goes in before instance() is asked for, so prefs refers to the fresh
    // store and the report cannot pick up keys from an earlier run.
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    auto& prefs = platform::SharedPrefs::instance();
    platform::AlarmCentre alarms(home / "alarms.json");
    alarms.install();
    alarms.setAvailable(true);
    // --deny outranks --alarm-auth: "--alarm-auth authorized --deny" starts as denied. With
    // neither, the status is notDetermined.
    alarms.setAuthorization(deny ? "denied" : alarmAuth.value_or("notDetermined"));
    ScreenTimeHost screenTime;
    screenTime.grantAuthorization = !deny;
    // The picker's answer is settled in advance, the same two apps on every run, since no tap can
    // reach inside a system picker.
    screenTime.pickerChoice = platform::FamilyActivitySelection{.applicationTokens = {"app.instagram", "app.tiktok"}};
    screenTime.install();
    platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);

    ui::Binding binding(phoneBindingOptions());

    // The setup works on this loop, so it is declared after it and goes before it.
    const tessarin::onboarding_driver::FeatureSetup setup(feature, loop);
    ui::WidgetPtr root = setup.root(inApp);
    binding.attachRootWidget(root);
    // The first page gets a second of virtual time to build and settle; the first tap looks its
    // label up in the semantics tree as it then stands.
    runFrames(loop, 1000);

    core::Json report = core::Json::object();
    report["feature"] = feature;
    report["taps"] = core::Json::array();
    for (const auto& label : taps) {
      report["taps"].push_back(actOnLabel(binding, label));
      // actOnLabel adds "labels" only when no node on screen matched, so the key marks an unknown
      // label. Later taps would land on the wrong page, hence the break; what was stored so far is
      // still reported, with exit code 1.
      if (report["taps"].back().contains("labels")) {
        code = 1;
        break;
      }
      runFrames(loop, 1000);
    }
    // Work the last tap started may still be pending; it is run out before the preferences, events
    // and result are read.
    loop.runUntilIdle();

    core::Json stored = core::Json::object();
    for (const auto& key : prefs.getKeys()) {
      // rfind with position 0 is a prefix test: "onboardingDone" is kept, "lastOnboarding" is not.
      // Other keys the run stored are left out of the report.
      if (key.rfind("onboarding", 0) != 0 && key.rfind("fajrSmartAlarm", 0) != 0) continue;
      // The visit hands JSON the value in its stored type, so a bool prints as true and a string
      // in quotes.
      if (auto v = prefs.get(key)) std::visit([&](const auto& x) { stored[key] = x; }, *v);
    }
    core::Json events = recordedEvents({"onboarding_v4_", "orvessa_"});
    report["stored"] = stored;
    report["events"] = events;
    report["result"] = setup.result();

    printTaps(report["taps"]);
    printStoredAndEvents(stored, events);
    std::printf("result: %s\n", report["result"].get<std::string>().c_str());

    // An empty root takes the page's place while the loop, alarm centre and Screen Time host still
    // exist, so that whatever the page does on leaving the tree finds them alive. It comes after
    // the report, which needs the page's result.
    binding.attachRootWidget(ui::SizedBox({}));
    runFrames(loop, 500);
    loop.runUntilIdle();
    ScreenTimeHost::uninstall();
  } catch (const std::exception& e) {
    code = fail("onboarding", e.what());
  }
  // By now the objects of the try block are gone, so none of them writes into the directory again.
  // A failed removal leaves the exit code as it was.
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return code;
}

}  // namespace host
