// TForm1's controls and state, for the main window's own files only.
#pragma once
#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/model/ApUnit1PictureLoad.h"
#include "forms/apunit1/model/ApUnit1Reopen.h"
#include "platform/Bitmap.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QSplitter;
class QTimer;
class QToolButton;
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
class TfmDateChange;
class TfmToSmall;

struct TForm1::Private {
  explicit Private(TStartup s);
  ~Private();

  TStartup Startup;
  bool Shown = false;
  bool Closed = false;
  bool FocusInMessageBox = false;  // the program's focus was last in one of its message boxes
  int FileListPressRow = -1;       // the folder list's row a left press began on

  // Program-wide values, fixed at creation.
  std::string DataFolder, ExeBaseName;
  std::string VersionText, TitlePrefix;
  TColor BgColor = 0xC0C0C0;

  // Reached through TForm1::Work(), which first settles a picture being decoded; only the view
  // and the taking of a picture use it directly.
  TWorkPicture WorkPicture;
  // The picture shown from its first look while its full decode runs, and how it is taken then.
  std::unique_ptr<TPictureLoad> Loading;
  // The start picture's first look, decoded while the window is made.
  std::string PreloadName;
  std::future<std::unique_ptr<TPictureLoad>> Preload;
  TTakeWay LoadingWay = TTakeWay::Opened;
  TRect LoadingFrame{};        // the frame over it, in its full size's pixels
  uint64_t LoadingSerial = 0;  // tells a finished decode's call whether its load is still the one shown
  TReadAhead ReadAhead;
  int ReadAheadStep = 1;        // the list's next row (+1), or after a Page Up the previous one (-1)
  bool QuitAfterPaint = false;  // for timing the start: quit once the first picture from a file is painted
  int SaveFilterIndex = 1;  // the save dialog's type
  TCutSettings Cut;
  TReopenList Reopen;
  TThumbList Thumbs;  // the folder list's thumbnails
  std::unique_ptr<QPrinter> Printer;

  TViewState View;
  TBitmap ViewBitmap;
  TBitmap Image1;         // the start picture
  TBitmap ImgHourGlass;   // 64 × 64
  TBitmap ImgButtonBase;  // 28 × 28, the face every speed button is painted from

  // Tool bar (Panel2).
  QFrame* Panel2 = nullptr;
  QToolButton *CmdUnDo = nullptr, *CmdReDo = nullptr, *BtnOpen1 = nullptr, *BtnSave1 = nullptr,
              *BtnPrint1 = nullptr;
  QLabel* LbAllOpe = nullptr;
  TSpeedButton *Cmd050p = nullptr, *Cmd072p = nullptr, *Cmd141p = nullptr, *Cmd200p = nullptr, *CmdMirror = nullptr,
               *CmdRollLeft = nullptr, *CmdRollRight = nullptr, *Cmd3Dfuti = nullptr, *CmdYohaku = nullptr,
               *CmdYohakuR = nullptr;  // whole-picture commands
  QFrame* PnlColorMon = nullptr;
  // Range and size (Panel3).
  QFrame* Panel3 = nullptr;
  TSpeedButton *BtnSrcCutSize = nullptr, *BtnDstCutSize = nullptr, *CmdCutExec = nullptr, *BtnHOME = nullptr;
  QLabel *lbSrcCutSize = nullptr, *lbDstCutSize = nullptr;
  QCheckBox* CbxEllip = nullptr;
  TSpeedButton *CmdConttastUp = nullptr, *CmdConttastDown = nullptr, *CmdMozaiku = nullptr, *BtnBokashi = nullptr,
               *BtnSharp = nullptr, *CmdMonoTone = nullptr, *CmdColorBibun = nullptr, *CmdWhiteBlack = nullptr,
               *Cmd_WhiteBoard = nullptr, *CmdColor1bit = nullptr;  // effects in the frame
  TSpeedButton* CmdToppan1bit = nullptr;                          // hidden: nothing shows it
  TSpeedButton *CmdColorEffect = nullptr, *CmdDaikeiCut = nullptr;
  // The view.
  TPaintBox* PaintBox1 = nullptr;
  // The folder list (PnlRight), its width set by the user through the splitter's handle: the
  // caption bar Panel1, the list with its popup menu, the bar Panel4 below it, the timer that
  // makes its thumbnails and the main menu of folder commands.
  QSplitter* SplitterRight = nullptr;
  QFrame* PnlRight = nullptr;
  QFrame *Panel1 = nullptr, *Panel4 = nullptr;
  QLabel *lbListWidth = nullptr, *lbFileSu = nullptr, *Label5 = nullptr;
  QToolButton* sBtnUpFolder = nullptr;
  QListWidget* FileList1 = nullptr;
  // Its entries ("#" folder or "@" picture + full path) as the bytes of their paths, row by row;
  // the rows show them decoded, with replacement characters where they are no UTF-8.
  std::vector<std::string> Entries;
  QMenu *PopupMenu1 = nullptr, *Folder1 = nullptr;
  QAction *DateRename1 = nullptr, *Delete1 = nullptr, *N11 = nullptr, *N4 = nullptr, *N5 = nullptr, *N10 = nullptr;
  QAction *N9 = nullptr, *N7 = nullptr, *ToSmall = nullptr, *DaikeiCut = nullptr;
  QAction *N12 = nullptr, *ListPng = nullptr;  // "PNG も一覧に表示" checked: PNG files are listed too
  QTimer* Timer100 = nullptr;
  TBitmap ImgFolder;  // 64 × 64, the picture of the folder rows
  // Status bar (PnlBottom).
  QFrame* PnlBottom = nullptr;
  QLabel *lbPictureSize = nullptr, *lbHomePage = nullptr, *LbR = nullptr, *LbG = nullptr, *LbB = nullptr,
         *LbY = nullptr;
  // Menus.
  QMenu *File1 = nullptr, *N14 = nullptr, *Edit1 = nullptr, *Insert1 = nullptr, *Help1 = nullptr;
  QAction *Open1 = nullptr, *Save1 = nullptr, *SaveAs1 = nullptr, *Print1 = nullptr, *Exit1 = nullptr,
          *fmenuC = nullptr, *MenuUndo1 = nullptr, *MenuRedo1 = nullptr;
  QAction *DrawText = nullptr, *ShotDate1 = nullptr, *ShotDate2 = nullptr, *ShotDate1999 = nullptr;
  QAction *Tutorial1 = nullptr, *MyHistory = nullptr, *DownLoad = nullptr;
  std::array<QAction*, 10> ReopenItems{};
  // Text insertion: the text last entered (offered again) and ColorDialog1's colour, the last
  // one confirmed there.
  std::string InsertTextMemory;
  TColor ColorDialog1Color = clBlack;
  // Clipboard, memory slot and paste: the Edit menu's items, the view's pop-up menu, and on the
  // tool bar the memory and clipboard previews with the exchange between them and the four
  // pattern pastes under the label "透過貼り付け".
  QAction *CopyClear = nullptr, *Copy1 = nullptr, *Paste1 = nullptr, *Paste2 = nullptr, *MemorySave = nullptr,
          *MemoryRecall = nullptr, *PasteRight1 = nullptr, *PasteRight2 = nullptr;
  QMenu* Paint1PopupMenu = nullptr;
  QAction *PAint1Copy = nullptr, *Paint1Past = nullptr;
  TClickLabel *ImageM = nullptr, *ExchangeMem1 = nullptr, *ImageC = nullptr;
  QLabel* LbTransparentPaste = nullptr;
  TSpeedButton *CmdPaste0 = nullptr, *CmdPaste1 = nullptr, *CmdPaste2 = nullptr, *CmdPaste3 = nullptr;

  // Windows of its own.
  TfmOpening* fmOpening = nullptr;
  TFormCut* FormCut = nullptr;
  TfmToSmall* fmToSmall = nullptr;
  TfmDateChange* fmDateChange = nullptr;
  TfmHistogram* fmHistogram = nullptr;
  TfmDateEnter* fmDateEnter = nullptr;
  TfmHelp* fmHelp = nullptr;
  TFormVer2* FormVer2 = nullptr;
  TfmWebUpdate* fmWebUpdate = nullptr;
  TfmDaikei* fmDaikei = nullptr;
  TfmEffect* fmEffect = nullptr;
};
