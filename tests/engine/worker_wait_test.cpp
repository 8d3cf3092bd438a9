// Waiting for work behind the frames: what the worker has not begun is made by the one who needs
// it, and an idle-class worker that has begun it runs at normal priority while it is waited for.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/idle_worker.h"
#include "platform/picture_preparer.h"
#include "platform/texture.h"

namespace qm {
namespace {

int policyOf(std::thread& t) {
  int policy = -1;
  sched_param p{};
  pthread_getschedparam(t.native_handle(), &policy, &p);
  return policy;
}

TEST(PicturePreparer, OneTheWorkerHasNotBegunIsMadeByTheTaker) {
  PicturePreparer preparer;
  std::promise<void> started, release;
  std::shared_future<void> released = release.get_future().share();
  auto older = std::make_shared<Texture>();
  auto wanted = std::make_shared<Texture>();
  preparer.prepare("older", [&, released] {
    started.set_value();
    // Bounded only so that a taker that waits behind it fails instead of hanging.
    released.wait_for(std::chrono::seconds(20));
    return older;
  });
  started.get_future().wait();
  std::thread::id madeOn;
  preparer.prepare("wanted", [&] {
    madeOn = std::this_thread::get_id();
    return wanted;
  });
  EXPECT_EQ(preparer.take("wanted"), wanted);
  EXPECT_EQ(madeOn, std::this_thread::get_id());
  release.set_value();
  // Taken once: nothing is left under either key, and the older one is let go when it lands.
  EXPECT_FALSE(preparer.settle("wanted"));
  EXPECT_EQ(preparer.take("wanted"), nullptr);
  EXPECT_EQ(preparer.take("older"), nullptr);
}

TEST(PicturePreparer, OneBeingMadeIsWaitedForAndTakenOnce) {
  PicturePreparer preparer;
  std::promise<void> started;
  auto made = std::make_shared<Texture>();
  std::thread::id madeOn;
  preparer.prepare("p", [&] {
    madeOn = std::this_thread::get_id();
    started.set_value();
    return made;
  });
  started.get_future().wait();
  EXPECT_EQ(preparer.take("p"), made);
  EXPECT_NE(madeOn, std::this_thread::get_id());
  EXPECT_EQ(preparer.take("p"), nullptr);
}

TEST(HurryWhileWaiting, RaisesAnIdleThreadUntilTheLastWaitEndsAndNeverLowersANormalOne) {
  std::promise<void> idle, done, normalDone;
  std::thread worker([&, f = done.get_future()]() mutable {
    runOnlyWhenIdle();
    idle.set_value();
    f.wait();
  });
  std::thread normal([f = normalDone.get_future()]() mutable { f.wait(); });
  idle.get_future().wait();
  ASSERT_EQ(policyOf(worker), SCHED_IDLE);
  {
    HurryWhileWaiting outer(worker.native_handle());
    if (!outer.hurried()) {
      done.set_value();
      normalDone.set_value();
      worker.join();
      normal.join();
      GTEST_SKIP() << "this process may not raise a thread's priority";
    }
    EXPECT_EQ(policyOf(worker), SCHED_OTHER);
    {
      HurryWhileWaiting inner(worker.native_handle());
      EXPECT_TRUE(inner.hurried());
    }
    EXPECT_EQ(policyOf(worker), SCHED_OTHER) << "lowered while another wait still hurries it";
    HurryWhileWaiting onNormal(normal.native_handle());
    EXPECT_FALSE(onNormal.hurried());
  }
  EXPECT_EQ(policyOf(worker), SCHED_IDLE);
  EXPECT_EQ(policyOf(normal), SCHED_OTHER);
  done.set_value();
  normalDone.set_value();
  worker.join();
  normal.join();
}

}  // namespace
}  // namespace qm
