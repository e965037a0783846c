#include "forms/unittosmall/model/UnittosmallRun.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "imgtools/Imgtools.h"
#include "pictureio/Pictureio.h"

namespace {
// Leading blanks, a sign and digits as strtoll reads them, within 0 … INT_MAX.
int LeadingNumber(const std::string& text) {
  return static_cast<int>(std::clamp(std::strtoll(text.c_str(), nullptr, 10), 0LL, static_cast<long long>(INT_MAX)));
}
}  // namespace

int CustomToSmallLimit(const std::string& text) { return std::max(LeadingNumber(text), kMinToSmallLimit); }

int CaptionLimit(const std::string& caption) { return LeadingNumber(caption); }

bool TToSmallRun::Run(const std::vector<std::string>& entries, const ToSmallOptions& options) {
  const int L = options.Limit;
  TBitmap source, preview, target;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (Step && !Step(static_cast<int>(i) + 1)) return false;
    const std::string path = entries[i].empty() ? std::string() : entries[i].substr(1);
    LoadPicture(source, Info, path);
    const int W = source.Width(), H = source.Height();
    if (int64_t(W) * H == 0) continue;

    if (options.StampDate) {
      std::string text = std::string(Info.ShotDate).substr(0, 19);
      if (!options.StampTime) text = text.substr(0, 10);
      StampShotDate(source, text);
    }
    ResampleWhole(preview, FitLongerSide(W, H, kToSmallPreviewSide), source);
    if (Preview) Preview(preview);

    if (L < W || L < H) {
      ResampleWhole(target, FitLongerSide(W, H, L), source);
      SavePicture(target, Info, path);
    } else if (options.StampDate) {
      SavePicture(source, Info, path);
    }
  }
  return true;
}
