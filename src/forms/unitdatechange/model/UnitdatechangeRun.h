// The shot-time change's run, window-free: the shot date of a list of JPEG photos moved from one
// day to another in their first 64 KB (or to the end of their EXIF block, wherever it stands
// before the picture, when it reaches further), each file then renamed after its new date and
// given it as its file time. Nothing but the dates changes: an Orientation tag stays as it was.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "jpegexif/Jpegexif.h"
#include "platform/Bitmap.h"

struct TDateFields {
  int Year, Month, Day;
};
// A date field as the window reads it: leading blanks, then digits (0 when there are none).
int DateFieldNumber(const std::string& text);
// "" when both dates are acceptable, else the message of the last failing check: a year outside
// 1900 … 2100 "年・エラー", a month outside 1 … 12 "月・エラー", a day outside 1 … 31 or a new
// day its month does not have (February 30) "日・エラー". An old such day passes: a photo that
// carries one is mended.
std::string DateFieldsError(const TDateFields& oldDate, const TDateFields& newDate);
// "%04d:%02d:%02d " of the date: the key a shot date is found by.
std::string DateKey(const TDateFields& d);

// How much of each file is searched and rewritten (more when its EXIF block reaches further).
inline constexpr std::size_t kDateChangeHead = 65536;
// Overwrites the date part (the first 10 characters) of every occurrence of oldKey at a position
// p < n - 19 with that of newKey, keeping the blank and what follows. The last position changed,
// or -1 when there was none.
long ReplaceDateKeys(uint8_t* data, std::size_t n, const std::string& oldKey, const std::string& newKey);

// The longer side of the monitor's preview.
inline constexpr int kDateChangePreviewSide = 160;

class TDateChangeRun {
 public:
  // Before each entry, with its 1-based position: the window shows it, lets pending events run
  // and returns false when Abort was pressed, which stops the run there.
  std::function<bool(int position)> Step;
  // After each changed file: its EXIF thumbnail fitted into the monitor, or an empty bitmap when
  // it has none.
  std::function<void(const TBitmap& preview)> Preview;

  // Entries are "#" + folder or "@" + picture; only ".JPG" and ".JPEG" files (any case) that this
  // process may write and whose head holds the old key are changed. The changed bytes reach the
  // file through a complete copy renamed over it, so a failed write (a full disk) leaves it as it
  // was and throws. A new date the calendar does not have throws before any file is touched.
  // True when every entry was done, false when Step stopped the run.
  bool Run(const std::vector<std::string>& entries, const TDateFields& oldDate, const TDateFields& newDate,
           bool rename);

  // The record of the file just changed.
  PictureInfo Info;
};
