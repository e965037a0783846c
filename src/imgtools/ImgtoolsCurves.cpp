// Tone tables: each table widened once to the channel's place in a 32-bit pixel, so a pixel
// is three loads and two ORs.
#include "imgtools/ImgtoolsCurves.h"

#include "imgtools/ImgtoolsRows.h"

using namespace imgtools;

namespace {

struct WideTables {
  uint32_t r[256], g[256], b[256];
};

IMGTOOLS_ROW_KERNEL void ToneRow(uint32_t* p, int n, const WideTables& t) {
  for (int i = 0; i < n; ++i) {
    const uint32_t v = p[i];
    p[i] = (v & 0xFF000000u) | t.r[(v >> 16) & 0xFF] | t.g[(v >> 8) & 0xFF] | t.b[v & 0xFF];
  }
}

}  // namespace

void ApplyToneTables(const EffectArgs& a, const TToneTable& r, const TToneTable& g, const TToneTable& b) {
  const FrameEffect e = StartEffect(a);
  WideTables t;
  for (int v = 0; v < 256; ++v) {
    t.r[v] = uint32_t(r[v]) << 16;
    t.g[v] = uint32_t(g[v]) << 8;
    t.b[v] = b[v];
  }
  ForEachSelectedRun(e, [&](int y, int x0, int x1) { ToneRow(Row32(e.Bmp, y) + x0, x1 - x0, t); });
}
