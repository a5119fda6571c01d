#pragma once
// What the host's page-driving commands share (`app --step tap`, `onboarding setup`,
// `onboarding-page`): the phone's view, virtual frames, the screen reader's tap on the node of a
// label, the labels on screen when none answers, and the preferences a run writes first.

#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "platform/permission_host.h"
#include "platform/shared_preferences.h"
#include "runtime/loop.h"
#include "ui/rendering/semantics.h"
#include "ui/widgets/binding.h"

namespace host {

// 393 × 852 @3x with the notch's and home indicator's insets.
ui::BindingOptions phoneBindingOptions();
// `ms` of 16 ms frames on the virtual clock.
void runFrames(runtime::TestLoop& loop, int ms);
void collectLabels(const ui::SemanticsNode& node, std::vector<std::string>& out);
// "Yes,Next" → {"Yes", "Next"}; empty items dropped.
std::vector<std::string> splitLabels(std::string_view text);
// The action on the first node of that label taking it (a label can also stand on a header or a
// text): {"label", "done"}, and "labels" (every label on screen) when no node takes it.
core::Json actOnLabel(ui::Binding& binding, const std::string& label,
                      ui::SemanticsAction action = ui::SemanticsAction::tap);
// "true"/"false" a bool, an integer an int, a decimal ("51.5") a double, else a text (unawaited: flush to be sure).
void writePreferenceText(platform::SharedPreferences& prefs, const std::string& key, const std::string& text);
// `--pref KEY=VALUE` into `out`, `--notification-answer allow|deny|STATUS` ("allow" and "deny"
// name the alert's two buttons) into `status`: nothing when read, else why not.
std::optional<std::string> readPreferenceArg(std::optional<std::string_view> kv,
                                             std::vector<std::pair<std::string, std::string>>& out);
std::optional<std::string> readNotificationAnswer(std::optional<std::string_view> v, platform::PermissionStatus& status);
// The run's report lines: `tap "Next": done` (or "no such button" and the labels on screen),
// `stored:` KEY = JSON, `events:` NAME {properties}.
void printTaps(const core::Json& taps);
void printStoredAndEvents(const core::Json& stored, const core::Json& events);
// The events recorded so far ({"event", "properties"}), those whose name starts with one of
// `prefixes` (all when none).
core::Json recordedEvents(const std::vector<std::string>& prefixes = {});

}  // namespace host
