#include "forms/apunit1/model/ApUnit1WorkPicture.h"

#include <cstdio>

#include "forms/apunit1/model/ApUnit1Clipboard.h"
#include "forms/apunit1/model/ApUnit1CutWork.h"
#include "imgtools/Imgtools.h"
#include "imgtools/ImgtoolsPaste.h"
#include "pictureio/Pictureio.h"
#include "platform/Files.h"

TChange& TChange::operator|=(const TChange& o) {
  Picture |= o.Picture;
  Size |= o.Size;
  Frame |= o.Frame;
  FileName |= o.FileName;
  History |= o.History;
  Info |= o.Info;
  return *this;
}

std::optional<TLoadedPicture> ReadPictureFile(const std::string& fileName) {
  TLoadedPicture p;
  LoadPicture(p.Bitmap, p.Info, fileName);
  if (p.Bitmap.Empty()) return std::nullopt;
  return p;
}

TWorkPicture::TWorkPicture() { bitmap_.SetPixelFormat(pf32bit); }

TWorkPicture::~TWorkPicture() = default;

void TWorkPicture::OpenHistory(const std::string& dataFolder, uint32_t runId) { history_.OpenRun(dataFolder, runId); }

TChange TWorkPicture::Take(TLoadedPicture picture, const std::string& fileName, TTakeWay way) {
  // Taken from the list, the picture shown before stays one step back.
  if (way == TTakeWay::ListClicked) RestartFromCurrent();
  const int w = bitmap_.Width(), h = bitmap_.Height();
  bitmap_.Swap(picture.Bitmap);
  bitmap_.SetPixelFormat(pf32bit);
  // The picture left is in the history already: its memory goes before the new one's copy comes.
  TBitmap().Swap(picture.Bitmap);
  info_ = picture.Info;
  TChange c{.Picture = true, .Frame = true, .FileName = true, .History = true, .Info = true};
  c.Size = w != bitmap_.Width() || h != bitmap_.Height();
  if (!fileName.empty() || way != TTakeWay::Started) {
    names_.SaveDialogFileName = names_.CurrentFileName = fileName;
    // At start-up the folder is the one the settings kept.
    if (way != TTakeWay::Started) names_.CurrentFolder = files::ExtractFilePath(fileName);
    if (way == TTakeWay::Opened) names_.OpenDialogFileName = fileName;
  }
  const TRect leaving = frame_;
  frame_ = WholeFrame();
  if (way == TTakeWay::ListClicked) history_.Push(bitmap_, leaving, names_.CurrentFileName, frame_, info_);
  else Restart();
  return c;
}

TChange TWorkPicture::TakeNew(TBitmap picture, const TDateTime& now) {
  TChange c = ApplyWhole(
      [&](TBitmap& bmp, TRect&) {
        bmp.Swap(picture);
        bmp.SetPixelFormat(pf32bit);
        names_.CurrentFileName = files::ExtractFilePath(names_.CurrentFileName) + "New.jpg";
        std::snprintf(info_.ShotDate, sizeof info_.ShotDate, "%s", DateTimeToShotDate(now).c_str());
      },
      TFrameAfter::Whole);
  c.FileName = c.Info = true;
  return c;
}

void TWorkPicture::Restart() {
  history_.Reset();
  history_.Push(bitmap_, frame_, names_.CurrentFileName, frame_, info_);
}

void TWorkPicture::RestartFromCurrent() {
  // The current state's file has the pixels shown: it serves without a copy.
  if (!history_.KeepOnlyCurrent(names_.CurrentFileName, frame_, info_)) Restart();
}

TChange TWorkPicture::Record(const TRect& before, TFrameAfter after, int oldW, int oldH) {
  // The state left keeps the frame the command left: a command that resets the frame first
  // leaves the whole picture framed behind it.
  const TRect leaving = frame_;
  if (after == TFrameAfter::Whole) frame_ = WholeFrame();
  history_.Push(bitmap_, leaving, names_.CurrentFileName, frame_, info_);
  TChange c{.Picture = true, .History = true};
  c.Size = oldW != bitmap_.Width() || oldH != bitmap_.Height();
  c.Frame = frame_ != before;
  return c;
}

TChange TWorkPicture::ApplyEffect(const std::function<void(const EffectArgs&)>& op, bool ellipse, bool outside) {
  return ApplyWhole([&](TBitmap& bmp, TRect& frame) { op({bmp, frame, ellipse, outside}); }, TFrameAfter::Kept);
}

TChange TWorkPicture::Cut(int dstWidth, int dstHeight, bool ellipse) {
  return ApplyWhole(
      [&](TBitmap& bmp, TRect& frame) { return CutToFrame(bmp, frame, dstWidth, dstHeight, ellipse); },
      TFrameAfter::Whole);
}

TChange TWorkPicture::EraseFrame() {
  // Always the whole rectangle, also with the ellipse.
  return ApplyWhole([](TBitmap& bmp, TRect& frame) { ::EraseFrame(bmp, frame); }, TFrameAfter::Kept);
}

TChange TWorkPicture::SetFrame(const TRect& frame) {
  TChange c;
  c.Frame = frame != frame_;
  frame_ = frame;
  return c;
}

TChange TWorkPicture::Restore(const TUndoRing::Slot* s, int oldW, int oldH) {
  if (!s) return {};
  names_.CurrentFileName = s->FileName;
  frame_ = s->CutRect;
  info_ = s->Info;
  TChange c{.Picture = true, .Frame = true, .FileName = true, .History = true, .Info = true};
  c.Size = oldW != bitmap_.Width() || oldH != bitmap_.Height();
  return c;
}

TChange TWorkPicture::Undo() {
  const int w = bitmap_.Width(), h = bitmap_.Height();
  return Restore(history_.Undo(bitmap_), w, h);
}

TChange TWorkPicture::Redo() {
  const int w = bitmap_.Width(), h = bitmap_.Height();
  return Restore(history_.Redo(bitmap_), w, h);
}

TChange TWorkPicture::Save() {
  if (names_.CurrentFileName.empty()) return {};
  const std::string name = names_.CurrentFileName;
  if (!files::FileExists(name)) return SaveAs(name);
  SavePictureConfirmed(bitmap_, info_, name);
  return {};
}

TChange TWorkPicture::SaveAs(const std::string& fileName) {
  // A declined overwrite or a read-only file returns here too, and the picture then takes the
  // name as well; an error leaves every name as it was.
  SavePictureConfirmed(bitmap_, info_, fileName);
  names_.CurrentFileName = fileName;
  names_.CurrentFolder = files::ExtractFilePath(fileName);
  names_.OpenDialogFileName = names_.SaveDialogFileName = fileName;
  // A picture saved under a new name starts its own history there, framed whole.
  TChange c{.FileName = true, .History = true};
  c.Frame = frame_ != WholeFrame();
  frame_ = WholeFrame();
  RestartFromCurrent();
  return c;
}

TChange TWorkPicture::MoveTo(const std::string& fileName) {
  names_.CurrentFileName = fileName;
  names_.CurrentFolder = files::ExtractFilePath(fileName);
  names_.OpenDialogFileName = names_.SaveDialogFileName = fileName;
  return {.FileName = true};
}

TChange TWorkPicture::Renamed(const std::string& fileName) {
  names_.CurrentFileName = fileName;
  return {.FileName = true};
}

void TWorkPicture::RestoreNames(const std::string& folder, const std::string& fileName) {
  names_.CurrentFolder = folder;
  names_.CurrentFileName = fileName;
}

TChange TWorkPicture::SetShotDate(const std::string& text) {
  std::snprintf(info_.ShotDate, sizeof info_.ShotDate, "%s", text.c_str());
  return {.Info = true};
}

TBitmap TWorkPicture::Copy(bool ellipse) {
  TBitmap copy;
  CopyFramed(copy, bitmap_, frame_);
  if (ellipse) FillOutsideEllipse(copy, 0x00FFFFFF);
  copyOrigin_ = CopyOriginAfterCopy(frame_, copyOrigin_, bitmap_.Width(), bitmap_.Height());
  return copy;
}

TChange TWorkPicture::FrameClipboardPicture(int w, int h) {
  return SetFrame(ClipboardPictureFrame(w, h, bitmap_.Width(), bitmap_.Height(), copyOrigin_));
}

void TWorkPicture::MemorySave() {
  if (!memory_) memory_ = std::make_unique<TBitmap>();
  CopyFramed(*memory_, bitmap_, frame_);
  memorySource_ = frame_;
}

TChange TWorkPicture::MemoryRecall() {
  if (!memory_) return {};
  // The source frame belongs to the picture the memory was taken from: the frame becomes the
  // whole recalled picture, as after the other pastes of a whole picture.
  return ApplyWhole([&](TBitmap& bmp, TRect&) { bmp.Assign(*memory_); }, TFrameAfter::Whole);
}

std::unique_ptr<TBitmap> TWorkPicture::ExchangeMemory(std::unique_ptr<TBitmap> picture) {
  std::unique_ptr<TBitmap> old = std::move(memory_);
  const TRect oldSource = memorySource_;
  memory_ = std::move(picture);
  memorySource_ = copyOrigin_;
  if (old) copyOrigin_ = oldSource;
  return old;
}
