#include "tessarin/l10n/arabic_digits.h"

#include <gtest/gtest.h>

namespace tessarin {
namespace {

const ArabicDigits kIndic = ArabicDigits::arabicIndic;
const ArabicDigits kWestern = ArabicDigits::western;

TEST(ArabicDigits, RewritesEveryNumberAndNothingElse) {
  struct Case {
    const char* in;
    const char* indic;
  } cases[] = {
      {"100%", "\u0661\u0660\u0660\u066A"},
      {"1.6M+", "\u0661\u066B\u0666M+"},
      {"1,000,000", "\u0661\u066C\u0660\u0660\u0660\u066C\u0660\u0660\u0660"},
      {"(23:1-2)", "(\u0662\u0663:\u0661-\u0662)"},
      {"\u206823:1-2\u2069", "\u2068\u0662\u0663:\u0661-\u0662\u2069"},
      // The decimal point turns; the sentence's full stop, which no digit follows, stays.
      {"18.2°.", "\u0661\u0668\u066B\u0662°."},
      {"10, 15 or 20.", "\u0661\u0660, \u0661\u0665 or \u0662\u0660."},
      {"no figures here", "no figures here"},
      {"", ""},
      {"%5", "%\u0665"},
      {"16:47", "\u0661\u0666:\u0664\u0667"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kIndic.localize(c.in), c.indic) << c.in;
    // Western digits stay western; Arabic-Indic digits come back.
    EXPECT_EQ(kWestern.localize(c.in), c.in) << c.in;
    EXPECT_EQ(kWestern.localize(c.indic), c.in) << c.in;
  }
}

TEST(ArabicDigits, MixedScriptsAndBrokenTextPassThrough) {
  EXPECT_EQ(kWestern.localize("\u0661\u06622"), "122");
  EXPECT_EQ(kIndic.localize("\u0661\u06622"), "\u0661\u0662\u0662");
  // A separator of the other script inside a number is rewritten like its twin.
  EXPECT_EQ(kWestern.localize("1\u066B5"), "1.5");
  // Bytes that are no UTF-8, and a lone lead byte at the end, are left as they are.
  EXPECT_EQ(kIndic.localize("\xff"
                            "7\xd9"),
            "\xff\u0667\xd9");
}

TEST(ArabicDigits, NamesAndTheDeviceNumberingSystem) {
  EXPECT_EQ(ArabicDigits::fromNumberingSystem("arab"), ArabicDigits::arabicIndic);
  EXPECT_EQ(ArabicDigits::fromNumberingSystem("latn"), ArabicDigits::western);
  EXPECT_EQ(ArabicDigits::fromNumberingSystem(std::nullopt), ArabicDigits::western);
  EXPECT_EQ(kIndic.toString(), "ArabicDigits.arabicIndic");
  EXPECT_EQ(kWestern.toString(), "ArabicDigits.western");
}

TEST(ArabicDigits, TheSettingStartsWesternAndReportsChanges) {
  EXPECT_EQ(ArabicDigitSetting::current(), ArabicDigits::western);
  EXPECT_FALSE(ArabicDigitSetting::apply(ArabicDigits::western));
  EXPECT_TRUE(ArabicDigitSetting::apply(ArabicDigits::arabicIndic));
  EXPECT_EQ(ArabicDigitSetting::current(), ArabicDigits::arabicIndic);
  EXPECT_TRUE(ArabicDigitSetting::apply(ArabicDigits::western));
}

}  // namespace
}  // namespace tessarin
