#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/future.h"
#include "runtime/loop.h"
#include "runtime/worker.h"

namespace runtime {
namespace {

TEST(Worker, ResultResumesOnTheLoopThread) {
  TestLoop loop;
  auto loopThread = std::this_thread::get_id();
  std::thread::id ranOn, resumedOn;
  auto job = [&]() -> Future<int> {
    int v = co_await runOnWorker([&ranOn] {
      ranOn = std::this_thread::get_id();
      return 21 * 2;
    });
    resumedOn = std::this_thread::get_id();
    co_return v;
  };
  auto f = job();
  loop.runUntilIdle();  // waits for the worker's post; no virtual time passes
  EXPECT_EQ(f.get(), 42);
  EXPECT_NE(ranOn, loopThread);
  EXPECT_EQ(resumedOn, loopThread);
}

// The way every database job is written: a lambda with a captured string, made inside the
// co_await. (g++ 12 destroyed such a temporary twice; the sanitizer build catches a relapse.)
TEST(Worker, ALambdaWithCapturesMadeInsideTheAwait) {
  TestLoop loop;
  Worker db("db");
  auto job = [&db](std::string key) -> Future<std::string> {
    auto size = co_await runOnWorker([key] { return key.size(); });
    std::string echoed = co_await db.run([key, size] { return key + " " + std::to_string(size); });
    co_return echoed;
  };
  auto f = job("a key long enough to live on the heap");
  loop.runUntilIdle();
  EXPECT_EQ(f.get(), "a key long enough to live on the heap 37");
}

TEST(Worker, ExceptionsComeBackAsErrors) {
  TestLoop loop;
  auto f = runOnWorker([]() -> std::string { throw std::runtime_error("worker failed"); });
  auto v = runOnWorker([] {});
  loop.runUntilIdle();
  EXPECT_THROW(f.get(), std::runtime_error);
  EXPECT_NO_THROW(v.get());
}

TEST(Worker, DedicatedWorkerRunsJobsInOrder) {
  TestLoop loop;
  Worker db("db");
  std::vector<int> order;  // touched only by the worker thread, read after the join below
  std::vector<Future<int>> results;
  for (int i = 0; i < 5; ++i) {
    results.push_back(db.run([&order, i] {
      order.push_back(i);
      return i * i;
    }));
  }
  loop.runUntilIdle();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(results[i].get(), i * i);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(Worker, LoopTeardownWaitsForOutstandingJobs) {
  auto job = std::make_shared<std::atomic<bool>>(false);
  {
    TestLoop loop;
    auto f = runOnWorker([job] { job->store(true); });
    (void)f;
  }  // destructor waits for the post, then drops it on this thread
  EXPECT_TRUE(job->load());
}

// A background job holds runUntilIdle only while the loop waits for background work (the
// default); its answer still lands when it comes, and the loop's end waits for it. A foreground
// job always holds.
TEST(Worker, BackgroundJobsHoldTheLoopOnlyWhileItWaitsForThem) {
  auto ended = std::make_shared<std::atomic<bool>>(false);
  Worker db("db");  // outlives the loop: only the loop's own end waits for the last job
  {
    TestLoop loop;
    EXPECT_TRUE(loop.waitsForBackground());
    loop.setWaitsForBackground(false);
    std::promise<void> first;
    auto background = db.run([gate = first.get_future().share()] { gate.wait(); return 1; }, true);
    loop.runUntilIdle();  // returns with the job still out
    EXPECT_FALSE(background.isDone());
    first.set_value();
    auto foreground = db.run([] { return 2; });
    loop.runUntilIdle();  // the foreground job, queued behind it, holds until both are done
    EXPECT_EQ(foreground.get(), 2);
    EXPECT_EQ(background.get(), 1);

    auto last = std::make_shared<std::promise<void>>();
    auto late = db.run([gate = last->get_future().share(), ended] { gate.wait(); ended->store(true); }, true);
    loop.runUntilIdle();
    EXPECT_FALSE(late.isDone());
    std::thread([last] { last->set_value(); }).detach();
  }  // the loop's end waits for the background job too
  EXPECT_TRUE(ended->load());
}

// A worker's last signal races the loop's teardown: the loop may be freed the moment its count
// of outside jobs reaches zero (ThreadSanitizer sees the signal on a destroyed condition
// variable if it comes after the lock is released).
TEST(Worker, ATeardownRightAfterTheLastJobUsesNoFreedLoop) {
  std::atomic<int> ran{0};
  for (int i = 0; i < 200; ++i) {
    auto loop = std::make_unique<TestLoop>();
    auto f = runOnWorker([&ran] { ran.fetch_add(1); });
    (void)f;
    loop.reset();
  }
  EXPECT_EQ(ran.load(), 200);
}

}  // namespace
}  // namespace runtime
