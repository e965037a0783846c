// The undo ring: 51 states, their private files named after the run and written by the writer
// thread, undo, redo and failed writes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "forms/apunit1/model/ApUnit1UndoRing.h"
#include "platform/BmpCodec.h"
#include "platform/Files.h"
#include "support/TestFiles.h"

namespace {
// A picture whose first pixel's blue byte numbers the state.
void Numbered(TBitmap& bmp, int n) {
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(3, 2);
  bmp.ScanLine(0)[kB] = uint8_t(n);
}
int NumberOf(const TBitmap& bmp) { return bmp.ScanLine(0)[kB]; }

struct Ring {
  TempDir dir;
  TUndoRing ring{dir.Path() + "/", 255};
  TBitmap bmp;
  void Push(int n, TRect frame = {}) {
    Numbered(bmp, n);
    ring.Push(bmp, frame, "state" + std::to_string(n), frame, PictureInfo{});
  }
};

// Holds the writer thread before its writes until opened; counts the writes begun.
class Gate {
 public:
  explicit Gate(TUndoRing& ring) {
    ring.BeforeWrite = [this](int slot) {
      std::unique_lock lock(m_);
      slots.push_back(slot);
      arrived_.notify_all();
      open_cv_.wait(lock, [this] { return open_; });
    };
  }
  // Waits until the writer has begun n writes (and is held in the last).
  void AwaitWrites(std::size_t n) {
    std::unique_lock lock(m_);
    arrived_.wait(lock, [&] { return slots.size() >= n; });
  }
  void Open() {
    std::lock_guard lock(m_);
    open_ = true;
    open_cv_.notify_all();
  }
  std::vector<int> Slots() {
    std::lock_guard lock(m_);
    return slots;
  }

 private:
  std::mutex m_;
  std::condition_variable arrived_, open_cv_;
  bool open_ = false;
  std::vector<int> slots;
};

// A run of the program in a child process: its history opened in folder for runId, two states
// recorded and written; it lives until it is killed.
struct ChildRun {
  pid_t Pid = -1;
  uint32_t Id = 0;  // the run id it took
  void Kill() {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    Pid = -1;
  }
};
ChildRun StartRun(const std::string& folder, uint32_t runId) {
  int ready[2];
  if (pipe(ready) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    TUndoRing ring;
    const uint32_t id = ring.OpenRun(folder, runId);
    TBitmap bmp;
    Numbered(bmp, 1);
    ring.Push(bmp, {}, "", {}, PictureInfo{});
    ring.Push(bmp, {}, "", {}, PictureInfo{});
    ring.Flush();
    if (write(ready[1], &id, sizeof id) != sizeof id) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  ChildRun run;
  run.Pid = pid;
  if (read(ready[0], &run.Id, sizeof run.Id) != sizeof run.Id) run.Kill();
  close(ready[0]);
  return run;
}

// Whether the call has not returned a moment after it was started.
template <class T>
bool StillWaiting(std::future<T>& f) {
  return f.wait_for(std::chrono::milliseconds(150)) == std::future_status::timeout;
}
}  // namespace

TEST(UndoRing, SlotFilesAreNamedAfterTheRunAndPrivate) {
  Ring r;
  r.Push(1);
  r.Push(2);
  r.ring.Flush();
  EXPECT_EQ(r.ring.UndoFileName(7), r.dir.Path() + "/Undo000000FF_007.$x$");
  EXPECT_TRUE(files::FileExists(r.dir.File("Undo000000FF_001.$x$")));
  EXPECT_TRUE(files::FileExists(r.dir.File("Undo000000FF_002.$x$")));
  struct stat st {};
  ASSERT_EQ(stat(r.dir.File("Undo000000FF_002.$x$").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The slot file is a 32-bit BMP of the picture.
  TBitmap back;
  back.LoadFromFile(r.dir.File("Undo000000FF_002.$x$"));
  EXPECT_EQ(back.PixelFormat(), pf32bit);
  EXPECT_EQ(NumberOf(back), 2);
}

TEST(UndoRing, SixtyStatesKeepTheLastFiftyOne) {
  Ring r;
  for (int n = 1; n <= 60; ++n) r.Push(n);
  int undos = 0;
  while (r.ring.CanUndo()) {
    ASSERT_NE(r.ring.Undo(r.bmp), nullptr);
    ++undos;
  }
  EXPECT_EQ(undos, 50);
  EXPECT_EQ(NumberOf(r.bmp), 10);
  EXPECT_EQ(r.ring.Undo(r.bmp), nullptr);
  while (r.ring.CanRedo()) r.ring.Redo(r.bmp);
  EXPECT_EQ(NumberOf(r.bmp), 60);
}

TEST(UndoRing, ANewChangeAfterUndoDropsTheRedoStates) {
  for (int states : {5, 51, 60}) {
    SCOPED_TRACE(states);
    Ring r;
    for (int n = 1; n <= states; ++n) r.Push(n);
    for (int i = 0; i < 3; ++i) r.ring.Undo(r.bmp);
    EXPECT_TRUE(r.ring.CanRedo());
    r.Push(200);
    EXPECT_FALSE(r.ring.CanRedo());
    r.ring.Undo(r.bmp);
    EXPECT_EQ(NumberOf(r.bmp), states - 3);
    r.ring.Redo(r.bmp);
    EXPECT_EQ(NumberOf(r.bmp), 200);
    EXPECT_FALSE(r.ring.CanRedo());
  }
}

TEST(UndoRing, TheStateLeftKeepsTheFrameOfTheChange) {
  Ring r;
  r.Push(1, {0, 0, 3, 2});
  Numbered(r.bmp, 2);
  r.ring.Push(r.bmp, {1, 0, 2, 1}, "second", {0, 0, 3, 2}, PictureInfo{});
  const TUndoRing::Slot* s = r.ring.Undo(r.bmp);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->CutRect, (TRect{1, 0, 2, 1}));
  EXPECT_EQ(s->FileName, "state1");
}

TEST(UndoRing, TheFileHoldsThePictureAsItWasPushed) {
  Ring r;
  TBitmap picture;
  picture.SetPixelFormat(pf32bit);
  picture.SetSize(35, 39);
  for (int y = 0; y < 39; ++y)
    for (int x = 0; x < 35 * 4; ++x) picture.ScanLine(y)[x] = uint8_t(x * 7 + y * 13);
  const std::vector<uint8_t> expected = EncodeBmp(picture);
  r.ring.Push(picture, {}, "a.jpg", {}, PictureInfo{});
  // The command goes on changing the picture while the file is written.
  for (int y = 0; y < 39; ++y) std::fill_n(picture.ScanLine(y), 35 * 4, uint8_t(0xAB));
  r.ring.Flush();
  EXPECT_EQ(ReadAll(r.ring.UndoFileName(1)), expected) << "the bytes of a 32-bit BMP of the picture pushed";
}

TEST(UndoRing, UndoAndRedoWaitForTheWriteOfTheirState) {
  Ring r;
  Gate gate(r.ring);
  r.Push(1);
  gate.AwaitWrites(1);  // the writer holds state 1's file
  r.Push(2);
  EXPECT_TRUE(r.ring.CanUndo()) << "a state being written counts";
  auto undo = std::async(std::launch::async, [&] { return r.ring.Undo(r.bmp); });
  EXPECT_TRUE(StillWaiting(undo));
  gate.Open();
  const TUndoRing::Slot* s = undo.get();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->FileName, "state1");
  EXPECT_EQ(NumberOf(r.bmp), 1);
  ASSERT_NE(r.ring.Redo(r.bmp), nullptr);
  EXPECT_EQ(NumberOf(r.bmp), 2);
}

TEST(UndoRing, AWaitingWriteOfASlotTakenAgainIsDropped) {
  // Browsing records the picture left and the picture opened into slots 1 and 2 at every step;
  // a step taken before the writer got to the previous one replaces its files unwritten.
  Ring r;
  Gate gate(r.ring);
  r.Push(1);
  gate.AwaitWrites(1);
  r.Push(2);
  for (int n : {3, 5}) {
    r.ring.Reset();
    r.Push(n);
    r.Push(n + 1);
  }
  gate.Open();
  r.ring.Flush();
  EXPECT_EQ(gate.Slots(), (std::vector<int>{1, 1, 2})) << "state 1, then the last step's two states";
  TBitmap back;
  back.LoadFromFile(r.ring.UndoFileName(1));
  EXPECT_EQ(NumberOf(back), 5);
  back.LoadFromFile(r.ring.UndoFileName(2));
  EXPECT_EQ(NumberOf(back), 6);
}

TEST(UndoRing, PushWaitsWhileTwoWritesWait) {
  Ring r;
  Gate gate(r.ring);
  r.Push(1);
  gate.AwaitWrites(1);
  r.Push(2);
  r.Push(3);
  auto fourth = std::async(std::launch::async, [&] { r.Push(4); });
  EXPECT_TRUE(StillWaiting(fourth));
  gate.Open();
  fourth.get();
  EXPECT_EQ(r.ring.Top(), 4);
  r.ring.Flush();
  for (int s = 1; s <= 4; ++s) EXPECT_TRUE(files::FileExists(r.ring.UndoFileName(s))) << s;
}

TEST(UndoRing, AFailedWriteIsReportedAsItWouldBeAtOnceAndItsStateLeftOut) {
  Ring r;
  std::atomic<int> calls{0};
  r.ring.OnWriteFailed = [&] { ++calls; };
  // Slot 2's name is taken by a folder, so its file cannot be written.
  ASSERT_TRUE(files::CreateDir(r.ring.UndoFileName(2)));
  Numbered(r.bmp, 2);
  std::string expected;
  ASSERT_FALSE(WriteBmpFile(r.bmp, r.ring.UndoFileName(2), &expected, 0600, false));
  for (int n = 1; n <= 3; ++n) r.Push(n);
  r.ring.Flush();
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(r.ring.TakeWriteFailures(), std::vector<std::string>{expected});
  EXPECT_TRUE(r.ring.TakeWriteFailures().empty()) << "reported once";

  // Undo and redo step over the state without a file.
  ASSERT_NE(r.ring.Undo(r.bmp), nullptr);
  EXPECT_EQ(NumberOf(r.bmp), 1);
  EXPECT_EQ(r.ring.Pos(), 1);
  EXPECT_FALSE(r.ring.CanUndo());
  ASSERT_NE(r.ring.Redo(r.bmp), nullptr);
  EXPECT_EQ(NumberOf(r.bmp), 3);
  EXPECT_FALSE(r.ring.CanRedo());

  // Once the slot is written again its state counts.
  rmdir(r.ring.UndoFileName(2).c_str());
  r.ring.Reset();
  for (int n = 4; n <= 5; ++n) r.Push(n);
  ASSERT_NE(r.ring.Undo(r.bmp), nullptr);
  EXPECT_EQ(NumberOf(r.bmp), 4);
  EXPECT_EQ(calls.load(), 1);

  // A data folder that is gone: no state has a file, nothing can be undone.
  TUndoRing broken(r.dir.Path() + "/missing-folder/", 255);
  Numbered(r.bmp, 1);
  broken.Push(r.bmp, {}, "x", {}, PictureInfo{});
  broken.Push(r.bmp, {}, "y", {}, PictureInfo{});
  broken.Flush();
  EXPECT_EQ(broken.TakeWriteFailures().size(), 2u);
  EXPECT_FALSE(broken.CanUndo());
  EXPECT_EQ(broken.Undo(r.bmp), nullptr);
  EXPECT_EQ(broken.Pos(), 2);
}

TEST(UndoRing, AVanishedFileFailsTheUndoAndChangesNothing) {
  Ring r;
  r.Push(1);
  r.Push(2);
  r.ring.Flush();
  files::DeleteFile(r.ring.UndoFileName(1));
  EXPECT_THROW(r.ring.Undo(r.bmp), std::runtime_error);
  EXPECT_EQ(r.ring.Pos(), 2);
}

TEST(UndoRing, DeletesOnlyThisRunsFiles) {
  Ring r;
  r.Push(1);
  r.Push(2);
  WriteText(r.dir.File("Undo00000100_001.$x$"), "another run");
  WriteText(r.dir.File("Undo000000FF_x.txt"), "not a slot");
  r.ring.DeleteFiles();
  EXPECT_FALSE(files::FileExists(r.dir.File("Undo000000FF_001.$x$")));
  EXPECT_FALSE(files::FileExists(r.dir.File("Undo000000FF_002.$x$")));
  EXPECT_TRUE(files::FileExists(r.dir.File("Undo00000100_001.$x$")));
  EXPECT_TRUE(files::FileExists(r.dir.File("Undo000000FF_x.txt")));
}

TEST(UndoRing, DeletingWaitsForTheWriteUnderWayAndDropsTheOthers) {
  Ring r;
  Gate gate(r.ring);
  r.Push(1);
  gate.AwaitWrites(1);
  r.Push(2);
  auto deleting = std::async(std::launch::async, [&] { r.ring.DeleteFiles(); });
  EXPECT_TRUE(StillWaiting(deleting));
  gate.Open();
  deleting.get();
  r.ring.Flush();
  EXPECT_EQ(gate.Slots(), std::vector<int>{1}) << "state 2's write had not begun";
  EXPECT_FALSE(files::FileExists(r.ring.UndoFileName(1)));
  EXPECT_FALSE(files::FileExists(r.ring.UndoFileName(2)));
}

TEST(UndoRunFiles, TheFilesOfRunsNoLongerAliveAreRemovedAtTheNextStart) {
  TempDir dir;
  const std::string folder = dir.Path() + "/";
  ChildRun killed = StartRun(folder, 0x100);
  ASSERT_EQ(killed.Id, 0x100u);
  killed.Kill();
  // Left behind: the killed run's files, and a run of an older version that made no lock file.
  WriteText(dir.File("Undo00000300_001.$x$"), "older version");
  // Not a run's file.
  const std::vector<std::string> others = {"Undo00000100_x.txt", "Undo0000010G_001.$x$", "Undo0000010a_001.$x$",
                                           "Other_001.$x$", "Undo00000100.lock.txt"};
  for (const std::string& f : others) WriteText(dir.File(f), "other");
  ASSERT_TRUE(files::CreateDir(dir.File("Undo00000400_001.$x$")));
  for (const char* f : {"Undo00000100_001.$x$", "Undo00000100_002.$x$", "Undo00000100.lock"})
    EXPECT_TRUE(files::FileExists(dir.File(f))) << f << " of the killed run";

  TUndoRing ring;
  EXPECT_EQ(ring.OpenRun(folder, 0x200), 0x200u);
  std::vector<std::string> expected = others;
  expected.insert(expected.end(), {"Undo00000200.lock", "Undo00000400_001.$x$"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FileNamesIn(dir.Path()), expected);
  EXPECT_EQ(ring.RunLockName(), dir.File("Undo00000200.lock"));
}

TEST(UndoRunFiles, ARunningCopysFilesStayAndACopyOfTheSameTickTakesTheNextId) {
  TempDir dir;
  const std::string folder = dir.Path() + "/";
  ChildRun running = StartRun(folder, 0x100);
  ASSERT_EQ(running.Id, 0x100u);

  TUndoRing ring;
  EXPECT_EQ(ring.OpenRun(folder, 0x100), 0x101u);
  TBitmap bmp;
  Numbered(bmp, 7);
  ring.Push(bmp, {}, "", {}, PictureInfo{});
  ring.Flush();
  EXPECT_EQ(ring.UndoFileName(1), dir.File("Undo00000101_001.$x$"));
  ChildRun third = StartRun(folder, 0x100);
  EXPECT_EQ(third.Id, 0x102u) << "two live runs hold 0x100 and 0x101";
  const std::vector<std::string> runningFiles = {"Undo00000100.lock", "Undo00000100_001.$x$", "Undo00000100_002.$x$"};
  for (const std::string& f : runningFiles) EXPECT_TRUE(files::FileExists(dir.File(f))) << f;

  // Closing removes this run's files and its lock file only.
  ring.DeleteFiles();
  EXPECT_EQ(FileNamesIn(dir.Path()),
            (std::vector<std::string>{"Undo00000100.lock", "Undo00000100_001.$x$", "Undo00000100_002.$x$",
                                      "Undo00000102.lock", "Undo00000102_001.$x$", "Undo00000102_002.$x$"}));
  TUndoRing::RemoveStaleRuns(folder);
  EXPECT_EQ(FileNamesIn(dir.Path()).size(), 6u) << "both copies still run";

  running.Kill();
  third.Kill();
  TUndoRing::RemoveStaleRuns(folder);
  EXPECT_TRUE(FileNamesIn(dir.Path()).empty());
}

// A Flush waiting on another thread (the read-ahead waits so) for writes that DeleteFiles drops
// wakes up when the window closes. The writer is held between two writes: out of the first, which
// fails, before it takes the second.
TEST(UndoRing, DeleteFilesWakesAFlushWaitingForTheWritesItDrops) {
  TempDir dir;
  TUndoRing ring{dir.File("missing") + "/", 255};
  std::mutex m;
  std::condition_variable cv;
  bool between = false, release = false;
  ring.OnWriteFailed = [&] {
    std::unique_lock lock(m);
    between = true;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
  };
  TBitmap bmp;
  Numbered(bmp, 1);
  ring.Push(bmp, {}, "a", {}, PictureInfo{});
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return between; });
  }
  ring.Push(bmp, {}, "b", {}, PictureInfo{});
  std::promise<void> flushed;
  std::future<void> done = flushed.get_future();
  std::thread flusher([&] {
    ring.Flush();
    flushed.set_value();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the flusher waits by now
  ring.DeleteFiles();
  EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  {
    std::lock_guard lock(m);
    release = true;
    cv.notify_all();
  }
  if (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    ring.Push(bmp, {}, "c", {}, PictureInfo{});  // a write of its own wakes the stuck flusher
  flusher.join();
}

// A restart from the current state keeps its file and writes nothing; a state whose write failed
// is no such start, and nor is an empty ring.
TEST(UndoRing, KeepingOnlyTheCurrentStateWritesNothingAndUndoesToIt) {
  Ring r;
  EXPECT_FALSE(r.ring.KeepOnlyCurrent("none", {}, PictureInfo{}));
  for (int n = 1; n <= 3; ++n) r.Push(n);
  r.ring.Undo(r.bmp);  // state 2 is current
  r.ring.Flush();
  Gate gate(r.ring);
  PictureInfo info;
  std::snprintf(info.ShotDate, sizeof info.ShotDate, "2026:12:13 10:00:00");
  ASSERT_TRUE(r.ring.KeepOnlyCurrent("renamed.jpg", {1, 1, 2, 2}, info));
  EXPECT_EQ(r.ring.Pos(), 1);
  EXPECT_EQ(r.ring.Top(), 1);
  EXPECT_FALSE(r.ring.CanUndo());
  EXPECT_FALSE(r.ring.CanRedo());
  gate.Open();
  r.Push(7);
  r.ring.Flush();
  EXPECT_EQ(gate.Slots().size(), 1u) << "only the new state is written";
  const TUndoRing::Slot* s = r.ring.Undo(r.bmp);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(NumberOf(r.bmp), 2);
  EXPECT_EQ(s->FileName, "renamed.jpg");
  EXPECT_STREQ(s->Info.ShotDate, info.ShotDate);
  EXPECT_FALSE(r.ring.CanUndo());
  // 51 more states push the kept one out like any other.
  for (int n = 10; n < 61; ++n) r.Push(n);
  int undos = 0;
  while (r.ring.Undo(r.bmp)) ++undos;
  EXPECT_EQ(undos, 50);
  EXPECT_EQ(NumberOf(r.bmp), 10);

  Ring failed;
  ASSERT_TRUE(files::CreateDir(failed.ring.UndoFileName(1)));
  failed.Push(1);
  failed.ring.Flush();
  EXPECT_FALSE(failed.ring.KeepOnlyCurrent("a", {}, PictureInfo{}));
  EXPECT_EQ(failed.ring.Pos(), 1);
}
