/*
 * Builds one radio button per item inside the group box and registers each in a QButtonGroup under
 * its index, so the checked id is the item index. The buttons are laid out in a grid whenever the
 * box is resized. A click on an item reaches OnClick through Guard; SetItemIndex checks a button
 * without emitting a click.
 */
#include "platform/widgets/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>

#include "platform/widgets/Guard.h"

TRadioGroup::TRadioGroup(const char* name, const QString& caption, const QStringList& items, int columns,
                         QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), columns_(std::max(columns, 1)) {
  setObjectName(name);
  setAccessibleName(caption);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    // Each button is named after the group plus its index, e.g. "Mode_0".
    b->setObjectName(QString("%1_%2").arg(name).arg(i));
    b->setAccessibleName(items[i]);
    b->setFocusPolicy(Qt::NoFocus);
    group_->addButton(b, i);
    items_.push_back(b);
  }
  connect(group_, &QButtonGroup::idClicked, this, [this](int) {
    if (OnClick) Guard([this] { OnClick(); });
  });
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int i) {
  // An index out of range is ignored and the current choice stays.
  if (i >= 0 && i < Count()) items_[std::size_t(i)]->setChecked(true);
}

void TRadioGroup::resizeEvent(QResizeEvent* e) {
  QGroupBox::resizeEvent(e);
  PlaceItems();
}

// Items fill the columns row by row below the caption, as wide as a column.
void TRadioGroup::PlaceItems() {
  const QRect inside = contentsRect();
  // Rows are rounded up: 5 items in 2 columns give 3 rows, the last holding one item.
  const int rows = (Count() + columns_ - 1) / columns_;
  if (rows == 0) return;
  const int top = inside.top() + fontMetrics().height() / 2 + 4, left = inside.left() + 8;
  // Each row is at least 1 pixel high, even in a box too low for its items.
  const int cw = (inside.width() - 8) / columns_, rh = std::max((inside.bottom() - top) / rows, 1);
  for (int i = 0; i < Count(); ++i)
    items_[std::size_t(i)]->setGeometry(left + (i % columns_) * cw, top + (i / columns_) * rh, cw, rh);
}
