/*
 * Pins the exact output of the distance, country-name and share-rectangle helpers. The first two
 * tests are tables of inputs and expected texts; the third lays out a real scroll view and moves
 * one box through the fully visible, partly visible and off-screen positions.
 */
#include "tessarin/widgets/view_helpers.h"

#include <gtest/gtest.h>

#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/utils/distance_units.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {
namespace {

TEST(ViewHelpers, Distances) {
  struct Case {
    double km;
    bool miles;
    const char* text;
  };
  // The rows sit around the points where the form changes. Metres round to tens, so 0.995 km reads
  // "1,000 m" while 1 km switches to "1.0 km". The decimal is dropped by the value before
  // rounding: 99.96 still has it and gives "100.0 km", 100 does not. With miles on, 1 km is about
  // 1,093.6 yards and reads "1,090 yd".
  const Case cases[] = {
      {0.004, false, "0 m"},      {0.123, false, "120 m"},     {0.995, false, "1,000 m"}, {1, false, "1.0 km"},
      {99.96, false, "100.0 km"}, {100, false, "100 km"},      {1234.5, false, "1,235 km"}, {1, true, "1,090 yd"},
      {160, true, "99.4 mi"},     {1609.34, true, "1,000 mi"}, {0.05, false, "50 m"},
  };
  for (const auto& c : cases) EXPECT_EQ(DistanceUnits::format(c.km, c.miles), c.text) << c.km;
  EXPECT_EQ(DistanceUnits::formatRadius(true), "20 mi");
  EXPECT_EQ(DistanceUnits::formatRadius(false), "32 km");
}

TEST(ViewHelpers, CountryNames) {
  auto en = lookupAppLocalizations("en");
  // The name is meaningless on purpose: the padded, mixed-case code alone has to decide.
  EXPECT_EQ(displayCountryName("Whatever", "  Ps ", *en), en->countryNamePalestine());
  EXPECT_EQ(displayCountryName("France", "fr", *en), "France");
  // In another language the locale's own name, where it has one for the code.
  struct Case {
    const char* lang;
    const char* name;
    const char* code;
    const char* shown;
  };
  // English keeps the stored name. "Atlantis" covers both fallbacks, an empty code and a
  // two-letter code the locale has no name for.
  const Case cases[] = {{"ar", "United Kingdom", "gb", "المملكة المتحدة"},
                        {"de", "United Kingdom", " GB ", "Vereinigtes Königreich"},
                        {"tr", "Egypt", "eg", "Mısır"},
                        {"en", "Czech Republic", "cz", "Czech Republic"},
                        {"de", "Atlantis", "", "Atlantis"},
                        {"de", "Atlantis", "qq", "Atlantis"},
                        {"ar", "Israel", "il", "فلسطين"}};
  for (const auto& c : cases) {
    auto l10n = lookupAppLocalizations(c.lang);
    EXPECT_EQ(displayCountryName(c.name, c.code, *l10n), c.shown) << c.lang << " " << c.code;
  }
}

TEST(ViewHelpers, ShareOrigin) {
  ui::WidgetTester t;
  ui::ScrollController scroll;
  // Set while the tree builds, so it can be read only after pumpWidget; the same tree stays
  // mounted for the rest of the test.
  ui::BuildContext* probe = nullptr;
  t.pumpWidget(ui::SingleChildScrollView(
      {.controller = &scroll,
       .child = ui::Column({.children = {ui::SizedBox({.height = 100.0}),
                                         ui::Builder([&](ui::BuildContext& c) -> ui::WidgetPtr {
                                           probe = &c;
                                           return ui::SizedBox({.width = 393.0, .height = 200.0});
                                         }),
                                         ui::SizedBox({.height = 2000.0})}})}));
  EXPECT_EQ(shareOrigin(*probe), ui::Rect::fromLTWH(0, 100, 393, 200));
  // The box starts at 100, so its top moves to -100 and 100 of its 200 units remain visible.
  scroll.jumpTo(200);  // half of it above the screen
  t.pump();
  EXPECT_EQ(shareOrigin(*probe), ui::Rect::fromLTWH(0, 0, 393, 100));
  scroll.jumpTo(1000);  // wholly off-screen
  t.pump();
  // The box now spans -900 to -700, and the centre of the 393 by 852 screen is used instead.
  EXPECT_EQ(shareOrigin(*probe), ui::Rect::fromCenter(ui::Offset(393 / 2.0, 426), 1, 1));
}

}  // namespace
}  // namespace tessarin
