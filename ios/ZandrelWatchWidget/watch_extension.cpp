#include "ios/ZandrelWatchWidget/watch_extension.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/errors.h"
#include "core/json.h"
#include "core/utf8.h"
#include "ios/Shared/app_group.h"
#include "ios/Shared/app_language.h"
#include "ios/Shared/extension_process.h"
#include "ios/Zandrel widget/widget_bundle.h"
#include "ios/ZandrelWatchWidget/Providers/extra_prayers_watch_widget_provider.h"
#include "ios/ZandrelWatchWidget/Providers/next_prayer_widget_provider.h"
#include "ios/ZandrelWatchWidget/Providers/watch_current_prayer_provider.h"
#include "ios/ZandrelWatchWidget/Providers/watch_widget_provider.h"
#include "ios/ZandrelWatchWidget/watch_bundle.h"
#include "ios/ZandrelWatchWidget/watch_session.h"
#include "platform/user_defaults.h"
#include "runtime/loop.h"

namespace ios::watch {

namespace {

using Verb = WidgetRequest::Verb;
// The system's time of the request, moving on with the process (the location waits run on it).
class RequestClock final : public core::Clock {
 public:
  explicit RequestClock(int64_t start) : start_(start), began_(std::chrono::steady_clock::now()) {}
  int64_t nowMicros() const override {
    using namespace std::chrono;
    return start_ + duration_cast<microseconds>(steady_clock::now() - began_).count();
  }

 private:
  int64_t start_;
  std::chrono::steady_clock::time_point began_;
};

template <class T>
T awaitOn(runtime::Loop& loop, const runtime::Future<T>& future) {
  if (!future.isDone()) {
    future.onComplete([&loop](const auto&) { loop.stop(); });
    loop.run();
  }
  return future.get();
}

core::Json json(const PrayerTimeEntry& e) { return toJson(e); }
template <class E>
core::Json json(const E& e) {
  return e.toJson();
}

template <class Provider>
void answerSync(const Provider& provider, Verb verb, const TimelineContext& context, core::Json& out) {
  if (verb == Verb::placeholder) {
    out["entry"] = json(provider.placeholder(context));
  } else if (verb == Verb::snapshot) {
    out["entry"] = json(provider.getSnapshot(context));
  } else {
    const auto timeline = provider.getTimeline(context);
    core::Json entries = core::Json::array();
    for (const auto& e : timeline.entries) entries.push_back(json(e));
    out["entries"] = entries;
    out["policy"] = timeline.policy.toJson();
  }
}

template <class Provider>
void answerAsync(runtime::Loop& loop, const Provider& provider, Verb verb, const TimelineContext& context,
                 core::Json& out) {
  if (verb != Verb::timeline) {
    out["entry"] = json(verb == Verb::placeholder ? provider.placeholder(context) : provider.getSnapshot(context));
    return;
  }
  const auto timeline = awaitOn(loop, provider.getTimeline(context));
  core::Json entries = core::Json::array();
  for (const auto& e : timeline.entries) entries.push_back(json(e));
  out["entries"] = entries;
  out["policy"] = timeline.policy.toJson();
}

std::string_view providerName(ComplicationKind kind) {
  switch (kind) {
    case ComplicationKind::wave:
      return "ExtraPrayersWatchWidgetProvider";
    case ComplicationKind::nextPrayer:
      return "NextPrayerWidgetProvider";
    case ComplicationKind::currentPrayerCountdown:
    case ComplicationKind::currentPrayerProgress:
      return "CurrentPrayerWidgetProvider";
    case ComplicationKind::todaysPrayers:
      return "WatchWidgetProvider";
    case ComplicationKind::prayerTrackerGrid:
      return "PrayerTrackerWidgetProvider";
  }
  return "";
}

// The content of one entry of a complication: the watch's own views, or the phone's for the
// three widgets built from the phone's code.
}  // namespace

WatchWidgetConfiguration offeredWatchConfiguration(const WidgetRequest& request) {
  auto config = watchWidgetConfiguration(request.kind);
  if (!config) throw core::ArgumentError("no complication of kind " + core::quotedValue(request.kind));
  if (std::find(config->families.begin(), config->families.end(), request.family) == config->families.end()) {
    throw core::ArgumentError(request.kind + " is not offered as " + std::string(rawValue(request.family)));
  }
  return *config;
}

core::Json answerWatchRequest(const WidgetRequest& request) {
  if (request.verb == Verb::list) {
    core::Json widgets = core::Json::array();
    for (const auto& c : watchWidgetCatalogue()) widgets.push_back(c.toJson());
    return {{"widgets", widgets}};
  }
  if (request.verb == Verb::render) throw core::ArgumentError("a render is answered with a picture");
  const auto config = offeredWatchConfiguration(request);
  const TimelineContext context{request.family, request.size.value_or(watchDisplaySize(request.family)),
                                request.preview};
  const auto language = AppLanguage::current();
  core::Json out = core::Json::object();
  out["kind"] = config.kindString();
  out["family"] = std::string(rawValue(request.family));
  out["provider"] = std::string(providerName(config.kind));
  out["displaySize"] = {{"width", context.displaySize.width}, {"height", context.displaySize.height}};
  out["environment"] = {
      {"locale", language.formattingLocale},
      {"layoutDirection", language.layoutDirection == LayoutDirection::rightToLeft ? "rightToLeft" : "leftToRight"}};
  auto& loop = runtime::Loop::current();
  {
    // Each configuration builds its provider afresh, with a new location manager.
    auto location = [] { return std::make_shared<WidgetLocationManager>(); };
    switch (config.kind) {
      case ComplicationKind::wave:
        answerSync(ExtraPrayersWatchWidgetProvider(location()), request.verb, context, out);
        break;
      case ComplicationKind::nextPrayer:
        answerAsync(loop, NextPrayerWidgetProvider(location()), request.verb, context, out);
        break;
      case ComplicationKind::currentPrayerCountdown:
      case ComplicationKind::currentPrayerProgress:
        answerAsync(loop, CurrentPrayerWidgetProvider(config.kind, location()), request.verb, context, out);
        break;
      case ComplicationKind::todaysPrayers:
        answerAsync(loop, WatchWidgetProvider(location()), request.verb, context, out);
        break;
      case ComplicationKind::prayerTrackerGrid:
        answerSync(WatchPrayerTrackerWidgetProvider(), request.verb, context, out);
        break;
    }
  }
  return out;
}

int inWatchRequestScope(const std::function<int()>& respond) {
  // The loop the location waits run on, the system's time moving on with it, and the watch
  // suite's writes in one write when the request ends.
  RequestClock clock(core::nowMicros());
  runtime::Loop loop;
  core::setClock(&clock);
  platform::UserDefaults::Batch batch(watchSuiteDefaults());
  const int status = respond();
  core::setClock(nullptr);
  return status;
}

// The watch build reads the app language from its own suite's record.
void readRecordOfWatch() { AppLanguage::setRecordSource(std::string(kWatchSuiteName), kSharedDefaultsKey); }

int runWatchWidgetExtension(int argc, char** argv) {
  return runWidgetProgram(argc, argv,
                          {.run = nullptr,
                           .prepare = readRecordOfWatch,
                           .scope = inWatchRequestScope,
                           .answer = answerWatchRequest,
                           .render = nullptr,
                           .drawingProgram = kFullWatchWidgetExtension,
                           .offered = checkWatchRequest});
}

}  // namespace ios::watch
