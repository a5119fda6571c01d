// zandrel foldable: the foldable plug-in's native side as the app meets it, on a phone the host
// plays (foldable_device.h): its answers to "getSnapshot" and "debugDumpNativeApi" and the
// events of "foldable/events", as JSON lines. The native side draws nothing; these lines are
// its record.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "host/cli_args.h"
#include "host/commands.h"
#include "host/foldable_device.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/log.h"
#include "runtime/loop.h"

namespace host {
namespace {

constexpr const char* kFoldableUsage =
    "usage: zandrel foldable <snapshot|dump|listen> [--foldable[=N[:RADIANS]|none]] [--region KIND:ACTIVE:X,Y,W,H]...\n"
    "                        [--no-window] [--step S]...\n"
    "\n"
    "Registers the foldable plug-in as the host does at start, on a 393x852 phone, and asks it as the\n"
    "app does. Prints one JSON object a line, each with \"at_ms\" (virtual time since the start):\n"
    "the plug-in's own log lines, then after one second the answer (snapshot: \"getSnapshot\", again\n"
    "after every step; dump: \"debugDumpNativeApi\"; listen: each event of \"foldable/events\" and\n"
    "its end), then each step one second apart.\n"
    "\n"
    "  --foldable[=...]  the system's hinge and region interfaces; with a value, a first hinge update\n"
    "                    right after the answer: N the system's status number (0 unknown, 1 closed,\n"
    "                    2 partially open, 3 fully open), RADIANS the angle; none: an update without a hinge\n"
    "  --region R        a reserved region: division|occlusion, true|false, X,Y,W,H in points\n"
    "  --no-window       no screen: the plug-in finds no host view\n"
    "  --step S          hinge N[:RADIANS]|none (needs --foldable), layout WxH (the screen's new size),\n"
    "                    cancel (the app stops listening; listen only)\n";

// One --step as it was read. text keeps the words as given, for the "step" line printed before the
// step runs; update is filled for a hinge step, width and height for a layout step, and cancel
// uses none of them.
struct Step {
  std::string kind, text;
  HingeUpdate update;
  double width = 0, height = 0;
};

}  // namespace

// The whole command line is read before the loop and the device exist, so a refused one prints no
// JSON line. After that everything runs on one TestLoop: the device is built, the first question
// asked or the subscription made, then the first hinge update and the steps follow in the order
// given.
int foldableCommand(const std::vector<std::string_view>& args) {
  if (auto done = usageOrHelp("foldable", args, kFoldableUsage)) return *done;
  auto bad = [](const std::string& message) { return refuse("foldable", message); };
  std::string_view action = args[0];
  if (action != "snapshot" && action != "dump" && action != "listen")
    return bad("unknown action " + quotedValue(action) + " (snapshot, dump, listen)");
  FoldableOptions o;
  std::vector<Step> steps;
  for (size_t i = 1; i < args.size(); ++i) {
    // Three answers: none means the word is not one of the shared options, an empty text that it
    // was read and i stands on its last word, any other text is the refusal.
    if (auto why = readFoldableOption(args, i, o, true)) {
      if (!why->empty()) return bad(*why);
      continue;
    }
    if (args[i] != "--step") return bad("unknown option " + quotedValue(args[i]) + " (zandrel foldable --help)");
    Step s;
    s.kind = i + 1 < args.size() ? std::string(args[++i]) : "";
    s.text = s.kind;
    if (s.kind == "hinge" || s.kind == "layout") {
      std::string_view value = i + 1 < args.size() ? args[++i] : std::string_view();
      s.text += " " + std::string(value);
      if (s.kind == "hinge") {
        auto u = parseHingeUpdate(value);
        if (!u) return bad("--step hinge needs N, N:RADIANS or none (N from 0 to 3)");
        // o.foldable holds what has been read so far, so --foldable has to stand before a hinge
        // step; the rule for --region is checked after the loop and takes either order.
        if (!o.foldable) return bad("--step hinge needs --foldable (the system's hinge interface)");
        s.update = *u;
      } else if (!parseSize(value, s.width, s.height)) {
        return bad("--step layout needs WxH in points (852x393)");
      }
    } else if (s.kind == "cancel") {
      if (action != "listen") return bad("--step cancel is for listen");
    } else {
      return bad("--step needs hinge N[:RADIANS]|none, layout WxH or cancel");
    }
    steps.push_back(std::move(s));
  }
  if (auto why = checkFoldableOptions(o)) return bad(*why);

  try {
    runtime::TestLoop loop(core::DateTime::now());
    auto print = [&](core::Json line) {
      core::Json out = {{"at_ms", loop.elapsed().inMilliseconds()}};
      out.update(line);
      std::printf("%s\n", out.dump().c_str());
    };
    // Set before the device is built: the plug-in registers in PlayedFoldable's constructor, and
    // the lines it logs there belong to the output. Lines from other sources are dropped.
    auto previous = platform::setLogSink([&](platform::LogLevel, std::string_view source, std::string_view message) {
      if (source == "FoldablePlugin") print({{"log", std::string(message)}});
    });
    const auto second = core::Duration::seconds(1);
    PlayedFoldable device(o, 393, 852);
    loop.advance(second);

    auto answer = [&](const char* method, const char* key) {
      auto asked = platform::MethodChannel("foldable/methods").invokeMethod(method);
      // The loop has to run before asked.get(), which reads the future without waiting for it.
      loop.runUntilIdle();
      print({{key, asked.get()}});
    };
    // Declared outside the branch because a cancel step and the end of the run both use it. For
    // snapshot and dump it stays an empty subscription.
    runtime::StreamSubscription<core::Json> events;
    if (action == "listen") {
      events = platform::EventChannel("foldable/events")
                   .receiveBroadcastStream()
                   .listen([&](const core::Json& e) { print({{"event", e}}); }, nullptr,
                           [&] { print({{"endOfStream", true}}); });
      loop.runUntilIdle();
    } else {
      answer(action == "dump" ? "debugDumpNativeApi" : "getSnapshot", action == "dump" ? "dump" : "snapshot");
    }
    // Gives a change one virtual second to take effect before the next one. With snapshot,
    // --foldable=2 and one step, the answers stand at about 1000, 2000 and 3000 ms; for dump and
    // listen the time passes without a new question.
    auto after = [&] {
      loop.advance(second);
      if (action == "snapshot") answer("getSnapshot", "snapshot");
    };
    if (o.firstUpdate) {
      device.send(*o.firstUpdate);
      after();
    }
    for (const auto& s : steps) {
      print({{"step", s.text}});
      if (s.kind == "hinge") {
        device.send(s.update);
      } else if (s.kind == "layout") {
        device.resize(s.width, s.height);
      } else {
        events.cancel();
      }
      after();
    }
    if (!o.firstUpdate && steps.empty()) loop.advance(second);  // what the answer left pending
    // The loop runs once more after the cancelling, while the log sink is still set, so that what
    // the plug-in logs on closing is printed too.
    events.cancel();
    loop.runUntilIdle();
    platform::setLogSink(previous);
    return 0;
  } catch (const std::exception& e) {
    return fail("foldable", e.what());
  }
}

}  // namespace host
