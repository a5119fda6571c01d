// The share-the-app sheet: its button shares the app's message and subject and reports the entry
// point; closing it sends nothing.

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/sharing.h"
#include "platform/testing/test_home.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/habits_screen/share_app_modal.h"
#include "tessarin/testing/test_environment.h"
#include "ui/controls/app.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/testing/finders.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

// Opens the sheet over a minimal English app, taps its share button and then its close button,
// both found by their accessibility labels. After the first tap it checks the recorded analytics
// event and the content handed to the platform's share sheet; after the second, that the sheet is
// gone and the event count is unchanged. The entry point given to the modal has to come back in
// the event's properties.
TEST(ShareAppModal, TheButtonSharesTheMessageWithItsEntryPoint) {
  platform::testing::ScopedDataDir dataDir;
  tessarin::testing::TestEnvironment env;
  auto analytics = env.analytics;
  {
    ui::WidgetTester t;
    tessarin::testing::TestEnvironment::phone(t);
    env.startAnalytics(t.loop());
    // Filled in by the builder during the first pumpWidget(), so it may be dereferenced only after
    // that. It lies below the app, where the sheet can find its navigator and texts.
    ui::BuildContext* home = nullptr;
    t.pumpWidget(ui::App({.home = ui::Builder([&](ui::BuildContext& c) -> ui::WidgetPtr {
                            home = &c;
                            return ui::SizedBox::expand();
                          }),
                          .locale = ui::Locale("en"),
                          .supportedLocales = {ui::Locale("en")},
                          .localizationsDelegates = {appLocalizationsDelegate()},
                          .debugShowCheckedModeBanner = false}));
    // Not awaited, because the sheet has to stay open while the test taps in it.
    runtime::unawaited(ui::showModalBottomSheet(*home, {.builder = [](ui::BuildContext&) -> ui::WidgetPtr {
                                                          return ShareAppModal({.entryPoint = "settings_long_press"});
                                                        },
                                                        .isScrollControlled = true}));
    t.pumpAndSettle();
    auto shares = [&] {
      size_t n = 0;
      // Adds 1 for a matching name and 0 otherwise, since other events may be captured as well.
      for (const auto& c : analytics->callsNamed("capture")) n += c.args["event"] == "share_tapped";
      return n;
    };
    t.tap(ui::find::bySemanticsLabel("Share the Reward"));
    t.pumpAndSettle();
    ASSERT_EQ(shares(), 1u);
    for (const auto& c : analytics->callsNamed("capture")) {
      if (c.args["event"] != "share_tapped") continue;
      EXPECT_EQ(c.args["properties"]["content_type"], "app_referral");
      EXPECT_EQ(c.args["properties"]["source"], "share_app_modal");
      EXPECT_EQ(c.args["properties"]["entry_point"], "settings_long_press");
    }
    auto shared = platform::ShareSheet::shared();
    ASSERT_FALSE(shared.empty());
    EXPECT_EQ(shared.back().subject, "Zandrel, a privacy-focused, ad-free Prayer app for Muslims");
    // rfind with position 0 is a prefix test; the rest of the message is left open.
    EXPECT_EQ(shared.back().text.rfind("I'm using the Zandrel App", 0), 0u);
    EXPECT_EQ(t.openSheets().size(), 1u);  // the sheet stays
    t.tap(ui::find::bySemanticsLabel("Close"));
    t.pumpAndSettle();
    EXPECT_TRUE(t.openSheets().empty());
    EXPECT_EQ(shares(), 1u);
    t.pumpWidget(ui::SizedBox({}));
  }
}

}  // namespace
}  // namespace tessarin
