/*
 * Builds a frameless, always-on-top splash window: a sunken panel with 4-pixel borders fills it
 * and holds a label for a picture, which ShowPicture puts in, centres and shows.
 */
#include "forms/unitopening/Unitopening.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/QtBitmap.h"
#include "platform/widgets/FormBuild.h"

TfmOpening::TfmOpening(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("fmOpening");
  resize(460, 264);
  Panel1 = new QFrame(this);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(4);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(Panel1);
  Image1 = new QLabel(Panel1);
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* inner = new QVBoxLayout(Panel1);
  inner->setContentsMargins(4, 4, 4, 4);
  inner->addWidget(Image1);
}

void TfmOpening::ShowPicture(const TBitmap& picture) {
  // The extra 8 pixels cover the inner 4-pixel margins on both sides; the height stays at whatever
  // it is, 264 as built.
  resize(picture.Width() + 8, height());
  Image1->setPixmap(QPixmap::fromImage(ToQImage(picture)));
  CentreOnScreen(this);
  show();
  // repaint() paints at once rather than waiting for a queued update.
  repaint();
}
