#pragma once
// Shared by the tests of the tracker slot and the practice slots: the haptic fixture with the
// tuning loaded, a slot shown in English (with a prayer-time manager when the vibrate setting
// matters), frames of 10 ms, and the impacts played since the mark.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/tests/haptic_test_support.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/testing/prayer_manager_test_support.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/provider.h"

namespace tessarin::testing {

class SlotTestBase : public ::testing::Test, public HapticFixture {
 protected:
  void SetUp() override {
    auto f = manager().initialize();
    t.loop().runUntilIdle();
    f.get();
  }
  void TearDown() override {
    t.pumpWidget(ui::SizedBox({}));
    t.loop().runUntilIdle();
    dropPrayers();
  }

  // A provided manager with the user's vibrate setting `on`.
  void useVibrate(bool on) {
    dropPrayers();
    prayers = makeLondonPrayerTimeManager(revision);
    prayers->setVibrateEnabled(on);
  }
  void dropPrayers() {
    if (prayers) prayers->dispose();
    prayers.reset();
  }
  // `slot` centred, 360 wide.
  void showSlot(ui::WidgetPtr slot, ui::TextDirection dir = ui::TextDirection::ltr) {
    ui::WidgetPtr tree = ui::Localizations(
        {.locale = ui::Locale("en"),
         .delegates = {appLocalizationsDelegate()},
         .child = ui::Directionality(
             {.textDirection = dir, .child = ui::Center({.child = ui::SizedBox({.width = 360, .child = slot})})})});
    if (prayers) tree = ui::ChangeNotifierProvider<PrayerTimeManager>::value(prayers, tree);
    t.pumpWidget(tree);
  }
  void hold(int ms) {
    for (int i = 0; i < ms / 10; ++i) t.pump(core::Duration::milliseconds(10));
  }
  std::vector<platform::HapticKind> impacts() const {
    std::vector<platform::HapticKind> out;
    for (const auto& p : played()) {
      if (p.kind == platform::HapticKind::heavyImpact || p.kind == platform::HapticKind::mediumImpact)
        out.push_back(p.kind);
    }
    return out;
  }

  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> prayers;
  ui::WidgetTester t;
};

}  // namespace tessarin::testing
