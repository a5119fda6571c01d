// The accepted layout offences: a line accepts one offence's kind and text, at its place (or
// every place it begins, ending in *) and in its language (or *), and only with its reason.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/layout_review.h"
#include "host/tests/host_program.h"

namespace {

class LayoutReviewTest : public host::testing::FreshHomeTest {
 protected:
  LayoutReviewTest() : FreshHomeTest("layout-review") {}
};

TEST_F(LayoutReviewTest, ALineAcceptsItsOffenceAtItsPlaceInItsLanguage) {
  const auto file = dir / "accepted.txt";
  std::ofstream(file) << "# a comment\n"
                         "\n"
                         "qibla*\tde\tunder a control\tSTANDORT\tthe header lies over the page's top\n"
                         "walk-v9.why_zandrel\t*\tout of view\tEin kleines Team\tthe slide's fixed height\n"
                         "calculation-method\tnl\tbroken word\tBerekeningsmethode\n"
                         "calculation-method\tde\tbroken word\tBerechnungsmethode\t  \n";
  const auto accepted = host::acceptedLayout(file.string());
  ASSERT_TRUE(accepted.has_value());
  // The two lines without a reason accept nothing.
  EXPECT_EQ(accepted->size(), 2u);

  const std::string standort = "under a control\tSTANDORT\thas a line (20, 68, 83, 80) under button 'Beheben'";
  const struct {
    const char* place;
    const char* language;
    std::string offence;
    bool ok;
  } cases[] = {
      {"qibla", "de", standort, true},
      {"qibla.manual-location --autopilot", "de", standort, true},
      {"qibla", "fr", standort, false},
      {"prayers", "de", standort, false},
      {"qibla", "de", "out of view\tSTANDORT\thas a line past the screen's edge", false},
      {"qibla", "de", "under a control\tAUTOPILOT\thas a line under button 'Beheben'", false},
      {"walk-v9.why_zandrel", "ar", "out of view\tEin kleines Team\thas a line past its view", true},
      {"walk-v9.why_zandrel_2", "ar", "out of view\tEin kleines Team\thas a line past its view", false},
      {"calculation-method", "nl", "broken word\tBerekeningsmethode\tbreaks a word: 'Berekeningsmet' / 'hode'", false},
      {"calculation-method", "de", "broken word\tBerechnungsmethode\tbreaks a word: 'Berechnungsmet' / 'hode'", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.place) + " " + c.language + " " + c.offence);
    EXPECT_EQ(host::isAcceptedLayout(*accepted, c.place, c.language, c.offence), c.ok);
  }
  EXPECT_EQ(host::describeLayoutOffence(standort),
            "under a control: \"STANDORT\" has a line (20, 68, 83, 80) under button 'Beheben'");
  // A list that cannot be read is no empty list.
  EXPECT_FALSE(host::acceptedLayout((dir / "missing.txt").string()).has_value());
}

}  // namespace
