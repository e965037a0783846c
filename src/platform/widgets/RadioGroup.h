// TRadioGroup: a titled group of radio buttons in columns, one item chosen by its index. The
// buttons take no keyboard focus, so the keys keep going where the form sends them.
#pragma once
#include <QGroupBox>
#include <QStringList>
#include <functional>
#include <vector>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  TRadioGroup(const char* name, const QString& caption, const QStringList& items, int columns, QWidget* parent);

  int ItemIndex() const;      // -1 when none is chosen
  void SetItemIndex(int i);   // without OnClick
  QRadioButton* Item(int i) const { return items_.at(std::size_t(i)); }
  int Count() const { return int(items_.size()); }

  // After the user chose another item.
  std::function<void()> OnClick;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void PlaceItems();

  QButtonGroup* group_;
  std::vector<QRadioButton*> items_;
  int columns_;
};
