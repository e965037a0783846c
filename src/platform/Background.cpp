#include "platform/Background.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <exception>
#include <thread>

namespace {
// In a job's thread: the object of the waiting thread that receives its calls.
thread_local QObject* waiter = nullptr;
}  // namespace

void RunAwayFromWindow(const std::function<void()>& job, TWaitInput input) {
  QEventLoop loop;
  QObject receiver;
  std::exception_ptr failure;
  std::thread worker([&] {
    waiter = &receiver;
    try {
      job();
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued behind the job's own calls, so those have all run when the wait ends.
    QMetaObject::invokeMethod(&receiver, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec(input == wiHeld ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
  worker.join();
  // The loop may have been ended early (the application quits): the job's calls still run.
  QCoreApplication::sendPostedEvents(&receiver, QEvent::MetaCall);
  if (failure) std::rethrow_exception(failure);
}

void RunOnWaitingThread(std::function<void()> fn) {
  if (!waiter) {
    fn();
    return;
  }
  QMetaObject::invokeMethod(waiter, std::move(fn), Qt::QueuedConnection);
}
