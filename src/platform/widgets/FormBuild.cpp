/*
 * Helpers that set up Qt widgets uniformly. They set a palette colour from a TColor, make a filled
 * panel, name a button that takes no focus, keep a menu item's enabled state in step with a
 * widget, and centre a widget on the primary screen.
 */
#include "platform/widgets/FormBuild.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
// Watches a widget's enabled state for one menu item; lives as long as the item.
class EnabledFollower : public QObject {
 public:
  // Parented to the item, so the follower is deleted with it. The current state is copied now,
  // since only later changes raise EnabledChange.
  EnabledFollower(QAction* item, QWidget* widget) : QObject(item), item_(item), widget_(widget) {
    widget->installEventFilter(this);
    item->setEnabled(widget->isEnabled());
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == widget_ && e->type() == QEvent::EnabledChange) item_->setEnabled(widget_->isEnabled());
    // Returning false lets the widget still receive every event.
    return false;
  }

 private:
  QAction* item_;
  QWidget* widget_;
};
}  // namespace

void SetColour(QWidget* w, TColor colour, QPalette::ColorRole role) {
  QPalette pal = w->palette();
  pal.setColor(role, QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
  w->setPalette(pal);
}

QFrame* MakePanel(QWidget* parent, const char* name, TColor colour) {
  auto* p = new QFrame(parent);
  p->setObjectName(name);
  // Without auto fill, the background colour set next would not be painted.
  p->setAutoFillBackground(true);
  SetColour(p, colour);
  return p;
}

void SetUpButton(QAbstractButton* b, const char* name, const char* caption, const char* hint) {
  b->setObjectName(name);
  b->setText(QString::fromUtf8(caption));
  b->setToolTip(QString::fromUtf8(hint));
  // Screen readers get the caption as the name and the hint as the description.
  b->setAccessibleName(b->text());
  b->setAccessibleDescription(b->toolTip());
  // With NoFocus, clicking the button does not take keyboard focus away from where it was.
  b->setFocusPolicy(Qt::NoFocus);
}

void FollowEnabled(QAction* item, QWidget* widget) { new EnabledFollower(item, widget); }

void CentreOnScreen(QWidget* w) {
  // Moves the widget's centre onto the centre of the whole screen; with no primary screen it stays
  // where it is.
  if (const QScreen* s = QGuiApplication::primaryScreen()) w->move(s->geometry().center() - w->rect().center());
}
