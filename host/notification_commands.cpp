/*
 * Parses and runs the `notifications` and `alarms` commands against a phone whose state is kept in
 * the data directory. Each command picks a subcommand by its first argument; the listings read a
 * centre directly, while `schedule` and `deliver` also install handlers and drive the app's
 * asynchronous code on a local loop until it finishes. Arguments are checked before the app is
 * started. `schedule` settles the notification permission before its run and stores a first answer
 * only after it, then prints the same list as `list`. `deliver` checks the request and its action,
 * takes the response from the centre, and only then hands it to the app or to the background
 * worker.
 */
#include "host/notification_commands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/errors.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "host/cli_args.h"
#include "host/native_host.h"
#include "platform/alarm_centre.h"
#include "platform/notification_centre.h"
#include "platform/permission_host.h"
#include "platform/permissions.h"
#include "runtime/loop.h"
#include "tessarin/app/headless/notifications.h"
#include "tessarin/backend/prayer/calculation_presets.h"
#include "tessarin/utils/zandrel_logger.h"

namespace host {
namespace {

constexpr const char* kNotificationsUsage =
    "usage: zandrel notifications <schedule|list|deliver> [options]\n"
    "\n"
    "The phone's notification centre, kept in the data directory (Library/Notifications).\n"
    "\n"
    "  schedule [--on KEYS] [--off KEYS] [--lat L --lon L] [--method N] [--tz ZONE]\n"
    "           [--permission STATUS] [--alarm-auth STATUS] [--alarms-available yes|no]\n"
    "      the app's full scheduling run (and its alarm rebuild) at the stored or given place;\n"
    "      then the list. The notification permission is the answer the phone keeps\n"
    "      (Library/Host/permissions.json, which zandrel app keeps too); a phone never asked\n"
    "      plays a user who allows them, and keeps that. --permission STATUS (granted, denied,\n"
    "      provisional, ...) answers for this run only, and the run's line says so. While it is\n"
    "      off only the alarms are rebuilt, as the app does. Of the alarms: authorized, denied\n"
    "      or notDetermined (kept, as the phone keeps it)\n"
    "      KEYS: switches the settings store, comma-separated, turned on or off first:\n"
    "      fajrNotifications ... ishaNotifications, sunriseNotifications, fajrAdhan ... ishaAdhan,\n"
    "      dhuhrReminder, asrReminder, maghribReminder, ishaReminderOn, istijabahNotifications,\n"
    "      whiteDaysNotifications, fajrAlarm ... ishaAlarm, fajrSmartAlarmEnabled,\n"
    "      backgroundLocationMode, allNotifications\n"
    "  list [--json]\n"
    "      the pending requests, soonest first\n"
    "  deliver ID [--action 1|2] [--background]\n"
    "      the request fires and the user taps it, or presses one of its actions (1 prayed on\n"
    "      time, 2 prayed late) with the app in the foreground, or in the background (the\n"
    "      system starts the app's background worker)\n";

constexpr const char* kAlarmsUsage =
    "usage: zandrel alarms <list|ring KIND> [options]\n"
    "\n"
    "The phone's alarm service as the app's native host drives it, kept in the data directory\n"
    "(Library/Alarms).\n"
    "\n"
    "  list [--json]          the alarms set, soonest first, the last batch, the authorization\n"
    "  ring KIND [--at TIME]  the soonest alarm of KIND (fajr, dhuhr, asr, maghrib, isha,\n"
    "                         fajr_smart_alarm) rings and the user opens the app, at TIME (ISO\n"
    "                         8601 with its offset; default now)\n";

// Turns an asynchronous call into a blocking one: the completion callback stops the loop, which
// hands control back here to read the result. A future that is already done skips the loop, so the
// call never waits in run for something that has happened. The callback holds the loop by
// reference, so the loop must outlive the future. Callers wrap the call in a try, which turns
// whatever get throws into the command's failure line.
template <class T>
T runOnLoop(runtime::Future<T> f, runtime::Loop& loop) {
  f.onComplete([&loop](const runtime::Future<T>&) { loop.stop(); });
  if (!f.isDone()) loop.run();
  return f.get();
}

// Status 2 means the command line was refused, including an id the centre does not hold. Status 1
// is returned here for accepted arguments that led to nothing, such as no stored place or no alarm
// of that kind.
int bad(const char* command, const std::string& message) {
  std::fprintf(stderr, "zandrel %s: %s\n", command, message.c_str());
  return 2;
}

// Takes microseconds since the epoch and shows them in the named zone, with the offset appended so
// that the fallback to UTC for an unknown zone can be seen in the text.
std::string localText(int64_t micros, const std::string& zoneName) {
  const core::TimeZone* zone = core::TimeZone::find(zoneName);
  core::ZonedDateTime t(micros, zone ? *zone : core::TimeZone::utc());
  core::WallFields f = t.fields();
  int64_t m = t.timeZoneOffset().inMinutes();
  char b[64];
  // The sign is printed apart from the hours because integer division would lose it: an offset of
  // -30 minutes has 0 whole hours, yet must read -00:30. In the same way -210 gives '-', 210 / 60
  // = 3 and 210 % 60 = 30, so -03:30.
  std::snprintf(b, sizeof b, "%04lld-%02d-%02d %02d:%02d %c%02d:%02d", (long long)f.year, f.month, f.day, f.hour, f.minute,
                m < 0 ? '-' : '+', int(std::llabs(m) / 60), int(std::llabs(m) % 60));
  return b;
}

// Shared by `schedule` and `list`, in the order the centre gives. With no requests the JSON form
// still prints an array, so a reader of it needs no special case; the sentence about no pending
// notifications belongs to the text form.
void printPending(platform::NotificationCentre& centre, bool json) {
  auto list = centre.pending();
  if (json) {
    core::Json out = core::Json::array();
    for (const auto& r : list) {
      core::Json j = r.toJson();
      // Each request carries its own zone, so two requests in one list can show different offsets.
      // A zone name that is not found falls back to UTC, as in localText.
      j["fireDate"] = core::ZonedDateTime(r.fireMicros, core::TimeZone::find(r.zone) ? *core::TimeZone::find(r.zone)
                                                                                     : core::TimeZone::utc())
                          .toIso8601String();
      out.push_back(j);
    }
    std::printf("%s\n", out.dump(2).c_str());
    return;
  }
  if (list.empty()) {
    std::puts("No pending notifications.");
    return;
  }
  std::printf("%zu pending notification%s\n", list.size(), list.size() == 1 ? "" : "s");
  for (const auto& r : list) {
    const auto& d = r.details;
    std::printf("%5lld  %s  %s\n", (long long)r.id, localText(r.fireMicros, r.zone).c_str(), r.title.c_str());
    if (!r.body.empty()) std::printf("       %s\n", r.body.c_str());
    // A category that is absent prints as "-" and one that is set but empty as "(empty)", since
    // the two are different requests. A named sound wins; without one, presentSound being true
    // reads as "default" and everything else as "none".
    std::printf("       thread %s, category %s, sound %s, payload \"%s\"\n", d.threadIdentifier.value_or("-").c_str(),
                d.categoryIdentifier ? (d.categoryIdentifier->empty() ? "(empty)" : d.categoryIdentifier->c_str()) : "-",
                d.sound.value_or(d.presentSound == true ? "default" : "none").c_str(), r.payload.c_str());
  }
}

// Notifications are off for the system: asked and refused, or refused for good.
bool notificationsOffFor(platform::PermissionStatus status, bool asked) {
  using platform::PermissionStatus;
  // A bare denied does not count as off, because a phone that was never asked reports the same
  // status. Only the asked flag tells the two apart; the two permanent refusals need no such
  // check.
  return status == PermissionStatus::permanentlyDenied || status == PermissionStatus::restricted ||
         (status == PermissionStatus::denied && asked);
}

// A kept answer as the run's line names it; "denied" unasked is the phone never asked.
std::string keptText(const std::optional<platform::PermissionHost::KeptAnswer>& kept) {
  // The schedule run compares this exact text to decide whether the phone was never asked, so the
  // wording is also a signal: change it here and the comparison there must change with it.
  if (!kept || (kept->status == platform::PermissionStatus::denied && !kept->asked)) return "no answer yet";
  return std::string(platform::toString(kept->status));
}

// All options are read and checked before a centre is built, so a refused command line changes
// nothing on the phone. Reading starts at 1 because args[0] is the subcommand. When an option is
// repeated, the last value wins.
int schedule(const std::vector<std::string_view>& args) {
  tessarin::HeadlessNotificationOptions options;
  std::optional<std::string> permission;
  std::optional<std::string> alarmAuth;
  std::optional<bool> alarmsAvailable;
  bool json = false;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string_view a = args[i];
    // Moves the parsing loop's index on as it reads, so the value is not parsed again as an
    // option. The next argument is taken even when it starts with a dash, which lets `--lon -73.9`
    // through; at the end of the line there is no value and the caller refuses the option.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (a == "--lat" || a == "--lon") {
      auto v = value();
      double d = 0;
      bool lat = a == "--lat";
      // The finite check is needed beside the range check: a NaN compares false with 90 and 180
      // and would otherwise pass as in range. The limits themselves are accepted, so 90 and -180
      // are valid.
      if (!v || !parseNumber(*v, d) || !std::isfinite(d) || (lat ? std::fabs(d) > 90 : std::fabs(d) > 180)) {
        return bad("notifications", std::string(lat ? "latitude" : "longitude") + " needs a number within " +
                                        (lat ? "-90 to 90" : "-180 to 180"));
      }
      (lat ? options.place.latitude : options.place.longitude) = d;
    } else if (a == "--method") {
      auto v = value();
      int64_t n = 0;
      if (!v || !parseInteger(*v, n) || !tessarin::knowsMethod(n)) return bad("notifications", "--method needs a method 0 to 24");
      options.place.method = n;
    } else if (a == "--tz") {
      auto v = value();
      if (!v || !core::TimeZone::find(*v)) return bad("notifications", "--tz needs a time-zone name the database knows");
      options.place.timeZone = std::string(*v);
    } else if (a == "--permission") {
      auto v = value();
      if (!v || !platform::permissionStatusFromString(*v)) {
        return bad("notifications", "--permission needs a status: granted, denied, restricted, limited, permanentlyDenied, provisional");
      }
      permission = std::string(*v);
    } else if (a == "--alarm-auth") {
      auto v = value();
      if (!v || !isAlarmAuthorization(*v)) return bad("notifications", "--alarm-auth needs authorized, denied or notDetermined");
      alarmAuth = std::string(*v);
    } else if (a == "--alarms-available") {
      auto v = value();
      if (!v || (*v != "yes" && *v != "no")) return bad("notifications", "--alarms-available needs yes or no");
      alarmsAvailable = *v == "yes";
    } else if (a == "--on" || a == "--off") {
      auto v = value();
      if (!v || v->empty()) return bad("notifications", std::string(a) + " needs switch keys, comma-separated");
      // Cuts one key off the front per pass. For "fajrAlarm,asrAlarm" the comma is at 9, so the
      // first key is "fajrAlarm" and "asrAlarm" remains; the next search finds no comma, takes the
      // whole rest and empties it, which ends the loop. A trailing comma leaves nothing over and
      // is accepted.
      std::string_view rest = *v;
      while (!rest.empty()) {
        size_t comma = rest.find(',');
        std::string key(rest.substr(0, comma));
        if (!tessarin::isNotificationSwitchKey(key)) {
          return bad("notifications", quotedValue(key) + " is not a notification switch (zandrel notifications --help)");
        }
        // Both options write to the same entries, so order matters: `--on fajrAlarm --off
        // fajrAlarm` leaves the switch off.
        options.switches[key] = a == "--on";
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      }
    } else if (a == "--json") {
      json = true;
    } else {
      return bad("notifications", "unknown option " + quotedValue(a) + " (zandrel notifications --help)");
    }
  }
  // One coordinate alone does not make a place. With neither given, the run goes by the stored
  // place.
  if (options.place.latitude.has_value() != options.place.longitude.has_value()) {
    return bad("notifications", "give --lat and --lon together");
  }
  runtime::Loop loop;
  platform::NotificationCentre centre;
  centre.install();
  platform::AlarmCentre alarms;
  // Given alarm settings are applied before the run, so its alarm rebuild already meets them.
  if (alarmAuth) alarms.setAuthorization(*alarmAuth);
  if (alarmsAvailable) alarms.setAvailable(*alarmsAvailable);
  alarms.install();
  // One phone: the notification answer it keeps, as `app`, the walk and `onboarding-page` keep
  // it. A phone never asked plays a user who allows them, kept once the run is done, so the next
  // app run finds what this run scheduled for. `--permission` answers for this run only, and its
  // line says so. Off (asked and refused, or refused for good): only the alarms are rebuilt, as
  // the app does.
  platform::PermissionHost permissions;
  // Read before any status is set below, so it is still the phone's own answer when the run's line
  // quotes it beside the one from `--permission`.
  const auto answer = platform::PermissionHost::keptNotificationAnswer();
  const bool neverAsked = !permission && keptText(answer) == "no answer yet";
  std::string said;
  if (permission) {
    // The option's text was checked while parsing, so the conversion has a value here.
    // keepAnswersIn is not called on this path, which is what limits the status to this run.
    // Passing true as asked makes `--permission denied` mean a refusal and not a phone that was
    // never asked.
    const auto status = *platform::permissionStatusFromString(*permission);
    permissions.setNotificationStatus(status);
    options.notificationsOff = notificationsOffFor(status, true);
    said = ", with the notification permission " + *permission + " for this run only (--permission; the phone keeps " +
           keptText(answer) + ")";
  } else if (neverAsked) {
    // Set for the run but not yet kept: if the run throws or finds no place, the phone still
    // counts as never asked and the next run starts from the same state.
    permissions.setNotificationStatus(platform::PermissionStatus::granted);
  } else {
    // Must come before the status is read, so that the kept answer is the one seen. The
    // never-asked case has gone to the branch above, so a denied found here was really asked for,
    // hence the true.
    permissions.keepAnswersIn();
    options.notificationsOff = notificationsOffFor(permissions.notificationStatus(), true);
  }
  // The run's refresh of a Ramadan Live Activity asks the host for its next background task.
  installNativeHost();
  // The app logs a failed run and passes it on: the command says it once, in its own line.
  HeldLog held;
  try {
    auto outcome = runOnLoop(tessarin::scheduleNotificationsHeadless(options), loop);
    held.release();
    if (!outcome.hasPlace) {
      std::fputs("zandrel notifications: no place is stored yet; give one with --lat L --lon L\n", stderr);
      return 1;
    }
    // Reached only when the run succeeded and had a place. The status is set a second time because
    // the first was set before keeping was turned on.
    if (neverAsked) {
      permissions.keepAnswersIn();
      permissions.setNotificationStatus(platform::PermissionStatus::granted);
    }
    // With `--json` these lines are left out so that standard output holds just the JSON document;
    // errors go to standard error.
    if (!json) std::printf("Scheduled in %s%s.\n", outcome.timeZone.c_str(), said.c_str());
    if (!json && neverAsked) {
      std::puts("The phone had no notification answer yet: the user allowed them, and the phone keeps that.");
    }
  } catch (const std::exception& e) {
    held.release(e.what());
    return fail("notifications", "the scheduling run failed: " + failureText(e));
  }
  printPending(centre, json);
  return 0;
}

// Looks the request up first to give precise refusals, then takes the response in a separate step
// that can still fail. The app or its worker runs only once a response is in hand.
int deliver(const std::vector<std::string_view>& args) {
  if (args.size() < 2) return bad("notifications", "deliver needs the id of a request (zandrel notifications list)");
  int64_t id = 0;
  if (!parseInteger(args[1], id)) return bad("notifications", quotedValue(args[1]) + " is not an id");
  std::optional<std::string> action;
  bool background = false;
  for (size_t i = 2; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a == "--action") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return bad("notifications", "--action needs an action identifier (1 or 2)");
      action = std::string(args[++i]);
    } else if (a == "--background") {
      background = true;
    } else {
      return bad("notifications", "unknown option " + quotedValue(a));
    }
  }
  if (background && !action) return bad("notifications", "--background needs an --action: a plain tap opens the app");
  runtime::Loop loop;
  platform::NotificationCentre centre;
  // An id the centre does not hold, or an action its request does not offer, is refused before
  // the app starts and writes anything.
  auto request = centre.find(id);
  if (!request) return bad("notifications", "the centre holds no notification " + std::to_string(id) + " (zandrel notifications list)");
  // Collects the actions of the categories whose identifier matches the request's. Without
  // settings, a category on the request or a match, the list stays empty and any action is refused
  // as "it has none". With actions 1 and 2 on offer, `--action 3` is refused with "1, 2" in the
  // message.
  if (action) {
    std::vector<std::string> offered;
    const auto settings = centre.settings();
    if (settings && request->details.categoryIdentifier) {
      for (const auto& c : settings->categories) {
        if (c.identifier != *request->details.categoryIdentifier) continue;
        for (const auto& a : c.actions) offered.push_back(a.identifier);
      }
    }
    if (std::find(offered.begin(), offered.end(), *action) == offered.end()) {
      std::string list;
      for (const auto& a : offered) list += (list.empty() ? "" : ", ") + a;
      return bad("notifications", "--action needs one of notification " + std::to_string(id) + "'s actions (" +
                                      (list.empty() ? std::string("it has none") : list) + "), not " + quotedValue(*action));
    }
  }
  centre.install();
  // The tap is taken from the centre in one change, before the app starts: a request that a
  // concurrent run removed since the look above is refused as one that was never there.
  std::optional<platform::NotificationResponse> response;
  try {
    response = centre.responseFor(id, action);
  } catch (const core::StateError&) {
    // A request gone in the meantime gets the same message and status as an unknown id; other
    // exceptions are reported as failures.
    return bad("notifications", "the centre holds no notification " + std::to_string(id) + " (zandrel notifications list)");
  } catch (const std::exception& e) {
    return fail("notifications", failureText(e));
  }
  try {
    // The worker gets the response without the foreground app being started. Its result decides
    // the exit status, so a script can tell a recorded prayer (0) from none (1).
    if (background) {
      bool handled = runOnLoop(tessarin::runBackgroundNotificationWorker(*response), loop);
      std::printf("Background worker: %s\n", handled ? "the prayer was recorded" : "nothing was recorded");
      return handled ? 0 : 1;
    }
    // The app's start has to finish before the response is passed on, so the two calls run one
    // after the other on the same loop and must not be swapped.
    runOnLoop(tessarin::startNotificationApp(), loop);
    runOnLoop(centre.respond(*response), loop);
    std::printf("Delivered %lld%s to the app.\n", (long long)id, action ? (" with action " + *action).c_str() : "");
    return 0;
  } catch (const std::exception& e) {
    return fail("notifications", failureText(e));
  }
}

}  // namespace

int notificationsCommand(const std::vector<std::string_view>& args) {
  // Everything below reads args[0] without a size check, so this call has to answer an empty
  // command line itself.
  if (auto done = usageOrHelp("notifications", args, kNotificationsUsage)) return *done;
  // An empty sink keeps the app's log lines off the console, where they would mix with the
  // command's output and break the JSON.
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  if (args[0] == "schedule") return schedule(args);
  if (args[0] == "list") {
    bool json = args.size() > 1 && args[1] == "--json";
    // The allowed size depends on the flag: `list --json extra` has 3 arguments against 2, and
    // `list extra` has 2 against 1, so both are refused.
    if (args.size() > (json ? 2u : 1u)) return bad("notifications", "list takes only --json");
    platform::NotificationCentre centre;
    printPending(centre, json);
    return 0;
  }
  if (args[0] == "deliver") return deliver(args);
  return bad("notifications", "unknown subcommand " + quotedValue(args[0]) + " (zandrel notifications --help)");
}

// Works on the alarm centre directly, with no loop and no handlers installed, since neither
// subcommand starts the app's code.
int alarmsCommand(const std::vector<std::string_view>& args) {
  if (auto done = usageOrHelp("alarms", args, kAlarmsUsage)) return *done;
  platform::AlarmCentre alarms;
  if (args[0] == "list") {
    bool json = args.size() > 1 && args[1] == "--json";
    if (args.size() > (json ? 2u : 1u)) return bad("alarms", "list takes only --json");
    auto list = alarms.alarms();
    // Alarms are shown in the device's zone, unlike notifications, which each name their own.
    const std::string zone = core::TimeZone::device().name();
    if (json) {
      core::Json out = core::Json::array();
      for (const auto& a : list) {
        // The fire date here is a number of seconds since the epoch, while the notifications' JSON
        // gives ISO 8601 text under the same key. The sound name is left out when the alarm has
        // none.
        core::Json j{{"fireDate", a.fireSeconds}, {"title", a.title}, {"kind", a.kind}};
        if (a.soundName) j["soundName"] = *a.soundName;
        out.push_back(j);
      }
      core::Json doc{{"available", alarms.available()},
                     {"authorization", alarms.authorization()},
                     {"alarms", out},
                     {"lastBatch", alarms.lastBatch().value_or(core::Json())}};
      std::printf("%s\n", doc.dump(2).c_str());
      return 0;
    }
    std::printf("Alarms %s, authorization %s\n", alarms.available() ? "available" : "not available",
                alarms.authorization().c_str());
    if (auto batch = alarms.lastBatch()) std::printf("Last batch: %s\n", batch->dump().c_str());
    if (list.empty()) std::puts("No alarms set.");
    for (const auto& a : list) {
      // Alarms count in seconds and localText in microseconds, hence the factor. The longest kind,
      // fajr_smart_alarm, has 16 characters, so a width of 17 keeps the titles aligned.
      std::printf("  %s  %-17s %s%s\n", localText(a.fireSeconds * 1000000, zone).c_str(), a.kind.c_str(), a.title.c_str(),
                  a.soundName ? (" (" + *a.soundName + ")").c_str() : "");
    }
    return 0;
  }
  if (args[0] == "ring") {
    constexpr const char* kKinds = "fajr, dhuhr, asr, maghrib, isha, fajr_smart_alarm";
    if (args.size() < 2) return bad("alarms", std::string("ring needs a kind (") + kKinds + ")");
    // The kinds as the alarm service keeps them; a prayer also in the spelling of the app's keys.
    std::string kind(args[1]);
    // Text that readPrayer accepts is replaced by its result in lower case, the form compared
    // below; other text stays as typed, so it must match a kind exactly. The cast matters because
    // tolower is undefined for negative char values.
    if (auto prayer = readPrayer(kind)) {
      kind = *prayer;
      for (auto& c : kind) c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    if (kind != "fajr" && kind != "dhuhr" && kind != "asr" && kind != "maghrib" && kind != "isha" &&
        kind != "fajr_smart_alarm")
      return bad("alarms", "unknown kind " + quotedValue(args[1]) + " (" + kKinds + ")");
    // Whole seconds since the epoch, the unit the alarms use; the division drops the fraction, so
    // 1,999,999 microseconds become 1. A given `--at` replaces this default in the same unit.
    int64_t at = core::nowMicros() / 1000000;
    for (size_t i = 2; i < args.size(); ++i) {
      if (args[i] == "--at") {
        core::DateTime t;
        // An `--at` at the end of the line passes no value on, leaving readMoment to supply the
        // reason that is printed.
        if (auto why = readMoment("--at", i + 1 < args.size() ? std::optional(args[++i]) : std::nullopt, t))
          return bad("alarms", *why);
        at = t.microsecondsSinceEpoch() / 1000000;
      } else {
        return bad("alarms", "unknown option " + quotedValue(args[i]));
      }
    }
    // An empty result means no alarm of that kind and ends with status 1. Otherwise the line
    // printed shows the time the alarm was set for, not the moment given by `--at`.
    auto rung = alarms.ring(kind, at);
    if (!rung) {
      std::fprintf(stderr, "zandrel alarms: no %s alarm is set\n", kind.c_str());
      return 1;
    }
    std::printf("Rang %s (%s) set for %s; the user opened the app.\n", rung->kind.c_str(), rung->title.c_str(),
                localText(rung->fireSeconds * 1000000, core::TimeZone::device().name()).c_str());
    return 0;
  }
  return bad("alarms", "unknown subcommand " + quotedValue(args[0]) + " (zandrel alarms --help)");
}

}  // namespace host
