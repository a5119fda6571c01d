#pragma once
// Where the kit's caught errors go: a build, a callback, a listener that throws is reported,
// never let through. The binding installs a sink per thread; without one the current loop's
// error handler gets them.

#include <exception>
#include <functional>
#include <string>

namespace ui {

class ErrorSink {
 public:
  virtual ~ErrorSink() = default;
  virtual void report(std::exception_ptr error, const std::string& context) = 0;
};

void setErrorSink(ErrorSink* sink);
ErrorSink* errorSink();

// What an error says: its what(), or "unknown error" for anything not a std::exception.
std::string describeError(std::exception_ptr error);

// Reports an error caught by the kit: to the installed sink when there is one, else to the
// current loop.
void reportError(std::exception_ptr error, const std::string& context);

// Calls `fn`, reporting anything it throws.
void guarded(const std::string& context, const std::function<void()>& fn);

}  // namespace ui
