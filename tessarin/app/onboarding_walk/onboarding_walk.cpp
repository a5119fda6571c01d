#include "tessarin/app/onboarding_walk/onboarding_walk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>

#include "core/errors.h"
#include "platform/atomic_file.h"
#include "platform/shared_preferences.h"
#include "tessarin/app/app_wiring.h"
#include "tessarin/app/onboarding_driver/onboarding_driver.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/l10n/catalogue_base.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/screens/onboarding/onboarding_v1.h"
#include "tessarin/screens/onboarding_v2/onboarding_v2_coordinator.h"
#include "tessarin/screens/onboarding_v3/onboarding_v3_coordinator.h"
#include "tessarin/screens/onboarding_v3/onboarding_v3_flow.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_coordinator.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_flow_config.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_coordinator.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_flow_config.h"
#include "tessarin/screens/onboarding_v8/stage/onboarding_v8_stage.h"
#include "tessarin/screens/onboarding_v9/stage/onboarding_v9_stage.h"
#include "ui/animation/ticker.h"
#include "ui/raster/raster_image.h"
#include "ui/raster/renderer.h"
#include "ui/rendering/paint_record.h"
#include "ui/rendering/screen_review.h"
#include "ui/rendering/semantics.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/navigator.h"

namespace tessarin::onboarding_walk {

namespace {

using core::Duration;

constexpr Duration kFrame = Duration::milliseconds(16);
constexpr Duration kHalfSecond = Duration::milliseconds(500);
// How long a page may take to come to rest, to show a control, to move on after its answer.
constexpr Duration kSettleLimit = Duration::seconds(20);
constexpr Duration kControlLimit = Duration::seconds(12);
constexpr Duration kMoveLimit = Duration::seconds(10);
// How long a page's own controls may take to come in before its first answer is taken.
constexpr Duration kFirstAfter = Duration::seconds(4);
// How long a page may take to go on by itself after one of its answer's moves.
constexpr Duration kAfterMove = Duration::milliseconds(500);
// A page that stays this long on its step after a tap has changed within it (or waits).
constexpr Duration kQuickMove = Duration::seconds(2);
// After a page's answer its primary button is tapped while the page stays on its step (a page of
// inner slides); at most this often.
constexpr int kRepeats = 8;

// The moves of the pages with a primary button and nothing to choose: the first of these shown.
const char* const kPrimary = "primary";
// A question's first answer: the first control in reading order that is not the back control.
const char* const kFirst = "first";
const std::vector<std::string>& primaryLabels() {
  static const std::vector<std::string> keys{"@onboardingNext",
                                             "@onboardingV9ContinueOnboarding",
                                             "@onboardingLocationV9Continue",
                                             "@onboardingOrvessaContinueLabel",
                                             "@onboardingBismillah",
                                             "@onboardingImReady",
                                             "@getStarted"};
  return keys;
}

void run(runtime::TestLoop& loop, Duration d) { runFrames(loop, d); }

void collect(const ui::SemanticsNode& node, std::vector<std::string>& out) {
  if (!node.label.empty()) out.push_back(node.label);
  for (const auto& c : node.children) collect(c, out);
}

std::vector<std::string> labelsOn(ui::Binding& binding) {
  std::vector<std::string> out;
  collect(binding.semanticsTree(), out);
  return out;
}

std::string joined(const std::vector<std::string>& items, const char* separator = ", ") {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : separator) + i;
  return out;
}

// The texts a move may stand for in the app's language: a catalogue key, the back control's
// labels (the app's "Back" and the toolkit's tooltip), or the label itself.
std::vector<std::string> textsOf(const std::string& move, const std::string& language) {
  if (move.find('|') != std::string::npos) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t bar; start <= move.size(); start = bar + 1) {
      bar = std::min(move.find('|', start), move.size());
      for (auto& t : textsOf(move.substr(start, bar - start), language)) out.push_back(std::move(t));
    }
    return out;
  }
  auto catalogue = ArabicDigitLocalizations::load(ui::Locale(language));
  auto keyText = [&](std::string_view name) -> std::optional<std::string> {
    auto key = l10n::keyIndex(name);
    if (!key || !catalogue) return std::nullopt;
    return catalogue->message(*key);
  };
  if (move == "back") {
    std::vector<std::string> out;
    if (auto t = keyText("back")) out.push_back(*t);
    auto material = ui::GlobalMaterialLocalizations::delegate()->loadErased(ui::Locale(language));
    if (material.isDone() && !material.errorOrNull())
      out.push_back(std::static_pointer_cast<ui::MaterialLocalizations>(material.get())->backButtonTooltip);
    return out;
  }
  if (move == kFirst) return {kFirst};
  if (move == kPrimary) {
    std::vector<std::string> out;
    for (const auto& k : primaryLabels())
      if (auto t = keyText(std::string_view(k).substr(1))) out.push_back(*t);
    // The first flows' pages say "Next" in English in every language.
    out.push_back("Next");
    return out;
  }
  if (!move.empty() && move[0] == '@') {
    if (auto t = keyText(std::string_view(move).substr(1))) return {*t};
    throw core::FormatError("no catalogue key '" + move.substr(1) + "'");
  }
  return {move};
}

// The label as a screen reader reads it: without the marks and isolates that only order its
// text (U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069: an Arabic page's isolated "41+").
std::string withoutDirectionMarks(const std::string& label) {
  std::string out;
  out.reserve(label.size());
  for (size_t i = 0; i < label.size(); ++i) {
    if (i + 2 < label.size() && uint8_t(label[i]) == 0xE2) {
      const uint8_t b1 = uint8_t(label[i + 1]), b2 = uint8_t(label[i + 2]);
      if ((b1 == 0x80 && (b2 == 0x8E || b2 == 0x8F || (b2 >= 0xAA && b2 <= 0xAE))) ||
          (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9)) {
        i += 2;
        continue;
      }
    }
    out += label[i];
  }
  return out;
}

// Whether a control's label reads `text` first: all of it, or before a line break or a stop (a
// card that reads its title, then its details).
bool readsFirst(const std::string& shown, const std::string& text) {
  const std::string label = withoutDirectionMarks(shown);
  if (label == text) return true;
  if (label.size() <= text.size() || label.compare(0, text.size(), text) != 0) return false;
  const std::string_view rest = std::string_view(label).substr(text.size());
  return rest[0] == '\n' || rest.starts_with(". ");
}

// The node that takes a tap for one of `texts`, in their order.
const ui::SemanticsNode* tappable(const ui::SemanticsNode& tree, const std::vector<std::string>& texts,
                                  std::string& found, const std::vector<std::string>& backTexts) {
  for (const auto& text : texts) {
    if (text == kFirst) {
      const auto* node = tree.find([&](const ui::SemanticsNode& n) {
        return n.hasAction(ui::SemanticsAction::tap) && !n.label.empty() &&
               std::find(backTexts.begin(), backTexts.end(), n.label) == backTexts.end();
      });
      if (node) {
        found = node->label.substr(0, node->label.find('\n'));
        return node;
      }
      continue;
    }
    // Of two controls that read the same, the later in reading order: a sheet over its page, a
    // page's own button under a picture that reads like it.
    const auto nodes = tree.findAll([&](const ui::SemanticsNode& n) {
      return n.hasAction(ui::SemanticsAction::tap) && readsFirst(n.label, text);
    });
    if (!nodes.empty()) {
      found = text;
      return nodes.back();
    }
  }
  return nullptr;
}

// A pager at rest shows its current page whole (none while a neighbour slides in).
bool atPage(double position, int index) { return std::abs(position - index) < 1e-6; }

core::Json jsonOf(const platform::PrefValue& v) {
  return std::visit([](const auto& x) { return core::Json(x); }, v);
}

core::Json difference(const core::Json& before, const core::Json& after) {
  core::Json out = core::Json::object();
  for (auto it = after.begin(); it != after.end(); ++it) {
    if (!before.contains(it.key()) || before[it.key()] != it.value()) out[it.key()] = it.value();
  }
  for (auto it = before.begin(); it != before.end(); ++it) {
    if (!after.contains(it.key())) out[it.key()] = nullptr;
  }
  return out;
}

// A page without an entry takes its primary button; a question whose Next waits for an answer,
// "No" where it asks yes or no, else the first answer it offers.
const std::string kGeneric = std::string(kPrimary) + "|@onboardingNo|@onboardingV9PremiumAskNo|" + kFirst;

// The pages that need more than their primary button, by flow family: the v9 pages, the v4 pages
// (the v4 pager, the v8 stage and the v5 pager show them), the v3 pages. A permission's button
// gives way to the page's primary one where the permission was given before (a flow started
// again).
const Answers& v9Answers() {
  static const Answers table{
      {"notification_permission", {"@onboardingNotificationsV9Cta|primary"}},
      {"location", {"@onboardingAllowLocation|primary"}},
      {"joining_loader", {"wait"}},
      {"rating", {"@onboardingV9RateZandrel"}},
      {"where_hear_about_us", {"@onboardingFriendsFamily"}},
      {"prayer_routine_question", {"@onboardingPrayFiveEveryDay"}},
      {"gender_question", {"@onboardingV9GenderBrother"}},
  };
  return table;
}
const Answers& v4Answers() {
  static const Answers table{
      {"quiz_factors", {"@onboardingPrivacyAnswer"}},
      {"notifications", {"@onboardingEnableNotifications|primary"}},
      {"always_location", {"@onboardingEnableAlwaysLocationCurly|primary"}},
      {"age_question", {"10-15"}},
      {"where_hear_about_us", {"@onboardingFriendsFamily"}},
  };
  return table;
}
const Answers& v3Answers() {
  static const Answers table{
      {"quiz_factors", {"@onboardingPrivacyAnswer"}},
      {"notifications", {"@onboardingEnableNotifications|primary"}},
      {"always_location", {"@onboardingEnableAlwaysLocation|primary"}},
      {"age_question", {"10-15"}},
      {"where_hear_about_us", {"@onboardingFriendsFamily"}},
      {"motivation_question", {"@onboardingFearAllah"}},
      {"top_goal_question", {"@onboardingPrayFiveGoal"}},
      {"stopping_you_question", {"@onboardingBusySchedule"}},
      {"priority_page", {"@onboardingPriorityCta"}},
      {"pick_notification", {"@notificationMessageMeeting"}},
      // No control: it goes on by itself, and a tap meanwhile would reach the final page's.
      {"getting_setup", {"wait"}},
  };
  return table;
}
// The first flows' location and notification buttons are English in every language.
const Answers& v2Answers() {
  static const Answers table{
      {"location", {"Select Location Permissions|primary"}},
      {"notifications", {"Select Permission|primary"}},
  };
  return table;
}
const Answers& v1Answers() {
  static const Answers table{
      {"location", {"Enable Location Permissions|primary"}},
      {"notifications", {"Select Permission|primary"}},
  };
  return table;
}
const Answers& answersOf(Flow flow) {
  static const Answers none;
  switch (flow) {
    case Flow::v9: return v9Answers();
    case Flow::v8:
    case Flow::v4:
    case Flow::v5: return v4Answers();
    case Flow::v3: return v3Answers();
    case Flow::v2: return v2Answers();
    case Flow::v1: return v1Answers();
  }
  return none;
}

}  // namespace

std::optional<Flow> parseFlow(std::string_view name) {
  for (auto f : allFlows())
    if (flowName(f) == name) return f;
  return std::nullopt;
}

std::string_view flowName(Flow flow) {
  switch (flow) {
    case Flow::v9: return "v9";
    case Flow::v8: return "v8";
    case Flow::v4: return "v4";
    case Flow::v5: return "v5";
    case Flow::v3: return "v3";
    case Flow::v2: return "v2";
    case Flow::v1: return "v1";
  }
  return "";
}

const std::vector<Flow>& allFlows() {
  static const std::vector<Flow> flows{Flow::v9, Flow::v8, Flow::v4, Flow::v5, Flow::v3, Flow::v2, Flow::v1};
  return flows;
}

FlowChoice choiceFor(Flow flow) {
  switch (flow) {
    case Flow::v9: return {{{"onboarding-v4", "test"}, {"onboarding-v9", "test"}}};
    case Flow::v8: return {{{"onboarding-v4", "test"}, {"onboarding-v9", "control"}, {"onboarding-v8", "test"}}};
    case Flow::v4: return {{{"onboarding-v4", "test"}, {"onboarding-v9", "control"}, {"onboarding-v8", "control"}}};
    case Flow::v5: return {{{"onboarding-v5", "test"}}};
    case Flow::v3: return {};
    case Flow::v2: return {{}, "/onboarding_v2"};
    case Flow::v1: return {{}, "/onboarding"};
  }
  return {};
}

std::string routeOf(Flow flow) {
  switch (flow) {
    case Flow::v9: return "/onboarding_v9";
    case Flow::v8: return "/onboarding_v8";
    case Flow::v4: return "/onboarding_v4";
    case Flow::v5: return "/onboarding_v5";
    case Flow::v3: return "/onboarding_v3";
    case Flow::v2: return "/onboarding_v2";
    case Flow::v1: return "/onboarding";
  }
  return "";
}

bool isStepOf(Flow flow, const std::string& step) {
  auto among = [&](const std::vector<std::string>& ids) { return std::find(ids.begin(), ids.end(), step) != ids.end(); };
  switch (flow) {
    case Flow::v9: return onboarding_v9::parse(step).has_value();
    case Flow::v8: return onboarding_v8::parse(step).has_value();
    case Flow::v4: return among(OnboardingV4FlowConfig::defaultStepIds());
    case Flow::v5: return among(OnboardingV5FlowConfig::defaultStepIds());
    case Flow::v3: return among(OnboardingV3Flow::stepIds(true));
    case Flow::v2: return among({"welcome", "features", "location", "notifications", "madhab", "final"});
    case Flow::v1: return among(onboardingV1Views(false));
  }
  return false;
}

Answer defaultAnswer(Flow flow, const std::string& step) {
  const auto& table = answersOf(flow);
  auto it = table.find(step);
  return it == table.end() ? Answer{kGeneric} : it->second;
}

std::vector<Path> pathsOf(Flow flow) {
  std::vector<Path> paths{{.name = "default"}, {.name = "back-and-forth", .backAndForth = true}};
  // The set-up sheets the feature questions open on "Yes", played through.
  const Answer fajrAlarm{"@onboardingYes", "@onboardingFajrAllowPermissionLabel", "@smartAlarmSchedule"};
  const Answer orvessa{"@onboardingYes", "@onboardingOrvessaPermissionContinueLabel", "@onboardingOrvessaSelectApps"};
  switch (flow) {
    case Flow::v9:
      paths.push_back({.name = "fajr-alarm", .answers = {{"fajr_easier_question", fajrAlarm}}});
      paths.push_back({.name = "orvessa", .answers = {{"orvessa_setup_question", orvessa}}});
      break;
    case Flow::v8:
    case Flow::v4:
    case Flow::v5: {
      // Their steps after the discovery question are reached only by a flow under way there (an
      // earlier version's resume point): the walk goes on from one.
      const std::string key = flow == Flow::v5 ? "onboardingV5LastStepId" : "onboardingV4LastStepId";
      // What the start of the flow and its pages before the step left: the flow under way, the
      // resume point, the place the location page stored.
      auto resumedAt = [&](const std::string& step) {
        core::Json prefs = {{"onboardingComplete", false}, {key, step},         {"latitude", 51.5074},
                            {"longitude", -0.1278},        {"cityName", "London"}, {"countryCode", "gb"},
                            {"countryName", "United Kingdom"}};
        if (flow != Flow::v5) prefs["onboardingV8LastEngine"] = flow == Flow::v8 ? "v8" : "v4";
        return prefs;
      };
      auto female = resumedAt("tracker_intro");
      female["onboarding_question_gender"] = "Female";
      paths.push_back({.name = "menstruation",
                       .answers = {{"tracker_menstruation_mode", {"@onboardingYes"}}},
                       .prefs = female});
      paths.push_back({.name = "orvessa", .answers = {{"orvessa_setup_question", orvessa}}, .prefs = resumedAt("orvessa_intro")});
      paths.push_back(
          {.name = "fajr-alarm", .answers = {{"fajr_easier_question", fajrAlarm}}, .prefs = resumedAt("fajr_section_start")});
      break;
    }
    case Flow::v3:
      paths.push_back({.name = "fajr-alarm", .answers = {{"fajr_easier_question", {"@onboardingYes"}}}});
      break;
    case Flow::v2:
    case Flow::v1: break;
  }
  return paths;
}

std::optional<Path> pathOf(Flow flow, std::string_view name) {
  for (auto& p : pathsOf(flow))
    if (p.name == name) return p;
  return std::nullopt;
}

Answers parseAnswers(const core::Json& json) {
  if (!json.is_object()) throw core::FormatError("the answers are an object of step ids");
  Answers out;
  for (auto it = json.begin(); it != json.end(); ++it) {
    Answer a;
    if (it.value().is_string()) {
      a.push_back(it.value().get<std::string>());
    } else if (it.value().is_array() && !it.value().empty()) {
      for (const auto& m : it.value()) {
        if (!m.is_string() || m.get<std::string>().empty())
          throw core::FormatError("the answer of '" + it.key() + "' holds a move that is not a label");
        a.push_back(m.get<std::string>());
      }
    } else {
      throw core::FormatError("the answer of '" + it.key() + "' is neither a label nor a list of labels");
    }
    out[it.key()] = std::move(a);
  }
  return out;
}

Shown shownNow() {
  Shown s;
  s.route = topRoute();
  if (auto m = currentMainScaffold(); m && m->revealed) s.tabs = true;
  // The root's route: a finished onboarding on its way to the tabs (the flow's page may still
  // be going away under the splash).
  if (s.route == "/") return s;
  const auto at = onboarding_driver::position();
  if (at.stage) {
    s.step = at.stage->step;
    s.settled = at.stage->state == "resting";
  } else if (!at.pagers.empty()) {
    const auto& p = at.pagers.front();
    s.step = p.step;
    s.settled = !p.transitioning && atPage(p.page, p.index);
  }
  return s;
}

std::string topRoute() {
  auto* navigator = appNavigator();
  auto* route = navigator ? navigator->currentRoute() : nullptr;
  return route ? route->settings().name : "";
}

void runFrames(runtime::TestLoop& loop, Duration d) {
  for (int64_t t = 0; t < d.inMicroseconds(); t += kFrame.inMicroseconds())
    loop.advance(Duration::microseconds(std::min<int64_t>(kFrame.inMicroseconds(), d.inMicroseconds() - t)));
}

core::Json preferenceSnapshot() {
  core::Json out = core::Json::object();
  if (!platform::SharedPrefs::isInitialized()) return out;
  auto& prefs = platform::SharedPrefs::instance();
  for (const auto& key : prefs.getKeys())
    if (auto v = prefs.get(key)) out[key] = jsonOf(*v);
  return out;
}

namespace {

class Walker {
 public:
  Walker(runtime::TestLoop& loop, ui::Binding& binding, const WalkOptions& o) : loop_(loop), binding_(binding), o_(o) {
    language_ = binding.view().locales.empty() ? "en" : binding.view().locales[0].languageCode();
    backTexts_ = textsOf("back", language_);
  }

  WalkResult walk() {
    std::set<std::string> backedFrom, passed;
    bool arrivedBackward = false;
    while (int(result_.pages.size()) < o_.maxPages) {
      const Shown s = settle();
      // What the page left stored, once the next is at rest (a resume point is saved then).
      flush();
      if (s.tabs) {
        result_.reachedTabs = true;
        return result_;
      }
      if (s.route == "/") return fail("the onboarding finished but the tabs were never revealed");
      if (!s.settled) return fail("the page '" + s.step + "' on " + s.route + " never came to rest");
      if (s.step.empty()) return fail("no onboarding page is shown (route '" + s.route + "')");
      if (o_.stopAt && s.step == *o_.stopAt) {
        // With pictures, the page it stops on too, once settled.
        if (o_.pictures) {
          PageRecord shown{.route = s.route, .step = s.step};
          snap(shown);
          result_.stoppedPicture = shown.picture;
        }
        result_.stopped = true;
        return result_;
      }
      PageRecord rec{.route = s.route, .step = s.step, .backward = arrivedBackward};
      arrivedBackward = false;
      before_ = preferenceSnapshot();
      const bool goBack = o_.path.backAndForth && !backedFrom.count(s.step) && !result_.pages.empty() && backShown();
      if (goBack) {
        backedFrom.insert(s.step);
        if (!tap("back", rec)) return fail(rec, "its back control took no tap");
        if (!movedFrom(s)) return fail(rec, "back left it where it was");
        arrivedBackward = true;
      } else {
        // A page passed before keeps what it was given (a choice stays chosen, a permission
        // stays granted): its primary button takes it on again.
        auto it = o_.path.answers.find(s.step);
        const Answer answer = passed.count(s.step)           ? Answer{kGeneric}
                              : it != o_.path.answers.end() ? it->second
                                                            : defaultAnswer(o_.flow, s.step);
        if (!give(s, answer, rec)) return result_;
        passed.insert(s.step);
      }
      pending_ = std::move(rec);
    }
    return fail("more than " + std::to_string(o_.maxPages) + " pages without reaching the tabs");
  }

 private:
  // Frames until the page on screen is at rest (or the tabs show).
  Shown settle() {
    Shown s = shownNow();
    for (Duration waited; !(s.settled || s.tabs) && waited < kSettleLimit; waited = waited + kFrame) {
      run(loop_, kFrame);
      s = shownNow();
    }
    return s;
  }

  // Frames until the page has settled for its picture, as `render` takes one: no animation
  // mid-run (a loop once round) and the one-shot timers its entrance waits on run. False when
  // the page went on by itself meanwhile.
  // `onTheWay` is called at each rest on the way, before a timer it waits on runs, and every
  // half second while it moves: what stays of a page that goes on before it comes to rest.
  bool settleEntrance(const std::function<void()>& onTheWay = {}) {
    const Shown from = shownNow();
    Duration sinceShown = kHalfSecond;
    for (Duration waited; waited < ui::raster::kSettleLimit;) {
      Duration d = kFrame;
      if (!ui::Ticker::anyInFlight()) {
        const auto timer = loop_.nextOneShotTimerIn();
        if (!timer || *timer > ui::raster::kSettleTimerHorizon) return true;
        d = std::max(*timer, Duration::microseconds(1));
        sinceShown = kHalfSecond;
      }
      if (onTheWay && sinceShown >= kHalfSecond) {
        onTheWay();
        sinceShown = Duration();
      }
      run(loop_, d);
      waited = waited + d;
      sinceShown = sinceShown + d;
      if (moved(from, shownNow())) return false;
    }
    // Timers kept it from resting: a loop that rests at the end of its rounds is met there all
    // the same, within one more round.
    for (Duration more; ui::Ticker::anyInFlight() && ui::Ticker::nextRestIn() && more < ui::raster::kSettleRoundLimit; more = more + kFrame) {
      run(loop_, kFrame);
      if (moved(from, shownNow())) return false;
    }
    return true;
  }
  // Gone, or on its way to the next page (a pager's step follows once it is there).
  static bool moved(const Shown& from, const Shown& now) {
    return now.tabs || now.step != from.step || now.route != from.route || (from.settled && !now.settled);
  }

  bool movedFrom(const Shown& from, Duration limit = kMoveLimit) {
    for (Duration waited; waited < limit; waited = waited + Duration::milliseconds(100)) {
      run(loop_, Duration::milliseconds(100));
      const Shown now = shownNow();
      // A sheet over the page (an unnamed route) is still the page.
      if (now.tabs || now.step != from.step || (!now.route.empty() && now.route != from.route)) return true;
    }
    return false;
  }

  // The page's answer, then its primary button while it stays on its step (a page of inner
  // slides, an answer that enables or shows the page's own Next).
  bool give(const Shown& s, const Answer& answer, PageRecord& rec) {
    // Its picture once it has come in, before its answer (a page that goes on by itself may be
    // gone by its last move); a later one before each move while it stays.
    snap(rec);
    for (const auto& move : answer) {
      if (move == "wait") {
        snap(rec);
        rec.tapped.push_back("wait");
        if (movedFrom(s)) return true;
        continue;
      }
      if (!tap(move, rec)) {
        fail(rec, "no control for '" + move + "'");
        return false;
      }
      // A page that went on by itself after a move (a set-up refused, a sheet done) takes no
      // more of its answer: the rest was for what it did not show.
      if (&move != &answer.back() && movedFrom(s, kAfterMove)) return true;
    }
    // A stage drops an intent that comes while it moves, so its page's button may be taken again
    // soon; a pager would move twice, so its page gets longer to go on by itself.
    const bool stage = o_.flow == Flow::v9 || o_.flow == Flow::v8;
    for (int round = 0; round < kRepeats; ++round) {
      if (movedFrom(s, stage ? kAfterMove : kQuickMove)) return true;
      if (!tap(kPrimary, rec, kQuickMove)) break;
    }
    // The page may still be on its way (an alert, a store write).
    if (movedFrom(s)) return true;
    fail(rec, "it stayed after " + (rec.tapped.empty() ? std::string("nothing") : joined(rec.tapped)));
    return false;
  }

  bool backShown() {
    std::string found;
    return tappable(binding_.semanticsTree(), backTexts_, found, backTexts_) != nullptr;
  }

  // Waits for a control of the move to be shown and taps it.
  bool tap(const std::string& move, PageRecord& rec, Duration limit = kControlLimit) {
    const auto texts = textsOf(move, language_);
    // The first answer stands in only once the page's own controls have had time to come in.
    std::vector<std::string> early;
    for (const auto& t : texts)
      if (t != kFirst) early.push_back(t);
    for (Duration waited;; waited = waited + Duration::milliseconds(100)) {
      auto tree = binding_.semanticsTree();
      std::string found;
      const auto& candidates = waited >= kFirstAfter ? texts : early;
      const auto* node = tappable(tree, candidates, found, backTexts_);
      if (node && o_.pictures && !(node->flags.isSelected == true && move != kPrimary && move != "back")) {
        // The picture first, of the page once settled; then the control as it is after that.
        const Shown before = shownNow();
        snap(rec);
        if (moved(before, shownNow())) {
          // It went on by itself while it settled (an exit that ends in its next step): the
          // tap, late without pictures, is not given to the page that came.
          rec.tapped.push_back(move == "back" ? "back" : found);
          return true;
        }
        tree = binding_.semanticsTree();
        node = tappable(tree, candidates, found, backTexts_);
      }
      if (node) {
        // An answer already chosen (restored from an earlier start) stays chosen: a second tap
        // would take it back.
        if (node->flags.isSelected == true && move != kPrimary && move != "back") {
          rec.tapped.push_back(found + " (chosen)");
          return true;
        }
        if (!o_.pictures) snap(rec);
        if (!node->performAction(ui::SemanticsAction::tap)) return false;
        rec.tapped.push_back(move == "back" ? "back" : found);
        run(loop_, Duration::milliseconds(100));
        return true;
      }
      if (waited >= limit) return false;
      run(loop_, Duration::milliseconds(100));
    }
  }

  // The page's picture, NN-step.png (with --out-dir), as it is before each move: what stays is
  // the page just before its last move, its answer given.
  void snap(PageRecord& rec) {
    if (!o_.pictures) return;
    // The page already gone (the control of a move found on the next one): its picture stays.
    const Shown now = shownNow();
    if (now.tabs || now.step != rec.step || now.route != rec.route) return;
    const ui::Color background(0xFF000000);
    std::optional<ui::raster::RasterImage> shot;
    std::vector<std::string> offences;
    auto review = [&](ui::RenderView& view, const ui::PaintRecord& record) {
      offences.clear();
      for (const auto& o : ui::reviewScreen(view, record, ui::Rect::fromLTWH(0, 0, view.size().width, view.size().height)))
        offences.push_back(std::string(ui::ScreenOffence::kindName(o.kind)) + "\t" + o.text + "\t" + o.detail);
    };
    auto paint = [&] {
      ui::RenderView& view = *binding_.renderView();
      std::unique_ptr<ui::PaintRecord> record;
      shot = ui::raster::paintRenderView(view, 3, background, &record);
      review(view, *record);
    };
    // A page that goes on by itself before it comes to rest keeps its last picture on the way;
    // one that goes on after an earlier move keeps the picture taken then. The pictures on the
    // way are kept as their painting's calls, drawn only for the page that goes on (most come to
    // rest, and a picture a frame would be most of the walk).
    bool first = !rec.picture;
    std::optional<ui::CanvasCalls> onTheWay;
    ui::Size onTheWaySize;
    if (settleEntrance([&] {
          if (!first) return;
          ui::RenderView& view = *binding_.renderView();
          onTheWay.emplace();
          onTheWaySize = view.size();
          review(view, *ui::PaintRecord::of(view, &*onTheWay));
        })) {
      paint();
    } else if (onTheWay) {
      shot = ui::raster::paintCanvasCalls(*onTheWay, onTheWaySize, 3, background);
    }
    if (!shot) return;
    char name[64];
    std::snprintf(name, sizeof name, "%02zu-", result_.pages.size() + 1);
    auto path = *o_.pictures / (name + rec.step + ".png");
    platform::makeOutputDirectory(*o_.pictures);
    shot->writePng(path.string());
    rec.picture = path;
    rec.offences = std::move(offences);
  }

  void record(PageRecord rec) {
    rec.stored = difference(before_, preferenceSnapshot());
    if (o_.onPage) o_.onPage(rec);
    result_.pages.push_back(std::move(rec));
  }
  void flush() {
    if (!pending_) return;
    auto rec = std::move(*pending_);
    pending_.reset();
    record(std::move(rec));
  }

  WalkResult fail(const std::string& why) {
    flush();
    result_.failure = why;
    return result_;
  }
  WalkResult fail(PageRecord rec, const std::string& why) {
    snap(rec);
    result_.failure = "on '" + rec.step + "' (" + rec.route + "): " + why + "; on screen: " + joined(labelsOn(binding_), " | ");
    record(std::move(rec));
    return result_;
  }

  runtime::TestLoop& loop_;
  ui::Binding& binding_;
  const WalkOptions& o_;
  std::string language_;
  std::vector<std::string> backTexts_;
  WalkResult result_;
  core::Json before_ = core::Json::object();
  std::optional<PageRecord> pending_;
};

}  // namespace

WalkResult walk(runtime::TestLoop& loop, ui::Binding& binding, const WalkOptions& options) {
  return Walker(loop, binding, options).walk();
}

}  // namespace tessarin::onboarding_walk
