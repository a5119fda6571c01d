#pragma once
// The host's stand-in for the phone's compass. It answers the app's Qibla method channel
// ("hasCompass", "isGyroscopeAvailable", "updateReferenceLocation", "getNativeDiagnostics")
// and streams heading samples on the Qibla heading channel.
//
// What the stream plays is a script of steps at times measured from the start of each
// listening period: a sample {"heading", "accuracy"}, an error, the end of the stream. A
// script without steps is a silent compass. Each new listener period replays the script from
// its start, as the phone's heading updates start afresh when they are restarted. The host
// program reads its script from <data>/sensors/heading.jsonl ({"t_ms", "heading", "accuracy"}
// lines, optionally {"t_ms", "error"} or {"t_ms", "end": true}) or makes one sample from
// --heading/--accuracy; tests build scripts by hand. A sample line may also carry
// "magnetic_heading" (degrees) and "true_heading": false (the sample had no true heading, so
// "heading" is the magnetic one).
//
// "getNativeDiagnostics" answers the phone's structure from what the host plays: the last
// heading sample and its age, the reference location, the location manager's process-wide
// state (services, authorisation, the last fix given out) and a device-motion reading from
// <data>/sensors/motion.jsonl (its last line) or given by hand. What it does not play is left
// out. The setting ZANDREL_QIBLA_NATIVE_DIAGNOSTICS=android answers the Android form,
// =error a failed collection.
//
// Loop-bound; the timers of a listening period are dropped when the app stops listening.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json_fwd.h"

namespace platform {

class ChannelRegistry;

struct HeadingStep {
  enum class Kind { sample, error, end };
  Kind kind = Kind::sample;
  int64_t atMs = 0;  // from the start of the listening period
  double heading = 0, accuracy = 0;
  std::optional<double> magneticHeading;
  bool trueHeading = true;  // false: `heading` is magnetic
  std::string error;  // the error's code

  static HeadingStep sample(int64_t atMs, double heading, double accuracy);
  static HeadingStep failure(int64_t atMs, std::string code);
  static HeadingStep endOfStream(int64_t atMs);
};

// One step per line; blank lines are skipped. Fails with core::FormatError naming the line
// when a line is not an object with a whole "t_ms" of 0 or more and a numeric "heading" and
// "accuracy" (or "error" text, or "end" true). Times need not be in order.
std::vector<HeadingStep> parseHeadingScript(const std::string& text);

struct Vector3 {
  double x = 0, y = 0, z = 0;
};

// One reading of the device-motion sensors, each part optional. A file line:
// {"heading": deg, "attitude": {"roll", "pitch", "yaw"} (radians), "rotation" (rad/s),
//  "gravity" (g), "acceleration" (m/s²), "raw_field" (µT): {"x", "y", "z"},
//  "field": {"x", "y", "z", "accuracy": "uncalibrated"|"low"|"medium"|"high"}}.
struct MotionSample {
  std::optional<double> heading;  // degrees; negative: the frame gives none
  std::optional<Vector3> attitude;  // roll, pitch, yaw
  std::optional<Vector3> rotation, gravity, acceleration, field, rawField;
  std::string fieldAccuracy;

  // Fails with core::FormatError naming the part that is wrong.
  static MotionSample fromJson(const core::Json& json);
};

class HeadingHost {
 public:
  static constexpr const char* kMethodChannel = "com.zandrel.zandrel/Qibla";
  static constexpr const char* kEventChannel = "com.zandrel.zandrel/qibla_heading";

  // Answers on `registry` until destroyed. "hasCompass" answers the setting
  // ZANDREL_HAS_COMPASS (true unless it reads "false" or "0") until setHasCompass.
  explicit HeadingHost(ChannelRegistry& registry);
  HeadingHost();
  ~HeadingHost();
  HeadingHost(const HeadingHost&) = delete;
  HeadingHost& operator=(const HeadingHost&) = delete;

  // <data directory>/sensors/heading.jsonl
  static std::filesystem::path scriptFile();
  // The file's script, or none when there is no file; fails with core::FormatError.
  static std::optional<std::vector<HeadingStep>> loadScript();

  // <data directory>/sensors/motion.jsonl
  static std::filesystem::path motionFile();
  // The file's last reading, or none without a file or readings; fails with core::FormatError
  // naming the line.
  static std::optional<MotionSample> loadMotion();

  // Played from the next listening period on (a period already running keeps its own).
  void setScript(std::vector<HeadingStep> steps);
  void setHasCompass(bool hasCompass);
  void setGyroscopeAvailable(bool available);
  void setMotion(std::optional<MotionSample> sample);
  // Sends one raw event now, when the app listens (tests use it for malformed samples).
  void emitRaw(const core::Json& event);

  bool isListening() const;
  int listenCount() const;
  int cancelCount() const;
  int samplesSent() const;
  // The last "updateReferenceLocation" arguments, or null.
  core::Json lastReferenceLocation() const;
  // What "getNativeDiagnostics" answers now.
  core::Json diagnostics() const;

  struct State;

 private:
  ChannelRegistry& registry_;
  std::shared_ptr<State> state_;
};

}  // namespace platform
