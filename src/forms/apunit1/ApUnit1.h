// TForm1: the main window — the working image with its cut frame, the command panels,
// the status bar and the menus. One class, its .cpp split by concern (ApUnit1View, ApUnit1File,
// ...); what needs no window is in model/.
#pragma once
#include <QKeySequence>
#include <QMainWindow>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/apunit1/model/ApUnit1Keys.h"
#include "forms/apunit1/model/ApUnit1Reopen.h"
#include "forms/apunit1/model/ApUnit1Settings.h"
#include "forms/apunit1/model/ApUnit1UndoRing.h"
#include "jpegexif/Jpegexif.h"
#include "pictureio/PictureioThumbs.h"
#include "platform/Bitmap.h"

class QAction;
class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QMenu;
class QPrinter;
class QSplitter;
class QTimer;
class QToolButton;
class QWindow;
class TClickLabel;
class TFormCut;
class TPaintBox;
class TSpeedButton;
class TfmDaikei;
class TfmDateEnter;
class TfmEffect;
class TfmHistogram;
class TfmOpening;
class TfmHelp;
class TFormVer2;
class TfmWebUpdate;
class TBatchWindow;
class TfmDateChange;
class TfmToSmall;
struct EffectArgs;

// What the program was started with.
struct TStartup {
  std::string ProgramFile;        // full path of the program file
  std::vector<std::string> Args;  // command-line arguments after the program name
};

// The picture's file and the names the file dialogs start from.
struct TFileNames {
  std::string CurrentFolder;    // folder of the last picture opened or saved
  std::string CurrentFileName;  // the picture shown (empty: none); in the caption
  std::string OpenDialogFileName, SaveDialogFileName;
  int SaveFilterIndex = 1;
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

  // Program-wide values, fixed at creation.
  std::string DataFolder, ExeBaseName;
  std::string VersionText = "2016.01.28", TitlePrefix;
  uint32_t UndoRunId = 0;
  TColor BgColor = 0xC0C0C0;

  TFileNames FileNames;
  TCutSettings Cut;
  TReopenList Reopen;
  TUndoRing UndoRing;
  TThumbList Thumbs;  // the folder list's thumbnails
  std::unique_ptr<QPrinter> Printer;

  // The working image, its frame and metadata; the view.
  TBitmap WorkBitmap;
  TRect CutRect;
  PictureInfo Info;
  TViewState View;
  TBitmap ViewBitmap;
  TBitmap Image1;        // the start picture
  TBitmap ImgHourGlass;  // 64 × 64
  TBitmap ImgButtonBase; // 28 × 28, the face every speed button is painted from

  // Tool bar (Panel2).
  QFrame* Panel2;
  QToolButton *CmdUnDo, *CmdReDo, *BtnOpen1, *BtnSave1, *BtnPrint1;
  QLabel* LbAllOpe;
  TSpeedButton *Cmd050p, *Cmd072p, *Cmd141p, *Cmd200p, *CmdMirror, *CmdRollLeft, *CmdRollRight, *Cmd3Dfuti,
      *CmdYohaku, *CmdYohakuR;  // whole-picture commands
  QFrame* PnlColorMon;
  // Range and size (Panel3).
  QFrame* Panel3;
  TSpeedButton *BtnSrcCutSize, *BtnDstCutSize, *CmdCutExec, *BtnHOME;
  QLabel *lbSrcCutSize, *lbDstCutSize;
  QCheckBox* CbxEllip;
  TSpeedButton *CmdConttastUp, *CmdConttastDown, *CmdMozaiku, *BtnBokashi, *BtnSharp, *CmdMonoTone, *CmdColorBibun,
      *CmdWhiteBlack, *Cmd_WhiteBoard, *CmdColor1bit;  // effects in the frame
  TSpeedButton* CmdToppan1bit;  // hidden: nothing shows it
  // The view.
  TPaintBox* PaintBox1;
  // The folder list (PnlRight), its width set by the user through the splitter's handle: the
  // caption bar Panel1, the list with its popup menu, the bar Panel4 below it, the timer that
  // makes its thumbnails and the main menu of folder commands.
  QSplitter* SplitterRight;
  QFrame* PnlRight;
  QFrame *Panel1, *Panel4;
  QLabel *lbListWidth, *lbFileSu, *Label5;
  QToolButton* sBtnUpFolder;
  QListWidget* FileList1;
  QMenu *PopupMenu1, *Folder1;
  QAction *DateRename1, *Delete1, *N11, *N4, *N5, *N10;
  QTimer* Timer100;
  TBitmap ImgFolder;  // 64 × 64, the picture of the folder rows
  // Status bar (PnlBottom).
  QFrame* PnlBottom;
  QLabel *lbPictureSize, *lbHomePage, *LbR, *LbG, *LbB, *LbY;
  // Menus.
  QMenu *File1, *N14, *Edit1, *Insert1, *Help1;
  QAction *Open1, *Save1, *SaveAs1, *Print1, *Exit1, *fmenuC, *MenuUndo1, *MenuRedo1;
  QAction *DrawText, *ShotDate1, *ShotDate2;
  std::array<QAction*, 10> ReopenItems{};
  // Text insertion: the text last entered (offered again) and ColorDialog1's colour, the last
  // one confirmed there.
  std::string InsertTextMemory;
  TColor ColorDialog1Color = clBlack;
  // Clipboard, memory slot and paste (ApUnit1Clipboard): the Edit menu's items, the view's
  // pop-up menu, and on the tool bar the memory and clipboard previews with the exchange between
  // them and the four pattern pastes under the label "透過貼り付け".
  QAction *CopyClear, *Copy1, *Paste1, *Paste2, *MemorySave, *MemoryRecall, *PasteRight1, *PasteRight2;
  QMenu* Paint1PopupMenu;
  QAction *PAint1Copy, *Paint1Past;
  TClickLabel *ImageM, *ExchangeMem1, *ImageC;
  QLabel* LbTransparentPaste;
  TSpeedButton *CmdPaste0, *CmdPaste1, *CmdPaste2, *CmdPaste3;
  TRect CopyOriginRect;                   // where in the picture the clipboard's picture was cut from
  std::unique_ptr<TBitmap> MemoryBitmap;  // absent until the first memory save or exchange
  TRect MemorySourceRect;                 // the frame the memory picture was taken from
  // Windows of its own.
  TfmOpening* fmOpening = nullptr;
  TFormCut* FormCut = nullptr;
  // The batch windows: the popup's N9 (reduce) and hidden N7 (shot time), the folder menu's
  // ToSmall (reduce), and the two windows, made once by CreateToolWindows.
  QAction *N9, *N7, *ToSmall;
  TfmToSmall* fmToSmall = nullptr;
  TfmDateChange* fmDateChange = nullptr;
  // Histogram window (ApUnit1Histogram.cpp), made by CreateToolWindows.
  TfmHistogram* fmHistogram = nullptr;
  // Shot-date entry window (ApUnit1DateEnter.cpp): the menu item in Insert1 and the window,
  // made by CreateToolWindows.
  QAction* ShotDate1999;
  TfmDateEnter* fmDateEnter = nullptr;

  // Help, version history and version check (ApUnit1Help.cpp): the items of the Help menu and
  // their windows, made once (fmWebUpdate by FormCreate, before everything else).
  QAction *Tutorial1, *MyHistory, *DownLoad;
  TfmHelp* fmHelp = nullptr;
  TFormVer2* FormVer2 = nullptr;
  TfmWebUpdate* fmWebUpdate = nullptr;
  const std::string& ProgramFile() const { return startup_.ProgramFile; }
  void Tutorial1Click(QObject* Sender);
  void MyHistoryClick(QObject* Sender);
  void DownLoadClick(QObject* Sender);

  // The trapezoid cut (ApUnit1Daikei.cpp) and the colour curves (ApUnit1Effect.cpp): their
  // buttons on Panel3, the hidden menu item DaikeiCut in Folder1 "フォルダー・一括操作(&T)", their windows.
  TSpeedButton *CmdColorEffect, *CmdDaikeiCut;
  QAction* DaikeiCut;
  TfmDaikei* fmDaikei = nullptr;
  TfmEffect* fmEffect = nullptr;

  // Start-up and close.
  void FormCreate();
  void FormShow();
  void FormActivate();
  void FormClose();
  void Exit1Click(QObject* Sender);
  void LoadSettings();
  void SaveSettings();
  std::string SettingsFileName() const;
  void AddToReopenList(const std::string& name);

  // View and frame.
  void PaintBox1Paint();
  void ShowPicture(bool resetFrame);
  void DrawCutFrame();
  void RedrawFrame();  // ViewBitmap onto the paint box, then DrawCutFrame
  TRect ImageToScreen(const TRect& r) const;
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
  void ResetUndo();
  void PushUndo(bool resetFrame);
  void CmdUnDoClick(QObject* Sender);
  void CmdReDoClick(QObject* Sender);
  void Edit1Click(QObject* Sender);
  void DeleteUndoFiles();
  void ReportUndoWriteFailures();  // shows the history writes that failed since the last report

  // Cut sizes and the cut.
  void BtnSrcCutSizeClick(QObject* Sender);
  void lbSrcCutSizeClick(QObject* Sender);
  void BtnDstCutSizeClick(QObject* Sender);
  void lbDstCutSizeClick(QObject* Sender);
  void CmdCutExecClick(QObject* Sender);
  void ExecuteCut(bool askSize);
  bool CutAndResize();

  // Editing commands. A frame effect runs through RunEffect: hour glass; runs times the
  // operation on WorkBitmap with the frame, CbxEllip and Alt as they are at that run; one history
  // step; a repaint keeping the frame.
  void RunEffect(const std::function<void(const EffectArgs&)>& op, int runs = 1);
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

  // The trapezoid cut and the colour curves.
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

  // Histogram window: opened on a double click on Panel3's own area; its closing is a history
  // step and repaints.
  void Panel3DblClick(QObject* Sender);
  void HistogramClosed();

  // Shot-date entry window.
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
  void ChangeToFolder(const std::string& folder);
  void TakePicture();
  bool LoadWorkPicture(const std::string& name);  // false when nothing could be decoded

  // The folder list.
  void FillFileList(const std::string& name);
  void RefreshThumbOf(const std::string& name);  // and repaints its row
  void ShowFileCount();
  void FileList1Click(QObject* Sender);
  void FileList1DrawItem(TCanvas& Canvas, int Index, const TRect& Rect, TOwnerDrawState State);
  void Timer100Timer();
  void sBtnUpFolderClick(QObject* Sender);
  void lbListWidthClick(QObject* Sender);
  void Panel1DblClick();
  void Delete1Click(QObject* Sender);
  void DateRename1Click(QObject* Sender);
  void AllRename1(QObject* Sender);

  // The batch windows: each gets a copy of the folder list's entries; after OK or Abort the list
  // is refilled from the folder.
  void N9Click(QObject* Sender);  // the batch reduction, also from ToSmall
  void N7Click(QObject* Sender);  // the shot-time change

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void BuildLayout();
  void BuildCutPanel();
  void BuildToolBar();
  void BuildWholePictureButtons(QHBoxLayout* bar);
  void BuildEffectPanel();
  void BuildColorEffectCommand();
  void BuildDaikeiCommands();
  void BuildMenus();
  // A menu item calling handler with itself as sender; added to menu unless that is null.
  QAction* MenuItem(QMenu* menu, const char* name, const char* caption, void (TForm1::*handler)(QObject*),
                    const QKeySequence& key = {});
  void BuildHelpMenu();
  void BuildClipboardBar(QHBoxLayout* bar);
  void BuildClipboardMenus();
  void PaintButtonFaces();
  void UpdateUndoButtons();
  // A whole-picture command: hour glass, op, the history step and the repaint, both with the
  // frame reset to the whole picture or both keeping it.
  void RunWholePicture(const std::function<void()>& op, bool resetFrame);
  void RestoreState(const TUndoRing::Slot& s);
  // Saves under name; only then does the window take that name (a failed save throws first).
  void SaveWorkPicture(const std::string& name, bool asNewPicture);
  void SyncReopenMenu();
  void ColourReadoutAt(int X, int Y);
  // One arrow key on the frame; redraws only when the frame changed.
  void FrameArrowKey(TArrowKey key, Qt::KeyboardModifiers Shift);
  bool DownloadMode() const;
  void FocusWindowChanged(QWindow* now);
  void ShowClipboardPreview(const TBitmap* picture);  // nullptr: no picture on the clipboard
  void ShowMemoryPreview();
  // The clipboard's picture beside the working image by paste, or as the picture when there is none.
  void PasteBeside(void (*paste)(TBitmap& bmp, TBitmap& pic));
  // The folder list: its controls and menus, the mouse on its rows, its height in whole rows,
  // and the refill after renames (which opens the selected
  // entry, then raises the renames' error, when given).
  void BuildFolderList();
  bool FolderListEvent(QObject* watched, QEvent* e);
  void RefillAfterRename(bool dropThumbnails, std::exception_ptr failure = nullptr);
  // The batch windows' menu items, and the modal showing of one with the list's entries.
  void BuildBatchMenus();
  void ShowBatchWindow(TBatchWindow* window);

  TStartup startup_;
  bool shown_ = false;
  bool closed_ = false;
  bool focusInMessageBox_ = false;  // the program's focus was last in one of its message boxes
  int fileListPressRow_ = -1;  // the folder list's row a left press began on
};
