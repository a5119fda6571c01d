#include "platform/streak_overlay_host.h"

#include <memory>

#include "core/date_time.h"
#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/json_lines_log.h"
#include "platform/settings.h"
#include "runtime/future.h"
#include "runtime/timer.h"

namespace platform {
namespace {

struct Named {
  StreakOverlayHost::Answer answer;
  std::string_view name;
};
constexpr Named kAnswers[] = {
    {StreakOverlayHost::Answer::shown, "shown"},         {StreakOverlayHost::Answer::notShown, "not_shown"},
    {StreakOverlayHost::Answer::noHandler, "no_handler"}, {StreakOverlayHost::Answer::error, "error"},
    {StreakOverlayHost::Answer::null, "null"},           {StreakOverlayHost::Answer::never, "never"},
};

void journal(const MethodCall& call, StreakOverlayHost::Answer answer) {
  JsonLinesLog::append("host", "streak-overlay",
                       core::Json{{"at", core::DateTime::now().toUtc().toIso8601String()},
                                  {"method", call.method()},
                                  {"arguments", call.arguments()},
                                  {"answer", std::string(StreakOverlayHost::nameOf(answer))}});
}

}  // namespace

std::optional<StreakOverlayHost::Answer> StreakOverlayHost::answerFromName(std::string_view name) {
  for (const auto& a : kAnswers) {
    if (a.name == name) return a.answer;
  }
  return std::nullopt;
}

std::string_view StreakOverlayHost::nameOf(Answer answer) {
  for (const auto& a : kAnswers) {
    if (a.answer == answer) return a.name;
  }
  return "shown";
}

std::vector<std::string> StreakOverlayHost::answerNames() {
  std::vector<std::string> out;
  for (const auto& a : kAnswers) out.emplace_back(a.name);
  return out;
}

StreakOverlayHost::Answer StreakOverlayHost::configuredAnswer() {
  return answerFromName(Settings::get(kSetting)).value_or(Answer::shown);
}

void StreakOverlayHost::install(ChannelRegistry* registry, std::optional<Answer> answer) {
  ChannelRegistry& r = registry ? *registry : ChannelRegistry::instance();
  Answer a = answer.value_or(configuredAnswer());
  if (a == Answer::noHandler) {
    r.setMethodHandler(kChannel, nullptr);
    return;
  }
  r.setMethodHandler(kChannel, [a](const MethodCall& call) -> runtime::Future<core::Json> {
    if (call.method() != kMethod) throw MissingPluginException(call.method(), kChannel);
    journal(call, a);
    switch (a) {
      case Answer::shown: return runtime::Future<core::Json>::value(core::Json{{"shown", true}});
      case Answer::notShown:
        return runtime::Future<core::Json>::value(core::Json{{"shown", false}, {"reason", "overlay_unavailable"}});
      case Answer::error: throw PlatformException("overlay_failed", "The streak overlay could not be presented");
      case Answer::null: return runtime::Future<core::Json>::value(core::Json());
      case Answer::never: {
        // The loop keeps the completer (in a timer that does nothing) until it ends, so the call
        // stays unanswered rather than broken.
        auto c = std::make_shared<runtime::Completer<core::Json>>();
        auto f = c->future();
        runtime::Timer::run(core::Duration::days(3650), [c] {}).detach();
        return f;
      }
      case Answer::noHandler: break;
    }
    throw MissingPluginException(call.method(), kChannel);
  });
}

}  // namespace platform
