#pragma once
// Where the framework's caught errors go (the binding installs one per thread).

#include <exception>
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

}  // namespace ui
