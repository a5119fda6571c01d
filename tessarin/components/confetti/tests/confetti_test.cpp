/*
 * Checks the two free functions behind the confetti, the throw and the stepping, as plain
 * arithmetic without a widget or an animation.
 */
#include "tessarin/components/confetti/confetti.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace tessarin {
namespace {

ConfettiSettings finalPage() {
  ConfettiSettings s;
  s.colors = {ui::Color(0xFFF6F6F6), ui::Color(0xFFF3BE97), ui::Color(0xFFEE9475), ui::Color(0xFF71708A)};
  return s;
}

TEST(ConfettiTest, ABurstThrowsEveryPieceWithinItsBoundsAndASeedRepeatsIt) {
  const auto s = finalPage();
  const auto pieces = confettiBurst(s, 7);
  ASSERT_EQ(pieces.size(), 50u);
  std::set<uint32_t> colours;
  for (const auto& p : pieces) {
    const double force = std::hypot(p.velocity.dx, p.velocity.dy);
    // The force is recovered from its cosine and sine parts, so rounding may push it just past a
    // bound.
    EXPECT_GE(force, 5 - 1e-9);
    EXPECT_LE(force, 20 + 1e-9);
    EXPECT_GE(p.size.width, 20);
    EXPECT_LE(p.size.width, 30);
    EXPECT_GE(p.size.height, 10);
    EXPECT_LE(p.size.height, 15);
    colours.insert(p.color.value());
  }
  // Colours are dealt by index, so 50 pieces are sure to use all 4.
  EXPECT_EQ(colours.size(), 4u);
  const auto again = confettiBurst(s, 7);
  EXPECT_EQ(again[13].velocity, pieces[13].velocity);
  EXPECT_NE(confettiBurst(s, 8)[13].velocity, pieces[13].velocity);
}

TEST(ConfettiTest, EachFrameTheAirSlowsAPieceAndGravityPullsItDown) {
  const auto s = finalPage();
  std::vector<ConfettiPiece> pieces(1);
  pieces[0].velocity = {10, -10};
  advanceConfetti(pieces, s, 1);
  EXPECT_DOUBLE_EQ(pieces[0].velocity.dx, 9.5);
  // Drag applies before gravity: -10 × 0.95 + 0.3 = -9.2, and the position then moves by that new
  // velocity.
  EXPECT_DOUBLE_EQ(pieces[0].velocity.dy, -9.5 + 0.3);
  EXPECT_DOUBLE_EQ(pieces[0].position.dy, -9.2);
  // In the end every piece falls at gravity ÷ drag per frame.
  advanceConfetti(pieces, s, 600);
  // The speed settles where v = 0.95v + 0.3, which is 6.
  EXPECT_NEAR(pieces[0].velocity.dy, 0.3 / 0.05, 1e-6);
  EXPECT_NEAR(pieces[0].velocity.dx, 0, 1e-9);
}

}  // namespace
}  // namespace tessarin
