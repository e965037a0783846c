// Mouse events sent straight to a widget, with the buttons held during each.
#pragma once
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <initializer_list>

// One mouse event at p in w.
inline void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Press at the first point, move through the others with the button held, release at the last.
inline void Drag(QWidget* w, Qt::MouseButton button, std::initializer_list<QPoint> path) {
  auto it = path.begin();
  Mouse(w, QEvent::MouseButtonPress, *it, button, button);
  for (++it; it != path.end(); ++it) Mouse(w, QEvent::MouseMove, *it, Qt::NoButton, button);
  Mouse(w, QEvent::MouseButtonRelease, *(path.end() - 1), button, Qt::NoButton);
}
