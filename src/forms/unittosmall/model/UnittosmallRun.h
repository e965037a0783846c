// The batch reduction's run, window-free: every picture of a list of folder entries scaled down to
// a size limit (optionally stamped with its shot date first) and written back over its file.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "jpegexif/Jpegexif.h"
#include "platform/Bitmap.h"

// The smallest limit; a smaller or missing number in the custom box gives it.
inline constexpr int kMinToSmallLimit = 16;
// The custom box's limit: its leading digits (after blanks), at least kMinToSmallLimit.
int CustomToSmallLimit(const std::string& text);
// The number at the start of a size choice's caption ("1600×1600" gives 1600).
int CaptionLimit(const std::string& caption);

// The longer side of the monitor's preview.
inline constexpr int kToSmallPreviewSide = 160;

struct ToSmallOptions {
  int Limit = 1600;
  bool StampDate = false;  // the shot date in the lower right corner
  bool StampTime = false;  // with its time of day
};

class TToSmallRun {
 public:
  // Before each entry, with its 1-based position: the window shows it, lets pending events run
  // and returns false when Abort was pressed, which stops the run there.
  std::function<bool(int position)> Step;
  // The picture just loaded (stamped when asked), at most kToSmallPreviewSide on its longer side.
  std::function<void(const TBitmap& preview)> Preview;

  // Entries are "#" + folder or "@" + picture; whatever loads no pixels is skipped. A picture
  // larger than the limit is scaled so that its longer side is the limit and saved over its file
  // (same format, a JPEG with the program's EXIF block and the file time from its shot date); with
  // the date stamp on, a picture within the limit is saved stamped at full size; otherwise the file
  // is not touched. A JPEG this user may not write is shown but not written. True when every entry
  // was done, false when Step stopped the run. A picture the codec rejects or a file that cannot be
  // written (a BMP or GIF this user may not write among them) throws; every file before it stays
  // written.
  bool Run(const std::vector<std::string>& entries, const ToSmallOptions& options);

  // The record of the picture being processed.
  PictureInfo Info;
};
