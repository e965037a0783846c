/*
 * Sends hand-built drag and drop events to a widget, one after the other and synchronously.
 * ClickWhenShown watches its target's events and, on the first paint while its condition holds,
 * queues a mouse click that runs once the event loop next handles queued calls.
 */
#include "support/WindowEvents.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWidget>

bool DropFiles(QWidget* target, const std::vector<std::string>& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& p : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
  data.setUrls(urls);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  // As in a real drag, a refused enter means no drop is sent.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

ClickWhenShown::ClickWhenShown(QWidget* target, QAbstractButton* button, std::function<bool()> when)
    : button_(button), when_(std::move(when)) {
  target->installEventFilter(this);
}

bool ClickWhenShown::eventFilter(QObject*, QEvent* e) {
  // done_ is set before queuing, so later paints never queue a second click; the condition is
  // tested only on paint events.
  if (e->type() == QEvent::Paint && !done_ && when_()) {
    done_ = true;
    // A queued call runs the click from the event loop, not inside the paint event being filtered.
    QMetaObject::invokeMethod(
        this, [this] { QTest::mouseClick(button_, Qt::LeftButton); }, Qt::QueuedConnection);
  }
  // Returning false lets every event through unchanged.
  return false;
}
