#pragma once
// The host's stand-in for its own foreground streak celebration on the channel
// "com.zandrel.streakNativeOverlay" (method "showStreakCelebration"). Nothing is drawn here:
// every call is journalled in <data>/host/streak-overlay.jsonl with its arguments and the
// answer, and the answer is what the setting ZANDREL_STREAK_OVERLAY says (a Settings value,
// "shown" when unset):
//
//   shown       {"shown": true}
//   not_shown   {"shown": false, "reason": "overlay_unavailable"}
//   no_handler  no handler on the channel (the app gets MissingPluginException)
//   error       a platform error "overlay_failed"
//   null        no answer (null)
//   never       the call is never answered
//
// Loop-bound.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ChannelRegistry;

class StreakOverlayHost {
 public:
  static constexpr const char* kChannel = "com.zandrel.streakNativeOverlay";
  static constexpr const char* kMethod = "showStreakCelebration";
  static constexpr const char* kSetting = "ZANDREL_STREAK_OVERLAY";

  enum class Answer { shown, notShown, noHandler, error, null, never };
  static std::optional<Answer> answerFromName(std::string_view name);
  static std::string_view nameOf(Answer answer);
  static std::vector<std::string> answerNames();
  // The setting's answer; "shown" when it is unset or unknown.
  static Answer configuredAnswer();

  // Installs (or, for noHandler, removes) the handler; `answer` defaults to the setting's.
  static void install(ChannelRegistry* registry = nullptr, std::optional<Answer> answer = std::nullopt);
};

}  // namespace platform
