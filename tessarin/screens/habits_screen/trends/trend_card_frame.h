#pragma once
// What the tracker's trend cards share: the rounded navy card inset from the screen's sides,
// the small faint title indented from the leading side, and the new-feature picture at the
// top right. Sizes are design units (Dimensions).

#include <string>

#include "tessarin/utils/zandrel_colors.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin::trend_card {

inline constexpr ui::Color kAccent = ZandrelColor::peach;
inline constexpr ui::Color kRingAccent{0xFFFFBC91};
inline constexpr const char* kNewFeatureIcon = "assets/New_feature_icon.png";

// The card: `height` units tall, 24 in from both sides, radius 16, with `content` over it.
ui::WidgetPtr frame(double height, ui::WidgetPtr content);
// The title: font size 11 at 30 % white, 9 from the top and 2 above what follows, 20 from the
// leading side (`rtl`: the right).
ui::WidgetPtr title(const std::string& text, bool rtl, bool poppins = false);
// The new-feature picture, 15 units tall, for the card's top right corner (a stack child).
ui::WidgetPtr newFeatureMark();
// Right to left: the ambient direction (the app sets it from the language).
bool isRightToLeft(ui::BuildContext& context);

}  // namespace tessarin::trend_card
