// fmEffect: the colour curve window. Three tone curves (R, G, B, or all together) edited by
// dragging their points or by presets, a reduced live preview, and OK applies them to the frame,
// its ellipse or its outside. Modal.
#pragma once
#include <QDialog>
#include <array>
#include <optional>

#include "forms/uniteffect/model/UniteffectCurves.h"
#include "forms/uniteffect/model/UniteffectGraph.h"
#include "forms/uniteffect/model/UniteffectPreview.h"
#include "platform/Bitmap.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TPaintBox;
class TSpeedButton;

class TfmEffect : public QDialog {
  Q_OBJECT
 public:
  explicit TfmEffect(QWidget* parent = nullptr);

  // Shows the picture's part the target names modally; the curves' tables on OK, to be applied
  // within the target's frame shape, nothing on Cancel.
  std::optional<TToneTables> Run(const TCurveTarget& target);

  QFrame* Panel1;  // the curve controls, at the right
  QFrame* PanelI;  // the rest: the preview
  TPaintBox* Image1;
  QLabel* Label10;
  QCheckBox* CbxRGB;
  std::array<TPaintBox*, 3> Images{};  // ImageR, ImageG, ImageB
  std::array<TSpeedButton*, 3> BtnCurveMemory{}, BtnCurveReMemo{}, BtnCurveBright{}, BtnCurveDark{},
      BtnCurveNormal{};  // per row R, G, B
  QLabel* Label1;
  TSpeedButton *BtnToOriginal, *BtnCurveNega;
  QPushButton *BitBtn1, *BitBtn2;

  TToneCurves Curves;  // the curve memory lives as long as the window
  TCurvePreview Preview;

  void FormShow();
  void ImageMouseDown(QObject* Sender, Qt::MouseButton button, int X, int Y);
  void ImageMouseMove(QObject* Sender, Qt::MouseButtons buttons, int X, int Y);
  void ImageMouseUp(QObject* Sender, Qt::MouseButton button, int X, int Y);
  void CbxRGBClick(QObject* Sender);
  void BtnCurveMemoryClick(QObject* Sender);
  void BtnCurveReMemoClick(QObject* Sender);
  void BtnCurveBrightClick(QObject* Sender);
  void BtnCurveDarkClick(QObject* Sender);
  void BtnCurveNormalClick(QObject* Sender);
  void BtnToOriginalClick(QObject* Sender);
  void BtnCurveNegaClick(QObject* Sender);
  void BitBtn1Click(QObject* Sender);

  // Draws the graphs of the channels in r (their tables follow the curves).
  void DrawGraphs(TChannelRange r);
  void UpdatePreview();
  TToneTables Tables() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  void BuildRow(int channel, int top);
  // The channel of a row's button (its Tag) or graph.
  int TagOf(QObject* Sender) const;
  // The channels a row's control acts on: its own, or all three with CbxRGB.
  TChannelRange ChannelsOf(QObject* Sender) const;
  void AfterPreset(TChannelRange r);

  TBitmap buttonBase_;
  TCurveGraph graph_;
  TCurveTarget target_;  // during Run
  int dragIndex_ = 0, lastY_ = 0;
};
