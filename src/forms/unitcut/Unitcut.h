// FormCut: the modal dialog for two numbers — the cut frame's ratio or the cut's output size —
// with presets, orientation, a shape preview and a clear button.
#pragma once
#include <QDialog>
#include <array>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TPaintBox;

class TFormCut : public QDialog {
  Q_OBJECT
 public:
  explicit TFormCut(QWidget* parent = nullptr);

  // The two numbers and the "every cut" box as OK leaves them.
  struct TEntry {
    int W = 0, H = 0;
    bool AnyTime = false;
  };
  // Shows the dialog modally, titled title, with w and h in the boxes and, when anyTime is
  // given, the "every cut" box ticked as it says; the entry on OK, nothing on Cancel.
  std::optional<TEntry> Run(const QString& title, int w, int h, std::optional<bool> anyTime = std::nullopt);

  QGroupBox* GroupBox1;
  QRadioButton *RadioButton2, *RdBtnYoko;
  std::array<QToolButton*, 12> Presets{};
  TPaintBox* PaintBox1;
  QLineEdit *EditW, *EditH;
  QLabel *LbRatio, *Label1, *Label2;
  QCheckBox* cbxAnyTime;
  QPushButton *BtnClear, *BitBtnOK, *BitBtnCancel;

  void FormShow();  // normalises the numbers and repaints the preview
  void PaintBox1Paint();
  void RdBtnTateYokoClick(QObject* Sender);
  void BtnSizeClick(QObject* Sender);
  void BtnClearClick(QObject* Sender);
  void BitBtnCancelClick(QObject* Sender);

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;
};
