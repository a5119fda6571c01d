// The labs sheet: which tiles each condition brings and in what order, the header, picture and
// report link with every condition false, and the fasting switch on a device without Live
// Activities sending its toggle event and nothing else.

#include "platform/live_activities.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/components/settings/labs_bottom_sheet.h"
#include "tessarin/components/settings/tests/feature_sheet_test_support.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/widgets/shared_components.h"

namespace tessarin {
namespace {

// Keeps the collection's order, so comparing the result checks the order of the tiles as well as
// their presence.
std::vector<std::string> labsTileIds(const LabsConditions& c) {
  std::vector<std::string> out;
  for (const auto& control : labsSettingsControls(c).controls) out.push_back(control.id);
  return out;
}

TEST(LabsControls, TilesFollowTheirConditionsInTheirOrder) {
  EXPECT_EQ(labsTileIds({}), (std::vector<std::string>{"header", "report-issue"}));
  // Filled by position: seven conditions for the seven tiles expected between the header and the
  // report link. A field added to the struct needs a value here too.
  LabsConditions all{true, true, true, true, true, true, true};
  EXPECT_EQ(labsTileIds(all), (std::vector<std::string>{"header", "weather", "masjid", "orvessa", "fajr", "fasting",
                                                "transitions", "tracker", "report-issue"}));
  // C++ designators follow declaration order, so fasting is declared before masjid, yet the masjid
  // tile comes first. The tile order is therefore not the field order.
  EXPECT_EQ(labsTileIds({.fasting = true, .masjid = true}),
            (std::vector<std::string>{"header", "masjid", "fasting", "report-issue"}));
}

class LabsSheetTest : public feature_sheet_testing::FeatureSheetTest {};

TEST_F(LabsSheetTest, AllOffShowsTheHeaderAndTheReportLink) {
  mount([] { return ui::WidgetPtr(LabsBottomSheet()); });
  EXPECT_TRUE(shows("Labs"));
  EXPECT_TRUE(shows("Report an Issue"));
  EXPECT_FALSE(shows("Fasting Live Activity"));
  EXPECT_FALSE(shows("Smart Alarm"));
}

TEST_F(LabsSheetTest, TheFastingSwitchWithoutLiveActivitiesOnlyReportsTheTap) {
  // Both the flag and the system setting are in place before the mount, so the first build already
  // sees them.
  FeatureFlagManager::setOverride(FeatureFlag::fastingLiveActivityEst2026, true);
  ASSERT_TRUE(platform::LiveActivitySystem::setEnabled(false));
  mount([] { return ui::WidgetPtr(LabsBottomSheet()); });
  ASSERT_TRUE(shows("Fasting Live Activity"));
  // One switch only, so the tap by type below cannot hit another tile's.
  ASSERT_EQ(tester->count(ui::find::byType<ZandrelSwitch>()), 1u);
  tester->tap(ui::find::byType<ZandrelSwitch>());
  settle();
  auto events = captured("settings_toggle_tapped");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["setting"], "fasting_live_activity");
  // The event carries the value asked for, true, although the service stays inactive.
  EXPECT_EQ(events[0]["enabled"], true);
  EXPECT_FALSE(RamadanLiveActivityService::instance().isActive());
  // No value at all means that the key was never written, which is stricter than reading false.
  EXPECT_FALSE(prefs().getBool("shouldActivateLiveActivityOnLaunch").has_value());
}

}  // namespace
}  // namespace tessarin
