// The row kernel of the tone tables: every 32-bit pixel of a run through its channels' tables.
// A portable kernel, and one on 64-byte table lookups for processors with AVX-512 VBMI; both
// give the same bytes.
#pragma once
#include <cstdint>

#include "imgtools/ImgtoolsCurves.h"

namespace imgtools {

class ToneRows {
 public:
  ToneRows(const TToneTable& r, const TToneTable& g, const TToneTable& b, bool wide = WideAvailable());
  // Pixels p[0, n): B, G, R through their tables, the fourth byte kept.
  void operator()(uint32_t* p, int n) const;
  // Whether this processor runs the wide kernel.
  static bool WideAvailable();

 private:
  bool wide_;
  alignas(64) uint8_t r_[256], g_[256], b_[256];
  uint32_t wr_[256], wg_[256], wb_[256];  // each table shifted to its channel's place
};

}  // namespace imgtools
