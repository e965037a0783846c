// fmDaikei: the trapezoid cut window. The user marks the four corners of an obliquely shot
// rectangle over the picture, turns and scales the quadrilateral, and OK replaces the picture
// with it straightened to an upright rectangle. Modal.
#pragma once
#include <QDialog>
#include <array>
#include <optional>

#include "forms/unitdaikei/model/UnitdaikeiCorners.h"
#include "forms/unitdaikei/model/UnitdaikeiView.h"
#include "platform/Bitmap.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TPaintBox;
class TRadioGroup;
class TSpeedButton;

class TfmDaikei : public QDialog {
  Q_OBJECT
 public:
  explicit TfmDaikei(QWidget* parent = nullptr);

  // Shows picture modally; the straightened picture on OK, nothing on Cancel.
  std::optional<TBitmap> Run(const TBitmap& picture);

  TPaintBox* PaintBox1;
  QFrame* PanelSide;
  TRadioGroup* RgDispSize;  // "大", "小"
  QGroupBox* GroupBox1;
  TSpeedButton *BtnHOME, *SbtnLarge, *SbtnSmall;
  QFrame* Panel2;
  std::array<TSpeedButton*, 4> SpeedButtons{};  // SpeedButton0 … SpeedButton3, by corner
  QFrame* Panel3;
  QLabel* lbAngle;
  TRadioGroup* RgHosei;  // "無", "弱", "中", "強"
  QPushButton *BitBtn1, *BitBtn2;
  QLineEdit* Edit1;  // out of view; takes the arrow keys

  TDaikeiCorners Corners;
  TDaikeiView View;

  void FormShow();
  void FormResize();
  void PaintBox1Paint();
  void PaintBox1MouseDown(Qt::MouseButton button, int X, int Y);
  void PaintBox1MouseMove(Qt::MouseButtons buttons, int X, int Y);
  void PaintBox1MouseUp(Qt::MouseButton button, int X, int Y);
  void BtnHOMEClick(QObject* Sender);  // also a change of RgDispSize
  void SbtnLargeClick(QObject* Sender);
  void SbtnSmallClick(QObject* Sender);
  // True when the key was an arrow key or any other key the edit box swallows.
  bool Edit1KeyDown(int Key);
  void BitBtn1Click(QObject* Sender);

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void reject() override;  // Escape and the close box: Cancel

 private:
  void BuildSidePanel();
  void PaintButtonFaces();
  TBitmap buttonBase_;
  const TBitmap* picture_ = nullptr;  // during Run
  std::optional<TBitmap> result_;
};
