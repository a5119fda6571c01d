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

namespace tessarin::testing {

inline ui::WidgetPtr inV9App(ui::WidgetPtr child, bool rtl = false, std::string lang = "en") {
  return ui::App({.home = ui::Directionality({.textDirection = rtl ? ui::TextDirection::rtl : ui::TextDirection::ltr,
                                              .child = std::move(child)}),
                  .locale = ui::Locale(lang),
                  .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                  .debugShowCheckedModeBanner = false});
}

class V9Test : public ::testing::Test {
 protected:
  void SetUp() override { Dimensions::resetForTesting(); }
  void TearDown() override { Dimensions::resetForTesting(); }
  // The design scale as on a screen `height` points high.
  static void screenHeight(double height) { Dimensions::setScreenHeight(height); }
};

}  // namespace tessarin::testing
