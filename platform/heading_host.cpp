#include "platform/heading_host.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/errors.h"
#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "runtime/timer.h"

namespace platform {

HeadingStep HeadingStep::sample(int64_t atMs, double heading, double accuracy) {
  HeadingStep s;
  s.atMs = atMs;
  s.heading = heading;
  s.accuracy = accuracy;
  return s;
}

HeadingStep HeadingStep::failure(int64_t atMs, std::string code) {
  HeadingStep s;
  s.kind = Kind::error;
  s.atMs = atMs;
  s.error = std::move(code);
  return s;
}

HeadingStep HeadingStep::endOfStream(int64_t atMs) {
  HeadingStep s;
  s.kind = Kind::end;
  s.atMs = atMs;
  return s;
}

std::vector<HeadingStep> parseHeadingScript(const std::string& text) {
  std::vector<HeadingStep> steps;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    auto bad = [&](const std::string& why) {
      return core::FormatError("heading script line " + std::to_string(number) + ": " + why);
    };
    core::Json j = core::Json::parse(line, nullptr, false);
    if (!j.is_object()) throw bad("not a JSON object");
    auto t = j.find("t_ms");
    if (t == j.end() || !t->is_number_integer() || t->get<int64_t>() < 0) throw bad("\"t_ms\" must be a whole number of 0 or more");
    int64_t at = t->get<int64_t>();
    if (auto e = j.find("error"); e != j.end()) {
      if (!e->is_string()) throw bad("\"error\" must be text");
      steps.push_back(HeadingStep::failure(at, e->get<std::string>()));
      continue;
    }
    if (auto e = j.find("end"); e != j.end()) {
      if (!e->is_boolean() || !e->get<bool>()) throw bad("\"end\" must be true");
      steps.push_back(HeadingStep::endOfStream(at));
      continue;
    }
    auto h = j.find("heading");
    auto a = j.find("accuracy");
    if (h == j.end() || !h->is_number()) throw bad("\"heading\" must be a number");
    if (a == j.end() || !a->is_number()) throw bad("\"accuracy\" must be a number");
    steps.push_back(HeadingStep::sample(at, h->get<double>(), a->get<double>()));
  }
  return steps;
}

struct HeadingHost::State {
  std::vector<HeadingStep> script;
  bool hasCompass = true;
  bool gyroscope = true;
  std::shared_ptr<EventSink> sink;
  std::vector<runtime::Timer> timers;  // of the running listening period
  int listens = 0, cancels = 0, samples = 0;
  core::Json reference = nullptr;
  std::optional<HeadingStep> lastSample;

  void stop() {
    timers.clear();
    sink.reset();
  }

  void play() {
    for (const auto& step : script) {
      std::weak_ptr<EventSink> weakSink = sink;
      timers.push_back(runtime::Timer::run(core::Duration::milliseconds(step.atMs), [this, step, weakSink] {
        auto s = weakSink.lock();
        if (!s || !s->isActive()) return;
        switch (step.kind) {
          case HeadingStep::Kind::sample:
            ++samples;
            lastSample = step;
            s->success(core::Json{{"heading", step.heading}, {"accuracy", step.accuracy}});
            break;
          case HeadingStep::Kind::error:
            s->error(step.error, "The compass failed");
            break;
          case HeadingStep::Kind::end:
            s->endOfStream();
            break;
        }
      }));
    }
  }

  core::Json diagnostics() const {
    core::Json lastHeading = nullptr;
    if (lastSample) {
      lastHeading = core::Json{{"magnetic_heading_degrees", lastSample->heading},
                               {"heading_accuracy_degrees", lastSample->accuracy}};
    }
    return core::Json{
        {"sensor_manager", {{"gyroscope_available", gyroscope}}},
        {"core_motion", {{"gyroscope_available", gyroscope}}},
        {"core_location",
         {{"heading_available", hasCompass},
          {"heading_updates_active", sink != nullptr && sink->isActive()},
          {"last_heading", lastHeading}}},
    };
  }
};

HeadingHost::HeadingHost() : HeadingHost(ChannelRegistry::instance()) {}

HeadingHost::HeadingHost(ChannelRegistry& registry) : registry_(registry), state_(std::make_shared<State>()) {
  // A device without a compass is played by the setting ZANDREL_HAS_COMPASS=false.
  std::string has = Settings::get("ZANDREL_HAS_COMPASS");
  state_->hasCompass = !(has == "false" || has == "0");
  std::weak_ptr<State> weak = state_;
  registry_.setMethodHandler(kMethodChannel, syncHandler([weak](const MethodCall& call) -> core::Json {
    auto s = weak.lock();
    if (!s) throw MissingPluginException(call.method(), kMethodChannel);
    if (call.method() == "hasCompass") return s->hasCompass;
    if (call.method() == "isGyroscopeAvailable") return s->gyroscope;
    if (call.method() == "getNativeDiagnostics") return s->diagnostics();
    if (call.method() == "updateReferenceLocation") {
      const auto& args = call.arguments();
      if (!args.is_object() || !args.contains("latitude") || !args["latitude"].is_number() ||
          !args.contains("longitude") || !args["longitude"].is_number()) {
        throw PlatformException("INVALID_ARGUMENTS", "latitude and longitude are required");
      }
      s->reference = args;
      return nullptr;
    }
    throw MissingPluginException(call.method(), kMethodChannel);
  }));
  StreamHandler handler;
  handler.onListen = [weak](const core::Json&, std::shared_ptr<EventSink> sink) {
    auto s = weak.lock();
    if (!s) return;
    s->stop();
    ++s->listens;
    s->sink = std::move(sink);
    s->play();
  };
  handler.onCancel = [weak](const core::Json&) {
    auto s = weak.lock();
    if (!s) return;
    ++s->cancels;
    s->stop();
  };
  registry_.setStreamHandler(kEventChannel, std::move(handler));
}

HeadingHost::~HeadingHost() {
  state_->stop();
  registry_.setMethodHandler(kMethodChannel, nullptr);
  registry_.setStreamHandler(kEventChannel, StreamHandler{});
}

std::filesystem::path HeadingHost::scriptFile() { return Paths::dataDirectory() / "sensors" / "heading.jsonl"; }

std::optional<std::vector<HeadingStep>> HeadingHost::loadScript() {
  std::ifstream in(scriptFile());
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  return parseHeadingScript(buffer.str());
}

void HeadingHost::setScript(std::vector<HeadingStep> steps) { state_->script = std::move(steps); }
void HeadingHost::setHasCompass(bool hasCompass) { state_->hasCompass = hasCompass; }
void HeadingHost::setGyroscopeAvailable(bool available) { state_->gyroscope = available; }

void HeadingHost::emitRaw(const core::Json& event) {
  if (state_->sink) state_->sink->success(event);
}

bool HeadingHost::isListening() const { return state_->sink && state_->sink->isActive(); }
int HeadingHost::listenCount() const { return state_->listens; }
int HeadingHost::cancelCount() const { return state_->cancels; }
int HeadingHost::samplesSent() const { return state_->samples; }
core::Json HeadingHost::lastReferenceLocation() const { return state_->reference; }
core::Json HeadingHost::diagnostics() const { return state_->diagnostics(); }

}  // namespace platform
