// TForm1: the main window — the working picture with its cut frame, the command panels, the
// status bar and the menus. The picture and its commands are TWorkPicture's
// (model/ApUnit1WorkPicture); the window's controls and state sit behind d (ApUnit1Private.h),
// and its .cpp is split by concern (ApUnit1View, ApUnit1File, ...).
#pragma once
#include <QKeySequence>
#include <QMainWindow>
#include <QSize>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/apunit1/model/ApUnit1Keys.h"
#include "forms/apunit1/model/ApUnit1Settings.h"
#include "forms/apunit1/model/ApUnit1WorkPicture.h"
#include "pictureio/PictureioThumbs.h"

class QHBoxLayout;
class QPrinter;
class TBatchWindow;
class QWindow;
struct EffectArgs;

// What the program was started with.
struct TStartup {
  std::string ProgramFile;        // full path of the program file
  std::vector<std::string> Args;  // command-line arguments after the program name
};

// Where the picture stands in the view, and the mouse's drags over it.
struct TViewState {
  TRect ViewRect;            // the fitted picture in the paint box
  TRect CutScreenRect;       // the cut frame in view pixels
  TPoint Anchor;             // left drag: where it began
  bool FreshPress = false;   // left drag: not yet 32 pixels away from the anchor
  TPoint MoveStart{-1, -1};  // right drag: where it began inside the frame, else -1
  TRect MoveFrame;           // right drag: the frame when it began
};

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm1(TStartup startup, QWidget* parent = nullptr);
  ~TForm1() override;
  // The tool windows, made once after the main window in their fixed order.
  void CreateToolWindows();

  // The picture, its frame, names and history. Controls are found by their object names. A
  // picture still being decoded behind its first look is waited for (with the hour glass) and
  // taken first, so every command acts on the full picture; a failure of that decode throws its
  // TPictureReadError after the picture before is shown again.
  TWorkPicture& Work();
  // Shows what a command of the picture changed: caption, frame, view, buttons.
  void Show(const TChange& c);
  const TWorkPicture& Work() const;
  // Whether the view shows a first look while the full picture is decoded.
  bool Decoding() const;
  // What the view shows: the first look of a picture being decoded, else the working picture.
  const TBitmap& ShownPixels() const;
  // The folder list's picture read ahead (empty when none) and whether its decode has ended.
  const std::string& ReadAheadName() const;
  bool ReadAheadReady() const;
  const TCutSettings& CutSettings() const;
  // The cut's ratio and output size as the cut-size dialog sets them; the labels follow.
  void SetCutSettings(const TCutSettings& cut);
  const TViewState& View() const;
  const TThumbList& Thumbs() const;
  const std::string& DataFolder() const;
  const TBitmap& StartPicture() const;
  const TBitmap& HourGlassPicture() const;
  QPrinter& Printer();

  // Start-up and close.
  void FormCreate();
  void FormShow();
  void FormActivate();
  void FormClose();
  void Exit1Click(QObject* Sender);

  // View and frame.
  void PaintBox1Paint();
  void ShowPicture(bool resetFrame);
  void DrawCutFrame();
  void RedrawFrame();  // ViewBitmap onto the paint box, then DrawCutFrame
  TRect ImageToScreen(const TRect& r) const;  // picture ↔ paint box pixels
  TRect ScreenToImage(const TRect& r) const;
  void ShowHourGlass();
  void PaintBox1MouseDown(Qt::MouseButton button, int X, int Y);
  void PaintBox1MouseMove(Qt::MouseButtons buttons, int X, int Y);
  void PaintBox1MouseUp(Qt::MouseButton button, int X, int Y);
  void BtnHOMEClick(QObject* Sender);
  void CbxEllipClick(QObject* Sender);
  void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
  void FileList1KeyDown(int Key, Qt::KeyboardModifiers Shift);

  // History.
  void CmdUnDoClick(QObject* Sender);
  void CmdReDoClick(QObject* Sender);
  void Edit1Click(QObject* Sender);

  // Cut sizes and the cut.
  void BtnSrcCutSizeClick(QObject* Sender);
  void lbSrcCutSizeClick(QObject* Sender);
  void BtnDstCutSizeClick(QObject* Sender);
  void lbDstCutSizeClick(QObject* Sender);
  void CmdCutExecClick(QObject* Sender);
  void ExecuteCut(bool askSize);

  // Editing commands.
  void CmdConttastUpDownClick(QObject* Sender);
  void CmdMozaikuClick(QObject* Sender);
  void BtnBokashiClick(QObject* Sender);
  void BtnSharpClick(QObject* Sender);
  void CmdColorNegClick(QObject* Sender);
  void CmdColor1bitClick(QObject* Sender);
  void CmdToppan1bitClick(QObject* Sender);
  void Cmd050mClick(QObject* Sender);
  void CmdMirrorClick(QObject* Sender);
  void CmdRollLeftClick(QObject* Sender);
  void Cmd3DfutiClick(QObject* Sender);
  void CmdYohakuClick(QObject* Sender);
  void DrawTextClick(QObject* Sender);
  void ShotDateClick(QObject* Sender);
  void lbHomePageClick(QObject* Sender);
  void CmdDaikeiCutClick(QObject* Sender);
  void CmdColorEffectClick(QObject* Sender);

  // Clipboard, memory slot and paste. The handlers shared by several controls tell them apart
  // by the sender; Paste1Click without a sender is the paste at the first showing.
  void Copy1Click(QObject* Sender);
  void Paste1Click(QObject* Sender);
  void PasteRight1Click(QObject* Sender);
  void PasteRight2Click(QObject* Sender);
  void MemorySaveClick(QObject* Sender);
  void MemoryRecallClick(QObject* Sender);
  void ExchangeMem1Click(QObject* Sender);
  void ImageCClick(QObject* Sender);
  void CmdPaste1Click(QObject* Sender);
  void Paint1PopupMenuPopup(QObject* Sender);
  void ClipboardPreviewRefresh();  // at every activation of the program, after a copy and an exchange

  // The histogram window (opened on a double click on Panel3's own area) and the shot-date entry.
  void Panel3DblClick(QObject* Sender);
  void ShotDateEnterClick(QObject* Sender);

  // Open, save, print and reopen.
  void File1Click(QObject* Sender);
  void Open1Click(QObject* Sender);
  void fmenu0Click(QObject* Sender);
  void fmenuCClick(QObject* Sender);
  void Save1Click(QObject* Sender);
  void SaveAs1Click(QObject* Sender);
  void Print1Click(QObject* Sender);
  void HandleDropFiles(const std::vector<std::string>& names);

  // The folder list.
  void FillFileList(const std::string& name);
  void FileList1Click(QObject* Sender);
  void FileList1DrawItem(TCanvas& Canvas, int Index, const TRect& Rect, TOwnerDrawState State);
  void Timer100Timer();
  void sBtnUpFolderClick(QObject* Sender);
  void lbListWidthClick(QObject* Sender);
  void Panel1DblClick();
  void Delete1Click(QObject* Sender);
  void DateRename1Click(QObject* Sender);
  void AllRename1(QObject* Sender);
  void ListPngClick(QObject* Sender);
  void N9Click(QObject* Sender);  // the batch reduction, also from ToSmall
  void N7Click(QObject* Sender);  // the shot-time change

  // The Help menu.
  void Tutorial1Click(QObject* Sender);
  void MyHistoryClick(QObject* Sender);
  void DownLoadClick(QObject* Sender);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  struct Private;
  friend struct Private;

  void BuildLayout();
  void BuildCutPanel();
  void BuildToolBar();
  void BuildWholePictureButtons(QHBoxLayout* bar);
  void BuildEffectPanel();
  void BuildColorEffectCommand();
  void BuildDaikeiCommands();
  void BuildMenus();
  void BuildHelpMenu();
  void BuildClipboardBar(QHBoxLayout* bar);
  void BuildClipboardMenus();
  void BuildFolderList();
  void BuildBatchMenus();
  void BuildFolderOptions();  // the folder menu's check items, after its commands
  // The size of the design where the screen has room, never larger than it; opened maximised.
  void FitToScreen();
  // A menu item calling handler with itself as sender; added to menu unless that is null.
  QAction* MenuItem(QMenu* menu, const char* name, const char* caption, void (TForm1::*handler)(QObject*),
                    const QKeySequence& key = {});
  void PaintButtonFaces();
  void LoadSettings();
  void SaveSettings();
  std::string SettingsFileName() const;
  void AddToReopenList(const std::string& name);
  void SyncReopenMenu();
  bool DownloadMode() const;
  void FocusWindowChanged(QWindow* now);

  void UpdateUndoButtons();
  void ReportUndoWriteFailures();  // shows the history writes that failed since the last report
  // A frame effect with the hour glass, on the frame, CbxEllip and Alt as they are at that run.
  void RunEffect(const std::function<void(const EffectArgs&)>& op, int runs = 1);
  void ColourReadoutAt(int X, int Y);
  // One arrow key on the frame; redraws only when the frame changed.
  void FrameArrowKey(TArrowKey key, Qt::KeyboardModifiers Shift);

  // Decodes name, telling the user when it yields no picture.
  std::optional<TLoadedPicture> ReadPicture(const std::string& name);
  void TakePicture(TLoadedPicture picture, const std::string& name, TTakeWay way);
  // Shows name from its read-ahead picture, or from a first look while the full picture is
  // decoded behind it; false (the user told) when the file holds no picture.
  bool OpenPicture(const std::string& name, TTakeWay way);
  // Takes the picture being decoded once its decode has ended (see Work).
  void SettlePicture();
  void PictureDecoded(uint64_t serial);
  // The list's picture after the one shown (before it after a Page Up) read ahead.
  void StartReadAhead();
  // The size in device pixels a first look is decoded for: the view's, or before the window is
  // shown the screen's.
  QSize FirstLookBound() const;
  // The picture being decoded at its full size, or the working picture.
  int ShownWidth() const;
  int ShownHeight() const;
  const TRect& ShownFrame() const;
  void SetShownFrame(const TRect& frame);
  const std::string& ShownName() const;
  void SaveWorkPicture(const std::string& name, bool asNewPicture);
  void ChangeToFolder(const std::string& folder);

  void ShowClipboardPreview(const TBitmap* picture);  // nullptr: no picture on the clipboard
  void ShowMemoryPreview();
  // The clipboard's picture beside the working image by paste, or as the picture when there is none.
  void PasteBeside(void (*paste)(TBitmap& bmp, TBitmap& pic));

  void RefreshThumbOf(const std::string& name);  // and repaints its row
  void ClearFileList();                          // its rows, entries and thumbnails
  void ShowFileCount();
  bool FolderListEvent(QObject* watched, QEvent* e);
  // Refills the list after renames, opens the selected entry, then raises the renames' error.
  void RefillAfterRename(bool dropThumbnails, std::exception_ptr failure = nullptr);
  // The modal showing of a batch window with the list's entries.
  void ShowBatchWindow(TBatchWindow* window);
  void HistogramClosed(TBitmap& grey);

  std::unique_ptr<Private> d;
};
