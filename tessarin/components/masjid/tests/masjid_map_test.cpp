// The mosque map's channel as a host sees it (a recording host view), and the directions sheet.

#include <gtest/gtest.h>

#include "tessarin/components/masjid/tests/masjid_ui_test_support.h"

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/url_launcher.h"
#include "tessarin/components/masjid/masjid_map_view.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "ui/controls/app.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/platform_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using testing::RecordingLauncher;

// Stands in for the native side of MasjidMapView. The fixture's view factory keeps the creation
// parameters, names the channel after the view's id and records each method call arriving there,
// while hostCalls plays the opposite direction, from host to app. Tests mount or update the map
// with show and compare the recorded calls. These pile up across shows, so a test clears them
// before a step it wants to see alone. The view, channel and launcher registries are shared by the
// process, so SetUp fills them and TearDown empties them.
struct NothingDrawn : ui::PlatformViewInstance {
  void paint(ui::Canvas&, ui::Size) override {}
};

MasjidSummary mosque(std::string id, double lat) {
  MasjidSummary m;
  m.id = std::move(id);
  // Built from m.id because id has been moved from by now. "a" gives "MASJID A", all capitals, so
  // title-casing shows in what reaches the host.
  m.name = "MASJID " + std::string(1, static_cast<char>(std::toupper(m.id[0])));
  m.lat = lat;
  m.lng = -0.1;
  return m;
}

class MasjidMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::PlatformViewRegistry::registerViewFactory(MasjidMapView::kViewType, [this](int id, const core::Json& params) {
      created = params;
      channel = std::string(MasjidMapView::kViewType) + "_" + std::to_string(id);
      // Set before the factory returns, so the new view's first call already finds a handler. A
      // later view overwrites created and channel, and hostCalls then reaches the latest one.
      platform::ChannelRegistry::instance().setMethodHandler(
          channel, platform::syncHandler([this](const platform::MethodCall& call) -> core::Json {
            calls.push_back({call.method(), call.arguments()});
            return nullptr;
          }));
      return std::make_unique<NothingDrawn>();
    });
    platform::UrlLauncher::setInstance(launcher);
  }
  void TearDown() override {
    // The tree goes first, so anything the map does on disposal still finds the registries in
    // place.
    t.pumpWidget(ui::SizedBox({}));
    ui::PlatformViewRegistry::reset();
    platform::ChannelRegistry::instance().reset();
    platform::UrlLauncher::setInstance(nullptr);
  }
  // A second call with the same tree shape updates the mounted map instead of making another,
  // which is why later shows in a test record just the differences.
  void show(MasjidMapView::Args a) {
    t.pumpWidget(ui::App({.home = ui::Column({.children = {MasjidMapView(std::move(a))}}),
                          .localizationsDelegates = {appLocalizationsDelegate()},
                          .debugShowCheckedModeBanner = false}));
    t.loop().runUntilIdle();
  }
  std::vector<std::string> methods() {
    std::vector<std::string> m;
    for (auto& c : calls) m.push_back(c.first);
    return m;
  }
  void hostCalls(std::string method, core::Json args = nullptr) {
    auto f = platform::ChannelRegistry::instance().invokeOnApp(channel, std::move(method), std::move(args));
    t.loop().runUntilIdle();
    t.pumpAndSettle();
  }

  ui::WidgetTester t;
  std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
  core::Json created;
  std::string channel;
  std::vector<std::pair<std::string, core::Json>> calls;
};

using Methods = std::vector<std::string>;

TEST_F(MasjidMapTest, PinsAndTheirUpdates) {
  std::vector<MasjidSummary> pins = {mosque("a", 51.5), mosque("b", 51.6)};
  show({.pins = pins});
  EXPECT_EQ(methods(), (Methods{"setTheme", "setMosques"}));
  EXPECT_EQ(calls[1].second["mosques"][0]["name"], "Masjid A");  // all capitals: title-cased
  EXPECT_TRUE(created["lat"].is_null());
  // The placeholder goes out unfilled: the host receives a template, not a finished label.
  EXPECT_EQ(created["walkLabel"], "{duration} walk");
  EXPECT_EQ(created["driveLabel"], "{duration} drive");
  calls.clear();
  show({.pins = pins, .selectedPin = 1});
  EXPECT_EQ(methods(), (Methods{"selectMosque"}));
  EXPECT_EQ(calls[0].second["index"], 1);
  calls.clear();
  // Replacing a pin resends the list alone. The selection is still 1, so no selectMosque follows
  // it.
  pins[1] = mosque("c", 51.7);
  show({.pins = pins, .selectedPin = 1});
  EXPECT_EQ(methods(), (Methods{"setMosques"}));
  calls.clear();
  // No pins are passed here, so the map is cleared even though an index is still selected.
  show({.selectedPin = 1});
  EXPECT_EQ(methods(), (Methods{"clearMosque"}));
  calls.clear();
  show({.selectedPin = 1, .isNight = true});
  ASSERT_EQ(methods(), (Methods{"setTheme"}));
  EXPECT_EQ(calls[0].second["isNight"], true);
}

TEST_F(MasjidMapTest, OneMosqueAndCallsBeforeTheView) {
  show({.masjid = mosque("a", 51.5), .showRoute = true});
  EXPECT_EQ(methods(), (Methods{"setTheme", "setMosque"}));
  EXPECT_EQ(created["name"], "Masjid A");
  // Without a host view nothing is sent and nothing breaks.
  ui::PlatformViewRegistry::reset();
  // Unmounts the old map so that the next show has to create one and finds no factory. The two
  // shows after it cover mounting and then updating.
  t.pumpWidget(ui::SizedBox({}));
  calls.clear();
  show({.masjid = mosque("a", 51.5)});
  show({.masjid = mosque("a", 51.5), .resetToken = 2});
  EXPECT_TRUE(calls.empty());
}

TEST_F(MasjidMapTest, DirectionsFromTheMap) {
  struct Case {
    core::Json args;
    bool apple;
    std::string part;
  };
  std::vector<MasjidSummary> pins = {mosque("a", 51.5), mosque("b", 51.25)};
  // A missing argument object and a mode that is not a string (3) both fall back to driving.
  for (const Case& c : std::vector<Case>{{{{"mode", "walking"}}, true, "daddr=51.25,-0.1&dirflg=w"},
                                         {{{"mode", "walking"}}, false, "destination=51.25,-0.1&travelmode=walking"},
                                         {nullptr, true, "&dirflg=d"},
                                         {nullptr, false, "&travelmode=driving"},
                                         {{{"mode", 3}}, false, "&travelmode=driving"}}) {
    // The walking links prove the clamp: index 7 of two pins leads to 51.25, the latitude of b.
    show({.pins = pins, .selectedPin = 7});  // past the list: the last pin
    hostCalls("openDirections", c.args);
    ASSERT_TRUE(t.any(ui::find::byKey(ui::Key("directions_sheet"))));
    t.tap(ui::find::bySemanticsLabel(c.apple ? "Apple Maps" : "Google Maps"));
    t.pumpAndSettle();
    // The launcher keeps every case's link, so back() is the newest, and it may not be called on
    // an empty list.
    ASSERT_FALSE(launcher->opened.empty());
    EXPECT_NE(launcher->opened.back().url.find(c.part), std::string::npos) << launcher->opened.back().url;
    EXPECT_EQ(launcher->opened.back().mode, platform::LaunchMode::externalApplication);
    EXPECT_FALSE(t.any(ui::find::byKey(ui::Key("directions_sheet"))));
  }
}

TEST_F(MasjidMapTest, HostCallsOfTheWrongShapeAreIgnored) {
  std::vector<int> selected;
  std::vector<std::pair<int, int>> dropped;
  show({.pins = {mosque("a", 51.5)},
        .onSelectMosque = [&](int i) { selected.push_back(i); },
        .onPinsDropped = [&](int c, int n) { dropped.push_back({c, n}); }});
  hostCalls("selectMosque", {{"index", 0}});
  hostCalls("selectMosque", {{"index", "0"}});
  hostCalls("selectMosque", nullptr);
  hostCalls("pinsDropped", {{"count", 1}, {"total", 3}});
  // 1.5 must be refused, not cut down to 1, which would add a second {1, 3} to dropped.
  hostCalls("pinsDropped", {{"count", 1.5}, {"total", 3}});
  hostCalls("problem", {{"x", 1}});
  EXPECT_EQ(selected, std::vector<int>{0});
  EXPECT_EQ(dropped, (std::vector<std::pair<int, int>>{{1, 3}}));
}

}  // namespace
}  // namespace tessarin
