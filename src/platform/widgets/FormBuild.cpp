#include "platform/widgets/FormBuild.h"

#include <QAbstractButton>
#include <QFrame>

void SetColour(QWidget* w, TColor colour, QPalette::ColorRole role) {
  QPalette pal = w->palette();
  pal.setColor(role, QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
  w->setPalette(pal);
}

QFrame* MakePanel(QWidget* parent, const char* name, TColor colour) {
  auto* p = new QFrame(parent);
  p->setObjectName(name);
  p->setAutoFillBackground(true);
  SetColour(p, colour);
  return p;
}

void SetUpButton(QAbstractButton* b, const char* name, const char* caption, const char* hint) {
  b->setObjectName(name);
  b->setText(QString::fromUtf8(caption));
  b->setToolTip(QString::fromUtf8(hint));
  b->setFocusPolicy(Qt::NoFocus);
}
