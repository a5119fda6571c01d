/*
 * Turns one command line into one answer on stdout and an exit code. runWidgetProgram drives the
 * run: it offers the arguments to the program's own `run`, hands a render over when it cannot
 * draw, parses, sets the environment, and only then calls `answer` or `render` inside `scope`. For
 * the phone, answerWidgetRequest looks up the configuration and lets answerWith question the
 * matching provider. The moment and the data directory travel through environment variables, not
 * parameters, so they must be set before a provider runs.
 */
#include "ios/Zandrel widget/widget_extension.h"

#include <cstdio>
#include <cstdlib>

#include "core/errors.h"
#include "core/json.h"
#include "core/utf8.h"
#include "ios/Shared/Providers/current_prayer_widget_provider.h"
#include "ios/Shared/app_group.h"
#include "ios/Shared/app_language.h"
#include "ios/Shared/extension_process.h"
#include "ios/Zandrel widget/LiveActivity/live_activity_program.h"
#include "ios/Zandrel widget/Providers/prayer_tracker_widget_provider.h"
#include "ios/Zandrel widget/Providers/zandrel_widget_provider.h"
#include "ios/Zandrel widget/View/FastingCountdownWidget/fasting_widget_provider.h"
#include "ios/Zandrel widget/widget_bundle.h"
#include "platform/device.h"
#include "platform/user_defaults.h"

namespace ios {

namespace {

// What the phone allows a widget extension process.
constexpr int64_t kWidgetExtensionMemoryLimit = int64_t(30) << 20;

// Splits at the first 'x' and wants both halves to be numbers to their last character: "170x170"
// gives 170 by 170, while "170x170pt" and "170" give nullopt. std::stod throws on an empty or
// non-numeric half, which the catch turns into nullopt as well.
std::optional<DisplaySize> parseSize(std::string_view text) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  try {
    size_t used = 0;
    const std::string w(text.substr(0, x)), h(text.substr(x + 1));
    const double width = std::stod(w, &used);
    if (used != w.size()) return std::nullopt;
    const double height = std::stod(h, &used);
    // The negated comparisons also turn away NaN, for which width > 0 is false. Infinity fails the
    // upper bound.
    if (used != h.size() || !(width > 0) || !(height > 0) || width > 4096 || height > 4096) return std::nullopt;
    return DisplaySize{width, height};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// PrayerTimeEntry is written by a free function, the other entries by a member. `if constexpr`
// drops the branch not taken, so an entry type needs only one of the two.
template <class Entry>
core::Json entryJson(const Entry& e) {
  if constexpr (std::is_same_v<Entry, PrayerTimeEntry>) {
    return toJson(e);
  } else {
    return e.toJson();
  }
}

// A placeholder or snapshot puts a single "entry" in the answer, a timeline "entries" and
// "policy"; entryToRender tells them apart by that key. Any other verb falls into the timeline
// branch, so answerWidgetRequest deals with list and render beforehand.
template <class Provider>
void answerWith(const Provider& provider, WidgetRequest::Verb verb, const TimelineContext& context, core::Json& out) {
  if (verb == WidgetRequest::Verb::placeholder) {
    out["entry"] = entryJson(provider.placeholder(context));
  } else if (verb == WidgetRequest::Verb::snapshot) {
    out["entry"] = entryJson(provider.getSnapshot(context));
  } else {
    const auto timeline = provider.getTimeline(context);
    core::Json entries = core::Json::array();
    for (const auto& e : timeline.entries) entries.push_back(entryJson(e));
    out["entries"] = entries;
    out["policy"] = timeline.policy.toJson();
  }
}

}  // namespace

// The verb has to come first, because it decides which options are known. After it, options and
// the two positional arguments may come in any order. The result is complete or an ArgumentError
// is thrown; a repeated option keeps its last value.
WidgetRequest parseWidgetRequest(const std::vector<std::string_view>& args, const OfferedCheck& offered) {
  if (args.empty()) throw core::ArgumentError("no request");
  WidgetRequest r;
  const auto verb = args[0];
  if (verb == "list") {
    r.verb = WidgetRequest::Verb::list;
  } else if (verb == "placeholder") {
    r.verb = WidgetRequest::Verb::placeholder;
  } else if (verb == "snapshot") {
    r.verb = WidgetRequest::Verb::snapshot;
  } else if (verb == "timeline") {
    r.verb = WidgetRequest::Verb::timeline;
  } else if (verb == "render") {
    r.verb = WidgetRequest::Verb::render;
  } else {
    throw core::ArgumentError("unknown request " + core::quotedValue(verb));
  }
  std::vector<std::string_view> positional;
  for (size_t i = 1; i < args.size(); ++i) {
    const auto a = args[i];
    // Moves `i` past the value, so the loop does not read it again as an option. The next argument
    // is taken whatever it looks like: in "--size --preview" the size is "--preview", which
    // parseSize then refuses.
    auto value = [&]() -> std::string_view {
      if (i + 1 >= args.size()) throw core::ArgumentError(std::string(a) + " needs a value");
      return args[++i];
    };
    if (a == "--preview") {
      r.preview = true;
    } else if (a == "--os") {
      const std::string v(value());
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      // `*end` catches trailing text such as "17b". A number too large for long is clamped by
      // strtol and then fails the upper bound.
      if (v.empty() || *end || n < 15 || n > 99) throw core::ArgumentError("--os takes a version from 15");
      r.osVersion = int(n);
    } else if (a == "--size") {
      r.size = parseSize(value());
      if (!r.size) throw core::ArgumentError("--size takes WxH in points");
    } else if (a == "--at") {
      const std::string v(value());
      if (!core::DateTime::tryParse(v)) throw core::ArgumentError("--at takes an ISO 8601 time");
      // Kept as text after the check, since runWidgetProgram passes it on as an environment
      // variable.
      r.at = v;
    } else if (a == "--data-dir") {
      r.dataDir = std::string(value());
      if (r.dataDir->empty()) throw core::ArgumentError("--data-dir takes a directory");
    } else if (r.verb == WidgetRequest::Verb::render && a == "--entry") {
      // Not parsed yet: entryToRender reads the JSON and reports it when it is malformed.
      r.entry = std::string(value());
    } else if (r.verb == WidgetRequest::Verb::render && a == "--placeholder") {
      r.placeholder = true;
    } else if (r.verb == WidgetRequest::Verb::render && a == "--mode") {
      r.mode = std::string(value());
      if (!view::renderingModeFromRawValue(*r.mode)) {
        throw core::ArgumentError("--mode takes fullColor, accented or vibrant");
      }
    } else if (r.verb == WidgetRequest::Verb::render && a == "--dim") {
      r.dimmed = true;
    } else if (r.verb == WidgetRequest::Verb::render && a == "--dark") {
      r.dark = true;
    } else if (r.verb == WidgetRequest::Verb::render && a == "--scale") {
      const std::string v(value());
      char* end = nullptr;
      const double s = std::strtod(v.c_str(), &end);
      // Written as a negated range so that "nan", which strtod accepts, is refused too.
      if (v.empty() || *end || !(s >= 0.5 && s <= 4)) throw core::ArgumentError("--scale takes 0.5 to 4");
      r.scale = s;
    } else if (a.starts_with("--")) {
      throw core::ArgumentError("unknown option " + std::string(a));
    } else {
      positional.push_back(a);
    }
  }
  // Returns ahead of the kind and family checks. Of the parsed options, the catalogue itself
  // depends only on the system version.
  if (r.verb == WidgetRequest::Verb::list) {
    if (!positional.empty()) throw core::ArgumentError("list takes no kind");
    return r;
  }
  if (positional.size() != 2) throw core::ArgumentError("a widget request names a kind and a family");
  r.kind = std::string(positional[0]);
  const auto family = widgetFamilyFromRawValue(positional[1]);
  if (!family) throw core::ArgumentError("unknown family " + core::quotedValue(positional[1]));
  r.family = *family;
  // The system asks only for what the bundle offers: a request for anything else is refused
  // before the extension starts (and records a launch).
  if (offered) {
    // The check speaks by throwing; it returns nothing. The default below is likewise called only
    // for its exception, and answerWidgetRequest looks the configuration up again.
    offered(r);
  } else {
    offeredConfiguration(r);
  }
  return r;
}

// Tells two refusals apart. "ZandrelWaveWidget" on 16 is no widget at all, while "Zandrel_Widget"
// as accessoryInline on 15 exists but is not offered in that family.
WidgetConfiguration offeredConfiguration(const WidgetRequest& request) {
  auto config = widgetConfiguration(request.kind, request.osVersion);
  if (!config) {
    throw core::ArgumentError("no widget of kind " + core::quotedValue(request.kind) + " on system " +
                              std::to_string(request.osVersion));
  }
  if (std::find(config->families.begin(), config->families.end(), request.family) == config->families.end()) {
    throw core::ArgumentError(request.kind + " is not offered as " + std::string(rawValue(request.family)));
  }
  return *config;
}

core::Json answerWidgetRequest(const WidgetRequest& request) {
  if (request.verb == WidgetRequest::Verb::list) {
    core::Json widgets = core::Json::array();
    for (const auto& c : widgetCatalogue(request.osVersion)) widgets.push_back(c.toJson());
    return {{"os", request.osVersion}, {"widgets", widgets}};
  }
  if (request.verb == WidgetRequest::Verb::render) throw core::ArgumentError("a render is answered with a picture");
  // Checked again here, so a caller that did not go through parseWidgetRequest gets the same
  // refusal.
  const auto config = offeredConfiguration(request);
  TimelineContext context{request.family, request.size.value_or(defaultDisplaySize(request.family)),
                          request.preview};
  // The app's language, afresh for each configuration.
  const auto language = AppLanguage::current();
  core::Json out = core::Json::object();
  out["kind"] = config.kind;
  out["family"] = std::string(rawValue(request.family));
  out["provider"] = std::string(providerName(config.provider));
  out["displaySize"] = {{"width", context.displaySize.width}, {"height", context.displaySize.height}};
  out["environment"] = {
      {"locale", language.formattingLocale},
      {"layoutDirection", language.layoutDirection == LayoutDirection::rightToLeft ? "rightToLeft" : "leftToRight"}};
  switch (config.provider) {
    case WidgetProviderKind::zandrel:
      answerWith(ZandrelWidgetProvider(), request.verb, context, out);
      break;
    case WidgetProviderKind::extraPrayers:
      answerWith(ExtraPrayersWidgetProvider(), request.verb, context, out);
      break;
    case WidgetProviderKind::currentPrayer:
      // The dereference relies on the catalogue, where both rows with this provider set a
      // complication kind.
      answerWith(CurrentPrayerWidgetProvider(*config.complicationKind), request.verb, context, out);
      break;
    case WidgetProviderKind::fasting:
      answerWith(FastingWidgetProvider(), request.verb, context, out);
      break;
    case WidgetProviderKind::prayerTracker:
      answerWith(PrayerTrackerWidgetProvider(), request.verb, context, out);
      break;
    case WidgetProviderKind::liveActivity:
      // The lookup by kind skips the Live Activities, so this case only guards against a change in
      // the catalogue.
      throw core::ArgumentError("a Live Activity has no timeline");
  }
  return out;
}

// With entries at 12:00, 13:00 and 14:00, 13:30 gives the one at 13:00 and 11:00 gives the one at
// 12:00. Of entries with equal passed dates the last wins. The first entry should be the earliest,
// since a passed entry dated before it is not chosen.
core::Json entryShownAt(const core::Json& entries, const core::DateTime& now) {
  if (!entries.is_array() || entries.empty()) throw core::ArgumentError("the timeline has no entry");
  core::Json entry = entries[0];
  for (const auto& e : entries) {
    if (dateFromJson(e["date"]) <= now && dateFromJson(e["date"]) >= dateFromJson(entry["date"])) entry = e;
  }
  return entry;
}

// A given entry is used as it stands, without asking a provider. Otherwise the request is asked
// again under another verb, because answerWidgetRequest refuses a render; --placeholder takes
// precedence over --preview.
core::Json entryToRender(const WidgetRequest& request, const std::function<core::Json(const WidgetRequest&)>& answer,
                         const core::DateTime& now) {
  if (request.entry) {
    try {
      return core::Json::parse(*request.entry);
    } catch (const std::exception&) {
      throw core::ArgumentError("--entry is not JSON");
    }
  }
  WidgetRequest ask = request;
  ask.verb = request.placeholder ? WidgetRequest::Verb::placeholder
             : request.preview   ? WidgetRequest::Verb::snapshot
                                 : WidgetRequest::Verb::timeline;
  const auto answered = answer(ask);
  return answered.contains("entry") ? answered["entry"] : entryShownAt(answered["entries"], now);
}

// `scope` is called without a check and must be set, as must `answer` for a program that takes
// requests other than renders. `run`, `prepare`, `render` and `offered` may be empty.
int runWidgetProgram(int argc, char** argv, const WidgetProgram& program) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (program.run) {
    if (auto code = program.run(args, argv)) return *code;
  }
  // Comes before parsing, so the drawing program receives the arguments untouched and reports any
  // mistake in them itself. Past this line a render request implies that `render` is set.
  if (!program.render && !args.empty() && args[0] == "render") return handOverRun(program.drawingProgram, argv);
  WidgetRequest request;
  try {
    request = parseWidgetRequest(args, program.offered);
  } catch (const std::exception& e) {
    // Errors go to stdout as JSON, like answers. A refused request stops here, before the
    // environment changes and before `scope` can record a launch.
    std::printf("%s\n", core::Json{{"error", e.what()}}.dump().c_str());
    return 2;
  }
  // The system's environment of the request, before anything is opened.
  if (request.dataDir) setenv("ZANDREL_HOME", request.dataDir->c_str(), 1);
  // The final 1 replaces a value inherited from the parent process; without the option, an
  // inherited value stays in force.
  if (request.at) setenv(kSystemTimeVariable, request.at->c_str(), 1);
  // The system's memory limit of a widget extension, which its diagnostics report against.
  platform::Device::setProcessMemoryLimit(kWidgetExtensionMemoryLimit);
  if (program.prepare) program.prepare();
  return runExtensionCallback([&] {
    return program.scope([&] {
      // Caught inside `scope`, so a refused request still leaves it by a normal return with an
      // exit code. Exceptions of other types pass on through it to runExtensionCallback.
      try {
        if (request.verb == WidgetRequest::Verb::render) {
          // The picture is finished before a byte is written, so a failure leaves only the error
          // JSON on stdout. fwrite is used because a PNG contains zero bytes, at which "%s" would
          // stop.
          const auto png = program.render(request);
          std::fwrite(png.data(), 1, png.size(), stdout);
          return 0;
        }
        std::printf("%s\n", program.answer(request).dump().c_str());
        return 0;
      } catch (const core::ArgumentError& e) {
        std::printf("%s\n", core::Json{{"error", e.what()}}.dump().c_str());
        return 2;
      } catch (const core::StateError& e) {
        // A view that failed to build or lay out: no picture.
        std::printf("%s\n", core::Json{{"error", e.what()}}.dump().c_str());
        return 1;
      }
    });
  });
}

// The batch is opened before the launch is recorded, so the heartbeat joins the same write, and it
// is closed only after `respond` has produced its exit code.
int inWidgetRequestScope(const std::function<int()>& respond) {
  // The request's heartbeats and caches go to the suite in one write when it ends.
  platform::UserDefaults::Batch batch(sharedSuite());
  makeWidgetBundle();
  return respond();
}

// A successful start replaces this process, so the lines after the call run only when it failed,
// and the exit code of a started program is its own.
int handOverRun(const char* program, char** argv) {
  const auto failure = execProgramBeside(program, argv);
  std::printf("%s\n", core::Json{{"error", failure}}.dump().c_str());
  return 1;
}

int runWidgetExtension(int argc, char** argv) {
  return runWidgetProgram(argc, argv,
                          {.run = [](const std::vector<std::string_view>& args, char** argv) -> std::optional<int> {
                             // Returning nullopt lets runWidgetProgram go on to parse a widget
                             // request. Live Activity runs must leave before that, since
                             // parseWidgetRequest would refuse their first word as an unknown
                             // request.
                             if (!isLiveActivityRun(args)) return std::nullopt;
                             return handOverRun(args[0] == "intent" ? kFullWidgetExtension : kPicturesWidgetExtension, argv);
                             return std::nullopt;
                           },
                           .prepare = nullptr,
                           .scope = inWidgetRequestScope,
                           .answer = answerWidgetRequest,
                           .render = nullptr,
                           .drawingProgram = kPicturesWidgetExtension});
}

}  // namespace ios
