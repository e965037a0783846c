// The pattern paste: the four opacity grids, the blue key mask, its feathering and the blend.
#include <vector>

#include "imgtools/ImgtoolsPaste.h"
#include "imgtools/ImgtoolsResample.h"
#include "imgtools/ImgtoolsScratch.h"
#include "platform/PixelMemory.h"

using namespace imgtools;

namespace {

// The top-left 11 × 11 quadrant of patterns 1 to 3 in levels 0 … 9, [y][x]; the grid mirrors
// it. Pattern 0 is level 6 throughout.
using Quadrant = std::array<std::array<uint8_t, 11>, 11>;
constexpr Quadrant kQuadrants[3] = {
    {{
        // 1: a rectangle with soft borders
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {0, 1, 3, 4, 4, 4, 4, 4, 4, 4, 4},
        {0, 1, 4, 6, 6, 7, 7, 7, 7, 7, 7},
        {0, 1, 4, 6, 7, 9, 9, 9, 9, 9, 9},
        {0, 1, 4, 7, 9, 9, 9, 9, 9, 9, 9},
        {0, 1, 4, 7, 9, 9, 9, 9, 9, 9, 9},
        {0, 1, 4, 7, 9, 9, 9, 9, 9, 9, 9},
        {0, 1, 4, 7, 9, 9, 9, 9, 9, 9, 9},
        {0, 1, 4, 7, 9, 9, 9, 9, 9, 9, 9},
        {0, 1, 4, 7, 9, 9, 9, 9, 9, 9, 9},
    }},
    {{
        // 2: rounded corners
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1},
        {0, 0, 0, 1, 1, 2, 3, 4, 5, 5, 5},
        {0, 0, 1, 2, 3, 4, 6, 6, 7, 7, 7},
        {0, 0, 1, 3, 6, 6, 7, 7, 9, 9, 9},
        {0, 1, 2, 4, 6, 7, 9, 9, 9, 9, 9},
        {0, 1, 3, 6, 7, 9, 9, 9, 9, 9, 9},
        {0, 1, 4, 6, 7, 9, 9, 9, 9, 9, 9},
        {0, 1, 5, 7, 9, 9, 9, 9, 9, 9, 9},
        {0, 1, 5, 7, 9, 9, 9, 9, 9, 9, 9},
        {0, 1, 5, 7, 9, 9, 9, 9, 9, 9, 9},
    }},
    {{
        // 3: a soft oval
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1},
        {0, 0, 0, 1, 1, 1, 3, 3, 3, 3, 3},
        {0, 0, 1, 1, 2, 2, 3, 4, 4, 4, 4},
        {0, 0, 1, 2, 3, 4, 4, 5, 6, 6, 6},
        {0, 1, 1, 2, 4, 5, 5, 7, 7, 7, 8},
        {0, 1, 2, 3, 4, 5, 7, 8, 8, 8, 8},
        {0, 1, 3, 4, 5, 6, 7, 9, 9, 9, 9},
        {0, 1, 3, 4, 6, 7, 8, 9, 9, 9, 9},
        {0, 1, 3, 4, 6, 7, 8, 9, 9, 9, 9},
        {0, 1, 3, 4, 6, 8, 8, 9, 9, 9, 9},
    }},
};

std::array<PatternGrid, 4> BuildPatterns() {
  std::array<PatternGrid, 4> t{};
  for (int p = 0; p < 4; ++p)
    for (int y = 0; y <= 20; ++y)
      for (int x = 0; x <= 20; ++x) {
        const int level = p == 0 ? 6 : kQuadrants[p - 1][std::min(y, 20 - y)][std::min(x, 20 - x)];
        t[p][y][x] = static_cast<uint8_t>(PatternWeight(level));
      }
  return t;
}

// Pixel values of key blue: B's top bit set, G's and R's clear.
IMGTOOLS_ROW_KERNEL void KeyRow(uint8_t* __restrict m, const uint32_t* __restrict s, int n) {
  for (int x = 0; x < n; ++x) m[x] = (s[x] & 0x808080) == 0x80 ? 0 : 255;
}

// Change flags of the feathering: one bit per run of kChunk columns of a row.
constexpr int kChunk = 32;

// One pass over columns [x0, x1) of a row (1 <= x0, x1 <= w - 1): out = min(own, 3 × 3 sum / 9),
// by way of the column sums of the three rows (col, w entries); lost[x] becomes what the value
// at x lost.
IMGTOOLS_ROW_KERNEL void FeatherRun(uint8_t* __restrict out, const uint8_t* __restrict up,
                                    const uint8_t* __restrict own, const uint8_t* __restrict down, int x0,
                                    int x1, uint16_t* __restrict col, uint8_t* __restrict lost) {
  for (int x = x0 - 1; x <= x1; ++x) col[x] = static_cast<uint16_t>(up[x] + own[x] + down[x]);
  for (int x = x0; x < x1; ++x) {
    const uint16_t sum = static_cast<uint16_t>(col[x - 1] + col[x] + col[x + 1]);
    const uint8_t v = std::min<uint8_t>(own[x], static_cast<uint8_t>(sum / 9));
    out[x] = v;
    lost[x] = static_cast<uint8_t>(own[x] - v);
  }
}

// The opacity grid's rows interpolated along x for every column: at[r][x], r = 0 … 20.
std::vector<std::vector<int32_t>> ColumnOpacities(const PatternGrid& t, int32_t sx, int w) {
  std::vector<std::vector<int32_t>> at(21, std::vector<int32_t>(std::size_t(w)));
  for (int x = 0; x < w; ++x) {
    const int64_t X = int64_t(x) * sx;
    const int xi = static_cast<int>(std::min<int64_t>(X >> 16, 20)), xj = std::min(xi + 1, 20);
    const int32_t fx = static_cast<int32_t>(X & 0xFFFF);
    for (int r = 0; r <= 20; ++r) at[r][x] = (t[r][xi] * (65536 - fx) + t[r][xj] * fx) >> 16;
  }
  return at;
}

IMGTOOLS_ROW_KERNEL void OpacityRow(uint8_t* __restrict v, const int32_t* __restrict top,
                                    const int32_t* __restrict bottom, int32_t fy, int n) {
  for (int x = 0; x < n; ++x) v[x] = static_cast<uint8_t>((top[x] * (65536 - fy) + bottom[x] * fy) >> 16);
}

// R and B at once: each channel's sum stays below 2^16.
IMGTOOLS_ROW_KERNEL void PatternRun(uint32_t* __restrict t, const uint32_t* __restrict s,
                                    const uint8_t* __restrict v, const uint8_t* __restrict m, int n) {
  for (int x = 0; x < n; ++x) {
    const uint32_t a = (uint32_t(v[x]) * m[x]) >> 8, b = 255 - a, d = t[x], p = s[x];
    const uint32_t rb = (((d & 0xFF00FF) * b + (p & 0xFF00FF) * a) >> 8) & 0xFF00FF;
    const uint32_t g = (((d & 0xFF00) * b + (p & 0xFF00) * a) >> 8) & 0xFF00;
    t[x] = a > 0 ? (rb | g) : d;
  }
}

}  // namespace

const std::array<PatternGrid, 4>& PastePatterns() {
  static const std::array<PatternGrid, 4> patterns = BuildPatterns();
  return patterns;
}

void PasteMask::Free::operator()(uint8_t* p) const { FreePixels(p); }

PasteMask::PasteMask(int w, int h)
    : w_(std::max(w, 0)), h_(std::max(h, 0)), bytes_(AllocatePixels(std::size_t(w_) * std::size_t(h_))) {}

void KeyMask(PasteMask& m, const TBitmap& s) {
  const int w = m.Width(), h = m.Height();
  for (int y = 0; y < h; ++y) {
    uint8_t* row = m.Row(y);
    if (y == 0 || y == h - 1 || w < 3) {
      std::fill(row, row + w, uint8_t(0));
      continue;
    }
    KeyRow(row + 1, Row32(s, y) + 1, w - 2);
    row[0] = row[w - 1] = 0;
  }
}

namespace {

// The passes of the feathering. A value changes only where the previous pass changed one of its
// 3 × 3 neighbourhood, so a pass works only on the chunks next to those the previous pass
// changed; what it skips holds the same value in both buffers. A block of passes runs as a
// wavefront, pass p of the block one row behind pass p - 1, so that the rows they share stay in
// the cache: pass p may write row y (over the values of pass p - 2) once pass p - 1 has read
// them for its rows up to y + 1.
class Feathering {
 public:
  static constexpr int kBlock = 16;  // passes per wavefront

  Feathering(PasteMask& m, PasteMask& other)
      : w_(m.Width()),
        h_(m.Height()),
        chunks_((w_ + kChunk - 1) / kChunk),
        words_((chunks_ + 63) / 64),
        buf_{&m, &other},
        col_(static_cast<std::size_t>(w_)),
        lost_(std::size_t(chunks_) * kChunk),
        near_(static_cast<std::size_t>(words_)) {
    for (auto& f : flags_) f.assign(std::size_t(h_) * words_, 0);
    // Before the first pass every chunk counts as changed.
    for (int c = 0; c < chunks_; ++c)
      for (int y = 0; y < h_; ++y) Flags(-1, y)[c / 64] |= uint64_t(1) << (c % 64);
  }

  // Runs passes first … first + n − 1 (n <= kBlock); false when the last of them changed nothing.
  bool Block(int first, int n) {
    for (int p = first; p < first + n; ++p) {
      std::fill(flags_[Ring(p)].begin(), flags_[Ring(p)].end(), 0);
      changed_[Ring(p)] = false;
    }
    for (int t = 1; t < h_ - 1 + n - 1; ++t)
      for (int j = 0; j < n; ++j)
        if (const int y = t - j; y >= 1 && y < h_ - 1) Row(first + j, y);
    return changed_[Ring(first + n - 1)];
  }
  // The buffer holding the values after pass p.
  PasteMask& After(int p) { return *buf_[(p + 1) % 2]; }

 private:
  static int Ring(int p) { return (p + 1) % (kBlock + 1); }
  uint64_t* Flags(int p, int y) { return &flags_[Ring(p)][std::size_t(y) * words_]; }

  // Pass p over row y: the runs of chunks next to one that pass p − 1 changed.
  void Row(int p, int y) {
    const uint64_t* up = Flags(p - 1, y - 1);
    for (int i = 0; i < words_; ++i) near_[i] = up[i] | up[i + words_] | up[i + 2 * words_];
    const PasteMask& from = After(p - 1);
    const uint8_t *a = from.Row(y - 1), *b = from.Row(y), *c = from.Row(y + 1);
    uint8_t* out = After(p).Row(y);
    uint64_t* flags = Flags(p, y);
    int start = -1;  // first chunk of the open run
    for (int i = 0; i < words_; ++i) {
      uint64_t todo = near_[i] | (near_[i] << 1) | (near_[i] >> 1);
      if (i > 0) todo |= near_[i - 1] >> 63;
      if (i + 1 < words_) todo |= near_[i + 1] << 63;
      // Runs of set bits: each ends where the complement's next set bit is.
      int bit = 0;
      while (bit < 64) {
        if (start < 0) {
          const uint64_t rest = todo >> bit;
          if (!rest) break;
          bit += __builtin_ctzll(rest);
          start = i * 64 + bit;
        }
        const uint64_t gaps = ~todo >> bit;
        if (!gaps) break;  // the run goes on into the next word
        bit += __builtin_ctzll(gaps);
        Run(p, out, a, b, c, start, i * 64 + bit, flags);
        start = -1;
      }
    }
    if (start >= 0) Run(p, out, a, b, c, start, chunks_, flags);
  }

  void Run(int p, uint8_t* out, const uint8_t* a, const uint8_t* b, const uint8_t* c, int c0, int c1,
           uint64_t* flags) {
    c1 = std::min(c1, chunks_);
    const int x0 = std::max(c0 * kChunk, 1), x1 = std::min(c1 * kChunk, w_ - 1);
    if (x0 >= x1) return;
    // lost_ covers whole chunks: what the run leaves out of its first and last chunk lost nothing.
    std::fill(lost_.begin() + c0 * kChunk, lost_.begin() + x0, uint8_t(0));
    std::fill(lost_.begin() + x1, lost_.begin() + c1 * kChunk, uint8_t(0));
    FeatherRun(out, a, b, c, x0, x1, col_.data(), lost_.data());
    // Without branches: whether a chunk changed is as good as random.
    uint64_t all = 0;
    for (int k = c0; k < c1; ++k) {
      uint64_t any = 0;
      for (int q = 0; q < kChunk; q += 8) {
        uint64_t v;
        std::memcpy(&v, &lost_[std::size_t(k) * kChunk + q], 8);
        any |= v;
      }
      flags[k / 64] |= uint64_t(any != 0) << (k % 64);
      all |= any;
    }
    if (all) changed_[Ring(p)] = true;
  }

  int w_, h_, chunks_, words_;
  PasteMask* buf_[2];
  std::array<std::vector<uint64_t>, kBlock + 1> flags_;  // per pass: a bit per chunk of every row
  std::array<bool, kBlock + 1> changed_{};
  std::vector<uint16_t> col_;
  std::vector<uint8_t> lost_;
  std::vector<uint64_t> near_;
};

}  // namespace

void FeatherMask(PasteMask& m, int passes) {
  const int w = m.Width(), h = m.Height();
  if (w < 3 || h < 3 || passes <= 0) return;
  PasteMask other(w, h);
  std::memcpy(other.Row(0), m.Row(0), std::size_t(w) * std::size_t(h));
  Feathering f(m, other);
  int done = 0;
  while (done < passes) {
    const int n = std::min(Feathering::kBlock, passes - done);
    const bool changed = f.Block(done, n);
    done += n;
    if (!changed) break;  // a pass that changes nothing is followed by passes that change nothing
  }
  if (&f.After(done - 1) != &m) std::swap(m, other);
}

PatternSteps PatternStepsFor(int w, int h) { return {(20 * 65536) / (w - 1), (20 * 65536) / (h - 1)}; }

int PatternOpacity(const PatternGrid& t, const PatternSteps& st, int x, int y) {
  const int64_t X = int64_t(x) * st.sx, Y = int64_t(y) * st.sy;
  const int xi = static_cast<int>(std::min<int64_t>(X >> 16, 20)), xj = std::min(xi + 1, 20);
  const int yi = static_cast<int>(std::min<int64_t>(Y >> 16, 20)), yj = std::min(yi + 1, 20);
  const int32_t fx = static_cast<int32_t>(X & 0xFFFF), fy = static_cast<int32_t>(Y & 0xFFFF);
  const int32_t top = (t[yi][xi] * (65536 - fx) + t[yi][xj] * fx) >> 16;
  const int32_t bottom = (t[yj][xi] * (65536 - fx) + t[yj][xj] * fx) >> 16;
  return (top * (65536 - fy) + bottom * fy) >> 16;
}

void BlendPattern(TBitmap& bmp, int left, int top, const TBitmap& s, const PasteMask& m, const PatternGrid& t) {
  bmp.SetPixelFormat(pf32bit);
  const int w = s.Width(), h = s.Height();
  if (w < 3 || h < 3) return;  // no interior pixels
  const PatternSteps st = PatternStepsFor(w, h);
  const std::vector<std::vector<int32_t>> at = ColumnOpacities(t, st.sx, w);
  // Interior columns that bmp has.
  const int x0 = std::max(1, -left), x1 = static_cast<int>(std::min<int64_t>(w - 1, int64_t(bmp.Width()) - left));
  if (x0 >= x1) return;
  std::vector<uint8_t> v(static_cast<std::size_t>(w));
  for (int y = 1; y < h - 1; ++y) {
    const int64_t ty = int64_t(top) + y;
    if (ty < 0 || ty >= bmp.Height()) continue;
    const int64_t Y = int64_t(y) * st.sy;
    const int yi = static_cast<int>(std::min<int64_t>(Y >> 16, 20)), yj = std::min(yi + 1, 20);
    OpacityRow(v.data() + x0, at[yi].data() + x0, at[yj].data() + x0, static_cast<int32_t>(Y & 0xFFFF), x1 - x0);
    PatternRun(Row32(bmp, static_cast<int>(ty)) + left + x0, Row32(s, y) + x0, v.data() + x0, m.Row(y) + x0,
               x1 - x0);
  }
}

bool PatternPaste(TBitmap& bmp, const TRect& frame, int pattern, TBitmap& pic) {
  const int w = frame.Width(), h = frame.Height();
  if (w < 2 || h < 2 || pic.Empty()) return false;
  bmp.SetPixelFormat(pf32bit);
  pic.SetPixelFormat(pf32bit);
  const PatternGrid& grid = PastePatterns()[pattern >= 0 && pattern <= 3 ? pattern : 0];
  std::optional<ScratchLease> scaled;
  if (pic.Width() != w || pic.Height() != h) {
    scaled.emplace(kScratchCopy, w, h);
    ResampleInto(**scaled, 0, 0, w, h, pic);
  }
  const TBitmap& s = scaled ? **scaled : pic;
  PasteMask m(w, h);
  KeyMask(m, s);
  FeatherMask(m, FeatherPasses(w));
  BlendPattern(bmp, frame.Left, frame.Top, s, m, grid);
  return true;
}
