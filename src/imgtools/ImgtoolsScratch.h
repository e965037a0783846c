// Scratch bitmaps of the pixel algorithms, leased by slot.
#pragma once
#include <cstddef>
#include <memory>

#include "imgtools/Imgtools.h"

namespace imgtools {

// Scratch bitmaps: a fresh picture-sized buffer costs more in page faults than most effects
// cost in arithmetic, so the operations of one command share them by slot.
// Slots kScratchHalf + n serve the n-th halving step.
enum : int { kScratchCopy, kScratchWork, kScratchHalf };

// Sole use of a slot's 32-bit bitmap, sized w × h, while the lease lives; its pixel values are
// undefined (left over from earlier use). A lease holds a ScratchScope. Leasing a slot that is
// leased already is a programming error: debug builds stop; others hand out a private bitmap.
class ScratchLease {
 public:
  ScratchLease(int slot, int w, int h);
  ~ScratchLease();
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  TBitmap& operator*() const { return *bmp_; }
  TBitmap* operator->() const { return bmp_; }

 private:
  ScratchScope scope_;  // first in, last out: the slot is returned before the scope may free it
  int slot_ = -1;       // -1: the private bitmap
  TBitmap* bmp_ = nullptr;
  std::unique_ptr<TBitmap> own_;
};

// Bytes of pixels the scratch slots of this thread hold.
std::size_t ScratchBytes();

}  // namespace imgtools
