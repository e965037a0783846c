// Real events for the window tests: files dropped as a file manager drops them, and a click the
// user makes while a run is busy.
#pragma once
#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QWidget;

// A drag entering the widget, then the drop, both carrying the files' addresses. True when the
// widget (or the parent that takes drops for it) accepted both.
bool DropFiles(QWidget* target, const std::vector<std::string>& paths);

// Queues a click on button the first time target is painted while when() holds: like a user's
// click, it waits in the queue until the run lets pending events run.
class ClickWhenShown : public QObject {
 public:
  ClickWhenShown(QWidget* target, QAbstractButton* button, std::function<bool()> when);
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QAbstractButton* button_;
  std::function<bool()> when_;
  bool done_ = false;
};
