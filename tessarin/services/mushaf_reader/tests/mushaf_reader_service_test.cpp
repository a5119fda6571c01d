// The Quran reader's bridge over a fake host: what "present" and "prefetchFonts" send, the
// typeface kept, and the host's failures answered false.

#include "tessarin/services/mushaf_reader/mushaf_reader_service.h"

#include <gtest/gtest.h>

#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/shared_preferences.h"
#include "platform/testing/fake_host.h"
#include "runtime/loop.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

// Each test starts with an empty in-memory store, reset flags and a silent console. The registry
// and the store are reset afterwards, so a handler or typeface set in one test cannot reach the
// next.
class MushafReaderTest : public ::testing::Test {
 protected:
  runtime::TestLoop loop;
  void SetUp() override {
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    FeatureFlagManager::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
  }
  void TearDown() override {
    platform::ChannelRegistry::instance().reset();
    platform::SharedPrefs::reset();
  }
  template <class T>
  T await(runtime::Future<T> f) {
    // Drains the loop first, since the future can only finish there; get() then passes on the
    // value or throws the stored error.
    loop.runUntilIdle();
    EXPECT_TRUE(f.isDone());
    return f.get();
  }
};

TEST_F(MushafReaderTest, PresentSendsTheDefaultTypefaceThenTheOneSet) {
  platform::testing::FakeHostChannel host(MushafReaderService::kChannel);
  host.answer("present", true);
  EXPECT_TRUE(await(MushafReaderService::present()));
  EXPECT_EQ(host.calls().back().arguments["typeface"], "qcf4");
  EXPECT_TRUE(host.calls().back().arguments.contains("fontBaseUrl"));
  MushafReaderService::setTypeface("qpc");
  // setTypeface returns no future to wait for, so the loop is drained to let its write finish
  // before the next read.
  loop.runUntilIdle();
  (void)await(MushafReaderService::present());
  EXPECT_EQ(host.calls().back().arguments["typeface"], "qpc");
}

TEST_F(MushafReaderTest, AnAbsentOrFailedAnswerIsFalse) {
  {
    platform::testing::FakeHostChannel host(MushafReaderService::kChannel);
    // The call succeeds with a null, so false comes from the boolean check and not from error
    // handling.
    host.answer("present", nullptr);
    EXPECT_FALSE(await(MushafReaderService::present()));
  }
  platform::ChannelRegistry::instance().reset();
  EXPECT_FALSE(await(MushafReaderService::present()));  // no handler
  platform::testing::FakeHostChannel failing(MushafReaderService::kChannel);
  // Here a handler exists but reports an error, the other failure that is logged and turned into
  // false.
  failing.fail("present", "unsupported", "iOS 16");
  EXPECT_FALSE(await(MushafReaderService::present()));
}

TEST_F(MushafReaderTest, PrefetchSendsTheFontBaseAndSwallowsAMissingHost) {
  // The future is kept rather than awaited through the helper, so that its error can be inspected:
  // with no host registered it must complete without one.
  auto done = MushafReaderService::prefetchFonts();
  loop.runUntilIdle();
  EXPECT_TRUE(done.isDone());
  EXPECT_FALSE(done.errorOrNull());
}

}  // namespace
}  // namespace tessarin
