#pragma once
// Shared by the extension code's tests: one data directory for the whole test program (the
// process-wide suite handle and the timetable reader are made once, as in an extension), its
// app group emptied before each test; records and timetable files placed as the app places
// them; the device zone set for a test.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/json_fwd.h"
#include "core/time_zone.h"

namespace platform {
class UserDefaults;
}

namespace ios::test {

class SharedTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The suite "group.com.zandrel" as the app writes it.
  static platform::UserDefaults& appSuite();
  static platform::UserDefaults& standardStore();
  // Stores the record text under "widgetData".
  static void writeRecord(const std::string& text);
  static std::filesystem::path officialTimesDirectory();
  // Stores the bytes as "<sha256>.ott" and gives the name (without ".ott").
  static std::string placeTimetable(const std::string& bytes);
  static void setDeviceZone(const char* name) { core::TimeZone::setDevice(core::TimeZone::get(name)); }

 private:
  const core::TimeZone* savedZone_ = nullptr;
};

// An "OTT 1" timetable for Istanbul's old town (locality "tr-34-fatih", a point of 30 km at
// 41.0082, 28.9784, zone UTC+3), the days of March 2026; the revision makes files differ.
std::string istanbulTimetable(int revision = 4);

// The test program's data directory.
const std::filesystem::path& dataDirectory();

}  // namespace ios::test
