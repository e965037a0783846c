#include "forms/apunit1/model/ApUnit1UndoRing.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <set>

#include "platform/BmpCodec.h"
#include "platform/Files.h"

namespace {
// Copies waiting for the writer at most; one more is being written. Beyond them Push waits, so
// a run of quick changes on a large picture holds a bounded amount of memory.
constexpr std::size_t kMaxWaiting = 2;
// Written pictures kept while more writes wait, so the next copies reuse their memory.
constexpr std::size_t kMaxSpare = 2;
// A run's own files: its lock, and its slot files of any slot number.
std::string LockName(const std::string& folder, uint32_t runId) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Undo%08X.lock", runId);
  return folder + buf;
}

void DeleteSlotFiles(const std::string& folder, uint32_t runId) {
  char pattern[32];
  std::snprintf(pattern, sizeof pattern, "Undo%08X_*.$x$", runId);
  for (const auto& f : files::FindFiles(folder, pattern))
    if (!f.Directory && files::FileExists(folder + f.Name)) files::DeleteFile(folder + f.Name);
}

// The run id in the name of a slot file or lock file ("Undo" + eight upper-case hexadecimal
// digits + "_….$x$" or ".lock"); nullopt for any other name.
std::optional<uint32_t> RunIdOf(const std::string& name) {
  if (name.size() < 13 || name.compare(0, 4, "Undo") != 0) return std::nullopt;
  uint32_t id = 0;
  for (std::size_t i = 4; i < 12; ++i) {
    const char c = name[i];
    if (c >= '0' && c <= '9') id = id << 4 | uint32_t(c - '0');
    else if (c >= 'A' && c <= 'F') id = id << 4 | uint32_t(c - 'A' + 10);
    else return std::nullopt;
  }
  const std::string rest = name.substr(12);
  const bool slot = rest[0] == '_' && rest.size() >= 5 && rest.compare(rest.size() - 4, 4, ".$x$") == 0;
  if (!slot && rest != ".lock") return std::nullopt;
  return id;
}

}  // namespace

TUndoRing::~TUndoRing() { StopWriter(); }

uint32_t TUndoRing::OpenRun(std::string dataFolder, uint32_t runId) {
  RemoveStaleRuns(dataFolder);
  uint32_t id = runId;
  // A folder where no lock can be made (read-only, or without locks) leaves the run unmarked:
  // other runs then leave its files alone.
  for (int tries = 0; tries < 1000; ++tries, ++id)
    if (runLock_.TryTake(LockName(dataFolder, id)) != TFileLock::Held) break;
  Open(std::move(dataFolder), id);
  return id;
}

std::string TUndoRing::RunLockName() const { return LockName(folder_, runId_); }

void TUndoRing::RemoveStaleRuns(const std::string& dataFolder) {
  std::set<uint32_t> runs;
  for (const auto& f : files::FindFiles(dataFolder, "Undo*"))
    if (const auto id = RunIdOf(f.Name); id && !f.Directory) runs.insert(*id);
  for (const uint32_t id : runs) {
    // Holding the run's lock while its files go keeps a copy starting with the same id out.
    TFileLock lock;
    if (lock.TryTake(LockName(dataFolder, id)) != TFileLock::Taken) continue;
    DeleteSlotFiles(dataFolder, id);
    lock.Release(true);
  }
}

void TUndoRing::Open(std::string dataFolder, uint32_t runId) {
  Flush();
  folder_ = std::move(dataFolder);
  runId_ = runId;
}

std::string TUndoRing::UndoFileName(int slot) const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Undo%08X_%03d.$x$", runId_, slot);
  return folder_ + buf;
}

void TUndoRing::Push(const TBitmap& bmp, const TRect& leavingFrame, const std::string& fileName,
                     const TRect& newFrame, const PictureInfo& info) {
  int base = base_, pos = pos_;
  if (top_ < kSlots) ++pos;
  else base = (base + 1) % kSlots;
  const int s = (base + pos) % kSlots;
  Enqueue(s, bmp);
  slots_[SlotOf(pos_)].CutRect = leavingFrame;
  base_ = base;
  pos_ = top_ = pos;
  slots_[s] = {fileName, newFrame, info};
}

bool TUndoRing::KeepOnlyCurrent(const std::string& fileName, const TRect& frame, const PictureInfo& info) {
  std::lock_guard lock(mutex_);
  if (pos_ < 1 || Lost(pos_)) return false;
  const int s = SlotOf(pos_);
  base_ = (s + kSlots - 1) % kSlots;
  pos_ = top_ = 1;
  slots_[std::size_t(s)] = {fileName, frame, info};
  return true;
}

void TUndoRing::Enqueue(int s, const TBitmap& bmp) {
  std::unique_ptr<TBitmap> picture;
  bool replacing = false;
  {
    std::unique_lock lock(mutex_);
    // A write of this slot that has not begun belongs to a state being replaced now: it is
    // dropped and its memory takes the new picture.
    const auto waiting = std::find_if(queue_.begin(), queue_.end(), [s](const Job& j) { return j.Slot == s; });
    if (waiting != queue_.end()) {
      picture = std::move(waiting->Picture);
      queue_.erase(waiting);
      replacing = true;
    } else {
      done_.wait(lock, [this] { return queue_.size() < kMaxWaiting; });
      if (!spare_.empty()) {
        picture = std::move(spare_.back());
        spare_.pop_back();
      }
    }
  }
  try {
    if (!picture) picture = std::make_unique<TBitmap>();
    picture->Assign(bmp);
  } catch (...) {
    // Out of memory: the state keeps its place but no file, as after a failed write.
    if (replacing) {
      std::lock_guard lock(mutex_);
      lost_[std::size_t(s)] = true;
    }
    throw;
  }
  std::lock_guard lock(mutex_);
  const uint64_t generation = ++generation_[std::size_t(s)];
  lost_[std::size_t(s)] = false;
  queue_.push_back({s, generation, std::move(picture)});
  if (!writer_.joinable()) writer_ = std::thread(&TUndoRing::WriterLoop, this);
  wake_.notify_one();
}

void TUndoRing::WriterLoop() {
  // Below the window's thread: on a busy machine the user waits for the window, never for a
  // history file (undo and redo wait only for the slot they need).
  setpriority(PRIO_PROCESS, id_t(gettid()), 10);
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    writing_ = job.Slot;
    done_.notify_all();  // a place in the queue is free
    lock.unlock();

    if (BeforeWrite) BeforeWrite(job.Slot);
    std::string error;
    bool ok = false;
    try {
      // Scratch files of this run: private, and not worth a flush to disk.
      ok = WriteBmpFile(*job.Picture, UndoFileName(job.Slot), &error, 0600, false);
    } catch (const std::exception& e) {
      error = e.what();
    }

    std::vector<std::unique_ptr<TBitmap>> release;
    lock.lock();
    const std::size_t s = std::size_t(job.Slot);
    // A later state of the slot has its own write coming, which decides about the file.
    const bool failed = !ok && generation_[s] == job.Generation;
    if (failed) {
      lost_[s] = true;
      failures_.push_back(error);
    }
    if (queue_.empty()) {
      release.swap(spare_);  // an idle writer holds no picture
    } else if (spare_.size() < kMaxSpare) {
      spare_.push_back(std::move(job.Picture));
    }
    lock.unlock();
    // Let go before saying so: a Flush is waited for before another picture's memory is taken.
    release.clear();
    job.Picture.reset();
    lock.lock();
    writing_ = -1;
    done_.notify_all();
    lock.unlock();
    if (failed && OnWriteFailed) OnWriteFailed();
    lock.lock();
  }
}

void TUndoRing::StopWriter() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    dropped.swap(queue_);
    wake_.notify_all();
    done_.notify_all();  // a Flush may wait only for the writes dropped
  }
  if (writer_.joinable()) writer_.join();
}

bool TUndoRing::Written(int s) {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this, s] {
    return writing_ != s && std::none_of(queue_.begin(), queue_.end(), [s](const Job& j) { return j.Slot == s; });
  });
  return !lost_[std::size_t(s)];
}

bool TUndoRing::Lost(int p) const { return lost_[std::size_t(SlotOf(p))]; }

bool TUndoRing::CanUndo() const {
  std::lock_guard lock(mutex_);
  for (int p = pos_ - 1; p >= 1; --p)
    if (!Lost(p)) return true;
  return false;
}

bool TUndoRing::CanRedo() const {
  std::lock_guard lock(mutex_);
  for (int p = pos_ + 1; p <= top_; ++p)
    if (!Lost(p)) return true;
  return false;
}

const TUndoRing::Slot* TUndoRing::Restore(int p, TBitmap& bmp) {
  const int s = SlotOf(p);
  bmp.LoadFromFile(UndoFileName(s));
  pos_ = p;
  return &slots_[std::size_t(s)];
}

const TUndoRing::Slot* TUndoRing::Undo(TBitmap& bmp) {
  for (int p = pos_ - 1; p >= 1; --p)
    if (Written(SlotOf(p))) return Restore(p, bmp);
  return nullptr;
}

const TUndoRing::Slot* TUndoRing::Redo(TBitmap& bmp) {
  for (int p = pos_ + 1; p <= top_; ++p)
    if (Written(SlotOf(p))) return Restore(p, bmp);
  return nullptr;
}

std::vector<std::string> TUndoRing::TakeWriteFailures() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.swap(failures_);
  return out;
}

void TUndoRing::Flush() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return queue_.empty() && writing_ < 0; });
}

void TUndoRing::DeleteFiles() {
  {
    // Writes not begun are of files about to be deleted.
    std::deque<Job> dropped;
    std::unique_lock lock(mutex_);
    dropped.swap(queue_);
    done_.notify_all();  // a Flush on another thread may wait only for these
    done_.wait(lock, [this] { return writing_ < 0; });
  }
  DeleteSlotFiles(folder_, runId_);
  runLock_.Release(true);
}
