// fmHistogram: the luminance histogram of a picture beside a grey, contrast-stretched version of
// it, handed back when the window closes. Not modal.
#pragma once
#include <QDialog>
#include <functional>

#include "forms/unithistogram/model/UnithistogramLevels.h"
#include "platform/Bitmap.h"

class QFrame;
class TPaintBox;

class TfmHistogram : public QDialog {
  Q_OBJECT
 public:
  explicit TfmHistogram(QWidget* parent = nullptr);

  // Shows picture beside the main window, afresh at every call, also while the window is open;
  // when the window closes, closed gets the grey picture and may take it.
  void Run(const TBitmap& picture, std::function<void(TBitmap& grey)> closed);
  // The random spread of the counts.
  TRandomBits RandomBits = MakeRandomBits();

  TPaintBox* PaintBox1;  // the histogram
  QFrame* Panel1;
  TPaintBox* PaintBox2;  // the grey picture

  const THistogram& Histogram() const { return histogram_; }

  void FormShow();  // the histogram of the picture, painted
  void FormClose();
  void PaintBox1Paint();
  void PaintBox2Paint();
  void PaintBox2Click(QObject* Sender);

 protected:
  void done(int r) override;

 private:
  TBitmap work_;  // the picture's copy, luminance in every pixel's fourth byte
  std::function<void(TBitmap&)> closed_;
  THistogram histogram_;
};
