/*
 * Plays a user's hand on a page and reads back what came of it. A command builds its binding from
 * the phone's view, then alternates between acting on a node found by its label and running
 * frames, because a tap's effects show only once the loop has moved. The results travel as JSON:
 * actOnLabel makes the step objects printTaps reads, and recordedEvents the list
 * printStoredAndEvents prints, so the keys must match on both sides.
 */
#include "host/page_driver.h"

#include <cstdio>

#include "host/cli_args.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/app/onboarding_walk/onboarding_walk.h"

namespace host {

ui::BindingOptions phoneBindingOptions() {
  ui::BindingOptions options;
  options.view.size = {393, 852};
  options.view.devicePixelRatio = 3;
  options.view.padding = options.view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
  return options;
}

void runFrames(runtime::TestLoop& loop, int ms) {
  tessarin::onboarding_walk::runFrames(loop, core::Duration::milliseconds(ms));
}

// Walks depth first, a parent before its children, so the labels come out in tree order; repeated
// labels stay repeated.
void collectLabels(const ui::SemanticsNode& node, std::vector<std::string>& out) {
  if (!node.label.empty()) out.push_back(node.label);
  for (const auto& c : node.children) collectLabels(c, out);
}

// "Yes,,Next" gives Yes and Next. Spaces are kept, so "Yes, Next" asks for " Next", and a label
// that itself holds a comma cannot be written.
std::vector<std::string> splitLabels(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    if (comma > start) out.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

core::Json actOnLabel(ui::Binding& binding, const std::string& label, ui::SemanticsAction action) {
  // tree must outlive node, which points into it.
  auto tree = binding.semanticsTree();
  // The label must match exactly and the node must offer the action, so plain text that reads the
  // same is passed over.
  const auto* node = tree.find([&](const ui::SemanticsNode& n) { return n.label == label && n.hasAction(action); });
  core::Json step = {{"label", label}};
  if (node) {
    step["done"] = node->performAction(action);
  } else {
    std::vector<std::string> labels;
    collectLabels(tree, labels);
    step["done"] = false;
    step["labels"] = labels;
  }
  return step;
}

// The text picks the type, in this order: "true" is a bool, "5" an integer, "5.0" a double, the
// rest strings. Without a dot nothing becomes a double.
void writePreferenceText(platform::SharedPreferences& prefs, const std::string& key, const std::string& text) {
  int64_t n = 0;
  double d = 0;
  if (text == "true" || text == "false") {
    (void)prefs.setBool(key, text == "true");
  } else if (parseInteger(text, n)) {
    (void)prefs.setInt(key, n);
  } else if (text.find('.') != std::string::npos && parseNumber(text, d)) {
    (void)prefs.setDouble(key, d);
  } else {
    (void)prefs.setString(key, text);
  }
}

// Returns the refusal, or nothing on success. The first = splits: "a=b=c" is key a with value
// "b=c". An empty value is allowed, an empty key is not.
std::optional<std::string> readPreferenceArg(std::optional<std::string_view> kv,
                                             std::vector<std::pair<std::string, std::string>>& out) {
  const size_t eq = kv ? kv->find('=') : std::string_view::npos;
  if (!kv || eq == std::string_view::npos || eq == 0) return "--pref needs KEY=VALUE";
  out.emplace_back(std::string(kv->substr(0, eq)), std::string(kv->substr(eq + 1)));
  return std::nullopt;
}

// status is written only when the answer parses; on a refusal the caller's value stands.
std::optional<std::string> readNotificationAnswer(std::optional<std::string_view> v, platform::PermissionStatus& status) {
  const std::string answer = !v ? "" : *v == "allow" ? "granted" : *v == "deny" ? "denied" : std::string(*v);
  auto parsed = v ? platform::PermissionHost::parseStatus(answer) : std::nullopt;
  if (!parsed) return "--notification-answer needs allow, deny or a status: granted, denied, provisional, permanentlyDenied";
  status = *parsed;
  return std::nullopt;
}

void printTaps(const core::Json& taps) {
  for (const auto& t : taps) {
    std::printf("tap \"%s\": %s\n", t["label"].get<std::string>().c_str(), t["done"].get<bool>() ? "done" : "no such button");
    if (t.contains("labels"))
      for (const auto& l : t["labels"]) std::printf("  on screen: %s\n", l.get<std::string>().c_str());
  }
}

void printStoredAndEvents(const core::Json& stored, const core::Json& events) {
  std::puts(stored.empty() ? "stored: nothing" : "stored:");
  for (auto it = stored.begin(); it != stored.end(); ++it) std::printf("  %s = %s\n", it.key().c_str(), it.value().dump().c_str());
  std::puts(events.empty() ? "events: none" : "events:");
  for (const auto& e : events) std::printf("  %s %s\n", e["event"].get<std::string>().c_str(), e["properties"].dump().c_str());
}

core::Json recordedEvents(const std::vector<std::string>& prefixes) {
  core::Json events = core::Json::array();
  for (const auto& e : tessarin::AnalyticsService::instance().pendingEvents()) {
    const std::string name = e.value("event", "");
    // No prefixes means every event is wanted.
    bool wanted = prefixes.empty();
    for (const auto& p : prefixes) wanted = wanted || name.rfind(p, 0) == 0;
    if (wanted) events.push_back(core::Json{{"event", name}, {"properties", e.value("properties", core::Json::object())}});
  }
  return events;
}

}  // namespace host
