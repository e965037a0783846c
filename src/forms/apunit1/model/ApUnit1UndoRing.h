// TUndoRing: the main window's last 51 states, window-free. Each picture is a 32-bit BMP file in
// the data folder named after the run, written behind the caller by one writer thread; file
// name, frame and picture information stay in memory. A run of the program marks its files as
// alive with a lock, so that a later run removes the files of runs that ended without closing.
#pragma once
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "jpegexif/Jpegexif.h"
#include "platform/Bitmap.h"
#include "platform/FileLock.h"

class TUndoRing {
 public:
  static constexpr int kSlots = 51;
  struct Slot {
    std::string FileName;
    TRect CutRect;
    PictureInfo Info;
  };

  TUndoRing() = default;
  TUndoRing(std::string dataFolder, uint32_t runId) { Open(std::move(dataFolder), runId); }
  // Drops the writes not begun yet and waits for the one under way.
  ~TUndoRing();
  TUndoRing(const TUndoRing&) = delete;
  TUndoRing& operator=(const TUndoRing&) = delete;

  // The data folder and run the slot files are named after; before the first Push.
  void Open(std::string dataFolder, uint32_t runId);
  // Open for a run of the program: first RemoveStaleRuns, then this run's files are marked alive
  // by holding the lock of RunLockName until DeleteFiles or the ring's end. When a live run holds
  // runId's lock (two copies started in one tick) the next free id is taken. Returns the run id.
  uint32_t OpenRun(std::string dataFolder, uint32_t runId);
  std::string UndoFileName(int slot) const;  // "Undo%08X_%03d.$x$" in the data folder
  std::string RunLockName() const;           // "Undo%08X.lock" in the data folder
  // Removes the slot files of every run in dataFolder that is no longer alive: whose lock nobody
  // holds, or that has no lock file (a run of an older version). A live run's files stay.
  static void RemoveStaleRuns(const std::string& dataFolder);

  void Reset() { base_ = pos_ = top_ = 0; }
  // Forgets every state but the current one, which then has (fileName, frame, info); its file,
  // written or being written, stays its picture. False, changing nothing, when there is no
  // current state or its write failed: then Reset and Push it anew.
  bool KeepOnlyCurrent(const std::string& fileName, const TRect& frame, const PictureInfo& info);
  // Records a copy of bmp as the newest state: the state being left keeps leavingFrame, the new
  // one gets (fileName, newFrame, info). Returns once the copy is taken; the writer thread writes
  // the slot file, which counts as written only when it is complete. A write that fails leaves
  // its state out of the history (undo and redo step over it) and is reported through
  // OnWriteFailed and TakeWriteFailures. When two writes already wait, Push waits for the writer.
  void Push(const TBitmap& bmp, const TRect& leavingFrame, const std::string& fileName, const TRect& newFrame,
            const PictureInfo& info);
  // Steps back or forward to the nearest state whose file was written, waiting for a write still
  // under way, and loads its picture into bmp; nullptr when there is no such step. A failed read
  // throws and changes nothing.
  const Slot* Undo(TBitmap& bmp);
  const Slot* Redo(TBitmap& bmp);
  bool CanUndo() const;
  bool CanRedo() const;

  // Called on the writer thread after a write failed, e.g. to have the window report it.
  std::function<void()> OnWriteFailed;
  // The reasons of the failed writes since the last call, oldest first.
  std::vector<std::string> TakeWriteFailures();
  // Waits until every recorded state's file is written or has failed.
  void Flush();
  // Waits for the writer, then deletes this run's slot files (only these) and its lock file.
  void DeleteFiles();

  int Pos() const { return pos_; }
  int Top() const { return top_; }

  // For tests: runs on the writer thread before each write, with its slot.
  std::function<void(int slot)> BeforeWrite;

 private:
  struct Job {
    int Slot;
    uint64_t Generation;  // of the slot's state that the picture belongs to
    std::unique_ptr<TBitmap> Picture;
  };

  int SlotOf(int p) const { return (base_ + p) % kSlots; }
  const Slot* Restore(int p, TBitmap& bmp);
  // Waits until slot s has no write waiting or under way; false when its last write failed.
  bool Written(int s);
  bool Lost(int p) const;
  void Enqueue(int s, const TBitmap& bmp);
  void WriterLoop();
  void StopWriter();

  std::string folder_;
  uint32_t runId_ = 0;
  TFileLock runLock_;
  int base_ = 0, pos_ = 0, top_ = 0;
  std::array<Slot, kSlots> slots_{};

  // Shared with the writer thread, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<Job> queue_;
  int writing_ = -1;                      // slot whose file is being written, or -1
  std::array<uint64_t, kSlots> generation_{};
  std::array<bool, kSlots> lost_{};       // the slot's state could not be written
  std::vector<std::string> failures_;
  std::vector<std::unique_ptr<TBitmap>> spare_;  // written pictures kept for the next copies
  bool stop_ = false;
  std::thread writer_;
};
