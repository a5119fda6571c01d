#include "tessarin/services/streak_native_overlay_service.h"

#include <memory>

#include "core/errors.h"
#include "core/json.h"
#include "platform/channels.h"
#include "runtime/timer.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using Category = const char*;
constexpr Category kCat = StreakNativeOverlayService::kCategory;

// The host's answer read strictly: the reason is checked before "shown" is used.
bool readAnswer(const core::Json& answer) {
  if (answer.is_null()) {
    ZandrelLogger::info("Native foreground streak overlay unavailable: invalid_native_response", kCat);
    return false;
  }
  if (!answer.is_object()) throw core::FormatError("The streak overlay's answer is not a map");
  std::optional<std::string> reason;
  if (answer.contains("reason") && !answer["reason"].is_null()) {
    if (!answer["reason"].is_string()) throw core::FormatError("The streak overlay's reason is not text");
    reason = answer["reason"].get<std::string>();
  }
  bool shown = answer.contains("shown") && answer["shown"].is_boolean() && answer["shown"].get<bool>();
  if (shown) {
    ZandrelLogger::info("Native foreground streak overlay shown", kCat);
  } else {
    ZandrelLogger::info("Native foreground streak overlay unavailable: " + reason.value_or("invalid_native_response"), kCat);
  }
  return shown;
}

// The failure table: every failure is false.
bool readFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const platform::MissingPluginException&) {
    ZandrelLogger::debug("Native foreground streak overlay unavailable: " + describeErrorType(error), kCat);
  } catch (const platform::PlatformException& e) {
    ZandrelLogger::warning("Native foreground streak overlay failed (" + e.code() + ")", kCat);
  } catch (...) {
    ZandrelLogger::warning("Native foreground streak overlay failed: " + describeErrorType(error), kCat);
  }
  return false;
}

bool readResult(const runtime::Future<core::Json>& f) {
  if (auto e = f.errorOrNull()) return readFailure(e);
  try {
    return readAnswer(f.get());
  } catch (...) {
    return readFailure(std::current_exception());
  }
}

}  // namespace

const StreakNativeOverlayService StreakNativeOverlayService::kShared{};

runtime::Future<bool> StreakNativeOverlayService::show(bool hapticsEnabled, int64_t previousStreakCount,
                                                       int64_t streakCount) const {
  core::Json args{{"durationMilliseconds", kDurationMilliseconds},
                  {"streakCount", streakCount},
                  {"previousStreakCount", previousStreakCount},
                  {"hapticsEnabled", hapticsEnabled}};
  runtime::Future<core::Json> call;
  try {
    call = platform::MethodChannel(kChannel).invokeMethod(kMethod, std::move(args));
  } catch (...) {
    return runtime::Future<bool>::value(readFailure(std::current_exception()));
  }
  // Whichever comes first, the answer or the bound, completes the result; the other only logs.
  auto result = std::make_shared<runtime::Completer<bool>>();
  auto out = result->future();
  auto bound = std::make_shared<runtime::Timer>(runtime::Timer::run(kAnswerBound, [result] {
    if (result->isCompleted()) return;
    ZandrelLogger::info("Native foreground streak overlay unavailable: timeout", kCat);
    result->complete(false);
  }));
  call.onComplete([result, bound](const runtime::Future<core::Json>& f) {
    bound->cancel();
    if (result->isCompleted()) {
      ZandrelLogger::info("Native foreground streak overlay answered after timeout", kCat);
      return;
    }
    result->complete(readResult(f));
  });
  return out;
}

}  // namespace tessarin
