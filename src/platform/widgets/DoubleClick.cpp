#include "platform/widgets/DoubleClick.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/widgets/Guard.h"

namespace {
// Runs a handler on the left double clicks that land on a widget's own area; lives as long as it.
class DoubleClickWatcher : public QObject {
 public:
  DoubleClickWatcher(QWidget* w, std::function<void()> handler) : QObject(w), widget_(w), handler_(std::move(handler)) {
    w->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != widget_ || e->type() != QEvent::MouseButtonDblClick) return false;
    const auto* m = static_cast<QMouseEvent*>(e);
    // A child's double click that it did not take reaches the widget too; it is not ours.
    if (m->button() != Qt::LeftButton || widget_->childAt(m->position().toPoint())) return false;
    Guard(handler_);
    return true;
  }

 private:
  QWidget* widget_;
  std::function<void()> handler_;
};
}  // namespace

void OnDoubleClick(QWidget* w, std::function<void()> handler) { new DoubleClickWatcher(w, std::move(handler)); }
