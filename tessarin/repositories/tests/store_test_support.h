#pragma once
// The tracker stores' tests: a fresh data directory (the database file and, where a case asks,
// a real preference file), an in-memory preference store by default, a silent logger, the
// recording crash reporter, and the write hooks and the session health fresh for each case.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/shared_preferences.h"
#include "platform/testing/recording_vendors.h"
#include "platform/vendors.h"
#include "tessarin/database/tests/database_test_support.h"
#include "tessarin/repositories/tracker_repository.h"
#include "tessarin/repositories/tracker_sqlite_session_health.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin::testing {

class TrackerStoreTest : public TrackerDatabaseTest {
 protected:
  void SetUp() override {
    TrackerDatabaseTest::SetUp();
    prefs = platform::SharedPreferences::inMemory();
    platform::SharedPrefs::setInstance(prefs);
    crash = std::make_shared<platform::testing::RecordingCrashReporter>();
    platform::Vendors::setCrashReporter(crash);
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    PrayerStatusWriteHooks::resetForTesting();
    TrackerSqliteSessionHealth::resetForTesting();
  }

  void TearDown() override {
    TrackerSqliteSessionHealth::resetForTesting();
    PrayerStatusWriteHooks::resetForTesting();
    ZandrelLogger::resetForTesting();
    platform::Vendors::reset();
    platform::SharedPrefs::reset();
    prefs.reset();
    TrackerDatabaseTest::TearDown();
  }

  static bool logged(LogLevel level, const std::string& part) {
    for (const auto& e : ZandrelLogger::logs()) {
      if (e.level == level && e.message.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::shared_ptr<platform::SharedPreferences> prefs;
  std::shared_ptr<platform::testing::RecordingCrashReporter> crash;
};

}  // namespace tessarin::testing
