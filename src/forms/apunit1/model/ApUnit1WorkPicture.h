// TWorkPicture: the picture the main window works on — its bitmap, cut frame and picture
// information, its file names, its history, the memory slot and the copy origin — with the
// commands that change them. No window: the main window reads the keys and check boxes, calls
// these, and repaints what the returned TChange names.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "forms/apunit1/model/ApUnit1UndoRing.h"
#include "jpegexif/Jpegexif.h"
#include "platform/Bitmap.h"
#include "platform/DateTime.h"

struct EffectArgs;

// The picture's file and the names the file dialogs start from.
struct TFileNames {
  std::string CurrentFolder;    // folder of the last picture opened or saved
  std::string CurrentFileName;  // the picture shown (empty: none); in the caption
  std::string OpenDialogFileName, SaveDialogFileName;
};

// What a command changed, for the window to repaint and enable.
struct TChange {
  bool Picture = false;   // the pixels: the view is painted again
  bool Size = false;      // the width or height
  bool Frame = false;     // the cut frame
  bool FileName = false;  // the picture's name or file: the caption and the folder list follow
  bool History = false;   // a state was recorded or restored: undo and redo follow
  bool Info = false;      // the picture information (the shot date of the status line)
  bool Any() const { return Picture || Size || Frame || FileName || History || Info; }
  TChange& operator|=(const TChange& o);
};

// A picture decoded from its file, not yet taken.
struct TLoadedPicture {
  TBitmap Bitmap;  // 32-bit
  PictureInfo Info;
};
// Decodes fileName; nullopt when it yields no picture. A file that cannot be read throws.
std::optional<TLoadedPicture> ReadPictureFile(const std::string& fileName);

// How a picture came to be taken: each sets the names its command sets.
enum class TTakeWay {
  Started,      // at start-up: the start picture, or the picture named by the command line or settings
  Opened,       // the open dialog
  Dropped,      // a file dropped on the window
  Reopened,     // an item of the reopen menu
  ListClicked,  // a picture of the folder list: the picture shown before stays one step back
};

// Where the frame is after a whole-picture command.
enum class TFrameAfter {
  Kept,   // as the command left it: where it was, or moved with the picture
  Whole,  // on the whole new picture
};

class TWorkPicture {
 public:
  TWorkPicture();
  ~TWorkPicture();
  TWorkPicture(const TWorkPicture&) = delete;
  TWorkPicture& operator=(const TWorkPicture&) = delete;

  // History files go to dataFolder, named after runId (or the next id a live run does not hold),
  // after the files of runs no longer alive are removed; before the first state is recorded.
  void OpenHistory(const std::string& dataFolder, uint32_t runId);

  const TBitmap& Bitmap() const { return bitmap_; }
  const TRect& Frame() const { return frame_; }
  TRect WholeFrame() const { return {0, 0, bitmap_.Width(), bitmap_.Height()}; }
  const PictureInfo& Info() const { return info_; }
  const TFileNames& Names() const { return names_; }
  TUndoRing& History() { return history_; }
  const TUndoRing& History() const { return history_; }

  // --- Taking a picture. Each restarts the history with the picture as its only state (see
  // TTakeWay::ListClicked) and puts the frame on the whole picture.
  TChange Take(TLoadedPicture picture, const std::string& fileName, TTakeWay way);
  // The clipboard's picture as a new one, "New.jpg" in the last picture's folder, shot at now;
  // one history step.
  TChange TakeNew(TBitmap picture, const TDateTime& now);

  // --- Commands that change the pixels: each records one history step.
  // Runs op within the frame, its inscribed ellipse with ellipse, its outside with outside; the
  // frame stays.
  TChange ApplyEffect(const std::function<void(const EffectArgs&)>& op, bool ellipse, bool outside);
  // Runs op(bitmap, frame) on the whole picture; the state left keeps the frame as op left it. An
  // op that returns false changed nothing and records nothing.
  template <class Op>
  TChange ApplyWhole(Op&& op, TFrameAfter after);
  // The picture cut to the frame, scaled to dstWidth × dstHeight when a size is given, white
  // outside the ellipse with ellipse; the frame on the whole new picture. Nothing when the
  // frame holds no pixel.
  TChange Cut(int dstWidth, int dstHeight, bool ellipse);
  // The frame's whole rectangle filled white.
  TChange EraseFrame();

  // --- The frame, without a history step.
  TChange SetFrame(const TRect& frame);
  TChange SelectAll() { return SetFrame(WholeFrame()); }

  // --- The history.
  TChange Undo();
  TChange Redo();
  bool CanUndo() const { return history_.CanUndo(); }
  bool CanRedo() const { return history_.CanRedo(); }

  // --- Saving. Refuses a read-only file and asks before overwriting (through the Ui); a
  // failure throws and changes nothing.
  // Overwrites the picture's own file; a save that makes the file anew counts as a Save As.
  TChange Save();
  // Writes under fileName; the picture then takes that name, its folder and the dialogs' names,
  // and its history restarts from it (also when the overwrite was declined).
  TChange SaveAs(const std::string& fileName);

  // --- Names without a new picture.
  // The picture counts as fileName from now on (a move into another folder of the list): the
  // folder and the dialogs' names follow.
  TChange MoveTo(const std::string& fileName);
  // The picture's file was renamed to fileName.
  TChange Renamed(const std::string& fileName);
  // The names the settings file kept from the last run; before the first Take.
  void RestoreNames(const std::string& folder, const std::string& fileName);

  // The shot date text (e.g. from the shot-date entry); no history step.
  TChange SetShotDate(const std::string& text);

  // --- Clipboard and memory.
  // The framed part, white outside the ellipse with ellipse; the copy origin follows the frame.
  TBitmap Copy(bool ellipse);
  const TRect& CopyOrigin() const { return copyOrigin_; }
  // The frame a w × h clipboard picture fits unscaled, at its copy origin when it came from there.
  TChange FrameClipboardPicture(int w, int h);
  const TBitmap* Memory() const { return memory_.get(); }
  const TRect& MemorySource() const { return memorySource_; }  // the frame it was cut from
  // The framed part into the memory.
  void MemorySave();
  // The memory's picture as the picture, framed whole; nothing when the memory is empty.
  TChange MemoryRecall();
  // The memory takes picture (cut from the copy origin); returns the memory's old picture, or
  // null when it was empty, and then the copy origin is where that one was cut from.
  std::unique_ptr<TBitmap> ExchangeMemory(std::unique_ptr<TBitmap> picture);

 private:
  // One history step of the picture as it is now; before is the frame before the command.
  TChange Record(const TRect& before, TFrameAfter after, int oldW, int oldH);
  // The history restarted with the picture as it is now.
  void Restart();
  // The same when the picture is still the current state's.
  void RestartFromCurrent();
  TChange Restore(const TUndoRing::Slot* s, int oldW, int oldH);

  TBitmap bitmap_;
  TRect frame_{};
  PictureInfo info_;
  TFileNames names_;
  TUndoRing history_;
  std::unique_ptr<TBitmap> memory_;
  TRect memorySource_{};  // the frame the memory picture was cut from
  TRect copyOrigin_{};    // where in the picture the clipboard's picture was cut from
};

template <class Op>
TChange TWorkPicture::ApplyWhole(Op&& op, TFrameAfter after) {
  const TRect before = frame_;
  const int w = bitmap_.Width(), h = bitmap_.Height();
  if constexpr (std::is_same_v<std::invoke_result_t<Op&, TBitmap&, TRect&>, bool>) {
    if (!op(bitmap_, frame_)) return {};
  } else {
    op(bitmap_, frame_);
  }
  return Record(before, after, w, h);
}
