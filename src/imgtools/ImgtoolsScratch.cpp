// Scratch bitmaps of the pixel operations: slots leased one holder at a time, kept while a
// command runs and freed when its outermost scope ends.
#include "imgtools/ImgtoolsScratch.h"

#include <cassert>
#include <vector>

namespace {

struct Slot {
  TBitmap bmp;
  bool leased = false;
};

struct Pool {
  int scopes = 0;  // live scopes, leases included
  std::vector<std::unique_ptr<Slot>> slots;
};

// Each thread has its own slots, so no lock is needed and no thread sees another's buffers.
thread_local Pool pool;

}  // namespace

ScratchScope::ScratchScope() { ++pool.scopes; }

ScratchScope::~ScratchScope() {
  if (--pool.scopes == 0) pool.slots.clear();
}

namespace imgtools {

ScratchLease::ScratchLease(int slot, int w, int h) {
  if (slot >= static_cast<int>(pool.slots.size())) pool.slots.resize(slot + 1);
  std::unique_ptr<Slot>& s = pool.slots[slot];
  if (!s) s = std::make_unique<Slot>();
  assert(!s->leased && "scratch slot leased twice");
  if (s->leased) {
    // Two holders of one buffer would overwrite each other's pixels: the second gets its own.
    own_ = std::make_unique<TBitmap>();
    own_->Allocate(w, h, pf32bit);
    bmp_ = own_.get();
    return;
  }
  s->bmp.Allocate(w, h, pf32bit);
  s->leased = true;
  slot_ = slot;
  bmp_ = &s->bmp;
}

ScratchLease::~ScratchLease() {
  if (slot_ >= 0) pool.slots[slot_]->leased = false;
}

std::size_t ScratchBytes() {
  std::size_t bytes = 0;
  for (const auto& s : pool.slots)
    if (s) bytes += std::size_t(s->bmp.Stride()) * std::size_t(s->bmp.Height());
  return bytes;
}

}  // namespace imgtools
