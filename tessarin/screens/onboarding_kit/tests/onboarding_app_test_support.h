#pragma once
// What the v9 components' tests share: the app around a view (English or another catalogue
// language, either direction) and a design height put back after each case.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/app.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"

namespace tessarin::testing {

inline ui::WidgetPtr inV9App(ui::WidgetPtr child, bool rtl = false, std::string lang = "en") {
  return ui::App({.home = ui::Directionality({.textDirection = rtl ? ui::TextDirection::rtl : ui::TextDirection::ltr,
                                              .child = std::move(child)}),
                  .locale = ui::Locale(lang),
                  .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                  .debugShowCheckedModeBanner = false});
}

// A demo in a box `w` × `h` of the app, with the platform's reduced-motion request or not.
inline ui::WidgetPtr inDemoBox(ui::WidgetPtr demo, double w, double h, bool reduceMotion = false, bool rtl = false,
                               std::string lang = "en") {
  return inV9App(ui::Builder([=](ui::BuildContext& c) -> ui::WidgetPtr {
                   auto data = ui::MediaQuery::of(c);
                   data.disableAnimations = reduceMotion;
                   return ui::MediaQuery({.data = data, .child = ui::Center({.child = ui::SizedBox({.width = w, .height = h, .child = demo})})});
                 }),
                 rtl, lang);
}

class V9Test : public ::testing::Test {
 protected:
  void SetUp() override { Dimensions::resetForTesting(); }
  void TearDown() override { Dimensions::resetForTesting(); }
  // The design scale as on a screen `height` points high.
  static void screenHeight(double height) { Dimensions::setScreenHeight(height); }
};

}  // namespace tessarin::testing
