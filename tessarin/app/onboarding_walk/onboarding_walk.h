#pragma once
// An onboarding walked as a user walks it: on the app on screen, from the page the flow shows to
// the main tabs, each page passed by the screen reader's taps on its labels (or by waiting, where
// the page moves on by itself), one record per page: the route, the step, what was tapped, what
// was stored. The host's `onboarding walk` and the flows' walk tests run this one walker over
// the real stages, coordinators, step tables and pages.
//
// An answer is a list of moves: a label as shown ("Next"), a catalogue key as "@key" (its text
// in the app's language), "primary" (the page's primary button), "wait" (the page goes on by
// itself), "back" (the back control); "a|b" is whichever of a and b shows first. The flow's table
// gives each page its default answer; a path changes some of them. After its answer a page that
// stays on its step gets its primary button (a page of inner slides, a choice that enables Next).

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/duration.h"
#include "core/json.h"
#include "runtime/loop.h"
#include "ui/widgets/binding.h"

namespace tessarin::onboarding_walk {

enum class Flow { v9, v8, v4, v5, v3, v2, v1 };
std::optional<Flow> parseFlow(std::string_view name);
std::string_view flowName(Flow flow);
const std::vector<Flow>& allFlows();

// How the start reaches the flow: the product-analytics answers the loading screen reads (none
// for v3, the offline default: every experiment unresolved), or the route a tester opens after
// the start, as the developer menu's restart does (v2, v1).
struct FlowChoice {
  std::vector<std::pair<std::string, std::string>> experiments{};
  std::optional<std::string> route{};
};
FlowChoice choiceFor(Flow flow);
// The route the flow's pages are shown on ("/onboarding_v9", ...).
std::string routeOf(Flow flow);
// Whether `step` names a page of the flow (a step id, or a page's view name in v2 and v1).
bool isStepOf(Flow flow, const std::string& step);

using Answer = std::vector<std::string>;
using Answers = std::map<std::string, Answer>;

// A way through a flow: answers over the defaults, what the start finds (analytics answers
// besides the flow's, preferences already stored: a walk that goes on from a resume point), and
// whether each page is left backwards once (then passed again).
struct Path {
  std::string name{};
  Answers answers{};
  std::vector<std::pair<std::string, std::string>> experiments{};
  core::Json prefs = core::Json::object();
  bool backAndForth = false;
};
// The flow's paths: "default" first, then one through each branch its table has.
std::vector<Path> pathsOf(Flow flow);
std::optional<Path> pathOf(Flow flow, std::string_view name);
// The flow's default answer of a step (the generic primary buttons when the table has none).
Answer defaultAnswer(Flow flow, const std::string& step);

// `{"step": ["label", ...] or "label", ...}`; throws core::FormatError naming what is wrong.
Answers parseAnswers(const core::Json& json);

struct PageRecord {
  std::string route{}, step{};
  std::vector<std::string> tapped{};  // the labels as shown, "wait", "back"
  core::Json stored = core::Json::object();  // preferences written or changed, and removed ones as null
  std::optional<std::filesystem::path> picture{};
  // What the picture shows that no text may do (ui/rendering/screen_review.h): kind, text and
  // what it meets, tab-separated.
  std::vector<std::string> offences{};
  bool backward = false;  // the page was reached by a back move
};

struct WalkOptions {
  Flow flow = Flow::v9;
  Path path{};
  // Stops (successfully) once this step shows: a resume test's first half.
  std::optional<std::string> stopAt{};
  // A picture per page, NN-step.png, taken before its last move once the page has settled (its
  // entrance over, as `render` draws a view), with what it shows that no text may do; with
  // stopAt, of the page it stops on too.
  std::optional<std::filesystem::path> pictures{};
  std::function<void(const PageRecord&)> onPage{};
  int maxPages = 200;
};

struct WalkResult {
  bool reachedTabs = false, stopped = false;
  std::string failure;  // why the walk ended elsewhere: the page, the move, the labels on screen
  std::vector<PageRecord> pages;
  std::optional<std::filesystem::path> stoppedPicture;  // the page stopped on, with pictures
  bool succeeded() const { return reachedTabs || stopped; }
};

// The page on screen: the route on top, the step of a stage or pager ("" elsewhere), whether it is
// at rest, and whether the main tabs are revealed.
struct Shown {
  std::string route, step;
  bool settled = false, tabs = false;
};
Shown shownNow();

// The route on top of the app's navigator ("" for an unnamed one, a sheet).
std::string topRoute();
// `d` of 16 ms frames on the virtual clock.
void runFrames(runtime::TestLoop& loop, core::Duration d);

// Walks from the page shown to the tabs on `loop`'s virtual clock.
WalkResult walk(runtime::TestLoop& loop, ui::Binding& binding, const WalkOptions& options);

// The preferences as JSON values (lists as arrays), for the records' differences.
core::Json preferenceSnapshot();

}  // namespace tessarin::onboarding_walk
