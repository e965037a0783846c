// TForm1: the editing commands — effects in the frame, whole-picture commands, text and the
// shot-date stamp, and the maker's home page. The pixel work is imgtools'.
#include <QAction>
#include <QCheckBox>
#include <QString>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/model/ApUnit1HomePage.h"
#include "imgtools/Imgtools.h"
#include "platform/Ui.h"
#include "platform/widgets/Cursor.h"
#include "platform/widgets/SpeedButton.h"

void TForm1::RunEffect(const std::function<void(const EffectArgs&)>& op, int runs) {
  THourGlassCursor hourGlass;
  for (int i = 0; i < runs; ++i) op({WorkBitmap, CutRect, CbxEllip->isChecked(), TheUi().Modifiers().Alt});
  PushUndo(false);
  ShowPicture(false);
}

void TForm1::RunWholePicture(const std::function<void()>& op, bool resetFrame) {
  THourGlassCursor hourGlass;
  op();
  // Recorded with the frame it is shown with: a frame kept from before a turn or a scaling
  // would not fit the new picture when undo or redo comes back to this step.
  PushUndo(resetFrame);
  ShowPicture(resetFrame);
}

void TForm1::CmdConttastUpDownClick(QObject* Sender) {
  if (Sender == CmdConttastUp) RunEffect([](const EffectArgs& a) { ContrastUp(a, 1.11); });
  else RunEffect(DarkContrast);
}

void TForm1::CmdMozaikuClick(QObject*) {
  RunEffect([](const EffectArgs& a) { Mosaic(a, TheUi().Modifiers().Shift); });
}

void TForm1::BtnBokashiClick(QObject*) {
  RunEffect([](const EffectArgs& a) { Convolve3x3(a, kBlurKernel); }, 3);
}

void TForm1::BtnSharpClick(QObject*) {
  RunEffect([](const EffectArgs& a) { Convolve3x3(a, kSharpenKernel); });
}

void TForm1::CmdColorNegClick(QObject* Sender) {
  ShowHourGlass();
  if (Sender == CmdMonoTone) {
    RunEffect(GreyScale);
  } else if (Sender == CmdColorBibun) {
    RunEffect(EdgeRelief);
  } else if (Sender == CmdWhiteBlack) {
    RunEffect(WhiteBlackSwap);
  } else {
    // The whiteboard works on the frame as a rectangle, never outside it.
    RunEffect([](const EffectArgs& a) { WhiteboardClean(a.Bmp, a.Frame, TheUi().Modifiers().Shift); });
  }
}

void TForm1::CmdColor1bitClick(QObject*) { RunEffect(ErrorDiffusion); }

void TForm1::CmdToppan1bitClick(QObject*) {
  // The frame shrinks to whole 4 × 4 blocks and stays so.
  RunEffect([this](const EffectArgs& a) { Letterpress(a.Bmp, CutRect, a.Ellipse); });
}

void TForm1::Cmd050mClick(QObject* Sender) {
  const int percent = static_cast<TSpeedButton*>(Sender)->Tag;
  RunWholePicture([&] { ScaleByPercent(WorkBitmap, CutRect, percent); }, true);
}

void TForm1::CmdMirrorClick(QObject*) {
  RunWholePicture([&] { MirrorImage(WorkBitmap); }, true);
}

void TForm1::CmdRollLeftClick(QObject* Sender) {
  RunWholePicture([&] { RotateQuarter(WorkBitmap, Sender == CmdRollLeft); }, true);
}

void TForm1::Cmd3DfutiClick(QObject*) {
  RunWholePicture([&] { Border3D(WorkBitmap, 4); }, true);
}

void TForm1::CmdYohakuClick(QObject* Sender) {
  // The margin moves the frame with the picture; the right margin leaves it where it is.
  if (Sender == CmdYohakuR) {
    RunWholePicture([&] { AddRightMargin(WorkBitmap); }, false);
  } else {
    RunWholePicture([&] { AddMargin(WorkBitmap, CutRect, TheUi().Modifiers().Ctrl); }, false);
  }
}

void TForm1::DrawTextClick(QObject*) {
  std::string text = InsertTextMemory;
  if (!TheUi().InputQuery("文字挿入", "挿入文字", text)) return;
  InsertTextMemory = text;
  // Without a confirmed colour the picture's text colour stays as it was.
  std::optional<TColor> colour;
  if (TColor c = ColorDialog1Color; TheUi().ColorDialog(c)) colour = ColorDialog1Color = c;
  InsertText(WorkBitmap, CutRect, text, colour);
  PushUndo(false);
  ShowPicture(false);
}

void TForm1::ShotDateClick(QObject* Sender) {
  if (Info.ShotDate[0] == '\0') return;
  THourGlassCursor hourGlass;
  const QString shotDate = QString::fromUtf8(Info.ShotDate).left(Sender == ShotDate1 ? 10 : 19);
  StampShotDate(WorkBitmap, shotDate.toStdString());
  PushUndo(false);
  ShowPicture(true);
}

void TForm1::lbHomePageClick(QObject*) { TheUi().ShellOpen(HomePageUrl()); }
