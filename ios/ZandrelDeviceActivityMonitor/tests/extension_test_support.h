#pragma once
// Shared by the Screen Time extensions' tests: the system's clock held at a moment, the shield
// and the monitor's log.

#include <string>
#include <vector>

#include "core/date_time.h"
#include "ios/OrvessaKit/orvessa_keys.h"
#include "ios/Shared/tests/test_support.h"
#include "platform/screen_time.h"
#include "platform/user_defaults.h"

namespace ios::test {

class HeldClock : public core::Clock {
 public:
  int64_t us = 0;
  int64_t nowMicros() const override { return us; }
};

class ExtensionTest : public SharedTest {
 protected:
  void SetUp() override {
    SharedTest::SetUp();
    core::setClock(&clock);
  }
  void TearDown() override {
    core::setClock(nullptr);
    SharedTest::TearDown();
  }
  void at(const core::DateTime& t) { clock.us = t.microsecondsSinceEpoch(); }
  static platform::Shield shield() { return platform::ManagedSettingsStore().shield(); }
  static void setSelection(const platform::FamilyActivitySelection& s) {
    const auto text = s.encode();
    appSuite().set(std::string(orvessa::OrvessaKeys::selectedAppsData),
                   platform::DefaultsValue(platform::DefaultsValue::Data(text.begin(), text.end())));
  }
  static void setFlag(std::string_view key, bool v) { appSuite().set(std::string(key), platform::DefaultsValue(v)); }
  static std::optional<bool> flag(std::string_view key) { return appSuite().getBool(std::string(key)); }
  static std::optional<std::string> text(std::string_view key) { return appSuite().getString(std::string(key)); }
  // The log's messages, without their times.
  static std::vector<std::string> logLines(std::string_view key) {
    std::vector<std::string> out;
    const auto log = appSuite().getString(std::string(key)).value_or("");
    size_t pos = 0;
    while ((pos = log.find("\n[", pos)) != std::string::npos) {
      const size_t start = log.find("] ", pos) + 2;
      const size_t end = log.find("\n[", start);
      out.push_back(log.substr(start, end == std::string::npos ? std::string::npos : end - start));
      pos = start;
    }
    return out;
  }
  static std::vector<std::string> monitorLog() { return logLines(orvessa::OrvessaKeys::deviceActivityMonitorLog); }

  HeldClock clock;
};

}  // namespace ios::test
