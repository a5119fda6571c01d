#pragma once
// The crash-reporting client (Sentry's, on the phone): start with options, the scope's user,
// tags and contexts, breadcrumbs, events (messages and exceptions with a per-event scope),
// whether it is enabled, close. The embedded default writes each call to the vendor call log
// and sends nothing; without a DSN it does not start ("not configured") and takes no events.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "runtime/future.h"

namespace platform {

enum class CrashLevel { debug, info, warning, error, fatal };
std::string_view toString(CrashLevel level);  // "debug", "info", "warning", "error", "fatal"

struct CrashReporterOptions {
  std::string dsn{};  // a setting; never logged
  std::string environment{};
  double tracesSampleRate = 0;
  double profilesSampleRate = 0;
  std::optional<double> sampleRate{};  // error events; the client's default (all) when absent
  bool debug = false;
  std::optional<CrashLevel> diagnosticLevel{};
  std::optional<double> replaySessionSampleRate{};
  std::optional<double> replayOnErrorSampleRate{};
};

// What one event carries besides its content.
struct CrashScope {
  std::map<std::string, std::string> tags{};
  std::vector<std::string> fingerprint{};
  std::map<std::string, std::shared_ptr<const core::Json>> contexts{};  // name -> JSON object
  void setContext(const std::string& name, core::Json value);
};

struct CrashEvent {
  std::optional<std::string> eventId{};  // 32 hexadecimal digits; made when absent
  std::optional<core::DateTime> timestamp{};
  std::string message{};
  CrashLevel level = CrashLevel::error;
  // An exception: its type, and the stack trace as text.
  std::optional<std::string> exceptionType{};
  std::string stackTrace{};
};

struct Breadcrumb {
  std::string message{};
  std::string category{};
  CrashLevel level = CrashLevel::info;
  std::map<std::string, std::string> data{};
};

// What the user-feedback form sends: a name and an e-mail address (both optional) and the
// required description.
struct UserFeedback {
  std::string name{};
  std::string email{};
  std::string message{};
};

class CrashReporter {
 public:
  static constexpr std::string_view kEmptyEventId = "00000000000000000000000000000000";

  virtual ~CrashReporter() = default;

  // Fails with NotConfiguredError when the DSN is empty (the reporter stays off).
  virtual runtime::Future<void> start(CrashReporterOptions options) = 0;
  virtual bool isEnabled() const = 0;
  virtual runtime::Future<void> close() = 0;
  virtual void setUser(std::optional<std::string> userId) = 0;
  virtual void setTag(const std::string& key, const std::string& value) = 0;
  virtual void setContext(const std::string& name, core::Json value) = 0;
  virtual void addBreadcrumb(Breadcrumb breadcrumb) = 0;
  // The id the event was taken under, or kEmptyEventId when the reporter is off. Never fails.
  virtual runtime::Future<std::string> captureEvent(CrashEvent event, CrashScope scope) = 0;
  // The user-feedback form's report; dropped while the reporter is off. Never fails.
  virtual runtime::Future<void> captureFeedback(UserFeedback feedback) = 0;

  runtime::Future<std::string> captureMessage(std::string message, CrashLevel level, CrashScope scope = {});
  runtime::Future<std::string> captureException(std::string type, std::string message, std::string stackTrace,
                                                CrashScope scope = {});
};

// The embedded default.
class LoggingCrashReporter : public CrashReporter {
 public:
  runtime::Future<void> start(CrashReporterOptions options) override;
  bool isEnabled() const override { return enabled_; }
  runtime::Future<void> close() override;
  void setUser(std::optional<std::string> userId) override;
  void setTag(const std::string& key, const std::string& value) override;
  void setContext(const std::string& name, core::Json value) override;
  void addBreadcrumb(Breadcrumb breadcrumb) override;
  runtime::Future<std::string> captureEvent(CrashEvent event, CrashScope scope) override;
  runtime::Future<void> captureFeedback(UserFeedback feedback) override;

 protected:
  virtual void record(const std::string& call, core::Json args);
  bool enabled_ = false;
};

}  // namespace platform
