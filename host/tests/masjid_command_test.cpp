// `zandrel mosques` against servers that misbehave, each command its own process: a silent and
// a trickling service end within the client's 8 s, a plain address is never spoken to, and a
// damaged identity of the host's own service is made again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "host/tests/host_program.h"
#include "platform/testing/https_test_server.h"

namespace {

using host::testing::zandrel;
using platform::testing::HttpsTestServer;
using platform::testing::TestCertificates;
using platform::testing::TestRequest;
using platform::testing::TestResponse;

class MasjidCommandTest : public host::testing::FreshHomeTest {
 protected:
  MasjidCommandTest() : FreshHomeTest("masjid-command") {}
  // The settings that point the app's client at `url`, as a prefix of the command line.
  std::string serviceAt(const std::string& url, const std::string& caPem) const {
    const auto ca = dir / "service-ca.pem";
    std::ofstream(ca) << caPem;
    const std::string secret(48, 'a');
    return "ZANDREL_MASJID_TIMES_URL='" + url + "' ZANDREL_MASJID_TIMES_STAGING_URL='" + url +
           "' ZANDREL_MASJID_TIMES_SECRET=" + secret + " ZANDREL_MASJID_TIMES_STAGING_SECRET=" + secret +
           " ZANDREL_MASJID_TIMES_CA='" + ca.string() + "' ";
  }
};

// The real 8 s bound: both servers at once, so the wait is paid once.
TEST_F(MasjidCommandTest, NearbyFailsWithinNineSecondsAgainstASilentAndATricklingServer) {
  const auto certificates = TestCertificates::make();
  HttpsTestServer silent(certificates), trickling(certificates);
  silent.on("GET", "/v1/masjids/nearby", [](const TestRequest&) { return TestResponse{.body = "{}", .holdHead = true}; });
  // A byte every 200 ms: never a gap the idle bound would catch.
  trickling.on("GET", "/v1/masjids/nearby", [](const TestRequest&) {
    return TestResponse{.body = std::string(2000, ' ') + R"({"data":{"masjids":[]}})",
                        .trickleEvery = std::chrono::milliseconds(200)};
  });
  struct Timed {
    host::testing::Run run;
    std::chrono::steady_clock::duration took;
  };
  auto ask = [this](std::string env) {
    const auto start = std::chrono::steady_clock::now();
    auto run = zandrel("mosques nearby --lat 51.5 --lon -0.1", env);
    return Timed{run, std::chrono::steady_clock::now() - start};
  };
  auto a = std::async(std::launch::async, ask, serviceAt(silent.url(""), certificates.caPem));
  auto b = std::async(std::launch::async, ask, serviceAt(trickling.url(""), certificates.caPem));
  for (auto* f : {&a, &b}) {
    const Timed t = f->get();
    EXPECT_EQ(t.run.code, 1) << t.run.out;
    EXPECT_EQ(t.run.out, "zandrel mosques: request failed: deadline: No whole answer within 8000 ms\n");
    EXPECT_LT(t.took, std::chrono::seconds(9));
  }
  EXPECT_EQ(silent.requests().size(), 1u);
  EXPECT_EQ(trickling.requests().size(), 1u);
  silent.release();
  trickling.release();
}

// The app secret never goes out in clear, not even to this machine.
TEST_F(MasjidCommandTest, APlainAddressIsRefusedBeforeAnythingConnects) {
  platform::testing::PlainLoopbackPort plain;
  auto r = zandrel("mosques search noor", serviceAt(plain.url(""), "unused"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "zandrel mosques: request failed: invalidRequest: Only https URLs are allowed for this request\n");
  EXPECT_FALSE(plain.knocked());
}

// The host's own service over a data directory whose identity was damaged: set aside, made
// again, and every verb goes on.
TEST_F(MasjidCommandTest, ADamagedIdentityIsMadeAgain) {
  ASSERT_EQ(zandrel("mosques search noor").code, 0);
  const auto service = dir / "masjid-service";
  struct Case {
    const char* file;
    bool directory;
  } cases[] = {{"ca.pem", false}, {"ca-key.pem", false}, {"ca.pem", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::filesystem::remove(service / c.file);
    if (c.directory) {
      std::filesystem::create_directory(service / c.file);
    } else {
      std::ofstream(service / c.file) << "-----BEGIN garbage";
    }
    auto r = zandrel("mosques search noor");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Noor"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(service / c.file));
  }
}

}  // namespace
