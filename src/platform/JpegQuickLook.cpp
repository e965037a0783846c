// The coded data is first freed of its stuffed bytes, so a bit has one position for every thread.
// Each part then decodes from a byte of its own, taking that byte for the start of a block. Huffman
// codes fall back into step after a while, so the part before it, running on past its end, soon
// reaches a block start that the part after it met too, in the same place of the same MCU: from
// there on the two decode alike, and the later part's blocks are taken, its DC values shifted by
// the difference of their predictors.
#include "platform/JpegQuickLook.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <numbers>
#include <system_error>
#include <thread>

namespace {

constexpr int kLookBits = 11;
// The quarter sums take the coefficients before this zigzag index, the first frequency across,
// down and both, which carry most of a quarter's mean; the rest of a block is skipped.
constexpr int kSummed = 5;
// Zero bytes after the data: a block starts before its end and reads at most 63 × 31 bits past it.
constexpr std::size_t kPad = 512;
// Block starts a part offers the part before it to meet at; they meet within a few as a rule.
constexpr uint32_t kMeetRecords = 1 << 15;

constexpr uint8_t kNatural[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                  35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                  58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// A code as the decoder takes it: its length, the size of the value after it, both together, and
// for an AC code how far it moves in the block (0 for the end of block).
struct Code {
  uint8_t Len, Size, Total, Advance;
};

Code CodeOf(int len, int sym, bool dc) {
  if (dc) return {uint8_t(len), uint8_t(sym), uint8_t(len + sym), 1};
  const int r = sym >> 4, s = sym & 15;
  // A size of 0 is the end of the block, or with a run of 15 sixteen zeros.
  return {uint8_t(len), uint8_t(s), uint8_t(len + s), uint8_t(s ? r + 1 : r == 15 ? 16 : 0)};
}

class HuffDecoder {
 public:
  // False for a table no decoder accepts: more codes than fit their lengths, a DC size over 15.
  bool Build(const TJpegHuffTable& t, bool dc) {
    dc_ = dc;
    int count = 0;
    for (int l = 1; l <= 16; ++l) count += t.Bits[std::size_t(l)];
    if (count > 256) return false;
    values_ = t.Values;
    for (int i = 0; dc && i < count; ++i)
      if (t.Values[std::size_t(i)] > 15) return false;
    lut_.fill(Code{0, 0, 0, 0});
    int32_t code = 0;
    int p = 0;
    for (int l = 1; l <= 16; ++l) {
      offset_[std::size_t(l)] = p - code;
      for (int i = 0; i < t.Bits[std::size_t(l)]; ++i, ++code, ++p) {
        if (code >= (int32_t(1) << l)) return false;
        if (l <= kLookBits) {
          const int shift = kLookBits - l;
          for (int f = code << shift; f < (code + 1) << shift; ++f)
            lut_[std::size_t(f)] = CodeOf(l, t.Values[std::size_t(p)], dc);
        }
      }
      maxCode_[std::size_t(l)] = t.Bits[std::size_t(l)] ? code - 1 : -1;
      code <<= 1;
    }
    if (!dc) BuildRuns();
    return true;
  }

  // The AC codes with their values that lie whole in the top kLookBits of ahead, taken together
  // up to an end of block: their bits and how far they move in the block; Bits 0 when not even
  // one does. Skipping a block goes a run at a time.
  struct Run {
    uint8_t Bits, Advance;
    bool End;
  };
  Run RunAt(uint64_t ahead) const { return runs_[std::size_t(ahead >> (64 - kLookBits))]; }

  // The code at the top of ahead (at least 32 bits). A code the table lacks reads as symbol 0
  // over 16 bits, as libjpeg reads it as 0.
  Code Decode(uint64_t ahead) const {
    const Code c = lut_[std::size_t(ahead >> (64 - kLookBits))];
    if (__builtin_expect(c.Len != 0, 1)) return c;
    return Longer(ahead);
  }

 private:
  Code Longer(uint64_t ahead) const {
    for (int l = kLookBits + 1; l <= 16; ++l) {
      const int32_t code = int32_t(ahead >> (64 - l));
      if (code <= maxCode_[std::size_t(l)]) {
        const int32_t i = offset_[std::size_t(l)] + code;
        return CodeOf(l, i >= 0 && i < 256 ? values_[std::size_t(i)] : 0, dc_);
      }
    }
    return CodeOf(16, 0, dc_);
  }

  void BuildRuns() {
    for (uint32_t i = 0; i < runs_.size(); ++i) {
      Run r{0, 0, false};
      for (int used = 0;;) {
        const uint64_t ahead = uint64_t(i) << (64 - kLookBits) << used;
        const Code c = lut_[std::size_t(ahead >> (64 - kLookBits))];
        if (c.Len == 0 || used + c.Total > kLookBits || r.Advance + c.Advance > 64) break;
        used += c.Total;
        r.Bits = uint8_t(used);
        if (!c.Advance) {
          r.End = true;
          break;
        }
        r.Advance = uint8_t(r.Advance + c.Advance);
      }
      runs_[i] = r;
    }
  }

  bool dc_ = false;
  std::array<Run, 1 << kLookBits> runs_{};
  std::array<Code, 1 << kLookBits> lut_{};  // Len 0 for a longer code
  std::array<int32_t, 17> maxCode_{};
  std::array<int32_t, 17> offset_{};
  std::array<uint8_t, 256> values_{};
};

// Bits of the unstuffed data from a position on, at least 56 of them at hand after Refill.
class BitReader {
 public:
  BitReader(const uint8_t* bytes, uint64_t bit) : base_(bytes), at_(bytes + (bit >> 3)) {
    Refill();
    Skip(int(bit & 7));
  }
  void Refill() {
    uint64_t v;
    std::memcpy(&v, at_, 8);
    bits_ |= __builtin_bswap64(v) >> count_;
    at_ += (63 - count_) >> 3;
    count_ |= 56;
  }
  // At least 31 bits at hand: one code and its value.
  void Ensure() {
    if (count_ < 31) Refill();
  }
  uint64_t Ahead() const { return bits_; }
  void Skip(int n) {
    bits_ <<= n;
    count_ -= n;
  }
  uint64_t Bit() const { return uint64_t(at_ - base_) * 8 - uint64_t(count_); }

 private:
  const uint8_t* base_;
  const uint8_t* at_;
  uint64_t bits_ = 0;
  int count_ = 0;
};

// The mean over a quarter (4 samples) of an 8-point inverse DCT's basis function u, whose
// other half is the same times (-1)^u: 0 for even u > 0.
double QuarterMean(int u) {
  if (u == 0) return 0.5 / std::numbers::sqrt2;
  if (u % 2 == 0) return 0;
  double sum = 0;
  for (int x = 0; x < 4; ++x) sum += std::cos((2 * x + 1) * u * std::numbers::pi / 16);
  return sum / 8;
}

struct ComponentTables {
  HuffDecoder Dc, Ac;
  int32_t Quant0 = 0;
  int Out = 1;        // samples of the look across (and down) a block: 1, or 2 from the quarter sums
  int RatioH = 1, RatioV = 1;  // the look's pixels across and down to one sample
  // The weight of the coefficient of each zigzag index in each of the three quarter sums,
  // scaled by 2^16.
  std::array<std::array<int32_t, kSummed>, 3> Weight{};
};

struct Layout {
  int McusPerRow = 0, McuRows = 0, BlocksInMcu = 0, MaxH = 1, MaxV = 1;
  uint64_t TotalBlocks = 0;
  std::array<uint8_t, 10> Comp{}, Bx{}, By{};  // each block of an MCU: its component and place
  std::array<int, 3> H{}, V{};
};

struct Record {
  uint64_t Bit;
  uint32_t Block;  // the part's own count of blocks before this one
  uint32_t Sums;   // and of those with quarter sums
  uint8_t InMcu;
  std::array<uint32_t, 3> Pred;
};

struct Part {
  uint64_t Start = 0;
  std::vector<uint32_t> Dc;  // the DC predictor after each block, counted from 0 at Start
  std::vector<int16_t> Ac;   // the three quarter sums of each block of a 2-sample component, in eighths of a level
  std::unique_ptr<Record[]> Records;
  std::atomic<uint32_t> Published{0};
  std::atomic<bool> RecordsDone{false};
  // Where the next part took over: its record, and this part's predictors and blocks there.
  bool Met = false;
  uint32_t MetRecord = 0, MetBlock = 0;
  std::array<uint32_t, 3> MetPred{};
  uint32_t Blocks = 0;
};

struct Context {
  const uint8_t* Bytes = nullptr;
  uint64_t Bits = 0;
  uint32_t Interval = 0;          // MCUs between restart markers, 0 for none
  std::vector<uint64_t> Restarts;  // the bit where each restart interval after the first begins
  Layout L;
  std::array<ComponentTables, 3> T;
};

int32_t Extend(uint32_t bits, int s) { return bits < (1u << (s - 1)) ? int32_t(bits) - (int32_t(1) << s) + 1 : int32_t(bits); }

int16_t Saturate16(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }

// The block starts of next at or after bit, waiting while next may still record one.
const Record* NextRecordFrom(Part& next, uint32_t& at, uint64_t bit) {
  for (;;) {
    const bool done = next.RecordsDone.load(std::memory_order_acquire);
    const uint32_t published = next.Published.load(std::memory_order_acquire);
    while (at < published && next.Records[at].Bit < bit) ++at;
    if (at < published) return &next.Records[at];
    if (done) return nullptr;
    std::this_thread::yield();
  }
}

// The value of size bits at the top of ahead, after a code of len bits.
int32_t ValueAfter(uint64_t ahead, int len, int size) { return Extend(uint32_t((ahead << len) >> (64 - size)), size); }

// One block's AC coefficients, into the quarter sums with kSums, else skipped.
template <bool kSums>
inline void DecodeAc(BitReader& in, const ComponentTables& t, std::vector<int16_t>& ac) {
  int k = 1;
  if constexpr (kSums) {
    std::array<int32_t, kSummed + 16> coef{};  // a run may pass the last one summed
    while (k < kSummed) {
      in.Ensure();
      const uint64_t v = in.Ahead();
      const Code c = t.Ac.Decode(v);
      in.Skip(c.Total);
      if (!c.Advance) {
        k = 64;
        break;
      }
      if (c.Size) coef[std::size_t(k + c.Advance - 1)] = ValueAfter(v, c.Len, c.Size);
      k += c.Advance;
    }
    for (const std::array<int32_t, kSummed>& w : t.Weight) {
      int64_t sum = 0;
      for (std::size_t i = 1; i < kSummed; ++i) sum += int64_t(coef[i]) * w[i];
      ac.push_back(Saturate16(sum >> 13));
    }
  }
  while (k < 64) {
    in.Ensure();
    const HuffDecoder::Run r = t.Ac.RunAt(in.Ahead());
    // A run that would reach the block's end is taken a code at a time: a block whose last
    // coefficient is its 64th has no end-of-block code.
    if (r.Bits && k + r.Advance < 64) {
      in.Skip(r.Bits);
      if (r.End) break;
      k += r.Advance;
      continue;
    }
    const Code c = t.Ac.Decode(in.Ahead());
    in.Skip(c.Total);
    if (!c.Advance) break;
    k += c.Advance;
  }
}

// The block j of an MCU, its component's predictor updated.
inline void DecodeBlock(const Context& cx, BitReader& in, int j, std::array<uint32_t, 3>& pred, Part& part) {
  const int c = cx.L.Comp[std::size_t(j)];
  const ComponentTables& t = cx.T[std::size_t(c)];
  in.Ensure();
  const uint64_t v = in.Ahead();
  const Code dc = t.Dc.Decode(v);
  if (dc.Size) pred[std::size_t(c)] += uint32_t(ValueAfter(v, dc.Len, dc.Size));
  in.Skip(dc.Total);
  part.Dc.push_back(pred[std::size_t(c)]);
  if (t.Out == 2)
    DecodeAc<true>(in, t, part.Ac);
  else
    DecodeAc<false>(in, t, part.Ac);
}

// A part of a file without restart markers: from its start, taken for a block start, on until
// the next part meets it or to the end.
void DecodePart(const Context& cx, Part& part, Part* next, bool record) {
  struct Close {
    Part& p;
    ~Close() { p.RecordsDone.store(true, std::memory_order_release); }
  } close{part};
  BitReader in(cx.Bytes, part.Start);
  int j = 0;
  std::array<uint32_t, 3> pred{};
  uint32_t n = 0, at = 0;
  for (uint64_t p = part.Start; n < cx.L.TotalBlocks && p < cx.Bits; p = in.Bit()) {
    if (next && p >= next->Start) {
      const Record* r = NextRecordFrom(*next, at, p);
      if (!r) {
        next = nullptr;  // never met: this part decodes on to the end
      } else if (r->Bit == p && r->InMcu == j) {
        part.Met = true;
        part.MetRecord = at;
        part.MetBlock = n;
        part.MetPred = pred;
        break;
      }
    }
    if (record) {
      part.Records[n] = {p, n, uint32_t(part.Ac.size() / 3), uint8_t(j), pred};
      part.Published.store(n + 1, std::memory_order_release);
      if (n + 1 == kMeetRecords) {
        record = false;
        part.RecordsDone.store(true, std::memory_order_release);
      }
    }
    DecodeBlock(cx, in, j, pred, part);
    ++n;
    if (++j == cx.L.BlocksInMcu) j = 0;
  }
  part.Blocks = n;
}

// Restart intervals [first, end) of a file with restart markers, each from its own marker with
// the predictors at 0. An interval its data does not reach, or cut short, ends in level grey.
void DecodeIntervals(const Context& cx, Part& part, uint64_t first, uint64_t end) {
  const uint64_t mcus = uint64_t(cx.L.McusPerRow) * uint64_t(cx.L.McuRows);
  for (uint64_t iv = first; iv < end; ++iv) {
    const uint64_t blocks = (std::min(mcus, (iv + 1) * cx.Interval) - iv * cx.Interval) * uint64_t(cx.L.BlocksInMcu);
    const bool reached = iv == 0 || iv - 1 < cx.Restarts.size();
    const uint64_t start = iv == 0 ? 0 : reached ? cx.Restarts[iv - 1] : cx.Bits;
    BitReader in(cx.Bytes, std::min(start, cx.Bits));
    std::array<uint32_t, 3> pred{};
    int j = 0;
    for (uint64_t b = 0; b < blocks; ++b) {
      if (in.Bit() < cx.Bits) {
        DecodeBlock(cx, in, j, pred, part);
      } else {
        part.Dc.push_back(0);
        if (cx.T[cx.L.Comp[std::size_t(j)]].Out == 2) part.Ac.insert(part.Ac.end(), 3, 0);
      }
      if (++j == cx.L.BlocksInMcu) j = 0;
    }
  }
  part.Blocks = uint32_t(part.Dc.size());
}

// The coded bytes without their stuffing, up to the first marker (where libjpeg stops too), and
// kPad zero bytes after them. With restart intervals only the end of the picture stops them.
// restarts, if given, gets the bit after each restart marker.
std::vector<uint8_t> Unstuffed(const uint8_t* data, std::size_t size, std::vector<uint64_t>* restarts) {
  std::vector<uint8_t> out(size + kPad);
  const uint8_t* s = data;
  const uint8_t* const end = data + size;
  std::size_t o = 0;
  while (s < end) {
    const auto* ff = static_cast<const uint8_t*>(std::memchr(s, 0xFF, std::size_t(end - s)));
    const uint8_t* stop = ff ? ff : end;
    std::memcpy(out.data() + o, s, std::size_t(stop - s));
    o += std::size_t(stop - s);
    if (!ff) break;
    s = ff;
    while (s < end && *s == 0xFF) ++s;  // fill bytes
    if (s == end) break;
    if (restarts && *s >= 0xD0 && *s <= 0xD7) {
      restarts->push_back(uint64_t(o) * 8);
      ++s;
      continue;
    }
    // A stray marker in a file with restart markers spoils its interval only: libjpeg, too,
    // goes on from the next restart marker.
    if (restarts && *s != 0 && *s != 0xD9) {
      ++s;
      continue;
    }
    if (*s != 0) break;  // a marker
    out[o++] = 0xFF;
    ++s;
  }
  out.resize(o + kPad);
  std::fill(out.begin() + std::ptrdiff_t(o), out.end(), 0);
  return out;
}

bool MakeLayout(const TJpegScan& scan, Layout& l) {
  const std::size_t n = scan.Components.size();
  if (n != (scan.Colour ? 3u : 1u) || scan.Width <= 0 || scan.Height <= 0) return false;
  for (std::size_t c = 0; c < n; ++c) {
    // One component alone is one block an MCU, whatever its factors.
    l.H[c] = n == 1 ? 1 : scan.Components[c].H;
    l.V[c] = n == 1 ? 1 : scan.Components[c].V;
    if (l.H[c] < 1 || l.H[c] > 4 || l.V[c] < 1 || l.V[c] > 4) return false;
    l.MaxH = std::max(l.MaxH, l.H[c]);
    l.MaxV = std::max(l.MaxV, l.V[c]);
  }
  if (l.H[0] != l.MaxH || l.V[0] != l.MaxV) return false;  // luma sampled less than colour
  for (std::size_t c = 0; c < n; ++c) {
    if (l.MaxH % l.H[c] || l.MaxV % l.V[c]) return false;  // fractional sampling
    for (int y = 0; y < l.V[c]; ++y)
      for (int x = 0; x < l.H[c]; ++x) {
        if (l.BlocksInMcu == 10) return false;
        const auto b = std::size_t(l.BlocksInMcu++);
        l.Comp[b] = uint8_t(c);
        l.Bx[b] = uint8_t(x);
        l.By[b] = uint8_t(y);
      }
  }
  l.McusPerRow = (scan.Width + 8 * l.MaxH - 1) / (8 * l.MaxH);
  l.McuRows = (scan.Height + 8 * l.MaxV - 1) / (8 * l.MaxV);
  l.TotalBlocks = uint64_t(l.McusPerRow) * uint64_t(l.McuRows) * uint64_t(l.BlocksInMcu);
  return l.TotalBlocks < (uint64_t(1) << 32);
}

bool MakeTables(ComponentTables& t, const TJpegScanComponent& c) {
  if (!t.Dc.Build(c.Dc, true) || !t.Ac.Build(c.Ac, false)) return false;
  t.Quant0 = c.Quant[0];
  t.Weight = {};
  static const std::array<double, 8> mean = [] {
    std::array<double, 8> m{};
    for (int u = 0; u < 8; ++u) m[std::size_t(u)] = QuarterMean(u);
    return m;
  }();
  for (std::size_t k = 1; k < kSummed; ++k) {
    const int row = kNatural[k] / 8, col = kNatural[k] % 8;
    if ((row % 2 == 0 && row != 0) || (col % 2 == 0 && col != 0)) continue;
    const std::size_t sum = row == 0 ? 0 : col == 0 ? 1 : 2;
    t.Weight[sum][k] = int32_t(std::lround(mean[std::size_t(row)] * mean[std::size_t(col)] * c.Quant[kNatural[k]] * 65536.0));
  }
  return true;
}

uint8_t Clamp8(int64_t v) { return uint8_t(std::clamp<int64_t>(v, 0, 255)); }

struct Piece {
  const Part* From;
  uint32_t First, End, Sums;  // blocks [First, End) of the part, and the sums of those before First
  uint64_t Block;             // the first one's place in the picture
  std::array<uint32_t, 3> Delta;
};

// Chroma at half the resolution is spread as libjpeg's fancy upsampling does: 9/16 of the nearest
// sample, 3/16 of each next to it across and down, 1/16 of the one diagonally.
struct Taps {
  std::vector<int> Near, Next;
};

Taps UpsampleTaps(int n, int ratio, int samples) {
  Taps t{std::vector<int>(std::size_t(n)), std::vector<int>(std::size_t(n))};
  for (int i = 0; i < n; ++i) {
    const int s = i / ratio;
    t.Near[std::size_t(i)] = s;
    t.Next[std::size_t(i)] = ratio != 2 ? s : std::clamp(i % 2 ? s + 1 : s - 1, 0, samples - 1);
  }
  return t;
}

struct Planes {
  std::array<std::vector<uint8_t>, 3> Plane;
  std::array<int, 3> Width{};
  std::array<Taps, 3> Across, Down;
};

// Runs body(0) ... body(n - 1), each on a thread of its own but the first, which runs on the
// calling thread after those that could not get one; rethrows the first failure.
void RunParts(int n, const std::function<void(int)>& body) {
  std::vector<std::exception_ptr> failure(std::size_t(std::max(n, 1)));
  auto run = [&](int i) {
    try {
      body(i);
    } catch (...) {
      failure[std::size_t(i)] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  std::vector<int> here;
  for (int i = n - 1; i >= 1; --i) {
    try {
      threads.emplace_back(run, i);
    } catch (const std::system_error&) {
      here.push_back(i);
    }
  }
  for (int i : here) run(i);
  if (n > 0) run(0);
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& f : failure)
    if (f) std::rethrow_exception(f);
}

void FillPlanes(const Context& cx, const Piece& piece, Planes& planes) {
  const Layout& L = cx.L;
  auto j = std::size_t(piece.Block % uint64_t(L.BlocksInMcu));
  const uint64_t mcu = piece.Block / uint64_t(L.BlocksInMcu);
  int mx = int(mcu % uint64_t(L.McusPerRow)), my = int(mcu / uint64_t(L.McusPerRow));
  const int16_t* s = piece.From->Ac.data() + 3 * std::size_t(piece.Sums);
  for (uint32_t b = piece.First; b < piece.End; ++b) {
    const std::size_t c = L.Comp[j];
    const int bx = mx * L.H[c] + L.Bx[j];
    const int by = my * L.V[c] + L.By[j];
    if (++j == std::size_t(L.BlocksInMcu)) {
      j = 0;
      if (++mx == L.McusPerRow) {
        mx = 0;
        ++my;
      }
    }
    const int64_t base = int64_t(int32_t(piece.From->Dc[b] + piece.Delta[c])) * cx.T[c].Quant0;  // eighths of a level
    const int o = cx.T[c].Out;
    const auto stride = std::size_t(planes.Width[c]);
    uint8_t* at = planes.Plane[c].data() + std::size_t(by * o) * stride + std::size_t(bx * o);
    if (o == 1) {
      *at = Clamp8(((base + 4) >> 3) + 128);
      continue;
    }
    for (int qy = 0; qy < 2; ++qy)
      for (int qx = 0; qx < 2; ++qx) {
        const int64_t v = base + (qx ? -s[0] : s[0]) + (qy ? -s[1] : s[1]) + (qx == qy ? s[2] : -s[2]);
        at[std::size_t(qy) * stride + std::size_t(qx)] = Clamp8(((v + 4) >> 3) + 128);
      }
    s += 3;
  }
}

// Rows [y0, y1) of the look from the planes, by JFIF's conversion in libjpeg's 16-bit fixed point.
void ToBgr(const Planes& planes, bool colour, TBitmap& look, int y0, int y1) {
  const int w = look.Width();
  auto row = [&](std::size_t c, int y, bool next) {
    const std::vector<int>& down = next ? planes.Down[c].Next : planes.Down[c].Near;
    return planes.Plane[c].data() + std::size_t(down[std::size_t(y)]) * std::size_t(planes.Width[c]);
  };
  for (int y = y0; y < y1; ++y) {
    uint8_t* d = look.ScanLine(y);
    const uint8_t* Y = row(0, y, false);
    if (!colour) {
      for (int x = 0; x < w; ++x, d += 4) {
        d[kB] = d[kG] = d[kR] = Y[x];
        d[kX] = 0;
      }
      continue;
    }
    const uint8_t *b0 = row(1, y, false), *b1 = row(1, y, true), *r0 = row(2, y, false), *r1 = row(2, y, true);
    const Taps &ab = planes.Across[1], &ar = planes.Across[2];
    for (int x = 0; x < w; ++x, d += 4) {
      const auto xb0 = std::size_t(ab.Near[std::size_t(x)]), xb1 = std::size_t(ab.Next[std::size_t(x)]);
      const auto xr0 = std::size_t(ar.Near[std::size_t(x)]), xr1 = std::size_t(ar.Next[std::size_t(x)]);
      const int yy = Y[x];
      const int cb = ((9 * b0[xb0] + 3 * b0[xb1] + 3 * b1[xb0] + b1[xb1] + 8) >> 4) - 128;
      const int cr = ((9 * r0[xr0] + 3 * r0[xr1] + 3 * r1[xr0] + r1[xr1] + 8) >> 4) - 128;
      d[kR] = Clamp8(yy + ((91881 * cr + 32768) >> 16));
      d[kG] = Clamp8(yy + ((-22554 * cb - 46802 * cr + 32768) >> 16));
      d[kB] = Clamp8(yy + ((116130 * cb + 32768) >> 16));
      d[kX] = 0;
    }
  }
}

}  // namespace

bool DecodeQuickLook(const TJpegScan& scan, int reduce, int parts, TBitmap& bmp) {
  if (reduce != 4 && reduce != 8) return false;
  auto cx = std::make_unique<Context>();
  if (!MakeLayout(scan, cx->L)) return false;
  for (std::size_t c = 0; c < scan.Components.size(); ++c)
    if (!MakeTables(cx->T[c], scan.Components[c])) return false;
  const Layout& L = cx->L;
  cx->Interval = uint32_t(std::max(scan.RestartInterval, 0));
  const std::vector<uint8_t> bytes = Unstuffed(scan.Data, scan.Size, cx->Interval ? &cx->Restarts : nullptr);
  const std::size_t dataBytes = bytes.size() - kPad;
  cx->Bytes = bytes.data();
  cx->Bits = uint64_t(dataBytes) * 8;
  // A component sampled less densely than the look gets two samples a block where it can.
  bool sums = false;
  for (std::size_t c = 0; c < scan.Components.size(); ++c) {
    ComponentTables& t = cx->T[c];
    const int h = L.MaxH / L.H[c], v = L.MaxV / L.V[c];
    t.Out = std::min(2, 8 / reduce * std::min(h, v));
    t.RatioH = std::max(1, h * 8 / reduce / t.Out);
    t.RatioV = std::max(1, v * 8 / reduce / t.Out);
    sums = sums || t.Out == 2;
  }

  const uint64_t mcus = uint64_t(L.McusPerRow) * uint64_t(L.McuRows);
  const uint64_t intervals = cx->Interval ? (mcus + cx->Interval - 1) / cx->Interval : 0;
  parts = std::clamp(parts, 1, 16);
  if (intervals) parts = int(std::min<uint64_t>(uint64_t(parts), intervals));
  const auto part = std::make_unique<Part[]>(std::size_t(parts));
  for (int i = 0; i < parts; ++i) {
    Part& pt = part[std::size_t(i)];
    pt.Start = uint64_t(dataBytes * std::size_t(i) / std::size_t(parts)) * 8;
    const std::size_t share = std::size_t(L.TotalBlocks / uint64_t(parts) + L.TotalBlocks / 32 + 64);
    pt.Dc.reserve(share);
    if (sums) pt.Ac.reserve(3 * share);
    if (i > 0 && !intervals) pt.Records = std::make_unique<Record[]>(kMeetRecords);
  }
  // A part waits only for the parts after it, so a part without a thread of its own runs on the
  // calling one before part 0.
  RunParts(parts, [&](int i) {
    Part& pt = part[std::size_t(i)];
    if (intervals) {
      // Each part its share of the intervals, which meet where the next part's share begins.
      DecodeIntervals(*cx, pt, intervals * uint64_t(i) / uint64_t(parts), intervals * uint64_t(i + 1) / uint64_t(parts));
      pt.Met = i + 1 < parts;
      pt.MetBlock = pt.Blocks;
    } else {
      DecodePart(*cx, pt, i + 1 < parts ? &part[std::size_t(i) + 1] : nullptr, i > 0);
    }
  });

  // Which blocks of which part make the picture, in order.
  std::vector<Piece> pieces;
  {
    uint64_t block = 0;
    std::array<uint32_t, 3> delta{};
    uint32_t from = 0, sumsFrom = 0;
    for (int i = 0;; ++i) {
      const Part& pt = part[std::size_t(i)];
      const uint32_t to = uint32_t(std::min<uint64_t>(pt.Met ? pt.MetBlock : pt.Blocks, from + (L.TotalBlocks - block)));
      if (to > from) pieces.push_back({&pt, from, to, sumsFrom, block, delta});
      block += to - from;
      if (!pt.Met || block >= L.TotalBlocks) break;
      from = sumsFrom = 0;
      if (intervals) continue;  // from the start of the next part, predictors at 0
      const Record& r = part[std::size_t(i) + 1].Records[pt.MetRecord];
      for (std::size_t c = 0; c < 3; ++c) delta[c] = pt.MetPred[c] + delta[c] - r.Pred[c];
      from = r.Block;
      sumsFrom = r.Sums;
    }
  }

  // The planes of the components at the look's scale; blocks the data lacks stay level 128.
  Planes planes;
  for (std::size_t c = 0; c < scan.Components.size(); ++c) {
    const int o = cx->T[c].Out;
    planes.Width[c] = L.McusPerRow * L.H[c] * o;
    planes.Plane[c].assign(std::size_t(planes.Width[c]) * std::size_t(L.McuRows * L.V[c] * o), 128);
  }
  RunParts(int(pieces.size()), [&](int i) { FillPlanes(*cx, pieces[std::size_t(i)], planes); });

  TBitmap look;
  const int w = (scan.Width + reduce - 1) / reduce, h = (scan.Height + reduce - 1) / reduce;
  look.Allocate(w, h, pf32bit);
  if (look.Empty()) return false;
  for (std::size_t c = 0; c < scan.Components.size(); ++c) {
    const int rx = cx->T[c].RatioH, ry = cx->T[c].RatioV;
    planes.Across[c] = UpsampleTaps(w, rx, (w + rx - 1) / rx);
    planes.Down[c] = UpsampleTaps(h, ry, (h + ry - 1) / ry);
  }
  RunParts(parts, [&](int i) { ToBgr(planes, scan.Colour, look, h * i / parts, h * (i + 1) / parts); });
  bmp.Swap(look);
  return true;
}
