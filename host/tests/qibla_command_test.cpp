// zandrel qibla diagnostics run as a user would: the log over what the host plays, redacted
// unless asked, the report text, and bad input refused; the support report's compass section.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/json.h"
#include "host/tests/host_program.h"

namespace {

using host::testing::zandrel;

// Runs the program as a child process in a home of its own and reads back its exit code and
// output. The log is checked as parsed JSON, with its reference latitude hidden and then shown,
// and the report as plain text. The support report is run once with a compass and once without,
// and a list of malformed commands must each exit with 2.
class QiblaCommandTest : public host::testing::FreshHomeTest {
 protected:
  QiblaCommandTest() : FreshHomeTest("qibla-command") {}
};

TEST_F(QiblaCommandTest, TheLogOverWhatTheHostPlays) {
  std::filesystem::create_directories(dir / "sensors");
  // One JSON record to a line: the motion the host plays back. Its gravity reaches the log
  // unchanged, so z is -1 below.
  std::ofstream(dir / "sensors" / "motion.jsonl") << R"({"heading": 117.5, "gravity": {"x": 0, "y": 0, "z": -1}})" << "\n";
  auto r = zandrel("qibla diagnostics --json --heading 118 --magnetic-heading 117 --lat 51.5072 --lon -0.1276");
  ASSERT_EQ(r.code, 0) << r.out;
  core::Json log = core::Json::parse(r.out);
  std::vector<std::string> keys;
  for (auto it = log.begin(); it != log.end(); ++it) keys.push_back(it.key());
  // The vectors are compared in order, so this holds the order of the log's sections as well as
  // their names.
  EXPECT_EQ(keys, (std::vector<std::string>{"generated_at", "device", "location_context", "sensor_data",
                                            "native_diagnostics", "permissions", "preferences"}));
  const core::Json& native = log["native_diagnostics"];
  EXPECT_EQ(native["core_location"]["heading_source"], "true_heading");
  // True heading less magnetic heading: 118 - 117 = 1.
  EXPECT_EQ(native["core_location"]["last_heading"]["magnetic_declination_degrees"], 1);
  EXPECT_EQ(native["core_location"]["reference_location"]["latitude"], "[redacted: precise location disabled]");
  EXPECT_EQ(native["core_motion"]["last_device_motion"]["gravity_g"]["z"], -1);
  // The heading given as an option, not the 117.5 of the motion file.
  EXPECT_EQ(log["sensor_data"]["device_heading_degrees"], 118);

  r = zandrel("qibla diagnostics --json --precise --heading 118 --lat 51.5072 --lon -0.1276");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(core::Json::parse(r.out)["native_diagnostics"]["core_location"]["reference_location"]["latitude"], 51.5072);

  r = zandrel("qibla diagnostics --heading 200 --no-true-heading");
  ASSERT_EQ(r.code, 0) << r.out;
  // rfind from position 0 can match only at the start, so the title must be the very first text.
  EXPECT_EQ(r.out.rfind("Qibla Diagnostics Report\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\nPrecise location included: false\n"), std::string::npos);
  EXPECT_NE(r.out.find("Raw Payload"), std::string::npos);
}

// A support report carries the compass's section whether or not the phone has a compass; only
// what the compass answers differs.
TEST_F(QiblaCommandTest, TheSupportReportCarriesTheCompassSectionWithOrWithoutACompass) {
  for (const char* hasCompass : {"1", "0"}) {
    // The trailing space parts the assignment from the command that follows it in the shell line.
    auto r = zandrel("support report --json", std::string("ZANDREL_HAS_COMPASS=") + hasCompass + " ");
    ASSERT_EQ(r.code, 0) << r.out;
    const core::Json qibla = core::Json::parse(r.out)["diagnostics"]["qibla"];
    EXPECT_FALSE(qibla.contains("error")) << qibla.dump();
    EXPECT_EQ(qibla["sensor_data"]["native_has_compass"], std::string(hasCompass) == "1") << qibla.dump();
    EXPECT_EQ(qibla["location_context"]["city_available"], false) << qibla.dump();
  }
}

TEST_F(QiblaCommandTest, BadInputIsRefused) {
  // Some of these are wrong only by what they lack: a latitude without its longitude, or
  // --no-true-heading without a heading.
  for (const char* bad : {"qibla", "qibla compass", "qibla diagnostics --json --text", "qibla diagnostics --lat 91 --lon 0",
                          "qibla diagnostics --lat 1", "qibla diagnostics --heading x", "qibla diagnostics --no-true-heading",
                          "qibla diagnostics --motion '{\"gravity\": 1}'", "qibla diagnostics --bogus"}) {
    EXPECT_EQ(zandrel(bad).code, 2) << bad;
  }
  EXPECT_EQ(zandrel("qibla --help").code, 0);
}

}  // namespace
