// Waiting for a job on a thread of its own: the waiting thread's timers fire meanwhile, the job's
// calls back arrive there in order before the wait ends, and what the job throws reaches the waiter.
#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/Background.h"

TEST(Background, TheWaitingThreadRunsItsTimersWhileTheJobWorks) {
  const auto self = std::this_thread::get_id();
  std::thread::id jobThread;
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(20);
  RunAwayFromWindow(
      [&] {
        jobThread = std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
      },
      wiHeld);
  EXPECT_NE(jobThread, self);
  EXPECT_GE(ticks, 5) << "the timer did not fire while the job worked";
}

TEST(Background, CallsFromTheJobRunOnTheWaitingThreadInOrderBeforeTheWaitEnds) {
  const auto self = std::this_thread::get_id();
  std::vector<int> seen;
  bool allOnWaiter = true;
  RunAwayFromWindow(
      [&] {
        for (int i = 0; i < 1000; ++i)
          RunOnWaitingThread([&, i] {
            allOnWaiter = allOnWaiter && std::this_thread::get_id() == self;
            seen.push_back(i);
          });
      },
      wiHandled);
  ASSERT_EQ(seen.size(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(seen[i], i);
  EXPECT_TRUE(allOnWaiter);

  bool direct = false;
  RunOnWaitingThread([&] { direct = true; });
  EXPECT_TRUE(direct) << "outside a job the call runs at once";
}

TEST(Background, WhatTheJobThrowsReachesTheWaiter) {
  EXPECT_THROW(RunAwayFromWindow([] { throw std::runtime_error("no answer"); }, wiHeld), std::runtime_error);
  int after = 0;
  RunAwayFromWindow([&] { after = 1; }, wiHeld);
  EXPECT_EQ(after, 1);
}
