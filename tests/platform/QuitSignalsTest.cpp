// The quit signals as calls from the event loop: each of SIGTERM, SIGINT and SIGHUP, a signal
// ignored before, and the handling as before once the watcher is gone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <csignal>

#include <vector>

#include "platform/QuitSignals.h"

namespace {

void (*HandlerOf(int signal))(int) {
  struct sigaction now {};
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

// Runs the event loop until seen holds n calls, at most two seconds.
void AwaitCalls(const std::vector<int>& seen, std::size_t n) {
  const QDeadlineTimer deadline(2000);
  while (seen.size() < n && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

TEST(QuitSignals, EachSignalIsCalledFromTheEventLoop) {
  for (const int signal : TQuitSignals::kSignals) {
    SCOPED_TRACE(signal);
    std::vector<int> seen;
    {
      TQuitSignals watcher([&](int s) { seen.push_back(s); });
      ASSERT_EQ(raise(signal), 0);
      EXPECT_TRUE(seen.empty()) << "never inside the handler";
      AwaitCalls(seen, 1);
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0], signal);
      QCoreApplication::processEvents();
      EXPECT_EQ(seen.size(), 1u);
    }
    EXPECT_EQ(HandlerOf(signal), SIG_DFL) << "handled as before";
  }
}

TEST(QuitSignals, ASignalIgnoredBeforeStaysIgnored) {
  std::signal(SIGHUP, SIG_IGN);
  std::vector<int> seen;
  {
    TQuitSignals watcher([&](int s) { seen.push_back(s); });
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
    ASSERT_EQ(raise(SIGHUP), 0);
    ASSERT_EQ(raise(SIGTERM), 0);
    AwaitCalls(seen, 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], SIGTERM);
  }
  EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
  std::signal(SIGHUP, SIG_DFL);
}
