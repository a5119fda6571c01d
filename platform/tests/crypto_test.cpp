/*
 * Holds the digest, comparison and random-id helpers of platform/crypto.h to fixed answers and
 * forms. The one-shot digest is checked against literal values, and the incremental hasher must
 * reach one of those same values. The file digest is then compared with the one-shot result, so it
 * proves little while the first test fails.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "platform/crypto.h"
#include "platform/tests/test_support.h"

namespace platform {
namespace {

TEST(Sha256, StandardTestVectors) {
  struct Case {
    std::string input, digest;
  };
  // The 56-byte message needs a second block for its padding alone: 56 + 1 marker byte + 8 length
  // bytes = 65, one past the 64-byte block.
  const std::vector<Case> cases = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // A failure prints the input's length, since one input is a million bytes long.
  for (const auto& c : cases) EXPECT_EQ(sha256Hex(c.input), c.digest) << c.input.size();

  // In pieces, split where a block boundary is not.
  Sha256 h;
  // 31 bytes, then 25: the hasher must keep the partial block between calls and go on at offset
  // 31.
  h.update("abcdbcdecdefdefgefghfghighijhij");
  h.update("kijkljklmklmnlmnomnopnopq");
  EXPECT_EQ(toHex(h.finish()), cases[2].digest);
}

class Sha256File : public test::DataDirTest {};

TEST_F(Sha256File, DigestOfAFileAndOfNoFile) {
  auto file = dataDir() / "part.ott";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is hashed.
  std::ofstream(file, std::ios::binary) << std::string(200000, 'a');
  EXPECT_EQ(sha256HexOfFile(file), sha256Hex(std::string(200000, 'a')));
  // A missing file gives no value, which keeps it apart from an empty file and its valid digest.
  EXPECT_FALSE(sha256HexOfFile(dataDir() / "missing.ott").has_value());
}

// Still exact equality: a prefix, a repeat of the secret, a change of case or one byte more
// or less is another text.
TEST(ConstantTimeEquals, OnlyTheSameBytesAreEqual) {
  // The last case passes its lengths: built from the bare literals, both views would end at the
  // NUL and be equal.
  struct Case {
    std::string_view secret, typed;
    bool equal;
  } cases[] = {
      {"abcdef123456", "abcdef123456", true},
      {"abcdef123456", "abcdef12345", false},
      {"abcdef123456", "abcdef1234567", false},
      {"abcdef123456", "abcdef123456abcdef123456", false},
      {"abcdef123456", "ABCDEF123456", false},
      {"abcdef123456", "bbcdef123456", false},
      {"abcdef123456", "abcdef123457", false},
      {"abcdef123456", "", false},
      {"", "x", false},
      {"", "", true},
      {std::string_view("a\0b", 3), std::string_view("a\0c", 3), false},
  };
  for (const auto& c : cases) EXPECT_EQ(constantTimeEquals(c.secret, c.typed), c.equal) << c.secret << " / " << c.typed;
}

TEST(Uuid, Version4InTheUsualForm) {
  // The fixed 4 is the version; [89ab] is a digit whose top two bits are 10, the variant.
  const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    auto id = uuidV4();
    ASSERT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  // The set drops duplicates, so one repeated id would leave 999.
  EXPECT_EQ(seen.size(), 1000u);
  EXPECT_EQ(randomBytes(33).size(), 33u);
}

}  // namespace
}  // namespace platform
