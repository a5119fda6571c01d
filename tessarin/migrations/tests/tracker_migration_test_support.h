#pragma once
// The tracker migrations' tests: the telemetry fixture (a data directory, recording vendors, the
// platform's debug log captured) with the tracker database and its session fresh per case.

#include <gtest/gtest.h>

#include "tessarin/database/tracker_database.h"
#include "tessarin/repositories/tracker_sqlite_session_health.h"
#include "tessarin/utils/prefs_store_gate.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin::testing {

class TrackerMigrationTest : public TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    PrefsStoreGate::setLastResultForTesting(std::nullopt);
    TrackerDatabase::resetForTesting();
    TrackerSqliteSessionHealth::resetForTesting();
  }
  void TearDown() override {
    TrackerDatabase::resetForTesting();
    TrackerSqliteSessionHealth::resetForTesting();
    loop.runUntilIdle();
    TelemetryTest::TearDown();
  }
  void useStore(std::map<std::string, platform::PrefValue> values) {
    prefs = platform::SharedPreferences::inMemory(std::move(values));
    platform::SharedPrefs::setInstance(prefs);
  }
  std::shared_ptr<TrackerDatabase> db() { return TrackerDatabase::instance(); }

  // The debug log lines of one source.
  std::vector<std::string> linesOf(const std::string& source) const {
    std::vector<std::string> out;
    for (const auto& l : developerLog) {
      if (l.source == source) out.push_back(l.message);
    }
    return out;
  }
  bool wrote(const std::string& source, const std::string& line) const {
    for (const auto& l : linesOf(source)) {
      if (l == line) return true;
    }
    return false;
  }
  size_t reportsWith(const std::string& operation) const {
    size_t n = 0;
    for (const auto& e : crash->events()) {
      auto it = e.scope.tags.find("operation");
      if (it != e.scope.tags.end() && it->second == operation) ++n;
    }
    return n;
  }
};

}  // namespace tessarin::testing
