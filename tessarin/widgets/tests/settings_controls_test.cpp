/*
 * Checks how settings texts resolve against a catalogue, and how a collection of settings rows
 * renders and looks up its controls. The row test pumps the same page twice, the second time
 * without its first row, and reads from the labels which state object each row ended up with. A
 * counter handed to the collection as its state records how often the row builders ran.
 */
#include "tessarin/widgets/settings_controls.h"

#include <gtest/gtest.h>

#include "tessarin/l10n/localizations_delegate.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

TEST(SettingsControls, TextsResolveFromTheCatalogueOrStandFixed) {
  auto en = lookupAppLocalizations("en");
  auto ar = lookupAppLocalizations("ar");
  SettingsSearchText getter(&AppLocalizations::prayerTimes);
  EXPECT_EQ(getter.resolve(*en), en->prayerTimes());
  EXPECT_EQ(getter.resolve(*ar), ar->prayerTimes());
  SettingsSearchText both("MWL", [](const AppLocalizations& l) { return l.prayerTimes(); });
  EXPECT_EQ(both.resolve(*ar), "MWL") << "the fixed text wins";
  // With neither a fixed text nor a callable there is nothing to return, so resolving throws.
  SettingsSearchText empty(SettingsSearchText::Compute{});
  EXPECT_THROW(empty.resolve(*en), core::StateError);
}

struct BuildCounter {
  int builds = 0;
};

// A row with view state of its own, so the test can see whether it survives.
class Remembering : public ui::StatefulWidget {
 public:
  explicit Remembering(std::string label) : label(std::move(label)) {}
  std::string label;
  std::unique_ptr<ui::StateBase> createState() const override;
};
class RememberingState : public ui::State<Remembering> {
 public:
  // Runs once per state object while build may run many times, so the number identifies the object
  // and not the build.
  void initState() override { born = ++births; }
  ui::WidgetPtr build(ui::BuildContext&) override {
    return ui::Text(widget().label + "#" + std::to_string(born));
  }
  static inline int births = 0;
  int born = 0;
};
std::unique_ptr<ui::StateBase> Remembering::createState() const { return std::make_unique<RememberingState>(); }

SettingsControlCollection<BuildCounter> rows(bool withFirst) {
  auto row = [](std::string id) {
    return SettingsControl<BuildCounter>{.id = id,
                                    .builder = [](ui::BuildContext&, BuildCounter& s, const SettingsControl<BuildCounter>& c) {
                                      ++s.builds;
                                      return ui::WidgetPtr(Remembering(c.id));
                                    }};
  };
  SettingsControlCollection<BuildCounter> out;
  if (withFirst) out.controls.push_back(row("method"));
  out.controls.push_back(row("madhab"));
  out.controls.push_back(row("angles"));
  return out;
}

TEST(SettingsControls, ARowKeepsItsViewStateWhenARowBeforeItGoesAndUnknownIdsThrow) {
  BuildCounter state;
  bool withFirst = true;
  ui::WidgetTester t;
  auto page = [&] {
    return ui::App({.home = ui::Builder([&](ui::BuildContext& c) {
      return ui::WidgetPtr(ui::Column({.children = rows(withFirst).render(c, state)}));
    })});
  };
  // The counter is static and outlives a single run of the test, so it restarts here for the
  // labels to come out as method#1, madhab#2 and angles#3.
  RememberingState::births = 0;
  t.pumpWidget(page());
  EXPECT_TRUE(t.any(ui::find::text("madhab#2")));
  EXPECT_TRUE(t.any(ui::find::text("angles#3")));
  withFirst = false;
  t.pumpWidget(page());
  // State matched by position instead of by key would show "madhab#1" and "angles#2" here.
  EXPECT_TRUE(t.any(ui::find::text("madhab#2"))) << "the keyed rows move up with their state";
  EXPECT_TRUE(t.any(ui::find::text("angles#3")));
  // Three builders ran on the first pump and two on the second.
  EXPECT_EQ(state.builds, 5);

  auto collection = rows(true);
  EXPECT_EQ(collection.controlById("angles").id, "angles");
  try {
    collection.controlById("qibla");
    FAIL() << "an unknown id must throw";
  } catch (const core::ArgumentError& e) {
    EXPECT_NE(std::string(e.what()).find("No such control"), std::string::npos);
  }
}

}  // namespace
}  // namespace tessarin
