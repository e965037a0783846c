// fmHistogram: the luminance histogram of the working image beside a grey, contrast-stretched
// version of it, which replaces the working image when the window closes. Not modal.
#pragma once
#include <QDialog>

#include "forms/unithistogram/model/UnithistogramLevels.h"
#include "platform/Bitmap.h"

class QFrame;
class TPaintBox;

class TfmHistogram : public QDialog {
  Q_OBJECT
 public:
  explicit TfmHistogram(QWidget* parent = nullptr);

  // The picture shown and, at closing, overwritten; set before showing.
  TBitmap* Target = nullptr;
  // The random spread of the counts.
  TRandomBits RandomBits = MakeRandomBits();

  TPaintBox* PaintBox1;  // the histogram
  QFrame* Panel1;
  TPaintBox* PaintBox2;  // the grey picture

  const THistogram& Histogram() const { return histogram_; }

  void FormShow();
  void FormClose();
  void PaintBox1Paint();
  void PaintBox2Paint();
  void PaintBox2Click(QObject* Sender);

 Q_SIGNALS:
  // The target now holds the grey picture.
  void Closed();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  TBitmap work_;  // the target's copy, luminance in every pixel's fourth byte
  THistogram histogram_;
};
