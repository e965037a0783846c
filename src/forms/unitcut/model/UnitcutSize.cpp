/*
 * Stateless helpers behind the cut-size dialog: converting text in the boxes to numbers and back,
 * splitting preset captions into two texts, and fitting the preview outline into the box.
 */
#include "forms/unitcut/model/UnitcutSize.h"

#include <algorithm>
#include <cstdio>

#include "platform/NumberText.h"

int LimitSizeNumber(long long n) { return int(std::clamp<long long>(n, 0, kMaxSizeNumber)); }

int ReadSizeNumber(const std::string& text) { return LimitSizeNumber(ReadLeadingInteger(text)); }

std::string SizeText(int n) {
  // 0 and an empty box mean the same, so 0 is never shown.
  if (n == 0) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%6d", n);
  return buf;
}

// The separator used is whichever of 'x' and '.' occurs later. With neither present, the whole
// caption becomes the width and the height is empty.
std::pair<std::string, std::string> SplitPresetCaption(const std::string& caption) {
  const std::size_t px = caption.find('x'), pd = caption.find('.');
  const std::size_t x = px == std::string::npos ? 0 : px + 1, d = pd == std::string::npos ? 0 : pd + 1;
  const char sep = x > d ? 'x' : '.';
  const std::size_t at = caption.find(sep);
  if (at == std::string::npos) return {caption, std::string()};
  return {caption.substr(0, at), caption.substr(at + 1, 99)};
}

// Trace for 1600 × 900 in 73 × 73: 73·1600 is not below 73·900, so the shape is 73 wide and
// 900·73/1600 = 41 high, centred at {0, 16, 73, 57}.
std::optional<TRect> PreviewShape(int w, int h, int bw, int bh) {
  if (int64_t(w) * h == 0 || int64_t(bw) * bh == 0) return std::nullopt;
  int64_t pw, ph;
  if (int64_t(bh) * w < int64_t(bw) * h) {
    pw = std::min<int64_t>(bw, int64_t(w) * bh / h);
    ph = bh;
  } else {
    ph = std::min<int64_t>(bh, int64_t(h) * bw / w);
    pw = bw;
  }
  const int x = int((bw - pw) / 2), y = int((bh - ph) / 2);
  return TRect{x, y, int(x + pw), int(y + ph)};
}
