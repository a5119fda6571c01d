/*
 * Sends two calls, one to fetch fonts and one to show the reader, to the native host over a single
 * method channel. Both keep a thrown exception in a variable and hand it to one shared sorter once
 * the try is over. The font address falls back to an empty string, so a call still goes out
 * without it.
 */
#include "tessarin/services/mushaf_reader/mushaf_reader_service.h"

#include "core/json.h"
#include "platform/channels.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

constexpr const char* kCat = "tessarin";

platform::MethodChannel channel() { return platform::MethodChannel(MushafReaderService::kChannel); }

// The logged failures (false); anything else is the caller's.
bool logged(const std::exception_ptr& error, const char* method) {
  try {
    // Rethrowing lets the handlers sort the error by type; one that matches neither leaves this
    // function and fails the calling coroutine.
    std::rethrow_exception(error);
  } catch (const platform::MissingPluginException&) {
    ZandrelLogger::error("MushafReader: channel not registered natively", kCat);
  } catch (const platform::PlatformException& e) {
    ZandrelLogger::error(std::string("MushafReader: ") + method + " failed: " + e.what(), kCat);
  }
  return false;
}

}  // namespace

std::string MushafReaderService::fontBaseUrl() {
  try {
    return FeatureFlagManager::mushafFontBaseUrl();
  } catch (...) {
    return {};  // no remote client yet
  }
}

std::string MushafReaderService::typeface() {
  return platform::SharedPrefs::instance().getString(kTypefaceKey).value_or(kDefaultTypeface);
}

void MushafReaderService::setTypeface(const std::string& name) {
  // The write is not awaited, so the caller learns neither when it ends nor whether it failed.
  runtime::unawaited(platform::SharedPrefs::instance().setString(kTypefaceKey, name), "mushaf typeface");
}

runtime::Future<void> MushafReaderService::prefetchFonts() {
  std::exception_ptr error;
  try {
    (void)co_await channel().invokeMethod("prefetchFonts", core::Json{{"fontBaseUrl", fontBaseUrl()}});
  } catch (const std::exception&) {
    error = std::current_exception();
  }
  if (error) logged(error, "prefetchFonts");
}

runtime::Future<bool> MushafReaderService::present() {
  // Read outside the try, so a typeface that cannot be read fails the future directly and nothing
  // is sent.
  core::Json args{{"fontBaseUrl", fontBaseUrl()}, {"typeface", typeface()}};
  std::exception_ptr error;
  core::Json shown;
  try {
    shown = co_await channel().invokeMethod("present", std::move(args));
  } catch (const std::exception&) {
    error = std::current_exception();
  }
  if (error) co_return logged(error, "present");
  // The type is tested before the value is read, so null or a number counts as not shown.
  co_return shown.is_boolean() && shown.get<bool>();
}

}  // namespace tessarin
