// The full athan's set-up as the host drives it alone: the page opens its sheet after its first
// frame while it stands, and a page gone before that frame opens nothing.

#include <gtest/gtest.h>

#include "platform/shared_preferences.h"
#include "platform/testing/test_home.h"
#include "runtime/loop.h"
#include "tessarin/app/onboarding_driver/onboarding_driver.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin::onboarding_driver {
namespace {

TEST(FeatureSetupFullAthan, TheSheetOpensAfterTheFirstFrameOnlyWhileThePageStands) {
  for (const bool pageStays : {true, false}) {
    SCOPED_TRACE(pageStays ? "the page stays" : "the page is gone before its first frame");
    platform::testing::ScopedDataDir dataDir;
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    {
      ui::WidgetTester t;
      t.setSurfaceSize({393, 852});
      const FeatureSetup setup("full-athan", t.loop());
      t.binding().attachRootWidget(setup.root([](ui::WidgetPtr home) -> ui::WidgetPtr {
        return ui::App({.home = std::move(home),
                        .localizationsDelegates = {appLocalizationsDelegate()},
                        .debugShowCheckedModeBanner = false});
      }));
      if (!pageStays) t.binding().attachRootWidget(ui::SizedBox({}));
      t.pump();
      t.pump(core::Duration::seconds(1));
      EXPECT_EQ(t.openSheets().size(), pageStays ? 1u : 0u);
      EXPECT_EQ(setup.result(), "open");
      t.pumpWidget(ui::SizedBox({}));
      t.loop().runUntilIdle();
    }
    platform::SharedPrefs::reset();
  }
}

}  // namespace
}  // namespace tessarin::onboarding_driver
