/*
 * Turns SIGTERM, SIGINT and SIGHUP into calls of onSignal_ from the event loop. OnSignal writes
 * one byte per signal into a non-blocking pipe, and a QSocketNotifier on the read end runs Read,
 * which hands each byte on. writeEnd is shared by the handler and the watcher, and it marks
 * whether a watcher exists.
 */
#include "platform/QuitSignals.h"

#include <QSocketNotifier>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace {

// Atomic because the handler reads it asynchronously; -1 means no watcher.
std::atomic<int> writeEnd{-1};

void OnSignal(int signal) {
  // write may change errno, and the interrupted code must find its own value again.
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // A full pipe already holds signals waiting to be read: losing a repeat is harmless.
  [[maybe_unused]] const ssize_t written = write(writeEnd.load(), &number, 1);
  errno = saved;
}

}  // namespace

TQuitSignals::TQuitSignals(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
  if (writeEnd.load() >= 0) throw std::logic_error("a second watcher of the quit signals");
  // Close-on-exec keeps the pipe out of started programs; non-blocking lets Read drain the pipe
  // until it is empty.
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("no pipe for the quit signals");
  writeEnd.store(pipe_[1]);
  notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Read(); });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART resumes system calls that the signal interrupted.
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) {
    // The previous action is saved first so that the destructor can restore it.
    sigaction(kSignals[i], nullptr, &before_[i]);
    // An ignored signal is left as it is and is not marked installed, so the destructor leaves it
    // alone.
    if (before_[i].sa_handler == SIG_IGN) continue;
    installed_[i] = sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

TQuitSignals::~TQuitSignals() {
  for (int i = 0; i < 3; ++i)
    if (installed_[i]) sigaction(kSignals[i], &before_[i], nullptr);
  notifier_.reset();
  // Cleared before the descriptors close, so a late signal cannot write into a reused descriptor.
  writeEnd.store(-1);
  close(pipe_[0]);
  close(pipe_[1]);
}

void TQuitSignals::Read() {
  unsigned char numbers[16];
  ssize_t n;
  // Reads until read returns 0 or fails once the pipe is empty, so several signals that arrived
  // together are all delivered.
  while ((n = read(pipe_[0], numbers, sizeof numbers)) > 0)
    for (ssize_t i = 0; i < n; ++i) onSignal_(numbers[i]);
}
