/*
 * Routes caught exceptions to a per-thread sink, or failing that to the thread's current loop.
 * guarded() catches and hands over to reportError(), which picks the receiver.
 */
#include "ui/foundation/error_sink.h"

#include "runtime/loop.h"

namespace ui {

namespace {
thread_local ErrorSink* currentSink = nullptr;
}  // namespace

std::string describeError(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
    return "unknown error";
  }
}

// The pointer is borrowed: the sink must outlive its installation, and null uninstalls it.
void setErrorSink(ErrorSink* sink) { currentSink = sink; }
ErrorSink* errorSink() { return currentSink; }

void reportError(std::exception_ptr error, const std::string& context) {
  if (currentSink) {
    currentSink->report(error, context);
  } else if (auto* loop = runtime::Loop::currentOrNull()) {
    loop->reportError(error, context);
  }
}

void guarded(const std::string& context, const std::function<void()>& fn) {
  try {
    fn();
  } catch (...) {
    reportError(std::current_exception(), context);
  }
}

}  // namespace ui
