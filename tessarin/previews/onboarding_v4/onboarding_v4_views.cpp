/*
 * Registers the v4 onboarding pages and sheets, through one helper for each kind of view: add for
 * pages with named states, addQuestion for pages from the shared question table, and others for
 * the sheets, the reveal and the intro. A registered view keeps a `run` function that reads the
 * options and returns the widget tree. In add and addQuestion, `run` replaces the shared
 * SharedPrefs instance and fills it before it builds the page, so that nothing carries over from
 * another view. States that belong to the picture rather than to the user's answers travel through
 * the same store, under kViewState.
 */
#include "tessarin/previews/onboarding_v4/onboarding_v4_views.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "platform/channels.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/previews/onboarding_v9_features/onboarding_v9_setup_sheet_views.h"
#include "tessarin/previews/prayer_settings/prayer_settings_views.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_questions.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_athan_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_busy_schedule_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_core_setup_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_fajr_alarm_setup_sheet_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_fajr_easier_question_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_orvessa_intro_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_orvessa_setup_question_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_orvessa_streaming_reveal_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_fajr_benefits_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_fajr_smart_alarm_demo_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_motivation_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_question_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_setup_frame_v4.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_orvessa_pages_v9.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {

using Store = platform::SharedPreferences;
using Setter = std::function<void(Store&)>;

// For states that show the page with nothing stored.
void none(Store&) {}

// Declared ahead because add calls it and its body comes later.
ui::WidgetPtr onNavy(ui::WidgetPtr page, const PreviewLanguage& lang);

// One view per page: its states by name (the first in `order` the default), each filling a
// store of the view's own before the page is built, on the page navy inside the safe area.
void add(ui::raster::RenderRegistry& registry, std::string name, std::string description,
         std::vector<std::pair<std::string, Setter>> states, std::function<ui::WidgetPtr()> build,
         core::Duration advance = core::Duration::milliseconds(100)) {
  // Gives "ask|default|coordinates" for the location page, used in the description, the usage and
  // the error.
  std::string names;
  for (const auto& [n, _] : states) names += (names.empty() ? "" : "|") + n;
  ui::raster::RenderableView v;
  v.name = std::move(name);
  v.description = std::move(description) + (states.size() > 1 ? " (--state " + names + ")" : "");
  // With a single state there is nothing to choose, so the usage text stays unset.
  if (states.size() > 1) v.optionsUsage = "      --state " + names + "  --rtl  --lang CODE\n";
  // The map sorts by name, so the default can't be taken from it: for "stopped", "playing",
  // "failed" its first entry is "failed". That is why `first` is captured from the vector, which
  // must not be empty.
  const std::map<std::string, Setter> byName(states.begin(), states.end());
  auto run = [byName, first = states.front().first, build, names](const std::vector<std::string>& args) {
    std::string state = first;
    auto lang =
        readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
          // False hands the option back to readPreviewOptions, which deals with the language
          // options.
          if (o != "--state") return false;
          state = value();
          // Checked here so that the lookup with at() further down finds its entry. The default
          // name comes from the same list and needs no check.
          if (!byName.contains(state)) throw core::ArgumentError("--state wants " + names);
          return true;
        });
    // Store first, setter second, build() last: some of the build functions read kViewState as
    // they run, so the state has to be stored by then.
    platform::SharedPrefs::setInstance(Store::inMemory());
    byName.at(state)(platform::SharedPrefs::instance());
    return onNavy(build(), lang);
  };
  // No arguments means the default state, in the default language and direction.
  v.build = [run] { return run({}); };
  v.buildWithOptions = run;
  onPhone(v.defaults);
  // Set after onPhone, so the value given here stands whatever onPhone puts into the defaults.
  v.defaults.advance = advance;  // at least 100 ms: the stored answer is read after the first frame
  registry.add(std::move(v));
}

// Joins a page to the app around it. An empty language code becomes nullopt, which tells
// previewApp that none was asked for, rather than passing on "" as a code.
ui::WidgetPtr onNavy(ui::WidgetPtr page, const PreviewLanguage& lang) {
  return previewApp(
      ui::ColoredBox({.color = ZandrelColor::deepNavy, .child = ui::SafeArea({.child = std::move(page)})}),
      {.lang = lang.lang.empty() ? std::nullopt : std::optional<std::string>(lang.lang), .rtl = lang.rtl});
}

// A question page of the shared table by step id, over an answer store of its own; with
// `--chosen` its first option (the first two of a multi-select) stored before it opens.
// `questions` names the ids --question takes (their short names), or is empty for --step.
void addQuestion(ui::raster::RenderRegistry& registry, std::string name, std::string description,
                 std::vector<std::pair<std::string, std::string>> questions, std::string option) {
  // The short names, such as "gender|age|where-heard", are what the user types. The second half of
  // each pair is the step id looked up in the question table.
  std::string names;
  for (const auto& [n, _] : questions) names += (names.empty() ? "" : "|") + n;
  ui::raster::RenderableView v;
  v.name = std::move(name);
  v.description = std::move(description);
  // With an empty `option` the view draws one fixed question, and the usage starts at --chosen.
  v.optionsUsage =
      (option.empty() ? std::string() : "      " + option + " " + names) + "  --chosen  --rtl  --lang CODE\n";
  auto run = [questions, option, names](const std::vector<std::string>& args) {
    // The first pair is the default question, so the list must not be empty.
    std::string stepId = questions.front().second;
    bool chosen = false;
    auto lang =
        readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
          if (o == "--chosen") {
            chosen = true;
            return true;
          }
          // The test for an empty `option` comes first, so a view with a fixed question leaves
          // every option but --chosen to readPreviewOptions.
          if (option.empty() || o != option) return false;
          const std::string wanted = value();
          // Emptied so that "not found" can be told from the default. Without this an unknown name
          // would draw the first question.
          stepId.clear();
          for (const auto& [n, id] : questions) {
            if (n == wanted) stepId = id;
          }
          // --step takes any single-choice question's id.
          if (stepId.empty() && option == "--step") {
            // An id outside the listed ones must exist in the table and be single-choice. A
            // multi-select id typed after --step therefore ends in the error below.
            const auto* q = onboardingV4Question(wanted);
            if (q && q->kind == OnboardingV4QuestionKind::single) stepId = wanted;
          }
          if (stepId.empty()) throw core::ArgumentError(option + " wants " + names);
          return true;
        });
    platform::SharedPrefs::setInstance(Store::inMemory());
    // Dereferenced without a test: an id typed after --step was looked up above, and the ids in
    // the registration lists must exist in the table. A new entry with an unknown id would break
    // here, when the view is drawn.
    const auto& q = *onboardingV4Question(stepId);
    if (chosen) {
      // The first option is read by index, so --chosen needs a question with at least one option.
      const auto& options = *q.options;
      const bool multi = q.kind == OnboardingV4QuestionKind::multiSelect ||
                         q.kind == OnboardingV4QuestionKind::quizMultiSelect;
      // A multi-select answer is one string with "|||" between the values: options a, b and c give
      // "a|||b". With a single option, or for a single-choice question, it is just the first
      // value.
      const std::string value =
          multi && options.size() > 1 ? options[0].value + "|||" + options[1].value : options[0].value;
      // Stored under the full key made from the question's key, before the provider and the page
      // exist, so the page opens with the answer already there.
      runtime::unawaited(platform::SharedPrefs::instance().setString(fullStorageKey(q.key), value),
                         "preview store");
    }
    // A new provider for each run, so no answer is shared between two drawings.
    auto answers = std::make_shared<OnboardingProviderV3>("v4", previewOnboardingServices());
    return onNavy(
        ui::ChangeNotifierProvider<OnboardingProviderV3>::value(answers, onboardingV4QuestionPage(q, [] {})),
        lang);
  };
  v.build = [run] { return run({}); };
  v.buildWithOptions = run;
  onPhone(v.defaults);
  v.defaults.advance = core::Duration::milliseconds(100);  // the stored answer read after the first frame
  registry.add(std::move(v));
}

// Without a city the "cityName" key is left absent, not stored as an empty text. That is what sets
// the "coordinates" state apart from "default".
Setter place(std::optional<std::string> city, double lat, double lng) {
  return [=](Store& p) {
    if (city) runtime::unawaited(p.setString("cityName", *city), "preview store");
    runtime::unawaited(p.setDouble("latitude", lat), "preview store");
    runtime::unawaited(p.setDouble("longitude", lng), "preview store");
  };
}

// The lambda copies the pointer, not the text, so `key` must outlive the registration. The string
// literals passed here do.
Setter flag(const char* key, bool value) {
  return [=](Store& p) { runtime::unawaited(p.setBool(key, value), "preview store"); };
}

// The Fajr alarm sheet as it stands over its page: the page navy dimmed by the barrier, the
// sheet at the foot of the safe area; the set-up step over the settings fixture (its body reads
// the prayer times), the alarm service answering as the step needs.
void addFajrAlarmSheet(ui::raster::RenderRegistry& registry) {
  // Registered through the settings previews' helper instead of add, because the scene needs the
  // settings fixture and answers on the alarm channel.
  addSettingsSheetView(
      registry, "onboarding-v4.fajr-alarm-sheet",
      "the Fajr alarm set-up sheet (--flow v4|v9, --step permission|setup, --busy: the permission being asked)",
      "      --flow v4|v9  --step permission|setup  --busy  --rtl  --lang CODE\n", [](const std::vector<std::string>& args) {
        // With no options this gives the v4 look at the permission step, not busy.
        bool v9 = false, setup = false, busy = false;
        SettingsViewOptions options =
            SettingsViewOptions::parse(args, [&](const std::string& o, const std::function<std::string()>& value) {
              // An assignment on purpose: it sets the flag and returns true, which marks the
              // option as taken.
              if (o == "--busy") return busy = true;
              if (o != "--flow" && o != "--step") return false;
              // Read once the option is known to be one of the two that carry a value, so --busy
              // never takes the word after it.
              const std::string v = value();
              if (o == "--flow") {
                if (v != "v4" && v != "v9") throw core::ArgumentError("--flow wants v4 or v9");
                v9 = v == "v9";
              } else {
                if (v != "permission" && v != "setup") throw core::ArgumentError("--step wants permission or setup");
                setup = v == "setup";
              }
              return true;
            });
        // Answers the alarm service's channel calls for the drawing: alarms are available,
        // permission is granted and no alarm is set. A method not named here gets null, so a new
        // call from the service needs its own line if null won't do.
        auto host = std::make_shared<ChannelStandIn>(PrayerAlarmService::kChannel, [](const platform::MethodCall& c) -> core::Json {
          if (c.method() == "isAvailable") return true;
          if (c.method() == "authorizationStatus" || c.method() == "requestAuthorization") return "authorized";
          if (c.method() == "currentAlarms") return core::Json::array();
          return nullptr;
        });
        auto fixture = std::make_shared<SettingsSheetFixture>(options);
        // Without alarms the sheet opens at its set-up step.
        FajrAlarmSetupSheetArgs sheet{.alarmAvailable = !setup,
                                      .look = v9 ? FajrAlarmSheetLook::v9 : FajrAlarmSheetLook::v4,
                                      .showBusy = busy && !setup};
        // The sheet's arguments are captured by value, since the scene may build the sheet after
        // this function has returned.
        return settingsSheetScene(fixture, [sheet] { return fajrAlarmSetupBottomSheet(sheet); }, host);
      });
}

// The streaming reveal over two paragraphs of the catalogue (or --text T, "\n\n" between
// paragraphs), the second's figure in full white; at 6 s the text and button are in, --at-ms
// shows a moment of the typing.
void addStreamingReveal(ui::raster::RenderRegistry& registry) {
  // Registered by hand because it takes free text where add takes named states. It also stores
  // nothing, so `run` leaves the SharedPrefs instance alone.
  ui::raster::RenderableView v;
  v.name = "onboarding-v4.orvessa-reveal";
  v.description = "the v4 streaming text reveal (--text T, paragraphs split at a blank line; --at-ms N mid-typing)";
  v.optionsUsage = "      --text T  --rtl  --lang CODE\n";
  auto run = [](const std::vector<std::string>& args) {
    // An optional keeps "no --text" apart from an empty text: the first shows the catalogue
    // paragraphs, the second a single empty one.
    std::optional<std::string> text;
    auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
      if (o != "--text") return false;
      text = value();
      return true;
    });
    // The localized texts are looked up through a context below the app widget, so the paragraphs
    // are put together inside a Builder and not in `run`.
    ui::WidgetPtr page = ui::Builder([text](ui::BuildContext& context) -> ui::WidgetPtr {
      const auto& l10n = *AppLocalizations::of(context);
      std::vector<OrvessaStreamingRevealV4::Paragraph> paragraphs;
      if (text) {
        // The loop leaves through the break. For "A\n\nB" the first pass finds the gap at 1, adds
        // "A" and goes on from 3; the second finds none, adds "B" and stops. A text that ends in a
        // gap yields an empty last paragraph, since `from` then equals the size, which substr
        // accepts.
        for (size_t from = 0; from <= text->size();) {
          const size_t at = text->find("\n\n", from);
          // The length counts from `from`, hence `at - from`; npos takes the rest of the text.
          paragraphs.push_back({ui::textSpan(text->substr(from, at == std::string::npos ? std::string::npos : at - from))});
          if (at == std::string::npos) break;
          from = at + 2;
        }
      } else {
        paragraphs.push_back({ui::textSpan(l10n.onboardingOrvessaIntroBody())});
        paragraphs.push_back({ui::textSpan(l10n.onboardingPhoneUsageBody(), ui::TextStyle{.color = ui::Colors::white})});
      }
      return OrvessaStreamingRevealV4({.paragraphs = std::move(paragraphs), .buttonLabel = l10n.onboardingOrvessaContinueLabel()});
    });
    return onNavy(page, lang);
  };
  v.build = [run] { return run({}); };
  v.buildWithOptions = run;
  onPhone(v.defaults);
  // Much longer than the other pages' wait, because the typing has to finish before the button
  // appears.
  v.defaults.advance = core::Duration::seconds(6);
  registry.add(std::move(v));
}

// The intro at 2.6 s: the title at the top, the content in, the demo playing (--at-ms for
// another moment).
void addOrvessaIntro(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView v;
  v.name = "onboarding-v4.orvessa-intro";
  v.description = "the v4 Orvessa intro: title, demo, line and Bismillah (--at-ms N: a moment of its entrance)";
  v.optionsUsage = "      --rtl  --lang CODE\n";
  // No option of its own, so readPreviewOptions gets no handler. Like the reveal, it leaves the
  // shared store as it is.
  auto run = [](const std::vector<std::string>& args) { return onNavy(OnboardingOrvessaIntroPageV4([] {}), readPreviewOptions(args)); };
  v.build = [run] { return run({}); };
  v.buildWithOptions = run;
  onPhone(v.defaults);
  v.defaults.advance = core::Duration::milliseconds(2600);
  registry.add(std::move(v));
}

// The state of a page the view draws at once.
constexpr const char* kViewState = "preview.view_state";

// As with flag, key and value are kept as pointers and must be literals or constants. With
// kViewState as the key it carries a picture state that build reads back straight away, so the
// write has to be visible before its future is awaited.
Setter text(const char* key, const char* value) {
  return [=](Store& p) { runtime::unawaited(p.setString(key, value), "preview store"); };
}

}  // namespace

// The view names must stay as they are for anyone who asks for them by name. Within each list the
// order counts too: the first state or question is what the view draws without options.
void registerOnboardingV4Views(ui::raster::RenderRegistry& registry) {
  add(registry, "onboarding-v4.setup-start", "the v4 set-up start page", {{"start", none}},
      [] { return OnboardingSetupStartPageV4([] {}); });
  add(registry, "onboarding-v4.location",
      "the v4 location page: asking, the default stored, a fix without a city",
      {{"ask", none},
       {"default",
        place(OnboardingLocationPageV4::kDefaultCityName, OnboardingLocationPageV4::kDefaultLatitude,
              OnboardingLocationPageV4::kDefaultLongitude)},
       {"coordinates", place(std::nullopt, 51.5072, -0.1276)}},
      [] { return OnboardingLocationPageV4([] {}); });
  add(registry, "onboarding-v4.always-location", "the v4 always-location page asking for “Always”",
      {{"ask", none}}, [] { return OnboardingAlwaysLocationPageV4([] {}); });
  // "earlier" stores nothing and shows the page's own preselection, while "later" needs the flag
  // stored as false. An absent flag and a false one are thus two different states.
  add(registry, "onboarding-v4.madhab", "the v4 madhab page: earlier preselected, later from the stored flag",
      {{"earlier", none}, {"later", flag("earlierAsrTime", false)}},
      [] { return OnboardingMadhabPageV4([] {}); });
  add(registry, "onboarding-v4.notifications", "the v4 notifications page: not asked, or allowed before",
      {{"ask", none}, {"allowed", flag("hasNotificationsPermission", true)}},
      [] { return OnboardingNotificationsPageV4([] {}); });
  addQuestion(
      registry, "onboarding-v4.choice", "a v4 choice question (--question gender|age|where-heard)",
      {{"gender", "gender_question"}, {"age", "age_question"}, {"where-heard", "where_hear_about_us"}},
      "--question");
  // The empty last argument turns the choosing option off, leaving --chosen and the language
  // options.
  addQuestion(registry, "onboarding-v4.quiz-factors", "the v4 quiz-factors question",
              {{"quiz-factors", "quiz_factors"}}, "");
  // The three listed ids are samples, one for each kind of layout named in the description. --step
  // accepts other single-choice ids as well.
  addQuestion(
      registry, "onboarding-v4.single",
      "a v4 single-choice question by step id (--step ID; the plain list, the mock notifications, an image)",
      {{"motivation_question", "motivation_question"},
       {"answered_dua_notification", "answered_dua_notification"},
       {"tracker_menstruation_mode", "tracker_menstruation_mode"}},
      "--step");
  add(registry, "onboarding-v4.fajr-easier", "the v4 Fajr question: unanswered, or “Yes” stored",
      {{"ask", none},
       {"yes",
        [](Store& p) {
          // Built with fullStorageKey, the same way addQuestion stores a chosen answer.
          runtime::unawaited(p.setString(fullStorageKey(OnboardingQuestionKey::fajrEasierQuestion), "Yes"), "preview store");
        }}},
      [] {
        // This page needs the answer provider, which add doesn't supply, so the build function
        // wraps the page itself. It runs after the setter, so "Yes" is stored by the time the
        // provider is made.
        auto answers = std::make_shared<OnboardingProviderV3>("v4", previewOnboardingServices());
        return ui::ChangeNotifierProvider<OnboardingProviderV3>::value(
            answers, OnboardingFajrEasierQuestionPageV4({.onNext = [] {}, .smartAlarmTreatment = true}));
      });
  addFajrAlarmSheet(registry);
  // Unlike the Fajr question, this answer is stored under its constant directly, without
  // fullStorageKey, and no provider is put around the page.
  add(registry, "onboarding-v4.orvessa-question", "the v4 Orvessa set-up question: unanswered, or “Yes” stored",
      {{"ask", none},
       {"yes", [](Store& p) { runtime::unawaited(p.setString(kOnboardingOrvessaSetupKey, "Yes"), "preview store"); }}},
      [] { return OnboardingOrvessaSetupQuestionPageV4([] {}); });
  addOrvessaSetupSheetView(registry, "onboarding-v4.orvessa-setup", OrvessaSetupStepLookV9::legacy);
  add(registry, "onboarding-v4.orvessa-app-picker", "the v4 Orvessa app-picker demo: the picker, or the blocked screen and Next",
      {{"picker", none}, {"launched", text(kViewState, "launched")}}, [] {
        // In the "picker" state nothing is stored, so value_or gives "" and `launched` is false.
        const bool launched = platform::SharedPrefs::instance().getString(kViewState).value_or("") == "launched";
        return OnboardingOrvessaAppPickerDemoPageV4([] {}, launched);
      });
  addStreamingReveal(registry);
  addOrvessaIntro(registry);
  addQuestion(registry, "onboarding-v4.feelings", "the v4 feelings question (multi-select)",
              {{"feelings", "stopping_you_question"}}, "");
  // The preview's states are drawn at once (a view plays no sound); the state rides in the
  // view's own store.
  add(registry, "onboarding-v4.athan-upsell", "the v4 full-athan preview: stopped, playing, a failed start",
      {{"stopped", none}, {"playing", text(kViewState, "playing")}, {"failed", text(kViewState, "failed")}}, [] {
        // "stopped" is what remains when neither name matches, so both flags are false for it. The
        // two can't be true together.
        const auto state = platform::SharedPrefs::instance().getString(kViewState).value_or("");
        return OnboardingAthanUpsellPageV4({.showPlaying = state == "playing", .showFailed = state == "failed"});
      });
  add(registry, "onboarding-v4.athan-picker", "the v4 full-athan prayer picker: all five (fresh), Fajr and Isha stored",
      {{"fresh", none},
       {"saved", [](Store& p) {
          // A list of prayer names under the key written out here. The "fresh" state leaves the
          // key absent, which is different from storing an empty list.
          runtime::unawaited(p.setStringList("onboarding_v4_athan_upsell_prayers", {"fajr", "isha"}), "preview store");
        }}},
      [] { return OnboardingAthanPrayerPickerPageV4([] {}, [] {}); });
  add(registry, "onboarding-v4.athan-permission", "the v4 full-athan alarm permission page", {{"ask", none}},
      [] { return OnboardingAthanPermissionPageV4([] {}); });
  // The story at a moment of its run (--at-ms, default 3.2 s: the button just shown), or built
  // before its step settles (the headline waiting at its start).
  add(
      registry, "onboarding-v4.fajr-demo", "the v4 Smart Fajr Alarm story at a moment of its run (--at-ms N, default 3200)",
      {{"story", none}, {"waiting", text(kViewState, "waiting")}},
      [] {
        // The test is for "waiting", so the default state, with nothing stored, gives an active
        // page whose story runs.
        const auto state = platform::SharedPrefs::instance().getString(kViewState).value_or("");
        return OnboardingFajrSmartAlarmDemoPageV4({.onNext = [] {}, .isActive = state != "waiting"});
      },
      core::Duration::milliseconds(3200));
  add(registry, "onboarding-v4.fajr-benefits", "the v4 Fajr benefits page: the scale (smart-alarm treatment) or the globe",
      {{"scale", none}, {"globe", text(kViewState, "globe")}}, [] {
        // Again the default is the absent value: "" is not "globe", so the smart-alarm treatment
        // is on.
        const auto state = platform::SharedPrefs::instance().getString(kViewState).value_or("");
        return OnboardingFajrBenefitsPageV4({.onNext = [] {}, .smartAlarmTreatment = state != "globe"});
      });
  add(registry, "onboarding-v4.fajr-shortcut", "the v4 Fajr alarm shortcut page", {{"page", none}},
      [] { return OnboardingFajrAlarmShortcutPageV4([] {}); });
  // The state names are texts, not minutes: "30" stores the words "30 mins" under "minsOption1",
  // and "none" switches the reminder flag off instead of storing a zero.
  add(registry, "onboarding-v4.reminder",
      "the v4 busy-schedule reminder page: 15 minutes (nothing stored), 30 stored, no extra reminders",
      {{"15", none}, {"30", text("minsOption1", "30 mins")}, {"none", flag("prayerReminderOn1", false)}},
      [] { return OnboardingPrayerReminderPageV4([] {}); });
  add(registry, "onboarding-v4.motivation", "the v4 before/after page of the motivational notifications",
      {{"page", none}}, [] { return OnboardingMotivationalNotificationsPageV4([] {}); });
  // Drawn without an answer provider; the "yes" state reaches the page through the store alone.
  add(registry, "onboarding-v4.motivation-question",
      "the v4 motivational-notifications question: unanswered, or “Yes” stored",
      {{"unanswered", none}, {"yes", text(kOnboardingV4MotivationKey, "Yes")}},
      [] { return OnboardingMotivationalNotificationsQuestionPageV4([] {}); });
}

}  // namespace tessarin
