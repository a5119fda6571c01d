/*
 * Drives the app lifecycle, haptics, device information and location authorisation from the host's
 * side and reads the results back as the app would. Much of this state is process-wide (shared
 * instances, static setters, environment variables), so a test that changes it resets or restores
 * it, and a new test must do the same. Haptic requests and log flushes finish only when the test
 * loop runs: issue them, run the loop, then read the futures. The loop's clock also stamps the
 * haptic events, which lets times be compared exactly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "platform/app_lifecycle.h"
#include "platform/device.h"
#include "platform/haptics.h"
#include "platform/json_lines_log.h"
#include "platform/location_manager.h"
#include "platform/testing/test_home.h"
#include "runtime/loop.h"

namespace platform {
namespace {

TEST(AppLifecycle, HostDrivesTheStateAndListenersHearOnlyChanges) {
  runtime::TestLoop loop;
  auto& lifecycle = AppLifecycle::instance();
  lifecycle.reset();
  EXPECT_FALSE(lifecycle.state().has_value());
  std::vector<AppLifecycleState> heard;
  // The listener gets no argument and reads the state back, so the new state must be stored before
  // listeners run.
  auto id = lifecycle.addListener([&] { heard.push_back(*lifecycle.state()); });
  lifecycle.setState(AppLifecycleState::resumed);
  // Setting the current state again must not notify: four calls leave three entries.
  lifecycle.setState(AppLifecycleState::resumed);
  lifecycle.setState(AppLifecycleState::inactive);
  lifecycle.setState(AppLifecycleState::paused);
  EXPECT_EQ(heard, (std::vector{AppLifecycleState::resumed, AppLifecycleState::inactive, AppLifecycleState::paused}));
  EXPECT_EQ(lifecycle.previousState(), AppLifecycleState::inactive);
  EXPECT_FALSE(lifecycle.isResumed());
  // The callback refers to locals of this test while the lifecycle object outlives it, so it has
  // to be removed before returning.
  lifecycle.removeListener(id);
  lifecycle.reset();
  EXPECT_FALSE(lifecycle.hasListeners());
}

TEST(AppLifecycle, StateNamesRoundTrip) {
  for (auto s : {AppLifecycleState::resumed, AppLifecycleState::inactive, AppLifecycleState::hidden,
                 AppLifecycleState::paused, AppLifecycleState::detached}) {
    EXPECT_EQ(appLifecycleStateFromString(toString(s)), s);
  }
  // Parsing is case-sensitive, and an unknown name gives an empty optional instead of a default
  // state.
  EXPECT_FALSE(appLifecycleStateFromString("Resumed").has_value());
}

TEST(Haptics, RecordsEachRequestWithTheLoopTime) {
  runtime::TestLoop loop(core::DateTime::utc(2026, 3, 1, 12));
  auto& haptics = Haptics::instance();
  haptics.reset();
  std::vector<HapticKind> observed;
  haptics.setObserver([&](const HapticEvent& e) { observed.push_back(e.kind); });
  haptics.lightImpact();
  haptics.selectionClick();
  auto vibrating = haptics.vibrate(40);
  // The arguments exercise the corrections checked below: 300 is above the limit of 255, two
  // intensities must serve four pattern entries, and 1.5 is above the highest sharpness of 1.0.
  auto patterned = haptics.vibratePattern({0, 11, 30, 11}, {300, 128}, 1.5);
  auto cancelling = haptics.cancel();
  // Recorded when asked for; each request completes once handed over, not when it has played.
  EXPECT_EQ(haptics.kinds(), (std::vector{HapticKind::lightImpact, HapticKind::selectionClick, HapticKind::vibrate,
                                          HapticKind::pattern, HapticKind::cancel}));
  loop.runUntilIdle();
  EXPECT_TRUE(vibrating.isDone() && patterned.isDone() && cancelling.isDone());
  // A failed request is also done, so get() is needed to show that this one succeeded.
  vibrating.get();
  EXPECT_EQ(observed, haptics.kinds());
  const auto& pattern = haptics.events()[3];
  EXPECT_EQ(pattern.patternMs, (std::vector<int64_t>{0, 11, 30, 11}));
  EXPECT_EQ(pattern.intensities, (std::vector<int>{255, 128, 255, 255}));  // clamped, then filled
  EXPECT_EQ(pattern.sharpness, 1.0);
  // The length is the sum of the pattern's entries: 0 + 11 + 30 + 11 = 52.
  EXPECT_EQ(pattern.lengthMs(), 52);
  EXPECT_EQ(haptics.events()[2].durationMs, 40);
  EXPECT_EQ(haptics.events()[0].atMicros, core::DateTime::utc(2026, 3, 1, 12).microsecondsSinceEpoch());
  // The whole text is compared, so key order matters, as does leaving out durationMs for a
  // pattern.
  EXPECT_EQ(pattern.toJson().dump(),
            R"({"at":"2026-03-01T12:00:00.000Z","kind":"pattern","pattern":[0,11,30,11],"intensities":[255,128,255,255],"sharpness":1.0})");
  haptics.reset();
}

TEST(Haptics, CapabilitiesAnswerTheQueriesAndAVibratorlessDeviceIgnoresPlays) {
  runtime::TestLoop loop;
  auto& haptics = Haptics::instance();
  haptics.reset();
  auto vibrator = haptics.hasVibrator();
  auto amplitude = haptics.hasAmplitudeControl();
  auto custom = haptics.hasCustomVibrationsSupport();
  loop.runUntilIdle();
  // After a reset the device claims all three abilities.
  EXPECT_TRUE(vibrator.get() && amplitude.get() && custom.get());

  // Custom support stays on while the other two go off, which shows that it is answered from its
  // own field and does not follow the vibrator.
  haptics.setCapabilities({.hasVibrator = false, .hasAmplitudeControl = false, .hasCustomVibrationsSupport = true});
  auto noVibrator = haptics.hasVibrator();
  auto noAmplitude = haptics.hasAmplitudeControl();
  auto stillCustom = haptics.hasCustomVibrationsSupport();
  auto ignored = haptics.vibrate(100);
  auto ignoredPattern = haptics.vibratePattern({10, 10});
  auto cancel = haptics.cancel();
  haptics.heavyImpact();
  loop.runUntilIdle();
  EXPECT_FALSE(noVibrator.get());
  EXPECT_FALSE(noAmplitude.get());
  EXPECT_TRUE(stillCustom.get());
  EXPECT_TRUE(ignored.isDone() && ignoredPattern.isDone());
  // Without a vibrator the two vibrate requests still complete but leave no record, while the
  // cancel and the impact are recorded all the same.
  EXPECT_EQ(haptics.kinds(), (std::vector{HapticKind::cancel, HapticKind::heavyImpact}));
  haptics.reset();
  EXPECT_TRUE(haptics.capabilities().hasVibrator);
}

TEST(Haptics, AFaultFailsTheRequestAndRecordsNothing) {
  runtime::TestLoop loop;
  auto& haptics = Haptics::instance();
  haptics.reset();
  // The fault covers one request that returns a future and one that is called directly, so both
  // ways of reporting a failure are tested.
  haptics.setFault([](const HapticEvent& e) {
    if (e.kind == HapticKind::pattern || e.kind == HapticKind::heavyImpact) throw std::runtime_error("motor busy");
  });
  // The exception does not escape here; it is held in the future until get() rethrows it.
  auto failing = haptics.vibratePattern({0, 10});
  auto passing = haptics.vibrate(10);
  EXPECT_THROW(haptics.heavyImpact(), std::runtime_error);
  haptics.lightImpact();
  loop.runUntilIdle();
  EXPECT_THROW(failing.get(), std::runtime_error);
  passing.get();
  EXPECT_EQ(haptics.kinds(), (std::vector{HapticKind::vibrate, HapticKind::lightImpact}));
  haptics.reset();
}

TEST(Haptics, TheJournalKeepsEachEventAsALineUnderTheDataDirectory) {
  // The journal's path lies under this directory, so it must be in place before the first event is
  // appended.
  testing::ScopedDataDir home("haptics");
  runtime::TestLoop loop(core::DateTime::utc(2026, 3, 1, 12));
  auto& haptics = Haptics::instance();
  haptics.reset();
  haptics.setObserver([](const HapticEvent& e) { HapticsJournal::append(e); });
  haptics.mediumImpact();
  // The clock moves 5 ms between the events, which appears as .000Z and .005Z in the lines.
  loop.advance(core::Duration::milliseconds(5));
  auto playing = haptics.vibrate(1200);
  // Appended lines need not be on disk yet, so the flush has to complete before the file is read.
  auto flushed = JsonLinesLog::flush();
  loop.runUntilIdle();
  flushed.get();
  std::ifstream in(HapticsJournal::path());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{R"({"at":"2026-03-01T12:00:00.000Z","kind":"mediumImpact"})",
                                             R"({"at":"2026-03-01T12:00:00.005Z","kind":"vibrate","durationMs":1200})"}));
  EXPECT_EQ(HapticsJournal::path(), home.path() / "haptics" / "timeline.jsonl");
  haptics.reset();
}

TEST(Device, LocalesFromTheEnvironment) {
  // A null pointer stands for an unset variable.
  struct Case {
    const char* language;
    const char* lcAll;
    const char* lang;
    std::vector<std::string> expected;
  };
  // Entries of LANGUAGE come first, in order, followed by the locale from LC_ALL or LANG. The
  // encoding is dropped and the underscore becomes a hyphen, so fr_FR.UTF-8 gives fr-FR. The C
  // locale, or no variable at all, gives en-US.
  const std::vector<Case> cases = {
      {nullptr, nullptr, "de_DE.UTF-8", {"de-DE"}},
      {"ar_EG:en_US", nullptr, "fr_FR.UTF-8", {"ar-EG", "en-US", "fr-FR"}},
      {nullptr, "tr_TR.UTF-8", "de_DE.UTF-8", {"tr-TR"}},  // LC_ALL wins over LANG
      {nullptr, nullptr, "C.UTF-8", {"en-US"}},
      {nullptr, nullptr, nullptr, {"en-US"}},
  };
  // The cases change the process environment; it is put back afterwards.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    // The value is copied because a later setenv may invalidate the pointer from getenv. The
    // optional keeps an unset variable apart from an empty one.
    saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  auto set = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
  // LC_MESSAGES is cleared for each case so that a value from the calling shell cannot influence
  // the result.
  for (const auto& c : cases) {
    set("LANGUAGE", c.language);
    set("LC_ALL", c.lcAll);
    set("LC_MESSAGES", nullptr);
    set("LANG", c.lang);
    EXPECT_EQ(Device::localesFromEnvironment(), c.expected) << (c.lang ? c.lang : "(none)");
  }
  for (const auto& [name, value] : saved) set(name.c_str(), value ? value->c_str() : nullptr);
}

TEST(Device, HostSetsWhatTheAppReads) {
  auto defaults = Device::hostDefaults();
  EXPECT_FALSE(defaults.appVersion.empty());
  EXPECT_FALSE(defaults.preferredLocales.empty());
  // The locale list is left empty to see what a reader gets for it.
  DeviceInfo phone{"iPhone15,2", "iOS", "17.4", false, "1.4.0", "142", {}, {}};
  Device::setInfo(phone);
  EXPECT_EQ(Device::info().model, "iPhone15,2");
  EXPECT_FALSE(Device::info().isPhysicalDevice);
  EXPECT_EQ(Device::info().preferredLocales, std::vector<std::string>{"en-US"});  // never empty
  Device::setInfo(defaults);
}

TEST(Device, AvailableMemoryIsReadFromTheMachine) { EXPECT_GT(Device::availableMemoryBytes(), 0); }

// An extension reports what it may still take under its own limit, not the machine's memory.
TEST(Device, UnderAProcessLimitTheProcesssOwnMemoryCounts) {
  const int64_t limit = 30 << 20;
  const int64_t resident = Device::residentMemoryBytes();
  EXPECT_GT(resident, 0);
  // The limit lies 30 MiB (30 << 20 = 31457280 bytes) above the measured use. Use can change
  // between the calls, so the checks below are bounds and not an exact figure.
  Device::setProcessMemoryLimit(resident + limit);
  const int64_t available = Device::availableMemoryBytes();
  EXPECT_GT(available, 0);
  EXPECT_LE(available, limit);
  // The process already exceeds one byte, and the result stops at zero instead of going negative.
  Device::setProcessMemoryLimit(1);
  EXPECT_EQ(Device::availableMemoryBytes(), 0);
  // The limit is process-wide; an empty value lifts it for the tests that follow.
  Device::setProcessMemoryLimit(std::nullopt);
}

TEST(Device, TheTwentyFourHourSwitchHoldsElseTheLocalesClock) {
  auto saved = Device::info();
  struct Case {
    const char* locale;
    std::optional<bool> set;
    bool expected;
  };
  // The first four cases leave the switch unset, so the locale decides. The last two set it
  // against their locale's habit to show that the switch wins.
  const Case cases[] = {{"de-DE", std::nullopt, true}, {"en-US", std::nullopt, false}, {"ar-SA", std::nullopt, false},
                        {"en-GB", std::nullopt, true}, {"de-DE", false, false},       {"en-US", true, true}};
  for (const auto& c : cases) {
    DeviceInfo i = saved;
    i.preferredLocales = {c.locale};
    i.use24HourTime = c.set;
    Device::setInfo(i);
    EXPECT_EQ(Device::uses24HourTime(), c.expected) << c.locale;
    // A locale passed in replaces the preferred one but not the switch: fr-FR gives true when
    // nothing is set, yet false when the switch is false.
    EXPECT_EQ(Device::uses24HourTime("fr-FR"), c.set.value_or(true)) << c.locale;
  }
  // The host hands the switch to the extension programs through the environment.
  const char* before = std::getenv("ZANDREL_HOURS");
  const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
  // A value other than 12 or 24, here 13, leaves the switch unset, so the locale decides again.
  for (auto [value, expected] : {std::pair<const char*, std::optional<bool>>{"12", false}, {"24", true}, {"13", std::nullopt}}) {
    setenv("ZANDREL_HOURS", value, 1);
    EXPECT_EQ(Device::hostDefaults().use24HourTime, expected) << value;
  }
  if (kept) {
    setenv("ZANDREL_HOURS", kept->c_str(), 1);
  } else {
    unsetenv("ZANDREL_HOURS");
  }
  Device::setInfo(saved);
}

TEST(Device, SystemVersionOfThePhoneOrTheNewest) {
  auto saved = Device::info();
  struct Case {
    const char* name;
    const char* version;
    bool atLeast16;
  };
  // Linux 6.1.0 passes although 6 is below 16, so its number is not held against the phone's
  // versions. An iOS without a version counts as too old.
  for (const Case& c : {Case{"iOS", "15.7.1", false}, Case{"iOS", "16.0", true}, Case{"iOS", "17.4", true},
                        Case{"watchOS", "9.1", false}, Case{"iOS", "", false}, Case{"Linux", "6.1.0", true}}) {
    DeviceInfo i = saved;
    i.systemName = c.name;
    i.systemVersion = c.version;
    Device::setInfo(i);
    EXPECT_EQ(Device::systemVersionAtLeast(16), c.atLeast16) << c.name << " " << c.version;
  }
  Device::setInfo(saved);
}

TEST(LocationManager, DelegatesHearTheHostsChangesOfAuthorisation) {
  struct Recorder : LocationManagerDelegate {
    std::vector<LocationAuthorization> heard;
    void locationManagerDidChangeAuthorization(LocationManager& m) override { heard.push_back(m.authorizationStatus()); }
  };
  // Declared before the managers and so destroyed after them, since the managers are handed plain
  // pointers.
  Recorder a, b;
  LocationManager first, second;
  EXPECT_EQ(first.desiredAccuracy(), LocationManager::kAccuracyBest);
  EXPECT_TRUE(first.pausesLocationUpdatesAutomatically());
  first.setDelegate(&a);
  {
    // This manager is destroyed with b still set as its delegate. If it stayed registered, b would
    // hear each change twice and differ from a.
    LocationManager gone;
    gone.setDelegate(&b);
  }
  second.setDelegate(&b);
  LocationManager::setAuthorization(LocationAuthorization::authorizedWhenInUse);
  LocationManager::setAuthorization(LocationAuthorization::denied);
  EXPECT_EQ(a.heard, (std::vector{LocationAuthorization::authorizedWhenInUse, LocationAuthorization::denied}));
  EXPECT_EQ(b.heard, a.heard);  // the manager that is gone heard nothing
  EXPECT_EQ(toString(second.authorizationStatus()), "denied");
  // Updating belongs to one manager, whereas the authorisation is shared. Starting while denied
  // still marks the manager as updating.
  first.startUpdatingLocation();
  EXPECT_TRUE(first.isUpdatingLocation());
  EXPECT_FALSE(second.isUpdatingLocation());
  first.setDelegate(nullptr);
  second.setDelegate(nullptr);
  // The delegates are cleared first, so this last change reaches neither recorder.
  LocationManager::setAuthorization(LocationAuthorization::notDetermined);
}

}  // namespace
}  // namespace platform
