// TForm1: the editing commands — effects in the frame, whole-picture commands, text and the
// shot-date stamp, and the maker's home page. The pixel work is imgtools'.
#include <QAction>
#include <QCheckBox>
#include <QString>

#include "forms/apunit1/ApUnit1.h"
#include "forms/apunit1/ApUnit1Private.h"
#include "forms/apunit1/model/ApUnit1HomePage.h"
#include "imgtools/Imgtools.h"
#include "platform/Ui.h"
#include "platform/widgets/Cursor.h"
#include "platform/widgets/SpeedButton.h"

void TForm1::RunEffect(const std::function<void(const EffectArgs&)>& op, int runs) {
  THourGlassCursor hourGlass;
  // The box and Alt are read again for every run.
  Show(Work().ApplyWhole(
      [&](TBitmap& bmp, TRect& frame) {
        for (int i = 0; i < runs; ++i) op({bmp, frame, d->CbxEllip->isChecked(), TheUi().Modifiers().Alt});
      },
      TFrameAfter::Kept));
}

void TForm1::CmdConttastUpDownClick(QObject* Sender) {
  if (Sender == d->CmdConttastUp) RunEffect([](const EffectArgs& a) { ContrastUp(a, 1.11); });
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
  if (Sender == d->CmdMonoTone) {
    RunEffect(GreyScale);
  } else if (Sender == d->CmdColorBibun) {
    RunEffect(EdgeRelief);
  } else if (Sender == d->CmdWhiteBlack) {
    RunEffect(WhiteBlackSwap);
  } else {
    // The whiteboard works on the frame as a rectangle, never outside it.
    RunEffect([](const EffectArgs& a) { WhiteboardClean(a.Bmp, a.Frame, TheUi().Modifiers().Shift); });
  }
}

void TForm1::CmdColor1bitClick(QObject*) { RunEffect(ErrorDiffusion); }

void TForm1::CmdToppan1bitClick(QObject*) {
  THourGlassCursor hourGlass;
  // The frame shrinks to whole 4 × 4 blocks and stays so.
  const bool ellipse = d->CbxEllip->isChecked();
  Show(Work().ApplyWhole([&](TBitmap& bmp, TRect& frame) { Letterpress(bmp, frame, ellipse); }, TFrameAfter::Kept));
}

void TForm1::Cmd050mClick(QObject* Sender) {
  const int percent = static_cast<TSpeedButton*>(Sender)->Tag;
  THourGlassCursor hourGlass;
  Show(Work().ApplyWhole([&](TBitmap& bmp, TRect& frame) { ScaleByPercent(bmp, frame, percent); }, TFrameAfter::Whole));
}

void TForm1::CmdMirrorClick(QObject*) {
  THourGlassCursor hourGlass;
  Show(Work().ApplyWhole([](TBitmap& bmp, TRect&) { MirrorImage(bmp); }, TFrameAfter::Whole));
}

void TForm1::CmdRollLeftClick(QObject* Sender) {
  THourGlassCursor hourGlass;
  const bool left = Sender == d->CmdRollLeft;
  Show(Work().ApplyWhole([&](TBitmap& bmp, TRect&) { RotateQuarter(bmp, left); }, TFrameAfter::Whole));
}

void TForm1::Cmd3DfutiClick(QObject*) {
  THourGlassCursor hourGlass;
  Show(Work().ApplyWhole([](TBitmap& bmp, TRect&) { Border3D(bmp, 4); }, TFrameAfter::Whole));
}

void TForm1::CmdYohakuClick(QObject* Sender) {
  THourGlassCursor hourGlass;
  // The margin moves the frame with the picture; the right margin leaves it where it is.
  if (Sender == d->CmdYohakuR) {
    Show(Work().ApplyWhole([](TBitmap& bmp, TRect&) { AddRightMargin(bmp); }, TFrameAfter::Kept));
  } else {
    const bool blue = TheUi().Modifiers().Ctrl;
    Show(Work().ApplyWhole([&](TBitmap& bmp, TRect& frame) { AddMargin(bmp, frame, blue); }, TFrameAfter::Kept));
  }
}

void TForm1::DrawTextClick(QObject*) {
  std::string text = d->InsertTextMemory;
  if (!TheUi().InputQuery("文字挿入", "挿入文字", text)) return;
  d->InsertTextMemory = text;
  // Without a confirmed colour the picture's text colour stays as it was.
  std::optional<TColor> colour;
  if (TColor c = d->ColorDialog1Color; TheUi().ColorDialog(c)) colour = d->ColorDialog1Color = c;
  Show(Work().ApplyWhole([&](TBitmap& bmp, TRect& frame) { InsertText(bmp, frame, text, colour); }, TFrameAfter::Kept));
}

void TForm1::ShotDateClick(QObject* Sender) {
  const char* shotDate = Work().Info().ShotDate;
  if (shotDate[0] == '\0') return;
  THourGlassCursor hourGlass;
  const std::string stamp = QString::fromUtf8(shotDate).left(Sender == d->ShotDate1 ? 10 : 19).toStdString();
  Show(Work().ApplyWhole([&](TBitmap& bmp, TRect&) { StampShotDate(bmp, stamp); }, TFrameAfter::Whole));
}

void TForm1::lbHomePageClick(QObject*) { TheUi().ShellOpen(HomePageUrl()); }
