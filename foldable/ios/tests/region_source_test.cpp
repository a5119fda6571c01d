// The region sources: the system's regions per kind, division first, each looked up lazily,
// and the signature that tells one layout's regions from the last.
#include "foldable/ios/region_source.h"

#include "foldable/ios/foldable_source_factory.h"
#include "foldable/ios/tests/native_fixture.h"

namespace foldable::native::testing {
namespace {

using namespace platform::objc;
using Kind = platform::FoldableHost::Region::Kind;

// The expected strings pin the format: kind, active flag and the four frame numbers, with regions
// joined by a bar. No regions gives an empty text, so it differs from any layout that has one.
TEST(RegionSignatureTest, KindActiveAndFrame) {
  EXPECT_EQ(regionSignature({}), "");
  EXPECT_EQ(regionSignature({{FoldableRegionKind::division, {0, 0, 390, 844}, true}}),
            "division:true:(0.0, 0.0, 390.0, 844.0)");
  // Whole numbers keep one decimal (390 gives 390.0), while 1e21 switches to exponent form and
  // gains no decimal.
  EXPECT_EQ(regionSignature({{FoldableRegionKind::division, {0, 400.5, 390, 20}, true},
                             {FoldableRegionKind::occlusion, {-1, 0.1, 1e21, 0}, false}}),
            "division:true:(0.0, 400.5, 390.0, 20.0)|occlusion:false:(-1.0, 0.1, 1e+21, 0.0)");
  // Any move changes it.
  EXPECT_NE(regionSignature({{FoldableRegionKind::division, {0, 400, 390, 20}, true}}),
            regionSignature({{FoldableRegionKind::division, {0, 400.000001, 390, 20}, true}}));
  // Each kind, unknown included, must survive the trip to its raw text and back.
  for (auto k : {FoldableRegionKind::division, FoldableRegionKind::occlusion, FoldableRegionKind::unknown})
    EXPECT_EQ(foldableRegionKind(rawValue(k)), k);
  // The match is case-sensitive, and a text that fits no kind gives no value rather than the
  // unknown kind.
  EXPECT_EQ(foldableRegionKind("Division"), std::nullopt);
}

class RegionSourceTest : public NativeTest {};

// The factory decides when it is called: a source made before the host is installed stays the
// unsupported one and keeps answering with nothing, and only a source made afterwards reads the
// system.
TEST_F(RegionSourceTest, WithoutTheInterfaceThereAreNone) {
  auto source = FoldableSourceFactory::makeRegionSource();
  EXPECT_TRUE(std::dynamic_pointer_cast<UnsupportedRegionSource>(source));
  host.install();
  host.setRegions({{Kind::division, true, {0, 0, 390, 844}}});
  EXPECT_TRUE(source->regions(showScreen()).empty());
  EXPECT_TRUE(std::dynamic_pointer_cast<RuntimeRegionSource>(FoldableSourceFactory::makeRegionSource()));
}

TEST_F(RegionSourceTest, DivisionFirstThenOcclusion) {
  host.install();
  // Occlusion is set first on purpose, so the order of the result can't come from the order of the
  // input. Within the division kind the given order must hold (400 before 500), and inactive
  // regions are reported too.
  host.setRegions({{Kind::occlusion, false, {1, 2, 3, 4}},
                   {Kind::division, true, {0, 400, 390, 20}},
                   {Kind::division, false, {0, 500, 390, 20}}});
  RuntimeRegionSource source;
  auto regions = source.regions(showScreen());
  ASSERT_EQ(regions.size(), 3u);
  EXPECT_EQ(regions[0], (FoldableRegion{FoldableRegionKind::division, {0, 400, 390, 20}, true}));
  EXPECT_EQ(regions[1], (FoldableRegion{FoldableRegionKind::division, {0, 500, 390, 20}, false}));
  EXPECT_EQ(regions[2], (FoldableRegion{FoldableRegionKind::occlusion, {1, 2, 3, 4}, false}));
}

// A system of the test's own: only the occlusion kind at first, region objects of every shape.
TEST_F(RegionSourceTest, WhatTheSystemGivesIsReadAsItCan) {
  auto& rt = platform::ObjectRuntime::instance();
  auto root = NSClassFromString("NSObject");
  auto kinds = rt.registerClass("UIViewReservedRegionKind", root);
  // Kind objects of another class: the kinds' metaclass keeps them.
  auto occlusion = std::make_shared<Object>(root);
  // Made now but not reachable yet: the class answers for its division kind only once the selector
  // is added further down.
  auto division = std::make_shared<Object>(root);
  kinds->metaclass()->addMethod(NSSelectorFromString("occlusionRegionKind"),
                                [occlusion](const Id&, Selector, std::span<const Value>) { return Value(Id(occlusion)); },
                                "@16@0:8");
  // Declares a frame but no active flag, so its regions test the rule for a missing flag;
  // FlaggedRegion inherits the frame and adds the flag.
  auto plain = rt.registerClass("PlainRegion", root);
  plain->addProperty("frame");
  auto flagged = rt.registerClass("FlaggedRegion", plain);
  flagged->addProperty("active");
  auto region = [](ClassRef cls, std::optional<Rect> frame, Id active = nullptr) {
    auto r = std::make_shared<Object>(std::move(cls));
    if (frame) r->setStoredValue("frame", BoxedRect::make(*frame));
    if (active) r->setStoredValue("active", active);
    return Id(r);
  };
  auto frameless = std::make_shared<Object>(root);
  frameless->setStoredValue("frame", BoxedRect::make({1, 1, 1, 1}));  // neither declared nor answered
  // The reverse case of the frameless object: the property is declared, but its value is a number
  // and not a rectangle.
  auto notARect = region(plain, std::nullopt);
  notARect->setStoredValue("frame", Number::make(1));
  // Records the options argument of each query, which shows both how often and in what order the
  // source asks.
  std::vector<unsigned> options;
  rt.requireClass("UIView")->addMethod(
      NSSelectorFromString("reservedRegionsOfKind:options:"),
      [&](const Id&, Selector, std::span<const Value> args) -> Value {
        options.push_back(unsigned(*args[1].scalar()));
        if (args[0].object() == division) return Array::make({region(plain, Rect{0, 400, 390, 20})});
        // Five objects go in and three regions must come out: the last two have no readable frame
        // and are dropped without spoiling the rest.
        return Array::make({region(plain, Rect{0, 0, 0, 30}), region(plain, Rect{0, 0, 5, 30}),
                            region(flagged, Rect{0, 0, 5, 30}, Number::make(0)), frameless, notARect});
      },
      "@32@0:8@16Q24");
  RuntimeRegionSource source;
  auto view = showScreen();
  auto regions = source.regions(view);
  ASSERT_EQ(regions.size(), 3u);
  // Without a flag the size decides: {0, 0, 0, 30} has no width and is inactive, while {0, 0, 5,
  // 30} is active.
  EXPECT_EQ(regions[0], (FoldableRegion{FoldableRegionKind::occlusion, {0, 0, 0, 30}, false}));  // no flag, no width
  EXPECT_TRUE(regions[1].isActive);                                                             // no flag, a size
  // Same frame as the region before it, so only the stored flag of 0 can make it inactive: a flag
  // wins over the size.
  EXPECT_FALSE(regions[2].isActive);                                                            // its flag
  // One query only, with options 0 for occlusion. A kind the system doesn't offer is not asked
  // for.
  EXPECT_EQ(options, std::vector<unsigned>{0});

  // The division kind found later is used from then on.
  kinds->metaclass()->addMethod(NSSelectorFromString("divisionRegionKind"),
                                [division](const Id&, Selector, std::span<const Value>) { return Value(Id(division)); },
                                "@16@0:8");
  // The same source is used again, so a kind lookup that failed must not be remembered as final.
  regions = source.regions(view);
  // One division region plus the three occlusion regions from before.
  ASSERT_EQ(regions.size(), 4u);
  EXPECT_EQ(regions[0].kind, FoldableRegionKind::division);
  // The first 0 is left from the earlier call; this call adds 1 for division and then 0 for
  // occlusion, so the two kinds are queried with different options.
  EXPECT_EQ(options, (std::vector<unsigned>{0, 1, 0}));

  // A result that is no list of objects gives nothing for that kind.
  rt.requireClass("UIView")->addMethod(NSSelectorFromString("reservedRegionsOfKind:options:"),
                                       [](const Id&, Selector, std::span<const Value>) { return Value(1); }, "");
  // The replaced method returns a plain number for both kinds, so both come back empty and nothing
  // is thrown.
  EXPECT_TRUE(source.regions(view).empty());
}

}  // namespace
}  // namespace foldable::native::testing
