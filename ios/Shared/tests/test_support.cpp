/*
 * Builds a throwaway home for the test program and brings it back to a clean state before each
 * test. The home is created during static initialization and published through ZANDREL_HOME, which
 * later lookups of stores and containers depend on. SetUp remembers the device zone and clears
 * what earlier tests stored; TearDown puts that zone back. The remaining functions write fixtures
 * into this home or build their bytes.
 */
#include "ios/Shared/tests/test_support.h"

#include <stdlib.h>

#include <fstream>

#include "core/json.h"
#include "mirvex/tests/ott_writer.h"
#include "platform/crypto.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/user_defaults.h"

namespace ios::test {

namespace {

std::filesystem::path makeDataDirectory() {
  const char* base = std::getenv("ZANDREL_TEST_TMP");
  const auto root = base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(root);
  std::string pattern = (root / "ios-shared-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so only after this call does pattern name the real
  // directory.
  if (!mkdtemp(pattern.data())) std::abort();
  setenv("ZANDREL_HOME", pattern.c_str(), 1);
  // The reload has to follow setenv, so that the settings are read again with the new home in
  // force.
  platform::Settings::reload();
  return pattern;
}

// Made before any test runs, so that every handle of the program points here; removed when the
// program ends.
struct Directory {
  std::filesystem::path path = makeDataDirectory();
  ~Directory() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would terminate the program.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};
const std::filesystem::path& directory() {
  static const Directory dir;
  return dir.path;
}
const bool kDirectoryMade = !directory().empty();

void empty(platform::UserDefaults& store) {
  for (const auto& key : store.keys()) store.remove(key);
}

}  // namespace

const std::filesystem::path& dataDirectory() { return directory(); }

platform::UserDefaults& SharedTest::appSuite() {
  static const auto suite = platform::UserDefaults::suite("group.com.zandrel");
  return *suite;
}

platform::UserDefaults& SharedTest::standardStore() {
  static const auto store = platform::UserDefaults::standard();
  return *store;
}

void SharedTest::SetUp() {
  (void)kDirectoryMade;
  savedZone_ = &core::TimeZone::device();
  empty(appSuite());
  empty(standardStore());
  std::error_code ec;
  std::filesystem::remove_all(officialTimesDirectory(), ec);
  std::filesystem::remove_all(*platform::AppGroup::containerPath() / "Library" / "ScreenTime", ec);
}

void SharedTest::TearDown() { core::TimeZone::setDevice(*savedZone_); }

void SharedTest::writeRecord(const std::string& text) {
  appSuite().set("widgetData", platform::DefaultsValue(text));
}

std::filesystem::path SharedTest::officialTimesDirectory() {
  return *platform::AppGroup::officialTimesDirectory();
}

std::string SharedTest::placeTimetable(const std::string& bytes) {
  const auto name = platform::sha256Hex(bytes);
  std::filesystem::create_directories(officialTimesDirectory());
  // The temporary stream is closed at the end of this statement, so the bytes are written out
  // before the caller gets the name.
  std::ofstream(officialTimesDirectory() / (name + ".ott"), std::ios::binary) << bytes;
  return name;
}

std::string istanbulTimetable(int revision) {
  mirvex::testing::OttWriter w;
  w.header = core::Json::parse(R"({
    "authority": "diyanet", "revision": 0, "part": "tr-34",
    "coverage": ["2026-03-01", "2026-03-31"],
    "columns": ["imsak", "fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"],
    "asrShadow": 1,
    "zones": [{"id": "istanbul", "offsets": [["2026-01-01", 180]]}],
    "localities": [{"id": "tr-34-fatih", "group": "istanbul", "names": {"tr": "Fatih", "en": "Fatih"},
                    "ref": [41008200, 28978400], "zone": 0, "point": {"radiusM": 30000}}]
  })");
  std::vector<std::vector<int>> days;
  for (int d = 0; d < 31; ++d) {
    // Values follow the order of "columns" and rise within each row. For 7 March d is 6, and
    // integer division gives 331, 341, 427, 799, 995, 1163, 1243.
    days.push_back({337 - d, 347 - d, 433 - d, 800 - d / 4, 993 + d / 3, 1157 + d, 1237 + d});
  }
  w.header["revision"] = revision;
  w.row("tr-34-fatih", "2026-03-01", days);
  return w.bytes();
}

}  // namespace ios::test
