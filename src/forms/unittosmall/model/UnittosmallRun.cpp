#include "forms/unittosmall/model/UnittosmallRun.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <thread>

#include "imgtools/Imgtools.h"
#include "pictureio/Pictureio.h"

namespace {
// Leading blanks, a sign and digits as strtoll reads them, within 0 … INT_MAX.
int LeadingNumber(const std::string& text) {
  return static_cast<int>(std::clamp(std::strtoll(text.c_str(), nullptr, 10), 0LL, static_cast<long long>(INT_MAX)));
}

std::string PathOf(const std::string& entry) { return entry.empty() ? std::string() : entry.substr(1); }

// Both names reach one file (the same name, or links to one file).
bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa {}, sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// One entry's picture as LoadPicture gives it, whether this user may write its file, or the
// error it raised. A folder entry loads no picture.
struct TLoaded {
  TBitmap Bitmap;
  PictureInfo Info;
  bool Writable = false;
  std::exception_ptr Error;
};

void Load(TLoaded& loaded, const std::string& entry) {
  loaded.Error = nullptr;
  loaded.Bitmap.SetSize(0, 0);
  if (!entry.empty() && entry[0] == '#') return;
  try {
    TPictureFile file(PathOf(entry));
    DecodePicture(loaded.Bitmap, loaded.Info, file);
    loaded.Writable = file.Writable();
  } catch (...) {
    loaded.Error = std::current_exception();
  }
}

// The thread loading the next entry, waited for whichever way the run ends.
struct TLoadAhead {
  std::thread Thread;
  std::size_t Index = SIZE_MAX;
  void Wait() {
    if (Thread.joinable()) Thread.join();
  }
  ~TLoadAhead() { Wait(); }
};
}  // namespace

int CustomToSmallLimit(const std::string& text) { return std::max(LeadingNumber(text), kMinToSmallLimit); }

int CaptionLimit(const std::string& caption) { return LeadingNumber(caption); }

bool TToSmallRun::Run(const std::vector<std::string>& entries, const ToSmallOptions& options) {
  const int L = options.Limit;
  TLoaded loaded[2];
  TBitmap preview, target;
  TLoadAhead ahead;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (Step && !Step(static_cast<int>(i) + 1)) return false;
    const std::string path = PathOf(entries[i]);
    TLoaded& current = loaded[i % 2];
    if (ahead.Index == i)
      ahead.Wait();
    else
      Load(current, entries[i]);
    if (current.Error) std::rethrow_exception(current.Error);
    // The next picture is decoded on the second core while this one is stamped, scaled and
    // written; only reading is done ahead, so the files, the steps and Abort stay in list order.
    // The same file again is read only once this one is written.
    if (i + 1 < entries.size() && !SameFile(path, PathOf(entries[i + 1]))) {
      ahead.Index = i + 1;
      ahead.Thread = std::thread(Load, std::ref(loaded[(i + 1) % 2]), entries[i + 1]);
    }

    TBitmap& source = current.Bitmap;
    Info = current.Info;
    const int W = source.Width(), H = source.Height();
    if (int64_t(W) * H == 0) continue;

    if (options.StampDate) {
      std::string text = std::string(Info.ShotDate).substr(0, 19);
      if (!options.StampTime) text = text.substr(0, 10);
      StampShotDate(source, text);
    }
    ResampleWhole(preview, FitLongerSide(W, H, kToSmallPreviewSide), source);
    if (Preview) Preview(preview);

    // A JPEG this user may not write is left as it is, without a word; a BMP or GIF is refused by
    // the writer, which ends the run with the reason.
    if (!current.Writable && PictureFormatOf(path) == PictureFormat::Jpeg) continue;
    if (L < W || L < H) {
      ResampleWhole(target, FitLongerSide(W, H, L), source);
      SavePicture(target, Info, path);
    } else if (options.StampDate) {
      SavePicture(source, Info, path);
    }
  }
  return true;
}
