// What a view's usage offers and the every-view check must draw: each way a listing writes a
// closed set of values, and the values a view's choices leave out.
#include "ui/raster/render_registry.h"

#include <gtest/gtest.h>

namespace ui::raster {
namespace {

// Flattens what a usage offers into one string, so a single comparison checks the options, their
// values and the order of both. Options are parted by "; ", values by a space; an option without
// values, such as --set-up, adds its name alone, and a usage that offers nothing gives an empty
// string.
std::string offers(const std::string& usage) {
  std::string out;
  for (const ViewChoice& c : offeredChoices(usage)) {
    out += (out.empty() ? "" : "; ") + c.option;
    for (const auto& v : c.values) out += " " + v;
  }
  return out;
}

TEST(ViewChoicesTest, EveryWayAUsageWritesClosedValuesIsOffered) {
  // Values are expected in the order written, not sorted: "3|8 (or N, 0 to 2: …)" gives 3 8 0 1 2.
  // A list may run on over a line break, and neither "default 3" nor a closing "…" counts as a
  // value.
  const std::pair<const char*, const char*> cases[] = {
      {"      --tab prayers|friends|fasting  --rtl  --lang CODE\n", "--tab prayers friends fasting"},
      {"      --page KEY (welcome, apple_watch, orvessa,\n      weather_themes)  --set-up (the feature is set up)  --rtl\n",
       "--page welcome apple_watch orvessa weather_themes; --set-up"},
      {"      --page N (1-4)  --rtl  --lang CODE\n", "--page 1 2 3 4"},
      {"      --badge N (1-6, default 3)\n", "--badge 1 2 3 4 5 6"},
      {"      --page 1-4  --index 1..3\n", "--page 1 2 3 4; --index 1 2 3"},
      {"      --held S (a report held back, S seconds left, 1-3)  --narrow (a 150-point row)\n", "--held 1 2 3; --narrow"},
      {"      --pins 3|8 (or N, 0 to 2: the nearest mosques)  --night\n", "--pins 3 8 0 1 2; --night"},
      {"      --weather CONDITION (rain, partlyCloudy, …)\n", "--weather rain partlyCloudy"},
      // Free values, and the host's own options, offer nothing.
      {"      --date YYYY-MM-DD (the selected day; default today)  --offset N  --rtl  --lang CODE\n", ""},
      {"      --date YYYY-MM-DD (today)  --country CODE (default gb)  --mosque ID (of the local directory)\n", ""},
      {"      --pref KEY=VALUE  (the host's --at-ms N)  --at-ms N (7300: the end)\n", ""},
  };
  for (const auto& [usage, expected] : cases) EXPECT_EQ(offers(usage), expected) << usage;
}

TEST(ViewChoicesTest, AValueOfferedAndNotAChoiceIsUndrawn) {
  RenderableView view;
  view.optionsUsage = "      --page N (1-3)  --state ask|done  --night  --date YYYY-MM-DD\n";
  // No choices are set yet, so every closed value comes back, one entry each; --date takes a free
  // value and is left out.
  EXPECT_EQ(view.undrawnOffers(), (std::vector<std::string>{"--page 1", "--page 2", "--page 3", "--state ask",
                                                              "--state done", "--night"}));
  // The range includes both ends, so 1 to 2 covers two of the three pages offered and leaves
  // --page 3.
  view.choices = {ViewChoice::range("--page", 1, 2), {"--state", {"ask", "done"}}, ViewChoice::flag("--night")};
  EXPECT_EQ(view.undrawnOffers(), std::vector<std::string>{"--page 3"});
  // Replaces the --page entry, which must stay first in the list above.
  view.choices[0] = ViewChoice::range("--page", 1, 3);
  EXPECT_TRUE(view.undrawnOffers().empty());
  // Each choice is drawn on its own besides the default.
  EXPECT_EQ(view.choiceVariants(),
            (std::vector<std::vector<std::string>>{{"--page", "1"}, {"--page", "2"}, {"--page", "3"}, {"--state", "ask"},
                                                   {"--state", "done"}, {"--night"}}));
}

}  // namespace
}  // namespace ui::raster
