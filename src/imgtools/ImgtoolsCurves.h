// Tone curves as lookup tables, one per colour channel, applied within the frame shape.
#pragma once
#include <array>
#include <cstdint>

#include "imgtools/Imgtools.h"

// Output level for every input level 0 … 255.
using TToneTable = std::array<uint8_t, 256>;

// Every pixel inside the frame (or its ellipse, or outside with Inverted) gets R = r[R],
// G = g[G], B = b[B]; the fourth byte stays.
void ApplyToneTables(const EffectArgs& a, const TToneTable& r, const TToneTable& g, const TToneTable& b);
