// Blocking work kept off the window thread: the caller waits for a job that runs on a thread of its
// own while the caller's event loop goes on (windows repaint, timers fire), and the job hands calls
// back to the waiting thread.
#pragma once
#include <functional>

// Whether the user's input is handled while waiting; held input is handled after the wait.
enum TWaitInput { wiHeld, wiHandled };

// Runs job on a new thread and returns when it has ended, rethrowing what it threw; meanwhile the
// calling thread runs its events (the user's input only with wiHandled).
void RunAwayFromWindow(const std::function<void()>& job, TWaitInput input);
// From such a job: fn runs on the waiting thread, calls in the order made, all before
// RunAwayFromWindow returns. Elsewhere fn runs at once.
void RunOnWaitingThread(std::function<void()> fn);
