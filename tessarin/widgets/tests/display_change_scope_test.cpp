/*
 * Drives DisplayChangeScope with simulated surface sizes and a simulated foldable host, and counts
 * how often the tree below it is rebuilt. MediaQuery supplies the size and FoldableProvider the
 * host's answer; the scope passes the outcome on to the static Dimensions, which the probe widget
 * reads. On an ordinary phone a new height changes the scale and forces one full rebuild, while on
 * a foldable the scale stays at the reference and nothing is rebuilt.
 */
#include "tessarin/widgets/display_change_scope.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "foldable/src/platform/foldable_platform.h"
#include "foldable/src/widgets/foldable_provider.h"
#include "platform/channel_registry.h"
#include "tessarin/utils/dimensions.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Kept outside the widget, because build is const and the count has to outlast a widget object.
int builds = 0;
class Counter : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext&) const override {
    ++builds;
    // The size goes into the text, so a test can tell from the screen which scale the last build
    // used. This widget depends on nothing inherited, so a change of size alone does not build it
    // again.
    return ui::Text("size " + std::to_string(Dimensions::fontSize20()));
  }
};

class DisplayChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dimensions::resetForTesting();
    foldable::MethodChannelFoldable::resetForTesting();
  }
  void TearDown() override {
    // The tree goes first, so its states are disposed before the channels and the foldable
    // singleton are reset. The loop is then drained to keep leftover tasks out of the next test.
    t.pumpWidget(ui::SizedBox({}));
    platform::ChannelRegistry::instance().reset();
    foldable::MethodChannelFoldable::resetForTesting();
    t.loop().runUntilIdle();
    Dimensions::resetForTesting();
  }
  // Has to run before the tree is pumped, so that the provider finds a host to ask. Every method
  // gets the same answer, and the event stream accepts a listener but never sends.
  void foldableHost(bool folds) {
    platform::ChannelRegistry::instance().setMethodHandler(
        "foldable/methods", platform::syncHandler([folds](const platform::MethodCall&) {
          return core::Json{{"supportLevel", folds ? "available" : "unsupported"}, {"isFoldable", folds}};
        }));
    platform::StreamHandler events;
    events.onListen = [](const core::Json&, std::shared_ptr<platform::EventSink>) {};
    platform::ChannelRegistry::instance().setStreamHandler("foldable/events", events);
  }
  ui::WidgetTester t;
};

TEST_F(DisplayChangeTest, OneFullRebuildPerScaleChange) {
  foldableHost(false);
  t.pumpWidget(ui::MediaQuery::fromView(foldable::FoldableProvider(DisplayChangeScope(Counter()))));
  t.pump();
  EXPECT_EQ(Dimensions::screenHeight(), 852);
  // The count is static and runs on across tests, so only the difference from this value means
  // something.
  int rebuilds = DisplayChangeScope::fullRebuilds();
  t.setSurfaceSize({393, 800});
  t.pump();
  // Cleared between the two frames, so the single build counted below is the one made in the
  // second frame.
  builds = 0;
  t.pump();
  EXPECT_EQ(DisplayChangeScope::fullRebuilds(), rebuilds + 1);
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(t.any(ui::find::text("size " + std::to_string(800 / 42.6))));
  // The same size again: nothing.
  t.setSurfaceSize({393, 800});
  t.pump();
  t.pump();
  EXPECT_EQ(DisplayChangeScope::fullRebuilds(), rebuilds + 1);
}

TEST_F(DisplayChangeTest, AFoldableKeepsTheReferenceScale) {
  foldableHost(true);
  t.pumpWidget(ui::MediaQuery::fromView(foldable::FoldableProvider(DisplayChangeScope(Counter()))));
  t.pump();
  t.pump();
  EXPECT_TRUE(Dimensions::fixedReferenceMode());
  // 852 / 42.6 is 20, the size at the reference height.
  EXPECT_DOUBLE_EQ(Dimensions::fontSize20(), 852 / 42.6);
  int rebuilds = DisplayChangeScope::fullRebuilds();
  t.setSurfaceSize({852, 393});  // rotated
  t.pump();
  t.pump();
  EXPECT_EQ(Dimensions::screenHeight(), 393);
  EXPECT_EQ(DisplayChangeScope::fullRebuilds(), rebuilds);
  // The factor makes up for the shorter side: 393 * (852 / 393) is 852 again, which is why the
  // rotation needs no rebuild.
  EXPECT_DOUBLE_EQ(Dimensions::referenceScaleFactor(), 852 / 393.0);
  EXPECT_EQ(Dimensions::maxPhoneWidth(), 393);
}

}  // namespace
}  // namespace tessarin
