// The host's mosque map on the headless tester: what it tells the app as pins drop, what taps
// on it send, and its journal.

#include "host/masjid_map_host.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/json_lines_log.h"
#include "platform/testing/test_home.h"
#include "ui/painting/text_layout.h"
#include "ui/rendering/semantics.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/platform_view.h"

namespace host {
namespace {

using core::Json;

constexpr const char* kType = "com.zandrel.zandrel/masjid_map";

constexpr const char* kLongName =
    "Masjid wa Markaz al-Furqan lil-Da\u02bfwa wal-Ta\u02bflim wal-Khidmat al-Ijtima\u02bfiyya of East "
    "London and the Docklands";

Json place(double lat, double lng, const std::string& name) { return {{"lat", lat}, {"lng", lng}, {"name", name}, {"address", ""}}; }

class HostMasjidMapTest : public ::testing::Test {
 protected:
  void TearDown() override {
    t.pumpWidget(ui::SizedBox({}));
    ui::PlatformViewRegistry::reset();
    platform::ChannelRegistry::instance().reset();
  }
  // The view 393 × 300 with `params`, its channel's app side recording what the host sends.
  void show(Json params, MasjidMapHostOptions options = {.journal = false}) {
    installMasjidMapHost(options);
    t.pumpWidget(ui::Column({.children = {ui::SizedBox(
        {.width = 393, .height = 300,
         .child = ui::PlatformView({.viewType = kType,
                                    .creationParams = std::make_shared<const Json>(std::move(params)),
                                    .onPlatformViewCreated = [this](int id) {
                                      viewId = id;
                                      channel.emplace(std::string(kType) + "_" + std::to_string(id));
                                      channel->setMethodCallHandler(
                                          platform::syncHandler([this](const platform::MethodCall& c) -> Json {
                                            heard.push_back({c.method(), c.arguments()});
                                            return nullptr;
                                          }));
                                    },
                                    .key = ui::Key("map")})})}}));
    t.pump();
  }
  void call(const std::string& method, Json args) {
    auto sent = channel->invokeMethod(method, std::move(args));
    t.loop().runUntilIdle();
    t.pump();
  }
  std::vector<std::pair<std::string, Json>> heard;
  std::optional<platform::MethodChannel> channel;
  int viewId = -1;
  ui::WidgetTester t;
};

TEST_F(HostMasjidMapTest, PinsDropOnePerStepAfterAPopInElseAtOnce) {
  show({{"isNight", true}});
  ASSERT_TRUE(channel);
  Json pins = Json::array({place(51.51, -0.12, "A"), place(51.52, -0.11, "B"), place(51.50, -0.13, "C")});
  call("setMosques", {{"mosques", pins}, {"selected", 0}, {"showRoute", false}, {"focus", false}, {"popIn", false}});
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].first, "pinsDropped");
  EXPECT_EQ(heard[0].second, (Json{{"count", 3}, {"total", 3}}));

  heard.clear();
  call("setMosques", {{"mosques", pins}, {"selected", 1}, {"showRoute", false}, {"focus", false}, {"popIn", true}});
  EXPECT_TRUE(heard.empty());
  for (int step = 1; step <= 3; ++step) {
    t.pump(MasjidMapFigures::kPinDrop);
    t.loop().runUntilIdle();
    ASSERT_EQ(int(heard.size()), step);
    EXPECT_EQ(heard.back().second, (Json{{"count", step}, {"total", 3}}));
  }
  t.pump(core::Duration::seconds(1));
  EXPECT_EQ(heard.size(), 3u);
}

TEST_F(HostMasjidMapTest, APinTapSelectsItTheTimePillsAndTheControlAskForDirections) {
  // One pin and no user: the pin stands in the middle of the part below the controls.
  show({{"showsDirectionsControl", true}});
  call("setMosques", {{"mosques", Json::array({place(51.51, -0.12, "A")})}, {"selected", 0}, {"popIn", false}});
  heard.clear();
  ui::Rect map = t.getRect(ui::find::byKey(ui::Key("map")));
  double top = std::min(150.0, 12.0 + 56), bottom = std::max(top + 40, 300 - 120 * 0.6);
  t.tapAt({map.left + 393 / 2.0, map.top + (top + bottom) / 2});
  t.loop().runUntilIdle();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].first, "selectMosque");
  EXPECT_EQ(heard[0].second, (Json{{"index", 0}}));

  // A mosque with the user: the walking pill first along the controls' line, the control at the end.
  heard.clear();
  Json with = place(51.5172, -0.0653, "Al-Furqan");
  with["showRoute"] = true;
  call("setMosque", with);
  TearDown();
  show({{"showsDirectionsControl", true}, {"userLat", 51.5074}, {"userLng", -0.1278}, {"lat", 51.5172}, {"lng", -0.0653},
        {"name", "Al-Furqan"}, {"walkLabel", "{duration} walk"}, {"driveLabel", "{duration} drive"}});
  map = t.getRect(ui::find::byKey(ui::Key("map")));
  t.tapAt({map.left + 20, map.top + 28});
  t.tapAt({map.right - 32, map.top + 28});
  t.loop().runUntilIdle();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], (std::pair<std::string, Json>{"openDirections", {{"mode", "walking"}}}));
  EXPECT_EQ(heard[1].first, "openDirections");
  EXPECT_FALSE(heard[1].second.contains("mode"));  // the app's default: driving
}

// A screen reader finds the pills and the directions control as their own labelled buttons over
// the map, and its tap asks for directions as a touch does.
TEST_F(HostMasjidMapTest, TheControlsAreLabelledNodesThatTakeTheScreenReadersTap) {
  show({{"showsDirectionsControl", true},
        {"userLat", 51.5074},
        {"userLng", -0.1278},
        {"lat", 51.5172},
        {"lng", -0.0653},
        {"name", "Al-Furqan"},
        {"walkLabel", "{duration} walk"},
        {"driveLabel", "{duration} drive"}});
  const auto tree = t.semantics();
  auto labelled = [&](const std::function<bool(const std::string&)>& match) {
    return tree.find(
        [&](const ui::SemanticsNode& n) { return match(n.label) && n.hasAction(ui::SemanticsAction::tap); });
  };
  const auto* walk = labelled([](const std::string& l) { return l.ends_with(" walk"); });
  const auto* drive = labelled([](const std::string& l) { return l.ends_with(" drive"); });
  const auto* directions = labelled([](const std::string& l) { return l == "Directions"; });
  ASSERT_NE(walk, nullptr) << t.dumpSemantics();
  ASSERT_NE(drive, nullptr) << t.dumpSemantics();
  ASSERT_NE(directions, nullptr) << t.dumpSemantics();
  EXPECT_TRUE(directions->performAction(ui::SemanticsAction::tap));
  EXPECT_TRUE(walk->performAction(ui::SemanticsAction::tap));
  t.loop().runUntilIdle();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], (std::pair<std::string, Json>{"openDirections", Json::object()}));
  EXPECT_EQ(heard[1], (std::pair<std::string, Json>{"openDirections", {{"mode", "walking"}}}));
  // Without a control to show, the map stays one node.
  TearDown();
  show({{"lat", 51.5172}, {"lng", -0.0653}, {"name", "Al-Furqan"}});
  EXPECT_EQ(
      t.semantics().find([](const ui::SemanticsNode& n) { return n.hasAction(ui::SemanticsAction::tap); }),
      nullptr)
      << t.dumpSemantics();
}

// The map's texts come from the app's words and the mosque's data: each reads in its own
// direction, so an Arabic pill puts its duration first, from the right.
TEST_F(HostMasjidMapTest, PillsAndNamesReadInTheirOwnDirection) {
  show({{"userLat", 51.5074}, {"userLng", -0.1278}, {"lat", 51.5172}, {"lng", -0.0653}, {"name", "Al-Furqan (East)"},
        {"address", "41 Varden Row"}, {"unitMin", "\u062f"}, {"walkLabel", "\u2068{duration}\u2069 \u0633\u064a\u0631\u064b\u0627"},
        {"driveLabel", "\u2068{duration}\u2069 \u0628\u0627\u0644\u0633\u064a\u0627\u0631\u0629"}});
  int pills = 0;
  for (const auto& d : t.paint().draws(ui::DrawOp::paragraph)) {
    ASSERT_TRUE(d.paragraph);
    EXPECT_TRUE(d.paragraph->style.directionFromText) << d.text;
    pills += d.text.find("\u0633\u064a\u0631\u064b\u0627") != std::string::npos;
  }
  EXPECT_EQ(pills, 1);
}

TEST_F(HostMasjidMapTest, EveryCallIsJournalled) {
  platform::testing::ScopedDataDir data;
  show({{"isNight", false}}, {.journal = true});
  call("setTheme", {{"isNight", true}});
  call("clearMosque", nullptr);
  auto flushing = platform::JsonLinesLog::flush();
  t.loop().runUntilIdle();
  std::ifstream in(data.path() / "system" / "masjid-map.jsonl");
  std::vector<std::string> calls;
  for (std::string line; std::getline(in, line);) calls.push_back(Json::parse(line)["call"].get<std::string>());
  EXPECT_EQ(calls, (std::vector<std::string>{"create", "setTheme", "clearMosque"}));
}

// What the map draws over itself stays apart and inside the view: the time pills, the directions
// control, the selected mosque's name and the other pins, in the prayers screen's header (the
// controls across its middle), under the preview sheet's pills (the controls lower down), with
// long time labels and with eight pins.
TEST_F(HostMasjidMapTest, PillsControlNameAndPinsStayApartAndInside) {
  Json user = {{"userLat", 51.5074}, {"userLng", -0.1278}, {"showsDirectionsControl", true}};
  Json pins = Json::array();
  for (int i = 0; i < 8; ++i) pins.push_back(place(51.50 + 0.004 * (i % 4), -0.14 + 0.012 * (i / 4) + 0.003 * i, "Masjid " + std::to_string(i)));
  struct Case {
    const char* name;
    Json params;
    bool eightPins;
  };
  auto with = [&](Json extra) {
    Json p = user;
    for (auto& [k, v] : extra.items()) p[k] = v;
    return p;
  };
  const Json mosque = {{"lat", 51.5172}, {"lng", -0.0653}, {"name", "East London Mosque and London Muslim Centre"}};
  std::vector<Case> cases = {
      {"header",
       with({{"controlsCenterY", 90.0}, {"lat", 51.5172}, {"lng", -0.0653}, {"name", mosque["name"]}}),
       false},
      {"preview",
       with({{"controlsTopInset", 64.0}, {"lat", 51.5172}, {"lng", -0.0653}, {"name", mosque["name"]}}),
       false},
      {"long labels",
       with({{"controlsTopInset", 12.0},
             {"lat", 51.5172},
             {"lng", -0.0653},
             {"name", mosque["name"]},
             {"walkLabel", "{duration} zu Fuß unterwegs"},
             {"driveLabel", "{duration} mit dem Auto gefahren"}}),
       false},
      {"eight pins", with({{"controlsCenterY", 90.0}}), true},
      // A service record's long name, the user a little north-east of the mosque, where the name
      // would stand above its pin: on one line with an ellipsis, clear of the location dot.
      {"long name",
       with({{"controlsCenterY", 90.0}, {"lat", 51.5060}, {"lng", -0.1478}, {"name", kLongName}}), false},
      // Under the preview sheet's pills, the dot below and left of the pin: the name stands shorter,
      // on the pin's side of the dot.
      {"long name, preview",
       with({{"controlsTopInset", 64.0}, {"lat", 51.5172}, {"lng", -0.0653}, {"name", kLongName}}), false},
  };
  const ui::Rect view = ui::Rect::fromLTWH(0, 0, 393, 300);
  auto inside = [&](const ui::Rect& r) { return r.left >= view.left && r.top >= view.top && r.right <= view.right && r.bottom <= view.bottom; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show(c.params);
    if (c.eightPins) call("setMosques", {{"mosques", pins}, {"selected", 3}, {"showRoute", true}, {"popIn", false}});
    t.pump();
    (void)t.paint();  // the view lays its parts out as it draws
    auto layout = masjidMapLayout(viewId);
    ASSERT_TRUE(layout);
    ASSERT_TRUE(layout->control);
    ASSERT_TRUE(layout->name);
    EXPECT_EQ(layout->pills.size(), 2u);
    std::vector<ui::Rect> controls = layout->pills;
    controls.push_back(*layout->control);
    for (size_t i = 0; i < controls.size(); ++i) {
      EXPECT_TRUE(inside(controls[i])) << controls[i].toString();
      EXPECT_FALSE(controls[i].overlaps(*layout->name)) << controls[i].toString() << " hides the name " << layout->name->toString();
      for (size_t j = i + 1; j < controls.size(); ++j) EXPECT_FALSE(controls[i].overlaps(controls[j])) << i << " " << j;
      for (const ui::Rect& p : layout->pins) EXPECT_FALSE(controls[i].overlaps(p)) << "a pin under " << controls[i].toString();
    }
    EXPECT_TRUE(inside(*layout->name)) << layout->name->toString();
    std::string pinsOnName;
    for (const ui::Rect& p : layout->pins)
      if (p.overlaps(*layout->name)) pinsOnName += " " + p.toString();
    EXPECT_EQ(pinsOnName, "") << "pins on the name " << layout->name->toString();
    ASSERT_TRUE(layout->user);
    EXPECT_FALSE(layout->user->overlaps(*layout->name))
        << "the location dot on the name " << layout->name->toString();
    // The name's line stays on its plate.
    for (const auto& d : t.paint().draws(ui::DrawOp::paragraph)) {
      if (d.p1.dx != layout->name->left + 8) continue;
      ASSERT_EQ(d.paragraph->lines.size(), 1u);
      EXPECT_LE(d.p1.dx + d.paragraph->lines[0].left + d.paragraph->lines[0].width,
                layout->name->right - 8 + 0.5)
          << d.text;
    }
    TearDown();
  }
}

// The name stands on a plate of its own: the pill's colour over the bare ground, drawn last, so
// nothing of the map shows through it by day or by night, the fade included; a name too long for
// the view ends in an ellipsis.
TEST_F(HostMasjidMapTest, TheNameReadsOnAPlateOfItsOwn) {
  for (bool night : {false, true}) {
    SCOPED_TRACE(night ? "night" : "day");
    show({{"isNight", night},
          {"userLat", 51.5074},
          {"userLng", -0.1278},
          {"lat", 51.5172},
          {"lng", -0.0653},
          {"name", kLongName},
          {"showRoute", true},
          {"fadeTo", 0xFF031831},
          {"pillBackground", night ? 0x73000000 : 0xCCFFFFFF}});
    auto commands = t.paint().draws();
    auto layout = masjidMapLayout(viewId);
    ASSERT_TRUE(layout && layout->name);
    auto name = std::find_if(commands.begin(), commands.end(), [](const ui::DrawCommand& d) {
      return d.op == ui::DrawOp::paragraph && d.text.find("Masjid wa Markaz") != std::string::npos;
    });
    ASSERT_NE(name, commands.end());
    ASSERT_GE(name - commands.begin(), 2);
    const ui::DrawCommand& ground = *(name - 2);
    ASSERT_EQ(ground.op, ui::DrawOp::rrect);
    EXPECT_EQ(ground.rrect.rect, *layout->name);
    EXPECT_EQ(ground.paint.color.alpha(), 255) << "an opaque plate";
    EXPECT_EQ((name - 1)->paint.color, ui::Color(night ? 0x73000000 : 0xCCFFFFFF))
        << "the pill's colour over it";
    EXPECT_EQ(name->paragraph->lines.size(), 1u);
    EXPECT_NE(name->paragraph->lines[0].text.find("\u2026"), std::string::npos)
        << name->paragraph->lines[0].text;
    // Drawn last: nothing of the map (the dot, the route, the fade) is over it.
    EXPECT_EQ(name + 1, commands.end());
    TearDown();
  }
}

TEST(MasjidMapFigures, TimesFromTheDistance) {
  EXPECT_EQ(MasjidMapFigures::duration(12.4, "min", "hr"), "12 min");
  EXPECT_EQ(MasjidMapFigures::duration(65, "min", "hr"), "1 hr 5 min");
  EXPECT_EQ(MasjidMapFigures::duration(120, "Min.", "Std."), "2 Std.");
  EXPECT_EQ(MasjidMapFigures::duration(0.2, "min", "hr"), "1 min");
  EXPECT_DOUBLE_EQ(MasjidMapFigures::walkingMinutes(5), 60);
  EXPECT_DOUBLE_EQ(MasjidMapFigures::drivingMinutes(15), 32);
  EXPECT_EQ(MasjidMapFigures::label("{duration} walk", "12 min"), "12 min walk");
  EXPECT_EQ(MasjidMapFigures::label("à pied", "12 min"), "à pied");
}

}  // namespace
}  // namespace host
