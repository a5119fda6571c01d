/*
 * Builds four sections of an in-app debug menu: the Live Activity nudge, the push registry, mosque
 * discovery and the Quran reader's typeface. Each section is a state class whose build reads
 * preferences, services and its own fields afresh, so a change shows once setState has run. In the
 * nudge and mosque sections most buttons hand a coroutine to runAction, which sets the section's
 * busy flag, awaits the work and turns the result into the status line. The push section does the
 * same by hand with two flags of its own. Work that outlives an await checks the section's
 * lifetime token and mounted() before it touches fields again.
 */
#include "tessarin/screens/settings_screen/debug_menu/debug_menu_panels.h"

#include <cstdio>
#include <functional>

#include "core/json.h"
#include "platform/channels.h"
#include "platform/shared_preferences.h"
#include "platform/sharing.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/masjid/masjid_discovery_service.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/screens/settings_screen/debug_menu/debug_menu_state.h"
#include "tessarin/services/mushaf_reader/mushaf_reader_service.h"
#include "tessarin/services/onboarding/onboarding_v4_experiments.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"
#include "tessarin/services/push_registry/push_registry_service.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_context.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/controls/dropdown.h"
#include "ui/controls/list_tile.h"
#include "ui/controls/text_field.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace debug_menu;

namespace debug_menu {

// Formats in local time with zero-padded parts, so 5 March 2024, 7:08:09 and 45 ms gives
// "2024-03-05 07:08:09.045". That is 23 characters plus the terminator, well within the 40-byte
// buffer, and snprintf would cut a longer text rather than overrun it.
std::string localStamp(const core::DateTime& at) {
  auto f = at.toLocal().fields();
  char buf[40];
  // The year is cast to long long to match %lld whatever integer type the field has.
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d %02d:%02d:%02d.%03d", (long long)f.year, f.month, f.day, f.hour, f.minute, f.second,
                f.millisecond);
  return buf;
}

// Keeps the first 12 bytes and adds an ellipsis, so "abcdefghijklmnop" becomes "abcdefghijkl…". A
// token of exactly 12 bytes or fewer comes back whole, without the ellipsis.
std::string shortToken(const std::string& token) {
  if (token.size() <= 12) return token;
  return token.substr(0, 12) + "…";
}

}  // namespace debug_menu

namespace {

// Hands out a reference to the one shared preferences instance, so the sections read and write the
// same store and nothing is copied here.
platform::SharedPreferences& panelPrefs() { return platform::SharedPrefs::instance(); }

ui::WidgetPtr grey(std::string text, double size = 12) {
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(16, 4),
                      .child = ui::Text(std::move(text), {.style = ui::TextStyle{.color = kGrey, .fontSize = size}})});
}

// With no status it still returns a widget, an empty box, so callers can push the result into
// their list without a check of their own.
ui::WidgetPtr statusLine(const std::optional<std::string>& status, ui::Color color = kAccent, double size = 13) {
  if (!status) return ui::SizedBox({});
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(16, 4),
                      .child = ui::Text(*status, {.style = ui::TextStyle{.color = color, .fontSize = size}})});
}

// Callers pass an empty function while their section is busy, which leaves the button in place but
// with no action behind it.
ui::WidgetPtr textButton(const std::string& label, std::function<void()> onPressed) {
  return ui::TextButton({.onPressed = std::move(onPressed),
                         .style = ui::ButtonStyle{.foregroundColor = kAccent, .padding = ui::EdgeInsets::symmetric(8, 6)},
                         .child = ui::Text(label)});
}

ui::WidgetPtr buttonWrap(ui::WidgetList buttons) {
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(12, 2), .child = ui::Wrap({.children = std::move(buttons), .spacing = 4, .runSpacing = 2})});
}

// The value as indented JSON in small light text beside a copy icon; none: nothing.
ui::WidgetPtr jsonView(const std::optional<core::Json>& value) {
  if (!value) return ui::SizedBox({});
  // The text is made once and captured by value in the copy handler, so what lands on the
  // clipboard is exactly what is on screen, even if the section's value has been replaced since.
  std::string text = value->dump(2);
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(16, 4),
                      .child = ui::Row({.children = {ui::Expanded({.child = ui::Text(text, {.style = ui::TextStyle{.color = kWhite.withOpacity(0.7), .fontSize = 11,
                                                                                                                      .fontFamily = "DejaVu Sans Mono"}})}),
                                                     iconButton(Glyph::copy, [text] { runtime::unawaited(platform::Clipboard::instance().setText(text), "copy"); })},
                                        .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

// One action at a time: busy while it runs; a thrown failure becomes "<label> failed: <error>";
// a text result becomes the status. Nothing is stored once the section is gone.
template <class S>
void runAction(S* self, bool& busy, std::optional<std::string>& status, std::string label,
               std::function<runtime::Future<std::optional<std::string>>()> action, std::function<void()> done = nullptr) {
  // Taken before any work starts. The coroutine can later test this token without touching self,
  // which may have been destroyed by then.
  auto token = self->lifetime();
  // Set ahead of the action, so the rebuild it asks for finds busy true and hands the buttons
  // empty handlers.
  self->setState([&] { busy = true; });
  // The coroutine lambda captures nothing and takes all it needs as parameters. Parameters are
  // stored in the coroutine frame, whereas captures would live in the temporary lambda object,
  // which is gone at the end of this statement while the coroutine may still be suspended.
  runtime::unawaited(
      [](S* self, std::weak_ptr<void> token, bool* busy, std::optional<std::string>* status, std::string label,
         std::function<runtime::Future<std::optional<std::string>>()> action, std::function<void()> done) -> runtime::Future<void> {
        std::optional<std::string> result;
        try {
          // The callers' actions are often coroutine lambdas with captures. They stay valid across
          // their own awaits because action is a parameter held in this frame until the result is
          // in.
          result = co_await action();
        } catch (const std::exception& e) {
          // With the label "Sync" and an exception saying "timeout", the status reads "Sync
          // failed: timeout". Only exceptions derived from std::exception are turned into text.
          result = label + " failed: " + e.what();
        }
        // The token must be tested first, since mounted() already reads self. The busy and status
        // pointers also point into the section, so nothing below may run once it is gone.
        if (token.expired() || !self->mounted()) co_return;
        self->setState([&] {
          *busy = false;
          // An action that returns nullopt leaves the earlier status text standing, which suits
          // actions whose result is shown elsewhere, such as in a JSON view.
          if (result) *status = result;
        });
        if (done) done();
      }(self, token, &busy, &status, std::move(label), std::move(action), std::move(done)),
      "debug action");
}

// --- the Live Activity nudge ---

class PrayerLaNudgeDebugSectionState final : public ui::State<PrayerLaNudgeDebugSection> {
 public:
  // Lays out the whole section from current values: flag, override and preferences are read again
  // on each build, and only busy_, the status and the fetched JSON are kept in fields.
  ui::WidgetPtr build(ui::BuildContext& context) override {
    std::string id = panelPrefs().getString("deviceID").value_or("(unset)");
    bool flag = FeatureFlagManager::isEnabled(FeatureFlag::prayerLaNudge);
    // The flag's effective value and the presence of an override are read separately, because an
    // override may hold the same value as the default. The subtitle needs to know where the value
    // comes from, not only what it is.
    bool overridden = FeatureFlagManager::getOverride(FeatureFlag::prayerLaNudge).has_value();
    // Looked up while the build context is at hand. The button handlers then capture the pointer
    // and pass it on to the service.
    PrayerTimeManager* prayers = ui::maybeRead<PrayerTimeManager>(context);
    // Reads busy_ at build time, not at tap time, so it depends on the setState calls in runAction
    // to swap the handlers when work starts and ends.
    auto dis = [this](std::function<void()> f) { return busy_ ? std::function<void()>{} : f; };
    // Binds this section's busy flag and status to runAction. All the buttons that go through it
    // share them, so one running action blanks the handlers of the others.
    auto run = [this](std::string label, std::function<runtime::Future<std::optional<std::string>>()> action) {
      runAction(this, busy_, status_, std::move(label), std::move(action));
    };
    ui::WidgetList out;
    out.push_back(tile({.title = "Tracker Live Activity Nudge", .subtitle = id, .rawSubtitle = true,
                        .trailing = iconButton(Glyph::copy, [id] { runtime::unawaited(platform::Clipboard::instance().setText(id), "copy"); }),
                        .dense = true}));
    out.push_back(grey(statusSummary()));
    out.push_back(tile({.title = "Enabled on this device",
                        .subtitle = overridden ? "Local override active" : "Using default (ON for TestFlight/debug builds)",
                        .trailing = ui::Switch({.value = flag,
                                                .onChanged = busy_ ? std::function<void(bool)>{} : std::function<void(bool)>([run, prayers](bool v) {
                                                  run("Opt-in", [v, prayers]() -> runtime::Future<std::optional<std::string>> {
                                                    auto r = co_await PrayerLaNudgeService::instance().setDebugOptIn(v, prayers);
                                                    // The service's own message becomes the status. The
                                                    // switch position is not set here: the rebuild after
                                                    // the action reads the flag again, so it shows the
                                                    // value the flag manager then reports.
                                                    co_return r.message;
                                                  });
                                                }),
                                                .activeTrackColor = kAction}),
                        .dense = true}));
    // The order must match the dropdown's item texts below, because the two are linked by position
    // alone: autoEnroll is at 2, as is "auto_enroll". Adding or moving an arm means changing both
    // lists.
    const std::vector<OnboardingV4LaNudgeVariant> arms{OnboardingV4LaNudgeVariant::control, OnboardingV4LaNudgeVariant::optIn,
                                                      OnboardingV4LaNudgeVariant::autoEnroll};
    // When no arm is forced, the dropdown displays optIn, which is position 1. Nothing is stored
    // by this, so a displayed "opt_in" can also mean that no choice was made.
    auto forced = OnboardingV4LaNudgeExperiment::forcedVariant(true).value_or(OnboardingV4LaNudgeVariant::optIn);
    int index = int(std::find(arms.begin(), arms.end(), forced) - arms.begin());
    out.push_back(tile({.title = "Onboarding enrollment arm (forced)",
                        .subtitle = "Internal builds only. Applies to the next onboarding run; opt_in shows the page, auto_enroll enrolls silently at the fork.",
                        .trailing = ui::DropdownButton({.items = {"control", "opt_in", "auto_enroll"},
                                                        .value = index,
                                                        .onChanged =
                                                            [this, arms](int i) {
                                                              // This change does not go through runAction, so it
                                                              // neither sets busy_ nor writes a status, and the
                                                              // dropdown keeps its handler while an action runs.
                                                              auto token = lifetime();
                                                              runtime::unawaited(
                                                                  [](PrayerLaNudgeDebugSectionState* self, std::weak_ptr<void> token,
                                                                     OnboardingV4LaNudgeVariant arm) -> runtime::Future<void> {
                                                                    co_await OnboardingV4LaNudgeExperiment::setForcedVariant(arm);
                                                                    // The empty setState only asks for a rebuild. The
                                                                    // chosen arm is not a field of this class; build
                                                                    // reads it back from the experiment, which is why
                                                                    // the store is awaited first.
                                                                    if (!token.expired() && self->mounted()) self->setState([] {});
                                                                  }(this, token, arms[i]),
                                                                  "forced arm");
                                                            },
                                                        .dropdownColor = ZandrelColor::navy,
                                                        .style = ui::TextStyle{.color = kWhite, .fontSize = 12},
                                                        .iconColor = kWhite,
                                                        .menuName = "la_nudge_arm_menu"})}));
    out.push_back(statusLine(status_));
    out.push_back(grey("Test triggers"));
    out.push_back(buttonWrap({
        textButton("Start activity (current prayer)", dis([run, prayers] {
                     run("Local activity", [prayers]() -> runtime::Future<std::optional<std::string>> {
                       // Passes no theme key and logged as false. The card theme buttons further
                       // down use the same call with both values filled in.
                       co_return co_await PrayerLaNudgeService::instance().startLocalTestActivity(prayers, std::nullopt, false);
                     });
                   })),
        textButton("Server push-to-start test", dis([run] {
                     run("Server push", []() -> runtime::Future<std::optional<std::string>> {
                       co_return co_await PrayerLaNudgeService::instance().requestServerTestNudge();
                     });
                   })),
        textButton("End all activities", dis([run] {
                     run("End", []() -> runtime::Future<std::optional<std::string>> {
                       core::Json n = co_await PrayerLaNudgeService::instance().endAllActivities();
                       // A reply that is not an integer, null included, is reported as 0 instead
                       // of making get throw.
                       co_return "Ended activities: " + std::to_string(n.is_number_integer() ? n.get<int64_t>() : 0);
                     });
                   })),
    }));
    out.push_back(grey("Card themes"));
    ui::WidgetList themes;
    const std::pair<const char*, const char*> kThemes[] = {{"Day (Dhuhr)", "dhuhr"}, {"Asr", "asr"}, {"Fajr", "fajr"}, {"Maghrib", "maghrib"}, {"Night (Isha)", "isha"}};
    // Pairs each of the five themes with both logged states, which gives ten buttons in the order
    // "Day (Dhuhr)", "Day (Dhuhr) · logged", "Asr" and so on. The second string of a pair is the
    // key sent to the service; the first is only the label.
    for (auto [label, key] : kThemes) {
      for (bool logged : {false, true}) {
        // An owned string for the closures to capture by value, since they run long after this
        // loop has ended.
        std::string k = key;
        themes.push_back(textButton(std::string(label) + (logged ? " · logged" : ""), dis([run, prayers, k, logged] {
                                      run("Theme preview", [prayers, k, logged]() -> runtime::Future<std::optional<std::string>> {
                                        co_return co_await PrayerLaNudgeService::instance().startLocalTestActivity(prayers, k, logged);
                                      });
                                    })));
      }
    }
    out.push_back(buttonWrap(std::move(themes)));
    out.push_back(grey("Sync + inspect"));
    out.push_back(buttonWrap({
        textButton("Sync now", dis([run, prayers] {
                     run("Sync", [prayers]() -> runtime::Future<std::optional<std::string>> {
                       auto& s = PrayerLaNudgeService::instance();
                       // The two steps run strictly one after the other. If the first throws, the
                       // schedule is not synced and the status shows the failure instead of the
                       // success text.
                       co_await s.handleAppActive(prayers);
                       co_await s.syncScheduleFromManager(prayers, true);
                       co_return std::string("Schedule + pending logs synced");
                     });
                   })),
        textButton("Flush pending logs", dis([run] {
                     run("Logs", []() -> runtime::Future<std::optional<std::string>> {
                       co_await PrayerLaNudgeService::instance().flushPendingLogsNow();
                       co_return std::string("Pending logs flushed");
                     });
                   })),
        textButton("Drain log-button queue", dis([run] {
                     run("Drain", []() -> runtime::Future<std::optional<std::string>> {
                       int64_t n = co_await PrayerLaNudgeService::instance().drainIntentLogs();
                       co_return "Applied " + std::to_string(n) + " Live Activity log(s)";
                     });
                   })),
        textButton("Preview windows", dis([this, run, prayers] {
                     run("Preview", [this, prayers]() -> runtime::Future<std::optional<std::string>> {
                       // The preview is computed directly, without an await. It is wrapped in a
                       // coroutine so that it passes through runAction like the rest and gets the
                       // same failure text.
                       core::Json windows = PrayerLaNudgeService::instance().previewWindows(prayers);
                       auto token = lifetime();
                       if (!token.expired() && mounted()) setState([&] { windowPreview_ = windows; });
                       // The count is the array's length; any other kind of JSON counts as 0
                       // windows, though it is still stored and displayed.
                       co_return "Computed " + std::to_string(windows.is_array() ? windows.size() : 0) + " windows";
                     });
                   })),
        textButton("Fetch server state", dis([this, run] {
                     run("Fetch", [this]() -> runtime::Future<std::optional<std::string>> {
                       // The section may close while the request is running. The check inside
                       // runAction guards only busy_ and status_, so this action needs a token of
                       // its own before it writes serverState_.
                       auto token = lifetime();
                       auto state = co_await PrayerLaNudgeService::instance().fetchServerStatus();
                       // Stored even when empty, so a failed fetch removes the JSON of an earlier
                       // one from the screen rather than leaving stale data there.
                       if (!token.expired() && mounted()) setState([&] { serverState_ = state; });
                       // On success the JSON view is the answer, so no status text is returned and
                       // the previous one stays.
                       if (state) co_return std::nullopt;
                       co_return std::string("No server state (404 or unreachable)");
                     });
                   })),
        textButton("Native state", dis([this, run] {
                     run("Native state", [this]() -> runtime::Future<std::optional<std::string>> {
                       auto token = lifetime();
                       core::Json state = co_await PrayerLaNudgeService::instance().fetchNativeState();
                       if (!token.expired() && mounted()) setState([&] {
                         nativeFetched_ = true;
                         // A JSON null is turned into an empty optional, because jsonView would
                         // otherwise print the word "null" instead of showing nothing.
                         nativeState_ = state.is_null() ? std::nullopt : std::optional<core::Json>(state);
                       });
                       if (!state.is_null()) co_return std::nullopt;
                       co_return std::string("No native state (needs iOS 17.2+ build with the channel)");
                     });
                   })),
    }));
    // Read from preferences on each build, so the rebuild that follows "Re-arm" picks up the
    // stored value again without a field to keep in step.
    bool shown = panelPrefs().getBool(PrayerLaNudgeService::kOffPromptShownKey).value_or(false);
    out.push_back(tile({.title = "\"Live Activities are off\" sheet",
                        .subtitle = shown ? "Already shown. Re-arm to show it again on the next launch or resume while Live Activities are off in iOS Settings."
                                          : "Armed: shows on the next launch or resume while Live Activities are off in iOS Settings.",
                        .trailing = textButton("Re-arm", dis([run] {
                                                 run("Reset", []() -> runtime::Future<std::optional<std::string>> {
                                                   co_await PrayerLaNudgeService::instance().resetLiveActivitiesOffPrompt();
                                                   co_return std::string("\"Live Activities are off\" sheet re-armed");
                                                 });
                                               }))}));
    // These three views take up no text until their button has filled the matching field, and they
    // are independent: fetching one leaves the other two as they were.
    out.push_back(jsonView(windowPreview_));
    out.push_back(jsonView(serverState_));
    out.push_back(jsonView(nativeState_));
    return ui::Column({.children = std::move(out), .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }

  // Joins values that the service already holds with the last fetched native state. It starts no
  // request, so it can be called from build, and the native part is only as fresh as the last
  // "Native state" tap.
  std::string statusSummary() const {
    auto& s = PrayerLaNudgeService::instance();
    auto upload = s.lastScheduleUploadAt();
    std::string native = nativeFetched_ && nativeState_ ? "(none)" : "fetch native state";
    if (nativeState_ && nativeState_->is_object()) {
      // Both checks are needed: the key may be absent, and get would throw on a value that is not
      // a string. In either case the fallback text chosen above remains.
      auto it = nativeState_->find("pushToStartToken");
      if (it != nativeState_->end() && it->is_string()) native = shortToken(it->get<std::string>());
    }
    return std::string("flag: ") + (FeatureFlagManager::isEnabled(FeatureFlag::prayerLaNudge) ? "ON" : "OFF") +
           " · schedule upload: " + (upload ? localStamp(*upload) : std::string("never")) +
           " · pending logs: " + std::to_string(s.pendingLogCount()) + " · cached p2s token: " + s.lastUploadedTokenPrefix().value_or("(none)") +
           " · native p2s token: " + native;
  }

 private:
  // One flag for the whole section. runAction keeps a pointer to it across awaits, so it must
  // remain a member and not become a local of build.
  bool busy_ = false;
  std::optional<std::string> status_;
  std::optional<core::Json> nativeState_, serverState_, windowPreview_;
  bool nativeFetched_ = false;
};

// --- the push registry ---

class PushRegistryDebugSectionState final : public ui::State<PushRegistryDebugSection> {
 public:
  // Draws the identifiers and the last attempt from live sources, and the server record from the
  // last fetch.
  ui::WidgetPtr build(ui::BuildContext&) override {
    std::string id = panelPrefs().getString("deviceID").value_or("(unset)");
    ui::WidgetList out;
    out.push_back(tile({.title = "Device ID", .subtitle = id, .rawSubtitle = true, .trailing = iconButton(Glyph::copy, [] {
                          // Read again at the tap rather than captured, so the clipboard gets the
                          // id stored at that moment, even if it was written after this build.
                          std::string now = panelPrefs().getString("deviceID").value_or("(unset)");
                          runtime::unawaited(platform::Clipboard::instance().setText(now), "copy");
                        }),
                        .dense = true}));
    out.push_back(grey(PushRegistryDebugSection::channelSummary()));
    out.push_back(grey(lastAttemptLine()));
    out.push_back(statusLine(status_));
    // Fetching and registering have separate flags. A running fetch blocks only another fetch
    // button tap, while the two registration buttons share registering_ and so block each other.
    out.push_back(buttonWrap({textButton("Fetch server record", fetching_ ? std::function<void()>{} : std::function<void()>([this] {
                                           runtime::unawaited(fetchServerRecord(), "server record");
                                         })),
                              textButton("Force re-register", registering_ ? std::function<void()>{} : std::function<void()>([this] {
                                           // An absent secret makes this a plain registration; the
                                           // enrolment dialog ends in the same method with a
                                           // secret filled in.
                                           runtime::unawaited(forceReregister(std::nullopt), "re-register");
                                         })),
                              textButton("Enroll as internal", registering_ ? std::function<void()>{} : std::function<void()>([this] {
                                           runtime::unawaited(promptInternalEnrollment(), "internal enrolment");
                                         }))}));
    // The spinner takes the place of the record while a fetch runs. The old record stays in
    // record_ until the reply replaces it.
    if (fetching_) {
      out.push_back(ui::Padding({.padding = ui::EdgeInsets::all(8), .child = ui::Center({.child = ui::CircularProgressIndicator()})}));
    } else {
      out.push_back(jsonView(record_));
    }
    return ui::Column({.children = std::move(out), .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }

 private:
  // Describes the attempt the service remembers, for example "Last attempt: success (HTTP 200) ·
  // trigger=debug_menu · 2024-03-05 07:08:09.045" for an outcome text of "success". The time is
  // stored as milliseconds since the epoch.
  static std::string lastAttemptLine() {
    auto a = PushRegistryService::instance().lastAttempt();
    if (!a) return "No registration attempt recorded yet";
    std::string line = "Last attempt: " + a->outcome;
    // The code is optional, so an attempt without one simply lacks the bracketed part.
    if (a->statusCode) line += " (HTTP " + std::to_string(*a->statusCode) + ")";
    return line + " · trigger=" + a->trigger + " · " + localStamp(core::DateTime::fromMillisecondsSinceEpoch(a->ts));
  }

  // Used by its button and as the last step of forceReregister, so the record on screen follows a
  // registration without another tap.
  runtime::Future<void> fetchServerRecord() {
    auto token = lifetime();
    setState([&] { fetching_ = true; });
    auto record = co_await PushRegistryService::instance().fetchServerRecord();
    if (token.expired() || !mounted()) co_return;
    setState([&] {
      fetching_ = false;
      record_ = record;
      // Only a missing record writes the status. When one is found, the text set by a registration
      // just before it, such as "Registered", stays readable.
      if (!record) status_ = "No server record (404 or unreachable)";
    });
  }

  // Registers and then reloads the server record. It is used with and without a secret, and the
  // only differences here are the request's argument and the success text.
  runtime::Future<void> forceReregister(std::optional<std::string> secret) {
    auto token = lifetime();
    setState([&] { registering_ = true; });
    // Noted now because the secret is moved into the call below, while the choice of success text
    // comes after the await.
    bool withSecret = secret.has_value();
    // The secret goes in the one request's body; it is neither kept nor logged here.
    auto outcome = co_await PushRegistryService::instance().registerIfNeeded("debug_menu", true, std::move(secret));
    if (token.expired() || !mounted()) co_return;
    setState([&] {
      registering_ = false;
      // Outcomes without a case of their own are shown by name, so a new enumerator still gives a
      // readable "Failed: ..." line without a change here.
      switch (outcome) {
        case PushRegistryOutcome::success: status_ = withSecret ? "Registered — internal flag set" : "Registered"; break;
        case PushRegistryOutcome::forbidden: status_ = "Wrong internal secret (403)"; break;
        case PushRegistryOutcome::rateLimited: status_ = "Rate limited (429) — retry shortly"; break;
        default: status_ = "Failed: " + std::string(name(outcome)); break;
      }
    });
    // Runs after a failed registration as well as a successful one. registering_ is already false,
    // so the registration buttons work again during this fetch. If no record is found, that
    // message replaces the outcome text set above.
    co_await fetchServerRecord();
  }

  // Asks for the secret in a dialog and registers with it. Cancelling, or entering nothing but
  // white space, ends the method without a request.
  runtime::Future<void> promptInternalEnrollment() {
    auto token = lifetime();
    // Shared ownership matters because the text field receives only a raw pointer: the builder and
    // the "Enroll" handler each hold a reference, so the controller lasts as long as the dialog
    // can use it.
    auto field = std::make_shared<ui::TextEditingController>();
    std::any typed = co_await ui::showDialog(
        context(),
        {.builder = [field](ui::BuildContext& c) -> ui::WidgetPtr {
           // The buttons close the dialog through the builder's context, not through the
           // section's, which belongs to the page underneath.
           ui::BuildContext* at = &c;
           return ui::AlertDialog(
               {.title = ui::Text("Enroll as internal"),
                .content = ui::TextField({.controller = field.get(), .decoration = {.hintText = "Internal secret"}, .obscureText = true, .maxLines = 1,
                                          .autofocus = true}),
                .actions = {ui::TextButton({.onPressed = [at] { ui::Navigator::pop(*at); }, .child = ui::Text("Cancel")}),
                            ui::TextButton({.onPressed =
                                                [at, field] {
                                                  std::string t = field->text();
                                                  // Trims both ends: for "  abc " b is 2 and e is 4,
                                                  // so substr(2, 3) gives "abc". Text made only of
                                                  // white space has no first match, and an empty
                                                  // string is returned in its place, which avoids
                                                  // calling substr with npos.
                                                  auto b = t.find_first_not_of(" \t\n\r");
                                                  auto e = t.find_last_not_of(" \t\n\r");
                                                  ui::Navigator::pop(*at, std::any(b == std::string::npos ? std::string() : t.substr(b, e - b + 1)));
                                                },
                                            .child = ui::Text("Enroll")})}});
         },
         .routeSettings = screenshotRouteSettings("internal_secret_dialog", {{"view", "internal_secret_dialog"}})});
    // Empties the controller as soon as the dialog has closed, whatever the choice was, so the
    // typed secret does not linger in it. The accepted text travels separately in the dialog's
    // result.
    field->clear();
    // The pointer form of any_cast gives null instead of throwing when the result holds no string,
    // as when "Cancel" pops without a value.
    const auto* secret = std::any_cast<std::string>(&typed);
    // Closing the dialog may come after the section itself has gone, so the token is checked here
    // before forceReregister uses any member.
    if (!secret || secret->empty() || token.expired() || !mounted()) co_return;
    co_await forceReregister(*secret);
  }

  bool fetching_ = false, registering_ = false;
  std::optional<core::Json> record_;
  std::optional<std::string> status_;
};

// --- mosque discovery ---

class MasjidDiscoveryDebugSectionState final : public ui::State<MasjidDiscoveryDebugSection> {
 public:
  // Asks for the diagnostics as soon as the section exists; until the reply arrives, the "Native
  // State" tile reads "Loading…".
  void initState() override { refreshDiagnostics(); }

  ui::WidgetPtr build(ui::BuildContext&) override {
    bool bypass = panelPrefs().getBool(MasjidDiscoveryDebugSection::kBypassKey).value_or(false);
    auto dis = [this](std::function<void()> f) { return busy_ ? std::function<void()>{} : f; };
    ui::WidgetList out;
    out.push_back(tile({.title = "Native State", .subtitle = summary(), .rawSubtitle = true,
                        .trailing = iconButton(Glyph::refresh, dis([this] { refreshDiagnostics(); }))}));
    out.push_back(tile({.title = "Bypass Delivery Gates",
                        .subtitle = "Skips the saved-mosque, cooldown, cap and quiet-hours checks of the delivery. The feature flag and the \"Always\" "
                                    "location permission still apply.",
                        .trailing = switchControl(bypass, [this](bool v) {
                          // The preference is the only store for this switch. setState is there to
                          // make build read the key again, and no field mirrors it.
                          setState([&] { runtime::unawaited(panelPrefs().setBool(MasjidDiscoveryDebugSection::kBypassKey, v), "bypass gates"); });
                        })}));
    // run receives the state as a parameter instead of capturing it. The table's lambdas therefore
    // have no captures, and their coroutines depend on no closure object staying alive.
    struct Action {
      const char* title;
      const char* subtitle;
      std::function<runtime::Future<std::optional<std::string>>(MasjidDiscoveryDebugSectionState*)> run;
      Glyph icon;
    };
    const std::vector<Action> actions = {
        {"Reconcile + Reseed Now", "Re-check eligibility and re-seed geofences around the last known location",
         [](MasjidDiscoveryDebugSectionState* self) -> runtime::Future<std::optional<std::string>> {
           // The channel call and the wait after it can easily outlast the section, so its
           // lifetime is recorded before the first suspension.
           auto token = self->lifetime();
           co_await call("reseedNow");
           // The status claims only that a reseed was requested. The diagnostics are read again
           // three seconds after the call returns, so they show the native state at that later
           // point and not its final result.
           co_await runtime::delay(core::Duration::seconds(3));
           if (!token.expired() && self->mounted()) self->refreshDiagnostics();
           co_return std::string("Reseed requested");
         },
         Glyph::refresh},
        {"Trigger Test Notification", "Fire the real delivery path for the nearest seeded mosque; arrives after 5 seconds and also banners in the foreground",
         [](MasjidDiscoveryDebugSectionState*) -> runtime::Future<std::optional<std::string>> {
           core::Json named = co_await call("triggerTestNotification");
           // A string reply is used as it is, since dump would put quotes around it. Any other
           // reply is printed as JSON, so a null one reads "Notification fired for null".
           co_return "Notification fired for " + (named.is_string() ? named.get<std::string>() : named.dump());
         },
         Glyph::play},
        {"Reset Discovery State", "Clear notified mosques, caps, cooldowns, seed history, and pending payloads",
         [](MasjidDiscoveryDebugSectionState* self) -> runtime::Future<std::optional<std::string>> {
           auto token = self->lifetime();
           co_await call("resetState");
           // The displayed diagnostics describe the state before the reset, so they are loaded
           // again.
           if (!token.expired() && self->mounted()) self->refreshDiagnostics();
           co_return std::string("State reset");
         },
         Glyph::restore},
        {"Reset Discovery Hints", "Bring back the dot beside the city name, the glows on both edges, and the nearby page introduction",
         [](MasjidDiscoveryDebugSectionState*) -> runtime::Future<std::optional<std::string>> {
           // These markers are plain preference keys, so clearing them involves no call over the
           // native channel. They are removed one at a time, and a failure part way leaves the
           // earlier ones removed.
           for (const char* key : {"mosqueDiscoveryListDotSeen", "mosqueDiscoveryNearbyGlowSeen", "mosqueDiscoveryNearbyIntroSeen",
                                   "mosqueDiscoveryStackGlowSeen", "discoveryCalendarSheetSeen"}) {
             co_await panelPrefs().remove(key);
           }
           co_return std::string("Hints reset — go back to the Prayer tab");
         },
         Glyph::restore},
        {"Run Foreground Pass", "Drain queued analytics and route any pending tap (what launch/resume does automatically)",
         [](MasjidDiscoveryDebugSectionState* self) -> runtime::Future<std::optional<std::string>> {
           auto token = self->lifetime();
           // Goes through the discovery service rather than straight to the channel, and the
           // diagnostics are then reloaded to reflect the result.
           co_await MasjidDiscoveryService::instance().handleAppActive();
           if (!token.expired() && self->mounted()) self->refreshDiagnostics();
           co_return std::string("Foreground pass complete");
         },
         Glyph::play},
    };
    for (const auto& a : actions) {
      // Function and title are copied because the table is local to build, while the tap handler
      // is called after build has returned.
      auto run = a.run;
      std::string label = a.title;
      out.push_back(tile({.title = a.title, .subtitle = a.subtitle, .trailing = iconButton(a.icon, dis([this, run, label] {
                            runAction(this, busy_, status_, label, [this, run] { return run(this); });
                          }))}));
    }
    out.push_back(statusLine(status_, kGrey, 12));
    if (busy_) out.push_back(ui::LinearProgressIndicator({.color = kAccent, .minHeight = 2}));
    return ui::Column({.children = std::move(out), .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }

 private:
  // Sends a method name without arguments over the discovery channel. The callers run inside
  // runAction, so a std::exception raised by the call ends up as text in the status line.
  static runtime::Future<core::Json> call(const char* method) {
    return platform::MethodChannel(MasjidDiscoveryDebugSection::kChannel).invokeMethod(method);
  }
  // Runs as an action under the label "Diagnostics". Success returns no text, so it does not
  // overwrite what the action that asked for the refresh reports; a failure shows as "Diagnostics
  // failed: ...".
  void refreshDiagnostics() {
    runAction(this, busy_, status_, "Diagnostics", [this]() -> runtime::Future<std::optional<std::string>> {
      auto token = lifetime();
      core::Json d = co_await call("getDiagnostics");
      if (!token.expired() && mounted()) setState([&] { diagnostics_ = d; });
      co_return std::nullopt;
    });
  }
  // Shows the last reply with an indent of two spaces. If the round trip through text throws, the
  // one-line form is used instead.
  std::string summary() const {
    if (!diagnostics_) return "Loading…";
    try {
      return core::Json::parse(diagnostics_->dump()).dump(2);
    } catch (const std::exception&) {
      return diagnostics_->dump();
    }
  }

  bool busy_ = false;
  std::optional<core::Json> diagnostics_;
  std::optional<std::string> status_;
};

// --- the Quran reader's font ---

class MushafTypefaceDebugSectionState final : public ui::State<MushafTypefaceDebugSection> {
 public:
  // Starts from the stored key, or the reader's default if none was ever stored.
  void initState() override { selected_ = panelPrefs().getString(MushafReaderService::kTypefaceKey).value_or(MushafReaderService::kDefaultTypeface); }

  ui::WidgetPtr build(ui::BuildContext&) override {
    // The first string is the key that is stored and compared, the second only the label. If the
    // stored key matches none of these five, no row gets a check mark.
    const std::pair<const char*, const char*> kFaces[] = {{"qcf4", "QCF v4 (King Fahd Complex, current)"},
                                                          {"uthmanicHafs", "KFGQPC Uthmanic Hafs"},
                                                          {"amiriQuran", "Amiri Quran (OFL)"},
                                                          {"scheherazadeNew", "Scheherazade New (OFL)"},
                                                          {"digitalKhatt", "DigitalKhatt Madina (OFL)"}};
    ui::WidgetList out;
    for (auto [key, label] : kFaces) {
      std::string k = key;
      out.push_back(tile({.title = label, .trailing = k == selected_ ? glyph(Glyph::check, kAccent) : ui::WidgetPtr(), .onTap = [this, k] {
                            // The service is told first and the field follows, so the check mark
                            // moves without reading the preference back. The mounted() test
                            // concerns only the redraw; the choice is handed to the service either
                            // way.
                            MushafReaderService::setTypeface(k);
                            if (mounted()) setState([&] { selected_ = k; });
                          }}));
    }
    out.push_back(ui::ListTile({.leading = ui::Text("\u2630", {.style = ui::TextStyle{.color = kAccent, .fontSize = 20, .fontFamily = "DejaVu Sans"}}),
                                .title = ui::Text("Open the reader", {.style = ui::TextStyle{.color = kWhite, .fontSize = 14}}),
                                .onTap = [] { runtime::unawaited([]() -> runtime::Future<void> { (void)co_await MushafReaderService::present(); }(), "reader"); },
                                .contentPadding = ui::EdgeInsets::symmetric(16, 2)}));
    return ui::Column({.children = std::move(out), .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }

 private:
  // A copy of the stored key, read once in initState and after that changed only by a tap on a
  // row.
  std::string selected_;
};

}  // namespace

// Compares the environment in use with the one the install source implies: TestFlight implies
// staging, and any other source is labelled "appstore" and implies production. A TestFlight
// install running in production therefore gets "(overridden)" at the end, while one running in
// staging does not.
std::string PushRegistryDebugSection::channelSummary() {
  auto& env = EnvironmentManager::instance();
  bool testFlight = env.installReferrer() == platform::InstallSource::testFlight;
  Environment detected = testFlight ? Environment::staging : Environment::production;
  Environment now = env.environment();
  std::string line = std::string("channel: ") + (testFlight ? "testflight" : "appstore") + " (detected) · env: " + std::string(environmentName(now));
  if (now != detected) line += " (overridden)";
  return line;
}

// The state classes sit in an unnamed namespace, so these four factories are the only way for code
// outside to obtain them. Each call makes a new state that the caller owns.
std::unique_ptr<ui::StateBase> PrayerLaNudgeDebugSection::createState() const { return std::make_unique<PrayerLaNudgeDebugSectionState>(); }
std::unique_ptr<ui::StateBase> PushRegistryDebugSection::createState() const { return std::make_unique<PushRegistryDebugSectionState>(); }
std::unique_ptr<ui::StateBase> MasjidDiscoveryDebugSection::createState() const { return std::make_unique<MasjidDiscoveryDebugSectionState>(); }
std::unique_ptr<ui::StateBase> MushafTypefaceDebugSection::createState() const { return std::make_unique<MushafTypefaceDebugSectionState>(); }

}  // namespace tessarin
