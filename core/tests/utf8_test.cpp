#include <gtest/gtest.h>

#include <string>

#include "core/utf8.h"

namespace core {
namespace {

TEST(Utf8, ValidityAndRepair) {
  struct Case {
    std::string bytes;
    bool valid;
    std::string repaired;
  };
  const std::string r = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"", true, ""},
      {"Kuala Lumpur", true, "Kuala Lumpur"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x95\x8C", true, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x95\x8C"},  // é € 🕌
      {"a\xC0\x80" "b", false, "a" + r + r + "b"},            // overlong: each byte on its own
      {"\xE0\x80\x80", false, r + r + r},                      // overlong three-byte form
      {"\xED\xA0\x80", false, r + r + r},                      // an encoded surrogate
      {"\xF4\x90\x80\x80", false, r + r + r + r},              // above U+10FFFF
      {"\xE2\x82" "x", false, r + "x"},                        // a truncated sequence is one U+FFFD
      {"\xF0\x9F\x95", false, r},                              // cut off at the end
      {"\x80\xBF", false, r + r},                              // lone continuation bytes
      {"\xFF", false, r},
      // Around the eight-byte ASCII runs: faults and sequences on and across their edges.
      {"12345678\xFF", false, "12345678" + r},
      {"1234567\xC3\xA9" "12345678", true, "1234567\xC3\xA9" "12345678"},
      {"abcdefghijklmno\xE2\x82", false, "abcdefghijklmno" + r},
      {"abcdefgh\xF0\x9F\x95\x8C" "abcdefgh" "\xED\xA0\x80", false, "abcdefgh\xF0\x9F\x95\x8C" "abcdefgh" + r + r + r},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(utf8Repaired(c.bytes), c.repaired) << c.bytes;
  }
}

TEST(Utf8, AppendsEachLength) {
  std::string out;
  for (char32_t cp : {U'A', U'\u00E9', U'\u20AC', U'\U0001F54C'}) appendUtf8(out, cp);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x95\x8C");
  out.clear();
  appendUtf8(out, 0xD800);  // a surrogate keeps its own three bytes
  EXPECT_EQ(out, "\xED\xA0\x80");
  EXPECT_FALSE(isValidUtf8(out));
}

}  // namespace
}  // namespace core
