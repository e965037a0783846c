// Tone tables: a pixel is three table loads and two ORs, or, with AVX-512 VBMI, sixteen pixels
// are six 128-byte lookups.
#include "imgtools/ImgtoolsCurves.h"

#include <cstring>

#include "imgtools/ImgtoolsCurvesRows.h"
#include "imgtools/ImgtoolsRows.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
// Set only on GCC-compatible x86-64 builds; it compiles WideRow, but the processor check in
// WideAvailable still decides at run time whether it is used.
#define IMGTOOLS_VBMI 1
#endif

namespace imgtools {

namespace {

// Each channel byte indexes its own table, which already holds the result shifted into that
// channel's byte, so three ORs assemble B, G and R while the mask keeps the fourth byte.
void PortableRow(uint32_t* p, int n, const uint32_t* wr, const uint32_t* wg, const uint32_t* wb) {
  for (int i = 0; i < n; ++i) {
    const uint32_t v = p[i];
    p[i] = (v & 0xFF000000u) | wr[(v >> 16) & 0xFF] | wg[(v >> 8) & 0xFF] | wb[v & 0xFF];
  }
}

#ifdef IMGTOOLS_VBMI
// Each table is four 64-byte quarters; a byte's low 7 bits pick within a half, its top bit the
// half. The masks pick the bytes of one channel: B, G, R at offsets 0, 1, 2 of every pixel.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void WideRow(uint32_t* p, int n, const uint8_t* r,
                                                                     const uint8_t* g, const uint8_t* b) {
  // Each 256-byte table is four registers; the aligned loads rely on the alignas(64) of r_, g_ and
  // b_.
  const __m512i r0 = _mm512_load_si512(r), r1 = _mm512_load_si512(r + 64);
  const __m512i r2 = _mm512_load_si512(r + 128), r3 = _mm512_load_si512(r + 192);
  const __m512i g0 = _mm512_load_si512(g), g1 = _mm512_load_si512(g + 64);
  const __m512i g2 = _mm512_load_si512(g + 128), g3 = _mm512_load_si512(g + 192);
  const __m512i b0 = _mm512_load_si512(b), b1 = _mm512_load_si512(b + 64);
  const __m512i b2 = _mm512_load_si512(b + 128), b3 = _mm512_load_si512(b + 192);
  // 0x11 repeated sets every fourth byte, byte 0 of each pixel; shifting by 1 and 2 moves the mask
  // to G and R.
  constexpr __mmask64 kBlue = 0x1111111111111111ull, kGreen = kBlue << 1, kRed = kBlue << 2;
  for (int i = 0; i < n; i += 16) {
    // A short tail, e.g. 5 pixels left, gives 0x1F: only those pixels are loaded and stored, and
    // the rest of p is untouched.
    const __mmask16 part = n - i >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (n - i)) - 1);
    const __m512i v = _mm512_maskz_loadu_epi32(part, p + i);
    // Each byte indexes its own channel's table: the permute uses its low 7 bits across two
    // registers, and its top bit chooses the pair. For example, blue 200 has the top bit set, and
    // 200 - 128 = 72 picks byte 8 of b3, which is table entry 200.
    const __mmask64 high = _mm512_movepi8_mask(v);
    __m512i o = v;
    o = _mm512_mask_mov_epi8(o, kBlue & ~high, _mm512_permutex2var_epi8(b0, v, b1));
    o = _mm512_mask_mov_epi8(o, kBlue & high, _mm512_permutex2var_epi8(b2, v, b3));
    o = _mm512_mask_mov_epi8(o, kGreen & ~high, _mm512_permutex2var_epi8(g0, v, g1));
    o = _mm512_mask_mov_epi8(o, kGreen & high, _mm512_permutex2var_epi8(g2, v, g3));
    o = _mm512_mask_mov_epi8(o, kRed & ~high, _mm512_permutex2var_epi8(r0, v, r1));
    o = _mm512_mask_mov_epi8(o, kRed & high, _mm512_permutex2var_epi8(r2, v, r3));
    _mm512_mask_storeu_epi32(p + i, part, o);
  }
}
#endif

}  // namespace

// The byte copies feed the wide kernel and the shifted words feed the portable one; both are
// filled even if only one is used.
ToneRows::ToneRows(const TToneTable& r, const TToneTable& g, const TToneTable& b, bool wide)
    : wide_(wide && WideAvailable()) {
  std::memcpy(r_, r.data(), 256);
  std::memcpy(g_, g.data(), 256);
  std::memcpy(b_, b.data(), 256);
  for (int v = 0; v < 256; ++v) {
    wr_[v] = uint32_t(r[v]) << 16;
    wg_[v] = uint32_t(g[v]) << 8;
    wb_[v] = b[v];
  }
}

// Tested once per process through the static local.
bool ToneRows::WideAvailable() {
#ifdef IMGTOOLS_VBMI
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi");
  return has;
#else
  return false;
#endif
}

void ToneRows::operator()(uint32_t* p, int n) const {
#ifdef IMGTOOLS_VBMI
  if (wide_) {
    WideRow(p, n, r_, g_, b_);
    return;
  }
#endif
  PortableRow(p, n, wr_, wg_, wb_);
}

}  // namespace imgtools

using namespace imgtools;

// The tables are prepared once per call, then each selected run [x0, x1) of each row is passed
// through them.
void ApplyToneTables(const EffectArgs& a, const TToneTable& r, const TToneTable& g, const TToneTable& b) {
  const FrameEffect e = StartEffect(a);
  const ToneRows rows(r, g, b);
  ForEachSelectedRun(e, [&](int y, int x0, int x1) { rows(Row32(e.Bmp, y) + x0, x1 - x0); });
}
