// The flag image service on the loopback over the set-up's pictures and certificate: what it
// serves, what it refuses, and that only a client pinned to its certificate gets through.
#include "host/flag_image_service.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/http.h"
#include "platform/settings.h"
#include "platform/tls_certificates.h"

namespace {

using host::FlagImageService;

std::string pinnedPem() {
  auto file = FlagImageService::setUpDirectory() / "tls" / "cert.pem";
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return {};
  std::string out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  std::fclose(f);
  return out;
}

platform::HttpResponse get(const FlagImageService& service, const std::string& path,
                           platform::CurlHttpClient::Options trust) {
  return platform::CurlHttpClient::perform({.url = service.url() + path, .followRedirects = false}, trust);
}

uint32_t bigEndian(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

TEST(FlagImageService, ServesTwoLetterFlagsAt32By24) {
  FlagImageService service({.directory = FlagImageService::setUpDirectory()});
  auto response = get(service, "/32x24/gb.png", {.pinnedPem = pinnedPem()});
  ASSERT_EQ(response.status, 200);
  ASSERT_GT(response.body.size(), 24u);
  EXPECT_EQ(response.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(bigEndian(response.body, 16), 32u);  // IHDR width
  EXPECT_EQ(bigEndian(response.body, 20), 24u);  // and height
  EXPECT_EQ(response.header("content-type"), std::optional<std::string>("image/png"));
}

TEST(FlagImageService, AnythingButAKnownLowerCaseCodeIsNotFound) {
  FlagImageService service({.directory = FlagImageService::setUpDirectory()});
  for (const char* path : {"/32x24/GB.png", "/32x24/gbr.png", "/32x24/g.png", "/32x24/q1.png", "/32x24/gb.svg",
                           "/64x48/gb.png", "/32x24/%2e%2e.png", "/32x24/../tls/key.pem", "/tls/key.pem", "/"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(get(service, path, {.pinnedPem = pinnedPem()}).status, 404);
  }
}

TEST(FlagImageService, OnlyAClientPinnedToItsCertificateConnects) {
  FlagImageService service({.directory = FlagImageService::setUpDirectory()});
  // The system's trust does not know a certificate made on this machine.
  EXPECT_THROW(get(service, "/32x24/gb.png", {}), platform::HttpError);
  // Another certificate pinned is no better, nor is another authority added.
  auto other = platform::TlsAuthority::make("Another", 1);
  EXPECT_THROW(get(service, "/32x24/gb.png", {.pinnedPem = other.certPem}), platform::HttpError);
  EXPECT_THROW(get(service, "/32x24/gb.png", {.extraCaPem = other.certPem}), platform::HttpError);
  EXPECT_EQ(get(service, "/32x24/gb.png", {.pinnedPem = pinnedPem()}).status, 200);
}

TEST(FlagImageService, TheHostPointsTheSettingsAtItUnlessOneIsSet) {
  unsetenv(FlagImageService::kUrlSetting);
  unsetenv(FlagImageService::kCertificateSetting);
  platform::Settings::reload();
  {
    auto service = FlagImageService::startUnlessConfigured();
    ASSERT_TRUE(service);
    EXPECT_EQ(platform::Settings::get(FlagImageService::kUrlSetting), service->url());
    EXPECT_EQ(platform::Settings::get(FlagImageService::kCertificateSetting), service->certificateFile().string());
    // Set now: a second start runs nothing.
    EXPECT_FALSE(FlagImageService::startUnlessConfigured());
  }
  unsetenv(FlagImageService::kUrlSetting);
  unsetenv(FlagImageService::kCertificateSetting);
  platform::Settings::reload();
}

}  // namespace
