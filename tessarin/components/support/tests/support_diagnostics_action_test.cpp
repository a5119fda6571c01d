// The support action control driven by the headless tester: one run at a time, the spinner,
// idle again after a failure, and no update of a control that has left the screen.

#include "tessarin/components/support/support_diagnostics_action.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/future_utils.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

class SupportDiagnosticsActionTest : public ::testing::Test {
 protected:
  // A report button as the settings row builds it: the label, or the spinner while running.
  ui::WidgetPtr button() {
    return SupportDiagnosticsAction({.action =
                                         [this] {
                                           ++runs;
                                           pending = std::make_unique<runtime::Completer<void>>();
                                           return pending->future();
                                         },
                                     .builder = [this](ui::BuildContext&, bool running, SupportDiagnosticsAction::Press press) {
                                       lastPress = press;
                                       std::function<void()> onPressed;
                                       if (press) onPressed = [this, press] { results.push_back(press()); };
                                       ui::WidgetPtr label = running ? ui::WidgetPtr(SupportDiagnosticsIndicator({.size = 20}))
                                                                     : ui::WidgetPtr(ui::Text("Report an issue"));
                                       return ui::Semantics({.label = std::string("Report an issue"),
                                                             .button = true,
                                                             .child = ui::TextButton({.onPressed = onPressed, .child = label})});
                                     }});
  }
  void show() {
    t.pumpWidget(ui::App({.home = ui::Center({.child = button()}), .debugShowCheckedModeBanner = false}));
  }
  bool spinning() { return t.any(ui::find::byType<SupportDiagnosticsIndicator>()); }

  ui::WidgetTester t;
  int runs = 0;
  std::unique_ptr<runtime::Completer<void>> pending;
  SupportDiagnosticsAction::Press lastPress;
  std::vector<runtime::Future<void>> results;
};

TEST_F(SupportDiagnosticsActionTest, ADoubleTapStartsOneReport) {
  show();
  t.tap(ui::find::text("Report an issue"));
  t.pump();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(spinning());
  EXPECT_FALSE(lastPress);  // the button is disabled while it runs
  t.tap(ui::find::byType<SupportDiagnosticsIndicator>());
  t.pump();
  EXPECT_EQ(runs, 1);

  pending->complete();
  t.loop().runUntilIdle();
  t.pump();
  EXPECT_FALSE(spinning());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].isDone());
  EXPECT_TRUE(lastPress);
}

TEST_F(SupportDiagnosticsActionTest, AFailedRunLeavesItIdleAndPassesTheFailureOn) {
  show();
  t.tap(ui::find::text("Report an issue"));
  t.pump();
  pending->completeError(std::make_exception_ptr(std::runtime_error("no form")));
  t.loop().runUntilIdle();
  t.pump();
  EXPECT_FALSE(spinning());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_NE(results[0].errorOrNull(), nullptr);
  t.tap(ui::find::text("Report an issue"));
  t.pump();
  EXPECT_EQ(runs, 2);
  pending->complete();
  t.loop().runUntilIdle();
}

TEST_F(SupportDiagnosticsActionTest, AControlThatLeftTheScreenIsNotTouched) {
  show();
  t.tap(ui::find::text("Report an issue"));
  t.pump();
  t.pumpWidget(ui::App({.home = ui::SizedBox({}), .debugShowCheckedModeBanner = false}));
  pending->complete();
  t.loop().runUntilIdle();
  t.pump();
  // The control's run is bound to its view: once the view is gone it does not resume (nothing is
  // touched) and its caller hears a broken promise; the action itself ran to its end.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].isDone());
  ASSERT_NE(results[0].errorOrNull(), nullptr);
  EXPECT_THROW(std::rethrow_exception(results[0].errorOrNull()), runtime::BrokenPromise);
}

}  // namespace
}  // namespace tessarin
