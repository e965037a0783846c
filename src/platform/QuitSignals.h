// SIGTERM, SIGINT and SIGHUP (logout, kill, Ctrl+C) as a call on the thread that made the
// watcher, from its event loop, so the program can end as its own exit command ends it. The
// signal handler only writes the signal's number to a pipe that a socket notifier reads: no Qt
// runs inside it.
#pragma once
#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

class TQuitSignals {
 public:
  // One watcher at a time. A signal that was ignored when the watcher was made (a program
  // started with nohup ignores SIGHUP) stays ignored.
  explicit TQuitSignals(std::function<void(int signal)> onSignal);
  ~TQuitSignals();  // the signals are handled as before again
  TQuitSignals(const TQuitSignals&) = delete;
  TQuitSignals& operator=(const TQuitSignals&) = delete;

  static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

 private:
  void Read();

  std::function<void(int)> onSignal_;
  int pipe_[2] = {-1, -1};
  struct sigaction before_[3] = {};
  bool installed_[3] = {};
  std::unique_ptr<QSocketNotifier> notifier_;
};
