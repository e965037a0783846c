// Building blocks of the forms: panels of one colour, buttons with caption and hint, labels
// placed at a point.
#pragma once
#include <QPalette>
#include <QString>

#include "platform/Types.h"

class QAbstractButton;
class QAction;
class QFrame;
class QLabel;
class QToolButton;
class QWidget;

// Sets one colour of w's palette (its background unless another role is named).
void SetColour(QWidget* w, TColor colour, QPalette::ColorRole role = QPalette::Window);

// A named panel filled with one colour.
QFrame* MakePanel(QWidget* parent, const char* name, TColor colour);

// Names the button and sets its caption and hint, also as its accessible name and description
// (a painted face shows the caption only as pixels). It takes no keyboard focus, so the keys
// keep going to the form.
void SetUpButton(QAbstractButton* b, const char* name, const char* caption, const char* hint);

template <class Button = QToolButton>
Button* MakeButton(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* b = new Button(parent);
  SetUpButton(b, name, caption, hint);
  return b;
}

// From now on the menu item is enabled exactly when the widget is, whoever changes the widget.
void FollowEnabled(QAction* item, QWidget* widget);

// Moves a top-level window so that it stands in the middle of the primary screen.
void CentreOnScreen(QWidget* w);

// A label showing text with its top-left corner at (x, y), as large as the text.
template <class Label = QLabel>
Label* MakeLabel(QWidget* parent, const char* text, int x, int y) {
  auto* l = new Label(QString::fromUtf8(text), parent);
  l->move(x, y);
  l->adjustSize();
  return l;
}
